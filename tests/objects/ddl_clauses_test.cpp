// The DDL clause writers on rows built in the test: size literals, names by the quoting and
// name-format options, the segment, physical and STORAGE attributes with their indentation,
// PARALLEL, and tab alignment by display width.
#include "objects/ddl_clauses.h"
#include "objects/ddl_output.h"

#include "ddl_options.h"
#include "oracle/oci_dataset_ops.h"
#include "oracle/temp_dataset.h"
#include "support/u16.h"
#include "text/edit_data.h"
#include "text/line_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cells = std::vector<const char16_t*>;

// Builds a dataset whose cells are all text: create it with the column names, add a row, fill it
// through the builder, then complete it. Failures are reported with EXPECT because ASSERT cannot
// be used in a function that returns a value.
TempDataset MakeDataset(const Cells& names, const std::vector<Cells>& rows)
{
    TempDataset ds = make_temp_dataset();
    oci_dataset_builder* builder = nullptr;
    WCHAR msg[512] = {};
    EXPECT_EQ(oci_create_dataset(ds.get(), names.data(), 10, static_cast<int>(names.size()),
                                 &builder, msg),
              0);
    for (const Cells& row : rows) {
        EXPECT_EQ(oci_add_row(ds.get(), builder, msg), 0);
        // The cells go by position: cell 0 belongs to names[0], so a row must follow the order of
        // the names.
        for (size_t col = 0; col < row.size(); ++col)
            EXPECT_EQ(oci_set_data(ds.get(), builder, static_cast<int>(col), row[col], msg), 0);
    }
    EXPECT_EQ(oci_complete_dataset(ds.get(), &builder, msg), 0);
    return ds;
}

// The rows in the segment test are matched to these fifteen names by position only; a column added
// or moved here shifts each of them.
const Cells kSegmentColumns = {
    u"TABLESPACE_NAME", u"LOGGING",        u"PCT_FREE",        u"PCT_USED",    u"INI_TRANS",
    u"MAX_TRANS",       u"INITIAL_EXTENT", u"NEXT_EXTENT",     u"MIN_EXTENTS", u"MAX_EXTENTS",
    u"PCT_INCREASE",    u"FREELISTS",      u"FREELIST_GROUPS", u"BUFFER_POOL", u"DEGREE"};

class DdlClausesTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    // The writers append to m_out, so each case empties it first. The line end is set to LF so
    // that the expected texts can use plain newlines.
    void Clear()
    {
        m_out.ClearText();
        m_out.SetLineEnd(LINE_END_LF);
    }
    std::u16string Text() const { return m_out.GetAllText().GetString(); }

    DdlOptions m_options;
    CEditData m_out;
};

TEST_F(DdlClausesTest, SizesAreWrittenInTheLargestWholeUnit)
{
    // A unit is used only when the size divides evenly: 2048 is 2 x 1024, so 2K, while 1536 is one
    // and a half K and stays in bytes. M is the largest unit, so 10737418240, ten times 1024
    // cubed, is 10240M. An empty size gives 0M.
    const std::pair<const char16_t*, const char16_t*> kSizes[] = {
        {u"1000", u"1000"},  {u"2048", u"2K"}, {u"3145728", u"3M"}, {u"65536", u"64K"},
        {u"1048576", u"1M"}, {u"", u"0M"},     {u"1536", u"1536"},  {u"10737418240", u"10240M"},
    };
    for (const auto& [size, expected] : kSizes)
        EXPECT_EQ(std::u16string(ddl_format_size(size).GetString()), expected) << to_utf8(size);
}

TEST_F(DdlClausesTest, NamesFollowTheQuotingAndNameFormatOptions)
{
    struct Case {
        int quoted;
        int format;
        const char16_t* owner;
        const char16_t* name;
        const char16_t* expected;
    };
    // Format 1 writes the owner, while 0 and 2 leave it out. With quoting off a name still gets
    // quotes when it would not survive without them: lower case, a blank, or a quote, which is
    // doubled. Kanji need none.
    const Case kCases[] = {
        {0, 1, u"SCOTT", u"EMP", u"SCOTT.EMP"},
        {1, 1, u"SCOTT", u"EMP", u"\"SCOTT\".\"EMP\""},
        {0, 0, u"SCOTT", u"EMP", u"EMP"},
        {1, 0, u"SCOTT", u"EMP", u"\"EMP\""},
        {0, 1, u"scott", u"Emp Table", u"\"scott\".\"Emp Table\""},
        {0, 1, u"SCOTT", u"社員", u"SCOTT.社員"},
        {0, 2, u"SCOTT", u"A\"B", u"\"A\"\"B\""},
    };
    for (const Case& c : kCases) {
        g_option.COPY_QUOTED_NAME = c.quoted;
        g_option.OBJECT_NAME_FORMAT = c.format;
        Clear();
        ddl_put_owner_name(&m_out, c.owner, c.name);
        EXPECT_EQ(Text(), c.expected) << to_utf8(c.name) << " quoted " << c.quoted;
    }
}

