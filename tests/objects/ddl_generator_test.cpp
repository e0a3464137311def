// The CREATE-statement generator against ocilite: a table with its constraints, LOB, indexes,
// comments and grants; every other object kind, with the Oracle-only ones (partitions, index
// organisation, clusters, snapshots, links) seeded into the dictionary; the options that shape
// the text; failures and missing objects; LONG values read whole.
#include "ddl_fixture.h"

#include "oracle/oci_env.h"
#include "oracle/oci_select.h"
#include "platform/base/msg_buf.h"
#include "settings/option_data.h"
#include "support/u16.h"

#include <string>

namespace {

std::u16string Tabs(int n)
{
    return std::u16string(n, u'\t');
}

// The attribute rows a segment of ocilite's defaults gets, the first row indented by indent.
std::u16string Segment(const std::u16string& tablespace, int indent, bool table)
{
    // The first row carries no indentation of its own; the caller writes it. Segment(u"USERS", 2,
    // false) therefore gives three tabs before STORAGE and four before FREELISTS, and leaves out
    // PCTUSED, which indexes do not have.
    return u"TABLESPACE " + tablespace + u" LOGGING PCTFREE 10 " + (table ? u"PCTUSED 40 " : u"") +
           u"INITRANS 1 MAXTRANS 255 \n" + Tabs(indent + 1) +
           u"STORAGE(INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED  \n" + Tabs(indent + 2) +
           u"FREELISTS 1 FREELIST GROUPS 1 BUFFER_POOL DEFAULT ) ";
}

// docs comes first because kids refers to it and the rest describe or index it. The unnamed
// foreign and unique keys of kids get system names, which the expected text leaves out. The title
// index mixes directions, the upper one holds an expression, and the grant lists code before title
// to show that the output follows the table's column order.
const char16_t* const kDocsSchema[] = {
    u"create table docs (id number(10) not null, body clob, title varchar2(20 char) default 'x', "
    u"code char(4), constraint pk_docs primary key (id), constraint docs_ck check (id > 0))",
    u"create table kids (id number, doc_id number references docs(id) on delete cascade, "
    u"unique (id))",
    u"create index docs_title_ix on docs (title, id desc)",
    u"create index docs_up_ix on docs (upper(title))",
    u"comment on table docs is 'O''Brien''s docs'",
    u"comment on column docs.title is 'Title'",
    u"grant select on docs to public",
    u"grant update (code, title) on docs to public",
};

// Checks the whole text of one table, so it also fixes the order of the parts: columns, check,
// primary key, storage, LOB, indexes, comments, grants. The later checks run with changed options
// and on the kids table.
TEST_F(DdlTest, TableWithConstraintsLobIndexesCommentsAndGrants)
{
    // A failing statement is reported by Exec but does not stop this loop, as its ASSERT returns
    // only from Exec.
    for (const char16_t* sql : kDocsSchema)
        Exec(sql);
    // The LOB column's own index is made with the column, never by a statement of its own.
    Seed("INSERT INTO dict_indexes(owner, index_name, index_type, table_owner, table_name, "
         "uniqueness, tablespace_name) VALUES ('SCOTT', 'SYS_IL0000012345C00002$$', 'LOB', "
         "'SCOTT', 'DOCS', 'UNIQUE', 'USERS');");
    // Expressions are expected in upper case: check (id > 0) comes back as ID > 0 and upper(title)
    // as UPPER("TITLE"). The index behind PK_DOCS appears only as USING INDEX, and the seeded LOB
    // index not at all. Statements end with a "/" row, grants with a semicolon.
    EXPECT_EQ(Source(u"TABLE", u"DOCS"),
              u"CREATE TABLE SCOTT.DOCS ( \n"
              u"\tID\t\t\t\t\t\t\tNUMBER(10)\t\tNOT NULL,\n"
              u"\tBODY\t\t\t\t\t\tCLOB,\n"
              u"\tTITLE\t\t\t\t\t\tVARCHAR2(20 CHAR)\tDEFAULT 'x',\n"
              u"\tCODE\t\t\t\t\t\tCHAR(4), \n"
              u"\tCONSTRAINT DOCS_CK CHECK(ID > 0) , \n"
              u"\tCONSTRAINT PK_DOCS PRIMARY KEY(ID) \n"
              u"\t\tUSING INDEX " +
                  Segment(u"USERS", 2, false) + u"\n) \n" + Segment(u"USERS", 0, true) +
                  u"MONITORING \n"
                  u"LOB (BODY) STORE AS \n"
                  u"\t(TABLESPACE USERS ENABLE STORAGE IN ROW \n"
                  u"\tCHUNK 8192 PCTVERSION 10 NOCACHE LOGGING \n"
                  u"\tSTORAGE(INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED  \n"
                  u"\t\tFREELISTS 1 FREELIST GROUPS 1 BUFFER_POOL DEFAULT ) )\n"
                  u"/\n\n"
                  u"CREATE INDEX SCOTT.DOCS_TITLE_IX\n"
                  u"\tON SCOTT.DOCS (TITLE, ID DESC) \n\t" +
                  Segment(u"USERS", 1, false) +
                  u"\n/\n\n"
                  u"CREATE INDEX SCOTT.DOCS_UP_IX\n"
                  u"\tON SCOTT.DOCS (UPPER(\"TITLE\")) \n\t" +
                  Segment(u"USERS", 1, false) +
                  u"\n/\n\n"
                  u"COMMENT ON TABLE SCOTT.DOCS IS 'O''Brien''s docs'\n/\n\n"
                  u"COMMENT ON COLUMN SCOTT.DOCS.TITLE IS 'Title'\n/\n"
                  u"\nGRANT SELECT ON SCOTT.DOCS TO PUBLIC;\n"
                  u"GRANT UPDATE (TITLE, CODE) ON SCOTT.DOCS TO PUBLIC;\n\n");

    // The LOB column alone follows the lower-case option; quoting wins over it.
    g_option.COPY_LOWER_NAME = 1;
    // Only the LOB clause is looked for; find returns npos when the text lacks it. The column
    // turns to body here and, once quoting is on as well, to "BODY".
    EXPECT_NE(Source(u"TABLE", u"DOCS").find(u"\nLOB (body) STORE AS \n"), std::u16string::npos);
    g_option.COPY_QUOTED_NAME = 1;
    EXPECT_NE(Source(u"TABLE", u"DOCS").find(u"\nLOB (\"BODY\") STORE AS \n"),
              std::u16string::npos);
    // Both options go back to 0, as the KIDS text below is compared whole with bare upper-case
    // names.
    g_option.COPY_LOWER_NAME = 0;
    g_option.COPY_QUOTED_NAME = 0;

    // A system-named foreign key and unique key, with neither comments nor grants.
    EXPECT_EQ(Source(u"TABLE", u"KIDS"),
              u"CREATE TABLE SCOTT.KIDS ( \n"
              u"\tID\t\t\t\t\t\t\tNUMBER,\n"
              u"\tDOC_ID\t\t\t\t\t\tNUMBER, \n"
              u"\tFOREIGN KEY(DOC_ID) REFERENCES SCOTT.DOCS (ID) ON DELETE CASCADE , \n"
              u"\tUNIQUE(ID) \n"
              u"\t\tUSING INDEX " +
                  Segment(u"USERS", 2, false) + u"\n) \n" + Segment(u"USERS", 0, true) +
                  u"MONITORING \n/\n");
}

// Plain objects at first; kSeed then rewrites the dictionary rows of many of them into other
// kinds, so the names in both must agree. docs comes before its indexes, views, synonym and
// triggers. The long column aliases of wide_v force a break in the view's column list. The
// triggers differ in what they quote and in whether they name an owner, and one is on a view.
const char16_t* const kObjects[] = {
    u"create table r1 (id number, sold date)",
    u"create index r1_ix on r1 (sold)",
    u"create table h1 (id number)",
    u"create table c1 (id number, sold date, region varchar2(2))",
    u"create table i1 (id number primary key, name varchar2(10), note varchar2(100))",
    u"create table t1 (id number)",
    u"create table l1 (id number, region varchar2(2))",
    u"create index l1_ix on l1 (id)",
    u"create table iv1 (id number)",
    u"create table e1 (deptno number(2), ename varchar2(10))",
    u"create table mv1 (id number)",
    u"create table docs (a number, b number, c number)",
    u"create table mlog$_docs (a number, b number, m_row$$ varchar2(255), snaptime$$ date)",
    u"create index docs_ix on docs (a)",
    u"create unique index docs_b_ix on docs (b)",
    u"create index docs_c_ix on docs (c)",
    u"create unique index docs_bc_ix on docs (b, c)",
    u"create index docs_ac_ix on docs (a, c)",
    u"create view docs_v as select a, b from docs",
    u"create view wide_v as select a aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa, b "
    u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb, "
    u"c cccccccccccccccccccccccccccccc from docs",
    u"comment on table docs_v is 'the view'",
    u"create sequence up_seq start with 5 increment by 2 nocache",
    u"create sequence down_seq increment by -1 maxvalue -1 minvalue -1000 cache 20 cycle",
    u"create synonym docs_syn for docs",
    u"create or replace trigger \"SCOTT\".\"trg2\" before insert on docs for each row "
    u"when (new.a > 0) begin null; end;",
    u"create trigger trg3 after update of b or delete on \"DOCS\" for each row begin null; end;",
    u"create trigger trg4 instead of insert on docs_v begin null; end;",
    u"create or replace package pkg as procedure p; end;",
    u"create or replace package body scott.pkg as procedure p is begin null; end; end;",
    u"create or replace procedure proc1(a number) is\nbegin\n  null;\nend;",
};

// One string of statements, each ended by a semicolon, run after kObjects. The UPDATEs find their
// rows by name and would change nothing if those objects were not there yet. Quotes inside values
// are doubled for SQL, so '''A'', ''B''' is stored as 'A', 'B'. In dict_part_key_columns the last
// value is 1 for REGION, which comes out as the subpartition key of C1, and 0 for the partition
// keys. MV2 and MV3 name MV1 as their table, and all three snapshots are expected with the same
// storage.
const char kSeed[] =
    "UPDATE dict_tables SET partitioned = 'YES', tablespace_name = NULL WHERE table_name IN "
    "('R1', 'H1', 'C1', 'L1', 'IV1');"
    "INSERT INTO dict_part_tables(owner, table_name, partitioning_type, subpartitioning_type) "
    "VALUES ('SCOTT', 'R1', 'RANGE', 'NONE'), ('SCOTT', 'H1', 'HASH', 'NONE'), ('SCOTT', 'C1', "
    "'RANGE', 'LIST'), ('SCOTT', 'L1', 'LIST', 'LIST');"
    "INSERT INTO dict_part_tables(owner, table_name, partitioning_type, subpartitioning_type, "
    "\"interval\") VALUES ('SCOTT', 'IV1', 'RANGE', 'NONE', 'NUMTOYMINTERVAL(1,''MONTH'')');"
    "UPDATE dict_indexes SET partitioned = 'YES', tablespace_name = NULL WHERE index_name = "
    "'L1_IX';"
    "INSERT INTO dict_part_indexes(owner, index_name, table_name, partitioning_type, locality) "
    "VALUES ('SCOTT', 'L1_IX', 'L1', 'HASH', 'GLOBAL');"
    "INSERT INTO dict_constraints(owner, constraint_name, constraint_type, table_name, "
    "generated) VALUES ('SCOTT', 'L1_REF', 'F', 'L1', 'USER NAME');"
    "INSERT INTO dict_part_key_columns VALUES ('SCOTT', 'R1', 'TABLE', 'SOLD', 1, 0), ('SCOTT', "
    "'H1', 'TABLE', 'ID', 1, 0), ('SCOTT', 'C1', 'TABLE', 'SOLD', 1, 0), ('SCOTT', 'C1', 'TABLE', "
    "'REGION', 1, 1);"
    "INSERT INTO dict_tab_partitions(table_owner, table_name, partition_name, high_value, "
    "partition_position, tablespace_name) VALUES ('SCOTT', 'R1', 'P2019', 'TO_DATE('' "
    "2020-01-01 00:00:00'', ''SYYYY-MM-DD HH24:MI:SS'')', 1, 'USERS'), ('SCOTT', 'R1', 'PMAX', "
    "'MAXVALUE', 2, 'DATA'), ('SCOTT', 'H1', 'SYS_P1', NULL, 1, 'TS1'), ('SCOTT', 'H1', 'SYS_P2', "
    "NULL, 2, 'TS2'), ('SCOTT', 'H1', 'SYS_P3', NULL, 3, 'TS1'), ('SCOTT', 'H1', 'SYS_P4', NULL, "
    "4, 'TS2');"
    "INSERT INTO dict_tab_partitions(table_owner, table_name, composite, partition_name, "
    "subpartition_count, high_value, partition_position, tablespace_name) VALUES ('SCOTT', 'C1', "
    "'YES', 'P1', 2, '100', 1, NULL), ('SCOTT', 'C1', 'YES', 'P2', 1, 'MAXVALUE', 2, NULL);"
    "INSERT INTO dict_tab_subpartitions(table_owner, table_name, partition_name, "
    "subpartition_name, high_value, subpartition_position, tablespace_name) VALUES ('SCOTT', "
    "'C1', 'P1', 'SP1', '''A'', ''B''', 1, 'USERS'), ('SCOTT', 'C1', 'P1', 'SP2', '''C''', 2, "
    "'DATA'), ('SCOTT', 'C1', 'P2', 'SP3', 'DEFAULT', 1, 'DATA');"
    "UPDATE dict_indexes SET partitioned = 'YES', tablespace_name = NULL WHERE index_name = "
    "'R1_IX';"
    "INSERT INTO dict_part_indexes(owner, index_name, table_name, partitioning_type, locality) "
    "VALUES ('SCOTT', 'R1_IX', 'R1', 'RANGE', 'LOCAL');"
    "INSERT INTO dict_ind_partitions(index_owner, index_name, partition_name, high_value, "
    "partition_position, tablespace_name) VALUES ('SCOTT', 'R1_IX', 'P2019', 'x', 1, 'USERS'), "
    "('SCOTT', 'R1_IX', 'PMAX', 'MAXVALUE', 2, 'DATA');"
    "UPDATE dict_tables SET iot_type = 'IOT', tablespace_name = NULL WHERE table_name = 'I1';"
    "UPDATE dict_indexes SET index_type = 'IOT - TOP', pct_threshold = 50, include_column = 2, "
    "compression = 'ENABLED', prefix_length = 1 WHERE table_name = 'I1';"
    "INSERT INTO dict_tables(owner, table_name, iot_name, iot_type, tablespace_name) VALUES "
    "('SCOTT', 'SYS_IOT_OVER_1', 'I1', 'IOT_OVERFLOW', 'DATA');"
    "UPDATE dict_tables SET temporary = 'Y', duration = 'SYS$SESSION', tablespace_name = NULL, "
    "degree = '4', monitoring = 'NO' WHERE table_name = 'T1';"
    "INSERT INTO dict_clusters(owner, cluster_name, key_size, cluster_type, function, hashkeys, "
    "single_table) VALUES ('SCOTT', 'CLU', 512, 'HASH', 'HASH EXPRESSION', 1000, 'Y'), ('SCOTT', "
    "'ICLU', NULL, 'INDEX', NULL, NULL, 'N'), ('SCOTT', 'NOEXPR', 2048, 'HASH', 'HASH "
    "EXPRESSION', 10, 'N');"
    "INSERT INTO dict_clu_columns VALUES ('SCOTT', 'ICLU', 'DEPTNO', 'E1', 'DEPTNO');"
    "INSERT INTO dict_cluster_hash_expressions VALUES ('SCOTT', 'CLU', 'mod(deptno, 97)');"
    "INSERT INTO dict_columns(owner, table_name, column_name, column_id, data_type, data_length, "
    "data_precision, nullable) VALUES ('SCOTT', 'CLU', 'DEPTNO', 1, 'NUMBER', 22, 2, 'Y'), "
    "('SCOTT', 'ICLU', 'DEPTNO', 1, 'NUMBER', 22, 2, 'Y');"
    "UPDATE dict_tables SET cluster_name = 'ICLU' WHERE table_name = 'E1';"
    "INSERT INTO dict_db_links VALUES ('SCOTT', 'REMOTE.WORLD', 'SCOTT', 'remotehost', NULL), "
    "('SCOTT', 'CU.WORLD', 'CURRENT_USER', 'cu', NULL), ('PUBLIC', 'PUB.WORLD', 'APP', "
    "'pub''host', NULL);"
    "INSERT INTO dict_libraries(owner, library_name, file_spec) VALUES ('SCOTT', 'LIB', "
    "'/opt/lib/libx.so');"
    "INSERT INTO dict_synonyms VALUES ('PUBLIC', 'S_EMP', 'SCOTT', 'EMP', 'REMOTE_DB');"
    "INSERT INTO dict_snapshots(owner, name, table_name, master_owner, master, can_use_log, "
    "updatable, refresh_method, type, query, refresh_mode, prebuilt, last_refresh, next, "
    "start_with) VALUES ('SCOTT', 'MV1', 'MV1', 'SCOTT', 'DOCS', 'YES', 'NO', 'ROWID', 'FAST', "
    "'select * from docs', 'DEMAND', 'NO', '2020-01-01 00:00:00', NULL, NULL), ('SCOTT', 'MV2', "
    "'MV1', 'SCOTT', 'DOCS', 'YES', 'YES', 'PRIMARY KEY', 'COMPLETE', 'select a from docs', "
    "'PERIODIC', 'NO', NULL, 'sysdate + 1', '2021-02-03 04:05:06'), ('SCOTT', 'MV3', 'MV1', "
    "'SCOTT', 'DOCS', 'NO', 'NO', 'COMPLEX', 'NEVER', 'select b from docs', 'DEMAND', 'YES', "
    "NULL, 'x', NULL);"
    "INSERT INTO dict_snapshot_logs(log_owner, master, log_table, log_trigger, rowids, "
    "primary_key, filter_columns) VALUES ('SCOTT', 'DOCS', 'MLOG$_DOCS', NULL, 'YES', 'YES', "
    "'YES');"
    "UPDATE dict_indexes SET index_type = 'NORMAL/REV', degree = '4', compression = 'ENABLED', "
    "prefix_length = 1 WHERE index_name = 'DOCS_IX';"
    "UPDATE dict_indexes SET index_type = 'BITMAP' WHERE index_name = 'DOCS_B_IX';"
    "UPDATE dict_indexes SET index_type = 'FUNCTION-BASED BITMAP' WHERE index_name = 'DOCS_C_IX';"
    "UPDATE dict_indexes SET table_type = 'CLUSTER', table_name = 'ICLU' WHERE index_name = "
    "'DOCS_BC_IX';"
    "UPDATE dict_indexes SET index_type = 'DOMAIN', ityp_owner = 'CTXSYS', ityp_name = "
    "'CONTEXT', parameters = 'lexer my''lex' WHERE index_name = 'DOCS_AC_IX';";

// Gives each test its own set of seeded objects: the login, then kObjects, then kSeed, in that
// order, since the statements need a session and the seed needs the objects.
class DdlObjectsTest : public DdlTest {
protected:
    void SetUp() override
    {
        DdlTest::SetUp();
        for (const char16_t* sql : kObjects)
            Exec(sql);
        Seed(kSeed);
    }
};

// expected is a string of its own rather than a pointer because many cases are put together with
// Segment at run time.
struct Case {
    const char16_t* type;
    const char16_t* name;
    const char16_t* owner;
    std::u16string expected;
};

// Each text is compared whole, so a changed blank or tab in these statements shows here. The
// trailing blanks before line breaks are part of what is checked.
TEST_F(DdlObjectsTest, EveryObjectKind)
{
    const std::u16string heap = Segment(u"USERS", 0, true);
    // Clusters put TABLESPACE on a row of its own and write no LOGGING, so their cases reuse the
    // heap attributes from PCTFREE on.
    const std::u16string physical = heap.substr(heap.find(u"PCTFREE"));
    // Values to trace from the seed: H1's four partitions lie in TS1, TS2, TS1, TS2, which is
    // written as PARTITIONS 4 STORE IN (TS1, TS2). I1's include_column 2 is its second column, so
    // INCLUDING NAME, and its prefix_length 1 gives COMPRESS 1. MV1 has a last refresh and reads
    // BUILD IMMEDIATE, MV2 has none and reads BUILD DEFERRED, MV3 is prebuilt. In WIDE_V three
    // names of 30 characters make 90 alone, so the third starts a new row. R1's local index
    // partitions are written without bounds, though high_value is filled.
    const Case kCases[] = {
        {u"VIEW", u"DOCS_V", u"SCOTT",
         u"CREATE OR REPLACE FORCE VIEW SCOTT.DOCS_V\n\t(A, B) \nAS \nselect a, b from docs\n/\n\n"
         u"COMMENT ON TABLE SCOTT.DOCS_V IS 'the view'\n/\n"},
        // The list breaks after the ", " that would carry a name past column 70.
        {u"VIEW", u"WIDE_V", u"SCOTT",
         u"CREATE OR REPLACE FORCE VIEW SCOTT.WIDE_V\n\t(AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA, "
         u"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB, \n\tCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC) \nAS \n"
         u"select a aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa, b bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb, c "
         u"cccccccccccccccccccccccccccccc from docs\n/\n"},
        {u"SEQUENCE", u"UP_SEQ", u"SCOTT",
         u"CREATE SEQUENCE SCOTT.UP_SEQ \n\tINCREMENT BY 2 \n\tSTART WITH 5 \n\tMAXVALUE "
         u"9999999999999999999999999999 \n\tNOMINVALUE \n\tNOCYCLE \n\tNOORDER \n\tNOCACHE \n/\n"},
        {u"SEQUENCE", u"DOWN_SEQ", u"SCOTT",
         u"CREATE SEQUENCE SCOTT.DOWN_SEQ \n\tINCREMENT BY -1 \n\tSTART WITH -1 \n\tNOMAXVALUE "
         u"\n\tMINVALUE -1000 \n\tCYCLE \n\tNOORDER \n\tCACHE 20\n/\n"},
        {u"SYNONYM", u"DOCS_SYN", u"SCOTT",
         u"CREATE OR REPLACE SYNONYM SCOTT.DOCS_SYN \n\tFOR SCOTT.DOCS\n/\n"},
        {u"SYNONYM", u"S_EMP", u"PUBLIC",
         u"CREATE OR REPLACE PUBLIC SYNONYM S_EMP \n\tFOR SCOTT.EMP@REMOTE_DB\n/\n"},
        // Each name of the head gets its owner where the description has none, so that a DBA
        // running the script makes the trigger in its schema on its table.
        {u"TRIGGER", u"trg2", u"SCOTT",
         u"CREATE OR REPLACE TRIGGER \"SCOTT\".\"trg2\" before insert on SCOTT.docs for each "
         u"row\nWHEN (new.a > 0)\nbegin null; end;\n/\n"},
        {u"TRIGGER", u"TRG3", u"SCOTT",
         u"CREATE OR REPLACE TRIGGER SCOTT.trg3 after update of b or delete on SCOTT.\"DOCS\" for "
         u"each row\nbegin null; end;\n/\n"},
        {u"TRIGGER", u"TRG4", u"SCOTT",
         u"CREATE OR REPLACE TRIGGER SCOTT.trg4 instead of insert on SCOTT.docs_v\nbegin null; "
         u"end;\n/\n"},
        {u"PACKAGE", u"PKG", u"SCOTT",
         u"CREATE OR REPLACE PACKAGE SCOTT.pkg as procedure p; end;\n/\n"},
        // The body names its owner itself, which is then not written twice.
        {u"PACKAGE BODY", u"PKG", u"SCOTT",
         u"CREATE OR REPLACE PACKAGE BODY scott.pkg as procedure p is begin null; end; end;\n/\n"},
        {u"PROCEDURE", u"PROC1", u"SCOTT",
         u"CREATE OR REPLACE PROCEDURE SCOTT.proc1(a number) is\nbegin\n  null;\nend;\n/\n"},
        {u"INDEX", u"DOCS_IX", u"SCOTT",
         u"CREATE INDEX SCOTT.DOCS_IX\n\tON SCOTT.DOCS (A) \n\t" + Segment(u"USERS", 1, false) +
             u"PARALLEL 4 COMPRESS 1 REVERSE \n/\n"},
        // A bitmap head, function-based or not, is never UNIQUE; nor is an index on a
        // cluster.
        {u"INDEX", u"DOCS_B_IX", u"SCOTT",
         u"CREATE BITMAP INDEX SCOTT.DOCS_B_IX\n\tON SCOTT.DOCS (B) \n\t" +
             Segment(u"USERS", 1, false) + u"\n/\n"},
        {u"INDEX", u"DOCS_C_IX", u"SCOTT",
         u"CREATE BITMAP INDEX SCOTT.DOCS_C_IX\n\tON SCOTT.DOCS (C) \n\t" +
             Segment(u"USERS", 1, false) + u"\n/\n"},
        {u"INDEX", u"DOCS_BC_IX", u"SCOTT",
         u"CREATE INDEX SCOTT.DOCS_BC_IX\n\tON CLUSTER SCOTT.ICLU \n\t" +
             Segment(u"USERS", 1, false) + u"\n/\n"},
        {u"INDEX", u"DOCS_AC_IX", u"SCOTT",
         u"CREATE INDEX SCOTT.DOCS_AC_IX\n\tON SCOTT.DOCS (A, C) \n\tINDEXTYPE IS "
         u"CTXSYS.CONTEXT\n\tPARAMETERS('lexer my''lex') \n/\n"},
        {u"LIBRARY", u"LIB", u"SCOTT",
         u"CREATE OR REPLACE LIBRARY SCOTT.LIB \nIS '/opt/lib/libx.so'\n/\n"},
        // Never the password: the placeholder, also for the session user's own link.
        {u"DATABASE LINK", u"REMOTE.WORLD", u"SCOTT",
         u"CREATE DATABASE LINK REMOTE.WORLD \n\tCONNECT TO SCOTT \n\tIDENTIFIED BY PASSWORD "
         u"\n\tUSING 'remotehost' \n/\n"},
        {u"DATABASE LINK", u"CU.WORLD", u"SCOTT",
         u"CREATE DATABASE LINK CU.WORLD \n\tCONNECT TO CURRENT_USER \n\tUSING 'cu' \n/\n"},
        {u"DATABASE LINK", u"PUB.WORLD", u"PUBLIC",
         u"CREATE PUBLIC DATABASE LINK PUB.WORLD \n\tCONNECT TO APP \n\tIDENTIFIED BY PASSWORD "
         u"\n\tUSING 'pub''host' \n/\n"},
        {u"CLUSTER", u"CLU", u"SCOTT",
         u"CREATE CLUSTER SCOTT.CLU ( \n\tDEPTNO\t\t\t\t\t\tNUMBER(2)\n) \nSIZE 512 \n"
         u"SINGLE TABLE HASHKEYS 1000 HASH IS mod(deptno, 97) \nTABLESPACE USERS \n" +
             physical + u"\n/\n"},
        {u"CLUSTER", u"ICLU", u"SCOTT",
         u"CREATE CLUSTER SCOTT.ICLU ( \n\tDEPTNO\t\t\t\t\t\tNUMBER(2)\n) \nINDEX \n"
         u"TABLESPACE USERS \n" +
             physical + u"\n/\n"},
        {u"TABLE", u"R1", u"SCOTT",
         u"CREATE TABLE SCOTT.R1 ( \n\tID\t\t\t\t\t\t\tNUMBER,\n\tSOLD\t\t\t\t\t\tDATE\n) \n"
         u"PARTITION BY RANGE(SOLD) ( \n"
         u"\tPARTITION P2019 VALUES LESS THAN(TO_DATE(' 2020-01-01 00:00:00', 'SYYYY-MM-DD "
         u"HH24:MI:SS')) \n\t\t" +
             Segment(u"USERS", 2, true) +
             u", \n\tPARTITION PMAX VALUES LESS THAN(MAXVALUE) \n\t\t" + Segment(u"DATA", 2, true) +
             u"\n)\nMONITORING \n/\n\nCREATE INDEX SCOTT.R1_IX\n\tON SCOTT.R1 (SOLD) \nLOCAL( \n"
             u"\tPARTITION P2019 " +
             Segment(u"USERS", 1, false) + u", \n\tPARTITION PMAX " + Segment(u"DATA", 1, false) +
             u"\n)\n/\n"},
        {u"TABLE", u"H1", u"SCOTT",
         u"CREATE TABLE SCOTT.H1 ( \n\tID\t\t\t\t\t\t\tNUMBER\n) \nPARTITION BY HASH(ID) \n"
         u"PARTITIONS 4 STORE IN (TS1, TS2)\nMONITORING \n/\n"},
        // A composite partition's attributes come from its own first subpartition.
        {u"TABLE", u"C1", u"SCOTT",
         u"CREATE TABLE SCOTT.C1 ( \n\tID\t\t\t\t\t\t\tNUMBER,\n\tSOLD\t\t\t\t\t\tDATE,\n"
         u"\tREGION\t\t\t\t\t\tVARCHAR2(2)\n) \n"
         u"PARTITION BY RANGE(SOLD) SUBPARTITION BY LIST(REGION) ( \n"
         u"\tPARTITION P1 VALUES LESS THAN(100) \n\t\t" +
             Segment(u"USERS", 2, true) +
             u"\n\t(SUBPARTITION SP1 VALUES ('A', 'B') TABLESPACE USERS,\n"
             u"\t SUBPARTITION SP2 VALUES ('C') TABLESPACE DATA), \n"
             u"\tPARTITION P2 VALUES LESS THAN(MAXVALUE) \n\t\t" +
             Segment(u"DATA", 2, true) +
             u"\n\t(SUBPARTITION SP3 VALUES (DEFAULT) TABLESPACE DATA)\n)\nMONITORING \n/\n"},
        // What has no clause here is said in a comment line, never dropped in silence.
        {u"TABLE", u"L1", u"SCOTT",
         u"CREATE TABLE SCOTT.L1 ( \n\tID\t\t\t\t\t\t\tNUMBER,\n"
         u"\tREGION\t\t\t\t\t\tVARCHAR2(2)\n"
         u"\t-- constraint L1_REF of type F was not generated\n) \n"
         u"-- partitioning LIST-LIST was not generated\nMONITORING \n/\n\n"
         u"CREATE INDEX SCOTT.L1_IX\n\tON SCOTT.L1 (ID) \n"
         u"-- partitioning HASH was not generated\n/\n"},
        // Its RANGE alone would make an interval-partitioned table a plain range one.
        {u"TABLE", u"IV1", u"SCOTT",
         u"CREATE TABLE SCOTT.IV1 ( \n\tID\t\t\t\t\t\t\tNUMBER\n) \n"
         u"-- partitioning INTERVAL was not generated\nMONITORING \n/\n"},
        {u"TABLE", u"I1", u"SCOTT",
         u"CREATE TABLE SCOTT.I1 ( \n\tID\t\t\t\t\t\t\tNUMBER,\n"
         u"\tNAME\t\t\t\t\t\tVARCHAR2(10),\n\tNOTE\t\t\t\t\t\tVARCHAR2(100), \n"
         u"\tPRIMARY KEY(ID) \n) \nORGANIZATION INDEX " +
             Segment(u"USERS", 0, false) +
             u"PCTTHRESHOLD 50 COMPRESS 1 \nINCLUDING NAME OVERFLOW " + Segment(u"DATA", 0, true) +
             u"MONITORING \n/\n"},
        {u"TABLE", u"T1", u"SCOTT",
         u"CREATE GLOBAL TEMPORARY TABLE SCOTT.T1 ( \n\tID\t\t\t\t\t\t\tNUMBER\n) \n"
         u"ON COMMIT PRESERVE ROWS \n/\n"},
        {u"TABLE", u"E1", u"SCOTT",
         u"CREATE TABLE SCOTT.E1 ( \n\tDEPTNO\t\t\t\t\t\tNUMBER(2),\n"
         u"\tENAME\t\t\t\t\t\tVARCHAR2(10)\n) \nCLUSTER ICLU(DEPTNO)MONITORING \n/\n"},
        {u"SNAPSHOT", u"MV1", u"SCOTT",
         u"CREATE SNAPSHOT SCOTT.MV1 \n\tTABLESPACE USERS LOGGING PCTFREE 10 PCTUSED 40 "
         u"MAXTRANS 255 \n\t\tSTORAGE(INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED ) \n"
         u"\tBUILD IMMEDIATE \n\tREFRESH FAST ON DEMAND WITH ROWID \nAS select * from docs\n/\n"},
        {u"SNAPSHOT", u"MV2", u"SCOTT",
         u"CREATE SNAPSHOT SCOTT.MV2 \n\tTABLESPACE USERS LOGGING PCTFREE 10 PCTUSED 40 "
         u"MAXTRANS 255 \n\t\tSTORAGE(INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED ) \n"
         u"\tBUILD DEFERRED \n\tREFRESH COMPLETE ON DEMAND WITH PRIMARY KEY START WITH "
         u"TO_DATE('2021-02-03 04:05:06', 'YYYY-MM-DD HH24:MI:SS') NEXT sysdate + 1 FOR UPDATE "
         u"\nAS select a from docs\n/\n"},
        {u"SNAPSHOT", u"MV3", u"SCOTT",
         u"CREATE SNAPSHOT SCOTT.MV3 \n\tTABLESPACE USERS LOGGING PCTFREE 10 PCTUSED 40 "
         u"MAXTRANS 255 \n\t\tSTORAGE(INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED ) \n"
         u"\tON PREBUILT TABLE \n\tNEVER REFRESH \nAS select b from docs\n/\n"},
        {u"SNAPSHOT LOG", u"DOCS", u"SCOTT",
         u"CREATE SNAPSHOT LOG ON SCOTT.DOCS \n\tTABLESPACE USERS LOGGING PCTFREE 10 PCTUSED 40 "
         u"MAXTRANS 255 \n\t\tSTORAGE(INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED ) \n"
         u"\tWITH PRIMARY KEY, ROWID (A, B) \n\tINCLUDING NEW VALUES \n/\n"},
    };
    // Source reports a failing code with the generator's message before the texts are compared,
    // and the loop goes on, so one run shows every kind that differs.
    for (const Case& c : kCases)
        EXPECT_EQ(Source(c.type, c.name, c.owner), c.expected) << to_utf8(c.name);
}

// The options are global and are changed step by step, so each expectation depends on the
// assignments above it.
TEST_F(DdlObjectsTest, OptionsShapeTheText)
{
    // Format 0 leaves out owners, also where the stored source names one: the trigger made as
    // "SCOTT"."trg2" becomes "trg2", keeping its own quotes.
    g_option.OBJECT_NAME_FORMAT = 0;
    g_option.GET_GRANT_SQL = 0;
    EXPECT_EQ(Source(u"TRIGGER", u"trg2"),
              u"CREATE OR REPLACE TRIGGER \"trg2\" before insert on docs for each row\n"
              u"WHEN (new.a > 0)\nbegin null; end;\n/\n");
    EXPECT_EQ(Source(u"PACKAGE", u"PKG"),
              u"CREATE OR REPLACE PACKAGE pkg as procedure p; end;\n/\n");
    // Without owners the synonym names the object of the schema the text runs in.
    EXPECT_EQ(Source(u"SYNONYM", u"DOCS_SYN"),
              u"CREATE OR REPLACE SYNONYM DOCS_SYN \n\tFOR DOCS\n/\n");

    // Owners come back, the index, table and column names are quoted though the tablespace is not,
    // and the short storage form drops INITRANS, MAXTRANS, the free lists and the buffer pool.
    g_option.OBJECT_NAME_FORMAT = 1;
    g_option.COPY_QUOTED_NAME = 1;
    g_option.STORAGE_FORMAT = 1;
    EXPECT_EQ(Source(u"INDEX", u"DOCS_IX"),
              u"CREATE INDEX \"SCOTT\".\"DOCS_IX\"\n\tON \"SCOTT\".\"DOCS\" (\"A\") \n"
              u"\tTABLESPACE USERS LOGGING PCTFREE 10 \n"
              u"\t\tSTORAGE(INITIAL 64K NEXT 1M MINEXTENTS 1 MAXEXTENTS UNLIMITED ) "
              u"PARALLEL 4 COMPRESS 1 REVERSE \n/\n");

    // Bodies follow their package or type; a type without a body ends with its own "/" line.
    g_option.COPY_QUOTED_NAME = 0;
    g_option.GET_BODY_SQL = 1;
    g_option.GET_GRANT_SQL = 1;
    // The package needs a grant to show where grants go: the text repeats it after the head and
    // again after the body.
    Exec(u"grant execute on pkg to public");
    // The grant writes the name in upper case, PKG, while the head and body keep the lower-case
    // pkg of their source.
    EXPECT_EQ(Source(u"PACKAGE", u"PKG"),
              u"CREATE OR REPLACE PACKAGE SCOTT.pkg as procedure p; end;\n/\n"
              u"\nGRANT EXECUTE ON SCOTT.PKG TO PUBLIC;\n\n\n\n"
              u"CREATE OR REPLACE PACKAGE BODY scott.pkg as procedure p is begin null; end; end;\n"
              u"/\n\nGRANT EXECUTE ON SCOTT.PKG TO PUBLIC;\n\n");
    // A type that does not exist is no failure: Source still expects code 0, and only two line
    // breaks are written.
    EXPECT_EQ(Source(u"TYPE", u"NO_SUCH_TYPE"), u"\n\n");
}

// Covers three outcomes: an error with no text, an error that leaves the text written so far, and
// a type word that matches nothing and gives neither.
TEST_F(DdlObjectsTest, MissingObjectsAndFailures)
{
    // message is compared with what Generate took from g_msg_buf, empty when code is 0; text is
    // what was written before the failure.
    struct Failure {
        const char16_t* type;
        const char16_t* name;
        int code;
        const char16_t* message;
        const char16_t* text;
    };
    // NOEXPR is seeded as a hash cluster with an expression but without a row in
    // dict_cluster_hash_expressions, so the generator gets as far as HASHKEYS 10 and stops. It has
    // no columns either, hence the empty list, and its key size 2048 reads 2K. The last two cases
    // show that type words must match exactly: MV1 is written under SNAPSHOT, and lower-case table
    // is not TABLE.
    const Failure kFailures[] = {
        {u"TABLE", u"NONE", 1, u"get_table_properties failed", u""},
        {u"INDEX", u"NONE", 1, u"get_index_properties failed", u""},
        {u"SEQUENCE", u"NONE", 1, u"create_sequence_source failed", u""},
        {u"SYNONYM", u"NONE", 1, u"create_synonym_source failed", u""},
        {u"DATABASE LINK", u"NONE", 1, u"create_database_link_source failed", u""},
        {u"LIBRARY", u"NONE", 1, u"create_database_link_source failed", u""},
        {u"CLUSTER", u"NONE", 1, u"get_cluster_properties failed", u""},
        {u"SNAPSHOT", u"NONE", 1, u"get_snapshot_properties failed", u""},
        {u"SNAPSHOT LOG", u"NONE", 1, u"get_snapshot_properties failed", u""},
        {u"VIEW", u"NONE", 1, u"ViewのSQLが取得できませんでした", u""},
        // Text written before the failure stays, with its "/" line.
        {u"CLUSTER", u"NOEXPR", 1, u"create_hash_expression failed",
         u"CREATE CLUSTER SCOTT.NOEXPR ( \n\n) \nSIZE 2K \nHASHKEYS 10 \n/\n"},
        {u"TRIGGER", u"NONE", 1, u"create_trigger_source failed", u""},
        // Nothing to write is no failure: no "/" line either.
        {u"MATERIALIZED VIEW", u"MV1", 0, u"", u""},
        {u"table", u"DOCS", 0, u"", u""},
    };
    for (const Failure& f : kFailures) {
        // Generate and not Source, which would report each expected failure as one of the test.
        const Result r = Generate(f.type, f.name);
        EXPECT_EQ(r.code, f.code) << to_utf8(f.type);
        EXPECT_EQ(r.message, f.message) << to_utf8(f.type);
        EXPECT_EQ(r.text, f.text) << to_utf8(f.type);
    }

    // A foreign key whose referenced key has gone ends the table there.
    Seed("INSERT INTO dict_constraints(owner, constraint_name, constraint_type, table_name, "
         "r_owner, r_constraint_name, delete_rule, generated) VALUES ('SCOTT', 'LOST_FK', 'R', "
         "'H1', 'SCOTT', 'GONE', 'NO ACTION', 'USER NAME');");
    // The seeded key refers to a constraint GONE that is not in the dictionary. The text breaks
    // off inside the foreign key clause, so H1's PARTITION BY is missing, yet the closing "/" row
    // is still written.
    const Result lost = Generate(u"TABLE", u"H1");
    EXPECT_EQ(lost.code, 1);
    EXPECT_EQ(lost.message, u"error in create_reference_columns");
    EXPECT_EQ(lost.text, u"CREATE TABLE SCOTT.H1 ( \n\tID\t\t\t\t\t\t\tNUMBER, \n"
                         u"\tCONSTRAINT LOST_FK FOREIGN KEYREFERENCES \n/\n");
}

// Puts one check and one NOT NULL through the states in turn by editing their dictionary rows,
// then looks for the matching words in both places they are written.
TEST_F(DdlTest, ConstraintStatesFollowTheDictionary)
{
    // Both constraints are named because the UPDATEs below find them by name.
    Exec(u"create table states (m number constraint state_nn not null, n number, "
         u"constraint state_ck check (n > 0))");
    // states is the SET part of an UPDATE, pasted in as it stands; words is the text it must give,
    // with the trailing blank the check clause has. The last case fixes the order of the words:
    // RELY, DISABLE, NOVALIDATE.
    struct Case {
        const char* states;
        const char16_t* words;
    } const cases[] = {
        {"status = 'ENABLED'", u""},
        {"\"deferrable\" = 'DEFERRABLE'", u"DEFERRABLE "},
        {"\"deferrable\" = 'DEFERRABLE', deferred = 'DEFERRED'", u"DEFERRABLE INITIALLY DEFERRED "},
        {"rely = 'RELY'", u"RELY "},
        {"status = 'DISABLED'", u"DISABLE "},
        {"validated = 'NOT VALIDATED'", u"NOVALIDATE "},
        {"rely = 'RELY', status = 'DISABLED', validated = 'NOT VALIDATED'",
         u"RELY DISABLE NOVALIDATE "},
    };
    for (const Case& c : cases) {
        // The first UPDATE puts the states back to their defaults, so a case does not inherit from
        // the one before; the second applies the case. The joined string is a temporary that lives
        // until Seed returns, so c_str() stays valid through the call.
        Seed((std::string("UPDATE dict_constraints SET \"deferrable\" = 'NOT DEFERRABLE', "
                          "deferred = 'IMMEDIATE', rely = NULL, status = 'ENABLED', validated = "
                          "'VALIDATED' WHERE constraint_name IN ('STATE_CK', 'STATE_NN');"
                          "UPDATE dict_constraints SET ") +
              c.states + " WHERE constraint_name IN ('STATE_CK', 'STATE_NN');")
                 .c_str());
        const std::u16string text = Source(u"TABLE", u"STATES");
        // A string copy, so that it can be joined and cut below. The NOT NULL clause has a blank
        // before its words and none after: for "RELY " the trailing blank is cut and one put in
        // front, and for the empty case nothing is added, since the comma follows NOT NULL
        // directly.
        const std::u16string words = c.words;
        // The line break after words is part of the match, so an extra state word would make this
        // fail, the empty case included.
        EXPECT_NE(text.find(u"\tCONSTRAINT STATE_CK CHECK(N > 0) " + words + u"\n"),
                  std::u16string::npos)
            << c.states << "\n"
            << to_utf8(text);
        // A named NOT NULL keeps the same states in its column's line.
        EXPECT_NE(text.find(u"CONSTRAINT STATE_NN NOT NULL" +
                            (words.empty() ? u"" : u" " + words.substr(0, words.size() - 1)) +
                            u","),
                  std::u16string::npos)
            << c.states << "\n"
            << to_utf8(text);
    }
}

// States the database keeps as the server does, written back as they were made: a deferrable
// check or NOT NULL, a disabled NOT NULL (a check then, as the column may hold nulls) and a
// DEFAULT ON NULL, whose column's NOT NULL is its own.
TEST_F(DdlTest, DeferrableDisabledAndOnNullColumnsAreWrittenBack)
{
    // The column v gets its NOT NULL from DEFAULT ON NULL, w and n have named ones, and c has a
    // check, so each line below comes from one column.
    Exec(u"create table gen_d (v varchar2(5) default on null 'x', w number constraint gen_w_nn "
         u"not null deferrable initially deferred, c number constraint gen_c_ck check (c > 0) "
         u"deferrable, n number constraint gen_n_nn not null disable)");
    const std::u16string text = Source(u"TABLE", u"GEN_D");
    // Only fragments are matched, each with its end. The comma after the first two shows that they
    // stand in their column's line, while the last one's closing bracket shows that the disabled
    // NOT NULL of n has moved to the table's constraint list and ends it. Disabling it brings
    // NOVALIDATE with it.
    for (const char16_t* written :
         {u"DEFAULT ON NULL 'x'\tNOT NULL,",
          u"CONSTRAINT GEN_W_NN NOT NULL DEFERRABLE INITIALLY DEFERRED,",
          u"CONSTRAINT GEN_C_CK CHECK(C > 0) DEFERRABLE , \n",
          u"CONSTRAINT GEN_N_NN CHECK(\"N\" IS NOT NULL) DISABLE NOVALIDATE \n)"})
        EXPECT_NE(text.find(written), std::u16string::npos) << to_utf8(written) << "\n"
                                                            << to_utf8(text);
}

// What the script round trip cannot show yet: a compressed table keeps COMPRESS, a partitioned
// table's storage comes before its partition list (the grammar's order), and a bitmap index of a
// partitioned table keeps LOCAL.
TEST_F(DdlTest, PhysicalPropertiesComeBeforePartitionsAndKeepCompressionAndLocality)
{
    Exec(u"create table packed (id number)");
    // The flag is set in the dictionary rather than in the statement, and must still reach the
    // text as COMPRESS.
    Seed("UPDATE dict_tables SET compression = 'ENABLED' WHERE table_name = 'PACKED'");
    EXPECT_NE(Source(u"TABLE", u"PACKED").find(u"BUFFER_POOL DEFAULT ) COMPRESS "),
              std::u16string::npos)
        << to_utf8(Source(u"TABLE", u"PACKED"));
    Exec(u"create table sales (id number, sold date, region varchar2(2)) partition by range "
         u"(sold) (partition sales_all values less than (maxvalue))");
    // Oracle allows a bitmap index on a partitioned table only as a local one, so the text would
    // not run without the word.
    Exec(u"create bitmap index sales_bx on sales (region) local");
    // The server names no tablespace for a partitioned table; an older one did.
    Seed("UPDATE dict_tables SET tablespace_name = 'USERS' WHERE table_name = 'SALES'");
    const std::u16string text = Source(u"TABLE", u"SALES");
    // The leading line break matches TABLESPACE only at the start of a row, where the table's
    // storage stands, and not after the tabs of a partition or an index.
    const size_t storage = text.find(u"\nTABLESPACE USERS ");
    const size_t partitions = text.find(u"PARTITION BY RANGE(SOLD)");
    ASSERT_NE(partitions, std::u16string::npos) << to_utf8(text);
    // No check for npos is needed on storage: it is the largest size_t, so a missing clause fails
    // this comparison too.
    EXPECT_LT(storage, partitions) << to_utf8(text);
    const size_t index = text.find(u"CREATE BITMAP INDEX SCOTT.SALES_BX");
    ASSERT_NE(index, std::u16string::npos) << to_utf8(text);
    // The search starts at the index statement, so a LOCAL earlier in the text cannot satisfy it.
    EXPECT_NE(text.find(u"\nLOCAL", index), std::u16string::npos) << to_utf8(text);
}

// Reads a value longer than the smallest read size and checks both the text and the global size
// afterwards.
TEST_F(DdlTest, LongValuesAreReadWholeAndTheReadSizeComesBack)
{
    Exec(u"create table big (n number)");
    // 6 + 70000 + 1 = 70007 characters, more than the first size below, 0x10000 or 65536, and less
    // than the second, 0x100000 or 1048576.
    const std::string condition = "n in (" + std::string(70000, '1') + ")";
    Seed(("INSERT INTO dict_constraints(owner, constraint_name, constraint_type, table_name, "
          "search_condition, generated) VALUES ('SCOTT', 'BIG_CK', 'C', 'BIG', '" +
          condition + "', 'USER NAME');")
             .c_str());
    // The three sizes are too small for the value, large enough, and zero; the whole condition
    // must come out each time.
    for (int size : {0x10000, 0x100000, 0}) {
        g_long_read_buf_size = size;
        const std::u16string text = Source(u"TABLE", u"BIG");
        // Built from the iterators, which widens each char to a UTF-16 unit; that works because
        // the condition is plain ASCII.
        EXPECT_NE(text.find(u"CHECK(" + std::u16string(condition.begin(), condition.end()) + u") "),
                  std::u16string::npos)
            << size;
        // The size must be as it was before the call, except that 0 is left as 1.
        EXPECT_EQ(g_long_read_buf_size, size > 0 ? size : 1);
    }
    // The size is a global, and the loop leaves it at 1, which later tests in the process would
    // inherit.
    g_long_read_buf_size = 0x10000;
}

} // namespace

