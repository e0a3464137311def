// Object and collection types: their definitions and dictionary, the DDL rules around their
// dependents, constructors and attribute paths in SQL, object tables with REF and VALUE, and
// the object calls a client reads fetched values with.
#include <gtest/gtest.h>

#include <cstring>

#include "one_session_fixture.h"

namespace {

// Gives the tests below a shared starting schema: five types, one of them a subtype, and one table
// with both an object column and a nested table column. Several tests compare whole dictionary
// listings or counts with these exact objects, so a type or table added here changes their
// expected rows too.
class ObjectTypes : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so control comes
        // back here even after a failure. Without this check the DDL below would run on a session
        // that may not have been set up.
        if (HasFatalFailure())
            return;
        // The order matters: addr_t and phones_t come before person_t, which uses them as
        // attributes, and person_t is declared not final so that staff_t can be made under it. The
        // table comes last because it needs person_t and tags_t, and its nested table clause names
        // the storage that tags_t column must have.
        for (const char* ddl : {
                 "create type addr_t as object (city varchar2(20), zip number(5))",
                 "create type phones_t as varray(3) of varchar2(15)",
                 "create type tags_t as table of varchar2(10)",
                 "create type person_t as object (name varchar2(30), home addr_t, phones "
                 "phones_t) not final",
                 "create type staff_t under person_t (grade number)",
                 "create table people (id number, p person_t, tags tags_t) nested table tags "
                 "store as people_tags",
             })
            ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    }
};

TEST_F(ObjectTypes, DefinitionsShowInTheDictionary)
{
    // The attribute count includes inherited ones, so STAFF_T shows 4: three from PERSON_T and its
    // own grade. Collections count 0. A type is final unless it says otherwise, which leaves
    // PERSON_T as the one row with NO.
    EXPECT_EQ(sql->query("select type_name, typecode, attributes, final, supertype_name from "
                         "user_types order by type_name"),
              (Rows{{"ADDR_T", "OBJECT", "2", "YES", "NULL"},
                    {"PERSON_T", "OBJECT", "3", "NO", "NULL"},
                    {"PHONES_T", "COLLECTION", "0", "YES", "NULL"},
                    {"STAFF_T", "OBJECT", "4", "YES", "PERSON_T"},
                    {"TAGS_T", "COLLECTION", "0", "YES", "NULL"}}));
    // A subtype lists its inherited attributes first and goes on numbering from them, so GRADE
    // gets 4 and is the one STAFF_T row not marked as inherited. A NUMBER shows length 22 whether
    // or not a precision was declared, while attributes of a user type have neither length nor
    // precision.
    EXPECT_EQ(sql->query("select attr_name, attr_type_name, length, precision, attr_no, "
                         "inherited from user_type_attrs where type_name in ('ADDR_T', "
                         "'STAFF_T') order by type_name, attr_no"),
              (Rows{{"CITY", "VARCHAR2", "20", "NULL", "1", "NO"},
                    {"ZIP", "NUMBER", "22", "5", "2", "NO"},
                    {"NAME", "VARCHAR2", "30", "NULL", "1", "YES"},
                    {"HOME", "ADDR_T", "NULL", "NULL", "2", "YES"},
                    {"PHONES", "PHONES_T", "NULL", "NULL", "3", "YES"},
                    {"GRADE", "NUMBER", "22", "NULL", "4", "NO"}}));
    // A varray has the upper bound it was declared with; a nested table has none, hence the NULL.
    EXPECT_EQ(sql->query("select type_name, coll_type, upper_bound, elem_type_name, length from "
                         "user_coll_types order by type_name"),
              (Rows{{"PHONES_T", "VARYING ARRAY", "3", "VARCHAR2", "15"},
                    {"TAGS_T", "TABLE", "NULL", "VARCHAR2", "10"}}));
    // Five is the number of types SetUp makes, and the subtype counts like the rest.
    EXPECT_EQ(sql->one("select count(*) from user_objects where object_type = 'TYPE'"), "5");
    EXPECT_EQ(sql->one("select count(*) from all_types where type_name = 'ADDR_T'"), "1");
}

