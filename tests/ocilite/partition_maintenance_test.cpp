// ALTER TABLE's partition clauses: ADD, DROP, TRUNCATE and RENAME change the partitions the
// dictionary shows (a LOCAL index's with them), the rows of the partitions they empty and the
// bounds later rows are held to; the clauses not built are refused by name.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

using PartitionMaintenance = OciliteDialect;

// The statements build on each other, so their order matters. The first INSERT puts 3, 6 and 9 in
// R1 and 12, 15 and 18 in R2. The value 25 fails with 14400 until R3 raises the top bound to 30.
TEST_F(PartitionMaintenance, AddDropTruncateAndRenameOfRangePartitions)
{
    // Each entry holds a statement, the rows it should return and, where it should fail, the ORA
    // number. A new bound equal to the highest fails as a lower one does: with 20 on top, both 5
    // and 20 give 14074. A name already in use gives 14013 even when its bound would fit. TRUNCATE
    // of R2 removes 12, 15 and 18, and DROP of R1 removes 3, 6 and 9. R2 then starts the table,
    // which is why id 1 fits it. R_MAX keeps 1e9 after the others go, while naming every partition
    // in one DROP gives 14083.
    run({
        {"create table pmr (id number, v varchar2(5)) partition by range (id) (partition r1 "
         "values less than (10), partition r2 values less than (20))",
         {}},
        {"create index pmr_ix on pmr (id) local", {}},
        {"insert into pmr select level * 3, 'x' from dual connect by level <= 6", {}},
        {"insert into pmr values (25, 'y')", {}, 14400},
        // Above the highest bound only.
        {"alter table pmr add partition r0 values less than (5)", {}, 14074},
        {"alter table pmr add partition r2b values less than (20)", {}, 14074},
        {"alter table pmr add partition r1 values less than (30)", {}, 14013},
        {"alter table pmr add partition r3 values less than (30) tablespace tools", {}},
        {"insert into pmr values (25, 'y')", {}},
        {"select partition_name, partition_position, high_value, tablespace_name from "
         "user_tab_partitions where table_name = 'PMR' order by 2",
         {{"R1", "1", "10", "USERS"}, {"R2", "2", "20", "USERS"}, {"R3", "3", "30", "TOOLS"}}},
        {"select partition_name, partition_position from user_ind_partitions where index_name "
         "= 'PMR_IX' order by 2",
         {{"R1", "1"}, {"R2", "2"}, {"R3", "3"}}},
        {"select partition_count from user_part_tables where table_name = 'PMR'", {{"3"}}},
        {"alter table pmr truncate partition r2", {}},
        {"select id from pmr order by 1", {{"3"}, {"6"}, {"9"}, {"25"}}},
        // The rows of a dropped partition go, and its range passes to the next one.
        {"alter table pmr drop partition r1", {}},
        {"select id from pmr order by 1", {{"25"}}},
        {"insert into pmr partition (r2) values (1, 'z')", {}},
        {"select partition_name, partition_position from user_tab_partitions where table_name "
         "= 'PMR' order by 2",
         {{"R2", "1"}, {"R3", "2"}}},
        {"select partition_name, partition_position from user_ind_partitions where index_name "
         "= 'PMR_IX' order by 2",
         {{"R2", "1"}, {"R3", "2"}}},
        {"select partition_count from user_part_indexes where index_name = 'PMR_IX'", {{"2"}}},
        {"alter table pmr rename partition r3 to r_top", {}},
        {"alter table pmr rename partition r9 to r_x", {}, 2149},
        {"alter table pmr rename partition r2 to r_top", {}, 14013},
        {"select count(*) from pmr partition (r_top)", {{"1"}}},
        {"select subobject_name from user_objects where object_name = 'PMR' and object_type = "
         "'TABLE PARTITION' order by 1",
         {{"R2"}, {"R_TOP"}}},
        {"alter table pmr add partition r_max values less than (maxvalue)", {}},
        {"alter table pmr add partition r_more values less than (100)", {}, 14074},
        {"insert into pmr values (1e9, 'big')", {}},
        {"alter table pmr drop partition r9", {}, 2149},
        {"alter table pmr drop partition r2, r_top, r_max", {}, 14083},
        {"alter table pmr drop partitions r2, r_top", {}},
        {"select id from pmr", {{"1000000000"}}},
    });
}

// A value belongs to one list partition at most. L3 with 'D' and 'B' fails with 14312 because L1
// holds 'B', and the failed statement leaves no L3 behind, so the same name works in the next ADD.
TEST_F(PartitionMaintenance, AddAndDropOfListPartitions)
{
    // Once a DEFAULT partition exists, no further list partition can be added, hence 14323 for L4.
    // 'Q' has no list of its own and lands in L_REST. Dropping L_REST deletes that row, and 'Q' is
    // then refused with 14400 as 'D' was at the start.
    run({
        {"create table pml (code varchar2(2)) partition by list (code) (partition l1 values "
         "('A', 'B'), partition l2 values ('C'))",
         {}},
        {"insert into pml values ('D')", {}, 14400},
        {"alter table pml add partition l3 values ('D', 'B')", {}, 14312},
        {"alter table pml add partition l3 values ('D', 'E')", {}},
        {"insert into pml values ('D')", {}},
        {"alter table pml add partition l_rest values (default)", {}},
        {"alter table pml add partition l4 values ('F')", {}, 14323},
        {"insert into pml values ('Q')", {}},
        {"alter table pml drop partition l_rest", {}},
        {"select code from pml", {{"D"}}},
        {"insert into pml values ('Q')", {}, 14400},
    });
}

// Two kinds of refusal are kept apart: statements that are wrong for the table they name, and
// clauses that are not built.
TEST_F(PartitionMaintenance, ClausesNotBuiltAreRefusedByName)
{
    // A table without partitions gives 14501, and dropping a partition of a hash table gives
    // 14255.
    run({
        {"create table pmx (id number) partition by range (id) (partition x1 values less than "
         "(10), partition x2 values less than (20))",
         {}},
        {"create table pmx_h (id number) partition by hash (id) partitions 2", {}},
        {"create table pmx_plain (id number)", {}},
        {"alter table pmx_plain drop partition x1", {}, 14501},
        {"alter table pmx_h drop partition sys_p1", {}, 14255},
    });
    // These clauses are expected to end in 3001, whatever kind of partitioned table they name.
    check_refused(*sql,
                  {
                      "alter table pmx split partition x2 at (15) into (partition x2a, partition "
                      "x2b)",
                      "alter table pmx merge partitions x1, x2 into partition x12",
                      "alter table pmx exchange partition x1 with table pmx_plain",
                      "alter table pmx move partition x1 tablespace tools",
                      "alter table pmx truncate subpartition x1",
                      "alter table pmx_h add partition",
                      "alter table pmx_h coalesce partition",
                  },
                  3001);
    // A refused SPLIT, MERGE or MOVE must leave the dictionary as it was, so X1 and X2 are still
    // the two partitions counted.
    EXPECT_EQ(sql->one("select count(*) from user_tab_partitions where table_name = 'PMX'"), "2");
}

} // namespace
