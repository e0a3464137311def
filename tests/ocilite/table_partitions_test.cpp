// Partitioned tables: the partitioning a CREATE TABLE declares is what the dictionary shows, and
// the kinds it cannot show are refused at their word instead of making a plain table.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

using TablePartitions = OciliteDialect;

// Creates tables and indexes with storage and partitioning clauses, then reads the dictionary
// views back to see that they report what was declared. The scripts are lists of a statement, its
// expected rows and, where it must fail, the expected error number. Their entries build on one
// another: a table is created, described, sometimes dropped, and then looked for again. Refused
// statements are followed by a query showing that no object was left behind. Some queries read a
// whole view without a filter, so an additional partitioned object in a script changes their
// results.
TEST_F(TablePartitions, RangeListAndHashPartitionsAreInTheDictionary)
{
    // A partition without a tablespace of its own shows USERS, as tp_rest does beside tp_old in
    // TOOLS. STORE IN hands its tablespaces out in turn, so three hash partitions get users,
    // tools, users and the sum for TOOLS is 1. The generated names are not predictable, so the
    // query counts them: three distinct ones, all beginning with SYS_P, and 3 / 3 gives 1. The
    // escaped underscore in the LIKE pattern stands for itself instead of matching any character.
    run({
        {"create table tp_sales (id number, sold date, region varchar2(5)) partition by range "
         "(sold, id) (partition tp_old values less than (date '2020-01-01', 0) tablespace "
         "tools pctfree 5, partition tp_rest values less than (maxvalue, maxvalue))",
         {}},
        {"create table tp_regions (code varchar2(5)) partition by list (code) (partition "
         "tp_north values ('N', 'NE'), partition tp_other values (default))",
         {}},
        {"create table tp_hashed (id number) partition by hash (id) partitions 3 store in "
         "(users, tools)",
         {}},
        {"insert into tp_sales values (1, date '2019-05-01', 'N')", {}},
        {"select count(*) from tp_sales", {{"1"}}},
        {"select table_name, partitioned from user_tables where table_name like 'TP\\_%' escape "
         "'\\' order by 1",
         {{"TP_HASHED", "YES"}, {"TP_REGIONS", "YES"}, {"TP_SALES", "YES"}}},
        {"select table_name, partitioning_type, partition_count, partitioning_key_count from "
         "user_part_tables order by 1",
         {{"TP_HASHED", "HASH", "3", "1"},
          {"TP_REGIONS", "LIST", "2", "1"},
          {"TP_SALES", "RANGE", "2", "2"}}},
        {"select name, column_name, column_position from user_part_key_columns order by 1, 3",
         {{"TP_HASHED", "ID", "1"},
          {"TP_REGIONS", "CODE", "1"},
          {"TP_SALES", "SOLD", "1"},
          {"TP_SALES", "ID", "2"}}},
        {"select table_name, partition_position, high_value, tablespace_name from "
         "user_tab_partitions where table_name <> 'TP_HASHED' order by 1, 2",
         {{"TP_REGIONS", "1", "'N', 'NE'", "USERS"},
          {"TP_REGIONS", "2", "DEFAULT", "USERS"},
          {"TP_SALES", "1", "DATE '2020-01-01', 0", "TOOLS"},
          {"TP_SALES", "2", "MAXVALUE, MAXVALUE", "USERS"}}},
        {"select count(*), count(distinct partition_name), count(case when partition_name like "
         "'SYS_P%' then 1 end) / 3, sum(case when tablespace_name = 'TOOLS' then 1 end) from "
         "user_tab_partitions where table_name = 'TP_HASHED'",
         {{"3", "3", "1", "1"}}},
        {"select subobject_name from user_objects where object_type = 'TABLE PARTITION' and "
         "object_name = 'TP_SALES' order by 1",
         {{"TP_OLD"}, {"TP_REST"}}},
        // Dropped with its table.
        {"drop table tp_regions", {}},
        {"select count(*) from user_tab_partitions where table_name = 'TP_REGIONS'", {{"0"}}},
        {"select count(*) from user_part_tables where table_name = 'TP_REGIONS'", {{"0"}}},
    });
}