// A storage detail the dictionary cannot give never costs the object: an index-organised table
// whose key index is not found is written without that index's storage, and says so.
TEST_F(DdlTest, AnIndexOrganisedTableWithoutItsKeyIndexIsStillWritten)
{
    Exec(u"create table iot_r (k number primary key, v varchar2(10)) organization index");
    // The undisturbed text comes first, to show that the storage is there before the seeds take
    // parts of the dictionary away.
    const std::u16string whole = Source(u"TABLE", u"IOT_R");
    EXPECT_NE(whole.find(u"ORGANIZATION INDEX TABLESPACE"), std::u16string::npos)
        << to_utf8(whole);
    // A threshold the dictionary does not hold is no bare keyword the server would refuse.
    Seed("UPDATE dict_indexes SET pct_threshold = NULL WHERE table_name = 'IOT_R'");
    const std::u16string unknown = Source(u"TABLE", u"IOT_R");
    EXPECT_EQ(unknown.find(u"PCTTHRESHOLD"), std::u16string::npos) << to_utf8(unknown);
    // The key index is now an ordinary one by its type, so the generator no longer finds the index
    // that holds the organisation's storage.
    Seed("UPDATE dict_indexes SET index_type = 'NORMAL' WHERE table_name = 'IOT_R'");
    // Source expects code 0 here as well: the missing storage becomes a comment row in the text
    // and not an error.
    const std::u16string bare = Source(u"TABLE", u"IOT_R");
    EXPECT_NE(bare.find(u"ORGANIZATION INDEX \n-- the storage of the index organisation was not "
                        u"found: not written\n"),
              std::u16string::npos)
        << to_utf8(bare);
}

