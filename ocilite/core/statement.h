// Statement handles with their binds and defines, and the engine steps the entry points run
// under the session's call lock: compile, bind, describe, execute, fetch. A statement is used
// by one call at a time (the session lock or its pending job guarantees it).
#pragma once
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bounded_statements.h"
#include "conn.h"
#include "handles.h"
#include "sql_rewrite.h"

struct OCIBind : ocilite::Handle {
    explicit OCIBind(OCIEnv* e) : Handle(OCI_HTYPE_BIND, e) {}
    std::string name; // upper case without the colon; empty when bound by position
    ub4 position = 0;
    void* value = nullptr;
    sb4 value_sz = 0;
    ub2 dty = 0;
    sb2* ind = nullptr;
    ub2* alen = nullptr;
    ub2* rcode = nullptr;
    ub4 maxarr = 0;
    ub4* curele = nullptr;
    ub1 csform = SQLCS_IMPLICIT;
    ub4 skip_value = 0, skip_ind = sizeof(sb2), skip_alen = sizeof(ub2), skip_rcode = sizeof(ub2);
};

struct OCIDefine : ocilite::Handle {
    explicit OCIDefine(OCIEnv* e) : Handle(OCI_HTYPE_DEFINE, e) {}
    ub4 position = 0;
    void* value = nullptr;
    sb4 value_sz = 0;
    ub2 dty = 0;
    sb2* ind = nullptr;
    ub2* rlen = nullptr;
    ub2* rcode = nullptr;
    ub1 csform = SQLCS_IMPLICIT;
    ub4 skip_value = 0, skip_ind = sizeof(sb2), skip_rlen = sizeof(ub2), skip_rcode = sizeof(ub2);
    // Object and REF defines (OCIDefineObject): the type, where each row's instance pointer and
    // null-structure pointer go, and the instances this define made, freed with it.
    ~OCIDefine() override;
    OCIType* tdo = nullptr;
    void** objects = nullptr;
    void** object_inds = nullptr;
    std::vector<void*> made;
};

namespace ocilite {
struct ShapeEntry;
}

struct OCIStmt : ocilite::Handle {
    explicit OCIStmt(OCIEnv* e) : Handle(OCI_HTYPE_STMT, e) {}
    ~OCIStmt() override;
    void finalize();

    bool prepared = false;
    std::string client_text; // as the caller gave it (client character set)
    std::string text;        // UTF-8
    std::vector<ocilite::Token> tokens;
    // Before a PIVOT was expanded in `text`: the text as written and each replacement made in
    // it (where, the length replaced, the length put in), which map positions back.
    struct TextEdit {
        size_t pos, old_len, new_len;
    };
    std::string written_text;
    std::vector<TextEdit> text_edits;
    ocilite::StatementInfo info;

    std::shared_ptr<ocilite::Conn> conn;
    sqlite3_stmt* st = nullptr;
    ocilite::Rewritten rewritten;
    std::vector<size_t> binary_spreads; // tokens naming a spread aggregate of binary floats
    // Stored functions named without parentheses: token -> the call it becomes.
    std::map<size_t, std::string> bare_calls;
    std::vector<ocilite::Column> cols;
    std::vector<std::unique_ptr<OCIParam>> params;
    bool described = false;

    std::vector<std::unique_ptr<OCIBind>> binds;
    // The Oracle type each placeholder occurrence was bound as ("NUMBER", "VARCHAR2", ...; ""
    // when unknown), which the translation was made for: a bind reads as a value of its type
    // wherever it meets another, as a literal of that type would.
    std::vector<std::string> bind_types;
    std::vector<std::unique_ptr<OCIDefine>> defines;
    std::vector<OCIDefine*> define_at; // by position - 1

