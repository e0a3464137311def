// Materialized views as a schema script uses them: made from their query (or empty when
// deferred), filled again by DBMS_MVIEW.REFRESH, dropped with or without their table, logs
// recorded, all shown by the MVIEWS, MVIEW_LOGS and SNAPSHOT views; their rows change only by a
// refresh. The server's errors throughout.
#include "dialect_fixture.h"

namespace {

// Starts each test with three committed rows in sales, which sum to 30 for region E and 5 for
// region W. The totals and row counts expected below follow from them, so changing a row here
// changes those too.
class MaterializedView : public OciliteDialect {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the statements below need the session it
        // provides.
        OciliteDialect::SetUp();
        for (const char* s :
             {"create table sales (region varchar2(1), amount number)",
              "insert into sales values ('E', 10)", "insert into sales values ('E', 20)",
              "insert into sales values ('W', 5)", "commit"})
            ASSERT_EQ(sql->exec(s), OCI_SUCCESS) << s << "\n" << sql->error_text();
    }
};

// Follows two views through their whole life, one filled at creation and one deferred and so empty
// at first. Each view has a table of its own name behind it, listed beside it in USER_OBJECTS.
// That table refuses DML with ORA-01732, also from within PL/SQL, and DROP TABLE with ORA-12083.
TEST_F(MaterializedView, HoldsItsQueryRowsUntilRefreshedOnDemand)
{
    // The order matters, as each entry works on what the earlier ones left. The inserted 7 leaves
    // W at 5 until the refresh makes it 5 + 7 = 12, and sales_later then holds all 4 rows. One
    // refresh call takes both names, in either case, and 'C' records COMPLETE even for the view
    // whose method is FORCE. PRESERVE TABLE leaves those 4 rows in a plain table, so dropping the
    // view once more gives ORA-12003.
    run({
        {"create materialized view sales_mv build immediate refresh complete on demand as select "
         "region, sum(amount) total from sales group by region",
         {}},
        {"create materialized view sales_later build deferred refresh force enable query rewrite "
         "as select * from sales",
         {}},
        {"select region, total from sales_mv order by region", {{"E", "30"}, {"W", "5"}}},
        {"select count(*) from sales_later", {{"0"}}},
        {"insert into sales values ('W', 7)", {}},
        {"select total from sales_mv where region = 'W'", {{"5"}}},
        {"begin dbms_mview.refresh('SALES_MV, sales_later', 'C'); end;", {}},
        {"select total from sales_mv where region = 'W'", {{"12"}}},
        {"select count(*) from sales_later", {{"4"}}},
        {"select mview_name, container_name, refresh_mode, refresh_method, build_mode, "
         "rewrite_enabled, last_refresh_type from user_mviews order by 1",
         {{"SALES_LATER", "SALES_LATER", "DEMAND", "FORCE", "DEFERRED", "Y", "COMPLETE"},
          {"SALES_MV", "SALES_MV", "DEMAND", "COMPLETE", "IMMEDIATE", "N", "COMPLETE"}}},
        {"select query from user_mviews where mview_name = 'SALES_MV'",
         {{"select region, sum(amount) total from sales group by region"}}},
        {"select name, type from user_snapshots order by 1",
         {{"SALES_LATER", "FORCE"}, {"SALES_MV", "COMPLETE"}}},
        {"select object_type from user_objects where object_name = 'SALES_MV' order by 1",
         {{"MATERIALIZED VIEW"}, {"TABLE"}}},
        {"create materialized view sales_mv as select * from sales", {}, 955},
        {"create materialized view sales_oc refresh fast on commit as select * from sales",
         {},
         3001},
        {"begin dbms_mview.refresh('NOSUCH'); end;", {}, 12003},
        {"insert into sales_mv values ('X', 1)", {}, 1732},
        {"begin update sales_mv set total = 0; end;", {}, 1732},
        {"drop table sales_mv", {}, 12083},
        {"drop materialized view sales_mv", {}},
        {"select count(*) from user_tables where table_name = 'SALES_MV'", {{"0"}}},
        {"drop materialized view sales_later preserve table", {}},
        {"select count(*) from sales_later", {{"4"}}},
        {"select count(*) from user_mviews", {{"0"}}},
        {"drop materialized view sales_later", {}, 12003},
    });
}

