// The bounded-statement test behind running in line: a DML statement's or query's engine
// program read once per shared shape or compiled statement, the transaction state of its files
// checked per run.
#include "bounded_statements.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "ascii.h"
#include "engine_additions.h"
#include "plsql/bounded_blocks.h"
#include "plsql/entry.h"
#include "registered_calls.h"
#include "statement.h"
#include "statement_shapes.h"
#include "translate.h"

namespace ocilite {
namespace {

// Engine operations that walk a cursor's rows or pages: their cost grows with the table.
bool engine_op_walks(std::string_view op)
{
    return op == "Rewind" || op == "Last" || op == "Next" || op == "Prev" || op == "Count";
}

// Engine operations that walk sorted rows: never bounded here.
bool engine_op_sorts(std::string_view op)
{
    return op == "SorterSort" || op == "SorterNext";
}

// Engine operations that run a trigger, a coroutine or a virtual table: never bounded here.
bool engine_op_unbounded(std::string_view op)
{
    return op == "Program" || op == "InitCoroutine" || op == "Yield" || op == "VOpen" ||
           op == "VFilter" || op == "VNext";
}

// The engine's own functions under our prefix whose time their arguments do not fix: stored
// code (a user's function or a type's method), waits, the sequence functions (which write the
// catalog on their own connection) and the readers of the sessions' and dictionary's rows.
bool prefixed_function_unbounded(const std::string& name)
{
    static const char* const kUnbounded[] = {
        "OCILITE_SLEEP",    "OCILITE_NEXTVAL",  "OCILITE_CURRVAL", "OCILITE_IDENTITY",
        "OCILITE_SESSIONS", "OCILITE_SESSTAT",  "OCILITE_LONGOPS", "OCILITE_DICT_ROWS",
        "OCILITE_COLLECT",  "OCILITE_MULTI_INSERT_ROWS"};
    if (name.rfind(kStoredFunctionPrefix, 0) == 0)
        return true;
    for (const char* unbounded : kUnbounded)
        if (name == unbounded)
            return true;
    return false;
}

// Functions whose cost follows their arguments alone: the engine's own under our prefix but the
// unbounded ones above, the conversions a DATE or TO_DATE literal of an INSERT becomes, and the
// core scalars the store rules and checks use. A user's function is none of these: a stored
// function takes any count of arguments, which the program names as (-1), while the
// conversions have a count of their own.
bool engine_function_bounded(std::string_view call)
{
    std::string name = ascii_upper(call.substr(0, call.find('(')));
    if (name.rfind("OCILITE_", 0) == 0)
        return !prefixed_function_unbounded(name);
    if (name == "TO_DATE" || name == "TO_TIMESTAMP" || name == "TO_NUMBER" || name == "TO_CHAR")
        return !call.ends_with("(-1)");
    static const char* const kCoreScalars[] = {"TYPEOF", "ABS",    "LENGTH", "LOWER", "UPPER",
                                               "SUBSTR", "TRIM",   "LTRIM",  "RTRIM", "COALESCE",
                                               "IFNULL", "NULLIF", "INSTR",  "ROUND", "MIN",
                                               "MAX",    "IIF",    "LIKE",   "GLOB",  "REPLACE"};
    for (const char* core : kCoreScalars)
        if (name == core)
            return true;
    return false;
}

// The walks of a bounded footprint: none, or one over a tree the program's run finds on a
// single page.
bool walks_bounded(const StatementFootprint& f, sqlite3_stmt* st)
{
    return !f.walks || (st && ocilite_walks_one_page(st) != 0);
}

bool holds_files(Conn& c, const StatementFootprint& f)
{
    for (const std::string& name : f.writes)
        if (sqlite3_txn_state(c.db, name.c_str()) != SQLITE_TXN_WRITE)
            return false;
    for (const std::string& name : f.reads)
        if (sqlite3_txn_state(c.db, name.c_str()) == SQLITE_TXN_NONE)
            return false;
    return true;
}

// The footprint of the engine statement st a run of s takes: its own, or its shape's shared
// one, which is looked up here for the run to take over; null when neither is to be had.
const StatementFootprint* footprint_to_run(OCIStmt& s, ShapeEntry*& shape, sqlite3_stmt*& st)
{
    Conn& c = *s.conn;
    st = s.st;
    shape = s.shape.get();
    if (!st) {
        shape = look_up_shape(s);
        if (!shape || !shape->st || shape->lent)
            return nullptr;
        st = shape->st;
    }
    std::optional<StatementFootprint>& footprint = shape ? shape->footprint : s.footprint;
    if (!footprint)
        footprint = statement_footprint(c, st);
    return &*footprint;
}

// A one-row INSERT, or an UPDATE or DELETE that finds its row through a key, into files the
// transaction writes already.
bool dml_runs_bounded(OCIStmt& s)
{
    Conn& c = *s.conn;
    if (c.internal || c.refreshing_view || s.writes_identity)
        return false;
    ShapeEntry* shape = nullptr;
    sqlite3_stmt* st = nullptr;
    const StatementFootprint* footprint = footprint_to_run(s, shape, st);
    // A shape entry looked up for this run stays valid only while no catalog commit happened,
    // so it keeps the answer; a statement compiled for its handle alone asks on every run.
    return footprint && footprint->bounded && !footprint->writes.empty() &&
           holds_files(c, *footprint) && walks_bounded(*footprint, st) &&
           !dml_fires_triggers(s, s.st ? nullptr : shape);
}

// A query that reads a row or so through a key from files the transaction reads already: it
// takes no lock, and a row lock of the server is for FOR UPDATE, which waits.
bool query_runs_bounded(OCIStmt& s)
{
    Conn& c = *s.conn;
    if (c.internal || c.refreshing_view || locks_rows(s.text, s.tokens))
        return false;
    ShapeEntry* shape = nullptr;
    sqlite3_stmt* st = nullptr;
    const StatementFootprint* footprint = footprint_to_run(s, shape, st);
    return footprint && footprint->bounded && footprint->writes.empty() &&
           !footprint->reads.empty() && holds_files(c, *footprint) &&
           walks_bounded(*footprint, st);
}

} // namespace

StatementFootprint statement_footprint(Conn& c, sqlite3_stmt* st)
{
    StatementFootprint f;
    const char* sql = st ? sqlite3_sql(st) : nullptr;
    if (!sql)
        return f;
    InternalScope internal(c);
    std::string text = "EXPLAIN ";
    text += sql;
    sqlite3_stmt* program = nullptr;
    if (sqlite3_prepare_v2(c.db, text.c_str(), static_cast<int>(text.size()), &program, nullptr) !=
            SQLITE_OK ||
        !program) {
        sqlite3_finalize(program);
        return f;
    }
    bool bounded = true;
    int rc = SQLITE_ROW;
    // Cursors of the constant lists an IN of a CHECK builds: their walks are fixed by the text.
    std::vector<int> ephemeral;
    while ((rc = sqlite3_step(program)) == SQLITE_ROW) {
        auto column = [&](int k) {
            const unsigned char* v = sqlite3_column_text(program, k);
            return std::string_view(v ? reinterpret_cast<const char*>(v) : "");
        };
        std::string_view op = column(1);
        if (op == "OpenEphemeral") {
            ephemeral.push_back(sqlite3_column_int(program, 2));
        } else if (engine_op_unbounded(op) || engine_op_sorts(op)) {
            bounded = false;
        } else if (engine_op_walks(op)) {
            f.walks = f.walks || std::find(ephemeral.begin(), ephemeral.end(),
                                           sqlite3_column_int(program, 2)) == ephemeral.end();
        } else if (op == "Function" || op == "PureFunc") {
            bounded = bounded && engine_function_bounded(column(5));
        } else if (op == "Transaction") {
            int file = sqlite3_column_int(program, 2);
            const char* name = sqlite3_db_name(c.db, file);
            // The temporary schema is the connection's own: no other session can lock it.
            if (file != 1 && name)
                (sqlite3_column_int(program, 3) ? f.writes : f.reads).push_back(name);
        }
    }
    sqlite3_finalize(program);
    f.bounded = bounded && rc == SQLITE_DONE;
    return f;
}

namespace {

bool session_statement_runs_bounded(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode)
{
    if (!s.conn || !s.prepared || mode != OCI_DEFAULT || rowoff != 0)
        return false;
    // A query's execution fetches iters rows at most, as it may be asked to.
    if (s.info.cls == StmtClass::Query)
        return iters <= 1 && query_runs_bounded(s);
    if (iters != 1)
        return false;
    if (s.info.cls == StmtClass::Plsql)
        return plsql::block_runs_bounded(*s.conn, s.text);
    if (s.info.cls != StmtClass::Dml ||
        (s.info.fn_code != kInsertCode && s.info.fn_code != kUpdateCode &&
         s.info.fn_code != kDeleteCode))
        return false;
    return dml_runs_bounded(s);
}

} // namespace

bool fetch_runs_bounded(OCIStmt& s)
{
    if (!s.conn || !s.st || !s.cursor_open || s.conn->internal)
        return false;
    // Only a query whose execution was found bounded has its footprint read.
    const std::optional<StatementFootprint>& footprint = s.shape ? s.shape->footprint : s.footprint;
    return footprint && footprint->bounded && footprint->writes.empty() &&
           !footprint->reads.empty() && holds_files(*s.conn, *footprint) &&
           walks_bounded(*footprint, s.st);
}

// The steps every folder reaches through core (registered_calls.h).
[[maybe_unused]] const bool bounded_statements_registered = [] {
    g_registered_calls.statement_runs_bounded = &session_statement_runs_bounded;
    return true;
}();

} // namespace ocilite