// An identity column's sequence comes with its table: it is named in a comment, with no "/" that
// would run the comment as a statement, and a plain sequence is still written whole.
TEST_F(DdlTest, AnIdentitySequenceIsACommentAndNoStatement)
{
    Exec(u"create table ident_t (id number generated always as identity, v number)");
    Exec(u"create sequence plain_seq");
    WCHAR sequence[200] = {};
    // The server makes up the sequence's name, so it is read from the dictionary; sizeof gives the
    // buffer's size in bytes.
    ASSERT_EQ(oci_select_str(g_session,
                             u"select sequence_name from user_tab_identity_cols where table_name = "
                             u"'IDENT_T'",
                             sequence, sizeof sequence, g_msg_buf, u""),
              0)
        << to_utf8(g_msg_buf);
    // The whole text is compared, so a line break or "/" after the comment would fail here.
    EXPECT_EQ(Source(u"SEQUENCE", sequence),
              u"-- SCOTT." + std::u16string(sequence) +
                  u": the sequence of identity column IDENT_T.ID, made with its table");
    // Only the start is compared, enough to show that an ordinary sequence does not fall into the
    // identity case.
    EXPECT_TRUE(Source(u"SEQUENCE", u"PLAIN_SEQ").starts_with(u"CREATE SEQUENCE SCOTT.PLAIN_SEQ"));
}

