// Partition-extended names read and write one partition's rows, as the same statement over the
// partition's key range does; what is not there or not built is refused by name.
#include <gtest/gtest.h>

#include "dialect_fixture.h"

namespace {

// Gives each test the same two partitioned tables. In PN, ids 4 and 8 fall in P1, 12 and 16 in P2,
// and 20, 24 and the NULL key in P3, whose bound is MAXVALUE. In PN_L, 'A' falls in L_A, while 'Z'
// and NULL go to the DEFAULT partition L_REST. Expected rows below depend on this placement.
class PartitionNames : public OciliteDialect {
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so it has to be called by hand before the
        // inherited run is used.
        OciliteDialect::SetUp();
        run({
            {"create table pn (id number, v varchar2(5)) partition by range (id) (partition p1 "
             "values less than (10), partition p2 values less than (20), partition p3 values "
             "less than (maxvalue))",
             {}},
            {"insert into pn select level * 4, 'v' || level from dual connect by level <= 6",
             {}},
            {"insert into pn values (null, 'n')", {}},
            {"create table pn_l (code varchar2(2), n number) partition by list (code) (partition "
             "l_a values ('A', 'B'), partition l_rest values (default))",
             {}},
            {"insert into pn_l values ('A', 1)", {}},
            {"insert into pn_l values ('Z', 2)", {}},
            {"insert into pn_l values (null, 3)", {}},
        });
    }
};

TEST_F(PartitionNames, QueriesReadTheNamedPartitionOnly)
{
    // PARTITION FOR finds the partition by a key value that need not be stored: 15 leads to P2,
    // and 'B' to L_A. The join pairs 4 with 12 and 8 with 16, which makes 2.
    run({
        {"select id from pn partition (p1) order by 1", {{"4"}, {"8"}}},
        {"select pn.id from pn partition (p2) order by 1", {{"12"}, {"16"}}},
        {"select x.id, x.v from pn partition (p3) x order by 1",
         {{"20", "v5"}, {"24", "v6"}, {"NULL", "n"}}},
        {"select id from pn partition for (15) order by 1", {{"12"}, {"16"}}},
        {"select count(*) from pn partition (\"P1\") a join pn partition (p2) b on b.id = a.id "
         "+ 8",
         {{"2"}}},
        {"select (select count(*) from pn partition (p3)) from dual", {{"3"}}},
        {"select n from pn_l partition (l_rest) order by 1", {{"2"}, {"3"}}},
        {"select n from pn_l partition for ('B')", {{"1"}}},
    });
}

TEST_F(PartitionNames, WritesReachTheNamedPartitionOnly)
{
    // The final counts add up from the steps before. After the deletes 8, 12 and 16 remain, and id
    // 1 joins them. Copying those four with 100 added puts 101, 108, 112 and 116 in P3, and the
    // NULL key makes five there and nine in the table. An INSERT whose key belongs to another
    // partition gives 14401, whether from VALUES, a query or a block.
    run({
        {"update pn partition (p2) set v = 'up' where id > 12", {}},
        {"update pn partition (p2) set v = v || '!'", {}},
        {"select id, v from pn where v like '%!' order by 1", {{"12", "v3!"}, {"16", "up!"}}},
        {"delete from pn partition (p1) where id = 4 or id = 20", {}},
        {"delete from pn partition for (30)", {}},
        {"select id from pn order by 1", {{"8"}, {"12"}, {"16"}}},
        {"insert into pn partition (p1) values (1, 'i')", {}},
        {"insert into pn partition (p1) values (15, 'o')", {}, 14401},
        {"insert into pn partition (p3) select id + 100, v from pn", {}},
        {"insert into pn partition (p1) select id, v from pn where id > 100", {}, 14401},
        {"insert into pn partition for (25) values (null, 'f')", {}},
        {"begin insert into pn partition (p2) values (3, 'b'); end;", {}, 14401},
        {"select count(*) from pn partition (p3)", {{"5"}}},
        {"select count(*) from pn", {{"9"}}},
    });
}

TEST_F(PartitionNames, WhatIsNotThereOrNotBuiltIsRefused)
{
    // PN has a single key column, so two values in PARTITION FOR give 913.
    run({
        {"create table pn_plain (id number)", {}},
        {"create table pn_h (id number) partition by hash (id) partitions 2", {}},
        {"select * from pn partition (p9)", {}, 2149},
        {"delete from pn partition (p9)", {}, 2149},
        {"select * from pn_plain partition (p1)", {}, 14501},
        {"select * from pn_none partition (p1)", {}, 942},
        {"select * from pn subpartition (p1)", {}, 3001},
        {"select * from pn_h partition (sys_p1)", {}, 3001},
        {"select * from pn partition for (1, 2)", {}, 913},
    });
}

} // namespace
