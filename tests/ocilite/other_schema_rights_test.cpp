// A session without rights on another schema's object learns nothing of it from the statements
// that name it: SET CONSTRAINT of its constraint and CREATE OR REPLACE of its type are refused
// before anything of the object is told.
#include <gtest/gtest.h>

#include <string>

#include "two_schema_fixture.h"

// Named: the test sources are compiled in batches, where unnamed namespaces meet.
namespace other_schema_rights {

using OtherSchemaRights = TwoSchemaFixture;

TEST_F(OtherSchemaRights, SetConstraintNeedsTheTable)
{
    run(*owner, "create table osr (x number constraint osr_c check (x > 0) deferrable)");
    const std::string set = "set constraint " + owner_name + ".osr_c deferred";
    EXPECT_NE(scott->exec(set), OCI_SUCCESS);
    EXPECT_EQ(scott->error_code(), 2448) << scott->error_text();
    run(*owner, "grant select on osr to scott");
    run(*scott, set);
    run(*scott, "rollback");
}

TEST_F(OtherSchemaRights, ReplacingAnotherSchemasTypeIsRefusedFirst)
{
    run(*owner, "create type osr_t as object (a number)");
    run(*owner, "create table osr_tt (o osr_t)");
    for (const std::string& statement :
         {"create or replace type " + owner_name + ".osr_t as object (b number)",
          "drop type " + owner_name + ".osr_t"}) {
        EXPECT_NE(scott->exec(statement), OCI_SUCCESS) << statement;
        EXPECT_EQ(scott->error_code(), 1031) << statement << ": " << scott->error_text();
    }
    // Its owner is told of the dependents.
    EXPECT_NE(owner->exec("create or replace type osr_t as object (b number)"), OCI_SUCCESS);
    EXPECT_EQ(owner->error_code(), 2303) << owner->error_text();
}

} // namespace other_schema_rights