// A column of a user type names the type and its owner, written with the owner or without.
TEST_F(ObjectTypes, ColumnsOfUserTypesNameTheTypesOwner)
{
    // The owner is read from the session because it is both spliced into the DDL and expected back
    // in the dictionary rows.
    const std::string user = sql->one("select user from dual");
    ASSERT_EQ(sql->exec("create table homes (id number, here addr_t, there " + user + ".addr_t)"),
              OCI_SUCCESS)
        << sql->error_text();
    // Leaving out NUMBER columns drops the two id columns, so what remains are the four columns of
    // user types. The second sort key keeps the columns of one table in the order they were
    // declared.
    EXPECT_EQ(sql->query("select table_name, column_name, data_type, data_type_owner, "
                         "data_length from user_tab_columns where table_name in ('HOMES', "
                         "'PEOPLE') and data_type not in ('NUMBER') order by 1, column_id"),
              (Rows{{"HOMES", "HERE", "ADDR_T", user, "1"},
                    {"HOMES", "THERE", "ADDR_T", user, "1"},
                    {"PEOPLE", "P", "PERSON_T", user, "1"},
                    {"PEOPLE", "TAGS", "TAGS_T", user, "16"}}));
    // A type qualified with another owner gets 3001, the same code that an unknown attribute type
    // gets in the test of drops and replacements below.
    EXPECT_NE(sql->exec("create table homes2 (id number, there scott.addr_t)"), OCI_SUCCESS);
    EXPECT_EQ(sql->error_code(), 3001) << sql->error_text();
}

// The OID clause gives the type the identifier it had where it was made first; a literal that is
// no identifier is refused.
TEST_F(ObjectTypes, AnOidClauseKeepsTheTypesIdentifier)
{
    // The literal mixes lower and upper case on purpose: the dictionary must give it back in upper
    // case throughout, which shows that the digits are read as a value and not kept as typed text.
    ASSERT_EQ(sql->exec("create or replace type kept_t oid '0123456789abcdef0123456789ABCDEF' as "
                        "object (n number)"),
              OCI_SUCCESS)
        << sql->error_text();
    EXPECT_EQ(sql->one("select type_oid from user_types where type_name = 'KEPT_T'"),
              "0123456789ABCDEF0123456789ABCDEF");
    // Types made without the clause must have an identifier as well, so this covers the five from
    // SetUp along with kept_t.
    EXPECT_EQ(sql->one("select count(*) from user_types where type_oid is null"), "0");
    // Three ways to be no identifier: too short, with 4 digits instead of 32; the right length but
    // with an X, which is no hexadecimal digit; and a number where a quoted literal belongs.
    for (const char* bad : {"create type bad_t oid '0123' as object (n number)",
                            "create type bad_t oid 'X123456789ABCDEF0123456789ABCDEF' as object "
                            "(n number)",
                            "create type bad_t oid 12 as object (n number)"}) {
        EXPECT_NE(sql->exec(bad), OCI_SUCCESS) << bad;
        EXPECT_EQ(sql->error_code(), 2304) << bad << "\n" << sql->error_text();
    }
    // The identifier is the database's, not the schema's: another type may not take it, while
    // the type itself is made again with it.
    EXPECT_NE(sql->exec("create type other_t oid '0123456789ABCDEF0123456789ABCDEF' as object "
                        "(n number)"),
              OCI_SUCCESS);
    EXPECT_EQ(sql->error_code(), 2304) << sql->error_text();
    EXPECT_EQ(sql->exec("create or replace type kept_t oid '0123456789ABCDEF0123456789ABCDEF' as "
                        "object (n number, m number)"),
              OCI_SUCCESS)
        << sql->error_text();
}

// An attribute or element keeps no time zone here: such a type is refused at WITH rather than
// made one whose values lose their zone.
TEST_F(ObjectTypes, ZonedTimestampsInATypeAreRefusedAtTheirZone)
{
    // The cases cover an attribute in first place, one after a valid attribute, and the element of
    // both kinds of collection, with the two zoned forms spread over them.
    for (const char* ddl : {"create type zoned_t as object (at timestamp with time zone)",
                            "create type zoned_t as object (n number, "
                            "at timestamp(3) with local time zone)",
                            "create type zoned_t as varray(2) of timestamp with time zone",
                            "create type zoned_t as table of timestamp with local time zone"}) {
        EXPECT_NE(sql->exec(ddl), OCI_SUCCESS) << ddl;
        EXPECT_EQ(sql->error_code(), 3001) << ddl << "\n" << sql->error_text();
        // The check stands inside the loop because all four statements use one name: a type left
        // behind by one pass would make the next create fail for a different reason.
        EXPECT_EQ(sql->one("select count(*) from user_types where type_name = 'ZONED_T'"), "0");
    }
    // The counterpart without a zone is accepted, fractional precision included, so the refusals
    // above come from the zone and not from timestamps as such.
    EXPECT_EQ(sql->exec("create type plain_t as object (at timestamp(3))"), OCI_SUCCESS)
        << sql->error_text();
}

