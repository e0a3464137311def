// The query generator on fixed seeds: random tables and a few hundred random queries per suite,
// each checked against Oracle's rules and plain SQLite (query_generator/checks.h). A finding
// prints the failing case reduced; scripts/sqlcheck.sh runs the same over more seeds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "query_generator/checks.h"
#include "sql_session.h"

namespace {

constexpr int kCasesPerSeed = 20;
constexpr int kReduceBudget = 120;

class GeneratedQueries : public ::testing::TestWithParam<uint64_t> {};

TEST_P(GeneratedQueries, AnswerAsOracleAndThePlainEngineDo)
{
    OciliteDb db(false);
    ASSERT_TRUE(db.ok()) << db.error();
    auto login = db.login("SCOTT", "tiger");
    ASSERT_EQ(login->rc, OCI_SUCCESS) << login->message;
    SqlSession sql(*login);
    sqlite3* engine = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &engine), SQLITE_OK);
    querygen::RunStats stats =
        querygen::run_seed(sql, engine, GetParam(), kCasesPerSeed, querygen::answered_classes(), kReduceBudget);
    sqlite3_close(engine);
    EXPECT_EQ(stats.cases, kCasesPerSeed);
    for (const querygen::Finding& f : stats.findings)
        ADD_FAILURE() << f.failure << "\n" << f.detail;
}

// One suite per seed: CTest runs each as its own entry, in parallel, and a seed's few cases keep
// each entry well inside its time on a loaded machine.
#define GENERATED_QUERIES_SEED(n) INSTANTIATE_TEST_SUITE_P(Seed##n, GeneratedQueries, ::testing::Values(n))
GENERATED_QUERIES_SEED(1);
GENERATED_QUERIES_SEED(2);
GENERATED_QUERIES_SEED(3);
GENERATED_QUERIES_SEED(4);
GENERATED_QUERIES_SEED(5);
GENERATED_QUERIES_SEED(6);
GENERATED_QUERIES_SEED(7);
GENERATED_QUERIES_SEED(8);
GENERATED_QUERIES_SEED(9);
GENERATED_QUERIES_SEED(10);
GENERATED_QUERIES_SEED(11);
GENERATED_QUERIES_SEED(12);
GENERATED_QUERIES_SEED(13);
GENERATED_QUERIES_SEED(14);
GENERATED_QUERIES_SEED(15);
GENERATED_QUERIES_SEED(16);
GENERATED_QUERIES_SEED(17);
GENERATED_QUERIES_SEED(18);
GENERATED_QUERIES_SEED(19);
GENERATED_QUERIES_SEED(20);
GENERATED_QUERIES_SEED(21);
GENERATED_QUERIES_SEED(22);
GENERATED_QUERIES_SEED(23);
GENERATED_QUERIES_SEED(24);
GENERATED_QUERIES_SEED(25);
GENERATED_QUERIES_SEED(26);
GENERATED_QUERIES_SEED(27);
GENERATED_QUERIES_SEED(28);
GENERATED_QUERIES_SEED(29);
GENERATED_QUERIES_SEED(30);
GENERATED_QUERIES_SEED(31);
GENERATED_QUERIES_SEED(32);
GENERATED_QUERIES_SEED(33);
GENERATED_QUERIES_SEED(34);
GENERATED_QUERIES_SEED(35);
GENERATED_QUERIES_SEED(36);

} // namespace
