// The data-dictionary fixture: SCOTT's schema made by DDL (tables with every kind of constraint,
// indexes on columns, expressions and descending keys, a view, a sequence, synonyms, comments,
// a plan table, grants) and seeded through the admin interface with the Oracle-only properties
// that SQLite cannot produce (partitions, a cluster, a snapshot and its log, a database link,
// a library, LOB and segment storage, quotas).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "sql_session.h"

// Builds one schema for every test of OciliteDictionary in two layers: these statements run one at
// a time through SCOTT's session, then the seed below fills in what they cannot create. Order
// matters: dept2 must exist before orders references it, and orders before its indexes, view,
// synonyms, comments and grants. Three constraints are left unnamed on purpose of coverage:
// DNAME's NOT NULL, CODE's UNIQUE and AMOUNT's CHECK. Tests expect literal generated names such as
// SYS_C0001401 and SYS_LOB0000000014C00008$$, so an edit that shifts generated names or the place
// of PIC, the eighth column, also changes those expectations.
inline const char* const kDictionaryFixtureDdl[] = {
    "create table dept2 (deptno number(2) constraint dept2_pk primary key, dname varchar2(14) "
    "not null, loc varchar2(13 char) default 'TOKYO')",
    "create table orders (id number(10) constraint orders_pk primary key, dept number(2) "
    "constraint orders_dept_fk references dept2 on delete cascade, code char(4) unique, amount "
    "number(9,2) check (amount >= 0), note nvarchar2(20), placed date default sysdate, doc clob, "
    "pic blob, ts timestamp(3))",
    "create index orders_ix on orders (dept, placed desc)",
    "create index orders_upper_ix on orders (upper(code))",
    "create view orders_v as select id, amount from orders where amount > 0",
    "create sequence order_seq start with 5 increment by 2",
    "create synonym ord for orders",
    "comment on table orders is 'the orders'",
    "comment on column orders.amount is 'in yen'",
    "create table sales (id number, region varchar2(10), sold date)",
    "create index sales_ix on sales (region)",
    "create table plan_table (statement_id varchar2(30), plan_id number, timestamp date, remarks "
    "varchar2(4000), operation varchar2(30), options varchar2(255), object_node varchar2(128), "
    "object_owner varchar2(30), object_name varchar2(30), object_alias varchar2(65), "
    "object_instance numeric, object_type varchar2(30), optimizer varchar2(255), search_columns "
    "number, id numeric, parent_id numeric, depth numeric, position numeric, cost numeric, "
    "cardinality numeric, bytes numeric, other_tag varchar2(255), partition_start varchar2(255), "
    "partition_stop varchar2(255), partition_id numeric, other long, distribution varchar2(30), "
    "cpu_cost numeric, io_cost numeric, temp_space numeric, access_predicates varchar2(4000), "
    "filter_predicates varchar2(4000), projection varchar2(4000), time numeric, qblock_name "
    "varchar2(30))",
    "grant select, insert on orders to public",
    "create public synonym pubs for orders",
};