TEST_F(ObjectTypes, TypesWithDependentsAreDroppedOrReplacedOnlyByForce)
{
    struct DdlCase {
        const char* ddl;
        int code;
    };
    // These rows are one sequence, not independent cases. At first addr_t is held by person_t and
    // can be neither dropped nor replaced, while lonely_t is used by nothing and can be replaced
    // freely. Then the dependents go from the outside in: the table, the subtype staff_t, its
    // supertype person_t and at last addr_t. Reordering the rows changes the codes they expect.
    const DdlCase cases[] = {
        {"drop type addr_t", 2303},
        {"create or replace type addr_t as object (city varchar2(40))", 2303},
        {"drop type people_kind_t", 4043},
        {"create type bad_t as object (x no_such_t)", 3001},
        {"create type lonely_t as object (x number)", 0},
        {"create or replace type lonely_t as object (x number, y date)", 0},
        {"drop type lonely_t", 0},
        {"drop table people", 0},
        {"drop type staff_t", 0},
        {"drop type person_t", 0},
        {"drop type addr_t force", 0},
    };
    for (const auto& c : cases) {
        // The return value is ignored because the error code alone decides, with 0 for success.
        // That lets one loop hold both outcomes, and it relies on a successful statement clearing
        // the code of the failed one before it.
        sql->exec(c.ddl);
        EXPECT_EQ(sql->error_code(), c.code) << c.ddl << "\n" << sql->error_text();
    }
    // Of the five types from SetUp three were dropped, and neither the refused bad_t nor the
    // dropped lonely_t may appear.
    EXPECT_EQ(sql->query("select type_name from user_types order by 1"),
              (Rows{{"PHONES_T"}, {"TAGS_T"}}));
}

TEST_F(ObjectTypes, ConstructorsAndAttributePathsWorkInSql)
{
    // The four rows differ in where the null sits. Row 1 is filled throughout, row 2 has a null
    // home and empty collections, row 3 has a null object, and row 4 has a home that exists but
    // whose city is null.
    ASSERT_EQ(sql->exec("insert into people values (1, person_t('山田', addr_t('東京', 10001), "
                        "phones_t('03-1', '03-2')), tags_t('a', 'b'))"),
              OCI_SUCCESS)
        << sql->error_text();
    ASSERT_EQ(sql->exec("insert into people values (2, person_t('Kim', null, phones_t()), "
                        "tags_t())"),
              OCI_SUCCESS)
        << sql->error_text();
    ASSERT_EQ(sql->exec("insert into people values (3, null, null)"), OCI_SUCCESS);
    // The same constructors are used inside an anonymous block here, so the insert reaches SQL by
    // way of PL/SQL.
    ASSERT_EQ(sql->exec("begin insert into people values (4, person_t('Lee', addr_t(null, 5), "
                        "null), null); end;"),
              OCI_SUCCESS)
        << sql->error_text();
    // A path through a null object gives null instead of an error: row 2 stops at its null home
    // and row 3 at its null person, and adding 1 leaves the zip null. Row 4 has a home, so its zip
    // of 5 becomes 6 although the city is null.
    EXPECT_EQ(sql->query("select x.id, x.p.name, x.p.home.city, x.p.home.zip + 1 from people x "
                         "order by x.id"),
              (Rows{{"1", "山田", "東京", "10002"},
                    {"2", "Kim", "NULL", "NULL"},
                    {"3", "NULL", "NULL", "NULL"},
                    {"4", "Lee", "NULL", "6"}}));
    // An object with null attributes is not itself null. Row 4 has a home with a null city and
    // therefore stays out, while row 2 has no home and row 3 no person.
    EXPECT_EQ(sql->query("select x.id from people x where x.p is null or x.p.home is null "
                         "order by 1"),
              (Rows{{"2"}, {"3"}}));
    struct Refused {
        const char* sql;
        int code;
    };
    // In order: one argument for a type with two attributes, four elements for a varray of three,
    // a string where an object is needed, and a string in a number attribute that does not
    // convert. The last two differ in code because a string may become a number but not an
    // address.
    const Refused refused[] = {
        {"insert into people values (5, person_t('x', addr_t('y')), null)", 2315},
        {"insert into people values (5, person_t('x', null, phones_t('1', '2', '3', '4')), "
         "null)",
         22909},
        {"insert into people values (5, person_t('x', 'not an address', null), null)", 932},
        {"insert into people values (5, person_t('x', addr_t('y', 'abc'), null), null)", 1722},
    };
    for (const auto& r : refused) {
        sql->exec(r.sql);
        EXPECT_EQ(sql->error_code(), r.code) << r.sql << "\n" << sql->error_text();
    }
}

