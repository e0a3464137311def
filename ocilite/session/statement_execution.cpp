// Executing a statement: the refusals and shape looked up first, then the session's own
// statements, the composite ones or the compiled statement once per array row, and after DDL
// the dictionary and the session's names brought up to date.
#include "statement_steps.h"

#include <optional>
#include <set>
#include <utility>

#include "constraint_errors.h"
#include "dictionary_sync.h"
#include "knobs.h"
#include "plsql/bounded_blocks.h"
#include "privileges.h"
#include "registered_calls.h"
#include "segment_attributes.h"
#include "session_dictionary.h"
#include "session_stats.h"
#include "statement_shapes.h"
#include "table_partitions.h"
#include "temporary_tables.h"
#include "translate.h"
#include "views_across_schemas.h"

namespace ocilite {

namespace {

// The schemas a DDL statement may have changed: the session's own, the owner's whose stored
// code runs it and, for a DBA, the schemas it names; then PUBLIC after a synonym's DDL.
std::vector<std::string> changed_schemas(const OCIStmt& s)
{
    std::set<std::string> named = {s.conn->schema};
    if (!s.conn->definer.empty())
        named.insert(s.conn->definer);
    if (s.conn->dba)
        for (const auto& [schema, object] : qualified_names(s))
            named.insert(schema);
    std::vector<std::string> out(named.begin(), named.end());
    if (s.info.fn_code == 30 || s.info.fn_code == 31)
        out.push_back("PUBLIC");
    return out;
}

// DDL, grants and session settings can change what the schema cache holds. A PL/SQL block
// cannot by itself: the DDL it runs comes through here as a statement of its own.
bool changes_schema(StmtClass cls)
{
    return cls != StmtClass::Query && cls != StmtClass::Dml && cls != StmtClass::Commit &&
           cls != StmtClass::Rollback && cls != StmtClass::Plsql;
}

// Runs the compiled statement once per array row from rowoff (DML, DDL and the rest).
sword run_compiled(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode, ErrorRecord& err)
{
    Conn& c = *s.conn;
    if (iters == 0) {
        err = ora_error(24333);
        return OCI_ERROR;
    }
    bool dml = s.info.cls == StmtClass::Dml;
    const bool began = (dml || s.info.cls == StmtClass::Other) && !c.in_transaction();
    if (began && !c.begin_if_needed(err))
        return OCI_ERROR;
    // A statement that fails before changing anything in a transaction it began ends that
    // transaction, so that it holds no lock, as the server releases a failed statement's locks.
    auto failed = [&](ub4 row) {
        if (began && row == rowoff) {
            ErrorRecord ignored;
            c.rollback(ignored);
        }
        return OCI_ERROR;
    };
    OwnSteps own(c);
    std::optional<ChangingScope> changing;
    if (dml)
        changing.emplace(c, Conn::ChangingTable{&s.text, c.schema, {}});
    for (ub4 i = rowoff; i < iters; ++i) {
        if (c.breaking()) {
            err = ora_error(1013);
            return failed(i);
        }
        sqlite3_reset(s.st);
        sqlite3_clear_bindings(s.st);
        if (!stmt_bind_row(s, s.st, i, err))
            return failed(i);
        int rc;
        while ((rc = c.step(s.st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            err = run_error(c, sqlite3_reset(s.st), writing_of(s.info.fn_code), s.st);
            return failed(i);
        }
        if (dml)
            s.row_count += static_cast<ub4>(sqlite3_changes(c.db));
    }
    sqlite3_reset(s.st);
    if (s.info.fn_code == kRollbackCode)
        restore_dictionary_views(c);
    if (s.info.cls == StmtClass::Ddl) {
        // Names and schema files change under DDL: later statements compile afresh.
        s.finalize();
    }
    if ((mode & OCI_COMMIT_ON_SUCCESS) && !c.commit(err))
        return OCI_ERROR;
    return OCI_SUCCESS;
}

sword run_statement(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode, ErrorRecord& err)
{
    s.row_count = 0;
    s.rows_fetched = 0;
    s.parse_error_offset = 0;
    // The shape the bounded check looked up for this call, or one looked up now: either is
    // fresh, so it also answers whether the table has triggers.
    std::shared_ptr<ShapeEntry> shape = std::move(s.shape_lookup);
    const bool was_looked_up = std::exchange(s.shape_looked_up, false);
    if (int code = knob_fault("execute")) {
        err = ora_error(code);
        return OCI_ERROR;
    }
    if (std::optional<sword> rc = run_session_statement(s, mode, err))
        return *rc;
    if (!s.st && !was_looked_up)
        shape = statement_shape(s);
    if (std::optional<sword> rc =
            run_composite_statement(s, iters, rowoff, mode, s.st ? nullptr : shape.get(), err))
        return *rc;
    if (!s.st) {
        if (!compile_from_shape(s, shape)) {
            if (!stmt_compile(s, err))
                return OCI_ERROR;
            if (shape)
                remember_shape(s, *shape);
        }
        // Names are looked up once the statement reads well, as the server parses first.
        if (!(mode & OCI_DESCRIBE_ONLY) &&
            (s.info.fn_code == 1    ? (check_created_parents(s, err) ||
                                    check_partition_bounds(s, err) || check_iot_clauses(s, err))
             : s.info.fn_code == 20 ? check_partitioned_index(s, err)
                                    : 0) != 0)
            return OCI_ERROR;
    }
    s.executed = true;
    if (s.info.cls == StmtClass::Query || sqlite3_column_count(s.st) > 0) {
        if (!s.described)
            stmt_describe(s);
        if (mode & OCI_DESCRIBE_ONLY)
            return OCI_SUCCESS;
        if (s.info.cls == StmtClass::Query) {
            if (locks_rows(s.text, s.tokens) && !s.conn->in_transaction() &&
                !s.conn->exec("BEGIN IMMEDIATE", err))
                return OCI_ERROR;
            sqlite3_reset(s.st);
            sqlite3_clear_bindings(s.st);
            if (!stmt_bind_row(s, s.st, 0, err))
                return OCI_ERROR;
            s.cursor_open = true;
            return iters > 0 ? stmt_fetch(s, iters, err) : OCI_SUCCESS;
        }
    }
    if (mode & OCI_DESCRIBE_ONLY)
        return OCI_SUCCESS;
    return run_compiled(s, iters, rowoff, mode, err);
}

sword session_stmt_execute(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode, ErrorRecord& err)
{
    struct ForgetCheckedRun {
        Conn& c;
        ~ForgetCheckedRun() { plsql::forget_checked_run(c); }
    } forget{*s.conn};
    s.engine_reach_passed_at = -1;
    // A statement that never runs keeps no shape looked up for it.
    auto not_run = [&s] {
        s.shape_lookup.reset();
        s.shape_looked_up = false;
        return OCI_ERROR;
    };
    // Text too long to compile in time is refused before any pass reads it.
    if (const Token* t = past_statement_size(s)) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, t->pos));
        err = statement_bound_error();
        return not_run();
    }
    // The translation reads each bind as the type it is bound as: bound otherwise since, the
    // statement is made anew, as the server parses again for binds of other types.
    if (std::vector<std::string> types = bound_types(s); types != s.bind_types) {
        s.finalize();
        s.bind_types = std::move(types);
    }
    // Most statements of a script write no output: the client's read after each needs no block.
    if (s.info.cls == StmtClass::Plsql && iters == 1 && (mode & OCI_DESCRIBE_ONLY) == 0)
        if (std::optional<sword> rc = stmt_answer_output_probe(s, err)) {
            statement_started(*s.conn, s.text, {});
            statement_finished(*s.conn, nullptr);
            return *rc;
        }
    // A statement of a shape seen before passes the refusals of its words at once.
    if (!s.st)
        look_up_shape(s);
    if (ErrorRecord refusal = refused_statement(s); !refusal.empty()) {
        err = refusal;
        return not_run();
    }
    Conn& c = *s.conn;
    // DDL and PL/SQL blocks run without the translation that reaches the schemas they name.
    if (!reach_named_schemas(s, err))
        return not_run();
    statement_started(c, s.written_text.empty() ? s.text : s.written_text, {});
    s.clock = {};
    sword rc;
    {
        StatementClockScope clock(c.clock, &s.clock);
        rc = run_statement(s, iters, rowoff, mode, err);
    }
    if (rc == OCI_ERROR && s.parse_error_offset > 0)
        name_unbuilt_feature(err, s.text, s.parse_error_offset);
    statement_finished(c, s.st);
    if (changes_schema(s.info.cls)) {
        c.schema_cache->clear();
        ++c.schema_generation;
    }
    if (rc == OCI_ERROR || (mode & OCI_DESCRIBE_ONLY) || s.info.cls != StmtClass::Ddl)
        return rc;
    if (s.info.fn_code == 1 && !type_created_table(s, err))
        return OCI_ERROR;
    // DDL changed the schema: the dictionary follows before the next statement reads it.
    for (const auto& schema : changed_schemas(s)) {
        ErrorRecord sync_err;
        if (!sync_dictionary(c, schema, sync_err)) {
            err = sync_err;
            return OCI_ERROR;
        }
    }
    if (!record_temporary_table(s, err) || !record_table_partitions(s, err) ||
        !record_segment_attributes(s, err))
        return OCI_ERROR;
    recheck_views_reading(s);
    refresh_session_names(c);
    if (std::exchange(s.forced_invalid, false)) {
        err = ora_error(24344);
        return OCI_SUCCESS_WITH_INFO;
    }
    return rc;
}

} // namespace

// The steps every folder reaches through core (registered_calls.h).
[[maybe_unused]] const bool statement_execution_registered = [] {
    g_registered_calls.stmt_execute = &session_stmt_execute;
    return true;
}();

} // namespace ocilite