// A default drawing from the owner's sequence names the owner only where the text names owners:
// written without them, the text makes its table in another schema, with that schema's sequence.
TEST_F(DdlTest, ASequenceDefaultNamesItsOwnerAsTheNamesDo)
{
    Exec(u"create sequence dflt_seq");
    // The statement gives no owner, so the "SCOTT" of the first case below does not come from the
    // table's own words.
    Exec(u"create table dflt_t (v number default dflt_seq.nextval)");
    // The quotes are expected although this test does not turn COPY_QUOTED_NAME on. The line break
    // that ends each text shows that nothing follows the default.
    const struct {
        int nameFormat;
        const char16_t* written;
    } kCases[] = {
        {1, u"DEFAULT \"SCOTT\".\"DFLT_SEQ\".\"NEXTVAL\"\n"},
        {0, u"DEFAULT \"DFLT_SEQ\".\"NEXTVAL\"\n"},
    };
    for (const auto& c : kCases) {
        // The table stays the same; only the option changes between the two runs, so the
        // difference in the default comes from it alone.
        g_option.OBJECT_NAME_FORMAT = c.nameFormat;
        const std::u16string text = Source(u"TABLE", u"DFLT_T");
        EXPECT_NE(text.find(c.written), std::u16string::npos) << c.nameFormat << "\n" << to_utf8(text);
    }
}