// A nested table column is stored in the table its clause names, which the dictionary shows as a
// nested table of its parent until the parent goes; a column without the clause, or a clause on
// a column of another type, is refused.
TEST_F(ObjectTypes, NestedTableColumnsAreStoredWhereTheirClauseSays)
{
    // The column name is quoted in lower case, so it must keep its case in the column list, in the
    // storage clause and in the dictionary. The clause also asks for a locator, which sets it
    // apart from the fixture's table.
    for (const char* ddl : {
             "create table tagged (id number, \"t\" tags_t, constraint tagged_pk primary key "
             "(id)) nested table \"t\" store as tagged_t return as locator",
             "insert into tagged values (1, tags_t('a', 'b'))",
         })
        ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    // PEOPLE_TAGS was made without a return clause and so shows the default, VALUE. The parent
    // column of the other row comes back as a lower-case t.
    EXPECT_EQ(sql->query("select table_name, table_type_name, parent_table_name, "
                         "parent_table_column, return_type from user_nested_tables order by 1"),
              (Rows{{"PEOPLE_TAGS", "TAGS_T", "PEOPLE", "TAGS", "VALUE"},
                    {"TAGGED_T", "TAGS_T", "TAGGED", "t", "LOCATOR"}}));
    // The storage tables are listed among the user's tables too, and the nested flag tells them
    // from TAGGED, which is an ordinary parent.
    EXPECT_EQ(sql->query("select table_name, nested from user_tables where table_name like "
                         "'%TAG%' order by 1"),
              (Rows{{"PEOPLE_TAGS", "YES"}, {"TAGGED", "NO"}, {"TAGGED_T", "YES"}}));
    // The collection is joined to the row it belongs to: one parent row with two tags gives two
    // rows.
    EXPECT_EQ(sql->one("select count(*) from tagged t, table(t.\"t\")"), "2");
    ASSERT_EQ(sql->exec("drop table tagged"), OCI_SUCCESS) << sql->error_text();
    // Both views are read in one query without removing duplicates, so the fixture's storage table
    // is expected twice. A TAGGED_T left in either view after the drop would add a row.
    EXPECT_EQ(sql->query("select table_name from user_tables where nested = 'YES' union all "
                         "select table_name from user_nested_tables"),
              (Rows{{"PEOPLE_TAGS"}, {"PEOPLE_TAGS"}}));
    struct Refused {
        const char* sql;
        int code;
    };
    // The first two cases lack a clause, for the sole nested table column and then for the second
    // of two. The last two put a clause on a varray and on a plain number, neither of which has a
    // table to be stored in.
    const Refused refused[] = {
        {"create table untagged (id number, t tags_t)", 22913},
        {"create table untagged (id number, t tags_t, u tags_t) nested table t store as u_t",
         22913},
        {"create table untagged (id number, t phones_t) nested table t store as u_t", 22912},
        {"create table untagged (id number, t number) nested table t store as u_t", 22912},
    };
    for (const auto& r : refused) {
        sql->exec(r.sql);
        EXPECT_EQ(sql->error_code(), r.code) << r.sql << "\n" << sql->error_text();
    }
    // The pattern matches the refused parent as well as the storage table u_t, so a create that
    // failed halfway would show up here.
    EXPECT_EQ(sql->one("select count(*) from user_tables where table_name like 'U%'"), "0");
}

