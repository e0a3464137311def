// The query generator on fixed seeds: random tables and a few hundred random queries per suite,
// each checked against Oracle's rules and plain SQLite (query_generator/checks.h). A finding
// prints the failing case reduced; scripts/sqlcheck.sh runs the same over more seeds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "query_generator/checks.h"
#include "sql_session.h"

namespace {

constexpr int kCasesPerSeed = 60;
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

// One suite per seed: CTest runs each as its own entry, in parallel and well inside its time.
INSTANTIATE_TEST_SUITE_P(Seed1, GeneratedQueries, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Seed2, GeneratedQueries, ::testing::Values(2));
INSTANTIATE_TEST_SUITE_P(Seed3, GeneratedQueries, ::testing::Values(3));
INSTANTIATE_TEST_SUITE_P(Seed4, GeneratedQueries, ::testing::Values(4));
INSTANTIATE_TEST_SUITE_P(Seed5, GeneratedQueries, ::testing::Values(5));
INSTANTIATE_TEST_SUITE_P(Seed6, GeneratedQueries, ::testing::Values(6));
INSTANTIATE_TEST_SUITE_P(Seed7, GeneratedQueries, ::testing::Values(7));
INSTANTIATE_TEST_SUITE_P(Seed8, GeneratedQueries, ::testing::Values(8));
INSTANTIATE_TEST_SUITE_P(Seed9, GeneratedQueries, ::testing::Values(9));
INSTANTIATE_TEST_SUITE_P(Seed10, GeneratedQueries, ::testing::Values(10));
INSTANTIATE_TEST_SUITE_P(Seed11, GeneratedQueries, ::testing::Values(11));
INSTANTIATE_TEST_SUITE_P(Seed12, GeneratedQueries, ::testing::Values(12));

} // namespace
