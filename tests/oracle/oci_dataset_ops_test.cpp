// Dataset operations on built datasets: the builder's blocks, sort and search on text and
// NUMBER columns (three-way, also with few distinct values), overwrite, join, merge and column
// swap.
#include "oracle/oci_dataset_ops.h"

#include "support/u16.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::u16string>>;

// Builds small datasets in memory through the builder calls and checks what the dataset operations
// leave in them. build() turns rows of text into an owned dataset, and column() reads one column
// back for comparison with a literal list. Tests that need a NUMBER column build it as text and
// set data_type to SQLT_NUM before sorting or searching. Operations that produce a new dataset get
// an initialised output held by its own DatasetPtr, so it is released even when an ASSERT leaves
// the test early.
struct DatasetDeleter {
    void operator()(oci_dataset* ds) const { oci_delete_dataset(&ds); }
};
using DatasetPtr = std::unique_ptr<oci_dataset, DatasetDeleter>;

// Runs the builder in its required order: init, create, then add and set for each row, then
// complete. A row may hold fewer cells than there are names, but not more, because the cell's
// position is used as the column index. EXPECT is used since googletest's ASSERT macros need a
// function returning void.
DatasetPtr build(const std::vector<const WCHAR*>& names, const Rows& rows, int per_block = 100)
{
    oci_dataset* ds = nullptr;
    oci_init_dataset(&ds);
    // Ownership is taken before any row is added; ds stays as a plain alias for the calls below.
    DatasetPtr owner(ds);
    WCHAR msg[OCI_MSG_LEN];
    oci_dataset_builder* b = nullptr;
    EXPECT_EQ(
        oci_create_dataset(ds, names.data(), per_block, static_cast<int>(names.size()), &b, msg),
        ORARC_OK);
    for (const auto& row : rows) {
        EXPECT_EQ(oci_add_row(ds, b, msg), ORARC_OK);
        for (size_t c = 0; c < row.size(); ++c)
            EXPECT_EQ(oci_set_data(ds, b, static_cast<int>(c), row[c].c_str(), msg), ORARC_OK);
    }
    EXPECT_EQ(oci_complete_dataset(ds, &b, msg), ORARC_OK);
    return owner;
}

// Copies the cells into strings of their own, so the result does not depend on the dataset staying
// alive or unchanged. A dataset without rows gives an empty vector.
std::vector<std::u16string> column(const oci_dataset* ds, int col)
{
    std::vector<std::u16string> out;
    for (int r = 0; r < ds->row_cnt; ++r)
        out.push_back(oci_get_data(ds, r, col));
    return out;
}

Rows one_column(const std::vector<std::u16string>& values)
{
    Rows rows;
    for (const auto& v : values)
        rows.push_back({v});
    return rows;
}

