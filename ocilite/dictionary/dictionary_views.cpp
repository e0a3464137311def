// The Oracle views of the data dictionary over the catalog tables: each family gives an ALL_
// view (what the session may see), a DBA_ view (everything; the authorizer keeps it for SYSDBA)
// and a USER_ view (the session's own), plus the V$ views over the session registry. The views
// are no part of the catalog file: a session makes each one it uses (session_dictionary.h), so
// that opening the catalog never parses them all.
#include "dictionary_views.h"

#include <sqlite3.h>

#include <iterator>
#include <map>

#include "dictionary_mviews.h"
#include "dictionary_tables.h"
#include "object_types.h"
#include "system_privileges.h"

namespace ocilite {
namespace {

// Up to version 10 the catalog held the views: the first session of a later version drops them.
// The catalog records this version with a fingerprint of its tables' setup, so that a session
// runs the setup only when either changed.
constexpr const char* kViewsVersion = "13";

// An identity column's default draws from its own sequence, named in the default.
#define IDENTITY_COLUMN "c.data_default LIKE 'OCILITE_IDENTITY(%'"
// Cuts the sequence name out of the stored default text: from ISEQ$$_ up to the quote that closes
// it. For a default holding 'ISEQ$$_7', 100, 5 the text from ISEQ$$_ on has its first quote at
// position 9, so 9 - 1 = 8 characters are taken, ISEQ$$_7. The same expression joins the column to
// the sequences table, so the name has to match sequences.name exactly.
#define IDENTITY_SEQUENCE                                                                          \
    "substr(c.data_default, instr(c.data_default, 'ISEQ$$_'), instr(substr(c.data_default, "       \
    "instr(c.data_default, 'ISEQ$$_')), '''') - 1)"
// The numbers after the sequence's name: the start, then the increment.
#define IDENTITY_ARGUMENTS                                                                         \
    "substr(c.data_default, instr(c.data_default, 'ISEQ$$_') + instr(substr(c.data_default, "      \
    "instr(c.data_default, 'ISEQ$$_')), ''', ') + 2)"
// Takes the text after the first comma of the arguments and lets CAST read the leading number,
// skipping the blank before it and ignoring what follows. From 100, 5, 'ALWAYS') the cut gives "
// 5, 'ALWAYS')" and the CAST gives 5. IDENTITY_OPTIONS reads the start value the same way, by
// casting the arguments uncut, which gives 100.
#define IDENTITY_INCREMENT                                                                         \
    "CAST(substr(" IDENTITY_ARGUMENTS ", instr(" IDENTITY_ARGUMENTS ", ',') + 1) AS INTEGER)"
// A sequence's bound as the server shows it: the ones kept for its own bounds are those.
#define SEQUENCE_LIMIT "'9999999999999999999999999999'"
// Both limits are SQL text, not numbers: they have more digits than SQLite's 64-bit integer holds,
// and a bare literal of that size would become a floating-point value and lose its last digits.
#define DESCENDING_LIMIT "'-999999999999999999999999999'"
// The macro argument is turned into text, so it must be the column reference itself, such as
// s.maxvalue. The lower mark is -9223372036854775807, one above the smallest 64-bit integer. A
// NULL bound matches neither WHEN and comes out as NULL, which is what lets IDENTITY_OPTIONS
// supply a default through coalesce when the column's sequence has no row.
#define SEQUENCE_BOUND(b)                                                                          \
    "CASE " #b " WHEN 9223372036854775807 THEN " SEQUENCE_LIMIT                                    \
    " WHEN -9223372036854775807 THEN " DESCENDING_LIMIT " ELSE " #b " END"
// The options as the server lists them, from the column's sequence (made with its table; one
// made before that was, at the first value, with the bounds of its direction).
#define IDENTITY_OPTIONS                                                                           \
    "'START WITH: ' || CAST(" IDENTITY_ARGUMENTS                                                   \
    " AS INTEGER) || ', INCREMENT BY: ' || " IDENTITY_INCREMENT                                    \
    " || ', MAX_VALUE: ' || coalesce(" SEQUENCE_BOUND(s.maxvalue) ", CASE WHEN "                  \
    IDENTITY_INCREMENT " > 0 THEN " SEQUENCE_LIMIT " ELSE -1 END) || ', MIN_VALUE: ' || "        \
    "coalesce(" SEQUENCE_BOUND(s.minvalue) ", CASE WHEN " IDENTITY_INCREMENT " > 0 THEN 1 ELSE " \
    DESCENDING_LIMIT " END) || ', CYCLE_FLAG: ' || CASE "                                         \
    "s.cycle WHEN 1 THEN 'Y' ELSE 'N' END || ', CACHE_SIZE: ' || coalesce(s.cache, 20) || "       \
    "', ORDER_FLAG: ' || coalesce(s.order_flag, 'N')"
// A DEFAULT ON NULL column's default is kept in its mark (schema_cache.h).
#define ON_NULL_DEFAULT "c.data_default LIKE 'OCILITE_ON_NULL(%)'"
// What the server shows as an identity column's default: its sequence's NEXTVAL; and a DEFAULT
// ON NULL column's without its mark.
#define COLUMN_DEFAULT                                                                             \
    "CASE WHEN " IDENTITY_COLUMN " THEN '\"' || c.owner || '\".\"' || " IDENTITY_SEQUENCE          \
    " || '\".nextval' WHEN " ON_NULL_DEFAULT " THEN substr(c.data_default, 17, "                   \
    "length(c.data_default) - 17) ELSE c.data_default END"

// The name the server gives a LOB segment or LOB index of column c that its creator did not
// name: the prefix, the table's object number, C and the column number, then "$$".
#define LOB_SYSTEM_NAME(prefix)                                                                    \
    "'" prefix "' || printf('%010d', coalesce((SELECT o.object_id FROM dict_objects o WHERE "      \
    "o.owner = c.owner AND o.object_name = c.table_name AND o.object_type = 'TABLE'), 0)) || "     \
    "'C' || printf('%05d', c.column_id) || '$$'"

// Item lists are a small format that select_list reads: items are separated by |, the last word of
// an item is its column name, a leading + marks a column that an old server lacks, and || stays
// SQL's concatenation. TAB_COLS appends its own items to this list, so the list must not end in a
// separator. DATA_DEFAULT and DEFAULT_LENGTH come from the same expression, so the length is that
// of the text shown: OCILITE_ON_NULL(5) shows 5 with length 1.
#define TAB_COLUMNS_ITEMS                                                                          \
    "c.owner OWNER|c.table_name TABLE_NAME|c.column_name COLUMN_NAME|c.data_type "                 \
    "DATA_TYPE|+c.data_type_mod DATA_TYPE_MOD|+c.data_type_owner DATA_TYPE_OWNER|c.data_length "   \
    "DATA_LENGTH|c.data_precision DATA_PRECISION|c.data_scale DATA_SCALE|c.nullable "              \
    "NULLABLE|c.column_id COLUMN_ID|length(" COLUMN_DEFAULT ") DEFAULT_LENGTH|" COLUMN_DEFAULT     \
    " DATA_DEFAULT|NULL NUM_DISTINCT|NULL DENSITY|NULL NUM_NULLS|NULL LAST_ANALYZED|CASE WHEN "    \
    "c.char_length > 0 THEN c.char_length END CHAR_COL_DECL_LENGTH|+c.char_length "                \
    "CHAR_LENGTH|+c.char_used CHAR_USED|+CASE WHEN " IDENTITY_COLUMN " THEN 'YES' ELSE 'NO' END "  \
    "IDENTITY_COLUMN|+CASE WHEN c.data_default LIKE 'OCILITE_IDENTITY(%''ON NULL'')' "             \
    "OR " ON_NULL_DEFAULT " THEN 'YES' ELSE 'NO' END DEFAULT_ON_NULL"

using Family = DictionaryFamily;

// The dictionary column lists follow the server's views; derived columns are computed here.
// A table's row, relational or of objects.
#define TABLE_ITEMS                                                                                \
    "t.owner OWNER|t.table_name TABLE_NAME|t.tablespace_name TABLESPACE_NAME|t.cluster_name "      \
    "CLUSTER_NAME|+t.iot_name IOT_NAME|t.status STATUS|t.pct_free PCT_FREE|t.pct_used "            \
    "PCT_USED|t.ini_trans INI_TRANS|t.max_trans MAX_TRANS|t.initial_extent "                       \
    "INITIAL_EXTENT|t.next_extent NEXT_EXTENT|t.min_extents MIN_EXTENTS|t.max_extents "            \
    "MAX_EXTENTS|t.pct_increase PCT_INCREASE|t.freelists FREELISTS|t.freelist_groups "             \
    "FREELIST_GROUPS|+t.logging LOGGING|t.backed_up BACKED_UP|t.num_rows NUM_ROWS|t.blocks "       \
    "BLOCKS|t.degree DEGREE|t.instances INSTANCES|t.cache CACHE|t.table_lock "                     \
    "TABLE_LOCK|+t.partitioned PARTITIONED|+t.iot_type IOT_TYPE|+t.temporary "                     \
    "TEMPORARY|t.secondary SECONDARY|t.nested NESTED|+t.buffer_pool BUFFER_POOL|t.row_movement "   \
    "ROW_MOVEMENT|+t.duration DURATION|+t.monitoring MONITORING|t.dependencies "                   \
    "DEPENDENCIES|t.compression COMPRESSION|t.dropped DROPPED"

// Each entry gives the name without its prefix, the output column that the USER_ view compares
// with the session's schema, the items, the FROM text with $VIS marks, and optionally false to
// leave out the ALL_ view. In OBJECTS the later UNION ALL arms match the items by position, so a
// new column must go into every arm and cannot carry a + mark. The offsets keep the object numbers
// of units, generated indexes and partitions apart; ARGUMENTS and PROCEDURES repeat 1000000000 +
// rowid so that their OBJECT_ID matches the one in OBJECTS.
const Family kFamilies[] = {
    {"OBJECTS", "OWNER",
     "o.owner OWNER|o.object_name OBJECT_NAME|o.subobject_name SUBOBJECT_NAME|o.object_id "
     "OBJECT_ID|o.object_id DATA_OBJECT_ID|o.object_type OBJECT_TYPE|o.created CREATED|"
     "o.last_ddl_time LAST_DDL_TIME|replace(o.last_ddl_time, ' ', ':') TIMESTAMP|o.status "
     "STATUS|o.temporary TEMPORARY|o.generated GENERATED|'N' SECONDARY",
     "FROM dict_objects o WHERE $VIS(o.owner, o.object_name) UNION ALL SELECT u.owner, u.name, "
     "NULL, 1000000000 + u.rowid, NULL, u.type, u.created, u.last_ddl_time, "
     "replace(u.last_ddl_time, ' ', ':'), u.status, 'N', 'N', 'N' FROM plsql_units u WHERE "
     "(u.owner = 'SYS' OR $VIS(u.owner, u.name)) UNION ALL SELECT i.owner, i.index_name, NULL, "
     "2000000000 + i.rowid, NULL, 'INDEX', t.created, t.last_ddl_time, replace(t.last_ddl_time, "
     "' ', ':'), 'VALID', 'N', CASE WHEN i.index_name GLOB 'SYS_C[0-9]*' THEN 'Y' ELSE 'N' END, "
     "'N' FROM dict_indexes i JOIN dict_objects t ON t.owner = i.table_owner AND t.object_name = "
     "i.table_name AND t.object_type = 'TABLE' WHERE i.generated = 'Y' AND NOT EXISTS (SELECT "
     "1 FROM dict_objects x WHERE x.owner = i.owner AND x.object_name = i.index_name AND "
     "x.object_type = 'INDEX') AND $VIS(i.owner, i.index_name) UNION ALL SELECT p.table_owner, "
     "p.table_name, p.partition_name, 3000000000 + p.rowid, 3000000000 + p.rowid, 'TABLE "
     "PARTITION', t.created, t.last_ddl_time, replace(t.last_ddl_time, ' ', ':'), 'VALID', 'N', "
     "'N', 'N' FROM dict_tab_partitions p JOIN dict_objects t ON t.owner = p.table_owner AND "
     "t.object_name = p.table_name AND t.object_type = 'TABLE' WHERE $VIS(p.table_owner, "
     "p.table_name)"},
    // Relational tables; the object tables have views of their own, and both together.
    {"TABLES", "OWNER", TABLE_ITEMS,
     "FROM dict_tables t WHERE $VIS(t.owner, t.table_name) AND NOT EXISTS (SELECT 1 FROM "
     "object_tables o WHERE o.owner = t.owner AND o.table_name = t.table_name)"},
    {"OBJECT_TABLES", "OWNER",
     TABLE_ITEMS "|'SYSTEM GENERATED' OBJECT_ID_TYPE|o.type_owner TABLE_TYPE_OWNER|o.type_name "
                 "TABLE_TYPE",
     "FROM dict_tables t JOIN object_tables o ON o.owner = t.owner AND o.table_name = "
     "t.table_name WHERE $VIS(t.owner, t.table_name)"},
    {"ALL_TABLES", "OWNER", TABLE_ITEMS "|o.type_owner TABLE_TYPE_OWNER|o.type_name TABLE_TYPE",
     "FROM dict_tables t LEFT JOIN object_tables o ON o.owner = t.owner AND o.table_name = "
     "t.table_name WHERE $VIS(t.owner, t.table_name)"},
    {"TAB_COLUMNS", "OWNER", TAB_COLUMNS_ITEMS,
     "FROM dict_columns c WHERE $VIS(c.owner, c.table_name)"},
    // The same with the columns the server keeps out of sight; ocilite's virtual columns are
    // the only ones with more to say.
    {"TAB_COLS", "OWNER",
     TAB_COLUMNS_ITEMS "|'NO' HIDDEN_COLUMN|+coalesce(c.virtual_column, 'NO') "
                       "VIRTUAL_COLUMN|CASE WHEN c.virtual_column = 'YES' THEN NULL ELSE "
                       "c.column_id END SEGMENT_COLUMN_ID|c.column_id INTERNAL_COLUMN_ID",
     "FROM dict_columns c WHERE $VIS(c.owner, c.table_name)"},
    {"TAB_IDENTITY_COLS", "OWNER",
     "c.owner OWNER|c.table_name TABLE_NAME|c.column_name COLUMN_NAME|CASE WHEN c.data_default "
     "LIKE '%''ALWAYS'')' THEN 'ALWAYS' ELSE 'BY DEFAULT' END GENERATION_TYPE|" IDENTITY_SEQUENCE
     " SEQUENCE_NAME|+" IDENTITY_OPTIONS " IDENTITY_OPTIONS",
     "FROM dict_columns c LEFT JOIN sequences s ON s.schema = c.owner AND s.name = "
     IDENTITY_SEQUENCE " WHERE " IDENTITY_COLUMN " AND $VIS(c.owner, c.table_name)"},
    {"TAB_COMMENTS", "OWNER",
     "o.owner OWNER|o.object_name TABLE_NAME|o.object_type TABLE_TYPE|m.text COMMENTS",
     "FROM dict_objects o LEFT JOIN comments m ON m.schema = o.owner AND m.table_name = "
     "o.object_name AND m.column_name = '' WHERE o.object_type IN ('TABLE', 'VIEW') AND "
     "$VIS(o.owner, o.object_name)"},
    {"COL_COMMENTS", "OWNER",
     "c.owner OWNER|c.table_name TABLE_NAME|c.column_name COLUMN_NAME|m.text COMMENTS",
     "FROM dict_columns c LEFT JOIN comments m ON m.schema = c.owner AND m.table_name = "
     "c.table_name AND m.column_name = c.column_name WHERE $VIS(c.owner, c.table_name)"},
    {"MVIEW_COMMENTS", "OWNER", "s.owner OWNER|s.name MVIEW_NAME|m.text COMMENTS",
     "FROM dict_snapshots s LEFT JOIN comments m ON m.schema = s.owner AND m.table_name = s.name "
     "AND m.column_name = '' WHERE $VIS(s.owner, s.name)"},
    {"VIEWS", "OWNER",
     "v.owner OWNER|v.view_name VIEW_NAME|lengthb(v.text) TEXT_LENGTH|v.text "
     "TEXT|NULL TYPE_TEXT_LENGTH|NULL TYPE_TEXT|NULL OID_TEXT_LENGTH|NULL OID_TEXT|NULL "
     "VIEW_TYPE_OWNER|NULL VIEW_TYPE|NULL SUPERVIEW_NAME",
     "FROM dict_views v WHERE $VIS(v.owner, v.view_name)"},
    {"INDEXES", "OWNER",
     "i.owner OWNER|i.index_name INDEX_NAME|+i.index_type INDEX_TYPE|i.table_owner "
     "TABLE_OWNER|i.table_name TABLE_NAME|i.table_type TABLE_TYPE|i.uniqueness "
     "UNIQUENESS|+i.compression COMPRESSION|+i.prefix_length PREFIX_LENGTH|i.tablespace_name "
     "TABLESPACE_NAME|i.ini_trans INI_TRANS|i.max_trans MAX_TRANS|i.initial_extent "
     "INITIAL_EXTENT|i.next_extent NEXT_EXTENT|i.min_extents MIN_EXTENTS|i.max_extents "
     "MAX_EXTENTS|i.pct_increase PCT_INCREASE|i.pct_threshold PCT_THRESHOLD|i.include_column "
     "INCLUDE_COLUMN|i.freelists FREELISTS|i.freelist_groups FREELIST_GROUPS|i.pct_free "
     "PCT_FREE|+i.logging LOGGING|NULL BLEVEL|NULL LEAF_BLOCKS|NULL DISTINCT_KEYS|i.status "
     "STATUS|NULL NUM_ROWS|NULL LAST_ANALYZED|+i.degree DEGREE|+i.partitioned "
     "PARTITIONED|+i.temporary TEMPORARY|i.generated GENERATED|+i.buffer_pool "
     "BUFFER_POOL|+i.ityp_owner ITYP_OWNER|+i.ityp_name ITYP_NAME|+i.parameters PARAMETERS",
     "FROM dict_indexes i WHERE $VIS(i.table_owner, i.table_name)"},
    {"IND_COLUMNS", "INDEX_OWNER",
     "c.index_owner INDEX_OWNER|c.index_name INDEX_NAME|c.table_owner TABLE_OWNER|c.table_name "
     "TABLE_NAME|c.column_name COLUMN_NAME|c.column_position COLUMN_POSITION|c.column_length "
     "COLUMN_LENGTH|c.char_length CHAR_LENGTH|+c.descend DESCEND",
     "FROM dict_ind_columns c WHERE $VIS(c.table_owner, c.table_name)"},
    {"IND_EXPRESSIONS", "INDEX_OWNER",
     "e.index_owner INDEX_OWNER|e.index_name INDEX_NAME|e.table_owner TABLE_OWNER|e.table_name "
     "TABLE_NAME|e.column_expression COLUMN_EXPRESSION|e.column_position COLUMN_POSITION",
     "FROM dict_ind_expressions e WHERE $VIS(e.table_owner, e.table_name)"},
    {"CONSTRAINTS", "OWNER",
     "c.owner OWNER|c.constraint_name CONSTRAINT_NAME|c.constraint_type "
     "CONSTRAINT_TYPE|c.table_name TABLE_NAME|c.search_condition SEARCH_CONDITION|c.r_owner "
     "R_OWNER|c.r_constraint_name R_CONSTRAINT_NAME|c.delete_rule DELETE_RULE|c.status "
     "STATUS|+c.\"deferrable\" DEFERRABLE|+c.deferred DEFERRED|+c.validated VALIDATED|+c.generated "
     "GENERATED|+c.bad BAD|+c.rely RELY|c.last_change LAST_CHANGE|c.index_owner "
     "INDEX_OWNER|c.index_name INDEX_NAME|NULL INVALID|NULL VIEW_RELATED",
     "FROM dict_constraints c WHERE $VIS(c.owner, c.table_name)"},
    {"CONS_COLUMNS", "OWNER",
     "c.owner OWNER|c.constraint_name CONSTRAINT_NAME|c.table_name TABLE_NAME|c.column_name "
     "COLUMN_NAME|c.position POSITION",
     "FROM dict_cons_columns c WHERE $VIS(c.owner, c.table_name)"},
    {"SYNONYMS", "OWNER",
     "s.owner OWNER|s.synonym_name SYNONYM_NAME|s.table_owner TABLE_OWNER|s.table_name "
     "TABLE_NAME|s.db_link DB_LINK",
     "FROM dict_synonyms s WHERE s.owner = 'PUBLIC' OR $VIS(s.owner, s.synonym_name) OR "
     "$VIS(s.table_owner, s.table_name)"},
    {"SEQUENCES", "SEQUENCE_OWNER",
     "s.schema SEQUENCE_OWNER|s.name SEQUENCE_NAME|" SEQUENCE_BOUND(s.minvalue) " MIN_VALUE|"
     SEQUENCE_BOUND(s.maxvalue) " MAX_VALUE|s.increment INCREMENT_BY|CASE s.cycle WHEN 0 THEN "
     "'N' ELSE 'Y' END "
     "CYCLE_FLAG|coalesce(s.order_flag, 'N') ORDER_FLAG|s.cache CACHE_SIZE|s.next LAST_NUMBER",
     "FROM sequences s WHERE $VIS(s.schema, s.name)"},
    {"SOURCE", "OWNER", "s.owner OWNER|s.name NAME|s.type TYPE|s.line LINE|s.text TEXT",
     "FROM plsql_source s WHERE s.owner = 'SYS' OR $VIS(s.owner, s.name)"},
    {"ERRORS", "OWNER",
     "e.owner OWNER|e.name NAME|e.type TYPE|e.sequence SEQUENCE|e.line LINE|e.position "
     "POSITION|e.text TEXT|e.attribute ATTRIBUTE|e.message_number MESSAGE_NUMBER",
     "FROM plsql_errors e WHERE $VIS(e.owner, e.name)"},
    {"ARGUMENTS", "OWNER",
     "a.owner OWNER|a.object_name OBJECT_NAME|a.package_name PACKAGE_NAME|(SELECT 1000000000 + "
     "u.rowid FROM plsql_units u WHERE u.owner = a.owner AND u.name = coalesce(a.package_name, "
     "a.object_name) AND u.type IN ('PACKAGE', 'PROCEDURE', 'FUNCTION', 'TYPE')) "
     "OBJECT_ID|a.overload OVERLOAD|a.subprogram_id SUBPROGRAM_ID|a.argument_name "
     "ARGUMENT_NAME|a.position POSITION|a.sequence SEQUENCE|a.data_level DATA_LEVEL|a.data_type "
     "DATA_TYPE|a.defaulted DEFAULTED|a.in_out IN_OUT|a.data_length "
     "DATA_LENGTH|a.data_precision DATA_PRECISION|a.data_scale DATA_SCALE|NULL RADIX|NULL "
     "CHARACTER_SET_NAME|NULL TYPE_OWNER|a.type_name TYPE_NAME|NULL TYPE_SUBNAME|NULL "
     "TYPE_LINK|a.pls_type PLS_TYPE",
     "FROM plsql_arguments a WHERE a.owner = 'SYS' OR $VIS(a.owner, coalesce(a.package_name, "
     "a.object_name))"},
    {"PROCEDURES", "OWNER",
     "p.owner OWNER|p.object_name OBJECT_NAME|p.procedure_name PROCEDURE_NAME|(SELECT "
     "1000000000 + u.rowid FROM plsql_units u WHERE u.owner = p.owner AND u.name = "
     "p.object_name AND u.type IN ('PACKAGE', 'PROCEDURE', 'FUNCTION', 'TYPE')) "
     "OBJECT_ID|p.subprogram_id SUBPROGRAM_ID|p.overload OVERLOAD|p.object_type "
     "OBJECT_TYPE|p.aggregate AGGREGATE|p.pipelined PIPELINED|NULL IMPLTYPEOWNER|NULL "
     "IMPLTYPENAME|'NO' PARALLEL|'NO' INTERFACE|p.deterministic DETERMINISTIC|p.authid AUTHID",
     "FROM plsql_procedures p WHERE p.owner = 'SYS' OR $VIS(p.owner, p.object_name)"},
    {"TRIGGERS", "OWNER",
     "t.owner OWNER|t.trigger_name TRIGGER_NAME|t.trigger_type TRIGGER_TYPE|t.triggering_event "
     "TRIGGERING_EVENT|t.table_owner TABLE_OWNER|t.base_object_type "
     "BASE_OBJECT_TYPE|t.table_name TABLE_NAME|t.column_name COLUMN_NAME|t.referencing_names "
     "REFERENCING_NAMES|t.when_clause WHEN_CLAUSE|t.status STATUS|t.description "
     "DESCRIPTION|t.action_type ACTION_TYPE|t.trigger_body TRIGGER_BODY",
     "FROM plsql_triggers t WHERE t.owner = OCILITE_SCHEMA() OR t.table_owner = "
     "OCILITE_SCHEMA() OR OCILITE_DBA() = 1"},
    {"DB_LINKS", "OWNER",
     "l.owner OWNER|l.db_link DB_LINK|l.username USERNAME|NULL PASSWORD|l.host HOST|l.created "
     "CREATED",
     "FROM dict_db_links l WHERE l.owner IN (OCILITE_SCHEMA(), 'PUBLIC') OR OCILITE_DBA() = 1"},
    {"CLUSTERS", "OWNER",
     "c.owner OWNER|c.cluster_name CLUSTER_NAME|c.tablespace_name TABLESPACE_NAME|c.pct_free "
     "PCT_FREE|c.pct_used PCT_USED|c.key_size KEY_SIZE|c.ini_trans INI_TRANS|c.max_trans "
     "MAX_TRANS|c.initial_extent INITIAL_EXTENT|c.next_extent NEXT_EXTENT|c.min_extents "
     "MIN_EXTENTS|c.max_extents MAX_EXTENTS|c.pct_increase PCT_INCREASE|c.freelists "
     "FREELISTS|c.freelist_groups FREELIST_GROUPS|c.avg_blocks_per_key "
     "AVG_BLOCKS_PER_KEY|c.cluster_type CLUSTER_TYPE|c.function FUNCTION|c.hashkeys "
     "HASHKEYS|c.degree DEGREE|c.instances INSTANCES|c.cache CACHE|c.buffer_pool "
     "BUFFER_POOL|c.single_table SINGLE_TABLE|c.dependencies DEPENDENCIES",
     "FROM dict_clusters c WHERE $VIS(c.owner, c.cluster_name)"},
    {"CLU_COLUMNS", "OWNER",
     "c.owner OWNER|c.cluster_name CLUSTER_NAME|c.clu_column_name CLU_COLUMN_NAME|c.table_name "
     "TABLE_NAME|c.tab_column_name TAB_COLUMN_NAME",
     "FROM dict_clu_columns c WHERE $VIS(c.owner, c.cluster_name)", false},
    {"CLUSTER_HASH_EXPRESSIONS", "OWNER",
     "h.owner OWNER|h.cluster_name CLUSTER_NAME|h.hash_expression HASH_EXPRESSION",
     "FROM dict_cluster_hash_expressions h WHERE $VIS(h.owner, h.cluster_name)"},
    {"LIBRARIES", "OWNER",
     "l.owner OWNER|l.library_name LIBRARY_NAME|l.file_spec FILE_SPEC|l.dynamic "
     "DYNAMIC|l.status STATUS",
     "FROM dict_libraries l WHERE $VIS(l.owner, l.library_name)"},
    {"LOBS", "OWNER",
     "c.owner OWNER|c.table_name TABLE_NAME|c.column_name "
     "COLUMN_NAME|coalesce(l.segment_name, " LOB_SYSTEM_NAME(
         "SYS_LOB") ") SEGMENT_NAME|coalesce(l.tablespace_name, "
                    "'USERS') TABLESPACE_NAME|coalesce(l.index_name, " LOB_SYSTEM_NAME(
                        "SYS_IL") ") INDEX_NAME|coalesce(l.chunk, 8192) "
                                  "CHUNK|coalesce(l.pctversion, 10) "
                                  "PCTVERSION|l.retention RETENTION|l.freepools "
                                  "FREEPOOLS|coalesce(l.cache, 'NO') "
                                  "CACHE|coalesce(l.logging, 'YES') LOGGING|coalesce(l.in_row, "
                                  "'YES') IN_ROW|'NO' PARTITIONED",
     "FROM dict_columns c LEFT JOIN dict_lobs l ON l.owner = c.owner AND l.table_name = "
     "c.table_name AND l.column_name = c.column_name WHERE c.data_type IN ('CLOB', 'BLOB', "
     "'NCLOB') AND $VIS(c.owner, c.table_name)"},
    {"SEGMENTS", "OWNER",
     "s.owner OWNER|s.segment_name SEGMENT_NAME|s.partition_name PARTITION_NAME|s.segment_type "
     "SEGMENT_TYPE|s.tablespace_name TABLESPACE_NAME|s.bytes BYTES|s.blocks BLOCKS|s.extents "
     "EXTENTS|s.initial_extent INITIAL_EXTENT|s.next_extent NEXT_EXTENT|s.min_extents "
     "MIN_EXTENTS|s.max_extents MAX_EXTENTS|s.pct_increase PCT_INCREASE|s.freelists "
     "FREELISTS|s.freelist_groups FREELIST_GROUPS|s.buffer_pool BUFFER_POOL",
     "FROM (SELECT owner, segment_name, partition_name, segment_type, tablespace_name, bytes, "
     "blocks, extents, initial_extent, next_extent, min_extents, max_extents, pct_increase, "
     "freelists, freelist_groups, buffer_pool FROM dict_segments UNION ALL SELECT "
     "c.owner, " LOB_SYSTEM_NAME("SYS_LOB") ", NULL, 'LOBSEGMENT', 'USERS', 65536, 8, "
                                            "1, 65536, 1048576, 1, 2147483645, NULL, 1, 1, "
                                            "'DEFAULT' FROM dict_columns c WHERE "
                                            "c.data_type IN ('CLOB', 'BLOB', 'NCLOB') AND NOT "
                                            "EXISTS (SELECT 1 FROM dict_lobs l WHERE "
                                            "l.owner = c.owner AND l.table_name = c.table_name AND "
                                            "l.column_name = c.column_name)) s "
                                            "WHERE $VIS(s.owner, s.segment_name)",
     false},
    {"SNAPSHOTS", "OWNER",
     "s.owner OWNER|s.name NAME|s.table_name TABLE_NAME|s.master_view MASTER_VIEW|s.master_owner "
     "MASTER_OWNER|s.master MASTER|s.master_link MASTER_LINK|s.can_use_log "
     "CAN_USE_LOG|s.updatable UPDATABLE|+s.refresh_method REFRESH_METHOD|s.last_refresh "
     "LAST_REFRESH|s.error ERROR|+s.fr_operations FR_OPERATIONS|+s.cr_operations "
     "CR_OPERATIONS|s.type TYPE|s.next NEXT|s.start_with START_WITH|s.refresh_group "
     "REFRESH_GROUP|s.update_trig UPDATE_TRIG|s.update_log UPDATE_LOG|s.query "
     "QUERY|+s.master_rollback_seg MASTER_ROLLBACK_SEG|s.status STATUS|+s.refresh_mode "
     "REFRESH_MODE|+s.prebuilt PREBUILT",
     "FROM dict_snapshots s WHERE $VIS(s.owner, s.name)"},
    {"SNAPSHOT_LOGS", "LOG_OWNER",
     "l.log_owner LOG_OWNER|l.master MASTER|l.log_table LOG_TABLE|l.log_trigger "
     "LOG_TRIGGER|+l.rowids ROWIDS|+l.primary_key PRIMARY_KEY|l.object_id "
     "OBJECT_ID|+l.filter_columns "
     "FILTER_COLUMNS|l.sequence SEQUENCE|l.include_new_values "
     "INCLUDE_NEW_VALUES|l.current_snapshots CURRENT_SNAPSHOTS|l.snapshot_id SNAPSHOT_ID",
     "FROM dict_snapshot_logs l WHERE $VIS(l.log_owner, l.master)"},
    {"PART_TABLES", "OWNER",
     "p.owner OWNER|p.table_name TABLE_NAME|p.partitioning_type "
     "PARTITIONING_TYPE|p.subpartitioning_type SUBPARTITIONING_TYPE|p.partition_count "
     "PARTITION_COUNT|p.def_subpartition_count "
     "DEF_SUBPARTITION_COUNT|p.partitioning_key_count "
     "PARTITIONING_KEY_COUNT|p.subpartitioning_key_count "
     "SUBPARTITIONING_KEY_COUNT|p.def_tablespace_name DEF_TABLESPACE_NAME|coalesce(p.def_logging, "
     "'NONE') DEF_LOGGING|+coalesce(p.def_compression, 'NONE') DEF_COMPRESSION|+p.\"interval\" "
     "INTERVAL",
     "FROM dict_part_tables p WHERE $VIS(p.owner, p.table_name)"},
    {"PART_INDEXES", "OWNER",
     "p.owner OWNER|p.index_name INDEX_NAME|p.table_name TABLE_NAME|p.partitioning_type "
     "PARTITIONING_TYPE|p.subpartitioning_type SUBPARTITIONING_TYPE|p.partition_count "
     "PARTITION_COUNT|p.def_subpartition_count "
     "DEF_SUBPARTITION_COUNT|p.partitioning_key_count "
     "PARTITIONING_KEY_COUNT|p.subpartitioning_key_count SUBPARTITIONING_KEY_COUNT|p.locality "
     "LOCALITY|p.alignment ALIGNMENT|p.def_tablespace_name DEF_TABLESPACE_NAME",
     "FROM dict_part_indexes p WHERE $VIS(p.owner, p.table_name)"},
    {"PART_KEY_COLUMNS", "OWNER",
     "k.owner OWNER|k.name NAME|k.object_type OBJECT_TYPE|k.column_name "
     "COLUMN_NAME|k.column_position COLUMN_POSITION",
     "FROM dict_part_key_columns k WHERE k.subpartition = 0 AND $VIS(k.owner, k.name)"},
    {"SUBPART_KEY_COLUMNS", "OWNER",
     "k.owner OWNER|k.name NAME|k.object_type OBJECT_TYPE|k.column_name "
     "COLUMN_NAME|k.column_position COLUMN_POSITION",
     "FROM dict_part_key_columns k WHERE k.subpartition = 1 AND $VIS(k.owner, k.name)"},
    {"TAB_PARTITIONS", "TABLE_OWNER",
     "p.table_owner TABLE_OWNER|p.table_name TABLE_NAME|p.composite COMPOSITE|p.partition_name "
     "PARTITION_NAME|p.subpartition_count SUBPARTITION_COUNT|p.high_value "
     "HIGH_VALUE|length(p.high_value) HIGH_VALUE_LENGTH|p.partition_position "
     "PARTITION_POSITION|p.tablespace_name TABLESPACE_NAME|p.pct_free PCT_FREE|p.pct_used "
     "PCT_USED|p.ini_trans INI_TRANS|p.max_trans MAX_TRANS|p.initial_extent "
     "INITIAL_EXTENT|p.next_extent NEXT_EXTENT|p.min_extents MIN_EXTENT|p.max_extents "
     "MAX_EXTENT|p.pct_increase PCT_INCREASE|p.freelists FREELISTS|p.freelist_groups "
     "FREELIST_GROUPS|p.logging LOGGING|p.compression COMPRESSION|p.buffer_pool BUFFER_POOL",
     "FROM dict_tab_partitions p WHERE $VIS(p.table_owner, p.table_name)"},
    {"TAB_SUBPARTITIONS", "TABLE_OWNER",
     "p.table_owner TABLE_OWNER|p.table_name TABLE_NAME|p.partition_name "
     "PARTITION_NAME|p.subpartition_name SUBPARTITION_NAME|p.high_value "
     "HIGH_VALUE|length(p.high_value) HIGH_VALUE_LENGTH|p.subpartition_position "
     "SUBPARTITION_POSITION|p.tablespace_name TABLESPACE_NAME|p.pct_free PCT_FREE|p.pct_used "
     "PCT_USED|p.ini_trans INI_TRANS|p.max_trans MAX_TRANS|p.initial_extent "
     "INITIAL_EXTENT|p.next_extent NEXT_EXTENT|p.min_extents MIN_EXTENT|p.max_extents "
     "MAX_EXTENT|p.pct_increase PCT_INCREASE|p.freelists FREELISTS|p.freelist_groups "
     "FREELIST_GROUPS|p.logging LOGGING|p.compression COMPRESSION|p.buffer_pool BUFFER_POOL",
     "FROM dict_tab_subpartitions p WHERE $VIS(p.table_owner, p.table_name)"},
    {"IND_PARTITIONS", "INDEX_OWNER",
     "p.index_owner INDEX_OWNER|p.index_name INDEX_NAME|p.composite COMPOSITE|p.partition_name "
     "PARTITION_NAME|p.subpartition_count SUBPARTITION_COUNT|p.high_value "
     "HIGH_VALUE|length(p.high_value) HIGH_VALUE_LENGTH|p.partition_position "
     "PARTITION_POSITION|p.status STATUS|p.tablespace_name TABLESPACE_NAME|p.pct_free "
     "PCT_FREE|p.ini_trans INI_TRANS|p.max_trans MAX_TRANS|p.initial_extent "
     "INITIAL_EXTENT|p.next_extent NEXT_EXTENT|p.min_extents MIN_EXTENT|p.max_extents "
     "MAX_EXTENT|p.pct_increase PCT_INCREASE|p.freelists FREELISTS|p.freelist_groups "
     "FREELIST_GROUPS|p.logging LOGGING|p.compression COMPRESSION|p.buffer_pool BUFFER_POOL",
     "FROM dict_ind_partitions p WHERE $VIS(p.index_owner, p.index_name)"},
    {"IND_SUBPARTITIONS", "INDEX_OWNER",
     "p.index_owner INDEX_OWNER|p.index_name INDEX_NAME|p.partition_name "
     "PARTITION_NAME|p.subpartition_name SUBPARTITION_NAME|p.high_value "
     "HIGH_VALUE|length(p.high_value) HIGH_VALUE_LENGTH|p.subpartition_position "
     "SUBPARTITION_POSITION|p.status STATUS|p.tablespace_name TABLESPACE_NAME|p.pct_free "
     "PCT_FREE|p.ini_trans INI_TRANS|p.max_trans MAX_TRANS|p.initial_extent "
     "INITIAL_EXTENT|p.next_extent NEXT_EXTENT|p.min_extents MIN_EXTENT|p.max_extents "
     "MAX_EXTENT|p.pct_increase PCT_INCREASE|p.freelists FREELISTS|p.freelist_groups "
     "FREELIST_GROUPS|p.logging LOGGING|p.compression COMPRESSION|p.buffer_pool BUFFER_POOL",
     "FROM dict_ind_subpartitions p WHERE $VIS(p.index_owner, p.index_name)"},
    {"TS_QUOTAS", "USERNAME",
     "q.username USERNAME|q.tablespace_name TABLESPACE_NAME|q.bytes BYTES|q.max_bytes "
     "MAX_BYTES|q.blocks BLOCKS|q.max_blocks MAX_BLOCKS|q.dropped DROPPED",
     "FROM dict_ts_quotas q WHERE q.username = OCILITE_SCHEMA() OR OCILITE_DBA() = 1", false},
};

// The roles granted to users and roles, with the DBA role of every account that may connect
// AS SYSDBA.
#define ROLE_GRANTS                                                                                \
    "(SELECT grantee, granted_role, admin_option, default_role FROM dict_role_privs UNION ALL "    \
    "SELECT a.name, 'DBA', 'NO', 'YES' FROM accounts a WHERE a.sysdba = 1 AND NOT EXISTS (SELECT " \
    "1 FROM dict_role_privs d WHERE d.grantee = a.name AND d.granted_role = 'DBA'))"

// Grants to the session's user, PUBLIC or a role the session has enabled.
#define SESSION_GRANTEE(column)                                                                    \
    "(" column " IN (OCILITE_SCHEMA(), 'PUBLIC') OR OCILITE_ENABLED_ROLE(" column ") = 1)"

// Views of one shape only (users, grants, roles, the V$ views).
const char* const kSingleViews[][2] = {
    {"ALL_USERS",
     "SELECT a.name USERNAME, a.rowid USER_ID, coalesce(d.created, '2000-01-01 00:00:00') CREATED "
     "FROM accounts a LEFT JOIN dict_users d ON d.username = a.name"},
    {"DBA_USERS",
     "SELECT a.name USERNAME, a.rowid USER_ID, NULL PASSWORD, coalesce(d.account_status, 'OPEN') "
     "ACCOUNT_STATUS, NULL LOCK_DATE, NULL EXPIRY_DATE, coalesce(d.default_tablespace, 'USERS') "
     "DEFAULT_TABLESPACE, coalesce(d.temporary_tablespace, 'TEMP') TEMPORARY_TABLESPACE, "
     "coalesce(d.created, '2000-01-01 00:00:00') CREATED, coalesce(d.profile, 'DEFAULT') PROFILE "
     "FROM accounts a LEFT JOIN dict_users d ON d.username = a.name"},
    {"USER_USERS",
     "SELECT OCILITE_SCHEMA() USERNAME, (SELECT a.rowid FROM accounts a WHERE a.name = "
     "OCILITE_SCHEMA()) USER_ID, coalesce(d.account_status, 'OPEN') ACCOUNT_STATUS, NULL "
     "LOCK_DATE, NULL EXPIRY_DATE, coalesce(d.default_tablespace, 'USERS') DEFAULT_TABLESPACE, "
     "coalesce(d.temporary_tablespace, 'TEMP') TEMPORARY_TABLESPACE, coalesce(d.created, "
     "'2000-01-01 00:00:00') CREATED FROM (SELECT 1) LEFT JOIN dict_users d ON d.username = "
     "OCILITE_SCHEMA()"},
    {"ALL_TAB_PRIVS",
     "SELECT p.grantor GRANTOR, p.grantee GRANTEE, p.owner TABLE_SCHEMA, p.table_name TABLE_NAME, "
     "p.privilege PRIVILEGE, p.grantable GRANTABLE, p.hierarchy HIERARCHY FROM dict_privs p WHERE "
     "p.grantor = OCILITE_SCHEMA() OR " SESSION_GRANTEE(
         "p.grantee") " OR p.owner = "
                      "OCILITE_SCHEMA() OR OCILITE_DBA() = 1"},
    {"USER_TAB_PRIVS",
     "SELECT p.grantee GRANTEE, p.owner OWNER, p.table_name TABLE_NAME, p.grantor GRANTOR, "
     "p.privilege PRIVILEGE, p.grantable GRANTABLE, p.hierarchy HIERARCHY FROM dict_privs p WHERE "
     "p.grantor = OCILITE_SCHEMA() OR p.grantee = OCILITE_SCHEMA() OR p.owner = OCILITE_SCHEMA()"},
    {"DBA_TAB_PRIVS",
     "SELECT p.grantee GRANTEE, p.owner OWNER, p.table_name TABLE_NAME, p.grantor GRANTOR, "
     "p.privilege PRIVILEGE, p.grantable GRANTABLE, p.hierarchy HIERARCHY FROM dict_privs p"},
    {"USER_TAB_PRIVS_MADE",
     "SELECT p.grantee GRANTEE, p.table_name TABLE_NAME, p.grantor GRANTOR, p.privilege "
     "PRIVILEGE, p.grantable GRANTABLE, p.hierarchy HIERARCHY FROM dict_privs p WHERE p.owner = "
     "OCILITE_SCHEMA()"},
    {"USER_TAB_PRIVS_RECD",
     "SELECT p.owner OWNER, p.table_name TABLE_NAME, p.grantor GRANTOR, p.privilege PRIVILEGE, "
     "p.grantable GRANTABLE, p.hierarchy HIERARCHY FROM dict_privs p WHERE p.grantee = "
     "OCILITE_SCHEMA()"},
    {"ALL_COL_PRIVS",
     "SELECT p.grantor GRANTOR, p.grantee GRANTEE, p.owner TABLE_SCHEMA, p.table_name TABLE_NAME, "
     "p.column_name COLUMN_NAME, p.privilege PRIVILEGE, p.grantable GRANTABLE FROM dict_col_privs "
     "p WHERE p.grantor = OCILITE_SCHEMA() OR " SESSION_GRANTEE(
         "p.grantee") " OR p.owner = "
                      "OCILITE_SCHEMA() OR OCILITE_DBA() = 1"},
    {"USER_COL_PRIVS",
     "SELECT p.grantee GRANTEE, p.owner OWNER, p.table_name TABLE_NAME, p.column_name "
     "COLUMN_NAME, p.grantor GRANTOR, p.privilege PRIVILEGE, p.grantable GRANTABLE FROM "
     "dict_col_privs p WHERE OCILITE_SCHEMA() IN (p.grantor, p.grantee, p.owner)"},
    {"DBA_COL_PRIVS",
     "SELECT p.grantee GRANTEE, p.owner OWNER, p.table_name TABLE_NAME, p.column_name "
     "COLUMN_NAME, p.grantor GRANTOR, p.privilege PRIVILEGE, p.grantable GRANTABLE FROM "
     "dict_col_privs p"},
    {"USER_COL_PRIVS_MADE",
     "SELECT p.grantee GRANTEE, p.table_name TABLE_NAME, p.column_name COLUMN_NAME, p.grantor "
     "GRANTOR, p.privilege PRIVILEGE, p.grantable GRANTABLE FROM dict_col_privs p WHERE p.owner = "
     "OCILITE_SCHEMA()"},
    {"USER_COL_PRIVS_RECD",
     "SELECT p.owner OWNER, p.table_name TABLE_NAME, p.column_name COLUMN_NAME, p.grantor "
     "GRANTOR, p.privilege PRIVILEGE, p.grantable GRANTABLE FROM dict_col_privs p WHERE "
     "p.grantee = OCILITE_SCHEMA()"},
    {"DBA_ROLES",
     "SELECT r.role ROLE, r.password_required PASSWORD_REQUIRED, r.authentication_type "
     "AUTHENTICATION_TYPE FROM dict_roles r"},
    {"DBA_ROLE_PRIVS",
     "SELECT r.grantee GRANTEE, r.granted_role GRANTED_ROLE, r.admin_option ADMIN_OPTION, "
     "r.default_role DEFAULT_ROLE FROM " ROLE_GRANTS " r"},
    {"USER_ROLE_PRIVS",
     "SELECT r.grantee USERNAME, r.granted_role GRANTED_ROLE, r.admin_option ADMIN_OPTION, "
     "r.default_role DEFAULT_ROLE, 'NO' OS_GRANTED FROM " ROLE_GRANTS
     " r WHERE r.grantee IN (OCILITE_SCHEMA(), 'PUBLIC')"},
    {"DBA_SYS_PRIVS",
     "SELECT s.grantee GRANTEE, s.privilege PRIVILEGE, s.admin_option ADMIN_OPTION FROM "
     "dict_sys_privs s"},
    {"USER_SYS_PRIVS",
     "SELECT s.grantee USERNAME, s.privilege PRIVILEGE, s.admin_option ADMIN_OPTION FROM "
     "dict_sys_privs s WHERE s.grantee IN (OCILITE_SCHEMA(), 'PUBLIC')"},
    {"SESSION_ROLES",
     "SELECT r.role ROLE FROM dict_roles r WHERE OCILITE_ENABLED_ROLE(r.role) = 1"},
    {"SESSION_PRIVS",
     "SELECT DISTINCT s.privilege PRIVILEGE FROM dict_sys_privs s WHERE " SESSION_GRANTEE(
         "s.grantee")},
    {"ROLE_ROLE_PRIVS",
     "SELECT r.grantee ROLE, r.granted_role GRANTED_ROLE, r.admin_option ADMIN_OPTION FROM "
     "dict_role_privs r WHERE OCILITE_ENABLED_ROLE(r.grantee) = 1"},
    {"ROLE_SYS_PRIVS",
     "SELECT s.grantee ROLE, s.privilege PRIVILEGE, s.admin_option ADMIN_OPTION FROM "
     "dict_sys_privs s WHERE OCILITE_ENABLED_ROLE(s.grantee) = 1"},
    {"ROLE_TAB_PRIVS",
     "SELECT p.grantee ROLE, p.owner OWNER, p.table_name TABLE_NAME, NULL COLUMN_NAME, "
     "p.privilege PRIVILEGE, p.grantable GRANTABLE FROM dict_privs p WHERE "
     "OCILITE_ENABLED_ROLE(p.grantee) = 1 UNION ALL SELECT p.grantee, p.owner, p.table_name, "
     "p.column_name, p.privilege, p.grantable FROM dict_col_privs p WHERE "
     "OCILITE_ENABLED_ROLE(p.grantee) = 1"},
    {"V$VERSION",
     "SELECT 'Oracle Database (ocilite) Release ' || OCILITE_SERVER_VERSION() || ' - Production' "
     "BANNER UNION ALL SELECT 'PL/SQL Release ' || OCILITE_SERVER_VERSION() || ' - Production' "
     "UNION ALL SELECT 'CORE ' || OCILITE_SERVER_VERSION() || ' Production' UNION ALL SELECT "
     "'NLSRTL Version ' || OCILITE_SERVER_VERSION() || ' - Production'"},
    {"V$STATNAME", "SELECT statistic \"STATISTIC#\", name NAME, class CLASS FROM dict_statname"},
    {"V$SESSION",
     "SELECT CAST(json_extract(j.value, '$[0]') AS INTEGER) SID, CAST(json_extract(j.value, "
     "'$[1]') AS INTEGER) \"SERIAL#\", "
     "CAST(json_extract(j.value, '$[2]') AS INTEGER) AUDSID, json_extract(j.value, '$[3]') "
     "USERNAME, "
     "json_extract(j.value, '$[4]') SCHEMANAME, json_extract(j.value, '$[5]') STATUS, "
     "json_extract(j.value, '$[6]') OSUSER, json_extract(j.value, '$[7]') MACHINE, "
     "json_extract(j.value, '$[8]') PROGRAM, 'USER' TYPE, json_extract(j.value, '$[9]') "
     "LOGON_TIME, CAST(json_extract(j.value, '$[10]') AS INTEGER) COMMAND, NULL MODULE, NULL "
     "ACTION, NULL "
     "CLIENT_INFO FROM json_each(OCILITE_SESSIONS()) j"},
    {"V$SESSTAT", "SELECT CAST(json_extract(j.value, '$[0]') AS INTEGER) SID, "
                  "CAST(json_extract(j.value, '$[1]') AS INTEGER) \"STATISTIC#\", "
                  "CAST(json_extract(j.value, '$[2]') AS INTEGER) VALUE FROM "
                  "json_each(OCILITE_SESSTAT(NULL)) j"},
    {"V$MYSTAT", "SELECT CAST(json_extract(j.value, '$[0]') AS INTEGER) SID, "
                 "CAST(json_extract(j.value, '$[1]') AS INTEGER) \"STATISTIC#\", "
                 "CAST(json_extract(j.value, '$[2]') AS INTEGER) VALUE FROM "
                 "json_each(OCILITE_SESSTAT(OCILITE_SID())) j"},
    {"V$SESSION_LONGOPS",
     "SELECT CAST(json_extract(j.value, '$[0]') AS INTEGER) SID, CAST(json_extract(j.value, "
     "'$[1]') AS INTEGER) \"SERIAL#\", "
     "json_extract(j.value, '$[2]') OPNAME, json_extract(j.value, '$[3]') TARGET, NULL "
     "TARGET_DESC, CAST(json_extract(j.value, '$[4]') AS INTEGER) SOFAR, "
     "CAST(json_extract(j.value, '$[5]') AS INTEGER) TOTALWORK, "
     "json_extract(j.value, '$[6]') UNITS, json_extract(j.value, '$[7]') START_TIME, "
     "json_extract(j.value, '$[8]') LAST_UPDATE_TIME, json_extract(j.value, '$[9]') "
     "TIME_REMAINING, CAST(json_extract(j.value, '$[10]') AS INTEGER) ELAPSED_SECONDS, "
     "json_extract(j.value, "
     "'$[11]') MESSAGE, json_extract(j.value, '$[12]') USERNAME, json_extract(j.value, "
     "'$[13]') SQL_TEXT FROM json_each(OCILITE_LONGOPS()) j"},
};

// Builds the SQL condition that decides whether the session sees an object. Both parameters are
// SQL expressions, such as t.owner and t.table_name, and are spliced in as they stand, so they
// must make sense inside a subquery of the view they land in. A plain string value would need its
// own quotes.
std::string access_rule(const std::string& owner, const std::string& name)
{
    // An alias of its own: one the view's FROM uses would be shadowed here, and any grant of
    // the session's would then show every object.
    std::string granted = " reach WHERE reach.owner = " + owner + " AND reach.table_name = " +
                          name + " AND " SESSION_GRANTEE("reach.grantee") ")";
    // The outer parentheses keep the ORs together, since the rule lands beside AND in most FROM
    // texts, as in TABLES with its NOT EXISTS. The text in granted already closes the EXISTS it
    // follows, which leaves one closing parenthesis for the whole rule. A grant on a single column
    // is enough to show the object, and both grant tables must have owner, table_name and grantee.
    return "(" + owner + " = OCILITE_SCHEMA() OR " + owner + " = 'PUBLIC' OR OCILITE_DBA() = 1" +
           " OR EXISTS (SELECT 1 FROM dict_privs" + granted +
           " OR EXISTS (SELECT 1 FROM dict_col_privs" + granted + ")";
}

// The FROM text with every $VIS(owner, name) replaced by the access rule (or by "1" when all
// rows are seen).
std::string with_access(std::string from, bool everything)
{
    // Each search starts at the position after the last replacement, so one FROM text may hold
    // several marks, as OBJECTS does in its four arms, and as SYNONYMS does with two joined by OR.
    for (size_t at = from.find("$VIS("); at != std::string::npos; at = from.find("$VIS(", at)) {
        // The scan starts behind the five characters of $VIS( and so is already inside the call:
        // depth 0 means the call's own arguments.
        size_t comma = std::string::npos, close = at + 5;
        // Finds the closing parenthesis of the mark and the first comma that is not inside a
        // nested call. In $VIS(a.owner, coalesce(a.package_name, a.object_name)) the comma after
        // a.owner is kept, the one inside coalesce is seen at depth 1 and passed over, the first
        // closing parenthesis brings the depth back to 0, and the second ends the loop. Quotes are
        // not looked at, so the arguments must not hold commas or parentheses inside string
        // literals.
        for (int depth = 0; close < from.size(); ++close) {
            char ch = from[close];
            if (ch == '(')
                ++depth;
            else if (ch == ')' && depth-- == 0)
                break;
            else if (ch == ',' && depth == 0 && comma == std::string::npos)
                comma = close;
        }
        // A mark needs two arguments: the cuts for both owner and name are measured from the comma
        // found above.
        std::string owner = from.substr(at + 5, comma - at - 5);
        std::string name = from.substr(comma + 1, close - comma - 1);
        while (!name.empty() && name.front() == ' ')
            name.erase(0, 1);
        // The constant 1 is true in SQLite and keeps the text around the mark valid, so that WHERE
        // $VIS(...) AND x becomes WHERE 1 AND x. The DBA_ and USER_ views are made this way; a
        // FROM text that writes its condition out without a mark, as TRIGGERS does, keeps it in
        // all its views.
        std::string rule = everything ? "1" : access_rule(owner, name);
        // The length counts the closing parenthesis too: from the dollar sign at the mark's start
        // to close, both included.
        from.replace(at, close - at + 1, rule);
        // Moves past the inserted rule, so that its text is not searched again.
        at += rule.size();
    }
    return from;
}

// Turns an item list into the text of a SELECT list. For "t.owner OWNER|+t.iot_name IOT_NAME" the
// result is t.owner AS "OWNER", t.iot_name AS "IOT_NAME", and with old_server just the first of
// the two.
std::string select_list(const char* items, bool old_server)
{
    std::string out, item;
    // Ends the current item: takes off its mark, splits it into expression and name, and appends
    // it to the list. It is called at every separator and once more at the end of the text.
    auto flush = [&] {
        // The mark counts only as the first character of an item. A plus further on, as in
        // 1000000000 + u.rowid, belongs to the expression and stays.
        bool newer = !item.empty() && item[0] == '+';
        if (newer)
            item.erase(0, 1);
        // Aliases are quoted: several of the server's column names are SQLite keywords.
        auto space = item.rfind(' ');
        // The split is at the last space, so an expression may contain spaces but a column name
        // may not. (SELECT 1 FROM x) FOUND gives the whole subquery as the expression and FOUND as
        // the name. Empty items add nothing, and the comma is written before each item except the
        // first one kept, so a skipped item leaves no stray comma.
        if (!item.empty() && !(newer && old_server))
            out += (out.empty() ? "" : ", ") + item.substr(0, space) + " AS \"" +
                   item.substr(space + 1) + "\"";
        // Cleared for skipped items as well; otherwise the text of a column left out for an old
        // server would run into the next item.
        item.clear();
    };
    // Walks the text one character at a time, because a separator and the first half of a
    // concatenation look the same until the next character is read.
    for (const char* p = items; *p; ++p) {
        // A doubled bar is SQL concatenation and goes into the item whole. Both characters are
        // consumed here, or the second would be taken for a separator. It follows that two
        // separators in a row cannot be written to mean an empty item.
        if (p[0] == '|' && p[1] == '|') {
            item += "||";
            ++p;
        } else if (*p == '|') {
            // A single bar ends the item and is dropped.
            flush();
        } else {
            item += *p;
        }
    }
    // The last item has no separator after it, so it would be lost without this call.
    flush();
    return out;
}

// Runs one or more statements separated by semicolons. It stops at the first that fails and
// returns false with the engine's message in msg; what ran before that stays done unless the
// caller has a transaction open and rolls it back. On success msg is left as it was.
bool run(sqlite3* db, const std::string& sql, std::string& msg)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK)
        return true;
    // The engine may fail without giving a message, for example when memory runs out, so there is
    // a text of our own to fall back on. The message is copied into msg before the next line frees
    // it.
    msg = err ? err : "cannot set up the data dictionary";
    // sqlite3_exec hands the message's memory to its caller, who must release it with
    // sqlite3_free; a null pointer is allowed there.
    sqlite3_free(err);
    return false;
}

