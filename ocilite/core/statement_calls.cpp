// The statement's steps that the session alone defines, for every folder: each calls what the
// session registered (registered_calls.h), which every connection finds filled before it opens.
#include "bounded_statements.h"
#include "registered_calls.h"
#include "statement.h"
#include "statement_shapes.h"

namespace ocilite {

// Forwards the statement's steps through one table of registered calls, g_registered_calls. Every
// function here hands its arguments on unchanged and gives back whatever the registered call
// returns, so results, failures and the contents of err are decided there. Nothing checks that an
// entry is filled, so registration has to come before the first call.
bool stmt_translate(OCIStmt& s, ErrorRecord& err,
                    std::set<std::pair<std::string, std::string>>* synonym_named)
{
    return g_registered_calls.stmt_translate(s, err, synonym_named);
}

bool stmt_compile(OCIStmt& s, ErrorRecord& err)
{
    return g_registered_calls.stmt_compile(s, err);
}

ErrorRecord compile_error(OCIStmt& s, int rc, int offset)
{
    return g_registered_calls.compile_error(s, rc, offset);
}

void stmt_describe(OCIStmt& s)
{
    g_registered_calls.stmt_describe(s);
}

bool stmt_bind_one(OCIStmt& s, sqlite3_stmt* target, int p, const OCIBind& b, ub4 row,
                   ErrorRecord& err)
{
    return g_registered_calls.stmt_bind_one(s, target, p, b, row, err);
}

sword stmt_execute(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode, ErrorRecord& err)
{
    return g_registered_calls.stmt_execute(s, iters, rowoff, mode, err);
}

bool statement_runs_bounded(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode)
{
    return g_registered_calls.statement_runs_bounded(s, iters, rowoff, mode);
}

int run_multi_table_insert(Conn& c, const std::string& text,
                           const std::vector<plsql::Value>& values, long long& rows,
                           ErrorRecord& err)
{
    // rows and err go on by reference, so what the registered call writes lands in the caller's
    // own variables.
    return g_registered_calls.run_multi_table_insert(c, text, values, rows, err);
}

std::shared_ptr<ShapeEntry> statement_shape(OCIStmt& s)
{
    // The caller gets shared ownership, so an entry it still holds outlives the cache dropping it.
    return g_registered_calls.statement_shape(s);
}

bool compile_from_shape(OCIStmt& s, const std::shared_ptr<ShapeEntry>& shape)
{
    return g_registered_calls.compile_from_shape(s, shape);
}

void remember_shape(OCIStmt& s, ShapeEntry& shape)
{
    g_registered_calls.remember_shape(s, shape);
}

bool bind_shape_literals(OCIStmt& s)
{
    return g_registered_calls.bind_shape_literals(s);
}

void return_shape(OCIStmt& s)
{
    // No lock is taken here: the caller must already hold call_mutex.
    g_registered_calls.return_shape(s);
}

} // namespace ocilite
