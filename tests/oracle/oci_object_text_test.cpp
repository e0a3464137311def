// Object, collection and REF columns in datasets: the texts of nested objects, varrays and
// nested tables with NULL objects, NULL attributes, empty and NULL collections and Japanese
// text; REFs as hex; long values cut at the budget with a mark.
#include "oci_fixture.h"

#include "oracle/oci_dataset.h"
#include "oracle/oci_define.h"
#include "oracle/oci_env.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_object_text.h"
#include "support/u16.h"

#include <string>
#include <vector>

namespace {

// Creates object, varray and nested table types with a people table that uses them, then checks
// the text each value gets in a dataset. Tests write rows with run(), load a query into ds with
// fill() and compare cell() with the expected constructor-like text. The session must offer object
// support, and ds holds only the result of the latest fill().
class ObjectTextTest : public OciTest {
protected:
    void SetUp() override
    {
        OciTest::SetUp();
        ASSERT_EQ(load(), ORARC_OK);
        ASSERT_EQ(g_oci_object_support, 1);
        session = login();
        ASSERT_NE(session, nullptr) << to_utf8(msg);
        // The order matters: person_t uses addr_t and phones_t, and the table uses person_t and
        // tags_t, so each type must exist before the statement that names it.
        for (const char16_t* ddl : {
                 u"create type addr_t as object (city varchar2(20), zip number)",
                 u"create type phones_t as varray(3) of varchar2(15)",
                 u"create type tags_t as table of varchar2(10)",
                 u"create type person_t as object (name varchar2(30), home addr_t, phones "
                 u"phones_t, born date)",
                 u"create table people (id number, p person_t, tags tags_t) nested table tags "
                 u"store as people_tags",
             })
            run(ddl);
    }
    void TearDown() override
    {
        // Deleted before the base class teardown, as long as the fixture's session is still there.
        oci_delete_dataset(&ds);
        OciTest::TearDown();
    }
    void run(const std::u16string& sql)
    {
        ASSERT_EQ(oci_exec_sql(session, sql.c_str(), msg), ORARC_OK)
            << to_utf8(sql) << ": " << to_utf8(msg);
    }
    // rows is the number of rows taken in one fetch, not a limit on the result: with 2, a query of
    // four rows still fills four. The cursor is closed without a message buffer, so msg keeps the
    // error of a failed step.
    int fill(const char16_t* sql, int rows = 10)
    {
        oci_delete_dataset(&ds);
        oci_init_dataset(&ds);
        oci_cursor cursor;
        oci_init_cursor(&cursor);
        int rc = oci_cre_sel_cursor(session, &cursor, sql, rows, 0, msg);
        if (rc == ORARC_OK)
            rc = oci_select_dataset(session, &cursor, ds, msg, nullptr, nullptr);
        oci_close_cursor(session, &cursor, nullptr);
        return rc;
    }
    // Converted to UTF-8 so that the expected texts can be ordinary literals and failures print
    // readably.
    std::string cell(int row, int col) const { return to_utf8(oci_get_data(ds, row, col)); }

    oci_dataset* ds = nullptr;
};

TEST_F(ObjectTextTest, NestedObjectsAndCollectionsReadAsTheirTypeWithTheirParts)
{
    run(u"insert into people values (1, person_t('山田', addr_t('東京', 1000), phones_t('03-1', "
        u"'03-2'), to_date('2024-05-06', 'YYYY-MM-DD')), tags_t('a', 'b'))");
    // Rows 2 to 4 set apart the ways of being empty: a NULL object inside another beside empty
    // collections, a NULL object as the whole column value, and an existing object whose
    // attributes are NULL.
    run(u"insert into people values (2, person_t('Kim', null, phones_t(), null), tags_t())");
    run(u"insert into people values (3, null, null)");
    run(u"insert into people values (4, person_t(null, addr_t(null, 2.5), null, null), null)");
    // Two rows a fetch: the cells of later batches replace the objects of earlier ones. Dates
    // are written in the session's format (YYYY-MM-DD HH24:MI:SS here).
    ASSERT_EQ(fill(u"select id, p, tags from people order by id", 2), ORARC_OK) << to_utf8(msg);
    ASSERT_EQ(ds->row_cnt, 4);
    struct Row {
        const char* person;
        const char* tags;
    };
    // Inside an object a missing part is written as an unquoted NULL, and an empty collection as
    // its type name with (). A column value that is NULL as a whole gives an empty cell, not the
    // word NULL.
    const Row rows[] = {
        {"PERSON_T('山田',ADDR_T('東京',1000),PHONES_T('03-1','03-2'),'2024-05-06 00:00:00')",
         "TAGS_T('a','b')"},
        {"PERSON_T('Kim',NULL,PHONES_T(),NULL)", "TAGS_T()"},
        {"", ""},
        {"PERSON_T(NULL,ADDR_T(NULL,2.5),NULL,NULL)", ""},
    };
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(cell(r, 1), rows[r].person) << r;
        EXPECT_EQ(cell(r, 2), rows[r].tags) << r;
    }
    // The empty text alone does not say that the value was NULL; the null flag does.
    EXPECT_EQ(oci_is_null_data(ds, 2, 1), 1);
}

