// Result datasets filled from queries: block layout of a 250-row result, inline and
// out-of-line cells with NULLs, empty strings and long values, a result large enough for the
// fill's large regions, progress reports, cancel at a batch boundary, empty results and access
// by name.
#include "oci_fixture.h"

#include "oracle/oci_dataset.h"
#include "oracle/oci_dataset_ops.h"
#include "oracle/oci_define.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_loader.h"
#include "support/progress_recorder.h"
#include "support/u16.h"

#include <string>
#include <vector>

namespace {

class DatasetTest : public OciTest {
protected:
    void SetUp() override
    {
        OciTest::SetUp();
        ASSERT_EQ(load(), ORARC_OK);
        session = login();
        ASSERT_NE(session, nullptr) << to_utf8(msg);
    }
    void TearDown() override
    {
        oci_delete_dataset(&ds);
        OciTest::TearDown();
    }
    void exec(const std::u16string& sql)
    {
        ASSERT_EQ(oci_exec_sql(session, sql.c_str(), msg), ORARC_OK)
            << to_utf8(sql) << ": " << to_utf8(msg);
    }
    // Table T: ID, a short text (inline), a long text (out of line); row i (1..n) holds NULL in
    // SHORT_TXT every 7th row, '' every 11th, and a 3,000-character text in row 123.
    void make_rows(int n)
    {
        exec(u"create table t (id number(4), short_txt varchar2(5), long_txt varchar2(4000))");
        for (int i = 1; i <= n; ++i) {
            std::u16string short_txt = i % 7 == 0    ? u"NULL"
                                       : i % 11 == 0 ? u"''"
                                                     : u"'s" + num(i) + u"'";
            std::u16string long_txt = i == 123 ? u"rpad('長', 3001, 'y')" : u"'値 " + num(i) + u"'";
            exec(u"insert into t values (" + num(i) + u", " + short_txt + u", " + long_txt + u")");
        }
    }
    static std::u16string num(int i)
    {
        std::string s = std::to_string(i);
        return std::u16string(s.begin(), s.end());
    }
    // Prepares sql with the given rows per fetch and fills ds.
    int fill(const char16_t* sql, int rows, ProgressSink* progress = nullptr,
             const oci_cancel_flag* flag = nullptr)
    {
        oci_init_dataset(&ds);
        oci_cursor cursor;
        oci_init_cursor(&cursor);
        int rc = oci_cre_sel_cursor(session, &cursor, sql, rows, 0, msg);
        if (rc == ORARC_OK)
            rc = oci_select_dataset(session, &cursor, ds, msg, progress, flag);
        oci_close_cursor(session, &cursor, nullptr);
        return rc;
    }

