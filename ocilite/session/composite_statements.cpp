// The statements that take more than one engine statement: stored units and types, DML that
// fires triggers, MERGE, INSERT ALL | FIRST, CREATE OR REPLACE VIEW, DROP TABLE and ALTER TABLE.
#include "statement_steps.h"

#include <optional>

#include "ascii.h"
#include "dictionary_sync.h"
#include "materialized_views.h"
#include "object_type_ddl.h"
#include "plsql/entry.h"
#include "significant_tokens.h"
#include "statement_shapes.h"
#include "temporary_tables.h"
#include "view_names.h"
#include "views_across_schemas.h"

namespace ocilite {

namespace {

// CREATE OR REPLACE [NO]FORCE VIEW: the modifiers are blanked (offsets stay) and an existing
// view of the name is dropped first.
bool replace_view(OCIStmt& s, ErrorRecord& err)
{
    bool replace = false;
    for (const Token& t : s.tokens) {
        if (t.kind != Token::Word)
            continue;
        std::string w = token_word(s.text, t);
        if (w == "VIEW")
            break;
        if (w == "OR" || w == "REPLACE" || w == "FORCE" || w == "NOFORCE") {
            replace = replace || w == "REPLACE";
            std::fill(s.text.begin() + t.pos, s.text.begin() + t.pos + t.len, ' ');
        }
    }
    s.tokens = tokenize(s.text);
    size_t name_at = 0;
    for (size_t i = 0; i < s.tokens.size() && !name_at; ++i)
        if (token_word(s.text, s.tokens[i]) == "VIEW")
            name_at = i + 1;
    if (!replace || name_at == 0)
        return true;
    size_t first = name_at, last = name_at;
    while (first < s.tokens.size() && s.tokens[first].kind == Token::Space)
        ++first;
    // Names and dots in turn: a second name right after one ("v""w") is not the view's.
    last = first;
    for (bool name = true; last < s.tokens.size(); ++last, name = !name) {
        const Token& t = s.tokens[last];
        if (name ? t.kind != Token::Word && t.kind != Token::Quoted
                 : t.kind != Token::Op || s.text[t.pos] != '.')
            break;
    }
    bool qualified = false;
    for (size_t i = first; i < last; ++i)
        qualified = qualified || s.tokens[i].kind == Token::Op;
    Rewritten name = rewrite(s.text, s.tokens, first, last, s.conn->schema);
    // A bare name is the session's own view: SQLite would drop another schema's of that name
    // when the session has none.
    return s.conn->exec(
        ("DROP VIEW IF EXISTS " + std::string(qualified ? "" : "main.") + name.sql).c_str(), err);
}

// ALTER TABLE t ADD (c1 type, c2 type): SQLite adds one column per statement. Returns 0 when
// done, -1 on failure, 1 when the statement has no column list.
int add_columns(OCIStmt& s, ErrorRecord& err)
{
    std::vector<const Token*> sig = significant_tokens(s.tokens);
    size_t add = 0;
    for (size_t i = 0; i + 1 < sig.size(); ++i)
        if (token_word(s.text, *sig[i]) == "ADD" && sig[i + 1]->kind == Token::Op &&
            s.text[sig[i + 1]->pos] == '(')
            add = i;
    if (add == 0)
        return 1;
    std::string head = s.text.substr(0, sig[add]->pos + sig[add]->len);
    std::vector<std::pair<size_t, std::string>> defs; // each column's place and text
    int depth = 0;
    size_t start = sig[add + 1]->pos + 1;
    for (size_t i = add + 1; i < sig.size(); ++i) {
        char c = sig[i]->kind == Token::Op ? s.text[sig[i]->pos] : 0;
        if (c == '(')
            ++depth;
        if (c == ')' && --depth == 0) {
            defs.emplace_back(start, s.text.substr(start, sig[i]->pos - start));
            break;
        }
        if (c == ',' && depth == 1) {
            defs.emplace_back(start, s.text.substr(start, sig[i]->pos - start));
            start = sig[i]->pos + 1;
        }
    }
    for (const auto& [at, def] : defs) {
        OCIStmt sub(s.env);
        sub.text = sub.client_text = head + " " + def;
        sub.tokens = tokenize(sub.text);
        sub.info = classify(sub.text, sub.tokens);
        sub.prepared = true;
        sub.conn = s.conn;
        if (stmt_execute(sub, 1, 0, OCI_DEFAULT, err) != OCI_SUCCESS) {
            // An error inside the column's definition is at its place in the statement.
            const size_t in_def = sub.parse_error_offset;
            if (in_def > head.size())
                s.parse_error_offset =
                    static_cast<ub2>(stmt_client_offset(s, at + in_def - head.size() - 1));
            return -1;
        }
    }
    return 0;
}

// DML on a table with triggers: each array row runs through the triggers with its binds.
sword run_dml_with_triggers(OCIStmt& s, ub4 iters, ub4 rowoff, ErrorRecord& err)
{
    Conn& c = *s.conn;
    if (!c.begin_if_needed(err))
        return OCI_ERROR;
    for (ub4 i = rowoff; i < iters; ++i) {
        std::vector<plsql::Value> values;
        if (!stmt_bind_values(s, i, values, err))
            return OCI_ERROR;
        long long rows = 0;
        int rc = plsql::run_oci_dml(c, s.text, values, rows, err);
        if (rc < 0)
            return OCI_ERROR;
        s.row_count += static_cast<ub4>(rows);
    }
    s.executed = true;
    return OCI_SUCCESS;
}

// A stored unit just made may be what views made before it call: they compile again.
bool recompile_views_naming_unit(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    size_t k = 1;
    if (!w.is_word(0, "CREATE"))
        return true;
    while (k < w.sig.size() && k < 5 && !w.is_word(k, "FUNCTION") && !w.is_word(k, "PROCEDURE") &&
           !w.is_word(k, "PACKAGE"))
        ++k;
    if (k >= w.sig.size() || k >= 5)
        return true;
    if (w.is_word(k + 1, "BODY"))
        ++k;
    size_t next = 0;
    const auto [owner, name] = w.object_name(k + 1, s.conn->schema, next);
    // Views compile in their own schema's session.
    return owner != s.conn->schema || recompile_views(*s.conn, owner, {ascii_upper(name)}, {}, err);
}

} // namespace

std::optional<sword> run_composite_statement(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode,
                                             ShapeEntry* fresh_shape, ErrorRecord& err)
{
    Conn& c = *s.conn;
    const bool describe_only = (mode & OCI_DESCRIBE_ONLY) != 0;
    const unsigned fn = s.info.fn_code;
    if (s.info.cls == StmtClass::Ddl && !describe_only) {
        if (!temporary_table_dependents_allowed(s, err))
            return OCI_ERROR;
        if (int rc = run_type_ddl(s, err); rc != 1)
            return rc == 0 ? OCI_SUCCESS : rc == 2 ? OCI_SUCCESS_WITH_INFO : OCI_ERROR;
        if (sword rc; plsql::run_unit_ddl(s, err, rc)) {
            if (rc == OCI_SUCCESS && !recompile_views_naming_unit(s, err))
                return OCI_ERROR;
            return rc;
        }
    }
    if (s.info.cls == StmtClass::Ddl && !c.commit(err))
        return OCI_ERROR;
    if (s.info.cls == StmtClass::Ddl && !describe_only && !temporary_table_free(s, err))
        return OCI_ERROR;
    if (s.info.cls == StmtClass::Ddl && !describe_only) {
        if (int rc = fn == 1 ? run_object_table_ddl(s, mode, err) : 1; rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
        if (int rc = run_materialized_view_ddl(s, err); rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
        if (int rc = fn == 41 || fn == 197 || fn == 26 ? alter_index(s, err) : 1; rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
        if (int rc = fn == 37 ? rename_object(s, err) : 1; rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
    }
    if (is_multi_table_insert(s)) {
        if (describe_only)
            return OCI_SUCCESS;
        if (iters == 0) {
            err = ora_error(24333);
            return OCI_ERROR;
        }
        sword rc = stmt_run_multi_table_insert(s, iters, rowoff, err);
        if (rc == OCI_SUCCESS && (mode & OCI_COMMIT_ON_SUCCESS) && !c.commit(err))
            return OCI_ERROR;
        return rc;
    }
    // A MERGE that deletes goes row by row too: the set-wise MERGE has no DELETE clause.
    bool triggered_dml =
        s.info.cls == StmtClass::Dml && !describe_only &&
        (dml_fires_triggers(s, fresh_shape) || (fn == 189 && plsql::merge_deletes(s.text)));
    if (triggered_dml || fn == 189) {
        if (iters == 0) {
            err = ora_error(24333);
            return OCI_ERROR;
        }
        sword rc = triggered_dml ? run_dml_with_triggers(s, iters, rowoff, err)
                                 : stmt_run_merge(s, iters, rowoff, err);
        if (rc == OCI_SUCCESS && (mode & OCI_COMMIT_ON_SUCCESS) && !c.commit(err))
            return OCI_ERROR;
        return rc;
    }
    if (fn == 10 && !s.st && !describe_only)
        resolve_view_synonyms(s);
    if (fn == 10 && !s.st && !describe_only &&
        (check_view_query(s, err) != 0 || check_view_grants(s, err) != 0))
        return OCI_ERROR;
    if (fn == 10 && !s.st && !replace_view(s, err))
        return OCI_ERROR;
    if (fn == 10 && !s.st && !describe_only) {
        if (int rc = create_view_across_schemas(s, err); rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
    }
    if (fn == 8 && !s.st && !describe_only) {
        if (int rc = drop_table(s, err); rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
    }
    if (fn == 26 && !s.st) {
        if (int rc = alter_partitions(s, err); rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
        if (int rc = alter_constraint_states(s, err); rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
        if (int rc = alter_table_states(s, err); rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
        if (int rc = alter_constraints(s, err); rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
        if (int rc = add_columns(s, err); rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
        if (int rc = modify_identity(s, err); rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
        if (int rc = modify_columns(s, err); rc != 1)
            return rc == 0 ? OCI_SUCCESS : OCI_ERROR;
    }
    return std::nullopt;
}

} // namespace ocilite