TEST_F(ObjectTextTest, RefsReadAsHexAndNullRefsAsEmpty)
{
    run(u"create table spots of addr_t");
    run(u"insert into spots values ('大阪', 530)");
    ASSERT_EQ(fill(u"select ref(s), s.city, value(s) from spots s"), ORARC_OK) << to_utf8(msg);
    ASSERT_EQ(ds->row_cnt, 1);
    // The digits of a REF depend on the database, so the test checks only that they are uppercase
    // hex and keeps them for comparison with the stored REF.
    const std::string hex = cell(0, 0);
    EXPECT_FALSE(hex.empty());
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    EXPECT_EQ(cell(0, 1), "大阪");
    EXPECT_EQ(cell(0, 2), "ADDR_T('大阪',530)");

    run(u"create table pins (id number, r ref addr_t)");
    run(u"insert into pins select 1, ref(s) from spots s");
    run(u"insert into pins values (2, null)");
    ASSERT_EQ(fill(u"select r from pins order by id"), ORARC_OK) << to_utf8(msg);
    ASSERT_EQ(ds->row_cnt, 2);
    // A REF stored in a column of another table must give the same digits as ref(s) did on the row
    // itself.
    EXPECT_EQ(cell(0, 0), hex);
    EXPECT_EQ(cell(1, 0), "");
}

TEST_F(ObjectTextTest, WrittenObjectsDereferencedRefsAndCollectionRowsReadAsTheirTexts)
{
    run(u"create table spots of addr_t");
    run(u"insert into spots values (addr_t('大阪', 530))");
    // Changes the row before pins is filled, so both the REF and the copy made by value(s) below
    // lead to zip 531.
    run(u"update spots s set s.zip = 531");
    run(u"create type person_list_t as table of person_t");
    run(u"create table pins (id number, r ref addr_t, folks person_list_t) nested table folks "
        u"store as pins_folks");
    // The second element of the list is a NULL person. Unnesting the list with table() still gives
    // a row for it, with two empty cells, and ascending order puts that row last.
    run(u"insert into pins select 1, ref(s), person_list_t(person_t('山田', value(s), "
        u"phones_t('03-1'), null), null) from spots s");
    run(u"insert into people values (1, person_t('Kim', addr_t('Seoul', 100), phones_t(), "
        u"null), tags_t('a', 'b'))");
    // Sets one attribute two levels down and replaces the whole collection: the zip 100 must
    // survive beside the new city, and of the old tags nothing may remain.
    run(u"update people x set x.p.home.city = '京都', x.tags = tags_t('c') where x.id = 1");
    struct Shown {
        const char16_t* sql;
        std::vector<std::string> cells; // row by row, column by column
    };
    // The queries reach objects by several routes: a plain column, a followed REF, an attribute of
    // a followed REF, a type test with treat, unnested collections, and a collection built from a
    // subquery.
    const Shown cases[] = {
        {u"select p, tags from people",
         {"PERSON_T('Kim',ADDR_T('京都',100),PHONES_T(),NULL)", "TAGS_T('c')"}},
        {u"select deref(p.r) from pins p", {"ADDR_T('大阪',531)"}},
        {u"select deref(p.r).city from pins p", {"大阪"}},
        {u"select treat(value(s) as addr_t) from spots s where value(s) is of (addr_t)",
         {"ADDR_T('大阪',531)"}},
        {u"select f.name, f.home from pins p, table(p.folks) f order by 1",
         {"山田", "ADDR_T('大阪',531)", "", ""}},
        {u"select t.column_value from people x, table(x.tags) t", {"c"}},
        {u"select cast(multiset(select x.p.name || '様' from people x) as tags_t) from dual",
         {"TAGS_T('Kim様')"}},
    };
    for (const auto& c : cases) {
        // Ends the test at the first query that fails, since there would be no result to read.
        ASSERT_EQ(fill(c.sql), ORARC_OK) << to_utf8(c.sql) << ": " << to_utf8(msg);
        // All cells go into one list, so a wrong number of rows or columns fails the comparison as
        // well as a wrong text.
        std::vector<std::string> cells;
        for (int r = 0; r < ds->row_cnt; ++r)
            for (int col = 0; col < ds->col_cnt; ++col)
                cells.push_back(cell(r, col));
        EXPECT_EQ(cells, c.cells) << to_utf8(c.sql);
    }
}