TEST_F(DdlClausesTest, SegmentAttributesOfTableAndIndexRows)
{
    const TempDataset table = MakeDataset(
        kSegmentColumns, {{u"USERS", u"LOGGING", u"10", u"40", u"1", u"255", u"65536", u"1048576",
                           u"1", u"2147483645", u"", u"1", u"1", u"DEFAULT", u"1"},
                          {u"", u"LOGGING", u"10", u"40", u"1", u"255", u"65536", u"1048576", u"1",
                           u"505", u"", u"1", u"1", u"DEFAULT", u"1"},
                          {u"DATA", u"", u"5", u"", u"2", u"", u"8192", u"", u"", u"2147483644",
                           u"50", u"", u"", u"", u"1"}});
    // 65536 becomes 64K and 1048576 becomes 1M. A MAX_EXTENTS of 2147483645 is written as
    // UNLIMITED; row 2 below holds one less, which stays a number.
    ddl_put_segment_attributes(&m_out, table.get(), 0);
    EXPECT_EQ(Text(), u"TABLESPACE USERS LOGGING PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255 \n"
                      u"\tSTORAGE(INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED  \n"
                      u"\t\tFREELISTS 1 FREELIST GROUPS 1 BUFFER_POOL DEFAULT ) ");

    // A row without a tablespace (a partitioned table) writes nothing at all; empty values drop
    // their pair, NEXT_EXTENT included (never NEXT 0M).
    Clear();
    ddl_put_segment_attributes(&m_out, table.get(), 1);
    ddl_put_segment_attributes(&m_out, table.get(), 2);
    // The dataset's rows are 0 to 2, so row 3 lies past the end and must add nothing; the one
    // expected text is thus row 2's alone.
    ddl_put_segment_attributes(&m_out, table.get(), 3);
    EXPECT_EQ(Text(), u"TABLESPACE DATA  PCTFREE 5 INITRANS 2 \n"
                      u"\tSTORAGE(INITIAL 8K MAXEXTENTS 2147483644 PCTINCREASE 50  \n"
                      u"\t\t) ");

    // This format leaves out INITRANS, MAXTRANS, the free lists and the buffer pool, and closes
    // STORAGE on the same row.
    g_option.STORAGE_FORMAT = 1;
    Clear();
    ddl_put_segment_attributes(&m_out, table.get(), 0);
    EXPECT_EQ(Text(), u"TABLESPACE USERS LOGGING PCTFREE 10 PCTUSED 40 \n"
                      u"\tSTORAGE(INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED ) ");

    // An index row has no PCT_USED column; an indented start indents every row below it.
    g_option.STORAGE_FORMAT = 0;
    const TempDataset index =
        MakeDataset({u"TABLESPACE_NAME", u"LOGGING", u"PCT_FREE", u"INI_TRANS", u"MAX_TRANS",
                     u"INITIAL_EXTENT", u"MAX_EXTENTS"},
                    {{u"IDX", u"NOLOGGING", u"10", u"2", u"255", u"65536", u"505"}});
    Clear();
    // The indentation is taken from the row being written, not from the x row above it: two tabs
    // here give three before STORAGE and four before its closing row.
    ddl_put(&m_out, u"x\n\t\tUSING INDEX ");
    ddl_put_segment_attributes(&m_out, index.get(), 0);
    EXPECT_EQ(Text(), u"x\n\t\tUSING INDEX TABLESPACE IDX NOLOGGING PCTFREE 10 INITRANS 2 "
                      u"MAXTRANS 255 \n"
                      u"\t\t\tSTORAGE(INITIAL 64K MAXEXTENTS 505  \n"
                      u"\t\t\t\t) ");
}

TEST_F(DdlClausesTest, ParallelFollowsTheDegree)
{
    // A degree of 1 or an empty one gives no clause, and leading blanks before DEFAULT are
    // ignored.
    const std::pair<const char16_t*, const char16_t*> kDegrees[] = {
        {u"DEFAULT", u"PARALLEL "},    {u"1", u""}, {u"4", u"PARALLEL 4 "}, {u"", u""},
        {u"   DEFAULT", u"PARALLEL "},
    };
    for (const auto& [degree, expected] : kDegrees) {
        const TempDataset ds = MakeDataset({u"DEGREE"}, {{degree}});
        Clear();
        ddl_put_parallel(&m_out, ds.get());
        EXPECT_EQ(Text(), expected) << to_utf8(degree);
    }
}

TEST_F(DdlClausesTest, PaddingReachesTheLastTabStopBeforeTheTarget)
{
    struct Case {
        int tabWidth;
        const char16_t* row;
        int target;
        int tabs;
    };
    // Tabs are added up to the last stop not past the target. For the NUMBER(10) row the seven
    // tabs after ID end at 32, the type reaches 42 and its tab 44; the last stop up to 50 is 48,
    // so one more tab.
    const Case kCases[] = {
        {4, u"\tID\t", 35, 6},                           // 8 -> 32
        {4, u"\tABCDEFGHIJKLMNOPQRSTUVWXYZ01\t", 35, 0}, // 28 characters: 36, past 35
        {4, u"\tABCDEFGHIJKLMNOPQRSTUVWXYZ0\t", 35, 0},  // 27 characters: 32 already
        {4, u"\tID\t\t\t\t\t\t\tNUMBER(10)\t", 50, 1},   // 44 -> 48
        {8, u"\tABCDEFGHIJ\t", 35, 1},                   // 24 -> 32
        {4, u"\t社員番号\t", 35, 4},                     // 4 + 8 -> 16 -> 32
        {4, u"\t\U0001F600\t", 35, 6},                   // one pair, two columns
    };
    for (const Case& c : kCases) {
        Clear();
        m_out.m_disp.m_widthCache.m_tabSize = c.tabWidth;
        ddl_put(&m_out, c.row);
        ddl_pad_to_column(&m_out, c.target);
        EXPECT_EQ(Text(), std::u16string(c.row) + std::u16string(c.tabs, u'\t')) << to_utf8(c.row);
    }
}

} // namespace
