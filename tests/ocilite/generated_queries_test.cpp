// The query generator on fixed seeds: random tables and a few hundred random queries per suite,
// each checked against Oracle's rules and plain SQLite (query_generator/checks.h). A finding
// prints the failing case reduced; scripts/sqlcheck.sh runs the same over more seeds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "query_generator/checks.h"
#include "sql_session.h"

namespace {

constexpr int kCasesPerSeed = 30;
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
INSTANTIATE_TEST_SUITE_P(Seed13, GeneratedQueries, ::testing::Values(13));
INSTANTIATE_TEST_SUITE_P(Seed14, GeneratedQueries, ::testing::Values(14));
INSTANTIATE_TEST_SUITE_P(Seed15, GeneratedQueries, ::testing::Values(15));
INSTANTIATE_TEST_SUITE_P(Seed16, GeneratedQueries, ::testing::Values(16));
INSTANTIATE_TEST_SUITE_P(Seed17, GeneratedQueries, ::testing::Values(17));
INSTANTIATE_TEST_SUITE_P(Seed18, GeneratedQueries, ::testing::Values(18));
INSTANTIATE_TEST_SUITE_P(Seed19, GeneratedQueries, ::testing::Values(19));
INSTANTIATE_TEST_SUITE_P(Seed20, GeneratedQueries, ::testing::Values(20));
INSTANTIATE_TEST_SUITE_P(Seed21, GeneratedQueries, ::testing::Values(21));
INSTANTIATE_TEST_SUITE_P(Seed22, GeneratedQueries, ::testing::Values(22));
INSTANTIATE_TEST_SUITE_P(Seed23, GeneratedQueries, ::testing::Values(23));
INSTANTIATE_TEST_SUITE_P(Seed24, GeneratedQueries, ::testing::Values(24));

} // namespace
