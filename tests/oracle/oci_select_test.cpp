// The query interface: typed arguments bound to :X0, :X1, ... (strings, ints, arrays), bad type
// letters, and the single-value wrappers.
#include "oci_fixture.h"

#include "oracle/oci_exec.h"
#include "oracle/oci_select.h"
#include "support/u16.h"

namespace {

// Logs in, fills a small table s and prepares an empty dataset. Tests pass oci_select() a string
// of type letters with matching arguments and compare the first column through ids(), or use the
// wrappers that return one value without a dataset.
class SelectTest : public OciTest {
protected:
    void SetUp() override
    {
        OciTest::SetUp();
        ASSERT_EQ(load(), ORARC_OK);
        session = login();
        ASSERT_NE(session, nullptr) << to_utf8(msg);
        // The rows serve particular tests: the eight letters of row 1 are cut to a short buffer,
        // 東京 is bound as a non-ASCII value, and 42 is looked up by an int key.
        for (const char16_t* sql :
             {u"create table s (id number(4), name varchar2(20))",
              u"insert into s values (1, 'ABCDEFGH')", u"insert into s values (2, '東京')",
              u"insert into s values (3, 'C')", u"insert into s values (42, 'D')"})
            ASSERT_EQ(oci_exec_sql(session, sql, msg), ORARC_OK) << to_utf8(msg);
        oci_init_dataset(&ds);
    }
    void TearDown() override
    {
        oci_delete_dataset(&ds);
        OciTest::TearDown();
    }
    std::vector<std::u16string> ids() const
    {
        std::vector<std::u16string> out;
        for (int r = 0; r < ds->row_cnt; ++r)
            out.push_back(oci_get_data(ds, r, 0));
        return out;
    }