// The position in this array, from 0, becomes the number V$STATNAME shows as STATISTIC#:
// "recursive calls" is 0 and "consistent gets" is 2. Inserting a name in the middle renumbers
// those after it, so new names belong at the end. The names go into SQL between single quotes
// without escaping and must not contain one. They also count in the setup's fingerprint, so a
// change here refreshes existing catalogs.
const char* const kStatNames[] = {
    "recursive calls",
    "db block gets",
    "consistent gets",
    "physical reads",
    "redo size",
    "bytes sent via SQL*Net to client",
    "bytes received via SQL*Net from client",
    "SQL*Net roundtrips to/from client",
    "sorts (memory)",
    "sorts (disk)",
    "sorts (rows)",
    "user calls",
    "execute count",
    "parse count (total)",
    "table scans (long tables)",
    "table scan rows gotten",
    "user commits",
    "user rollbacks",
};

// "NAME" AS SELECT ... for every view. old_server leaves out the columns newer servers added;
// only_newer gives just the views that have such columns.
std::vector<std::string> dictionary_view_definitions(bool old_server, bool only_newer)
{
    // Every entry has the form "NAME" AS SELECT ..., with the name in double quotes first.
    // dictionary_view_query takes the entries apart by that form, so the two must change together.
    std::vector<std::string> out;
    // Works on a joined copy of the built-in families and those of the materialized view and
    // object type sources, so that one loop serves them all.
    std::vector<Family> families(std::begin(kFamilies), std::end(kFamilies));
    // The accessor is called once for the beginning and once for the end, so it has to return the
    // same container both times; the same goes for the next line.
    families.insert(families.end(), mview_families().begin(), mview_families().end());
    families.insert(families.end(), object_type_families().begin(), object_type_families().end());
    for (const auto& f : families) {
        // Looks for a plus anywhere in the items, not just at the start of one. ARGUMENTS and
        // PROCEDURES therefore count too, through their 1000000000 + u.rowid; without a marked
        // column their text for an old server is the same as the current one.
        bool has_newer = std::string(f.items).find('+') != std::string::npos;
        // For the old server's set a family without a plus would give the same text again, and
        // dictionary_view_query finds that text among the current definitions anyway.
        if (only_newer && !has_newer)
            continue;
        // The three views of a family share this column list, so the USER_ view shows the owner
        // column as well.
        std::string list = select_list(f.items, old_server);
        // The prefix is put before the family name as it stands: TABLES gives ALL_TABLES, and the
        // family called ALL_TABLES gives ALL_ALL_TABLES, DBA_ALL_TABLES and USER_ALL_TABLES.
        std::string all = std::string("ALL_") + f.name;
        std::string dba = std::string("DBA_") + f.name;
        std::string user = std::string("USER_") + f.name;
        // The access rule is written into the view text itself and calls the session's functions,
        // so what a session sees follows its schema and enabled roles when the view is queried.
        out.push_back("\"" + all + "\" AS SELECT " + list + " " + with_access(f.from, false));
        // The same text with each mark replaced by 1. Conditions that are not about access, such
        // as the NOT EXISTS that keeps object tables out of TABLES, still apply.
        out.push_back("\"" + dba + "\" AS SELECT " + list + " " + with_access(f.from, true));
        // The owner test stands outside a subquery for two reasons. The owner field names an
        // output column, such as SEQUENCE_OWNER, which is not a column of the table beneath. And a
        // condition added to the end of the FROM text would bind to the last arm of a UNION ALL,
        // as in OBJECTS, or to the last term of an OR. The marks become 1 here because rows of the
        // session's own schema pass the access rule in any case.
        out.push_back("\"" + user + "\" AS SELECT * FROM (SELECT " + list + " " +
                      with_access(f.from, true) + ") WHERE " + f.owner + " = OCILITE_SCHEMA()");
        // Removes the ALL_ view just added. The three pushes above leave ALL_, DBA_ and USER_ as
        // the last entries, so it sits third from the end; pushing another view for the family, or
        // changing their order, means changing this offset.
        if (!f.all_too)
            out.erase(out.end() - 3);
    }
    // These queries are complete as written and do not go through select_list, so a + mark would
    // have no meaning in them. They have one form for every server and belong just to the full
    // set.
    if (!only_newer)
        for (const auto& s : kSingleViews)
            out.push_back(std::string("\"") + s[0] + "\" AS " + s[1]);
    return out;
}

} // namespace