TEST_F(ObjectTypes, ObjectTablesHoldTheAttributesAndGiveRefAndValue)
{
    ASSERT_EQ(sql->exec("create table addresses of addr_t"), OCI_SUCCESS) << sql->error_text();
    // The attributes are given as separate values here, as if they were columns; whole objects are
    // inserted in a later test.
    ASSERT_EQ(sql->exec("insert into addresses values ('Osaka', 53000)"), OCI_SUCCESS)
        << sql->error_text();
    ASSERT_EQ(sql->exec("insert into addresses values ('Kyoto', 60000)"), OCI_SUCCESS)
        << sql->error_text();
    EXPECT_EQ(sql->query("select city, zip from addresses order by zip"),
              (Rows{{"Osaka", "53000"}, {"Kyoto", "60000"}}));
    // REF and VALUE take the table's alias, not a column. Both must be non-null for every row,
    // including rows inserted as plain attribute values.
    EXPECT_EQ(sql->query("select a.city from addresses a where ref(a) is not null and "
                         "value(a) is not null order by a.city"),
              (Rows{{"Kyoto"}, {"Osaka"}}));
    EXPECT_EQ(sql->query("select column_name, data_type from user_tab_columns where table_name "
                         "= 'ADDRESSES' order by column_id"),
              (Rows{{"CITY", "VARCHAR2"}, {"ZIP", "NUMBER"}}));
}

// An object table is no relational table: the dictionary shows it with its type in views of its
// own and among all tables; its statement may constrain its attributes and place it, and a
// dropped one leaves nothing that holds its type.
TEST_F(ObjectTypes, ObjectTablesShowAsSuchWithTheirConstraints)
{
    // The primary key is left unnamed while the other two constraints have names. The second table
    // has no clauses at all, which makes it the control for the placement columns checked next.
    for (const char* ddl : {
             "create table addresses of addr_t (zip primary key, city constraint addresses_city "
             "not null, constraint addresses_ck check (zip > 0)) tablespace tools pctfree 5",
             "create table spare_addresses of addr_t",
         })
        ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    // TOOLS and 5 come from the first statement; USERS and 10 are what a table gets when it names
    // nothing. The owner is written out as ROOT, so these rows hold for a session of that user.
    EXPECT_EQ(sql->query("select table_name, table_type_owner, table_type, tablespace_name, "
                         "pct_free from user_object_tables order by 1"),
              (Rows{{"ADDRESSES", "ROOT", "ADDR_T", "TOOLS", "5"},
                    {"SPARE_ADDRESSES", "ROOT", "ADDR_T", "USERS", "10"}}));
    // This view lists relational and object tables together, and a null type marks PEOPLE as
    // relational.
    EXPECT_EQ(sql->query("select table_name, table_type from user_all_tables where table_name "
                         "like '%ADDRESSES' or table_name = 'PEOPLE' order by 1"),
              (Rows{{"ADDRESSES", "ADDR_T"}, {"PEOPLE", "NULL"}, {"SPARE_ADDRESSES", "ADDR_T"}}));
    EXPECT_EQ(sql->one("select count(*) from user_tables where table_name like '%ADDRESSES'"), "0");
    // The primary key is filtered out because its name was not given in the statement. The NOT
    // NULL and the CHECK constraint both show as type C.
    EXPECT_EQ(sql->query("select constraint_name, constraint_type from user_constraints where "
                         "table_name = 'ADDRESSES' and constraint_type <> 'P' order by 1"),
              (Rows{{"ADDRESSES_CITY", "C"}, {"ADDRESSES_CK", "C"}}));
    ASSERT_EQ(sql->exec("insert into addresses values (addr_t('Osaka', 530))"), OCI_SUCCESS)
        << sql->error_text();
    // One violation per constraint: zip 530 is already taken by Osaka, the second city is null,
    // and -1 fails the check that zip is above 0.
    for (const char* refused : {"insert into addresses values (addr_t('Kobe', 530))",
                                "insert into addresses values (addr_t(null, 1))",
                                "insert into addresses values (addr_t('Kobe', -1))"}) {
        EXPECT_NE(sql->exec(refused), OCI_SUCCESS) << refused;
    }
    // A constraint may name attributes of the type alone, and addr_t has no street.
    sql->exec("create table bad_addresses of addr_t (street not null)");
    EXPECT_EQ(sql->error_code(), 904) << sql->error_text();
    // The last statement reuses the name for a relational table of the same shape. It must then be
    // counted as an ordinary table, with nothing left in the object table view.
    for (const char* ddl : {"drop table addresses", "drop table spare_addresses",
                            "create table addresses (city varchar2(20), zip number(5))"})
        ASSERT_EQ(sql->exec(ddl), OCI_SUCCESS) << ddl << "\n" << sql->error_text();
    EXPECT_EQ(sql->one("select count(*) from user_object_tables"), "0");
    EXPECT_EQ(sql->one("select count(*) from user_tables where table_name = 'ADDRESSES'"), "1");
}

