// The statements that are the session's business rather than the engine's: transaction
// control, PL/SQL, EXPLAIN PLAN, LOCK TABLE, grants, roles, synonyms, accounts, ALTER SESSION,
// sequences and comments.
#include "statement_steps.h"

#include <optional>
#include <string>
#include <vector>

#include "deferred_constraints.h"
#include "privileges.h"
#include "roles.h"
#include "user_statements.h"

namespace ocilite {

namespace {

// CREATE VIEW [schema.]name [(columns)] AS query: keeps the query as the user wrote it, for
// the dictionary's TEXT column.
void remember_view_text(OCIStmt& s)
{
    // A statement run again has its PIVOTs expanded already.
    const std::string& text = s.written_text.empty() ? s.text : s.written_text;
    std::vector<Token> tokens = s.written_text.empty() ? s.tokens : tokenize(text);
    auto sig = significant_tokens(tokens);
    size_t k = 0;
    while (k < sig.size() && token_word(text, *sig[k]) != "VIEW")
        ++k;
    if (++k >= sig.size())
        return;
    auto name = [&](const Token& t) { return token_name(text, t); };
    std::string owner = s.conn->schema, view = name(*sig[k]);
    if (k + 2 < sig.size() && is_op(text, *sig[k + 1], '.')) {
        owner = view;
        view = name(*sig[k + 2]);
        k += 2;
    }
    int depth = 0;
    for (++k; k < sig.size(); ++k) {
        if (is_op(text, *sig[k], '('))
            ++depth;
        else if (is_op(text, *sig[k], ')'))
            --depth;
        else if (depth == 0 && token_word(text, *sig[k]) == "AS" && k + 1 < sig.size()) {
            std::string query = text.substr(sig[k + 1]->pos);
            while (!query.empty() && std::isspace(static_cast<unsigned char>(query.back())))
                query.pop_back();
            s.conn->pending_view_texts[owner + "." + view] = query;
            return;
        }
    }
}

// The function codes of the statements on accounts.
constexpr unsigned kCreateUserCode = 19, kAlterUserCode = 53, kDropUserCode = 11;
constexpr unsigned kSetConstraintsCode = 90, kSetTransactionCode = 48;

// SET TRANSACTION, first in its transaction (ORA-01453): READ WRITE, ISOLATION LEVEL READ
// COMMITTED, NAME and USE ROLLBACK SEGMENT ask for what every transaction here is. A read-only
// or serializable transaction would need one view of the data held from its first read, which
// a session here does not keep: refused, named.
sword run_set_transaction(Conn& c, const std::vector<std::string>& words, ErrorRecord& err)
{
    if (c.in_transaction()) {
        err = ora_error(1453);
        return OCI_ERROR;
    }
    auto at = [&](size_t k) { return k < words.size() ? words[k] : std::string(); };
    if (at(2) == "READ" && at(3) == "ONLY") {
        err = unbuilt_feature("SET TRANSACTION READ ONLY");
        return OCI_ERROR;
    }
    if (at(2) == "ISOLATION" && at(3) == "LEVEL" && at(4) == "SERIALIZABLE") {
        err = unbuilt_feature("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE");
        return OCI_ERROR;
    }
    const bool known = (at(2) == "READ" && at(3) == "WRITE") ||
                       (at(2) == "ISOLATION" && at(3) == "LEVEL" && at(4) == "READ" &&
                        at(5) == "COMMITTED") ||
                       at(2) == "NAME" || (at(2) == "USE" && at(3) == "ROLLBACK");
    if (!known) {
        err = ora_error(900);
        return OCI_ERROR;
    }
    return OCI_SUCCESS;
}

// COMMENT ON TABLE [schema.]t IS 'text' | COMMENT ON COLUMN [schema.]t.c IS 'text'
sword run_comment_statement(Conn& c, const std::vector<std::string>& words, ErrorRecord& err)
{
    std::vector<std::string> name;
    size_t i = 3;
    for (; i < words.size() && words[i] != "IS"; ++i)
        if (words[i] != ".")
            name.push_back(words[i]);
    if (words.size() < 4 || i + 1 >= words.size() || name.empty()) {
        err = ora_error(900);
        return OCI_ERROR;
    }
    bool column = words[2] == "COLUMN";
    std::string column_name = column ? name.back() : std::string();
    if (column)
        name.pop_back();
    std::string table = name.back();
    std::string schema = name.size() > 1 ? name[name.size() - 2] : std::string();
    return run_comment(c, schema, table, column_name, unquote_literal(words[i + 1]), err)
               ? OCI_SUCCESS
               : OCI_ERROR;
}

// ALTER SESSION SET name = value [name = value ...]
sword run_alter_session(Conn& c, const std::vector<std::string>& words, ErrorRecord& err)
{
    for (size_t i = 3; i + 2 < words.size(); i += 3) {
        if (words[i + 1] != "=") {
            err = ora_error(922, "");
            return OCI_ERROR;
        }
        if (!set_session_parameter(c, words[i], unquote_literal(words[i + 2]), err))
            return OCI_ERROR;
    }
    return OCI_SUCCESS;
}

} // namespace

std::optional<sword> run_session_statement(OCIStmt& s, ub4 mode, ErrorRecord& err)
{
    Conn& c = *s.conn;
    const bool describe_only = (mode & OCI_DESCRIBE_ONLY) != 0;
    switch (s.info.cls) {
    case StmtClass::Commit:
        return c.commit(err) ? OCI_SUCCESS : OCI_ERROR;
    case StmtClass::Rollback:
        return c.rollback(err) ? OCI_SUCCESS : OCI_ERROR;
    case StmtClass::Plsql:
        return describe_only ? OCI_SUCCESS : stmt_run_block(s, err);
    default:
        break;
    }
    const unsigned fn = s.info.fn_code;
    if (fn == 27)
        return describe_only ? OCI_SUCCESS : stmt_run_explain(s, err);
    if (fn == 35)
        return describe_only || lock_table(s, err) == 0 ? OCI_SUCCESS : OCI_ERROR;
    if (fn == kSetTransactionCode)
        return describe_only ? OCI_SUCCESS : run_set_transaction(c, statement_words(s), err);
    if (fn == kSetConstraintsCode)
        return describe_only || set_constraints(s, err) == 0 ? OCI_SUCCESS : OCI_ERROR;
    if ((fn >= 28 && fn <= 31) || fn == 12 || fn == 6 || fn == 79 || fn == 2) {
        if (describe_only)
            return OCI_SUCCESS;
        std::vector<std::string> words = statement_words(s);
        if (fn == 2)
            return run_set_role(c, words, err) ? OCI_SUCCESS : OCI_ERROR;
        if (!c.commit(err))
            return OCI_ERROR;
        bool ok = fn == 12 || fn == 6 || fn == 79 ? run_role_ddl(c, words, err)
                  : fn <= 29          ? run_grant(c, words, err)
                                      : run_synonym_ddl(c, words, err);
        return ok ? OCI_SUCCESS : OCI_ERROR;
    }
    if (fn == 10 && !describe_only)
        remember_view_text(s);
    if (fn == kCreateUserCode || fn == kAlterUserCode || fn == kDropUserCode) {
        if (describe_only)
            return OCI_SUCCESS;
        return c.commit(err) ? run_user_statement(s, err) : OCI_ERROR;
    }
    if (fn != 52 && fn != 13 && fn != 14 && fn != 16 && fn != 38)
        return std::nullopt;
    std::vector<std::string> words = statement_words(s);
    if (fn == 52)
        return run_alter_session(c, words, err);
    if (!c.commit(err))
        return OCI_ERROR;
    if (fn != 38)
        return run_sequence_ddl(c, words, err) ? OCI_SUCCESS : OCI_ERROR;
    return run_comment_statement(c, words, err);
}

} // namespace ocilite