// Returns the SELECT text of a view, or an empty string for a name that is not a dictionary view.
// The name must be spelled as in the tables above, in upper case and with its prefix, for the
// lookup is exact. The reference stays valid for the life of the program because it points into
// static maps. With old_server, a view without a variant of its own gives its current text.
const std::string& dictionary_view_query(const std::string& name, bool old_server)
{
    using Queries = std::map<std::string, std::string>;
    // Turns the definitions into a map from view name to query. If two families gave the same
    // name, emplace would keep the first, so the built-in families win over those appended after
    // them.
    auto read = [](bool old, bool only_newer) {
        Queries out;
        for (const auto& def : dictionary_view_definitions(old, only_newer)) {
            // The first match is the quote that closes the view's name; later ones may occur
            // inside the query, as after c."deferrable". In "ALL_USERS" AS SELECT ... it is found
            // at index 10, so the name is the 9 characters from index 1, and the query starts 5
            // characters on, at index 15.
            size_t as = def.find("\" AS ");
            out.emplace(def.substr(1, as - 1), def.substr(as + 5));
        }
        return out;
    };
    // Both maps are built on the first call, whichever is asked for, and read without change
    // afterwards. The language makes the initialization of local statics run once even when
    // several threads arrive together.
    static const Queries current = read(false, false), old = read(true, true);
    static const std::string none;
    // Only the variants are in this map, so a miss does not mean that the view is unknown; the
    // search goes on among the current definitions.
    if (old_server)
        if (auto it = old.find(name); it != old.end())
            return it->second;
    // For an old server this is also where views without a variant are found, including those
    // listed in dictionary_newer_views, so leaving those out is up to the caller.
    auto it = current.find(name);
    return it == current.end() ? none : it->second;
}