// A partition written without a name gets one the server makes, each its own, in every kind of
// partitioning and in a LOCAL index's list, where it takes its table partition's.
TEST_F(TablePartitions, PartitionsWithoutANameGetTheServersNames)
{
    // The CASE folds generated names to SYS_P because their numbers cannot be known beforehand,
    // while names that were written come through unchanged. The three tables have 2, 2 and 3
    // partitions, so 7 distinct names prove that none is used twice, even across tables. In the
    // index the first partition has no name and takes that of the table's first partition, which
    // the join on position, name and tablespace finds once. The second keeps its own, UN_I2.
    run({
        {"create table un_range (id number) partition by range (id) (partition values less than "
         "(10), partition values less than (maxvalue) tablespace tools)",
         {}},
        {"create table un_list (id number) partition by list (id) (partition values (1), "
         "partition un_l2 values (default))",
         {}},
        {"create table un_hash (id number) partition by hash (id) (partition, partition "
         "tablespace tools, partition un_h3)",
         {}},
        {"select table_name, partition_position, case when partition_name like 'SYS\\_P%' "
         "escape '\\' then 'SYS_P' else partition_name end, high_value, tablespace_name from "
         "user_tab_partitions where table_name like 'UN\\_%' escape '\\' order by 1, 2",
         {{"UN_HASH", "1", "SYS_P", "NULL", "USERS"},
          {"UN_HASH", "2", "SYS_P", "NULL", "TOOLS"},
          {"UN_HASH", "3", "UN_H3", "NULL", "USERS"},
          {"UN_LIST", "1", "SYS_P", "1", "USERS"},
          {"UN_LIST", "2", "UN_L2", "DEFAULT", "USERS"},
          {"UN_RANGE", "1", "SYS_P", "10", "USERS"},
          {"UN_RANGE", "2", "SYS_P", "MAXVALUE", "TOOLS"}}},
        {"select count(distinct partition_name) from user_tab_partitions where table_name like "
         "'UN\\_%' escape '\\'",
         {{"7"}}},
        {"create index un_range_ix on un_range (id) local (partition tablespace tools, "
         "partition un_i2)",
         {}},
        {"select count(*) from user_ind_partitions i, user_tab_partitions t where i.index_name "
         "= 'UN_RANGE_IX' and t.table_name = 'UN_RANGE' and i.partition_position = "
         "t.partition_position and i.partition_name = t.partition_name and i.tablespace_name = "
         "'TOOLS'",
         {{"1"}}},
        {"select partition_name from user_ind_partitions where index_name = 'UN_RANGE_IX' and "
         "partition_position = 2",
         {{"UN_I2"}}},
    });
}

