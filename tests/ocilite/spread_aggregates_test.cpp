// VARIANCE, STDDEV and their _POP / _SAMP forms over NUMBER: worked out in NUMBER arithmetic, so
// values wider than a double keep their spread, NULLs are skipped and one row gives 0 or NULL;
// also with DISTINCT, over window frames and with KEEP.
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

} // namespace
