// Statements the query generator found answered wrong, kept as cases once mended: each shows
// its class over a few forms (scripts/sqlcheck.sh finds more of the same).
#include <gtest/gtest.h>

#include "one_session_fixture.h"

namespace {

class OciliteGeneratedFindings : public OneSessionFixture {};

// An ordered aggregate whose call came apart in translation must fail as a statement, never
// take the process down reading an argument it does not have.
TEST_F(OciliteGeneratedFindings, PercentileOverAnUnreadOrderingFailsCleanly)
{
    ASSERT_EQ(sql->exec("create table pf (id number, k number)"), OCI_SUCCESS) << sql->error_text();
    ASSERT_EQ(sql->exec("insert into pf values (1, 2)"), OCI_SUCCESS);
    ASSERT_EQ(sql->exec("insert into pf values (null, 2)"), OCI_SUCCESS);
    for (const char* fn : {"percentile_cont", "percentile_disc"}) {
        const std::string q = std::string("select k, ") + fn +
                              "(0.5) within group (order by id / -5 nulls first) from pf group by k";
        Rows rows = sql->query(q);
        if (sql->error_code() == 0) {
            EXPECT_EQ(rows, (Rows{{"2", "-.2"}})) << q;
        }
    }
}

} // namespace