// The physical attributes a CREATE writes are what the dictionary reports: the table's own, or
// its partitions' when it is partitioned; a LOCAL index is partitioned as its table.
TEST_F(TablePartitions, SegmentAttributesAreKeptWhereTheServerReportsThem)
{
    // A partitioned table or index shows NULL for its own attributes, since the partitions hold
    // them. SA_P2 writes no tablespace and takes TOOLS from the table, but its LOGGING overrides
    // the table's NOLOGGING. The local index SA_PART_D follows its table's partitions in
    // tablespace, USERS and TOOLS, but not in logging: SA_P1 has NO in the table and YES in the
    // index. NOLOGGING after the partition list of SA_PART_ID covers both partitions. An index is
    // PREFIXED when it starts with the partitioning column, here d and not id.
    run({
        {"create table sa_plain (id number primary key, n varchar2(9)) tablespace tools pctfree "
         "20 nologging compress",
         {}},
        {"create table sa_iot (id number primary key, n varchar2(9)) organization index", {}},
        {"create table sa_part (id number, d date) tablespace tools nologging partition by range "
         "(d) (partition sa_p1 values less than (date '2020-01-01') tablespace users compress, "
         "partition sa_p2 values less than (maxvalue) logging)",
         {}},
        {"select table_name, tablespace_name, pct_free, logging, compression, iot_type from "
         "user_tables where table_name like 'SA\\_%' escape '\\' order by 1",
         {{"SA_IOT", "NULL", "10", "YES", "DISABLED", "IOT"},
          {"SA_PART", "NULL", "NULL", "NULL", "NULL", "NULL"},
          {"SA_PLAIN", "TOOLS", "20", "NO", "ENABLED", "NULL"}}},
        {"select def_tablespace_name from user_part_tables where table_name = 'SA_PART'",
         {{"TOOLS"}}},
        {"select partition_name, tablespace_name, logging, compression from user_tab_partitions "
         "where table_name = 'SA_PART' order by partition_position",
         {{"SA_P1", "USERS", "NO", "ENABLED"}, {"SA_P2", "TOOLS", "YES", "DISABLED"}}},
        {"create index sa_plain_n on sa_plain (n) tablespace tools pctfree 5 nologging", {}},
        {"create index sa_part_d on sa_part (d) local", {}},
        {"create index sa_part_id on sa_part (id) local (partition sa_i1 tablespace tools, "
         "partition sa_i2) nologging",
         {}},
        {"select index_name, tablespace_name, pct_free, logging, partitioned from user_indexes "
         "where index_name like 'SA\\_%' escape '\\' order by 1",
         {{"SA_PART_D", "NULL", "NULL", "NULL", "YES"},
          {"SA_PART_ID", "NULL", "NULL", "NULL", "YES"},
          {"SA_PLAIN_N", "TOOLS", "5", "NO", "NO"}}},
        {"select index_name, locality, alignment, partition_count from user_part_indexes order "
         "by 1",
         {{"SA_PART_D", "LOCAL", "PREFIXED", "2"}, {"SA_PART_ID", "LOCAL", "NON_PREFIXED", "2"}}},
        {"select index_name, partition_name, high_value, tablespace_name, logging from "
         "user_ind_partitions order by 1, partition_position",
         {{"SA_PART_D", "SA_P1", "DATE '2020-01-01'", "USERS", "YES"},
          {"SA_PART_D", "SA_P2", "MAXVALUE", "TOOLS", "YES"},
          {"SA_PART_ID", "SA_I1", "DATE '2020-01-01'", "TOOLS", "NO"},
          {"SA_PART_ID", "SA_I2", "MAXVALUE", "TOOLS", "NO"}}},
        {"create index sa_plain_x on sa_plain (n, id) local", {}, 14016},
        {"drop index sa_part_id", {}},
        {"select count(*) from user_ind_partitions where index_name = 'SA_PART_ID'", {{"0"}}},
    });
}

// A partition's attributes are its own, else its table's (or index's) defaults, which the table
// reports apart; an index-organized table's key index is partitioned with it.
TEST_F(TablePartitions, PartitionsTakeTheirOwnAttributesElseTheDefaults)
{
    // PD_P1 overrides every default it is given, and PD_P2 writes none, so the pair shows both
    // sources: pctfree 5 against the table's 20. INITRANS has no table default here, which leaves
    // PD_P2 at 1. Where the table writes nothing, as with PD_PLAIN, the logging and compression
    // defaults read NONE, not NO or DISABLED. For the index, the clauses after the partition list
    // are its defaults: PD_I1 has its own pctfree 7 but inherits NOLOGGING, and PD_I2 gets TOOLS
    // and 15.
    run({
        {"create table pd_t (id number, v varchar2(5)) tablespace tools nologging compress "
         "pctfree 20 partition by range (id) (partition pd_p1 values less than (10) tablespace "
         "users logging nocompress pctfree 5 initrans 3, partition pd_p2 values less than "
         "(maxvalue))",
         {}},
        {"create table pd_plain (id number) partition by hash (id) partitions 2", {}},
        {"select table_name, def_tablespace_name, def_logging, def_compression from "
         "user_part_tables where table_name like 'PD\\_%' escape '\\' order by 1",
         {{"PD_PLAIN", "USERS", "NONE", "NONE"}, {"PD_T", "TOOLS", "NO", "ENABLED"}}},
        {"select partition_name, tablespace_name, logging, compression, pct_free, ini_trans "
         "from user_tab_partitions where table_name = 'PD_T' order by partition_position",
         {{"PD_P1", "USERS", "YES", "DISABLED", "5", "3"},
          {"PD_P2", "TOOLS", "NO", "ENABLED", "20", "1"}}},
        {"create index pd_t_l on pd_t (v) local (partition pd_i1 tablespace users pctfree 7, "
         "partition pd_i2) tablespace tools nologging pctfree 15",
         {}},
        {"select partition_name, tablespace_name, logging, pct_free from user_ind_partitions "
         "where index_name = 'PD_T_L' order by partition_position",
         {{"PD_I1", "USERS", "NO", "7"}, {"PD_I2", "TOOLS", "NO", "15"}}},
        {"select def_tablespace_name from user_part_indexes where index_name = 'PD_T_L'",
         {{"TOOLS"}}},
        {"create table pd_iot (k number, v varchar2(5), constraint pd_iot_pk primary key (k)) "
         "organization index partition by hash (k) partitions 2",
         {}},
        {"select i.index_type, i.partitioned, p.locality, p.partition_count from user_indexes i, "
         "user_part_indexes p where i.index_name = 'PD_IOT_PK' and p.index_name = i.index_name",
         {{"IOT - TOP", "YES", "LOCAL", "2"}}},
    });
}