    bool executed = false;
    bool cursor_open = false;
    ocilite::StatementClock clock; // read once per execution
    ub4 row_count = 0;
    ub4 rows_fetched = 0;
    ub2 parse_error_offset = 0;
    ub4 prefetch_rows = 1;
    bool writes_identity = false; // a row write that carries identity values already drawn
    bool forced_invalid = false;  // CREATE FORCE VIEW over what is not there: made INVALID
    // A view's query translated in the view's place names its owner's objects with its owner's
    // rights; what the views across schemas that a statement names read (views_across_schemas.h);
    // the names among its tables that are no object of the session's own nor a synonym of it.
    std::string view_owner;
    std::set<std::pair<std::string, std::string>> view_reads;
    std::set<std::string> unowned_names;
    std::shared_ptr<const std::atomic<bool>> nonblocking; // the server's mode, seen at execute
    // The shared statement st is borrowed from, and the tokens of the literals bound to it.
    std::shared_ptr<ocilite::ShapeEntry> shape;
    std::vector<size_t> shape_literals;
    // The translation wrote the text anew (a write through a view): the literals of the shape
    // found before it no longer stand where that shape has them.
    bool rewritten_whole = false;
    // The shape the bounded check looked up before this run, which the run takes over.
    std::shared_ptr<ocilite::ShapeEntry> shape_lookup;
    bool shape_looked_up = false;
    std::optional<ocilite::StatementFootprint> footprint; // of st when compiled for this handle
    // The refusals of this execution found nothing of the engine's in the text while this many
    // other schemas were attached (-1: not looked): the translation that follows need not look
    // again unless a schema was attached since, whose tables the check reads.
    int engine_reach_passed_at = -1;
    bool block_words_pass = false; // a block's text passed the refusals, which read it alone
};

namespace ocilite::plsql {
struct Value;
}