    oci_dataset* ds = nullptr;
};

// Stops the fill by setting the flag once the given row count has been reported.
class CancelAt : public ProgressRecorder {
public:
    CancelAt(oci_cancel_flag& flag, long long rows) : m_flag(flag), m_rows(rows) {}
    void FetchCount(long long rows) override
    {
        ProgressRecorder::FetchCount(rows);
        if (rows >= m_rows)
            m_flag = CANCEL_FLAG_CANCEL;
    }

private:
    oci_cancel_flag& m_flag;
    long long m_rows;
};

TEST_F(DatasetTest, TwoHundredFiftyRowsLandInBlocksOfOneFetchEach)
{
    make_rows(250);
    ProgressRecorder progress;
    ASSERT_EQ(fill(u"select id, short_txt, long_txt from t order by id", 100, &progress), ORARC_OK)
        << to_utf8(msg);
    ASSERT_EQ(ds->row_cnt, 250);
    ASSERT_EQ(ds->col_cnt, 3);

    std::vector<int> block_rows;
    for (oci_row_block* b = ds->blocks; b; b = b->next)
        block_rows.push_back(b->row_cnt);
    EXPECT_EQ(block_rows, (std::vector<int>{100, 100, 50}));
    EXPECT_EQ(ds->rows[150], ds->blocks->next->data + 50 * ds->row_size);

    EXPECT_FALSE(oci_dataset_is_ool(ds, 1)) << "VARCHAR2(5) stays in the row";
    EXPECT_TRUE(oci_dataset_is_ool(ds, 2));
    for (int i = 1; i <= 250; ++i) {
        int r = i - 1;
        EXPECT_EQ(std::u16string(oci_get_data(ds, r, 0)), num(i));
        std::u16string expected_short = i % 7 == 0 || i % 11 == 0 ? u"" : u"s" + num(i);
        EXPECT_EQ(std::u16string(oci_get_data(ds, r, 1)), expected_short) << i;
        EXPECT_EQ(oci_is_null_data(ds, r, 1), expected_short.empty() ? 1 : 0) << i;
        std::u16string expected_long =
            i == 123 ? u"長" + std::u16string(2999, u'y') : u"値 " + num(i);
        EXPECT_EQ(std::u16string(oci_get_data(ds, r, 2)), expected_long) << i;
    }
    EXPECT_EQ(std::u16string(oci_get_data_by_name(ds, 4, u"SHORT_TXT")), u"s5");
    EXPECT_EQ(std::u16string(oci_get_data_by_name(ds, -1, u"SHORT_TXT")), u"");
    EXPECT_EQ(std::u16string(oci_get_data_by_name(ds, 250, u"SHORT_TXT")), u"");
    EXPECT_EQ(std::u16string(oci_get_data_by_name(ds, 4, u"NO_SUCH")), u"");

    auto texts = progress.events(WM_WORKER_SETTEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"データベース検索中");
    std::vector<long long> counts;
    for (const auto& e : progress.events(WM_WORKER_FETCHCOUNT))
        counts.push_back(e.value);
    EXPECT_EQ(counts, (std::vector<long long>{100, 200, 250}));
}

TEST_F(DatasetTest, ALargeResultReadsBackWholeFromItsRegions)
{
    // Enough rows to pass the size at which a fill moves to large regions: negative and
    // positive whole numbers, short texts in the row with and without ASCII, NULLs, and heap
    // texts. The rows come from a join of ten digits, which is quick to make.
    exec(u"create table digit (d number(1))");
    for (int d = 0; d < 10; ++d)
        exec(u"insert into digit values (" + num(d) + u")");
    exec(u"create table big (id number(9), word varchar2(5), note varchar2(100))");
    exec(u"insert into big select n - 5000, case mod(n, 3) when 0 then '語' || mod(n, 100) when 1 "
         u"then null else 'w' || mod(n, 1000) end, 'note ' || n from (select a.d * 1000 + b.d * "
         u"100 + c.d * 10 + e.d as n from digit a, digit b, digit c, digit e)");
    ASSERT_EQ(fill(u"select id, word, note, id, word, id, word from big order by id", 100),
              ORARC_OK)
        << to_utf8(msg);
    ASSERT_EQ(ds->row_cnt, 10000);
    EXPECT_NE(ds->regions, nullptr);
    int wrong = 0;
    for (int n = 0; n < 10000 && wrong < 5; ++n) {
        const int id = n - 5000;
        const std::u16string id_text = id < 0 ? u"-" + num(-id) : num(id);
        const std::u16string word = n % 3 == 0   ? u"語" + num(n % 100)
                                    : n % 3 == 1 ? u""
                                                 : u"w" + num(n % 1000);
        if (oci_get_data(ds, n, 0) != id_text || oci_get_data(ds, n, 1) != word ||
            oci_get_data(ds, n, 2) != u"note " + num(n) || oci_get_data(ds, n, 5) != id_text ||
            oci_get_data(ds, n, 6) != word) {
            ADD_FAILURE() << "row " << n << ": " << to_utf8(oci_get_data(ds, n, 0)) << " "
                          << to_utf8(oci_get_data(ds, n, 1)) << " "
                          << to_utf8(oci_get_data(ds, n, 2));
            ++wrong;
        }
    }
    oci_free_dataset(ds);
    EXPECT_EQ(ds->regions, nullptr);
    EXPECT_EQ(ds->rows, nullptr);
}

// The fill widens ASCII texts eight bytes at a time: texts of every length around those words,
// and other characters before, at and after a word's end, read back exactly, in the row and
// in the heap.
TEST_F(DatasetTest, TextsOfEveryLengthAndCharacterReadBackExactly)
{
    exec(u"create table w (id number(4), inl varchar2(5), ool varchar2(40))");
    const std::u16string wide[] = {u"長", u"é", u"😀"};
    std::vector<std::u16string> texts;
    for (int length = 0; length <= 24; ++length) {
        std::u16string ascii;
        for (int k = 0; k < length; ++k)
            ascii.push_back(static_cast<char16_t>(u'a' + k % 26));
        texts.push_back(ascii);
        for (const std::u16string& w : wide)
            texts.push_back(ascii.substr(0, length / 2) + w + ascii.substr(length / 2));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::u16string quoted = texts[i].empty() ? u"NULL" : u"'" + texts[i] + u"'";
        // VARCHAR2(5) counts bytes.
        const bool fits = to_utf8(texts[i]).size() <= 5;
        const std::u16string inl = fits ? quoted : u"NULL";
        exec(u"insert into w values (" + num(static_cast<int>(i)) + u", " + inl + u", " + quoted +
             u")");
    }
    ASSERT_EQ(fill(u"select id, inl, ool from w order by id", 7), ORARC_OK) << to_utf8(msg);
    ASSERT_EQ(ds->row_cnt, static_cast<int>(texts.size()));
    ASSERT_FALSE(oci_dataset_is_ool(ds, 1));
    ASSERT_TRUE(oci_dataset_is_ool(ds, 2));
    for (size_t i = 0; i < texts.size(); ++i) {
        const int r = static_cast<int>(i);
        EXPECT_EQ(std::u16string(oci_get_data(ds, r, 0)), num(r));
        EXPECT_EQ(std::u16string(oci_get_data(ds, r, 1)),
                  to_utf8(texts[i]).size() <= 5 ? texts[i] : u"")
            << i;
        EXPECT_EQ(std::u16string(oci_get_data(ds, r, 2)), texts[i]) << i;
    }
}

TEST_F(DatasetTest, ExactMultipleAndEmptyResults)
{
    make_rows(200);
    ASSERT_EQ(fill(u"select id from t", 100), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(ds->row_cnt, 200);
    oci_delete_dataset(&ds);

    ASSERT_EQ(fill(u"select id, long_txt from t where id < 0", 100), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(ds->row_cnt, 0);
    EXPECT_EQ(ds->col_cnt, 2);
    EXPECT_EQ(ds->blocks, nullptr);
    EXPECT_EQ(std::u16string(ds->cols[1].wname), u"LONG_TXT");
}

TEST_F(DatasetTest, TheOlderCallSetFillsTheSameRows)
{
    make_rows(25);
    exec(u"commit");
    oci_ora_logout(session, nullptr);
    session = nullptr;
    oci_free_library();
    ASSERT_EQ(load("no_oci8"), ORARC_OK);
    session = login();
    ASSERT_NE(session, nullptr) << to_utf8(msg);
    ASSERT_EQ(fill(u"select id, short_txt, long_txt from t order by id", 10), ORARC_OK)
        << to_utf8(msg);
    ASSERT_EQ(ds->row_cnt, 25);
    std::vector<int> block_rows;
    for (oci_row_block* b = ds->blocks; b; b = b->next)
        block_rows.push_back(b->row_cnt);
    EXPECT_EQ(block_rows, (std::vector<int>{10, 10, 5}));
    EXPECT_EQ(std::u16string(oci_get_data(ds, 24, 0)), u"25");
    EXPECT_EQ(std::u16string(oci_get_data(ds, 21, 1)), u"");
    EXPECT_EQ(std::u16string(oci_get_data(ds, 23, 2)), u"値 24");
}

TEST_F(DatasetTest, CancelBetweenBatchesKeepsTheCompleteBatches)
{
    make_rows(250);
    oci_cancel_flag flag{CANCEL_FLAG_RUN};
    CancelAt progress(flag, 200);
    EXPECT_EQ(fill(u"select id, long_txt from t order by id", 100, &progress, &flag),
              ORARC_CANCELLED);
    EXPECT_EQ(std::u16string(msg), u"キャンセルしました\n");
    ASSERT_EQ(ds->row_cnt, 200);
    EXPECT_EQ(std::u16string(oci_get_data(ds, 199, 0)), u"200");
    EXPECT_EQ(std::u16string(oci_get_data(ds, 199, 1)), u"値 200");
}

TEST_F(DatasetTest, SessionCallbackCancelsTheFill)
{
    make_rows(30);
    session->cancel_cb = [](int) { return 1; };
    EXPECT_EQ(fill(u"select id from t", 10), ORARC_CANCELLED);
    session->cancel_cb = nullptr;
    EXPECT_LE(ds->row_cnt, 10);
}

TEST_F(DatasetTest, MergeKeepsLongTextsOfTheSecondInputWhole)
{
    // The fetched column is stored in the row, sized for five characters; the built one's
    // texts are longer and must not be cut to it.
    make_rows(3);
    ASSERT_EQ(fill(u"select short_txt from t order by id", 10), ORARC_OK) << to_utf8(msg);
    ASSERT_FALSE(oci_dataset_is_ool(ds, 0));
    oci_dataset* built = nullptr;
    oci_init_dataset(&built);
    oci_dataset_builder* b = nullptr;
    const WCHAR* names[] = {u"SHORT_TXT"};
    ASSERT_EQ(oci_create_dataset(built, names, 10, 1, &b, msg), ORARC_OK);
    ASSERT_EQ(oci_add_row(built, b, msg), ORARC_OK);
    ASSERT_EQ(oci_set_data(built, b, 0, u"a text much longer than five", msg), ORARC_OK);
    ASSERT_EQ(oci_complete_dataset(built, &b, msg), ORARC_OK);
    oci_dataset* out = nullptr;
    oci_init_dataset(&out);
    EXPECT_EQ(oci_merge_dataset(out, ds, built, msg), ORARC_OK);
    ASSERT_EQ(out->row_cnt, 4);
    EXPECT_EQ(std::u16string(oci_get_data(out, 0, 0)), u"s1");
    EXPECT_EQ(std::u16string(oci_get_data(out, 3, 0)), u"a text much longer than five");
    oci_delete_dataset(&out);
    oci_delete_dataset(&built);
}

} // namespace
