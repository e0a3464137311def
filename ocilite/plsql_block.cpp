// Anonymous blocks until the PL/SQL interpreter arrives: BEGIN ... END with NULL, assignments
// to bind variables (":x := expression"), procedure calls (run as functions) and SQL statements,
// one after another on the session.
#include "statement.h"

namespace ocilite {
namespace {

bool is_op(const OCIStmt& s, const Token& t, const char* op)
{
    return t.kind == Token::Op && s.text.compare(t.pos, t.len, op) == 0;
}

// Counts every placeholder, repeats included, in tokens [0, k). k is an index into s.tokens, not
// into a list of significant tokens.
int binds_before(const OCIStmt& s, size_t k)
{
    int n = 0;
    for (size_t i = 0; i < k; ++i)
        n += s.tokens[i].kind == Token::Bind;
    return n;
}

// Frees the statement on every way out of run_part; finalizing a null pointer is a no-op, so a
// failed prepare needs no special case.
struct Finalizer {
    sqlite3_stmt* st = nullptr;
    ~Finalizer() { sqlite3_finalize(st); }
};

ErrorRecord pls_error(const std::string& what)
{
    return ora_error(6550, what);
}

// Compiles tokens [a, b) with an optional prefix; numbering of placeholders is kept.
bool compile_part(OCIStmt& s, size_t a, size_t b, const char* prefix, Finalizer& f,
                  ErrorRecord& err)
{
    Rewritten r = rewrite(s.text, s.tokens, a, b, s.conn->schema, binds_before(s, a));
    std::string sql = std::string(prefix) + r.sql;
    int rc =
        sqlite3_prepare_v2(s.conn->db, sql.c_str(), static_cast<int>(sql.size()), &f.st, nullptr);
    if (rc != SQLITE_OK || !f.st) {
        std::string msg = sqlite3_errmsg(s.conn->db);
        // The searched text is 18 characters long, so "no such function: FOO" leaves "FOO" as the
        // detail of error 6550.
        auto colon = msg.find("no such function: ");
        err = colon != std::string::npos ? pls_error(msg.substr(colon + 18))
                                         : sqlite_error(s.conn->db, rc);
        return false;
    }
    return stmt_bind_row(s, f.st, 0, err);
}

// occurrence counts from 1. The search runs from the back, so of several binds matching by name or
// position the last in the list wins.
const OCIBind* bind_for(const OCIStmt& s, int occurrence)
{
    const std::string& name = s.info.bind_names[occurrence - 1];
    for (auto it = s.binds.rbegin(); it != s.binds.rend(); ++it)
        if ((*it)->name == name || (*it)->position == static_cast<ub4>(occurrence))
            return it->get();
    return nullptr;
}

bool run_part(OCIStmt& s, size_t a, size_t b, ErrorRecord& err)
{
    // Holds indexes into s.tokens of the tokens that matter; a part of only spaces and comments,
    // as after the last semicolon, succeeds without touching the engine.
    std::vector<size_t> sig;
    for (size_t i = a; i < b; ++i)
        if (s.tokens[i].kind != Token::Space && s.tokens[i].kind != Token::Comment)
            sig.push_back(i);
    if (sig.empty())
        return true;
    Conn& c = *s.conn;
    std::string head = token_word(s.text, s.tokens[sig[0]]);
    if (sig.size() == 1 && head == "NULL")
        return true;
    if (head == "COMMIT")
        return c.commit(err);
    if (head == "ROLLBACK")
        return c.rollback(err);
    Finalizer f;
    if (sig.size() >= 3 && s.tokens[sig[0]].kind == Token::Bind &&
        is_op(s, s.tokens[sig[1]], ":=")) {
        // In "BEGIN :a := 1; :b := :a; END" one placeholder precedes :b, so it is occurrence 2,
        // and its expression is compiled with two before it.
        int occurrence = binds_before(s, sig[0]) + 1;
        const OCIBind* target = bind_for(s, occurrence);
        if (!target) {
            err = ora_error(1008);
            return false;
        }
        // The expression alone is compiled: ":x := 1 + 2" runs as "SELECT 1 + 2", whose single
        // column is the value.
        if (!compile_part(s, sig[2], b, "SELECT ", f, err))
            return false;
        int rc = sqlite3_step(f.st);
        if (rc != SQLITE_ROW) {
            err = sqlite_error(c.db, sqlite3_reset(f.st));
            return false;
        }
        // Stands in when the caller bound no indicator, so that write_value is always given a
        // place for one.
        sb2 ind_dummy = 0;
        Target t{target->value, target->value_sz,
                 target->dty,   target->ind ? target->ind : &ind_dummy,
                 target->alen,  target->rcode};
        WriteResult written = write_value(c, t, f.st, 0, ValueKind::Text);
        if (written == WriteResult::BadType || written == WriteResult::Overflow) {
            err = written == WriteResult::Overflow ? ora_error(1426) : ora_error(932, "");
            return false;
        }
        return true;
    }
    bool sql = head == "SELECT" || head == "INSERT" || head == "UPDATE" || head == "DELETE" ||
               head == "MERGE" || head == "WITH";
    if (sql && head != "SELECT" && head != "WITH" && !c.begin_if_needed(err))
        return false;
    // Anything not starting with an SQL verb is run as an expression: "p(1)" becomes "SELECT
    // p(1)".
    if (!compile_part(s, a, b, sql ? "" : "SELECT ", f, err))
        return false;
    int rc;
    // Rows are discarded, but stepping to the end is what makes the whole statement take effect.
    while ((rc = c.step(f.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        err = sqlite_error(c.db, sqlite3_reset(f.st), head == "DELETE");
        return false;
    }
    return true;
}

} // namespace

sword stmt_run_block(OCIStmt& s, ErrorRecord& err)
{
    const auto& t = s.tokens;
    size_t i = 0;
    while (i < t.size() && (t[i].kind == Token::Space || t[i].kind == Token::Comment))
        ++i;
    if (i == t.size() || token_word(s.text, t[i]) != "BEGIN") {
        err = pls_error(i < t.size() ? token_word(s.text, t[i]) : std::string());
        return OCI_ERROR;
    }
    size_t start = i + 1;
    int depth = 0;
    // Parentheses are tracked so that an END or semicolon inside them, as in "p(CASE WHEN :a = 1
    // THEN 2 END)", does not split the part.
    for (size_t k = start; k < t.size(); ++k) {
        if (is_op(s, t[k], "("))
            ++depth;
        if (is_op(s, t[k], ")"))
            --depth;
        std::string w = token_word(s.text, t[k]);
        if (depth == 0 && w == "END") {
            if (!run_part(s, start, k, err))
                return OCI_ERROR;
            s.row_count = 1;
            return OCI_SUCCESS;
        }
        if (depth == 0 && is_op(s, t[k], ";")) {
            // Each part runs as soon as its semicolon is found, so when a later part fails the
            // earlier ones have already run.
            if (!run_part(s, start, k, err))
                return OCI_ERROR;
            start = k + 1;
        }
    }
    err = pls_error("END");
    return OCI_ERROR;
}

} // namespace ocilite