    oci_dataset* ds = nullptr;
};

using Ids = std::vector<std::u16string>;

TEST_F(SelectTest, ArgumentsBindToNumberedPlaceholdersInOrder)
{
    EXPECT_EQ(oci_select(session, ds, u"select id from s order by id", 10, msg, u""), ORARC_OK);
    EXPECT_EQ(ids(), (Ids{u"1", u"2", u"3", u"42"}));
    // Empties the dataset but keeps it usable for the next select; oci_delete_dataset() in
    // TearDown does away with it.
    oci_free_dataset(ds);

    int min_id = 2;
    const WCHAR* names[] = {u"東京", u"C", u"D"};
    ASSERT_EQ(oci_select(session, ds,
                         u"select id from s where name <> :X0 and id >= :X1 and name in (:X2, "
                         u":X3, :X4) order by id",
                         10, msg, u"SIA", u"D", &min_id, names, 3),
              ORARC_OK)
        << to_utf8(msg);
    EXPECT_EQ(ids(), (Ids{u"2", u"3"}));
    oci_free_dataset(ds);

    // An empty array binds nothing: the next argument takes its number.
    ASSERT_EQ(oci_select(session, ds, u"select id from s where name = :X0", 10, msg, u"AS", names,
                         0, u"C"),
              ORARC_OK)
        << to_utf8(msg);
    EXPECT_EQ(ids(), (Ids{u"3"}));
}

TEST_F(SelectTest, AnUnknownTypeLetterFailsBeforeAnythingIsFetched)
{
    // Type letters are case-sensitive: s is not S.
    EXPECT_EQ(oci_select(session, ds, u"select id from s where name = :X0", 10, msg, u"s", u"C"),
              ORARC_BAD_ARG_LIST);
    EXPECT_EQ(std::u16string(msg), u"可変引数関数の引数が正しくありません\n");
    EXPECT_EQ(ds->row_cnt, 0);
}

TEST_F(SelectTest, SingleValueWrappersNeedExactlyOneRow)
{
    int value = 7;
    int key = 42;
    EXPECT_EQ(oci_select_int(session, u"select id from s where id = :X0", &value, msg, u"I", &key),
              ORARC_OK);
    EXPECT_EQ(value, 42);
    // A text result is read as a number up to the first character that does not fit: '-17abc'
    // gives -17, and 'abc' gives 0, still with ORARC_OK.
    EXPECT_EQ(oci_select_int(session, u"select '-17abc' from dual", &value, msg, u""), ORARC_OK);
    EXPECT_EQ(value, -17);
    EXPECT_EQ(oci_select_int(session, u"select 'abc' from dual", &value, msg, u""), ORARC_OK);
    EXPECT_EQ(value, 0);

    // A value the query could not return, to show below that a failed call leaves the output as it
    // was.
    value = 7;
    // Two rows match, ids 1 and 2, and more than one row is answered with the same code and
    // message as none.
    EXPECT_EQ(oci_select_int(session, u"select id from s where id < 3", &value, msg, u""),
              ORARC_NO_ROWS);
    EXPECT_EQ(std::u16string(msg), u"検索結果がありません\n");
    EXPECT_EQ(value, 7);

    // The size passed is in bytes: 10 bytes are five WCHARs, so four letters and the terminator
    // fit and ABCDEFGH is cut to ABCD.
    WCHAR text[5] = u"zzzz";
    EXPECT_EQ(oci_select_str(session, u"select name from s where id = 1", text, 10, msg, u""),
              ORARC_OK);
    EXPECT_EQ(std::u16string(text), u"ABCD");
    EXPECT_EQ(oci_select_str(session, u"select name from s where id > 100", text, 10, msg, u""),
              ORARC_NO_ROWS);
    // Without a row the string wrapper empties the buffer, whereas the int wrapper left its value
    // alone.
    EXPECT_EQ(std::u16string(text), u"");
}

// The session keeps the cursor of a text it ran: each later run must read its own values and
// the table as it is then, also after the table was made again, and a run that failed must not
// leave a broken cursor behind.
TEST_F(SelectTest, AQueryRunAgainReadsItsNewValuesAndTheTableAsItIsNow)
{
    // Every run uses this same text, since the kept cursor belongs to the text.
    const char16_t* byName = u"select id from s where name = :X0 order by id";
    // Empties the dataset first, so ids() shows the rows of the latest run only.
    auto run = [&](const WCHAR* name) {
        oci_free_dataset(ds);
        return oci_select(session, ds, byName, 10, msg, u"S", name);
    };
    ASSERT_EQ(run(u"C"), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(ids(), (Ids{u"3"}));
    ASSERT_EQ(run(u"東京"), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(ids(), (Ids{u"2"}));
    // Longer than the kept value buffers: runs on a cursor of its own.
    const std::u16string longName(1500, u'x');
    ASSERT_EQ(run(longName.c_str()), ORARC_OK) << to_utf8(msg);
    // No matching row is a normal result for oci_select(); only the single-value wrappers report
    // it as an error.
    EXPECT_EQ(ids(), Ids{});

    ASSERT_EQ(oci_exec_sql(session, u"insert into s values (7, 'C')", msg), ORARC_OK);
    ASSERT_EQ(run(u"C"), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(ids(), (Ids{u"3", u"7"}));

    ASSERT_EQ(oci_exec_sql(session, u"drop table s", msg), ORARC_OK);
    EXPECT_NE(run(u"C"), ORARC_OK);
    // The new table has its columns in the other order, so a run that still used what was known of
    // the old table would not give 9.
    for (const char16_t* sql : {u"create table s (name varchar2(20), id number(4))",
                                u"insert into s values ('C', 9)"})
        ASSERT_EQ(oci_exec_sql(session, sql, msg), ORARC_OK) << to_utf8(msg);
    ASSERT_EQ(run(u"C"), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(ids(), (Ids{u"9"}));
    // Changes the table under a cursor that has just worked, without touching the selected column;
    // the result must stay the same.
    ASSERT_EQ(oci_exec_sql(session, u"alter table s add (born date)", msg), ORARC_OK);
    ASSERT_EQ(run(u"C"), ORARC_OK) << to_utf8(msg);
    EXPECT_EQ(ids(), (Ids{u"9"}));
}

TEST_F(SelectTest, DatabaseTimeInTheGivenFormat)
{
    WCHAR year[20] = {};
    ASSERT_EQ(oci_get_sysdate_str(session, year, 20, u"YYYY", msg), ORARC_OK) << to_utf8(msg);
    // The value depends on the clock, so only its length and a lower bound are checked. With four
    // digits, comparing as text orders the same as comparing as numbers.
    EXPECT_EQ(std::u16string(year).size(), 4u);
    EXPECT_GE(std::u16string(year), u"2000");
}

} // namespace
