// VARIANCE, STDDEV and their _POP / _SAMP forms over NUMBER: worked out in NUMBER arithmetic, so
// values wider than a double keep their spread, NULLs are skipped and one row gives 0 or NULL;
// also with DISTINCT, over window frames and with KEEP. Over BINARY_DOUBLE and BINARY_FLOAT
// they give a BINARY_DOUBLE in double arithmetic.
#include "described_columns.h"
#include "dialect_fixture.h"

namespace {

class SpreadAggregates : public OciliteDialect {
protected:
    void SetUp() override
    {
        OciliteDialect::SetUp();
        for (const char* s : {"create table sp (g number, v number)",
                              "insert into sp values (1, 1)", "insert into sp values (1, 2)",
                              "insert into sp values (1, 3)", "insert into sp values (1, 4)",
                              "insert into sp values (1, null)", "insert into sp values (1, 4)",
                              "insert into sp values (2, 123456789012345678901234567891)",
                              "insert into sp values (2, 123456789012345678901234567892)",
                              "insert into sp values (2, 123456789012345678901234567893)",
                              "insert into sp values (3, 7.5)", "insert into sp values (4, null)"})
            ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    }
};

TEST_F(SpreadAggregates, ExactOverShortAndWideValues)
{
    run({{"select g, var_pop(v), var_samp(v), variance(v), stddev_pop(v), stddev_samp(v), "
          "stddev(v) from sp group by g order by g",
          {{"1", "1.36", "1.7", "1.7", "1.1661903789690600941748305755091166153",
            "1.30384048104052974291659431148583688331", "1.30384048104052974291659431148583688331"},
           // A double sees three equal values here.
           {"2", ".6666666666666666666666666666666666666667", "1", "1",
            ".816496580927726032732428024901963797322", "1", "1"},
           // One row: the sample forms have no answer, VARIANCE and STDDEV give 0.
           {"3", "0", "NULL", "0", "0", "NULL", "0"},
           {"4", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}},
         {"select var_pop(distinct v), variance(distinct v), stddev_pop(distinct v) from sp "
          "where g = 1",
          {{"1.25", "1.66666666666666666666666666666666666667",
            "1.11803398874989484820458683436563811772"}}},
         {"select v, var_samp(v) over (order by v), variance(v) over (order by v rows 1 "
          "preceding), stddev_pop(v) over () from sp where g = 2 order by v",
          {{"123456789012345678901234567891", "NULL", "0",
            ".816496580927726032732428024901963797322"},
           {"123456789012345678901234567892", ".5", ".5",
            ".816496580927726032732428024901963797322"},
           {"123456789012345678901234567893", "1", ".5",
            ".816496580927726032732428024901963797322"}}},
         {"select variance(v) keep (dense_rank last order by g), stddev_samp(v) keep (dense_rank "
          "first order by g) from sp where g in (1, 2)",
          {{"1", "1.30384048104052974291659431148583688331"}}},
         // A square beyond the largest NUMBER is an overflow, not a double's infinity.
         {"select variance(v) from (select 1e70 v from dual union all select -1e70 from dual)",
          {},
          1426}});
}

// The Oracle type codes that describing the query gives its columns.
std::vector<ub2> described_types(OciliteDb::Login& l, const std::string& query)
{
    std::vector<ub2> types;
    for (const ColumnCase& c : describe(l, query))
        types.push_back(c.type);
    return types;
}

TEST_F(SpreadAggregates, BinaryFloatsGiveBinaryDouble)
{
    for (const char* s :
         {"create table bf (g number, d binary_double, f binary_float, n number)",
          "insert into bf values (1, 1, 1, 1)", "insert into bf values (1, 2, 2, 2)",
          "insert into bf values (1, 4, 4, 4)", "insert into bf values (1, null, null, null)",
          "insert into bf values (2, 0.5, 0.5, 0.5)"})
        ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    const char* plain = "select variance(d), stddev_pop(b.f), var_samp(d * 2), variance(n), "
                        "stddev(d + n) from bf b where g = 1";
    EXPECT_EQ(described_types(*l, plain), (std::vector<ub2>{101, 101, 101, 2, 101}));
    EXPECT_EQ(described_types(*l, "select variance(d) over () from bf"), (std::vector<ub2>{101}));
    EXPECT_EQ(described_types(*l, "select stddev(d) keep (dense_rank first order by g), "
                                  "variance(length(d)) from bf"),
              (std::vector<ub2>{101, 2}));
    // Doubles read back in a double's text with its digits, NUMBER with all of its own.
    run({{plain,
          {{"2.333333333333333E+000", "1.247219128924647E+000", "9.333333333333332E+000",
            "2.33333333333333333333333333333333333334", "3.055050463303893E+000"}}},
         {"select g, var_pop(d), var_samp(f), stddev_samp(d) from bf group by g order by g",
          {{"1", "1.5555555555555554E+000", "2.333333333333333E+000", "1.5275252316519465E+000"},
           {"2", "0", "NULL", "NULL"}}},
         {"select d, var_pop(d) over (order by d rows 1 preceding) from bf where d is not null "
          "order by d",
          {{"5.0E-001", "0"},
           {"1.0E+000", "6.25E-002"},
           {"2.0E+000", "2.5E-001"},
           {"4.0E+000", "1.0E+000"}}},
         {"select var_samp(d) keep (dense_rank first order by g) from bf",
          {{"2.333333333333333E+000"}}}});
}

// The aggregates of pairs take the double variant when either argument is a binary float;
// REGR_COUNT stays a count.
TEST_F(SpreadAggregates, PairedAggregatesOverBinaryFloats)
{
    for (const char* s :
         {"create table bf (g number, d binary_double, f binary_float, n number)",
          "insert into bf values (1, 1, 1, 1)", "insert into bf values (1, 2, 2, 2)",
          "insert into bf values (1, 4, 4, 4)", "insert into bf values (1, null, null, 8)",
          "insert into bf values (2, 0.5, 0.5, 0.5)"})
        ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    const char* query = "select corr(d, n), covar_pop(n, f), regr_sxx(d, n), regr_slope(n, d), "
                        "regr_count(d, n), corr(n, n) from bf where g = 1";
    EXPECT_EQ(described_types(*l, query), (std::vector<ub2>{101, 101, 101, 101, 2, 2}));
    // The NUMBER forms describe as NUMBER, not as text.
    EXPECT_EQ(described_types(*l, "select var_pop(n), stddev_samp(n), median(n) from bf"),
              (std::vector<ub2>{2, 2, 2}));
    EXPECT_EQ(described_types(*l, "select ratio_to_report(n) over () from bf"), (std::vector<ub2>{2}));
    EXPECT_EQ(described_types(*l, "select cume_dist() over (order by n), percent_rank() over "
                                  "(order by n) from bf"),
              (std::vector<ub2>{2, 2}));
    run({{query,
          {{"1.0E+000", "1.5555555555555554E+000", "4.666666666666666E+000", "1.0E+000", "3",
            "1"}}},
         {"select g, covar_samp(d, f) over (partition by g), regr_r2(f, d) over (partition by "
          "g) from bf order by g, d",
          {{"1", "2.333333333333333E+000", "1.0E+000"},
           {"1", "2.333333333333333E+000", "1.0E+000"},
           {"1", "2.333333333333333E+000", "1.0E+000"},
           {"1", "2.333333333333333E+000", "1.0E+000"},
           {"2", "NULL", "NULL"}}}});
}

} // namespace
