// An ORDER BY key is any expression, written bare or followed by ASC / DESC / NULLS FIRST |
// LAST, wherever an ORDER BY stands: every expression form in every clause position with every
// ending sorts as Oracle sorts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "one_session_fixture.h"

namespace {

class OciliteOrderByEndings : public OneSessionFixture {
protected:
    void SetUp() override
    {
        OneSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* statement :
             {"create table ob_g (id number, k number, n number, s varchar2(5), d date)",
              "insert into ob_g values (1, 1, 3, 'b', date '2024-01-10')",
              "insert into ob_g values (2, 1, -1, 'a', date '2024-03-01')",
              "insert into ob_g values (3, 1, null, null, null)",
              "insert into ob_g values (4, 1, 10, 'c', date '2023-12-31')"})
            ASSERT_EQ(sql->exec(statement), OCI_SUCCESS) << statement << sql->error_text();
    }
};

struct OrderKeyForm {
    const char* expr;
    const char* ascending; // ids of the rows with a value, smallest value first
    const char* nulls;     // ids of the rows whose key is NULL
};

// Every form has distinct values on the fixture's rows, so that each position sorts alike.
const OrderKeyForm kOrderKeyForms[] = {
    {"-n", "4,1,2", "3"},
    {"n * 2", "2,1,4", "3"},
    {"n * -1", "4,1,2", "3"},
    {"n / 2 + 1", "2,1,4", "3"},
    {"n - - 1", "2,1,4", "3"},
    {"-(n)", "4,1,2", "3"},
    {"(n + 1) * 2", "2,1,4", "3"},
    {"s || 'x'", "2,1,4,3", ""}, // NULL || 'x' is 'x'
    {"to_char(n) || s", "2,4,1", "3"},
    {"nvl(n, 0) + 1", "2,3,1,4", ""},
    {"abs(n) - 1", "2,1,4", "3"},
    {"length(s) + n", "2,1,4", "3"},
    {"d + 1", "4,1,2", "3"},
    {"sysdate - d", "2,1,4", "3"},
    {"add_months(d, 1) - 1", "4,1,2", "3"},
    {"case when n > 0 then n else -n end * 2", "2,1,4", "3"},
    {"id * 0 + case when n > 0 then n else -n end", "2,1,4", "3"},
};

struct OrderEnding {
    const char* text;
    bool desc, nulls_first;
};

const OrderEnding kOrderEndings[] = {{"", false, false},
                                     {" asc", false, false},
                                     {" desc", true, true},
                                     {" nulls first", false, true},
                                     {" desc nulls last", true, false},
                                     {" asc nulls last", false, false}};

std::string reversed_list(const std::string& list)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= list.size() && !list.empty()) {
        size_t comma = list.find(',', at);
        parts.push_back(list.substr(at, comma == std::string::npos ? comma : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        out += (out.empty() ? "" : ",") + *it;
    return out;
}

std::string joined_lists(const std::string& a, const std::string& b)
{
    return a.empty() ? b : b.empty() ? a : a + "," + b;
}

// The positions an ORDER BY list stands in; %s is the key with its ending.
const char* const kOrderPositions[] = {
    "select id from ob_g order by %s",
    "select id from ob_g order by %s, id",
    "select id from ob_g where k = 1 order by %s , k",
    "select id from (select id from ob_g order by %s)",
    "select id from ob_g order by row_number() over (order by %s)",
    "select id from ob_g order by row_number() over (partition by k order by %s)",
    "select id from ob_g order by count(*) over (partition by k order by %s rows unbounded "
    "preceding)",
    "select listagg(id, ',') within group (order by %s) from ob_g",
    "select * from (select listagg(id, ',') within group (order by %s, id) from ob_g)",
};

std::string with_key(const char* position, const std::string& key)
{
    std::string out = position;
    out.replace(out.find("%s"), 2, key);
    return out;
}

class OciliteOrderByForms : public OciliteOrderByEndings,
                            public ::testing::WithParamInterface<OrderKeyForm> {};

TEST_P(OciliteOrderByForms, EveryPositionWithEveryEnding)
{
    const OrderKeyForm& form = GetParam();
    for (const OrderEnding& ending : kOrderEndings) {
        std::string values = ending.desc ? reversed_list(form.ascending) : form.ascending;
        std::string expected = ending.nulls_first ? joined_lists(form.nulls, values)
                                                  : joined_lists(values, form.nulls);
        std::string key = std::string(form.expr) + ending.text;
        for (const char* position : kOrderPositions) {
            std::string query = with_key(position, key);
            EXPECT_EQ(ids(query), expected) << query;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, OciliteOrderByForms, ::testing::ValuesIn(kOrderKeyForms));

// The first row of KEEP (DENSE_RANK FIRST ORDER BY key) and a hypothetical rank read the same
// endings.
TEST_F(OciliteOrderByEndings, KeepAndHypotheticalRankReadTheEnding)
{
    struct Probe {
        const char* query;
        const char* answer;
    };
    const Probe probes[] = {
        {"select max(id) keep (dense_rank first order by -n) from ob_g", "4"},
        {"select max(id) keep (dense_rank first order by -n desc) from ob_g", "3"},
        {"select max(id) keep (dense_rank last order by n * 2 nulls first) from ob_g", "4"},
        {"select max(id) keep (dense_rank first order by s || 'x') from ob_g", "2"},
        {"select rank(0) within group (order by n * 2) from ob_g", "2"},
        {"select rank(0) within group (order by n * 2 desc) from ob_g", "4"},
        {"select rank(0) within group (order by n * 2 desc nulls last) from ob_g", "3"},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(ids(probe.query), probe.answer) << probe.query;
}

} // namespace
