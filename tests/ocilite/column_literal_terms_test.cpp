// A condition that holds a column equal to a literal beside other terms that read the same
// column as a number or a date: each term reads the column's own values, so a literal that is no
// number (c = 'Zz') is never converted where only the column is.
#include <gtest/gtest.h>

#include <string>

#include "one_session_fixture.h"

namespace {

using ColumnLiteralTerms = OneSessionFixture;

TEST_F(ColumnLiteralTerms, OtherTermsConvertTheColumnNotTheLiteral)
{
    // S holds numbers' text and DT dates' text; CT_EMPTY none.
    ASSERT_EQ(sql->exec("create table ct_rows (s varchar2(10), dt varchar2(20))"), OCI_SUCCESS)
        << sql->error_text();
    ASSERT_EQ(sql->exec("create table ct_empty (s varchar2(10), dt varchar2(20))"), OCI_SUCCESS);
    for (const char* row : {"'3', '2024-01-05'", "'-1', '2024-03-01'", "'10', '2023-12-31'"})
        sql->exec(std::string("insert into ct_rows values (") + row + ")");
    const char* kEquals[] = {"s = 'Zz'", "'Zz' = s", "s = 'a b'", "(s = 'x')"};
    const char* kNumberTerms[] = {
        "s > 0",       "s between -1 and 5", "s = 1",
        "s in (1, 2)", "s + 1 > 2",          "abs(s) > 2",
        "-s < 0",      "nvl(s, 0) >= 1",     "s * 2 <> 4",
        "1 < s",       "mod(s, 3) = 1",      "exists (select 1 from dual where s > 1)",
    };
    int cases = 0;
    for (const char* table : {"ct_rows", "ct_empty"})
        for (const char* equals : kEquals)
            for (const char* term : kNumberTerms)
                for (bool equals_first : {true, false}) {
                    const std::string where = equals_first ? std::string(equals) + " and " + term
                                                           : std::string(term) + " and " + equals;
                    const std::string q =
                        std::string("select count(*) from ") + table + " where " + where;
                    EXPECT_EQ(sql->one(q), "0") << q << ": " << sql->error_text();
                    ++cases;
                }
    EXPECT_EQ(cases, 192);
    for (const char* q :
         {"select count(*) from ct_rows where dt = 'Zz' and dt > date '2024-01-01'",
          "select count(*) from ct_rows where dt > date '2024-01-01' and dt = 'Zz'",
          "select count(*) from ct_empty where dt = 'Zz' and dt < date '2024-01-01'"})
        EXPECT_EQ(sql->one(q), "0") << q << ": " << sql->error_text();
    // The terms still answer together where the literal is the column's value.
    EXPECT_EQ(sql->one("select count(*) from ct_rows where s = '3' and s > 0"), "1");
    EXPECT_EQ(
        sql->one(
            "select count(*) from ct_rows where s = '10' and s + 1 = 11 and dt = '2023-12-31'"),
        "1");
}

} // namespace
