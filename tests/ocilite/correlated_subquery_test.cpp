// A subquery nested in another sees every enclosing query: a condition two or three levels
// down that refers to the outermost rows, to the middle ones or to both answers as Oracle does,
// whether it is written as EXISTS, IN or a scalar subquery, negated or not.
#include <gtest/gtest.h>

#include <string>

#include "one_session_fixture.h"

namespace {

class OciliteCorrelatedSubqueries : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        // a: id 1..6 with k = id mod 3; b: (1,0) (2,1) (3,2); c: id 1..6 with k = id mod 4.
        for (const char* statement :
             {"create table cs_a (id number, k number)", "create table cs_b (id number, k number)",
              "create table cs_c (id number, k number)",
              "insert into cs_a select level, mod(level, 3) from dual connect by level <= 6",
              "insert into cs_b select level, level - 1 from dual connect by level <= 3",
              "insert into cs_c select level, mod(level, 4) from dual connect by level <= 6"})
            ASSERT_EQ(sql->exec(statement), OCI_SUCCESS) << statement << sql->error_text();
    }
};

// The innermost condition Q holds when c's row with id X has k = Y.
struct CorrelationReference {
    const char* name;
    const char* x;
    const char* y;
    // The outer ids for EXISTS and NOT EXISTS around "some b with b.id <= a.id where Q", then
    // the same with Q negated.
    const char* exists_q;
    const char* not_exists_q;
    const char* exists_not_q;
    const char* not_exists_not_q;
};

// Worked by hand: c's k for a.id 1..6 is 1 2 3 0 1 2; a.id = n sees b1..bmin(n,3).
const CorrelationReference kCorrelationReferences[] = {
    // Q: ck(a.id) = b.k, true for (a4, b1), (a5, b2), (a6, b3).
    {"both", "a.id", "%b.k", "4,5,6", "1,2,3", "1,2,3,4,5,6", ""},
    // Q: ck(a.id) = 2, true for a2 and a6 whatever b.
    {"outermost", "a.id", "2", "2,6", "1,3,4,5", "1,3,4,5", "2,6"},
    // Q: ck(2 * b.id) = b.k, true for b3 only.
    {"middle", "%b.id * 2", "%b.k", "3,4,5,6", "1,2", "1,2,3,4,5,6", ""},
};

struct CorrelationForm {
    const char* holds; // Q
    const char* fails; // not Q
};

const CorrelationForm kCorrelationForms[] = {
    {"exists (select 1 from cs_c c where c.id = X and c.k = Y)",
     "not exists (select 1 from cs_c c where c.id = X and c.k = Y)"},
    {"Y in (select c.k from cs_c c where c.id = X)",
     "Y not in (select c.k from cs_c c where c.id = X)"},
    {"(select c.k from cs_c c where c.id = X) = Y", "(select c.k from cs_c c where c.id = X) <> Y"},
    {"(select count(*) from cs_c c where c.id = X and c.k = Y) > 0",
     "0 = (select count(*) from cs_c c where c.k = Y and X = c.id)"},
};

// The middle query, b, holds the condition itself or a level deeper (b2 is b's own row again);
// %b names the middle rows the condition refers to.
struct CorrelationDepth {
    const char* middle;
    const char* b;
};

const CorrelationDepth kCorrelationDepths[] = {
    {"select 1 from cs_b b where b.id <= a.id and Q", "b"},
    {"select 1 from cs_b b where b.id <= a.id and exists (select 1 from cs_b b2 where b2.id = b.id "
     "and Q)",
     "b2"},
    {"select 1 from cs_b b where b.id <= a.id and exists (select 1 from cs_b b2 where b2.id = b.id "
     "and Q)",
     "b"},
    {"select 1 from cs_b b where exists (select 1 from cs_b b2 where b2.id = b.id and b2.id <= "
     "a.id and exists (select 1 from dual where Q))",
     "b2"},
};

void replace_placeholder(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

class OciliteCorrelatedDepths : public OciliteCorrelatedSubqueries,
                                public ::testing::WithParamInterface<CorrelationDepth> {};

TEST_P(OciliteCorrelatedDepths, InnerBlocksSeeEveryEnclosingBlock)
{
    const CorrelationDepth& depth = GetParam();
    for (const CorrelationReference& ref : kCorrelationReferences)
        for (const CorrelationForm& form : kCorrelationForms)
            for (bool negated : {false, true}) {
                std::string q = negated ? form.fails : form.holds;
                replace_placeholder(q, "X", ref.x);
                replace_placeholder(q, "Y", ref.y);
                replace_placeholder(q, "%b", depth.b);
                std::string middle = depth.middle;
                replace_placeholder(middle, "Q", q);
                for (bool outer_not : {false, true}) {
                    std::string query = std::string("select a.id from cs_a a where ") +
                                        (outer_not ? "not " : "") + "exists (" + middle +
                                        ") order by 1";
                    const char* expected =
                        negated ? (outer_not ? ref.not_exists_not_q : ref.exists_not_q)
                                : (outer_not ? ref.not_exists_q : ref.exists_q);
                    EXPECT_EQ(ids(query), expected) << ref.name << ": " << query;
                }
            }
}

INSTANTIATE_TEST_SUITE_P(Depths, OciliteCorrelatedDepths, ::testing::ValuesIn(kCorrelationDepths));

// The same correlation read from the select list: for each a, how many b see Q.
TEST_F(OciliteCorrelatedSubqueries, ScalarSubqueryInTheSelectListSeesBothLevels)
{
    EXPECT_EQ(ids("select a.id || ':' || (select count(*) from cs_b b where b.id <= a.id and "
                  "exists (select 1 from cs_c c where c.id = a.id and c.k = b.k)) from cs_a a "
                  "order by a.id"),
              "1:0,2:0,3:0,4:1,5:1,6:1");
}

} // namespace
