// The dictionary views against the fixture schema: what DDL wrote and what was seeded, in the
// server's columns and value conventions, and how later DDL changes them.
#include <gtest/gtest.h>

#include "dictionary_fixture.h"

namespace {

// Checks the dictionary by comparing query results with literal rows. Most tests run DDL first,
// then hand a list of these cases to expect_rows, which sends each query through the given
// session; single values are compared directly with one(). Rows are written in the order the
// query's ORDER BY gives them, so a case that expects several rows needs one. Values are text
// throughout: numbers appear as "22", and a null as "NULL".
struct ViewCase {
    const char* sql;
    Rows rows;
};

// Uses EXPECT rather than ASSERT so that one wrong view does not hide the results of the cases
// after it. Each failure prints its SQL, since the line number is the same for all cases.
void expect_rows(SqlSession& s, const std::vector<ViewCase>& cases)
{
    for (const auto& c : cases) {
        EXPECT_EQ(s.query(c.sql), c.rows) << c.sql;
        // Checked apart from the rows because the error belongs to the query just run: its text
        // explains a mismatch that would otherwise show only as different rows.
        EXPECT_EQ(s.error_code(), 0) << c.sql << "\n" << s.error_text();
    }
}

// Reads back only what the DDL list wrote, apart from DOC's LOB row, which the seed supplies.
// Lengths are in bytes and char_length in characters: NOTE, nvarchar2(20), gives 20 characters at
// 2 bytes, 40; LOC, 13 char, gives 13 at 4 bytes, 52; CODE, char(4) in byte units, gives 4 for
// both. DEPT2's NOT NULL on DNAME shows as a check constraint with a quoted column name, while its
// primary key makes DEPTNO not nullable without adding a second check.
TEST_F(OciliteDictionary, DdlWritesObjectsColumnsConstraintsAndIndexes)
{
    // The expression index appears in two views: user_ind_columns gives the hidden name
    // SYS_NC00001$, and user_ind_expressions gives UPPER("CODE"). The descending key on PLACED
    // keeps its column name and the index type NORMAL. ORDERS_V has text_length 46, the length of
    // its text exactly as typed, and ORDER_SEQ has last_number 5, its START WITH, as no value was
    // drawn. PIC shows the generated segment name and an 8192 chunk beside DOC's seeded 16384. The
    // synonym list over SYS is complete, so a new public synonym there must be added to it.
    expect_rows(
        *scott,
        {
            {"select object_name, object_type, status from user_objects where object_type in "
             "('TABLE', 'VIEW', 'INDEX', 'SEQUENCE', 'SYNONYM') order by 2, 1",
             // The indexes behind keys are objects too.
             {{"DEPT2_PK", "INDEX", "VALID"},
              {"ORDERS_IX", "INDEX", "VALID"},
              {"ORDERS_PK", "INDEX", "VALID"},
              {"ORDERS_UPPER_IX", "INDEX", "VALID"},
              {"SALES_IX", "INDEX", "VALID"},
              {"SYS_C0001401", "INDEX", "VALID"},
              {"ORDER_SEQ", "SEQUENCE", "VALID"},
              {"ORD", "SYNONYM", "VALID"},
              {"DEPT2", "TABLE", "VALID"},
              {"ORDERS", "TABLE", "VALID"},
              {"PLAN_TABLE", "TABLE", "VALID"},
              {"SALES", "TABLE", "VALID"},
              {"ORDERS_V", "VIEW", "VALID"}}},
            {"select column_name, data_type, data_length, data_precision, data_scale, nullable, "
             "data_default, char_length, char_used from user_tab_columns where table_name = "
             "'ORDERS' order by column_id",
             {{"ID", "NUMBER", "22", "10", "0", "N", "NULL", "0", "NULL"},
              {"DEPT", "NUMBER", "22", "2", "0", "Y", "NULL", "0", "NULL"},
              {"CODE", "CHAR", "4", "NULL", "NULL", "Y", "NULL", "4", "B"},
              {"AMOUNT", "NUMBER", "22", "9", "2", "Y", "NULL", "0", "NULL"},
              {"NOTE", "NVARCHAR2", "40", "NULL", "NULL", "Y", "NULL", "20", "C"},
              {"PLACED", "DATE", "7", "NULL", "NULL", "Y", "SYSDATE", "0", "NULL"},
              {"DOC", "CLOB", "4000", "NULL", "NULL", "Y", "NULL", "0", "NULL"},
              {"PIC", "BLOB", "4000", "NULL", "NULL", "Y", "NULL", "0", "NULL"},
              {"TS", "TIMESTAMP(3)", "11", "NULL", "3", "Y", "NULL", "0", "NULL"}}},
            {"select column_name, data_length, nullable, data_default, char_used from "
             "user_tab_columns where table_name = 'DEPT2' order by column_id",
             {{"DEPTNO", "22", "N", "NULL", "NULL"},
              {"DNAME", "14", "N", "NULL", "B"},
              {"LOC", "52", "Y", "'TOKYO'", "C"}}},
            {"select c.constraint_type, c.search_condition, c.r_constraint_name, c.delete_rule, "
             "c.generated, c.status, k.column_name from user_constraints c, user_cons_columns k "
             "where k.constraint_name = c.constraint_name and c.table_name = 'ORDERS' order by 1, "
             "7",
             {{"C", "AMOUNT >= 0", "NULL", "NULL", "GENERATED NAME", "ENABLED", "AMOUNT"},
              {"P", "NULL", "NULL", "NULL", "USER NAME", "ENABLED", "ID"},
              {"R", "NULL", "DEPT2_PK", "CASCADE", "USER NAME", "ENABLED", "DEPT"},
              {"U", "NULL", "NULL", "NULL", "GENERATED NAME", "ENABLED", "CODE"}}},
            {"select search_condition from user_constraints where table_name = 'DEPT2' and "
             "constraint_type = 'C'",
             {{"\"DNAME\" IS NOT NULL"}}},
            {"select i.index_name, i.index_type, i.uniqueness, c.column_name, c.column_position, "
             "c.descend from user_indexes i, user_ind_columns c where c.index_name = i.index_name "
             "and i.table_name = 'ORDERS' and i.index_name not like 'SYS%' order by 1, 5",
             {{"ORDERS_IX", "NORMAL", "NONUNIQUE", "DEPT", "1", "ASC"},
              {"ORDERS_IX", "NORMAL", "NONUNIQUE", "PLACED", "2", "DESC"},
              {"ORDERS_PK", "NORMAL", "UNIQUE", "ID", "1", "ASC"},
              {"ORDERS_UPPER_IX", "FUNCTION-BASED NORMAL", "NONUNIQUE", "SYS_NC00001$", "1",
               "ASC"}}},
            {"select index_name, column_expression, column_position from user_ind_expressions",
             {{"ORDERS_UPPER_IX", "UPPER(\"CODE\")", "1"}}},
            {"select view_name, text_length, text from user_views",
             {{"ORDERS_V", "46", "select id, amount from orders where amount > 0"}}},
            {"select column_name, data_type from user_tab_columns where table_name = 'ORDERS_V' "
             "order by column_id",
             {{"ID", "NUMBER"}, {"AMOUNT", "NUMBER"}}},
            {"select owner, synonym_name, table_owner, table_name, db_link from all_synonyms where "
             "owner in ('SCOTT', 'PUBLIC') and table_owner <> 'SYS' order by 1",
             {{"PUBLIC", "PUBS", "SCOTT", "ORDERS", "NULL"},
              {"SCOTT", "ORD", "SCOTT", "ORDERS", "NULL"}}},
            // What a new database names for everyone: the plan table and the supplied packages
            // but STANDARD.
            {"select owner, synonym_name, table_name from all_synonyms where table_owner = 'SYS' "
             "order by 2",
             {{"PUBLIC", "DBMS_APPLICATION_INFO", "DBMS_APPLICATION_INFO"},
              {"PUBLIC", "DBMS_LOB", "DBMS_LOB"},
              {"PUBLIC", "DBMS_LOCK", "DBMS_LOCK"},
              {"PUBLIC", "DBMS_METADATA", "DBMS_METADATA"},
              {"PUBLIC", "DBMS_MVIEW", "DBMS_MVIEW"},
              {"PUBLIC", "DBMS_OUTPUT", "DBMS_OUTPUT"},
              {"PUBLIC", "DBMS_RANDOM", "DBMS_RANDOM"},
              {"PUBLIC", "DBMS_STANDARD", "DBMS_STANDARD"},
              {"PUBLIC", "DBMS_TRANSACTION", "DBMS_TRANSACTION"},
              {"PUBLIC", "DBMS_UTILITY", "DBMS_UTILITY"},
              {"PUBLIC", "PLAN_TABLE", "PLAN_TABLE$"}}},
            {"select sequence_name, increment_by, cycle_flag, last_number from user_sequences",
             {{"ORDER_SEQ", "2", "N", "5"}}},
            {"select table_name, table_type, comments from user_tab_comments where table_name like "
             "'ORDERS%' order by 1",
             {{"ORDERS", "TABLE", "the orders"}, {"ORDERS_V", "VIEW", "NULL"}}},
            {"select column_name, comments from user_col_comments where table_name = 'ORDERS' and "
             "column_name in ('ID', 'AMOUNT') order by 1",
             {{"AMOUNT", "in yen"}, {"ID", "NULL"}}},
            {"select grantor, grantee, privilege, grantable from all_tab_privs where table_name = "
             "'ORDERS' order by 3",
             {{"SCOTT", "PUBLIC", "INSERT", "NO"}, {"SCOTT", "PUBLIC", "SELECT", "NO"}}},
            {"select column_name, segment_name, chunk from user_lobs order by 1",
             {{"DOC", "ORDERS_DOC_SEG", "16384"}, {"PIC", "SYS_LOB0000000014C00008$$", "8192"}}},
        });
}

// Covers the properties set by the seed, read through the same views an application would use.
// P1's high_value must come back with single quotes, which proves the doubled ones in the seed
// were read as escapes.
TEST_F(OciliteDictionary, SeededPropertiesReadAsTheServerShowsThem)
{
    // Several queries, such as those on all_clusters and all_snapshots, have no WHERE clause, so
    // they also demand that nothing else is listed. The subpartition key query must return REGION
    // alone and leave out SOLD, the partition key. all_mview_comments has to list SALES with a
    // null comment although the seed wrote only its snapshot row.
    expect_rows(
        *scott,
        {
            {"select partitioned from user_tables where table_name = 'SALES'", {{"YES"}}},
            {"select partitioning_type, subpartitioning_type from all_part_tables where table_name "
             "= 'SALES'",
             {{"RANGE", "HASH"}}},
            {"select partition_name, high_value, partition_position from all_tab_partitions where "
             "table_name = 'SALES' order by partition_position",
             {{"P1", "TO_DATE(' 2020-01-01 00:00:00', 'SYYYY-MM-DD HH24:MI:SS')", "1"},
              {"P2", "MAXVALUE", "2"}}},
            {"select column_name from all_subpart_key_columns where name = 'SALES'", {{"REGION"}}},
            {"select cluster_name, cluster_type, hashkeys from all_clusters",
             {{"CLU", "HASH", "1000"}}},
            {"select hash_expression from all_cluster_hash_expressions", {{"mod(deptno, 97)"}}},
            {"select db_link, username, host from user_db_links",
             {{"REMOTE.WORLD", "SCOTT", "remotehost"}}},
            {"select name, master, refresh_method from all_snapshots",
             {{"SALES", "ORDERS", "FAST"}}},
            {"select mview_name, comments from all_mview_comments", {{"SALES", "NULL"}}},
            {"select tablespace_name, bytes from user_ts_quotas", {{"USERS", "65536"}}},
            {"select default_tablespace from user_users", {{"USERS"}}},
            {"select object_name from user_objects where object_type = 'LIBRARY'", {{"LIB"}}},
        });
}

// Changes the fixture's objects one by one, then drops the main table, checking after each stage
// that old descriptions are gone and that the untouched parts survive.
TEST_F(OciliteDictionary, LaterDdlIsFollowedAndCreationDatesStay)
{
    // Taken before any further DDL, so it is the value to hold the later reading against.
    std::string created = scott->one("select created from user_objects where object_name = "
                                     "'ORDERS' and object_type = 'TABLE'");
    // orders_ix and orders_v are dropped on their own here, while orders still exists, so their
    // removal cannot be credited to the drop of the table further down.
    for (const char* ddl :
         {"alter table orders add (shipped date)", "drop index orders_ix", "rename sales to sales2",
          "drop view orders_v", "drop sequence order_seq", "drop synonym ord"})
        ASSERT_EQ(scott->exec(ddl), OCI_SUCCESS) << ddl << "\n" << scott->error_text();
    // orders was made with nine columns, so the added one must take column_id 10.
    EXPECT_EQ(scott->one("select column_name from user_tab_columns where table_name = 'ORDERS' "
                         "and column_id = 10"),
              "SHIPPED");
    // ALTER TABLE may rewrite the description of the table but has to keep its creation date.
    EXPECT_EQ(scott->one("select created from user_objects where object_name = 'ORDERS' and "
                         "object_type = 'TABLE'"),
              created);
    // The four dropped objects and the old name of the renamed table must all be absent. No
    // object_type is given, so an entry of any type under these names fails the check.
    EXPECT_EQ(scott->query("select object_name from user_objects where object_name in "
                           "('ORDERS_IX', 'SALES', 'ORDERS_V', 'ORDER_SEQ', 'ORD')"),
              Rows{});
    // The columns must follow the rename: ID, REGION and SOLD are now listed under SALES2.
    EXPECT_EQ(scott->one("select count(*) from user_tab_columns where table_name = 'SALES2'"), "3");
    // EXPECT lets the loop below run and show which views still hold rows even if the drop fails.
    EXPECT_EQ(scott->exec("drop table orders"), OCI_SUCCESS) << scott->error_text();
    // These views cover the columns, constraints, remaining indexes, comments and grants that
    // depended on the table. Each has a table_name column, which lets one query text serve all
    // six.
    for (const char* view : {"user_tab_columns", "user_constraints", "user_indexes",
                             "user_tab_comments", "user_col_comments", "all_tab_privs"})
        EXPECT_EQ(scott->one(std::string("select count(*) from ") + view +
                             " where table_name = 'ORDERS'"),
                  "0")
            << view;
}

// After the session's first DDL, each statement's sync compares only the objects it named: what
// went with them and the views reading them must still be followed.
TEST_F(OciliteDictionary, DdlAfterTheFirstFollowsWhatItsObjectsTakeAlong)
{
    // Made over what is not there: success with a compilation error.
    ASSERT_EQ(scott->exec("create force view later_v as select id from later_t"),
              OCI_SUCCESS_WITH_INFO);
    // The view is recorded even though later_t does not exist; only its status tells that it
    // cannot be used yet.
    EXPECT_EQ(scott->one("select status from user_objects where object_name = 'LATER_V'"),
              "INVALID");
    // Neither statement names the objects checked below: the first takes the indexes of orders
    // with it, and the second supplies the table later_v was waiting for.
    for (const char* ddl : {"drop table orders", "create table later_t (id number)"})
        ASSERT_EQ(scott->exec(ddl), OCI_SUCCESS) << ddl << "\n" << scott->error_text();
    // ORDERS_PK is included because the index behind a key is an object of its own and has to go
    // with the table as well.
    EXPECT_EQ(scott->query("select object_name from user_objects where object_name in "
                           "('ORDERS', 'ORDERS_IX', 'ORDERS_UPPER_IX', 'ORDERS_PK')"),
              Rows{});
    // The index view is checked separately from the object list, so a row left behind in just one
    // of them is caught.
    EXPECT_EQ(scott->one("select count(*) from user_indexes where index_name like 'ORDERS%'"),
              "0");
    // later_v became valid through the creation of later_t alone; nothing recompiled or replaced
    // the view in between.
    EXPECT_EQ(scott->one("select status from user_objects where object_name = 'LATER_V'"),
              "VALID");
    EXPECT_EQ(scott->one("select count(*) from user_tab_columns where table_name = 'LATER_T'"),
              "1");
}

// Each DDL reads its objects' rows of the schema where the session last found them: rows freed by
// a drop pass to other objects, of this session or another, and the dictionary must still
// describe each object from its own row.
TEST_F(OciliteDictionary, DdlFollowsObjectsWhoseRowsPassedToOthers)
{
    // A second login as the same user, so both sessions change one schema while each keeps its own
    // idea of where rows were last found.
    auto other_login = db.login("SCOTT", "tiger");
    ASSERT_EQ(other_login->rc, OCI_SUCCESS);
    SqlSession other(*other_login);
    // The order is the test. T3_IX is first an index on T3(A), goes away with T3, and returns on
    // T4(Y). T5 is made with Z by one session, then dropped and remade with P and Q by the other,
    // after which the first session indexes Q. T4_V is created by the other session with X and
    // replaced by the first with X and Y. A description taken from a stale row would therefore
    // show a wrong table or column.
    const std::pair<SqlSession*, const char*> steps[] = {
        // The other session's first DDL compares the whole schema; its later ones do not.
        {&other, "drop view orders_v"},
        {scott.get(), "create table t3 (a number, b number)"},
        {scott.get(), "create index t3_ix on t3 (a)"},
        {scott.get(), "drop table t3"},
        // T5 takes the row T3_IX had.
        {scott.get(), "create table t4 (x number, y number)"},
        {scott.get(), "create table t5 (z number)"},
        {scott.get(), "create index t3_ix on t4 (y)"},
        {scott.get(), "create index t4_ix on t4 (x)"},
        {scott.get(), "drop index t4_ix"},
        {&other, "drop table t5"},
        {&other, "create table t5 (p number, q number)"},
        {&other, "create view t4_v as select x from t4"},
        {scott.get(), "create index t5_ix on t5 (q)"},
        {scott.get(), "create or replace view t4_v as select x, y from t4"},
    };
    // Each step runs in the session paired with it and stops the test on failure, since later
    // steps reuse the names and rows left by earlier ones.
    for (const auto& [session, ddl] : steps)
        ASSERT_EQ(session->exec(ddl), OCI_SUCCESS) << ddl << "\n" << session->error_text();
    // Everything is read through scott, including what the other session made. In LIKE an
    // underscore matches exactly one character: 'T_' picks T4 and T5 but not T4_V, while 'T_%'
    // takes any name of two or more characters starting with T. T3 and T4_IX must not appear, and
    // T5 must not list its former column Z.
    expect_rows(*scott,
                {
                    {"select object_name, object_type from user_objects where object_name like "
                     "'T_%' order by 1, 2",
                     {{"T3_IX", "INDEX"},
                      {"T4", "TABLE"},
                      {"T4_V", "VIEW"},
                      {"T5", "TABLE"},
                      {"T5_IX", "INDEX"}}},
                    {"select index_name, table_name, column_name from user_ind_columns where "
                     "table_name like 'T_' order by 1",
                     {{"T3_IX", "T4", "Y"}, {"T5_IX", "T5", "Q"}}},
                    {"select table_name, column_name from user_tab_columns where table_name like "
                     "'T_%' order by 1, column_id",
                     {{"T4", "X"}, {"T4", "Y"}, {"T4_V", "X"}, {"T4_V", "Y"}, {"T5", "P"},
                      {"T5", "Q"}}},
                });
}

// What a generated CREATE statement writes runs, and the dictionary then describes what it made:
// storage and LOB clauses with pool names, a check written apart from its columns, a foreign key
// on a key that comes later in the list, an identity's options.
TEST_F(OciliteDictionary, GeneratedDefinitionsRunAndAreDescribed)
{
    // The foreign key refers to gen1 (id) before the list reaches the primary key, and to the very
    // table being created, so it can be resolved only once the whole statement has been read. The
    // index comes second because it needs the table.
    for (const char* ddl :
         {"create table gen1 (id number generated by default as identity (start with 7 increment "
          "by 3), parent number, code char(2), body clob, constraint gen1_parent_fk foreign key "
          "(parent) references gen1 (id), constraint gen1_code_ck check (code = upper(code) and "
          "id > 0), primary key (id)) tablespace users storage(initial 64k freelists 1 "
          "buffer_pool default) lob (body) store as (tablespace users enable storage in row "
          "chunk 8192 storage(initial 64k buffer_pool default))",
          "create index gen1_ix on gen1 (code) tablespace users storage(buffer_pool keep)"})
        ASSERT_EQ(scott->exec(ddl), OCI_SUCCESS) << ddl << "\n" << scott->error_text();
    // The check names two columns, so user_cons_columns must list CODE and ID, each with a null
    // position, because columns of a check have no order. The primary key has no name of its own
    // in the DDL; the second query finds it through r_constraint_name and confirms type P. In the
    // identity options only 7 and 3 come from the statement, and the rest are defaults such as
    // CACHE_SIZE 20.
    expect_rows(
        *scott,
        {
            {"select k.column_name, k.position from user_constraints c, user_cons_columns k "
             "where k.constraint_name = c.constraint_name and c.constraint_name = "
             "'GEN1_CODE_CK' order by 1",
             {{"CODE", "NULL"}, {"ID", "NULL"}}},
            {"select r.constraint_type from user_constraints c, user_constraints r where "
             "c.constraint_name = 'GEN1_PARENT_FK' and r.constraint_name = c.r_constraint_name",
             {{"P"}}},
            {"select generation_type, identity_options from user_tab_identity_cols where "
             "table_name = 'GEN1'",
             {{"BY DEFAULT", "START WITH: 7, INCREMENT BY: 3, MAX_VALUE: "
                             "9999999999999999999999999999, MIN_VALUE: 1, CYCLE_FLAG: N, "
                             "CACHE_SIZE: 20, ORDER_FLAG: N"}}},
        });
}

// DEFAULT_ON_NULL tells BY DEFAULT ON NULL from the other identities, in the tables as made and
// after ALTER TABLE changes the identity.
TEST_F(OciliteDictionary, IdentityDefaultOnNullIsReported)
{
    // The two ALTERs move in opposite directions: IDN_B gains ON NULL and IDN_A loses it. Both
    // must overwrite what CREATE TABLE recorded, while IDN_C is left as made.
    for (const char* ddl :
         {"create table idn_a (a number generated by default on null as identity, d number)",
          "create table idn_b (b number generated by default as identity)",
          "create table idn_c (c number generated always as identity)",
          "alter table idn_b modify b generated by default on null as identity",
          "alter table idn_a modify a generated by default as identity"})
        ASSERT_EQ(scott->exec(ddl), OCI_SUCCESS) << ddl << "\n" << scott->error_text();
    // After the changes A reads NO and B reads YES. D is the control, a plain column with NO for
    // both flags. The second query shows why default_on_null is needed: generation_type says BY
    // DEFAULT for A and B alike.
    expect_rows(*scott,
                {
                    {"select column_name, default_on_null, identity_column from user_tab_columns "
                     "where table_name in ('IDN_A', 'IDN_B', 'IDN_C') order by table_name, "
                     "column_id",
                     {{"A", "NO", "YES"}, {"D", "NO", "NO"}, {"B", "YES", "YES"}, {"C", "NO", "YES"}}},
                    {"select column_name, generation_type from all_tab_identity_cols where "
                     "table_name in ('IDN_A', 'IDN_B', 'IDN_C') order by column_name",
                     {{"A", "BY DEFAULT"}, {"B", "BY DEFAULT"}, {"C", "ALWAYS"}}},
                });
}

// CREATE OR REPLACE VIEW of a bare name replaces the session's own view only, even when another
// schema has one of that name and the session has none yet.
TEST_F(OciliteDictionary, ReplacingAViewLeavesOtherSchemasViewsAlone)
{
    // SCOTT has no view of this name at this point, so the statement has to create one in SCOTT's
    // schema instead of resolving the bare name to another owner's view.
    ASSERT_EQ(scott->exec("create or replace view emp_dept_v as select 1 x from dual"), OCI_SUCCESS)
        << scott->error_text();
    // user_views lists just the session user's own views, so this row shows where the new view was
    // placed.
    EXPECT_EQ(scott->one("select text from user_views where view_name = 'EMP_DEPT_V'"),
              "select 1 x from dual");
    // Logs in with the default user, whose schema already holds a view called EMP_DEPT_V.
    auto owner = db.login();
    ASSERT_EQ(owner->rc, OCI_SUCCESS) << owner->message;
    SqlSession demo(*owner);
    // The first 15 characters, "SELECT e.empno,", are enough to tell the original definition from
    // SCOTT's "select 1 x from dual".
    EXPECT_EQ(demo.one("select substr(text, 1, 15) from user_views where view_name = 'EMP_DEPT_V'"),
              "SELECT e.empno,");
}

} // namespace