TEST_F(ObjectTypes, ObjectTablesTakeWholeObjectsAndAttributesAreSetInPlace)
{
    // The statements build on each other. Addresses are inserted as a constructor, as separate
    // attributes and as a subquery's object; that subquery must run while a single row has zip
    // 53000, since it adds a second. The updates then set an attribute two levels deep together
    // with a plain column, and an attribute computed from its own old value.
    for (const char* dml : {
             "create table addresses of addr_t",
             "insert into addresses values (addr_t('Osaka', 53000))",
             "insert into addresses values ('Kyoto', 60000)",
             "insert into addresses values ((select value(b) from addresses b where b.zip = "
             "53000))",
             "update addresses a set a.city = 'Nara' where a.zip = 60000",
             "insert into people values (1, person_t('山田', addr_t('東京', 10001), null), null)",
             "insert into people values (2, person_t('Kim', null, null), null)",
             "update people x set x.p.home.city = '京都', x.id = 10 where x.id = 1",
             "update people x set x.p.name = upper(x.p.name) || '!' where x.id = 2",
         })
        ASSERT_EQ(sql->exec(dml), OCI_SUCCESS) << dml << "\n" << sql->error_text();
    // The two Osaka rows are equal, the second being the copy made through VALUE. Nara replaced
    // Kyoto without touching its zip.
    EXPECT_EQ(sql->query("select city, zip from addresses order by zip, rowid"),
              (Rows{{"Osaka", "53000"}, {"Osaka", "53000"}, {"Nara", "60000"}}));
    // Id 1 became 10, so that row now sorts after 2. Its zip is still 10001, which shows that
    // setting the city leaves the rest of the object alone.
    EXPECT_EQ(sql->query("select x.id, x.p.name, x.p.home.city, x.p.home.zip from people x "
                         "order by x.id"),
              (Rows{{"2", "KIM!", "NULL", "NULL"}, {"10", "山田", "京都", "10001"}}));
    struct Refused {
        const char* sql;
        int code;
    };
    // The second case fails because of the data, not the path: row 2 has a null home, so there is
    // no object in which to set the city. The others are a value that does not convert, an
    // attribute the type lacks, and an object of an unrelated type.
    const Refused refused[] = {
        {"update people x set x.p.home.zip = 'abc' where x.id = 10", 1722},
        {"update people x set x.p.home.city = 'x' where x.id = 2", 3001},
        {"update people x set x.p.nickname = 'x'", 904},
        {"insert into addresses values (person_t('x', null, null))", 932},
    };
    for (const auto& r : refused) {
        sql->exec(r.sql);
        EXPECT_EQ(sql->error_code(), r.code) << r.sql << "\n" << sql->error_text();
    }
    // An object table of a supertype does not take a subtype's value, although an object column
    // does, as the IS OF test below relies on.
    ASSERT_EQ(sql->exec("create table persons of person_t"), OCI_SUCCESS) << sql->error_text();
    const char* subtype = "insert into persons values (staff_t('x', null, null, 1))";
    sql->exec(subtype);
    EXPECT_EQ(sql->error_code(), 3001) << sql->error_text();
    // The offset counts from zero, like the result of find, and must point at the constructor's
    // name.
    EXPECT_EQ(sql->parse_offset(), std::string(subtype).find("staff_t"));
}

