// A named NOT NULL disabled, in CREATE TABLE or by ALTER TABLE, stays in the dictionary and lets
// NULLs by; enabled again, it reads the rows there first.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

// Named: the test sources are compiled in batches, where unnamed namespaces meet.
namespace not_null_states {

using NotNullStates = OciliteDialect;

TEST_F(NotNullStates, DisabledLetsNullsByUntilEnabledOverRowsWithout)
{
    run({
        {"create table nd (id number, v number constraint nd_nn not null disable, w number "
         "constraint nd_w_nn not null disable novalidate, x number constraint nd_x_nn not null)",
         {}},
        {"select constraint_name, search_condition, status, validated from user_constraints "
         "where table_name = 'ND' order by 1",
         {{"ND_NN", "\"V\" IS NOT NULL", "DISABLED", "NOT VALIDATED"},
          {"ND_W_NN", "\"W\" IS NOT NULL", "DISABLED", "NOT VALIDATED"},
          {"ND_X_NN", "\"X\" IS NOT NULL", "ENABLED", "VALIDATED"}}},
        {"select column_name, nullable from user_tab_columns where table_name = 'ND' order by "
         "column_id",
         {{"ID", "Y"}, {"V", "Y"}, {"W", "Y"}, {"X", "N"}}},
        {"insert into nd values (1, null, null, 1)", {}},
        {"insert into nd values (2, 2, 2, null)", {}, 1400},
        {"alter table nd enable constraint nd_nn", {}, 2296},
        // Rows that break it stay out of reach of the engine's NOT NULL.
        {"alter table nd modify constraint nd_nn enable novalidate", {}, 3001},
        {"update nd set v = 1", {}},
        {"alter table nd enable constraint nd_nn", {}},
        {"alter table nd modify constraint nd_x_nn disable", {}},
        {"select constraint_name, status, validated from user_constraints where table_name = "
         "'ND' order by 1",
         {{"ND_NN", "ENABLED", "VALIDATED"},
          {"ND_W_NN", "DISABLED", "NOT VALIDATED"},
          {"ND_X_NN", "DISABLED", "NOT VALIDATED"}}},
        {"select column_name, nullable from user_tab_columns where table_name = 'ND' order by "
         "column_id",
         {{"ID", "Y"}, {"V", "N"}, {"W", "Y"}, {"X", "Y"}}},
        {"insert into nd values (2, null, 2, 2)", {}, 1400},
        {"insert into nd values (3, 3, 3, null)", {}},
        {"update nd set w = 0", {}},
        {"alter table nd enable novalidate constraint nd_w_nn", {}},
        {"insert into nd values (4, 4, null, 4)", {}, 1400},
        {"select constraint_name, status, validated from user_constraints where table_name = "
         "'ND' and constraint_name = 'ND_W_NN'",
         {{"ND_W_NN", "ENABLED", "NOT VALIDATED"}}},
        {"select count(*) from nd", {{"2"}}},
    });
    // An unnamed one cannot be kept apart from its column.
    check_refused(*sql, {"create table nd2 (v number not null disable)"}, 3001);
    EXPECT_EQ(sql->parse_offset(), 36);
}

} // namespace not_null_states
