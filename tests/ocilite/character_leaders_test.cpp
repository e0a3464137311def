// Where '' (a NULL of a character type) or a NULL first result leads NVL, NVL2 or DECODE, every
// result is text: a number, a binary number, a date or a timestamp with its zone comes as the text
// the session writes it in, whether it is concatenated, compared or sorted. CASE and COALESCE
// take no mix of kinds, '' counting as character (ORA-00932).
#include <gtest/gtest.h>

#include "described_columns.h"
#include "dialect_fixture.h"

namespace {

class OciliteCharacterLeaders : public OciliteDialect {
protected:
    void SetUp() override
    {
        OciliteDialect::SetUp();
        run({
            {"create table leads (k number, n number, ns number(7,2), d date, c char(5), "
             "v varchar2(10), bd binary_double, tz timestamp with time zone)",
             {}},
            {"insert into leads values (null, 12.5, 3.25, date '2001-02-03', 'ab', 'xy', 1.5, "
             "timestamp '2001-02-03 04:05:06 +02:00')",
             {}},
            {"insert into leads values (null, 9, 10, date '2001-02-04', 'b', 'x', 100, "
             "timestamp '2001-02-04 04:05:06 -01:30')",
             {}},
            {"alter session set nls_date_format = 'YYYY-MM-DD'", {}},
            {"alter session set nls_timestamp_tz_format = 'YYYY-MM-DD HH24:MI TZH:TZM'", {}},
        });
    }
};

TEST_F(OciliteCharacterLeaders, EveryResultIsTextInEachPlace)
{
    struct Column {
        const char* name;
        const char* first; // the first row's value as text
    };
    const Column columns[] = {
        {"n", "12.5"},       {"ns", "3.25"},    {"d", "2001-02-03"},
        {"c", "ab   "},      {"v", "xy"},       {"bd", "1.5E+000"},
        {"tz", "2001-02-03 04:05 +02:00"},
    };
    // Each form gives the column's value (k is NULL in every row).
    const char* forms[] = {"nvl('', %)", "nvl2(k, '', %)", "decode(k, 0, '', %)",
                           "decode(k, 0, null, %)", "nvl(n'', %)"};
    for (const char* form : forms)
        for (const Column& col : columns) {
            std::string expr = form;
            expr.replace(expr.find('%'), 1, col.name);
            const std::string where = " from leads where n = 12.5";
            auto described = describe(*l, "select " + expr + where);
            ASSERT_EQ(described.size(), 1u) << expr;
            EXPECT_EQ(described[0].type, 1) << expr;
            EXPECT_EQ(sql->one("select " + expr + " || 'x'" + where), col.first + std::string("x"))
                << expr;
            EXPECT_EQ(sql->one("select count(*)" + where + " and " + expr + " = '" + col.first +
                               "'"),
                      "1")
                << expr;
        }
    // Sorted as text: '12.5' before '9', '1.0E+002' before '1.5E+000'.
    for (const char* form : forms) {
        std::string by_number = form, by_binary = form;
        by_number.replace(by_number.find('%'), 1, "n");
        by_binary.replace(by_binary.find('%'), 1, "bd");
        EXPECT_EQ(ids("select " + by_number + " x from leads order by x"), "12.5,9") << form;
        EXPECT_EQ(ids("select " + by_binary + " from leads order by 1"), "1.0E+002,1.5E+000")
            << form;
    }
    // A number that leads keeps the results numbers; bare NULL leads nothing in NVL.
    run({
        {"select decode(k, 0, 1, '7') + 1 from leads where n = 9", {{"8"}}},
        {"select nvl(null, n) from leads order by 1", {{"9"}, {"12.5"}}},
        {"select nvl(v, n) || '|' from leads order by 1", {{"xy|"}, {"x|"}}},
    });
}

TEST_F(OciliteCharacterLeaders, CaseAndCoalesceTakeNoEmptyTextAmongOtherKinds)
{
    const char* places[] = {"case when k is null then % else '' end",
                            "case when k is null then '' else % end", "coalesce('', %)",
                            "coalesce(%, '')", "case k when 1 then '' else % end"};
    struct Kind {
        const char* column;
        const char* got; // what ORA-00932 names the column's kind
    };
    const Kind kinds[] = {{"n", "NUMBER"}, {"bd", "NUMBER"}, {"d", "DATE"}};
    for (const char* place : places)
        for (const Kind& kind : kinds) {
            std::string expr = place;
            expr.replace(expr.find('%'), 1, kind.column);
            sql->query("select " + expr + " from leads");
            EXPECT_EQ(sql->error_code(), 932) << expr;
            EXPECT_NE(sql->error_text().find(kind.got), std::string::npos)
                << expr << ": " << sql->error_text();
        }
    run({
        {"select case when k is null then v else '' end from leads order by 1", {{"x"}, {"xy"}}},
        {"select coalesce('', c) from leads where n = 9", {{"b    "}}},
        {"select case when k is null then null else n end from leads order by 1",
         {{"NULL"}, {"NULL"}}},
    });
}

} // namespace
