// OCIBreak ends a statement in every phase of its life: the translation of a huge statement, the
// reading of a long PL/SQL block, the engine's steps (a CONNECT BY walk, a grouping, a recursive
// query over a growing value), a PL/SQL loop and a fetch. The break_hold knob stops the statement
// at its first break check in the phase until the break comes, so the test knows the phase was
// reached without timing anything; the call must end with ORA-01013 and the session must then
// answer the next statement in full.
#include <gtest/gtest.h>

#include <string>

#include "ocilite/api/admin_api.h"
#include "one_session_fixture.h"
#include "support/wait_until.h"

namespace {

class OciliteBreakPhases : public OneSessionFixture, public ::testing::WithParamInterface<size_t> {
protected:
    void TearDown() override
    {
        ocilite_set_knob("break_hold", "");
        ocilite_set_knob("break_held", "");
        set_nonblocking(false);
    }
    void set_nonblocking(bool on)
    {
        ub1 mode = 0;
        OCIAttrGet(l->srv, OCI_HTYPE_SERVER, &mode, nullptr, OCI_ATTR_NONBLOCKING_MODE, l->err);
        if ((mode != 0) != on)
            OCIAttrSet(l->srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, l->err);
    }
};

std::string held_phase()
{
    char value[64] = {};
    ocilite_get_knob("break_held", value, sizeof value);
    return value;
}

std::string long_sum(int terms)
{
    std::string text = "select 1";
    for (int i = 1; i < terms; ++i)
        text += " + 1";
    return text + " from dual";
}

// Lists of a thousand items, the most one list may hold, joined by OR.
std::string in_lists(int items)
{
    std::string text = "select count(*) from dual where 7 in (0";
    for (int i = 1; i < items; ++i)
        text += (i % 1000 ? ", " : ") or 7 in (") + std::to_string(i);
    return text + ")";
}

std::string long_block(int statements)
{
    std::string text = "declare x number := 0; begin\n";
    for (int i = 0; i < statements; ++i)
        text += "  x := x + " + std::to_string(i % 10) + ";\n";
    return text + "end;";
}

const char kManyRows[] = "with r (n) as (select 1 from dual union all select n + 1 from r "
                         "where n < 3000000) ";

struct Phase {
    const char* name;
    std::string text;
    const char* hold; // the phase the knob holds the statement in
    bool fetch;       // broken in a fetch after the execute, not in the execute
};

const Phase kPhases[] = {
    {"TranslatingALongSum", long_sum(1000), "translation", false},
    {"TranslatingInLists", in_lists(2000), "translation", false},
    {"ReadingALongBlock", long_block(1000), "plsql_parse", false},
    {"ConnectByWalk", "select count(*) from (select level from dual connect by level <= 10000000)",
     "engine", false},
    {"Grouping",
     std::string(kManyRows) + "select count(*) from (select mod(n * 7919, 2999999) g from r "
                              "group by mod(n * 7919, 2999999))",
     "engine", false},
    {"PlsqlLoop", "begin loop null; end loop; end;", "plsql_loop", false},
    {"FetchingConnectByRows", "select level from dual connect by level <= 10000000", "engine",
     true},
    // Few steps, each over a longer value than the last: a CLOB doubling its text.
    {"DoublingARecursiveClob",
     "with r (n, s) as (select 1, to_clob('x') from dual union all select n + 1, s || s from r "
     "where n < 100) select max(length(s)) from r",
     "engine", false},
    {"FetchingSortedRows",
     std::string(kManyRows) + "select n from r order by mod(n * 7919, 2999999)", "engine", true},
};

TEST_P(OciliteBreakPhases, BreakEndsTheCallAndTheNextStatementRuns)
{
    const Phase& p = kPhases[GetParam()];
    char value[64] = {};
    OCIStmt* s = prepare_into(p.text, value);
    set_nonblocking(true);
    auto call = [&] {
        return p.fetch ? OCIStmtFetch(s, l->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT)
                       : OCIStmtExecute(l->svc, s, l->err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    };
    sword rc = OCI_STILL_EXECUTING;
    if (p.fetch) {
        while ((rc = OCIStmtExecute(l->svc, s, l->err, 0, 0, nullptr, nullptr, OCI_DEFAULT)) ==
               OCI_STILL_EXECUTING) {
        }
        ASSERT_EQ(rc, OCI_SUCCESS) << error_of(l->err);
    }
    ocilite_set_knob("break_held", "");
    ocilite_set_knob("break_hold", p.hold);
    rc = call();
    EXPECT_EQ(rc, OCI_STILL_EXECUTING);
    EXPECT_TRUE(WaitUntil([&] { return held_phase() == p.hold; })) << held_phase();
    // An error handle of its own: the call owns l->err until it returns.
    OCIError* own_err = nullptr;
    OCIHandleAlloc(l->env, reinterpret_cast<void**>(&own_err), OCI_HTYPE_ERROR, 0, nullptr);
    EXPECT_EQ(OCIBreak(l->svc, own_err), OCI_SUCCESS);
    while (rc == OCI_STILL_EXECUTING)
        rc = call();
    EXPECT_EQ(rc, OCI_ERROR);
    EXPECT_EQ(error_of(l->err), 1013);
    OCIReset(l->svc, own_err);
    OCIHandleFree(own_err, OCI_HTYPE_ERROR);
    OCIHandleFree(s, OCI_HTYPE_STMT);
    set_nonblocking(false);
    EXPECT_EQ(sql->one("select sum(level) from dual connect by level <= 100000"), "5000050000")
        << sql->error_text();
}

INSTANTIATE_TEST_SUITE_P(Phases, OciliteBreakPhases,
                         ::testing::Range(size_t{0}, std::size(kPhases)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(kPhases[info.param].name);
                         });

} // namespace