// An index-organised table's overflow segment is a table of the dictionary of its own, named by
// the table, with the attributes written after OVERFLOW, and goes with its table; a threshold
// without its percentage, or an INCLUDING without the segment it moves columns to, is refused.
TEST_F(TablePartitions, IndexOrganisedTablesKeepTheirOverflowSegment)
{
    // The overflow table's name ends in the object id of its owner, so the query builds the name
    // from user_objects instead of expecting a fixed text. IO_NONE has no such segment and drops
    // out of the join. INCLUDING is reported as a column position, so v gives 2, and a threshold
    // that was not written reads 50. After io_bare is dropped, one overflow table remains, that of
    // io_opts. The refused thresholds are a missing number, 51 and 2.5. Reusing the name io_bad
    // works because none of these attempts creates it.
    run({
        {"create table io_bare (k number primary key, v varchar2(9)) organization index overflow",
         {}},
        {"create table io_opts (k number primary key, v varchar2(9), w number) organization "
         "index pctthreshold 20 including v overflow tablespace tools pctfree 5",
         {}},
        {"create table io_none (k number primary key, v varchar2(9)) organization index", {}},
        {"select o.table_name, t.iot_type, t.tablespace_name, t.pct_free from user_tables t, "
         "user_tables o where t.iot_name = o.table_name and t.table_name = 'SYS_IOT_OVER_' || "
         "(select object_id from user_objects where object_name = o.table_name) order by 1",
         {{"IO_BARE", "IOT_OVERFLOW", "USERS", "10"}, {"IO_OPTS", "IOT_OVERFLOW", "TOOLS", "5"}}},
        {"select table_name, pct_threshold, include_column from user_indexes where table_name "
         "like 'IO\\_%' escape '\\' order by 1",
         {{"IO_BARE", "50", "NULL"}, {"IO_NONE", "50", "NULL"}, {"IO_OPTS", "20", "2"}}},
        {"drop table io_bare", {}},
        {"select count(*) from user_tables where iot_type = 'IOT_OVERFLOW'", {{"1"}}},
        {"create table io_bad (k number primary key) organization index pctthreshold overflow",
         {},
         25179},
        {"create table io_bad (k number primary key) organization index pctthreshold", {}, 25179},
        {"create table io_bad (k number primary key) organization index pctthreshold 51",
         {},
         25179},
        {"create table io_bad (k number primary key) organization index pctthreshold 2.5",
         {},
         25179},
        {"create table io_bad (k number primary key, v number) organization index including v",
         {},
         25186},
        {"select count(*) from user_tables where table_name = 'IO_BAD'", {{"0"}}},
    });
}