// Runs after the DDL because its UPDATEs need the rows that creating SALES and SALES_IX wrote; an
// UPDATE that matches no row would succeed and change nothing. CLU, LIB and REMOTE.WORLD have no
// DDL behind them, so their dict_objects rows are inserted by hand. Doubled quotes inside a
// literal store one quote each: 'TO_DATE('' 2020-01-01 ...' is kept as TO_DATE(' 2020-01-01 ...,
// leading blank included. In dict_part_key_columns the last value splits the keys: SOLD has 0,
// while REGION has 1 and is read back through all_subpart_key_columns.
inline const char kDictionaryFixtureSeed[] =
    "UPDATE dict_tables SET partitioned = 'YES' WHERE owner = 'SCOTT' AND table_name = 'SALES';"
    "INSERT INTO dict_part_tables(owner, table_name, partitioning_type, subpartitioning_type,"
    " partition_count, partitioning_key_count, subpartitioning_key_count) VALUES ('SCOTT',"
    " 'SALES', 'RANGE', 'HASH', 2, 1, 1);"
    "INSERT INTO dict_part_key_columns VALUES ('SCOTT', 'SALES', 'TABLE', 'SOLD', 1, 0),"
    " ('SCOTT', 'SALES', 'TABLE', 'REGION', 1, 1);"
    "INSERT INTO dict_tab_partitions(table_owner, table_name, composite, partition_name,"
    " subpartition_count, high_value, partition_position) VALUES ('SCOTT', 'SALES', 'YES', 'P1',"
    " 2, 'TO_DATE('' 2020-01-01 00:00:00'', ''SYYYY-MM-DD HH24:MI:SS'')', 1), ('SCOTT', 'SALES',"
    " 'YES', 'P2', 2, 'MAXVALUE', 2);"
    "INSERT INTO dict_tab_subpartitions(table_owner, table_name, partition_name,"
    " subpartition_name, subpartition_position) VALUES ('SCOTT', 'SALES', 'P1', 'P1_S1', 1),"
    " ('SCOTT', 'SALES', 'P1', 'P1_S2', 2);"
    "UPDATE dict_indexes SET partitioned = 'YES' WHERE owner = 'SCOTT' AND index_name ="
    " 'SALES_IX';"
    "INSERT INTO dict_part_indexes(owner, index_name, table_name, partitioning_type,"
    " partition_count, partitioning_key_count) VALUES ('SCOTT', 'SALES_IX', 'SALES', 'RANGE', 2,"
    " 1);"
    "INSERT INTO dict_ind_partitions(index_owner, index_name, partition_name, high_value,"
    " partition_position) VALUES ('SCOTT', 'SALES_IX', 'P1', 'TO_DATE('' 2020-01-01 00:00:00'',"
    " ''SYYYY-MM-DD HH24:MI:SS'')', 1), ('SCOTT', 'SALES_IX', 'P2', 'MAXVALUE', 2);"
    "INSERT INTO dict_clusters(owner, cluster_name, key_size, cluster_type, function, hashkeys)"
    " VALUES ('SCOTT', 'CLU', 512, 'HASH', 'HASH EXPRESSION', 1000);"
    "INSERT INTO dict_clu_columns VALUES ('SCOTT', 'CLU', 'DEPTNO', 'ORDERS', 'DEPT');"
    "INSERT INTO dict_cluster_hash_expressions VALUES ('SCOTT', 'CLU', 'mod(deptno, 97)');"
    "INSERT INTO dict_objects(owner, object_name, object_type, created, last_ddl_time) VALUES"
    " ('SCOTT', 'CLU', 'CLUSTER', '2020-01-01 00:00:00', '2020-01-01 00:00:00'), ('SCOTT',"
    " 'LIB', 'LIBRARY', '2020-01-01 00:00:00', '2020-01-01 00:00:00'), ('SCOTT',"
    " 'REMOTE.WORLD', 'DATABASE LINK', '2020-01-01 00:00:00', '2020-01-01 00:00:00');"
    "INSERT INTO dict_db_links VALUES ('SCOTT', 'REMOTE.WORLD', 'SCOTT', 'remotehost',"
    " '2020-01-01 00:00:00');"
    "INSERT INTO dict_libraries(owner, library_name, file_spec) VALUES ('SCOTT', 'LIB',"
    " '/opt/lib/libx.so');"
    "INSERT INTO dict_lobs(owner, table_name, column_name, segment_name, chunk) VALUES ('SCOTT',"
    " 'ORDERS', 'DOC', 'ORDERS_DOC_SEG', 16384);"
    "INSERT INTO dict_segments(owner, segment_name, segment_type, bytes) VALUES ('SCOTT',"
    " 'ORDERS_DOC_SEG', 'LOBSEGMENT', 131072);"
    "INSERT INTO dict_snapshots(owner, name, table_name, master_owner, master, can_use_log,"
    " updatable, refresh_method, type, query) VALUES ('SCOTT', 'SALES', 'SALES', 'SCOTT',"
    " 'ORDERS', 'YES', 'NO', 'FAST', 'FAST', 'select * from orders');"
    "INSERT INTO dict_snapshot_logs(log_owner, master, log_table, log_trigger, rowids,"
    " primary_key, filter_columns) VALUES ('SCOTT', 'ORDERS', 'MLOG$_ORDERS', NULL, 'NO', 'YES',"
    " 'NO');"
    "INSERT INTO dict_ts_quotas(username, tablespace_name, bytes) VALUES ('SCOTT', 'USERS',"
    " 65536);"
    "INSERT INTO dict_users(username, default_tablespace) VALUES ('SCOTT', 'USERS');";

// GoogleTest makes a new object of this class for each test, so SetUp repeats the whole build and
// the DDL run by one test is not carried in these members to the next. Tests work through scott
// and take further logins from db when they need a second session or another user.
class OciliteDictionary : public ::testing::Test {
protected:
    // The steps depend on each other: a working library, a login, a session over it, the
    // privilege, the DDL, then the seed. An ASSERT that fails here leaves SetUp at once, and
    // GoogleTest then skips the test body, so tests may use scott without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(db.ok()) << db.error();
        login = db.login("SCOTT", "tiger");
        ASSERT_EQ(login->rc, OCI_SUCCESS);
        scott = std::make_unique<SqlSession>(*login);
        using Seed = int (*)(const char*, const char*, char*, size_t);
        // The entry point is looked up by name at run time, so the compiler cannot check the cast.
        // Seed must match the exported function's real signature: two strings, then a message
        // buffer with its size, and 0 returned for success.
        auto seed = reinterpret_cast<Seed>(db.symbol("ocilite_admin_seed_dictionary"));
        ASSERT_NE(seed, nullptr);
        // Starts as an empty string so that streaming it after a failed call is valid even if
        // nothing was written to it. Both seed calls share the buffer.
        char msg[512] = "";
        // SCOTT's public synonym needs the right to make one.
        ASSERT_EQ(seed(OciliteDb::tns(),
                       "INSERT INTO dict_sys_privs VALUES ('SCOTT', 'CREATE PUBLIC SYNONYM', 'NO')",
                       msg, sizeof msg),
                  0)
            << msg;
        // Stops at the first statement that does not return plain OCI_SUCCESS. A success with a
        // warning fails too, so every object here has to compile cleanly.
        for (const char* ddl : kDictionaryFixtureDdl)
            ASSERT_EQ(scott->exec(ddl), OCI_SUCCESS) << ddl << "\n" << scott->error_text();
        // The whole seed goes over as one string of many statements, so a failure is told apart
        // only by msg.
        ASSERT_EQ(seed(OciliteDb::tns(), kDictionaryFixtureSeed, msg, sizeof msg), 0) << msg;
    }
    // Members are destroyed in reverse order, so the session goes first, then the login it was
    // built from, and the library last. Keep the declarations in this order.
    OciliteDb db;
    std::unique_ptr<OciliteDb::Login> login;
    std::unique_ptr<SqlSession> scott;
};
