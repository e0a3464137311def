// The types a statement declares: a name that is no type of the server's and no visible object
// or collection type is refused where it stands (ORA-00902), in a table's columns, in ALTER
// TABLE's ADD and MODIFY and in CAST, and leaves no table behind.
#include <cstring>

#include "dialect_fixture.h"

namespace {

class DeclaredTypes : public OciliteDialect {
protected:
    void SetUp() override
    {
        OciliteDialect::SetUp();
        for (const char* s : {"create type point_t as object (x number, y number)",
                              "create type nums_t as table of number",
                              "create table base (id number, name varchar2(10))"})
            ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    }
};

TEST_F(DeclaredTypes, AnUnknownTypeIsRefusedAtItsName)
{
    struct Refusal {
        const char* sql;
        int code;
        const char* at; // the text the error offset points at
    };
    const Refusal cases[] = {
        {"create table t (a foo)", 902, "foo)"},
        {"create table t (a number, b foo(10) not null)", 902, "foo(10)"},
        {"create global temporary table t (a varchar2(5), b bar)", 902, "bar)"},
        {"create table t (a number, constraint t_pk primary key (a), b point_x)", 902, "point_x"},
        {"create table t (a ref foo_t)", 902, "foo_t)"},
        {"create table t (a \"point_t\")", 902, "\"point_t\""},
        {"alter table base add (b foo)", 902, "foo)"},
        {"alter table base add c bar default 1", 902, "bar"},
        {"alter table base modify (name baz)", 902, "baz)"},
        {"alter table base modify name baz not null", 902, "baz"},
        {"select cast(1 as foo) from dual", 902, "foo)"},
        {"select id from base where cast(name as qux(3)) = 'a'", 902, "qux(3)"},
        {"insert into base (id) select cast(1 as foo) from dual", 902, "foo)"},
        // The server's own types that no column here holds are named rather than unknown.
        {"create table t (a xmltype)", 3001, "xmltype"},
        {"create table t (a character(3))", 3001, "character"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(sql->exec(c.sql), OCI_SUCCESS) << c.sql;
        EXPECT_EQ(sql->error_code(), c.code) << c.sql << "\n" << sql->error_text();
        EXPECT_EQ(std::string(c.sql).substr(sql->parse_offset(), std::strlen(c.at)), c.at) << c.sql;
    }
    run({
        {"select count(*) from user_tables where table_name = 'T'", {{"0"}}},
        {"select column_name, data_type from user_tab_columns where table_name = 'BASE' "
         "order by column_id",
         {{"ID", "NUMBER"}, {"NAME", "VARCHAR2"}}},
    });
}

// Every form a column takes without a type, and the types that are known, pass.
TEST_F(DeclaredTypes, KnownTypesAndColumnsWithoutATypePass)
{
    run({
        {"create table t (a number(5,2), b varchar2(10 char), c nvarchar2(5), d char(2), "
         "e nchar(1), f date, g timestamp(9), h timestamp with time zone, i timestamp(6) with "
         "local time zone, j interval year(3) to month, k interval day(4) to second(6), "
         "l raw(8), m clob, n nclob, o blob, p bfile, q rowid, r urowid, s binary_float, "
         "u binary_double, v float(10), w integer, x long raw, y double precision, "
         "z point_t, ab \"NUMS_T\") nested table ab store as t_ab",
         {}},
        {"create table v (a number, b as (a + 1), c generated always as (a * 2) virtual, "
         "d number default 1 not null, e number constraint v_e_uk unique, "
         "constraint v_pk primary key (a))",
         {}},
        {"alter table base add (extra number, pt point_t)", {}},
        {"alter table base add constraint base_ck check (id > 0)", {}},
        {"alter table base modify (name default 'x')", {}},
        {"alter table base modify name not null", {}},
        {"alter table base modify (id number(8))", {}},
        {"select cast('12' as number(3)), cast(1 as varchar2(3)) from dual", {{"12", "1"}}},
        {"select count(*) from user_tab_columns where table_name = 'T'", {{"26"}}},
    });
    // A type named with its owner.
    const std::string owned =
        "create table w (a " + sql->one("select user from dual") + ".point_t)";
    EXPECT_EQ(sql->exec(owned), OCI_SUCCESS) << owned << "\n" << sql->error_text();
}

} // namespace