namespace ocilite {

// Makes st from the text for the statement's current session; errors carry the offset.
bool stmt_compile(OCIStmt& s, ErrorRecord& err);
// Translates the text into s.rewritten (PIVOTs expanded, store rules and date comparisons put
// on); false with err and the offset set when the statement is refused. The targets of the
// owner-qualified synonyms it used go to synonym_named, for the access check.
bool stmt_translate(OCIStmt& s, ErrorRecord& err,
                    std::set<std::pair<std::string, std::string>>* synonym_named = nullptr);
// Oracle's numbers stay below 1e126: a literal written at or past it is refused as it is read,
// wherever it stands (a bound of ROWNUM included), rather than read as the engine's infinity;
// a binary floating literal, past the largest value of its type.
bool past_oracle_numbers(std::string_view t);
// Whether s may read another schema's table: only a statement with a query in it can; an
// INSERT ... VALUES has none, and is the bulk of a script, so it is spared the plan walk.
bool may_read_tables(const OCIStmt& s);
// Describes the compiled select list into s.cols and s.params.
void stmt_describe(OCIStmt& s);
// Binds the values of array row `row` to st (or to sub, a statement compiled from part of the
// text whose placeholders keep their numbers).
bool stmt_bind_row(OCIStmt& s, sqlite3_stmt* target, ub4 row, ErrorRecord& err);
// Binds of bytes (RAW, LONG RAW, BLOB): never read back as a NUMBER's byte form.
inline bool is_raw_bind(ub2 dty)
{
    return dty == SQLT_BIN || dty == SQLT_LBI || dty == SQLT_BLOB;
}
// The Oracle type of each placeholder occurrence as the caller has bound it now.
std::vector<std::string> bound_types(const OCIStmt& s);
// The type the bind token at `token` (an index into s.tokens) was bound as, "" when unknown.
std::string bind_type_at(const OCIStmt& s, size_t token);
// Binds one OCI bind's value of array row `row` to parameter p of target.
bool stmt_bind_one(OCIStmt& s, sqlite3_stmt* target, int p, const OCIBind& b, ub4 row,
                   ErrorRecord& err);
// ORA-03001 naming a client date, time or interval type that ocilite takes no value of (in a
// bind or a define); empty for every other type.
ErrorRecord unbuilt_type_refusal(ub2 dty);
sword stmt_execute(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode, ErrorRecord& err);
sword stmt_fetch(OCIStmt& s, ub4 nrows, ErrorRecord& err);
sword stmt_run_block(OCIStmt& s, ErrorRecord& err);
// The read of DBMS_OUTPUT a client makes after each statement, "BEGIN DBMS_OUTPUT.GET_LINE(:line,
// :status); END;", answered as the block would (a NULL line, status 1) while the session's
// buffer holds no line; nothing, with nothing changed but the binds, when the block must run.
std::optional<sword> stmt_answer_output_probe(OCIStmt& s, ErrorRecord& err);
// The values that an INSERT ... VALUES or UPDATE ... SET stores into DATE, TIMESTAMP, character
// and NUMBER(p, s) columns, to pass through the store rule of their column. A value given for a
// GENERATED ALWAYS identity column sets refusal (ORA-32795 / 32796 at that token).
std::vector<Wrap> column_targets(OCIStmt& s, TranslateError& refusal);
// The same for MERGE: the values of its UPDATE SET and INSERT VALUES.
std::vector<Wrap> merge_targets(const OCIStmt& s);
// The columns of cols that an INSERT naming `names` leaves out and whose defaults a store rule
// keeps: each name quoted and each default through its rule, each with a leading ", ".
struct LeftOutDefaults {
    std::string names, values;
};
LeftOutDefaults left_out_defaults(const ColumnTypes& cols, const std::vector<std::string>& names,
                                  const std::string& owner, const std::string& table);
// Writes each PIVOT and UNPIVOT of the statement out as a plain query over its source (the text
// and tokens change); false with err and the offset set when one is malformed or refused.
bool expand_pivots(OCIStmt& s, ErrorRecord& err);
// Writes each partition-extended name (t PARTITION (p), PARTITION FOR (...)) out over the table
// that holds every partition's rows (the text and tokens change); false with err and the offset
// set for a partition not there, a table not partitioned and the forms refused.
bool expand_partition_names(OCIStmt& s, ErrorRecord& err);
// The statement names a partition so (its text changes in the translation).
bool names_partition(const OCIStmt& s);
// The partition position an INSERT's text marks for its rows (partition_bounds.h), 0 when none.
long long insert_partition_marked(const OCIStmt& s);
// INSERT, UPDATE and DELETE through a view of one table or an inline view written on the table
// beneath, and INSERT's parenthesised subquery without its parentheses; false with err where
// Oracle refuses the write (ORA-01732, ORA-01733, ORA-42399) or ocilite does (ORA-03001).
bool expand_view_writes(OCIStmt& s, ErrorRecord& err);
// Replaces bytes [pos, pos + len) of the statement's text, noting the edit for error offsets;
// the caller tokenizes again.
void edit_statement_text(OCIStmt& s, size_t pos, size_t len, const std::string& with);
// At prepare: the older spellings Oracle still reads written in their current form (SNAPSHOT as
// MATERIALIZED VIEW, ^= as <>), error offsets still pointing into the text as written.
void spell_older_forms(OCIStmt& s);
// INSERT INTO t alias ...: the alias, and the alias's prefix on the inserted columns, left out
// (the engine takes no alias there).
void drop_insert_alias(OCIStmt& s);
// INSERT ... VALUES (..., DEFAULT, ...): the columns given DEFAULT left out of the statement.
// ORA-00947 or ORA-00913 when the values are fewer or more than the columns (the engine would
// read a DEFAULT it does not take), else 0.
int drop_default_values(OCIStmt& s);
// DEFAULT standing for a value in UPDATE's SET and in MERGE's UPDATE SET and INSERT VALUES:
// each such token (an index into s.tokens) with its column's default in the engine's words, NULL
// for a column without one, for the rewrite to put in its place.
std::map<size_t, std::string> default_keywords(const OCIStmt& s);
// The Oracle type each select-list item (a token range, its alias left out) has by its words
// and the columns it reads: "DATE", "NUMBER", "NUMBER(7,2)", "VARCHAR2(11)", "CHAR(3)",
// "TIMESTAMP", a column's declared type, "VARCHAR2" for text of unknown length, or "" when the
// words do not tell.
std::vector<std::string> select_item_types(OCIStmt& s,
                                           const std::vector<std::pair<size_t, size_t>>& items);
// The same for each result column of a query whose select list holds one * or t.* (the columns
// named `names`); "" where unknown.
std::vector<std::string> result_column_types(OCIStmt& s,
                                             const std::vector<std::pair<size_t, size_t>>& items,
                                             const std::vector<std::string>& names);
// The Oracle type of each expression given as a token range [first, last) of the statement
// (no alias taken off), in the words of select_item_types.
std::vector<std::string> expression_types(OCIStmt& s,
                                          const std::vector<std::pair<size_t, size_t>>& ranges);
// The token of a WHERE clause's name that only a select-list alias gives; npos when none.
size_t select_alias_in_where(OCIStmt& s);
// A condition's operator where a query or DML statement takes only an expression, a value where
// it takes a condition (ORA-00920), or a condition function or TRUE / FALSE as a value (ORA-00904
// naming it): its token and the server's parse error there; code 0 when none.
std::pair<size_t, int> misplaced_condition(OCIStmt& s);
// A column of a grouped query's own FROM that its select list, HAVING or ORDER BY reads outside
// every aggregate and GROUP BY expression: its token and the server's refusal (ORA-00937 without
// GROUP BY, ORA-00979 with); code 0 when none.
struct UngroupedColumn {
    size_t token = 0;
    int code = 0;
    std::string detail = {};
};
UngroupedColumn ungrouped_column(OCIStmt& s);
// Text literals and binds compared with DATE and TIMESTAMP columns, to be read as dates.
std::vector<Wrap> date_comparisons(OCIStmt& s);
// INTERVAL columns as ORDER BY keys and MIN / MAX arguments, to be ordered by length.
std::vector<Wrap> interval_orders(OCIStmt& s);
// The spread aggregates over BINARY_DOUBLE or BINARY_FLOAT columns, renamed to their
// double-arithmetic variants.
ResolvedNames binary_spread_calls(OCIStmt& s);
// The operands of + - * / that are BINARY_DOUBLE or BINARY_FLOAT values, marked as such, and
// the calls of ROUND, SQRT, ... over such values, named for their binary variants.
void binary_operations(OCIStmt& s, std::vector<Wrap>& marks, ResolvedNames& calls);
// The tokens of binary + and - that join two known numbers, never dates.
std::set<size_t> number_terms(OCIStmt& s);
// The tokens of || and of the CONCAT, REPLACE and REGEXP_REPLACE calls whose result the
// statement shows to be a VARCHAR2 (no operand a LOB), which Oracle bounds to 4000 bytes.
std::set<size_t> varchar2_results(OCIStmt& s);
// Text literals and CHAR binds compared with a CHAR column or with each other, padded with
// blanks as Oracle's blank-padded comparison reads them: token -> the literal's new text, and
// the binds' padding added to bind_pads.
ResolvedNames blank_padded_literals(OCIStmt& s, std::vector<Wrap>& bind_pads);
// The arguments of DUMP, VSIZE, ORA_HASH, REVERSE and LENGTH wrapped in OCILITE_TYPED with the
// Oracle type the statement gives them, where it gives one.
std::vector<Wrap> typed_arguments(OCIStmt& s);
sword stmt_run_merge(OCIStmt& s, ub4 iters, ub4 rowoff, ErrorRecord& err);
// INSERT ALL | FIRST ... subquery.
bool is_multi_table_insert(const OCIStmt& s);
sword stmt_run_multi_table_insert(OCIStmt& s, ub4 iters, ub4 rowoff, ErrorRecord& err);
// The same for PL/SQL: text with one value per placeholder occurrence; 0 done, -1 failed (err
// set), 1 not a multi-table insert.
int run_multi_table_insert(Conn& c, const std::string& text,
                           const std::vector<plsql::Value>& values, long long& rows,
                           ErrorRecord& err);
// The values bound for array row `row`, one per placeholder occurrence.
bool stmt_bind_values(OCIStmt& s, ub4 row, std::vector<plsql::Value>& values, ErrorRecord& err);
// An offset into the statement's UTF-8 text as the caller counts it (its character set).
size_t stmt_client_offset(const OCIStmt& s, size_t utf8_offset);
// Refuses what the engine cannot give Oracle's meaning (ORA-03001), the offset at token t.
int refuse_unimplemented_at(OCIStmt& s, const Token& t, ErrorRecord& err);
// Fails the statement with e, the offset at pos of its UTF-8 text: -1.
int fail_at(OCIStmt& s, size_t pos, ErrorRecord e, ErrorRecord& err);
// EXPLAIN PLAN ... FOR statement into the plan table.
sword stmt_run_explain(OCIStmt& s, ErrorRecord& err);
// The error for a statement that is SQLite's and not Oracle's (and so never reaches the
// engine); empty when the statement may run.
ErrorRecord refused_statement(OCIStmt& s);
// The Oracle type ("DATE", "VARCHAR2(11)", ...) each column of a query describes as, run in
// the session's schema; none when the text is no query that compiles.
std::vector<std::string> query_column_types(Conn& c, const std::string& text);
// The same; a query that does not compile leaves its error, and where in text it stands. One
// that does leaves its engine's text in engine_sql when asked.
std::vector<std::string> query_column_types(Conn& c, const std::string& text, ErrorRecord& err,
                                            size_t& at, std::string* engine_sql = nullptr);
// Before CREATE VIEW in the session's schema: a query naming a table or column that is not
// there fails the statement (ORA-00942, 00904 at the name), unless FORCE makes the view anyway,
// INVALID (forced_invalid set); one that reads the view itself through other views fails
// (ORA-01731). 0 or -1 (err set).
int check_view_query(OCIStmt& s, ErrorRecord& err);
// The first word of a multiset condition or operator (MEMBER OF, SUBMULTISET, MULTISET UNION,
// IS [NOT] EMPTY, IS [NOT] A SET, CARDINALITY): SQL has no nested tables here for them (PL/SQL
// runs them on its own). Null when the statement has none.
const Token* multiset_operator(const OCIStmt& s);
// ORA-03001 with the feature refused named after its text: the words at pos in text.
void name_unbuilt_feature(ErrorRecord& err, const std::string& text, size_t pos);
// ORA-03001 naming the feature refused as given.
ErrorRecord unbuilt_feature(const std::string& feature);
// DROP TABLE: 0 done, -1 failed (err set), 1 left to the engine (not a table of this session).
int drop_table(OCIStmt& s, ErrorRecord& err);
// ALTER TABLE ... ADD | DROP | TRUNCATE | RENAME PARTITION (the other partition clauses refused
// by name): 0 done, -1 failed (err set), 1 not a partition clause.
int alter_partitions(OCIStmt& s, ErrorRecord& err);
// ALTER TABLE ... MODIFY: 0 done, -1 failed (err set), 1 not a MODIFY statement.
int modify_columns(OCIStmt& s, ErrorRecord& err);
// ALTER TABLE ... MODIFY col GENERATED ... AS IDENTITY: 0 done, -1 failed, 1 not one.
int modify_identity(OCIStmt& s, ErrorRecord& err);
// After CREATE TABLE ... AS SELECT: the new columns declared with the types of the query's items.
bool type_created_table(OCIStmt& s, ErrorRecord& err);
// Replaces the stored CREATE TABLE text of schema.table (the rows stay as they are).
bool store_table_definition(Conn& c, const std::string& schema, const std::string& table,
                            const std::string& sql, ErrorRecord& err);
// ALTER TABLE ... ADD | DROP | RENAME | MODIFY CONSTRAINT: 0 done, -1 failed, 1 not one of them.
int alter_constraints(OCIStmt& s, ErrorRecord& err);
// ALTER TABLE ... ENABLE | DISABLE of a constraint and MODIFY CONSTRAINT ... with a state: 0 done,
// -1 failed or refused (err set), 1 not one of them.
int alter_constraint_states(OCIStmt& s, ErrorRecord& err);
// Before CREATE TABLE: each foreign key's parent is there with the key it names, else the
// server's error (ORA-00942, 00904, 02270) at the parent's name. 0 or -1 (err set).
int check_created_parents(OCIStmt& s, ErrorRecord& err);
// Makes table `name` of attached database `database` anew from the CREATE TABLE text
// `definition`, keeping its rows (unchecked), row ids, indexes and triggers.
bool rebuild_table(Conn& c, const std::string& database, const std::string& name,
                   const std::string& definition, ErrorRecord& err);
// ALTER TABLE clauses that keep the table as the engine holds it (attributes, ENABLE, ALL
// TRIGGERS, DROP (columns)): 0 done, -1 failed or refused (err set), 1 not one of them.
int alter_table_states(OCIStmt& s, ErrorRecord& err);
// LOCK TABLE: 0 locked, -1 failed or refused (err set).
int lock_table(OCIStmt& s, ErrorRecord& err);
// RENAME: 0 done, -1 failed or refused (err set), 1 left to the engine.
int rename_object(OCIStmt& s, ErrorRecord& err);
// ALTER INDEX, ALTER VIEW ... COMPILE and PURGE: 0 done, -1 failed or refused (err set), 1 not one
// of them.
int alter_index(OCIStmt& s, ErrorRecord& err);
// Writes a value of the current row into an OCI buffer in the caller's external type.
struct Target {
    void* value;
    sb4 size;
    ub2 dty;
    sb2* ind;
    ub2* len;
    ub2* rcode;
};
// Overflow: a number no NUMBER can hold (an infinity the engine computed).
enum class WriteResult { Ok, Null, Truncated, NullNoIndicator, BadType, Overflow };
// v is a column of the row just stepped (sqlite3_column_value), read by the thread that
// stepped it before the statement steps again; column_type is the column's Oracle type code and
// fraction the fraction digits of a timestamp column (-1 where unknown), which FF shows.
WriteResult write_value(const Conn& c, const Target& t, sqlite3_value* v, ValueKind kind,
                        ub1 csform = 0, ub2 column_type = 0, int fraction = -1);
// ORA-00932's detail when write_value finds a value its target cannot take: the target's
// type first, then the value's, as the server names them.
std::string fetch_mismatch(ub2 dty, ValueKind kind);
// An object or REF column's value of fetched row `row` into an object define's instance.
WriteResult write_object_value(Conn& c, OCIDefine& d, const Column& col, ub4 row, sqlite3_stmt* st,
                               int at);
// The text of an SQL string literal: quotes taken off, doubled quotes made single.
std::string unquote_literal(const std::string& literal);
// Error with the parse offset of the statement set from SQLite's offset into rewritten text.
ErrorRecord compile_error(OCIStmt& s, int rc, int offset);

} // namespace ocilite