// SNAPSHOT is the older word for MATERIALIZED VIEW, in every statement that takes the newer.
TEST_F(MaterializedView, SnapshotIsTheOlderWordForIt)
{
    // Objects made with the older word appear in USER_MVIEWS as well, so both words lead to the
    // same records. The last entry shows that SNAPSHOT must stand as a whole word: snapshotx is
    // not taken for it and gives ORA-00901.
    run({
        {"create snapshot sales_snap tablespace users storage(initial 64k) build immediate "
         "refresh force on demand enable query rewrite as select * from sales",
         {}},
        {"create snapshot log on sales with rowid", {}},
        {"select name, type from user_snapshots", {{"SALES_SNAP", "FORCE"}}},
        {"select rewrite_enabled from user_mviews", {{"Y"}}},
        {"alter snapshot sales_snap disable query rewrite", {}},
        {"select rewrite_enabled from user_mviews", {{"N"}}},
        {"drop snapshot log on sales", {}},
        {"drop snapshot sales_snap", {}},
        {"select count(*) from user_mviews", {{"0"}}},
        {"create snapshotx s as select * from sales", {}, 901},
    });
}

// A table has at most one log: a second CREATE gives ORA-12000, and dropping one that is gone
// gives ORA-12002. A missing master table is reported as ORA-00942, like any other unknown table.
TEST_F(MaterializedView, LogsAreRecordedOncePerTable)
{
    // Each clause sets its own column: WITH ROWID gives ROWIDS, the column list gives
    // FILTER_COLUMNS, and PRIMARY_KEY stays NO because it was not asked for. The log table's name
    // is MLOG$_ followed by the master's name.
    run({
        {"create materialized view log on sales with rowid, sequence (amount) including new "
         "values",
         {}},
        {"select master, log_table, rowids, primary_key, filter_columns, sequence, "
         "include_new_values from user_mview_logs",
         {{"SALES", "MLOG$_SALES", "YES", "NO", "YES", "YES", "YES"}}},
        {"select master from user_snapshot_logs", {{"SALES"}}},
        {"create materialized view log on sales", {}, 12000},
        {"create materialized view log on nosuch", {}, 942},
        {"drop materialized view log on sales", {}},
        {"select count(*) from user_mview_logs", {{"0"}}},
        {"drop materialized view log on sales", {}, 12002},
    });
}

// ALTER changes the recorded settings, never the rows: after the insert the total for W is still
// 5. Forms that cannot be kept answer ORA-03001, while an ALTER with no clause at all is a syntax
// error, ORA-00905.
TEST_F(MaterializedView, AlterKeepsWhatCanBeKeptAndRefusesTheRest)
{
    // The query after the refused statements checks that none of them altered anything: the mode
    // is still DEMAND and the method COMPLETE. For the log, ADD builds on what is there, so ROWIDS
    // stays YES from its creation while the other columns turn to YES. The emp table has no log,
    // hence ORA-12002.
    run({
        {"create materialized view sales_mv refresh complete as select region, sum(amount) total "
         "from sales group by region",
         {}},
        {"alter materialized view sales_mv refresh force on demand enable query rewrite", {}},
        {"select refresh_mode, refresh_method, rewrite_enabled, compile_state from user_mviews",
         {{"DEMAND", "FORCE", "Y", "VALID"}}},
        {"alter materialized view sales_mv nologging refresh complete disable query rewrite", {}},
        {"select refresh_method, rewrite_enabled from user_mviews", {{"COMPLETE", "N"}}},
        {"select type from user_snapshots", {{"COMPLETE"}}},
        {"alter materialized view sales_mv compile", {}},
        {"select compile_state from user_mviews", {{"VALID"}}},
        {"insert into sales values ('W', 7)", {}},
        {"select total from sales_mv where region = 'W'", {{"5"}}},
        {"alter materialized view sales_mv refresh on commit", {}, 3001},
        {"alter materialized view sales_mv refresh start with sysdate next sysdate + 1", {}, 3001},
        {"alter materialized view sales_mv consider fresh", {}, 3001},
        {"alter materialized view sales_mv", {}, 905},
        {"alter materialized view nosuch compile", {}, 12003},
        {"select refresh_mode, refresh_method from user_mviews", {{"DEMAND", "COMPLETE"}}},
        {"create materialized view log on sales with rowid", {}},
        {"alter materialized view log on sales add primary key, sequence (amount) including new "
         "values",
         {}},
        {"select rowids, primary_key, filter_columns, sequence, include_new_values from "
         "user_mview_logs",
         {{"YES", "YES", "YES", "YES", "YES"}}},
        {"alter materialized view log on sales shrink space", {}, 3001},
        {"alter materialized view log on emp add rowid", {}, 12002},
    });
    // Run once more outside the list because the parse offset belongs to the latest statement, and
    // the list ended with a different one.
    sql->exec("alter materialized view sales_mv refresh on commit");
    // The prefix is 41 characters long, so the offset counted from zero points at ON, the start of
    // the refused clause, and not at the beginning of the statement.
    EXPECT_EQ(sql->parse_offset(), std::string("alter materialized view sales_mv refresh ").size());
}

} // namespace
