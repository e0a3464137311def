// Quantified comparisons (ANY, SOME, ALL) whose subquery holds another: every select item the
// outer subquery may have (CASE, parentheses, calls, aliases) against every quantifier pair,
// answered as the same conditions written with EXISTS.
#include <gtest/gtest.h>

#include <string>

#include "one_session_fixture.h"

namespace {

using NestedQuantified = OneSessionFixture;

// "x op ANY (select e from t where w)" as EXISTS, over rows without NULLs, where it means the same.
std::string exists_form(const std::string& x, const std::string& op, bool all, const std::string& e,
                        const std::string& from, const std::string& where)
{
    // ANY holds when one row passes the comparison, so it becomes "exists". ALL holds when no row
    // fails it, so both the subquery and the comparison are negated. With all set, "a.n > all"
    // over (b.k) ends in "not (a.n > (b.k))". A NULL would make that negated test unknown and drop
    // the row from the search, hence the need for rows without NULLs.
    return std::string(all ? "not exists" : "exists") + " (select 1 from " + from + " where " +
           where + " and " + (all ? "not " : "") + "(" + x + " " + op + " (" + e + ")))";
}

TEST_F(NestedQuantified, AnswerAsTheSameConditionsWithExists)
{
    ASSERT_EQ(sql->exec("create table nq1 (n number)"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("create table nq2 (id number, k number)"), OCI_SUCCESS)
        << sql->error_text();
    // n runs from 0 to 4, one below the smallest k and one above the largest.
    for (int n = 0; n < 5; ++n)
        sql->exec("insert into nq1 values (" + std::to_string(n) + ")");
    // Two rows share k = 2 under different ids. The inner subquery leaves out a row by its id, so
    // each of them still meets the other's 2. With "any" the inner condition keeps ids 1, 2 and 3;
    // with "all" it keeps id 1 alone.
    for (const char* row : {"1, 1", "2, 2", "3, 2", "4, 3"})
        sql->exec(std::string("insert into nq2 values (") + row + ")");
    struct Item {
        const char* expression;
        // Kept apart from the expression because the EXISTS form puts the expression inside a
        // comparison, where an alias is no valid SQL.
        const char* alias;
    };
    const Item kItems[] = {
        {"case when b.k > 1 then b.k else 0 end", ""},
        {"case b.k when 1 then 2 else b.k end", ""},
        {"(b.k)", ""},
        {"nvl(b.k, 0)", ""},
        {"b.k", ""},
        {"b.k + 0", " v"},
        {"case when b.k > 1 then 1 else 0 end", " as v"},
    };
    const char* kOperators[] = {"<=", ">", "<>"};
    int cases = 0;
    for (const Item& item : kItems)
        for (const char* outer_op : kOperators)
            for (const char* outer_q : {"some", "all"})
                for (const char* inner_q : {"any", "all"}) {
                    const bool outer_all = std::string(outer_q) == "all",
                               inner_all = std::string(inner_q) == "all";
                    const std::string inner = "b.k <= " + std::string(inner_q) +
                                              " (select c.k from nq2 c where c.id <> b.id)";
                    const std::string quantified = "select count(*) from nq1 a where a.n " +
                                                   std::string(outer_op) + " " + outer_q +
                                                   " (select " + item.expression + item.alias +
                                                   " from nq2 b where " + inner + ")";
                    const std::string inner_exists =
                        exists_form("b.k", "<=", inner_all, "c.k", "nq2 c", "c.id <> b.id");
                    // The inner condition goes in as the outer one's where clause. It names b.k
                    // and b.id, so the aliases a, b and c must stay distinct. For the first item
                    // with "<=", "some" and "any", the rows kept give 0, 2 and 2, so n = 0, 1 and
                    // 2 pass and the count is 3.
                    const std::string written = "select count(*) from nq1 a where " +
                                                exists_form("a.n", outer_op, outer_all,
                                                            item.expression, "nq2 b", inner_exists);
                    const std::string expected = sql->one(written);
                    // The reference query has to run without an error before its answer can stand
                    // as the expected one.
                    ASSERT_EQ(sql->error_code(), 0) << written << ": " << sql->error_text();
                    EXPECT_EQ(sql->one(quantified), expected)
                        << quantified << ": " << sql->error_text();
                    ++cases;
                }
    // 7 items by 3 operators by 2 outer and 2 inner quantifiers make 84; a change to one of those
    // lists changes this number too.
    EXPECT_EQ(cases, 84);
}

// The recursion starts at 1 and adds 1 while n is below 3, so no row repeats and the CYCLE clause
// stops nothing.
TEST_F(NestedQuantified, ARecursiveQueryKeepsASelectItemEndingInCase)
{
    // The columns a CYCLE clause keys rows by are copied from the select items.
    EXPECT_EQ(
        ids("with r (n) as (select case when 1 = 1 then 1 else 0 end from dual union all "
            "select n + 1 from r where n < 3) cycle n set c to 'Y' default 'N' select n from r"),
        "1,2,3");
}

} // namespace