TEST(DatasetBuilder, RowsFillBlocksAndUnsetCellsReadEmpty)
{
    Rows rows;
    for (int i = 0; i < 250; ++i)
        rows.push_back({u"r" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10))});
    DatasetPtr ds = build({u"A", u"B"}, rows);
    ASSERT_EQ(ds->row_cnt, 250);
    std::vector<int> blocks;
    for (oci_row_block* b = ds->blocks; b; b = b->next)
        blocks.push_back(b->row_cnt);
    // The last block reports 100 although only 50 of its rows are used: 250 rows at 100 per block
    // need three blocks, and a built block counts its full size. The number of real rows is in
    // ds->row_cnt.
    EXPECT_EQ(blocks, (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(std::u16string(oci_get_data(ds.get(), 249, 0)), u"r9");
    // The rows above supply one cell for two columns, so B was never set; it must read as empty
    // text and also count as null.
    EXPECT_EQ(std::u16string(oci_get_data(ds.get(), 249, 1)), u"");
    EXPECT_EQ(oci_is_null_data(ds.get(), 17, 1), 1);
    EXPECT_EQ(std::u16string(ds->cols[1].wname), u"B");
    EXPECT_EQ(std::string(ds->cols[1].name), "B");
}

TEST(DatasetSort, OrdersTextByCodeUnitAndNumbersByValueInBothDirections)
{
    struct Case {
        bool number;
        int dir;
        std::vector<std::u16string> in, out;
    };
    // As numbers, 9 comes before 10 and the empty cell lands between -3 and 1.2. As text, "10"
    // comes before "9" because '1' is less than '9', "B" (0x42) comes before "a" (0x61), and
    // U+FF21 comes last.
    const Case cases[] = {
        {true,
         1,
         {u"10", u"9", u"1.7", u"1.2", u"-3", u""},
         {u"-3", u"", u"1.2", u"1.7", u"9", u"10"}},
        {true, -1, {u"1.2", u"10", u"1.7", u"9"}, {u"10", u"9", u"1.7", u"1.2"}},
        {false,
         1,
         {u"9", u"10", u"b", u"B", u"\uFF21", u"a"},
         {u"10", u"9", u"B", u"a", u"b", u"\uFF21"}},
        {false, -1, {u"a", u"c", u"b"}, {u"c", u"b", u"a"}},
    };
    for (const auto& c : cases) {
        DatasetPtr ds = build({u"K"}, one_column(c.in));
        if (c.number)
            ds->cols[0].data_type = SQLT_NUM;
        // The last two arguments are the first and last row to sort, both inclusive, hence row_cnt
        // - 1.
        oci_sort_dataset_main(ds.get(), ds->rows, 0, c.dir, 0, ds->row_cnt - 1);
        EXPECT_EQ(column(ds.get(), 0), c.out) << c.number << " " << c.dir;
    }
}

TEST(DatasetSort, FewDistinctValuesSortFullyWithoutDeepRecursion)
{
    const int kRows = 300000;
    Rows rows;
    rows.reserve(kRows);
    // Gives 100,000 rows of 1.7 and 200,000 of 1.2. The two share their whole part, so a
    // comparison that dropped the fraction would see them all as equal.
    for (int i = 0; i < kRows; ++i)
        rows.push_back({i % 3 == 0 ? u"1.7" : u"1.2"});
    DatasetPtr ds = build({u"K"}, rows, 1000);
    ds->cols[0].data_type = SQLT_NUM;
    oci_sort_dataset(ds.get(), u"K");
    ASSERT_EQ(ds->row_cnt, kRows);
    // 300000 / 3 * 2 is 200000, so the sorted 1.2 rows end at index 199999 and the 1.7 rows start
    // at 200000.
    EXPECT_EQ(std::u16string(oci_get_data(ds.get(), kRows / 3 * 2 - 1, 0)), u"1.2");
    EXPECT_EQ(std::u16string(oci_get_data(ds.get(), kRows / 3 * 2, 0)), u"1.7");
    EXPECT_EQ(oci_search_dataset(ds.get(), 0, u"1.7"), kRows / 3 * 2);
    EXPECT_EQ(oci_search_dataset(ds.get(), 0, u"1.2"), 0);
}

TEST(DatasetSearch, FindsTheFirstEqualRowOrNone)
{
    struct Case {
        bool number;
        std::vector<std::u16string> sorted;
        const char16_t* key;
        int expected;
    };
    // The inputs are listed in the order the search relies on. Among duplicates the lowest index
    // is expected, so five equal rows give 0, and a missing key or an empty dataset gives -1. For
    // NUMBER columns the key matches by value: "10.0" finds "10" at index 2, in a list that is not
    // in text order.
    const Case cases[] = {
        {false, {u"A", u"B", u"B", u"D"}, u"B", 1},
        {false, {u"A", u"B", u"B", u"D"}, u"C", -1},
        {false, {u"A", u"B", u"B", u"D"}, u"A", 0},
        {false, {u"A", u"B", u"B", u"D"}, u"D", 3},
        {false, {u"B", u"B", u"B", u"B", u"B"}, u"B", 0},
        {false, {}, u"A", -1},
        {true, {u"1.2", u"1.7"}, u"1.7", 1},
        {true, {u"-1", u"2", u"10"}, u"10.0", 2},
    };
    for (const auto& c : cases) {
        DatasetPtr ds = build({u"K"}, one_column(c.sorted));
        if (c.number)
            ds->cols[0].data_type = SQLT_NUM;
        EXPECT_EQ(oci_search_dataset(ds.get(), 0, c.key), c.expected) << to_utf8(c.key);
    }
}

TEST(DatasetCombine, OverwriteFillsOnlyEmptyComments)
{
    DatasetPtr target =
        build({u"TABLE_NAME", u"COMMENTS"}, {{u"EMP", u""}, {u"DEPT", u"own"}, {u"BONUS", u""}});
    DatasetPtr source = build({u"TABLE_NAME", u"COMMENTS"},
                              {{u"DEPT", u"部署"}, {u"EMP", u"社員"}, {u"SALGRADE", u"x"}});
    WCHAR msg[OCI_MSG_LEN];
    // Rows are paired by TABLE_NAME, not by position: EMP takes its text from the source's second
    // row. DEPT keeps its own comment, BONUS has no partner and stays empty, and SALGRADE adds no
    // row.
    ASSERT_EQ(oci_overwrite_dataset(target.get(), source.get(), msg), ORARC_OK);
    EXPECT_EQ(column(target.get(), 1), (std::vector<std::u16string>{u"社員", u"own", u""}));

    // Without a COMMENTS column in the target the call is refused, and the message names the
    // function.
    DatasetPtr lacking = build({u"TABLE_NAME"}, {{u"EMP"}});
    EXPECT_EQ(oci_overwrite_dataset(lacking.get(), source.get(), msg), ORARC_BAD_ARGUMENT);
    EXPECT_EQ(std::u16string(msg), u"エラー(oci_overwrite_dataset)\n");
}

TEST(DatasetCombine, JoinTakesLeftColumnsAndRightPartnersByKey)
{
    DatasetPtr left =
        build({u"NAME", u"TYPE"}, {{u"EMP", u"TABLE"}, {u"X", u"VIEW"}, {u"DEPT", u"TABLE"}});
    DatasetPtr right = build({u"NAME", u"COMMENTS"}, {{u"DEPT", u"部署"}, {u"EMP", u"社員"}});
    oci_dataset* out = nullptr;
    oci_init_dataset(&out);
    DatasetPtr owner(out);
    WCHAR msg[OCI_MSG_LEN];
    // This list sets both the choice and the order of the output columns; COMMENTS exists only on
    // the right and TYPE only on the left.
    const WCHAR* names[] = {u"NAME", u"COMMENTS", u"TYPE"};
    ASSERT_EQ(oci_join_dataset(out, left.get(), right.get(), u"NAME", names, 3, msg), ORARC_OK);
    ASSERT_EQ(out->row_cnt, 3);
    EXPECT_EQ(column(out, 0), (std::vector<std::u16string>{u"EMP", u"X", u"DEPT"}));
    // Left rows keep their order although the right side lists DEPT first. X has no partner, so it
    // stays in the result with an empty comment.
    EXPECT_EQ(column(out, 1), (std::vector<std::u16string>{u"社員", u"", u"部署"}));
    EXPECT_EQ(column(out, 2), (std::vector<std::u16string>{u"TABLE", u"VIEW", u"TABLE"}));
    // The output owns its texts: it outlives its inputs.
    left.reset();
    right.reset();
    EXPECT_EQ(std::u16string(oci_get_data(out, 2, 1)), u"部署");

    oci_dataset* bad = nullptr;
    oci_init_dataset(&bad);
    DatasetPtr bad_owner(bad);
    DatasetPtr l2 = build({u"NAME"}, {{u"A"}});
    DatasetPtr r2 = build({u"OTHER"}, {{u"A"}});
    // The count of 1 limits the output to NAME, which the left side has, so the refusal comes from
    // the key missing on the right.
    EXPECT_EQ(oci_join_dataset(bad, l2.get(), r2.get(), u"NAME", names, 1, msg),
              ORARC_BAD_ARGUMENT);
    EXPECT_EQ(std::u16string(msg), u"エラー(oci_join_dataset)\n");
}

TEST(DatasetCombine, MergeAppendsRowsOfEqualShapesOnly)
{
    DatasetPtr a = build({u"A", u"B"}, {{u"1", u"x"}, {u"2", u"y"}});
    DatasetPtr b = build({u"A", u"B"}, {{u"3", u"z"}});
    DatasetPtr three = build({u"A", u"B", u"C"}, {{u"3", u"z", u"w"}});
    WCHAR msg[OCI_MSG_LEN];
    oci_dataset* out = nullptr;
    oci_init_dataset(&out);
    DatasetPtr owner(out);
    ASSERT_EQ(oci_merge_dataset(out, a.get(), b.get(), msg), ORARC_OK);
    EXPECT_EQ(column(out, 0), (std::vector<std::u16string>{u"1", u"2", u"3"}));
    EXPECT_EQ(column(out, 1), (std::vector<std::u16string>{u"x", u"y", u"z"}));

    oci_dataset* bad = nullptr;
    oci_init_dataset(&bad);
    DatasetPtr bad_owner(bad);
    // The first two column names agree, so only the differing column count, two against three,
    // makes the shapes unequal.
    EXPECT_EQ(oci_merge_dataset(bad, a.get(), three.get(), msg), ORARC_BAD_ARGUMENT);
    EXPECT_EQ(std::u16string(msg), u"エラー(oci_merge_dataset)\n");
}

TEST(DatasetCombine, SwapColumnExchangesWhatTheColumnsShow)
{
    DatasetPtr ds = build({u"A", u"B"}, {{u"1", u"x"}});
    // Heading and cells must move together: after the swap, index 0 shows B with "x" and index 1
    // shows the former A value "1".
    oci_swap_column(ds.get(), 0, 1);
    EXPECT_EQ(std::u16string(ds->cols[0].wname), u"B");
    EXPECT_EQ(std::u16string(oci_get_data(ds.get(), 0, 0)), u"x");
    EXPECT_EQ(std::u16string(oci_get_data(ds.get(), 0, 1)), u"1");
}

} // namespace
