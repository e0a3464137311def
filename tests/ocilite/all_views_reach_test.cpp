// Every ALL_ view of the dictionary shows a user only what the user may reach: another schema's
// objects stay out of every one of them without a grant and with a grant on something else, and
// a grant on one object shows that object alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "two_schema_fixture.h"

// Named: the test sources are compiled in batches, where unnamed namespaces meet.
namespace all_views_reach {

const char* const kAllViews[] = {
    "ALL_OBJECTS",        "ALL_TABLES",          "ALL_TAB_COLUMNS",
    "ALL_TAB_COLS",       "ALL_TAB_IDENTITY_COLS", "ALL_TAB_COMMENTS",
    "ALL_COL_COMMENTS",   "ALL_MVIEW_COMMENTS",  "ALL_VIEWS",
    "ALL_INDEXES",        "ALL_IND_COLUMNS",     "ALL_IND_EXPRESSIONS",
    "ALL_CONSTRAINTS",    "ALL_CONS_COLUMNS",    "ALL_SYNONYMS",
    "ALL_SEQUENCES",      "ALL_SOURCE",          "ALL_ERRORS",
    "ALL_ARGUMENTS",      "ALL_PROCEDURES",      "ALL_TRIGGERS",
    "ALL_DB_LINKS",       "ALL_CLUSTERS",        "ALL_CLUSTER_HASH_EXPRESSIONS",
    "ALL_LIBRARIES",      "ALL_LOBS",            "ALL_SNAPSHOTS",
    "ALL_SNAPSHOT_LOGS",  "ALL_PART_TABLES",     "ALL_PART_INDEXES",
    "ALL_PART_KEY_COLUMNS", "ALL_SUBPART_KEY_COLUMNS", "ALL_TAB_PARTITIONS",
    "ALL_TAB_SUBPARTITIONS", "ALL_IND_PARTITIONS", "ALL_IND_SUBPARTITIONS",
    "ALL_USERS",          "ALL_TAB_PRIVS",       "ALL_COL_PRIVS",
    "ALL_MVIEWS",         "ALL_MVIEW_LOGS",      "ALL_TYPES",
    "ALL_TYPE_ATTRS",     "ALL_COLL_TYPES",
};

class AllViewsReach : public TwoSchemaFixture {
protected:
    void SetUp() override
    {
        TwoSchemaFixture::SetUp();
        // Two objects of every kind the views list; only GV_SHOWN is ever granted.
        for (const char* name : {"gv_shown", "gv_hidden"}) {
            const std::string n = name;
            for (const std::string& statement : {
                     "create table " + n + " (id number generated always as identity primary key, "
                     "v varchar2(10) check (v <> 'x'), l clob) partition by range (id) "
                     "(partition " + n + "_p1 values less than (10), partition " + n +
                     "_p2 values less than (maxvalue))",
                     "create index " + n + "_i on " + n + " (v) local",
                     "create index " + n + "_e on " + n + " (upper(v))",
                     "comment on table " + n + " is 'x'",
                     "comment on column " + n + ".v is 'x'",
                     "create view " + n + "_v as select id from " + n,
                     "create sequence " + n + "_sq",
                     "create synonym " + n + "_syn for " + n,
                     "create procedure " + n + "_pr (a number) is begin null; end;",
                     "create trigger " + n + "_tr before insert on " + n +
                         " for each row begin null; end;",
                     "create type " + n + "_ty as object (a number)",
                     "create type " + n + "_tt as table of number",
                 })
                run(*owner, statement);
        }
        run(*owner, "create table gv_other (x number)");
    }
    // The names of GV_ objects any ALL_ view shows SCOTT, each with the view that shows it.
    std::vector<std::string> shown()
    {
        std::vector<std::string> out;
        for (const char* view : kAllViews) {
            Rows rows = scott->query(std::string("select * from ") + view);
            EXPECT_EQ(scott->error_code(), 0) << view << ": " << scott->error_text();
            for (const auto& row : rows)
                for (const std::string& cell : row)
                    for (const char* name : {"GV_SHOWN", "GV_HIDDEN"})
                        if (cell.find(name) != std::string::npos)
                            out.push_back(std::string(view) + ": " + name);
        }
        return out;
    }
};

TEST_F(AllViewsReach, AnotherSchemasObjectsShowOnlyByTheirGrant)
{
    EXPECT_EQ(shown(), std::vector<std::string>{}) << "no grant";
    run(*owner, "grant select on gv_other to scott");
    EXPECT_EQ(shown(), std::vector<std::string>{}) << "a grant on another table";
    run(*owner, "grant select on gv_shown to scott");
    const std::vector<std::string> granted = shown();
    for (const std::string& entry : granted)
        EXPECT_EQ(entry.find("GV_HIDDEN"), std::string::npos) << entry;
    for (const char* view : {"ALL_TABLES", "ALL_TAB_COLUMNS", "ALL_PART_TABLES",
                             "ALL_TAB_PARTITIONS", "ALL_INDEXES", "ALL_CONSTRAINTS",
                             "ALL_TAB_COMMENTS", "ALL_TAB_PRIVS"})
        EXPECT_NE(std::find(granted.begin(), granted.end(), std::string(view) + ": GV_SHOWN"),
                  granted.end())
            << view;
}

} // namespace all_views_reach