// Lists views that are new as a whole, where the + marks deal with single columns.
// dictionary_view_query does not consult this list and gives a text for these names even with
// old_server.
const std::vector<std::string>& dictionary_newer_views()
{
    // The names are written out with their prefixes and are not derived from kFamilies, so
    // renaming one of these families, or adding one that belongs here, needs an edit in both
    // places.
    static const std::vector<std::string> names = {
        "ALL_MVIEW_COMMENTS",    "DBA_MVIEW_COMMENTS",    "USER_MVIEW_COMMENTS",
        "ALL_IND_EXPRESSIONS",   "DBA_IND_EXPRESSIONS",   "USER_IND_EXPRESSIONS",
        "ALL_TAB_IDENTITY_COLS", "DBA_TAB_IDENTITY_COLS", "USER_TAB_IDENTITY_COLS"};
    return names;
}

namespace {

// A catalog made before a table gained a column gets it (empty) before the views read it.
bool add_missing_column(sqlite3* db, const char* table, const char* column, std::string& msg)
{
    // Stays null when the statement cannot be prepared. The binds then fail without effect,
    // present becomes false, and the ALTER TABLE below reports the real trouble in msg.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2", -1, &st, nullptr);
    // SQLITE_STATIC tells the engine not to copy the text, which holds here because both names
    // outlive the statement.
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, column, -1, SQLITE_STATIC);
    const bool present = st && sqlite3_step(st) == SQLITE_ROW;
    // The statement is closed before the ALTER TABLE, so that no read is open on the table about
    // to change.
    sqlite3_finalize(st);
    // The check is needed because ADD COLUMN has no IF NOT EXISTS and fails on a duplicate.
    // Existing rows get NULL in the new column, and the views allow for that: virtual_column reads
    // as NO, order_flag as N and def_logging as NONE. The column name is quoted since a name such
    // as interval may clash with a keyword.
    return present ||
           run(db, std::string("ALTER TABLE ") + table + " ADD COLUMN \"" + column + "\" TEXT",
               msg);
}