TEST_F(ObjectTypes, DerefFollowsRefsAndTableGivesCollectionsAsRows)
{
    // The references are taken by selecting REF from the target row, so the addresses must be
    // inserted before the pins. Pin 1 has a collection with an address and a null element, pin 2
    // an empty one, and pin 3 a null reference and a null collection.
    for (const char* dml : {
             "create type spots_t as table of addr_t",
             "create table addresses of addr_t",
             "create table pins (id number, r ref addr_t, near spots_t) nested table near "
             "store as pins_near",
             "insert into addresses values ('大阪', 530)",
             "insert into addresses values ('Kyoto', 600)",
             "insert into pins select 1, ref(a), spots_t(addr_t('Nara', 630), null) from "
             "addresses a where a.zip = 530",
             "insert into pins select 2, ref(a), spots_t() from addresses a where a.zip = 600",
             "insert into pins values (3, null, null)",
             "insert into people values (1, person_t('山田', null, phones_t('03-1', '03-2')), "
             "tags_t('a', 'b'))",
             "insert into people values (2, person_t('Kim', null, phones_t()), tags_t('c'))",
         })
        ASSERT_EQ(sql->exec(dml), OCI_SUCCESS) << dml << "\n" << sql->error_text();
    // Pin 3 has a null reference, and reading an attribute through it gives null rather than an
    // error.
    const Rows spots = {{"1", "大阪"}, {"2", "Kyoto"}, {"3", "NULL"}};
    EXPECT_EQ(sql->query("select p.id, deref(p.r).city from pins p order by p.id"), spots)
        << sql->error_text();
    // Deleting Kyoto leaves pin 2 with a reference to a row that is gone. DEREF then gives null,
    // just as for the null reference of pin 3.
    ASSERT_EQ(sql->exec("delete from addresses where zip = 600"), OCI_SUCCESS);
    EXPECT_EQ(sql->query("select p.id from pins p where deref(p.r) is null order by 1"),
              (Rows{{"2"}, {"3"}}));
    struct Unnest {
        const char* sql;
        Rows rows;
    };
    // An empty or null collection joins to no rows: person 2 has no phones and is missing from the
    // count by id. A null element still gives a row, with all its attributes null, as for pin 1.
    // In the query that leaves out 'a', person 1 keeps b and person 2 keeps c, so both count 1.
    // The last cast turns an empty result into an empty collection, counted as 0. Expected
    // addresses hold 530 alone, because zip 600 was deleted above.
    const Unnest cases[] = {
        {"select * from table(select x.tags from people x where x.id = 1)", {{"a"}, {"b"}}},
        {"select x.id, t.column_value from people x, table(x.tags) t order by 1, 2",
         {{"1", "a"}, {"1", "b"}, {"2", "c"}}},
        {"select x.id, count(*) from people x, table(x.p.phones) ph group by x.id",
         {{"1", "2"}}},
        {"select p.id, n.city, n.zip from pins p, table(p.near) n order by 1, 2",
         {{"1", "Nara", "630"}, {"1", "NULL", "NULL"}}},
        {"select column_value from table(tags_t('x', 'y')) where column_value > 'x'", {{"y"}}},
        {"select x.id, (select count(*) from table(cast(multiset(select t.column_value from "
         "table(x.tags) t where t.column_value <> 'a') as tags_t))) from people x order by 1",
         {{"1", "1"}, {"2", "1"}}},
        {"select n.city, n.zip from table(cast(multiset(select city, zip from addresses order "
         "by zip) as spots_t)) n",
         {{"大阪", "530"}}},
        {"select count(*) from table(cast(multiset(select 'x' from dual where 1 = 0) as "
         "tags_t))",
         {{"0"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sql->query(c.sql), c.rows) << c.sql << "\n" << sql->error_text();
}

TEST_F(ObjectTypes, SubtypeValuesAreTestedWithIsOfAndReadThroughTreat)
{
    // A second subtype beside staff_t is needed to show that siblings are told apart. The rows
    // hold the supertype itself, one value of each subtype and a null.
    for (const char* dml : {
             "create type boss_t under person_t (team varchar2(10))",
             "insert into people values (1, person_t('P', null, null), null)",
             "insert into people values (2, staff_t('S', null, null, 3), null)",
             "insert into people values (3, boss_t('B', null, null, '開発'), null)",
             "insert into people values (4, null, null)",
         })
        ASSERT_EQ(sql->exec(dml), OCI_SUCCESS) << dml << "\n" << sql->error_text();
    struct Query {
        const char* sql;
        Rows rows;
    };
    // IS OF accepts subtypes, so person_t matches rows 1 to 3, while ONLY narrows it to row 1. The
    // null in row 4 satisfies neither IS OF nor IS NOT OF. TREAT gives null when the value is not
    // of the wanted type, so the last query counts rows 1, 3 and 4.
    const Query cases[] = {
        {"select x.id from people x where x.p is of (staff_t) order by 1", {{"2"}}},
        {"select x.id from people x where x.p is of (person_t) order by 1",
         {{"1"}, {"2"}, {"3"}}},
        {"select x.id from people x where x.p is of type (only staff_t, boss_t) order by 1",
         {{"2"}, {"3"}}},
        {"select x.id from people x where x.p is of (only person_t)", {{"1"}}},
        {"select x.id from people x where x.p is not of (staff_t) order by 1", {{"1"}, {"3"}}},
        {"select x.id, treat(x.p as staff_t).grade, treat(x.p as boss_t).team from people x "
         "order by 1",
         {{"1", "NULL", "NULL"}, {"2", "3", "NULL"}, {"3", "NULL", "開発"}, {"4", "NULL", "NULL"}}},
        {"select count(*) from people x where treat(x.p as staff_t) is null", {{"3"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sql->query(c.sql), c.rows) << c.sql << "\n" << sql->error_text();
}

TEST_F(ObjectTypes, ASubtypeOfAFinalTypeIsStoredWithItsCompileError)
{
    EXPECT_EQ(sql->exec("create type boss_t\n  under addr_t (team varchar2(10))"),
              OCI_SUCCESS_WITH_INFO);
    EXPECT_EQ(sql->error_code(), 24344) << sql->error_text();
    EXPECT_EQ(sql->query("select type, line, position, text from user_errors where name = "
                         "'BOSS_T'"),
              (Rows{{"TYPE", "2", "9",
                     "PLS-00590: attempting to create a subtype UNDER a "
                     "FINAL type"}}));
    // The failed type exists as an invalid object but is not listed among the types, so the two
    // views must disagree here.
    EXPECT_EQ(sql->one("select status from user_objects where object_name = 'BOSS_T'"), "INVALID");
    EXPECT_EQ(sql->one("select count(*) from user_types where type_name = 'BOSS_T'"), "0");
    // Made NOT FINAL's subtype instead, it compiles.
    EXPECT_EQ(sql->exec("create or replace type boss_t under person_t (team varchar2(10))"),
              OCI_SUCCESS)
        << sql->error_text();
    // The replacement above needs OR REPLACE because the invalid object still holds the name; a
    // good compile makes that same object valid.
    EXPECT_EQ(sql->one("select status from user_objects where object_name = 'BOSS_T'"), "VALID");
}

TEST_F(ObjectTypes, FormsNotBuiltAreRefusedAtTheirWord)
{
    struct Refusal {
        const char* text;
        const char* at; // the word the refusal points at
    };
    // The word is looked up by its first occurrence in the statement, so a new case needs one that
    // does not appear earlier in the text. In the last case the refusal points at the second
    // assignment, not the first.
    const Refusal cases[] = {
        {"select treat(x.p as ref staff_t) from people x", "treat"},
        {"select x.id from people x where x.p is of (tags_t)", "of"},
        {"select * from table(:tags)", "table"},
        {"select cast(multiset(select * from dual) as tags_t) from dual", "multiset"},
        {"update people x set x.p.name = 'y', x.p.home = null", "x.p.home"},
    };
    for (const auto& c : cases) {
        sql->exec(c.text);
        // The message is searched for its code instead of being compared whole, so its wording and
        // anything around it may vary.
        EXPECT_NE(sql->error_text().find("ORA-03001"), std::string::npos)
            << c.text << "\n" << sql->error_text();
        EXPECT_EQ(sql->parse_offset(), std::string(c.text).find(c.at)) << c.text;
    }
}

// A plain value has no rows to give, whatever collections the schema has.
TEST_F(ObjectTypes, TableOfAPlainValueHasNoRows)
{
    // The cases are a number, a string and a negative number, the last as the second item of a
    // join, so that the word is also looked for away from the start of the FROM list.
    for (const char* text : {"select * from table(1)", "select column_value from table('abc')",
                             "select count(*) from dual, table(-2.5)"}) {
        sql->exec(text);
        EXPECT_EQ(sql->error_code(), 22905) << text << "\n" << sql->error_text();
        // A reverse search limited to position 0 succeeds just when the message starts with this
        // text, so whatever follows it is left open.
        EXPECT_EQ(sql->error_text().rfind("ORA-22905: cannot access rows from a non-nested table "
                                          "item",
                                          0),
                  0u)
            << sql->error_text();
        // The error must point at the word TABLE itself, not at the value in its parentheses.
        EXPECT_EQ(sql->parse_offset(), std::string(text).find("table")) << text;
    }
}

} // namespace