TEST_F(ObjectTextTest, ObjectsBuiltInPlsqlReadAsTheirTexts)
{
    // The block fills in parts after construction: home starts as NULL, phones grows from one
    // element to two, and t gets two elements of which only the second is set. Row 5 is then read
    // back into p, renamed and stored as row 6, which must leave row 5 with the old name.
    run(u"declare p person_t := person_t('佐藤', null, phones_t('1'), null); t tags_t := "
        u"tags_t(); begin p.home := addr_t('札幌', 60); p.phones.extend; p.phones(2) := '2'; "
        u"t.extend(2); t(2) := 'z'; insert into people x values (5, p, t); "
        u"select x.p into p from people x where x.id = 5; p.name := p.name || '様'; "
        u"insert into people values (6, p, null); end;");
    ASSERT_EQ(fill(u"select p, tags from people order by id"), ORARC_OK) << to_utf8(msg);
    ASSERT_EQ(ds->row_cnt, 2);
    EXPECT_EQ(cell(0, 0), "PERSON_T('佐藤',ADDR_T('札幌',60),PHONES_T('1','2'),NULL)");
    // extend(2) adds NULL elements, and only t(2) was given a value, so the first stays NULL.
    EXPECT_EQ(cell(0, 1), "TAGS_T(NULL,'z')");
    EXPECT_EQ(cell(1, 0), "PERSON_T('佐藤様',ADDR_T('札幌',60),PHONES_T('1','2'),NULL)");
    EXPECT_EQ(cell(1, 1), "");

    // The objects a method and a stored function give to a query.
    run(u"create type mover_t as object (zip number, member function moved(city varchar2) "
        u"return addr_t)");
    // The method takes the zip from the object it is called on and the city from its argument:
    // mover_t(70) with '函館' gives ADDR_T('函館',70).
    run(u"create type body mover_t as member function moved(city varchar2) return addr_t is "
        u"begin return addr_t(city, zip); end; end;");
    run(u"create function tagged(t varchar2) return tags_t is begin return tags_t(t, t); end;");
    run(u"create table moves (m mover_t)");
    run(u"insert into moves values (mover_t(70))");
    ASSERT_EQ(fill(u"select x.m.moved('函館'), tagged('x') from moves x"), ORARC_OK)
        << to_utf8(msg);
    ASSERT_EQ(ds->row_cnt, 1);
    EXPECT_EQ(cell(0, 0), "ADDR_T('函館',70)");
    EXPECT_EQ(cell(0, 1), "TAGS_T('x','x')");
}

TEST_F(ObjectTextTest, TimestampAttributesReadInTheSessionsFormat)
{
    run(u"create type stamp_t as object (at timestamp, note varchar2(10))");
    run(u"create table stamps (id number, s stamp_t)");
    run(u"insert into stamps values (1, stamp_t(timestamp '2024-05-06 07:08:09.123456', '朝'))");
    run(u"insert into stamps values (2, stamp_t(null, null))");
    ASSERT_EQ(fill(u"select s from stamps order by id"), ORARC_OK) << to_utf8(msg);
    ASSERT_EQ(ds->row_cnt, 2);
    // A timestamp is quoted like a date, and its six fraction digits are kept.
    EXPECT_EQ(cell(0, 0), "STAMP_T('2024-05-06 07:08:09.123456','朝')");
    // An object whose attributes are all NULL is not itself NULL, so its type name is still
    // written.
    EXPECT_EQ(cell(1, 0), "STAMP_T(NULL,NULL)");
}

TEST_F(ObjectTextTest, ValuesBeyondTheBudgetAreCutOnACharacterWithAMark)
{
    run(u"create type pages_t as varray(100) of varchar2(4000)");
    run(u"create type shelf_t as varray(3) of pages_t");
    run(u"create table books (pages pages_t)");
    run(u"create table shelves (books shelf_t)");
    // Three times 100 elements of 4,000 bytes: more than the budget of 1,048,576 bytes.
    std::u16string values;
    for (int i = 0; i < 100; ++i)
        values += (i ? u", " : u"") + std::u16string(u"rpad('本', 4000, '本')");
    // The 100 elements are written out only once; the next statement uses the stored array three
    // times to pass the budget without a statement three times as long.
    run(u"insert into books values (pages_t(" + values + u"))");
    run(u"insert into shelves select shelf_t(b.pages, b.pages, b.pages) from books b");
    ASSERT_EQ(fill(u"select books from shelves"), ORARC_OK) << to_utf8(msg);
    const std::u16string text = oci_get_data(ds, 0, 0);
    // Makes sure that the offsets size() - 3 and size() - 4 below cannot wrap around.
    ASSERT_GT(text.size(), 3u);
    // 18 characters: 8 for SHELF_T(, 8 for PAGES_T(, the quote and the first 本.
    EXPECT_EQ(text.substr(0, 18), u"SHELF_T(PAGES_T('本");
    EXPECT_EQ(text.substr(text.size() - 3), u"...");
    // The character before the mark is whole, so the cut fell between characters and not inside
    // the three bytes of one.
    EXPECT_EQ(text[text.size() - 4], u'本');
    EXPECT_LE(to_utf8(text).size(), static_cast<size_t>(OCI_OBJECT_TEXT_BYTES));
    // The text must also come close to the budget. The slack of 8 bytes covers a last character
    // that no longer fits, but not a cut made much too early.
    EXPECT_GT(to_utf8(text).size(), static_cast<size_t>(OCI_OBJECT_TEXT_BYTES) - 8);
}

} // namespace
