// The dictionary queries that the program's object browser, completion, DDL generator, explain
// plan and post-login steps send, each run as written on a fixture schema made by DDL and
// seeded with Oracle-only properties: none may fail. (The DBMS_OUTPUT blocks belong to the
// PL/SQL interpreter's tests.)
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "dictionary_fixture.h"
#include "ocilite/api/admin_api.h"

namespace {

// One statement as the program sends it, together with the values it is run with. The struct has
// no constructor, so each entry of the list below is filled by position from braces: the text
// first, then the inner braces with the values. Swapping the two members would break every entry.
// A statement without placeholders carries {}, which gives an empty vector, so the test can pass
// binds along in the same way for every entry without asking whether there are any.
struct ClientQuery {
    // Points to a string literal, so nothing has to free it and it lives as long as the program.
    // The literal is split over many source lines, but the compiler joins the neighbouring pieces
    // with nothing between them, so a blank that separates two words must stand inside one of the
    // pieces. The \n, \t, double blanks and trailing blanks are part of what is tested and should
    // not be tidied. The first word and the lower-case piece "dba_" also steer how the test runs
    // the statement, so their spelling matters.
    const char* sql;
    // Entry n is the value for placeholder :Xn, whatever the order in which the placeholders
    // appear in the text. The all_synonyms query for remote objects names :X1 in its select list
    // before :X0 in its where clause, yet "SCOTT", meant for the owner, comes first. A placeholder
    // used several times has one entry: the last query of the list uses :X0 three times and gives
    // one value. All values are strings, even for a number: column_id = :X2 is given "1" and
    // relies on the conversion that SQL makes in the comparison.
    std::vector<std::string> binds;
};

// Entries run in list order within a shard, and a few lean on it: the delete from plan_table
// clears earlier tarn_edit rows, explain plan writes new ones, and the lpad query reads them back
// as a tree. Keep the three together; if a shard boundary fell between them, the last could pass
// without reading a plan. Near twins, differing in a column or in '' put in its place, are
// separate statements, not duplicates. In the column queries decode matches NULL with NULL, so
// precision 10 gives "10,2" for scale 2 but plain "10" for scale 0 or NULL.
const ClientQuery kClientQueries[] = {
    {"select a.table_name, a.tablespace_name \nfrom all_tables a \nwhere a.owner = :X0 \norder by "
     "table_name",
     {"SCOTT"}},
    {"select b.table_name, b.comments \nfrom all_tab_comments b \nwhere b.owner = :X0 \nand "
     "b.table_type = :X1 \n",
     {"SCOTT", "TABLE"}},
    {"select b.mview_name table_name, b.comments \nfrom all_mview_comments b \nwhere b.owner = :X0 "
     "\n",
     {"SCOTT"}},
    {"select a.view_name \nfrom all_views a \nwhere a.owner = :X0 \norder by view_name", {"SCOTT"}},
    {"select b.table_name view_name, b.comments \nfrom all_tab_comments b \nwhere b.owner = :X0 "
     "\nand b.table_type = :X1 \n",
     {"SCOTT", "VIEW"}},
    {"select a.synonym_name, a.table_owner, a.table_name, a.db_link \nfrom all_synonyms a \nwhere "
     "a.owner = :X0 \nand a.db_link is null \n",
     {"SCOTT"}},
    {"select b.table_name, b.comments \nfrom all_tab_comments b \nwhere b.owner = :X0 \n",
     {"SCOTT"}},
    {"select a.synonym_name, :X1 comments, a.table_owner, a.table_name, a.db_link \nfrom "
     "all_synonyms a \nwhere a.owner = :X0 \nand a.db_link is not null \n",
     {"SCOTT", ""}},
    {"select cluster_name, cluster_type, tablespace_name \nfrom all_clusters \nwhere owner = :X0 "
     "\norder by cluster_name",
     {"SCOTT"}},
    {"select db_link, username, host \nfrom all_db_links \nwhere owner = :X0 \norder by db_link",
     {"SCOTT"}},
    {"select index_name, uniqueness, table_owner, table_name, tablespace_name \nfrom all_indexes "
     "\nwhere owner = :X0 \norder by index_name",
     {"SCOTT"}},
    {"select trigger_name, table_owner, table_name, trigger_type, triggering_event, status \nfrom "
     "all_triggers \nwhere owner = :X0 \norder by trigger_name",
     {"SCOTT"}},
    {"select name, table_name, master_view, master_owner, master,  \n\tmaster_link, last_refresh "
     "\nfrom all_snapshots \nwhere owner = :X0 \norder by name",
     {"SCOTT"}},
    {"select master, log_table, log_trigger, current_snapshots \nfrom all_snapshot_logs \nwhere "
     "log_owner = :X0 \norder by log_table",
     {"SCOTT"}},
    {"select object_name, status, last_ddl_time, created \nfrom all_objects \nwhere owner = :X0 "
     "\nand object_type = :X1 \norder by object_name",
     {"SCOTT", "TABLE"}},
    {"select a.column_id, a.column_name, \n\tdecode(a.data_type_mod, NULL, NULL, a.data_type_mod "
     "||  ' ') || a.data_type as data_type, \ndecode(a.data_type_owner, NULL, "
     "\tdecode(a.data_type,  \n\t\t'NUMBER', a.data_precision || decode(a.data_scale, 0, NULL, "
     "NULL, NULL, ',' || a.data_scale), \n\t\t'FLOAT', a.data_precision, \n\t\t'BINARY_FLOAT', "
     "NULL, \n\t\t'BINARY_DOUBLE', NULL, \n\t\t'NVARCHAR2', decode(a.char_used, 'C', "
     "a.char_length, a.data_length), \n\t\t'NCHAR', decode(a.char_used, 'C', a.char_length, "
     "a.data_length), \n\t\t'VARCHAR2', decode(a.char_used, 'C', a.char_length, a.data_length), "
     "\n\t\t'CHAR', decode(a.char_used, 'C', a.char_length, a.data_length), \n\t\t'DATE', NULL, "
     "\n\t\t'ROWID', NULL, \n\t\t'LONG', NULL, \n\t\t'LONG RAW', NULL, \n\t\t'INTERVAL YEAR(2) TO "
     "MONTH', NULL, \n\t\t'INTERVAL DAY(2) TO SECOND(6)', NULL, \n\t\t'BLOB', NULL, \n\t\t'CLOB', "
     "NULL, \n\t\t'NCLOB', NULL, \n\t\t'BFILE', NULL, \n\t\ta.data_length), NULL) data_length, "
     "a.char_used, \n\ta.nullable, a.data_default, b.comments \nfrom all_tab_columns a, "
     "all_col_comments b \nwhere a.table_name = b.table_name \nand a.column_name = b.column_name "
     "\nand a.owner = b.owner \nand a.owner = :X0 \nand a.table_name = :X1 \norder by a.column_id",
     {"SCOTT", "ORDERS"}},
    {"select a.column_id, a.column_name, \n\tdecode(a.data_type_mod, NULL, NULL, a.data_type_mod "
     "||  ' ') || a.data_type as data_type, \ndecode(a.data_type_owner, NULL, "
     "\tdecode(a.data_type,  \n\t\t'NUMBER', a.data_precision || decode(a.data_scale, 0, NULL, "
     "NULL, NULL, ',' || a.data_scale), \n\t\t'FLOAT', a.data_precision, \n\t\t'NVARCHAR2', "
     "a.char_col_decl_length, \n\t\t'NCHAR', a.char_col_decl_length, \n\t\t'DATE', NULL, "
     "\n\t\t'ROWID', NULL, \n\t\t'LONG', NULL, \n\t\t'BLOB', NULL, \n\t\t'CLOB', NULL, "
     "\n\t\t'NCLOB', NULL, \n\t\t'BFILE', NULL, \n\t\ta.data_length), NULL) data_length, "
     "\n\ta.nullable, a.data_default, b.comments \nfrom all_tab_columns a, all_col_comments b "
     "\nwhere a.table_name = b.table_name \nand a.column_name = b.column_name \nand a.owner = "
     "b.owner \nand a.owner = :X0 \nand a.table_name = :X1 \norder by a.column_id",
     {"SCOTT", "ORDERS"}},
    {"select a.column_id, a.column_name, a.data_type, \n\tdecode(a.data_type,  \n\t\t'NUMBER', "
     "a.data_precision || decode(a.data_scale, 0, NULL, NULL, NULL, ',' || a.data_scale), "
     "\n\t\t'NVARCHAR2', data_length / 2, \n\t\t'DATE', NULL, \n\t\t'ROWID', NULL, \n\t\t'LONG', "
     "NULL, \n\t\ta.data_length) data_length, \n\ta.nullable, a.data_default, b.comments \nfrom "
     "all_tab_columns a, all_col_comments b \nwhere a.table_name = b.table_name \nand "
     "a.column_name = b.column_name \nand a.owner = b.owner \nand a.owner = :X0 \nand a.table_name "
     "= :X1 \norder by a.column_id",
     {"SCOTT", "ORDERS"}},
    {"select value from nls_session_parameters \nwhere parameter = :X0", {"NLS_DATE_FORMAT"}},
    {"alter session set NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'", {}},
    {"select value \nfrom nls_database_parameters \nwhere parameter = :X0 \n", {"NLS_DATE_FORMAT"}},
    {"select table_owner, table_name \nfrom all_synonyms \nwhere owner = :X0 \nand synonym_name = "
     ":X1 \n",
     {"SCOTT", "ORD"}},
    {"select i.column_name \nfrom all_ind_columns i, all_constraints c \nwhere c.owner = "
     "i.table_owner \nand c.table_name = i.table_name \nand c.constraint_name = i.index_name \nand "
     "c.owner = :X0 \nand c.table_name = :X1 \nand c.constraint_type = 'P' \n",
     {"SCOTT", "ORDERS"}},
    {"select i.column_name \nfrom all_ind_columns i, all_constraints c \nwhere c.owner = "
     "i.table_owner \nand c.table_name = i.table_name \nand c.index_name = i.index_name \nand "
     "c.owner = :X0 \nand c.table_name = :X1 \nand c.constraint_type = 'P' \n",
     {"SCOTT", "ORDERS"}},
    {"select distinct object_name, object_name as org_object_name, \n\t'PUBLIC SYNONYM' as "
     "object_type \nfrom all_objects \nwhere owner = 'PUBLIC' \nand object_type = 'SYNONYM' \nand "
     "object_name not like '%/%' \n",
     {}},
    {"select distinct column_name, column_name as org_column_name, data_type \nfrom "
     "all_tab_columns \nwhere owner = :X0",
     {"SCOTT"}},
    {"delete from plan_table where statement_id = 'tarn_edit'", {}},
    {"explain plan set statement_id = 'tarn_edit' for \nselect o.id, d.dname from orders o, dept2 "
     "d where o.dept = d.deptno order by o.placed",
     {}},
    {"select lpad (' ', 4*(LEVEL-1)) || \n\toperation || ' ' || options || ' ' || object_name || ' "
     "' || \n\tdecode(id, 0, 'Cost = ' || position) QueryPlan \nFROM plan_table \nstart with id = "
     "0 and statement_id = 'tarn_edit' \nconnect by prior id = parent_id and statement_id = "
     "'tarn_edit' \norder by id, position",
     {}},
    {"select a.column_id, a.column_name, \n\tdecode(a.data_type_mod, NULL, NULL, a.data_type_mod "
     "||  ' ') || a.data_type as data_type, \ndecode(a.data_type_owner, NULL, "
     "\tdecode(a.data_type,  \n\t\t'NUMBER', a.data_precision || decode(a.data_scale, 0, NULL, "
     "NULL, NULL, ',' || a.data_scale), \n\t\t'FLOAT', a.data_precision, \n\t\t'BINARY_FLOAT', "
     "NULL, \n\t\t'BINARY_DOUBLE', NULL, \n\t\t'NVARCHAR2', decode(a.char_used, 'C', "
     "a.char_length, a.data_length), \n\t\t'NCHAR', decode(a.char_used, 'C', a.char_length, "
     "a.data_length), \n\t\t'VARCHAR2', decode(a.char_used, 'C', a.char_length, a.data_length), "
     "\n\t\t'CHAR', decode(a.char_used, 'C', a.char_length, a.data_length), \n\t\t'DATE', NULL, "
     "\n\t\t'ROWID', NULL, \n\t\t'LONG', NULL, \n\t\t'LONG RAW', NULL, \n\t\t'INTERVAL YEAR(2) TO "
     "MONTH', NULL, \n\t\t'INTERVAL DAY(2) TO SECOND(6)', NULL, \n\t\t'BLOB', NULL, \n\t\t'CLOB', "
     "NULL, \n\t\t'NCLOB', NULL, \n\t\t'BFILE', NULL, \n\t\ta.data_length), NULL) data_length, "
     "a.char_used, \n\ta.nullable, a.data_default, '' comments \nfrom all_tab_columns a \nwhere "
     "a.owner = :X0 \nand a.table_name = :X1 \norder by a.column_id",
     {"SCOTT", "ORDERS"}},
    {"select a.column_id, a.column_name, \n\tdecode(a.data_type_mod, NULL, NULL, a.data_type_mod "
     "||  ' ') || a.data_type as data_type, \ndecode(a.data_type_owner, NULL, "
     "\tdecode(a.data_type,  \n\t\t'NUMBER', a.data_precision || decode(a.data_scale, 0, NULL, "
     "NULL, NULL, ',' || a.data_scale), \n\t\t'FLOAT', a.data_precision, \n\t\t'NVARCHAR2', "
     "a.char_col_decl_length, \n\t\t'NCHAR', a.char_col_decl_length, \n\t\t'DATE', NULL, "
     "\n\t\t'ROWID', NULL, \n\t\t'LONG', NULL, \n\t\t'BLOB', NULL, \n\t\t'CLOB', NULL, "
     "\n\t\t'NCLOB', NULL, \n\t\t'BFILE', NULL, \n\t\ta.data_length), NULL) data_length, "
     "\n\ta.nullable, a.data_default, '' comments \nfrom all_tab_columns a \nwhere a.owner = :X0 "
     "\nand a.table_name = :X1 \norder by a.column_id",
     {"SCOTT", "ORDERS"}},
    {"select a.column_id, a.column_name, a.data_type, \n\tdecode(a.data_type,  \n\t\t'NUMBER', "
     "a.data_precision || decode(a.data_scale, 0, NULL, NULL, NULL, ',' || a.data_scale), "
     "\n\t\t'NVARCHAR2', data_length / 2, \n\t\t'DATE', NULL, \n\t\t'ROWID', NULL, \n\t\t'LONG', "
     "NULL, \n\t\ta.data_length) data_length, \n\ta.nullable, a.data_default, '' comments \nfrom "
     "all_tab_columns a \nwhere a.owner = :X0 \nand a.table_name = :X1 \norder by a.column_id",
     {"SCOTT", "ORDERS"}},
    {"select text_length, text \nfrom all_views \nwhere owner = :X0 \nand view_name = :X1 \n",
     {"SCOTT", "ORDERS_V"}},
    {"select * from all_tables \nwhere owner = :X0 \nand table_name = :X1 \n", {"SCOTT", "ORDERS"}},
    {"select * from all_views \nwhere owner = :X0 \nand view_name = :X1 \n", {"SCOTT", "ORDERS_V"}},
    {"select * from all_synonyms \nwhere owner = :X0 \nand synonym_name = :X1 \n",
     {"SCOTT", "ORD"}},
    {"select * from all_clusters \nwhere owner = :X0 \nand cluster_name = :X1 \n",
     {"SCOTT", "CLU"}},
    {"select * from all_db_links \nwhere owner = :X0 \nand db_link = :X1 \n",
     {"SCOTT", "REMOTE.WORLD"}},
    {"select * from all_indexes \nwhere owner = :X0 \nand index_name = :X1 \n",
     {"SCOTT", "ORDERS_IX"}},
    {"select * from all_triggers \nwhere owner = :X0 \nand trigger_name = :X1 \n",
     {"SCOTT", "ORDERS_TRG"}},
    {"select * from all_sequences \nwhere sequence_owner = :X0 \nand sequence_name = :X1 \n",
     {"SCOTT", "ORDER_SEQ"}},
    {"select * from all_snapshots \nwhere owner = :X0 \nand name = :X1 \n", {"SCOTT", "SALES"}},
    {"select * from all_snapshot_logs \nwhere log_owner = :X0 \nand master = :X1 \n",
     {"SCOTT", "ORDERS"}},
    {"select * from all_libraries \nwhere owner = :X0 \nand library_name = :X1 \n",
     {"SCOTT", "LIB"}},
    {"select * from all_objects \nwhere owner = :X0 \nand object_name = :X1 \nand object_type = "
     ":X2 \n",
     {"SCOTT", "ORDERS", "TABLE"}},
    {"select grantor, grantee, privilege, grantable \nfrom all_tab_privs \nwhere table_schema = "
     ":X0 \nand table_name = :X1 \n",
     {"SCOTT", "ORDERS"}},
    {"select distinct owner, table_name \nfrom all_tab_columns \nwhere owner = :X0 \nand "
     "table_name = :X1 \n",
     {"SCOTT", "ORDERS"}},
    {"select distinct owner, table_name \nfrom all_tab_columns \nwhere table_name = :X0 \nand "
     "owner in (user, 'PUBLIC') \n",
     {"ORDERS"}},
    {"select u.default_tablespace from user_users u", {}},
    {"select u.default_tablespace from dba_users u where u.username = :X0", {"SCOTT"}},
    {"select table_owner, table_name \nfrom all_synonyms s \nwhere s.owner = 'PUBLIC' \nand "
     "s.synonym_name = :X0 \n",
     {"PUBS"}},
    {"select a.db_link, 'DATABASE LINK' \nfrom all_db_links a \nwhere a.owner = :X0 \n", {"SCOTT"}},
    {"select tablespace_name, 'TABLESPACE'  \nfrom user_ts_quotas \norder by tablespace_name \n",
     {}},
    {"select a.object_name,  \n\tdecode(min(a.position), 0, 'FUNCTION', 1, 'PROCEDURE') \nfrom "
     "all_arguments a \nwhere a.owner = :X0 \nand a.package_name= :X1 \ngroup by a.object_name \n",
     {"SYS", "DBMS_OUTPUT"}},
    {"select a.procedure_name as object_name, \n\t(select decode(min(aa.position), 0, 'FUNCTION', "
     "'PROCEDURE')  \n\tfrom all_arguments aa \n\twhere aa.owner = a.owner \n\tand aa.package_name "
     "= a.object_name \n\tand aa.object_name = a.procedure_name) proc_type \nfrom all_procedures a "
     "\nwhere a.owner = :X0 \nand a.object_name = :X1 \nand a.procedure_name is not null \norder "
     "by a.procedure_name \n",
     {"SYS", "DBMS_OUTPUT"}},
    {"select o.object_type \nfrom all_objects o \nwhere o.owner = :X0 \nand o.object_name = :X1 \n",
     {"SCOTT", "ORDERS"}},
    {"select 'NEXTVAL', 'SEQUENCE' from dual \nunion all \nselect 'CURRVAL', 'SEQUENCE' from dual "
     "\n",
     {}},
    {"select count(*) from all_users \nwhere username = :X0 \n", {"SCOTT"}},
    {"select distinct object_name, object_type \nfrom all_objects \nwhere owner = :X0 \n",
     {"SCOTT"}},
    {"select owner, object_id, package_name, object_name, overload, \n\targument_name, position, "
     "data_type, in_out \nfrom all_arguments \nwhere object_name = :X0 \nand ((package_name = "
     "'STANDARD' and owner = 'SYS') \n\t\tor (package_name is null and owner = user)) \nand "
     "data_level = 0 \nunion \nselect owner, object_id, package_name, object_name, overload, "
     "\n\targument_name, position, data_type, in_out \nfrom all_arguments \nwhere (object_name, "
     "owner) in ( \n\tselect s.table_name, s.table_owner from user_synonyms s \n\twhere "
     "s.synonym_name = :X0) \nand package_name is null \nand data_level = 0 \norder by object_id, "
     "package_name, object_name, overload, position \n",
     {"PUT_LINE"}},
    {"select owner, object_id, package_name, object_name, overload, \n\targument_name, position, "
     "data_type, in_out \nfrom all_arguments \nwhere object_name = :X0 \nand package_name = :X1 "
     "\nand owner = :X2 \nand data_level = 0 \norder by object_id, package_name, object_name, "
     "overload, position \n",
     {"PUT_LINE", "DBMS_OUTPUT", "SYS"}},
    {"select owner, object_id, package_name, object_name, overload, \n\targument_name, position, "
     "data_type, in_out \nfrom all_arguments \nwhere object_name = :X0 \nand package_name = :X1 "
     "\nand owner = user \nand data_level = 0 \nunion \nselect owner, object_id, package_name, "
     "object_name, overload, \n\targument_name, position, data_type, in_out \nfrom all_arguments "
     "\nwhere object_name = :X0 \nand package_name is null \nand owner = :X1 \nand data_level = 0 "
     "\nunion \nselect owner, object_id, package_name, object_name, overload, \n\targument_name, "
     "position, data_type, in_out \nfrom all_arguments \nwhere object_name = :X0 \nand "
     "(package_name, owner) in ( \n\tselect s.table_name, s.table_owner \n\tfrom all_synonyms s "
     "\n\twhere s.owner = 'PUBLIC' \n\tand s.synonym_name = :X1) \nand data_level = 0 \nunion "
     "\nselect owner, object_id, package_name, object_name, overload, \n\targument_name, position, "
     "data_type, in_out \nfrom all_arguments \nwhere (object_name, owner) in ( \n\tselect "
     "s.table_name, s.table_owner \n\tfrom all_synonyms s \n\twhere s.synonym_name = :X0 \n\tand "
     "s.owner = :X1) \nand package_name is null \nand data_level = 0 \norder by object_id, "
     "package_name, object_name, overload, position \n",
     {"PUT_LINE", "DBMS_OUTPUT"}},
    {"select username \nfrom all_users \norder by username \n", {}},
    {"select c.column_position column_id, c.column_name, i.data_type, \n\ti.data_length, "
     "i.nullable, i.comments, i.data_default, e.column_expression \nfrom all_ind_columns c, "
     "all_ind_expressions e, \n\t(select c.column_position, a.column_name, a.data_type, "
     "\ndecode(a.data_type_owner, NULL, \tdecode(a.data_type,  \n\t\t'NUMBER', a.data_precision || "
     "decode(a.data_scale, 0, NULL, NULL, NULL, ',' || a.data_scale), \n\t\t'FLOAT', "
     "a.data_precision, \n\t\t'BINARY_FLOAT', NULL, \n\t\t'BINARY_DOUBLE', NULL, "
     "\n\t\t'NVARCHAR2', decode(a.char_used, 'C', a.char_length, a.data_length), \n\t\t'NCHAR', "
     "decode(a.char_used, 'C', a.char_length, a.data_length), \n\t\t'VARCHAR2', "
     "decode(a.char_used, 'C', a.char_length, a.data_length), \n\t\t'CHAR', decode(a.char_used, "
     "'C', a.char_length, a.data_length), \n\t\t'DATE', NULL, \n\t\t'ROWID', NULL, \n\t\t'LONG', "
     "NULL, \n\t\t'LONG RAW', NULL, \n\t\t'INTERVAL YEAR(2) TO MONTH', NULL, \n\t\t'INTERVAL "
     "DAY(2) TO SECOND(6)', NULL, \n\t\t'BLOB', NULL, \n\t\t'CLOB', NULL, \n\t\t'NCLOB', NULL, "
     "\n\t\t'BFILE', NULL, \n\t\ta.data_length), NULL) data_length, a.char_used, \n\t\ta.nullable, "
     "b.comments, a.data_default \n\tfrom all_tab_columns a, all_col_comments b, all_ind_columns c "
     "\n\twhere c.table_owner = a.owner \n\tand  c.table_name = a.table_name \n\tand c.column_name "
     "= a.column_name \n\tand c.table_owner = b.owner \n\tand c.table_name = b.table_name \n\tand "
     "c.column_name = b.column_name \n\tand c.index_owner = :X0 \n\tand c.index_name = :X1) i "
     "\nwhere c.index_owner = e.index_owner(+) \nand c.index_name = e.index_name(+) \nand "
     "c.column_position = e.column_position(+) \nand c.column_position = i.column_position(+) "
     "\nand c.index_owner = :X0 \nand c.index_name = :X1 \norder by column_id \n",
     {"SCOTT", "ORDERS_IX"}},
    {"select c.column_position column_id, a.column_name, a.data_type, \n\tdecode(a.data_type,  "
     "\n\t\t'NUMBER', a.data_precision || decode(a.data_scale, 0, NULL, NULL, NULL, ',' || "
     "a.data_scale), \n\t\t'NVARCHAR2', data_length / 2, \n\t\t'DATE', NULL, \n\t\t'ROWID', NULL, "
     "\n\t\t'LONG', NULL, \n\t\ta.data_length) data_length, \n\ta.nullable, b.comments, "
     "a.data_default, '' column_expression \nfrom all_tab_columns a, all_col_comments b, "
     "all_ind_columns c \nwhere c.table_owner = a.owner \nand  c.table_name = a.table_name \nand "
     "c.column_name = a.column_name \nand c.table_owner = b.owner \nand c.table_name = "
     "b.table_name \nand c.column_name = b.column_name \nand c.index_owner = :X0 \nand "
     "c.index_name = :X1 \norder by column_id \n",
     {"SCOTT", "ORDERS_IX"}},
    {"select c.index_name, c.column_name, c.column_position, c.descend, \n\te.column_expression "
     "\nfrom all_ind_columns c, all_ind_expressions e \nwhere c.table_owner = :X0 \nand "
     "c.table_name = :X1 \nand c.index_owner = e.index_owner(+) \nand c.index_name = "
     "e.index_name(+) \nand c.column_position = e.column_position(+) \norder by c.index_name, "
     "c.column_position \n",
     {"SCOTT", "ORDERS"}},
    {"select index_name, column_name, column_position, '' descend, \n\t'' column_expression \nfrom "
     "all_ind_columns \nwhere table_owner = :X0 \nand table_name = :X1 \norder by index_name, "
     "column_position \n",
     {"SCOTT", "ORDERS"}},
    {"select constraint_name, constraint_type, search_condition, \n\tr_owner, r_constraint_name "
     "\nfrom all_constraints \nwhere owner = :X0 \nand table_name = :X1 \norder by constraint_name",
     {"SCOTT", "ORDERS"}},
    {"select r_constraint_name, owner, table_name, constraint_name from all_constraints \nwhere "
     "(r_owner, r_constraint_name) in \n\t(select owner, constraint_name from all_constraints "
     "\n\twhere owner = :X0 \n\tand table_name = :X1) \norder by r_constraint_name, owner, "
     "table_name, constraint_name",
     {"SCOTT", "ORDERS"}},
    {"select trigger_name, trigger_type, triggering_event, owner, status \nfrom all_triggers "
     "\nwhere table_owner = :X0 \nand table_name = :X1 \norder by trigger_name",
     {"SCOTT", "ORDERS"}},
    {"select object_name, argument_name, \n\tdata_type, in_out, position, overload \nfrom "
     "all_arguments \nwhere owner = :X0 \nand object_name = :X1 \nand package_name is null \norder "
     "by sequence",
     {"SCOTT", "ORDERS"}},
    {"select ap.procedure_name as object_name, argument_name, \n\tdata_type, nvl(in_out, 'IN') "
     "in_out, nvl(position, 1) position,  \n\taa.overload \nfrom all_procedures ap, all_arguments "
     "aa \nwhere ap.owner = :X0 \nand ap.object_name = :X1 \nand ap.procedure_name is not null "
     "\nand ap.owner = aa.owner(+) \nand ap.object_name = aa.package_name(+) \nand "
     "ap.procedure_name = aa.object_name(+) \norder by ap.procedure_name, aa.overload, aa.sequence "
     "\n",
     {"SYS", "DBMS_OUTPUT"}},
    {"select object_name, argument_name, \n\tdata_type, in_out, position, overload \nfrom "
     "all_arguments \nwhere owner = :X0 \nand package_name = :X1 \norder by object_name, overload, "
     "sequence",
     {"SYS", "DBMS_OUTPUT"}},
    {"select tablespace_name, decode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, \n\tpct_free, "
     "pct_used, ini_trans, max_trans, \n\tinitial_extent, next_extent, min_extents, max_extents, "
     "\n\tpct_increase, freelists, freelist_groups, buffer_pool, \n\tcache, monitoring, iot_type, "
     "iot_name, partitioned, \n\ttemporary, duration, ltrim(degree) degree, cluster_name, "
     "\n\ttable_type_owner, table_type \nfrom all_all_tables \nwhere owner = :X0 \nand "
     "table_name = :X1 \n",
     {"SCOTT", "ORDERS"}},
    {"select tablespace_name, '' logging, \n\tpct_free, pct_used, ini_trans, max_trans, "
     "\n\tinitial_extent, next_extent, min_extents, max_extents, \n\tpct_increase, freelists, "
     "freelist_groups, '' buffer_pool, \n\tcache, '' monitoring, '' iot_type, '' iot_name, '' "
     "partitioned, \n\t'' temporary, '' duration, ltrim(degree) degree, cluster_name, "
     "\n\t'' table_type_owner, '' table_type \nfrom all_tables \nwhere owner = :X0 \nand "
     "table_name = :X1 \n",
     {"SCOTT", "ORDERS"}},
    {"select index_type, table_owner, table_name, table_type, uniqueness, \n\tcompression, "
     "prefix_length, degree, partitioned, temporary, \n\tpct_free, ini_trans, max_trans, "
     "tablespace_name, \n\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, "
     "\n\tinitial_extent, next_extent, min_extents, max_extents, buffer_pool, \n\tfreelists, "
     "freelist_groups, pct_increase, ityp_owner, ityp_name, parameters \nfrom user_indexes \nwhere "
     "index_name = :X0 \n",
     {"ORDERS_IX"}},
    {"select '' index_type, table_owner, table_name, table_type, uniqueness, \n\t'' compression, "
     "'' prefix_length, '' degree, '' partitioned, '' temporary, \n\tpct_free, ini_trans, "
     "max_trans, tablespace_name, \n\t'' logging, \n\tinitial_extent, next_extent, min_extents, "
     "max_extents, '' buffer_pool, \n\tfreelists, freelist_groups, pct_increase \nfrom all_indexes "
     "\nwhere owner = :X0 \nand index_name = :X1 \n",
     {"SCOTT", "ORDERS_IX"}},
    {"select value \nfrom nls_database_parameters \nwhere parameter = 'NLS_LENGTH_SEMANTICS' \n",
     {}},
    {"select b.tab_column_name from user_tab_columns a, user_clu_columns b \nwhere a.table_name = "
     ":X0 \nand a.table_name = b.cluster_name \nand a.column_name = b.clu_column_name \nand "
     "b.table_name = :X1 \norder by a.column_id \n",
     {"CLU", "ORDERS"}},
    {"select b.tab_column_name from all_tab_columns a, dba_clu_columns b \nwhere a.owner = :X0 "
     "\nand a.table_name = :X1 \nand a.table_name = b.cluster_name \nand a.owner = b.owner \nand "
     "a.column_name = b.clu_column_name \nand b.table_name = :X2 \norder by a.column_id \n",
     {"SCOTT", "CLU", "ORDERS"}},
    {"select pct_free, ini_trans, max_trans, tablespace_name, \n\tdecode(logging, 'NO', "
     "'NOLOGGING', 'LOGGING') logging, \n\tinitial_extent, next_extent, min_extents, max_extents, "
     "buffer_pool, \n\tfreelists, freelist_groups, pct_increase, \n\tpct_threshold, compression, "
     "prefix_length, include_column \nfrom all_indexes a \nwhere a.owner = :X0 \nand a.table_name "
     "= :X1 \nand a.index_type = 'IOT - TOP' \n",
     {"SCOTT", "ORDERS"}},
    {"select tablespace_name, decode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, \n\tpct_free, "
     "pct_used, ini_trans, max_trans, \n\tinitial_extent, next_extent, min_extents, max_extents, "
     "\n\tpct_increase, freelists, freelist_groups, buffer_pool, \n\tcache, monitoring, iot_type, "
     "iot_name, partitioned \nfrom all_tables \nwhere owner = :X0 \nand iot_name = :X1 \n",
     {"SCOTT", "ORDERS"}},
    {"select column_name \nfrom all_tab_columns \nwhere owner = :X0 \nand table_name = :X1 \nand "
     "column_id = :X2 \n",
     {"SCOTT", "ORDERS", "1"}},
    {"select l.column_name, l.segment_name, s.tablespace_name, l.index_name, \n\tl.chunk, "
     "l.pctversion, l.retention, l.freepools, l.cache, \n\tl.logging, l.in_row, "
     "\n\ts.initial_extent, s.next_extent, s.max_extents, s.min_extents, \n\ts.pct_increase, "
     "s.buffer_pool, s.freelists, s.freelist_groups,  \n\ts.buffer_pool \nfrom user_lobs l, "
     "user_segments s \nwhere l.segment_name = s.segment_name \nand l.table_name = :X0 \nand "
     "s.segment_type = 'LOBSEGMENT' \n",
     {"ORDERS"}},
    {"select a.owner, a.index_name from all_indexes a \nwhere table_owner = :X0 \nand table_name = "
     ":X1 \nand table_type = 'TABLE' \nand index_name not in (select constraint_name from "
     "all_constraints b \n\twhere a.table_owner = b.owner \n\tand a.table_name = b.table_name) \n",
     {"SCOTT", "ORDERS"}},
    {"select comments \nfrom all_tab_comments b \nwhere owner = :X0 \nand table_name = :X1 \n",
     {"SCOTT", "ORDERS"}},
    {"select a.column_name, b.comments \nfrom all_tab_columns a, all_col_comments b \nwhere "
     "a.table_name = b.table_name \nand a.column_name = b.column_name \nand a.owner = b.owner "
     "\nand a.owner = :X0 \nand a.table_name = :X1 \norder by a.column_id",
     {"SCOTT", "ORDERS"}},
    {"select a.owner, a.constraint_name, a.constraint_type, a.search_condition, a.r_owner, "
     "\n\ta.r_constraint_name, a.delete_rule, a.status, a.deferrable, a.deferred, a.validated, "
     "\n\ta.generated, a.bad, a.rely \nfrom all_constraints a \nwhere a.owner = :X0 \nand "
     "a.table_name = :X1 \norder by a.constraint_name \n",
     {"SCOTT", "ORDERS"}},
    {"select a.owner, a.constraint_name, a.constraint_type, a.search_condition, a.r_owner, "
     "\n\ta.r_constraint_name, a.delete_rule, a.status, '' deferrable, '' deferred, '' validated, "
     "\n\t'USER NAME' generated, '' bad, '' rely \nfrom all_constraints a \nwhere a.owner = :X0 "
     "\nand a.table_name = :X1 \norder by a.constraint_name \n",
     {"SCOTT", "ORDERS"}},
    {"select a.column_name, a.constraint_name, a.position \nfrom all_cons_columns a \nwhere "
     "a.owner = :X0 \nand a.table_name = :X1 \norder by a.constraint_name, a.position \n",
     {"SCOTT", "ORDERS"}},
    {"select a.table_name, a.column_name, a.position \nfrom all_cons_columns a \nwhere a.owner = "
     ":X0 \nand a.constraint_name = :X1 \norder by a.position \n",
     {"SCOTT", "ORDERS_PK"}},
    {"select column_name \nfrom all_part_key_columns \nwhere owner = :X0 \nand name = :X1 \nand "
     "object_type like :X2 || '%' \norder by column_position",
     {"SCOTT", "SALES", "TABLE"}},
    {"select column_name \nfrom all_subpart_key_columns \nwhere owner = :X0 \nand name = :X1 \nand "
     "object_type like :X2 || '%' \norder by column_position",
     {"SCOTT", "SALES", "TABLE"}},
    {"select a.partitioning_type, a.subpartitioning_type \nfrom all_part_tables a \nwhere owner = "
     ":X0 \nand table_name = :X1 \n",
     {"SCOTT", "SALES"}},
    {"select composite, partition_name, subpartition_count, high_value, \n\ttablespace_name, "
     "pct_free, pct_used, ini_trans, max_trans, \n\tinitial_extent, next_extent, min_extent "
     "min_extents, max_extent max_extents, \n\tpct_increase, freelists, freelist_groups, "
     "\n\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, buffer_pool \nfrom "
     "all_tab_partitions \nwhere table_owner = :X0 \nand table_name = :X1 \norder by "
     "partition_position",
     {"SCOTT", "SALES"}},
    {"select distinct tablespace_name \nfrom all_tab_partitions \nwhere table_owner = :X0 \nand "
     "table_name = :X1 \n",
     {"SCOTT", "SALES"}},
    {"select tablespace_name, pct_free, pct_used, ini_trans, max_trans, \n\tinitial_extent, "
     "next_extent, min_extent min_extents, max_extent max_extents, \n\tpct_increase, freelists, "
     "freelist_groups, \n\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, buffer_pool "
     "\nfrom all_tab_subpartitions \nwhere table_owner = :X0 \nand table_name = :X1 \nand "
     "partition_name = :X2 \n",
     {"SCOTT", "SALES", "P1"}},
    {"select subpartition_name, high_value, tablespace_name \nfrom all_tab_subpartitions \nwhere "
     "table_owner = :X0 \nand table_name = :X1 \nand partition_name = :X2 \norder by "
     "subpartition_position",
     {"SCOTT", "SALES", "P1"}},
    {"select a.partitioning_type, a.subpartitioning_type, a.locality \nfrom all_part_indexes a "
     "\nwhere owner = :X0 \nand index_name = :X1 \n",
     {"SCOTT", "SALES_IX"}},
    {"select distinct tablespace_name \nfrom all_ind_partitions \nwhere index_owner = :X0 \nand "
     "index_name = :X1 \n",
     {"SCOTT", "SALES_IX"}},
    {"select composite, partition_name, subpartition_count, high_value, \n\ttablespace_name, "
     "pct_free, ini_trans, max_trans, \n\tinitial_extent, next_extent, min_extent min_extents, "
     "max_extent max_extents, \n\tpct_increase, freelists, freelist_groups, \n\tdecode(logging, "
     "'NO', 'NOLOGGING', 'LOGGING') logging, compression, buffer_pool \nfrom all_ind_partitions "
     "\nwhere index_owner = :X0 \nand index_name = :X1 \norder by partition_position",
     {"SCOTT", "SALES_IX"}},
    {"select tablespace_name, pct_free, ini_trans, max_trans, \n\tinitial_extent, next_extent, "
     "min_extent min_extents, max_extent max_extents, \n\tpct_increase, freelists, "
     "freelist_groups, \n\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, buffer_pool "
     "\nfrom all_ind_subpartitions \nwhere index_owner = :X0 \nand index_name = :X1 \nand "
     "partition_name = :X2 \n",
     {"SCOTT", "SALES_IX", "P1"}},
    {"select distinct tablespace_name \nfrom all_ind_subpartitions \nwhere index_owner = :X0 \nand "
     "index_name = :X1 \nand partition_name = :X2",
     {"SCOTT", "SALES_IX", "P1"}},
    {"select c.column_name, c.column_position, c.descend, \n\te.column_expression \nfrom "
     "all_ind_columns c, all_ind_expressions e \nwhere c.index_owner = :X0 \nand c.index_name = "
     ":X1 \nand c.index_owner = e.index_owner(+) \nand c.index_name = e.index_name(+) \nand "
     "c.column_position = e.column_position(+) \norder by c.column_position \n",
     {"SCOTT", "ORDERS_IX"}},
    {"select column_name, column_position, '' descend, '' column_expression \nfrom all_ind_columns "
     "\nwhere index_owner = :X0 \nand index_name = :X1 \norder by column_position",
     {"SCOTT", "ORDERS_IX"}},
    {"select owner, synonym_name, table_owner, table_name, db_link \nfrom all_synonyms \nwhere "
     "owner = :X0 \nand synonym_name = :X1 \n",
     {"SCOTT", "ORD"}},
    {"select sequence_owner, sequence_name, min_value, max_value,  \n\tincrement_by, cycle_flag,  "
     "\n\torder_flag, cache_size, last_number \nfrom all_sequences \nwhere sequence_owner = :X0 "
     "\nand sequence_name = :X1 \n",
     {"SCOTT", "ORDER_SEQ"}},
    {"select user owner, db_link, username, host, created, password \nfrom user_db_links \nwhere "
     "db_link = :X0 \n",
     {"REMOTE.WORLD"}},
    {"select owner, db_link, username, host, created, 'PASSWORD' password \nfrom all_db_links "
     "\nwhere owner = :X0 \nand db_link = :X1 \n",
     {"SCOTT", "REMOTE.WORLD"}},
    {"select description, when_clause, trigger_body, \ntrigger_type, triggering_event, "
     "base_object_type, table_name \nfrom all_triggers \nwhere owner = :X0 \nand trigger_name = "
     ":X1 \n",
     {"SCOTT", "ORDERS_TRG"}},
    {"select tablespace_name, pct_free, pct_used, key_size, ini_trans, max_trans,  "
     "\n\tinitial_extent, next_extent, min_extents, max_extents, pct_increase,  \n\tfreelists, "
     "freelist_groups, cluster_type, function, hashkeys, degree,  \n\tcache, buffer_pool, "
     "single_table \nfrom all_clusters \nwhere owner = :X0 \nand cluster_name = :X1 \n",
     {"SCOTT", "CLU"}},
    {"select hash_expression  \nfrom all_cluster_hash_expressions \nwhere owner = :X0 \nand "
     "cluster_name = :X1 \n",
     {"SCOTT", "CLU"}},
    {"select file_spec \nfrom all_libraries \nwhere owner = :X0 \nand library_name = :X1 \n",
     {"SCOTT", "LIB"}},
    {"select text \nfrom all_source \nwhere owner = :X0 \nand name = :X1 \nand type = :X2 \norder "
     "by line \n",
     {"SYS", "DBMS_OUTPUT", "PACKAGE"}},
    {"select owner, name, table_name, master_view, master_owner, owner, master_link, "
     "\n\tcan_use_log, updatable, refresh_method, fr_operations, cr_operations, \n\ttype, next, "
     "to_char(start_with, 'YYYY-MM-DD HH24:MI:SS') start_with, \n\trefresh_group, update_trig, "
     "update_log, last_refresh, \n\tquery, master_rollback_seg, refresh_mode, prebuilt \nfrom "
     "all_snapshots \nwhere owner = :X0 \nand name = :X1 \n",
     {"SCOTT", "SALES"}},
    {"select owner, name, table_name, master_view, master_owner, owner, master_link, "
     "\n\tcan_use_log, updatable, '' refresh_method, '' fr_operations, '' cr_operations, \n\ttype, "
     "next, to_char(start_with, 'YYYY-MM-DD HH24:MI:SS') start_with, \n\trefresh_group, "
     "update_trig, update_log, last_refresh, \n\tquery, '' master_rollback_seg, '' refresh_mode, "
     "'' prebuilt \nfrom all_snapshots \nwhere owner = :X0 \nand name = :X1 \n",
     {"SCOTT", "SALES"}},
    {"select master, log_table, log_trigger, rowids, primary_key, filter_columns \nfrom "
     "all_snapshot_logs \nwhere log_owner = :X0 \nand master = :X1 \n",
     {"SCOTT", "ORDERS"}},
    {"select master, log_table, log_trigger, '' rowids, '' primary_key, '' filter_columns \nfrom "
     "user_snapshot_logs \nwhere log_owner = :X0 \nand master = :X1 \n",
     {"SCOTT", "ORDERS"}},
    {"select type \nfrom all_snapshots \nwhere owner = :X0 \nand master = :X1 \n",
     {"SCOTT", "ORDERS"}},
    {"select user from dual \n", {}},
    {"alter session set NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'", {}},
    {"select sessiontimezone from dual", {}},
    {"select dbms_transaction.local_transaction_id() from dual", {}},
    {"select user from dual", {}},
    {"select name, type, line, text \nfrom user_source \norder by name, type, line \n", {}},
    {"select distinct object_name, object_name as org_object_name, \n\tobject_type \n, (select "
     "comments from all_tab_comments b where a.owner = b.owner and a.object_name = b.table_name "
     "and a.object_type = b.table_type) as comments \nfrom all_objects a \nwhere owner = :X0 \n",
     {"SCOTT"}},
    {"select distinct object_name, object_name as org_object_name, \n\tobject_type \n, '' as "
     "comments \nfrom all_objects a \nwhere owner = :X0 \nand object_type in (:X1,:X2,:X3) \n",
     {"SCOTT", "TABLE", "VIEW", "SEQUENCE"}},
    {"select index_type, table_owner, table_name, table_type, uniqueness, \n\tcompression, "
     "prefix_length, degree, partitioned, temporary, \n\tpct_free, ini_trans, max_trans, "
     "tablespace_name, \n\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, "
     "\n\tinitial_extent, next_extent, min_extents, max_extents, buffer_pool, \n\tfreelists, "
     "freelist_groups, pct_increase, ityp_owner, ityp_name, parameters \nfrom all_indexes \nwhere "
     "owner = :X0 \nand index_name = :X1 \n",
     {"SCOTT", "ORDERS_IX"}},
    {"select index_type, table_owner, table_name, table_type, uniqueness, \n\tcompression, "
     "prefix_length, degree, partitioned, temporary, \n\tpct_free, ini_trans, max_trans, "
     "tablespace_name, \n\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, "
     "\n\tinitial_extent, next_extent, min_extents, max_extents, buffer_pool, \n\tfreelists, "
     "freelist_groups, pct_increase \nfrom user_indexes \nwhere index_name = :X0 \n",
     {"ORDERS_IX"}},
    {"select index_type, table_owner, table_name, table_type, uniqueness, \n\tcompression, "
     "prefix_length, degree, partitioned, temporary, \n\tpct_free, ini_trans, max_trans, "
     "tablespace_name, \n\tdecode(logging, 'NO', 'NOLOGGING', 'LOGGING') logging, "
     "\n\tinitial_extent, next_extent, min_extents, max_extents, buffer_pool, \n\tfreelists, "
     "freelist_groups, pct_increase \nfrom all_indexes \nwhere owner = :X0 \nand index_name = :X1 "
     "\n",
     {"SCOTT", "ORDERS_IX"}},
    {"select l.column_name, l.segment_name, s.tablespace_name, l.index_name, \n\tl.chunk, "
     "l.pctversion, l.retention, l.freepools, l.cache, \n\tl.logging, l.in_row, "
     "\n\ts.initial_extent, s.next_extent, s.max_extents, s.min_extents, \n\ts.pct_increase, "
     "s.buffer_pool, s.freelists, s.freelist_groups,  \n\ts.buffer_pool \nfrom all_lobs l, "
     "dba_segments s \nwhere l.segment_name = s.segment_name \nand l.owner = :X0 \nand "
     "l.table_name = :X1 \nand s.segment_type = 'LOBSEGMENT' \n",
     {"SCOTT", "ORDERS"}},
    {"select parent_table_column, table_name, return_type \nfrom all_nested_tables \nwhere owner "
     "= :X0 \nand parent_table_name = :X1 \norder by parent_table_column \n",
     {"SCOTT", "ORDERS"}},
    {"select parent_table_column, table_name, return_type, parent_table_name \nfrom "
     "all_nested_tables \nwhere owner = :X0 \norder by parent_table_name, parent_table_column \n",
     {"SCOTT"}},
    {"select table_name \nfrom all_all_tables \nwhere owner = :X0 \nand iot_name is null \nand "
     "nested = 'NO' \nand table_name not in (select table_name from all_snapshots \n\twhere owner "
     "= :X0) \nand table_name not in (select log_table from all_snapshot_logs \n\twhere owner = "
     ":X0) \n",
     {"SCOTT"}},
};

// The list runs in a few shards of consecutive queries, each a test of its own, so that no one
// test grows with the list.
constexpr size_t kClientQueryShards = 3;

// Adds a shard number to the dictionary fixture, whose db and scott members the test body uses.
// TEST_P needs a class that is both a test fixture and a source of the parameter. As
// OciliteDictionary already brings the fixture side, only WithParamInterface is added here;
// TestWithParam would bring in a second testing::Test base and make the class ambiguous. The
// size_t is an index from 0 to kClientQueryShards - 1, and GetParam() hands it to the body. The
// class is empty, so a shard has the same set-up as the other dictionary tests.
class OciliteDictionaryShard : public OciliteDictionary,
                               public testing::WithParamInterface<size_t> {};

// Makes a DBA account, opens a second session with it, then sends this shard's part of the list
// through that session or through scott and checks the error code after each statement. The rows
// of the listed queries are not compared, so a query that finds nothing passes; what is tested is
// that the names, joins and functions in the text are accepted. The set-up uses ASSERT, since
// nothing after it makes sense without the account, and the loop uses EXPECT. googletest can run
// one shard alone, so each shard creates the account itself and relies on no other shard.
TEST_P(OciliteDictionaryShard, EveryQueryTheProgramSendsRuns)
{
    // The DBA_ views need the DBA role: an account that may connect as SYSDBA has it.
    using CreateAccount = int (*)(const char*, const char*, const char*, unsigned, char*, size_t);
    // The function is looked up by name at run time, so neither the compiler nor the linker checks
    // the spelling or the parameter list. The CreateAccount type above must therefore agree
    // exactly with the real function, in the order and width of its parameters and in its int
    // result. If the function's signature changes, this cast still compiles and the call goes
    // wrong at run time, so both have to be changed together.
    auto create = reinterpret_cast<CreateAccount>(db.symbol("ocilite_admin_create_account"));
    // Stops here if the lookup found nothing. An EXPECT would carry on into a call through a null
    // pointer, which would most likely end the whole test process and hide the results of the
    // tests that follow. ASSERT only returns from this test body and reports the failure.
    ASSERT_NE(create, nullptr);
    // Receives the text that explains a failed call. It starts as an empty string so that printing
    // it below is well defined even when the call has written nothing into it. It has to stay an
    // array: sizeof msg is then the full 256 bytes, whereas for a char pointer it would be the
    // size of the pointer, and the function would be told of a far smaller buffer.
    char msg[256] = "";
    // The flag OCILITE_ACCOUNT_SYSDBA is what sets this account apart from scott: it lets DBA1
    // connect as SYSDBA, and with that comes the role that the DBA_ views ask for. A result of 0
    // means success; with anything else the test ends here and msg is printed as the reason. The
    // call has to come before the login below, which uses the same name and password, so a change
    // to either must be made in both places.
    ASSERT_EQ(create(OciliteDb::tns(), "DBA1", "secret", OCILITE_ACCOUNT_SYSDBA, msg, sizeof msg),
              0)
        << msg;
    // An ordinary login with the new account, made through the fixture's db object. The result is
    // kept in a variable of its own because the session below is built from what it points to.
    // Locals are destroyed in reverse order, so dba goes first and dba_login after it; putting the
    // login in an inner scope, or resetting it before the loop ends, would break that order.
    auto dba_login = db.login("DBA1", "secret");
    // Only OCI_SUCCESS is accepted. A login that worked but came with a warning has the separate
    // code OCI_SUCCESS_WITH_INFO and would fail here too. The check stands before the session is
    // built, so that a failed login is reported as such and not as a row of errors from the
    // queries that would have used it.
    ASSERT_EQ(dba_login->rc, OCI_SUCCESS);
    // A second session beside scott, open for the whole loop. The two are different users with
    // their own settings: the alter session statements in the list run on scott and leave the date
    // format of this session as it was, and the words user and user_... in a query mean DBA1 here
    // but scott's own account there. A query that depends on the current user would therefore look
    // at other objects if it were sent through this session.
    SqlSession dba(*dba_login);
    // Taken from the array itself, so an entry added to the list is picked up and shared out
    // without a number to adjust. std::size accepts only a true array or a container; if the list
    // became a pointer, this line would no longer compile, where a division of sizeof values would
    // quietly give a wrong count. The result is a size_t like GetParam() and the number of shards,
    // so the arithmetic below stays in one unsigned type.
    const size_t count = std::size(kClientQueries);
    // Shard k takes the entries from k * count / 3 up to, but not including, (k + 1) * count / 3.
    // The end of one shard is the start of the next, so no entry is run twice or left out. With 10
    // entries the shards are 0 to 2, 3 to 5 and 6 to 9. The multiplication must come before the
    // division: 10 / 3 is 3, and 3 * 3 would stop the last shard at 9 and skip entry 9. With fewer
    // entries than shards, some shards get an empty range and run no listed query.
    for (size_t i = GetParam() * count / kClientQueryShards;
         i < (GetParam() + 1) * count / kClientQueryShards; ++i) {
        // A reference, so the vector of values is not copied for each entry. The list is const and
        // lives until the program ends, which keeps the reference valid and also keeps one shard
        // from changing what another one reads.
        const ClientQuery& q = kClientQueries[i];
        // Turned into a std::string once, because the two tests below use its search functions and
        // the failure message prints it. Nothing is trimmed or folded to lower case, so the
        // session is given the text exactly as it stands in the list, with its tabs and trailing
        // blanks.
        std::string text = q.sql;
        // Picks the session by looking for "dba_" anywhere in the text. Three entries have it: the
        // queries on dba_users, dba_clu_columns and dba_segments. They name the owner or user
        // through a bind value, so they ask about SCOTT's objects although DBA1 sends them.
        // Everything else goes to scott, including the queries that use user or the user_ views.
        // The search is case-sensitive, so an entry that spelled the view DBA_USERS would go to
        // scott and fail with error 942. Both choices are existing objects, so the reference binds
        // to one of them without a copy.
        SqlSession& on = text.find("dba_") != std::string::npos ? dba : *scott;
        // Tests whether the text begins with "select": rfind with position 0 can match only at the
        // very start, where find would go on searching the rest. The difference matters for the
        // explain plan entry, which contains a select further on but has to go through exec, as do
        // the delete and the alter session statements. A new entry that starts with a blank, with
        // SELECT in capitals or with a with clause would also end up in exec, so write queries
        // with a lower-case select as the first word.
        if (text.rfind("select", 0) == 0)
            on.query(text, q.binds);
        else
            on.exec(text, q.binds);
        // Read on the same session directly after the statement, before another one can replace
        // the code; the check counts on error_code() speaking of the statement just run. EXPECT
        // lets the loop go on, so one run lists every failing query of the shard and not just the
        // first. The text is printed along with the error because the index of an entry would say
        // little and shifts whenever the list changes.
        EXPECT_EQ(on.error_code(), 0) << text << "\n" << on.error_text();
    }
    // The counterpart to the choice of session in the loop: scott, who was not given the DBA role,
    // must not be able to read a DBA_ view. Without this check, the loop would pass just as well
    // if those views were open to everyone. The empty result alone proves little, as a view
    // without rows would give the same, so the error code on the next line has to be read together
    // with it. It runs once in each shard, whether or not that shard holds a dba_ query.
    EXPECT_EQ(scott->query("select username from dba_users"), Rows{});
    // ORA-00942, table or view does not exist. Oracle gives this error, and not one about missing
    // privileges, when a user selects from an object that he has no right to see, so that its
    // existence is not revealed. The line must directly follow the query above, since another
    // statement on scott would put its own result in place of this code.
    EXPECT_EQ(scott->error_code(), 942);
}

// Creates one test for each shard number, 0, 1 and 2, as the end of Range is not included. Both
// this range and the split in the loop use kClientQueryShards, so changing that constant is enough
// to split the list differently; a fixed number here could leave the last entries unrun with no
// test failing. The <size_t> is needed because the literal 0 is an int and the constant a size_t,
// from which the compiler cannot deduce one common type. The number ends the test name, as in
// Shards/OciliteDictionaryShard.EveryQueryTheProgramSendsRuns/0, which can be used to run one
// shard alone.
INSTANTIATE_TEST_SUITE_P(Shards, OciliteDictionaryShard,
                         testing::Range<size_t>(0, kClientQueryShards));

} // namespace