// What the server refuses of partitioned indexes and temporary tables is refused here too, with
// its error, and nothing is made.
TEST_F(TablePartitions, IndexesAndTemporaryTablesThePartitionsForbidAreRefused)
{
    // The table is partitioned by id and w, so a unique local index needs both. pr_u2 lacks w, and
    // pr_u3 mentions both but only inside an expression, which does not count. pr_u4 is accepted,
    // so neither the order of the columns nor DESC matters. pr_u5 may leave id out because it is
    // not local. The listing of index names then shows exactly the four that were accepted. The
    // temporary table is tried with and without an ON COMMIT clause, and with hash and range, to
    // show that the error depends on neither.
    run({
        {"create table pr_t (id number, v varchar2(5), w number) partition by list (id, w) "
         "(partition pr_1 values ((1, 1)), partition pr_rest values (default))",
         {}},
        {"create table pr_plain (id number, v varchar2(5))", {}},
        // A unique local index must hold the whole key, as columns of its own.
        {"create unique index pr_u1 on pr_t (v) local", {}, 14039},
        {"create unique index pr_u2 on pr_t (id, v) local", {}, 14039},
        {"create unique index pr_u3 on pr_t (upper(v), w + id) local", {}, 14039},
        {"create unique index pr_u4 on pr_t (w desc, v, id) local", {}},
        {"create unique index pr_u5 on pr_t (v, w)", {}},
        // A bitmap index of a partitioned table is local, of a plain one is not.
        {"create bitmap index pr_b1 on pr_t (v)", {}, 25122},
        {"create bitmap index pr_b2 on pr_t (v) local", {}},
        {"create bitmap index pr_b3 on pr_plain (v)", {}},
        {"create bitmap index pr_b4 on pr_plain (id) local", {}, 14016},
        {"select index_name from user_indexes where index_name like 'PR\\_%' escape '\\' order "
         "by 1",
         {{"PR_B2"}, {"PR_B3"}, {"PR_U4"}, {"PR_U5"}}},
        {"create global temporary table pr_tmp (id number) partition by hash (id) partitions 2",
         {},
         14451},
        {"create global temporary table pr_tmp (id number) on commit preserve rows partition by "
         "range (id) (partition p values less than (maxvalue))",
         {},
         14451},
        {"select count(*) from user_tables where table_name = 'PR_TMP'", {{"0"}}},
    });
}

// Each statement uses a clause whose meaning the dictionary views could not show: interval,
// composite, system and reference partitioning, external organization, and a global partitioned
// index. Accepting one while ignoring the clause would give a table or index that differs from
// what was asked for, so an error is the expected result. A kind that becomes supported has to
// leave this list and get a test of what the dictionary reports for it.
TEST_F(TablePartitions, KindsTheDictionaryCannotKeepAreRefusedAtTheirWord)
{
    // One error number is expected for the whole list, so a statement that fails for another
    // reason does not pass. This matters for the last two, which name tp_sales and tp_y: nothing
    // in this test creates either table, and the answer must still be 3001 for the clause rather
    // than an error about a missing table. Keep the rest of each statement valid when adding to
    // the list, so that the clause under test remains the one thing to refuse.
    check_refused(
        *sql,
        {
            "create table tp_x (id number, d date) partition by range (d) interval "
            "(numtoyminterval(1, 'MONTH')) (partition p0 values less than (date '2020-01-01'))",
            "create table tp_x (id number, d date) partition by range (d) subpartition by hash "
            "(id) "
            "subpartitions 2 (partition p0 values less than (maxvalue))",
            "create table tp_x (id number) partition by system partitions 2",
            "create table tp_x (id number) organization external (type oracle_loader default "
            "directory d location ('x.csv'))",
            "create index tp_x on tp_sales (id) global partition by range (id) (partition tp_g "
            "values less than (maxvalue))",
            "create table tp_x (id number, p number, constraint tp_x_fk foreign key (p) references "
            "tp_y (id)) partition by reference (tp_x_fk)",
        },
        3001);
    // The error alone would not show that the refusal came before anything was created, since a
    // plain table could have been left behind. A count of 0 after the whole list rules that out
    // for the table statements, which all use the same name. The name is compared in upper case
    // because the dictionary stores unquoted names that way. With tp_x in lower case the count
    // would be 0 whatever had happened, and the check would prove nothing.
    EXPECT_EQ(sql->one("select count(*) from user_tables where table_name = 'TP_X'"), "0");
}

} // namespace