// Kept apart from the tables' text and run after it, because plsql_arguments must exist first. IF
// NOT EXISTS lets the text run again on a catalog that has the indexes. They serve lookups by
// object name alone and by owner with package name.
const char kArgumentIndexes[] =
    "CREATE INDEX IF NOT EXISTS plsql_arguments_object ON plsql_arguments(object_name);"
    "CREATE INDEX IF NOT EXISTS plsql_arguments_package ON plsql_arguments(owner, package_name);";

// The version the catalog records once set up: kViewsVersion and the setup's fingerprint.
const std::string& setup_version()
{
    // Computed on the first call and kept, since every session that opens a catalog compares
    // against it.
    static const std::string version = [] {
        // Whatever the setup runs as text goes into the fingerprint, so editing a table or a
        // role's SQL makes existing catalogs run the setup again. The columns added through
        // add_missing_column and the two upgrade functions are not part of it: a change there
        // reaches existing catalogs only if kViewsVersion is raised too. predefined_roles_sql must
        // return the same text on each call, or no catalog would ever count as current.
        std::string setup = std::string(kDictionaryTables) + kPlsqlTables + kMviewTables +
                            kObjectTypeTables + kArgumentIndexes + predefined_roles_sql();
        for (const char* name : kStatNames)
            setup += name;
        // This is the 64-bit FNV-1a hash. It is written out here because the value is stored in
        // the catalog file and compared by other processes, while std::hash may differ from one
        // library to the next. The multiplication wraps modulo 2^64, which is well defined for
        // unsigned integers.
        unsigned long long hash = 14695981039346656037ull;
        // Reading the text as unsigned char keeps bytes above 127 from being sign-extended, which
        // would make the hash depend on the platform's plain char.
        for (unsigned char ch : setup)
            hash = (hash ^ ch) * 1099511628211ull;
        // The result is the version, a hyphen and the hash in decimal, so a change in either part
        // makes the whole text differ.
        return std::string(kViewsVersion) + "-" + std::to_string(hash);
    }();
    return version;
}

} // namespace

// Tells whether the catalog was set up with exactly this setup. The dict argument is a schema
// prefix including its dot, or empty for the connection's main database as in ensure_dictionary;
// it is spliced into the SQL as it stands. The test is for equality, so a catalog set up by a
// later version counts as not current as well.
bool dictionary_current(sqlite3* db, const std::string& dict)
{
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT value FROM " + dict + "dict_meta WHERE key = 'views'";
    // On a new catalog dict_meta does not exist and preparing fails, leaving the statement null.
    // That is the ordinary first-run case: the function then answers false and reports no error.
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    const unsigned char* value =
        st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    // Compared before the statement is finalized, because the text belongs to the statement and
    // its pointer is invalid after that. A NULL value counts as not current.
    const bool current = value && reinterpret_cast<const char*>(value) == setup_version();
    sqlite3_finalize(st);
    return current;
}

// Creates or upgrades the catalog's tables and fills in the rows that ship with the program. It
// may be called at every opening, as a current catalog costs one small query. It returns false
// with the reason in msg. The connection must not have a transaction open, since the function
// starts its own.
bool ensure_dictionary(sqlite3* db, std::string& msg)
{
    if (dictionary_current(db, ""))
        return true;
    // The order matters: tables before the indexes and upgrades that use them. The || chain stops
    // at the first failure, so msg holds that one's reason. These steps run before the transaction
    // below and its ROLLBACK does not undo them; as the version is not recorded after a failure,
    // the next session runs them again, so each must tolerate being repeated.
    if (!run(db, kDictionaryTables, msg) || !run(db, kPlsqlTables, msg) ||
        !run(db, kMviewTables, msg) || !run(db, kObjectTypeTables, msg) ||
        !run(db, kArgumentIndexes, msg) || !upgrade_written_conditions(db, msg) ||
        !upgrade_written_view_texts(db, msg))
        return false;
    // IMMEDIATE takes the write lock at once. Two sessions that set up the same catalog thus meet
    // here, and no other connection can add a column between the check and the ALTER TABLE in
    // add_missing_column. If this statement fails there is no transaction to roll back.
    if (!run(db, "BEGIN IMMEDIATE", msg))
        return false;
    // Columns that tables gained later: CREATE TABLE IF NOT EXISTS leaves an existing table as it
    // is, so they have to be added one by one. Each call does nothing on a catalog that already
    // has the column.
    if (!add_missing_column(db, "dict_part_tables", "interval", msg) ||
        !add_missing_column(db, "dict_part_tables", "def_logging", msg) ||
        !add_missing_column(db, "dict_part_tables", "def_compression", msg) ||
        !add_missing_column(db, "dict_columns", "virtual_column", msg) ||
        !add_missing_column(db, "sequences", "order_flag", msg)) {
        // The outcome of the ROLLBACK is ignored on purpose, so that msg keeps the error that led
        // here.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    // Collects the remaining work as one text, so that it is run by a single call with a single
    // place to handle failure.
    std::string sql;
    {
        sqlite3_stmt* views = nullptr;
        // Finds every view stored in the catalog, whatever its name, since none belongs there any
        // more. Their names are gathered first and the DROP statements run after this query is
        // finalized, because dropping a view changes the very table being read. On a catalog
        // without views the loop adds nothing.
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'view'", -1, &views,
                           nullptr);
        while (views && sqlite3_step(views) == SQLITE_ROW)
            sql += "DROP VIEW \"" +
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(views, 0))) +
                   "\";";
        sqlite3_finalize(views);
    }
    // The old rows go first, so that running the setup again gives no duplicates and a name
    // removed from kStatNames disappears.
    sql += "DELETE FROM dict_statname;";
    // Counts from 0 in the order of kStatNames, giving the statistic numbers described there.
    int number = 0;
    for (const char* name : kStatNames)
        sql += "INSERT INTO dict_statname VALUES (" + std::to_string(number++) + ", '" + name +
               "', 1);";
    // Appended to the same transaction, so the predefined roles appear together with the version
    // that stands for them.
    sql += predefined_roles_sql();
    // The version comes last and inside the transaction: a catalog is marked current only when all
    // the changes before it are committed with it. REPLACE overwrites the version of an earlier
    // setup under the same key.
    sql += "INSERT OR REPLACE INTO dict_meta VALUES ('views', '" + setup_version() + "');";
    if (!run(db, sql, msg)) {
        // Undoes the added columns, dropped views and statistic rows together. The recorded
        // version goes back as well, so the next session tries the setup again.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    // Success is reported only once the commit itself has gone through; until then other
    // connections still see the earlier catalog and its old version.
    return run(db, "COMMIT", msg);
}

} // namespace ocilite
