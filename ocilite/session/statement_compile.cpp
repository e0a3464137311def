// Compiling a translated statement on the session's connection: the access check made ready,
// stored functions registered as the engine asks for them, and the server's error for a refusal.
#include "statement_steps.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <utility>

#include "ascii.h"
#include "knobs.h"
#include "object_values.h"
#include "owner_synonyms.h"
#include "plsql/entry.h"
#include "privileges.h"
#include "registered_calls.h"
#include "significant_tokens.h"
#include "view_errors.h"

namespace ocilite {

namespace {

bool only_trailing_noise(const char* tail)
{
    for (const char* p = tail; *p; ++p) {
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
            if (!*p)
                break;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

// Position of the first word token equal (case-insensitively) to name, or npos.
size_t find_word(const OCIStmt& s, std::string name)
{
    auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name = name.substr(dot + 1);
    name = ascii_upper(name);
    for (const auto& t : s.tokens) {
        if (t.kind == Token::Word && token_word(s.text, t) == name)
            return t.pos;
        if (t.kind == Token::Quoted && s.text.substr(t.pos + 1, t.len - 2) == name)
            return t.pos;
    }
    return std::string::npos;
}

// A name standing right after the name of a new table, index or view ("a""b" is two names):
// the server's error for the word it expected there, else 0.
int name_after_created_name(const OCIStmt& s, size_t at)
{
    SignificantTokens r(s);
    size_t k = 1;
    if (!r.is_word(0, "CREATE"))
        return 0;
    if (r.is_word(k, "OR") && r.is_word(k + 1, "REPLACE"))
        k += 2;
    if (r.is_word(k, "GLOBAL") && r.is_word(k + 1, "TEMPORARY"))
        k += 2;
    else if (r.is_word(k, "UNIQUE") || r.is_word(k, "BITMAP") || r.is_word(k, "FORCE") ||
             r.is_word(k, "NOFORCE"))
        ++k;
    const int code = r.is_word(k, "TABLE") ? 922 : r.is_word(k, "INDEX") ? 969
                     : r.is_word(k, "VIEW")                              ? 905
                                                                         : 0;
    if (code == 0 || !r.is_name(k + 1))
        return 0;
    size_t after = k + 2;
    if (r.op(after, '.') && r.is_name(after + 1))
        after += 2;
    return r.is_name(after) && r.pos(after) == at ? code : 0;
}

// The server's number for a syntax error at byte `at` of the original text, judged from the
// tokens around it: an open parenthesis, a missing expression, comma or FROM.
int syntax_error_code(const OCIStmt& s, size_t at, bool at_end)
{
    if (int code = name_after_created_name(s, at))
        return code;
    int depth = 0;
    std::string prev, prev2;
    // Whether each parenthesis depth is inside a select list: a subquery's FROM ends only its own.
    std::vector<bool> select_list(1, false);
    bool in_values = false;
    const Token* here = nullptr;
    for (const auto& t : s.tokens) {
        if (!is_significant(t.kind))
            continue;
        if (t.pos >= at) {
            here = &t;
            break;
        }
        std::string w = t.kind == Token::Word ? token_word(s.text, t) : s.text.substr(t.pos, t.len);
        if (w == "(") {
            ++depth;
            select_list.resize(static_cast<size_t>(std::max(depth, 0)) + 1);
            select_list.back() = false;
        }
        if (w == ")")
            --depth;
        const size_t level = static_cast<size_t>(std::max(depth, 0));
        if (w == "SELECT" || w == "FROM")
            select_list.resize(std::max(select_list.size(), level + 1));
        if (w == "SELECT")
            select_list[level] = true;
        if (w == "FROM")
            select_list[level] = false;
        if (w == "VALUES")
            in_values = true;
        prev2 = prev;
        prev = w;
    }
    const bool in_select_list = depth >= 0 && static_cast<size_t>(depth) < select_list.size() &&
                                select_list[static_cast<size_t>(depth)];
    std::string word = here ? (here->kind == Token::Word ? token_word(s.text, *here)
                                                         : s.text.substr(here->pos, here->len))
                            : "";
    bool prev_is_operator = prev == "," || prev == "(" || prev == "=" || prev == "<" ||
                            prev == ">" || prev == "+" || prev == "-" || prev == "*" ||
                            prev == "/" || prev == "||" || prev == "SELECT" || prev == "WHERE" ||
                            prev == "AND" || prev == "OR" || prev == "NOT" || prev == "BY" ||
                            prev == "<=" || prev == ">=" || prev == "<>" || prev == "!=";
    bool clause_end = at_end || word == "FROM" || word == "WHERE" || word == ";";
    if (depth > 0 && clause_end && prev != "(" && prev != ",")
        return 907;
    if (prev_is_operator && (clause_end || word == ")" || word == ","))
        return 936;
    if (at_end)
        return 921;
    bool here_primary = here && (here->kind == Token::Word || here->kind == Token::Number ||
                                 here->kind == Token::String || here->kind == Token::Bind ||
                                 here->kind == Token::Quoted);
    if (in_values && depth > 0 && here_primary)
        return 917;
    if (in_select_list && depth == 0 && here_primary)
        return 923;
    return 933;
}

// A call at the parenthesis at byte `at` whose name has qualifiers the translation found
// nothing for (no schema, package, type or object column): the engine takes no qualified calls,
// where Oracle names the whole name it could not resolve. Its start and its name as the server
// writes it, or npos.
std::pair<size_t, std::string> unresolved_qualified_call(const OCIStmt& s, size_t at)
{
    std::vector<const Token*> before;
    for (const Token& t : s.tokens) {
        if (t.pos >= at)
            break;
        if (is_significant(t.kind))
            before.push_back(&t);
    }
    auto name = [&](const Token* t) { return t->kind == Token::Word || t->kind == Token::Quoted; };
    auto dot = [&](const Token* t) { return t->kind == Token::Op && s.text[t->pos] == '.'; };
    size_t first = before.size();
    while (first >= 2 && name(before[first - 1]) && dot(before[first - 2]))
        first -= 2;
    if (first == before.size() || first == 0 || !name(before[first - 1]) ||
        at >= s.text.size() || s.text[at] != '(')
        return {std::string::npos, {}};
    std::string written;
    for (size_t k = first - 1; k < before.size(); k += 2) {
        const Token& t = *before[k];
        written += (written.empty() ? "\"" : ".\"") +
                   (t.kind == Token::Word ? token_word(s.text, t)
                                          : s.text.substr(t.pos + 1, t.len - 2)) +
                   "\"";
    }
    return {before[first - 1]->pos, written};
}

ErrorRecord session_compile_error(OCIStmt& s, int rc, int offset)
{
    ErrorRecord e = sqlite_error(s.conn->db, rc);
    size_t off = 0;
    if ((rc & 0xFF) == SQLITE_AUTH && s.conn->auth_code) {
        e = ora_error(s.conn->auth_code);
        if (size_t at = find_word(s, s.conn->auth_detail); at != std::string::npos)
            off = at;
    } else if (s.info.fn_code == 0 && (e.code == 933 || e.code == 921)) {
        e = ora_error(900);
    } else if (e.code == 942 || e.code == 904) {
        std::string msg = sqlite3_errmsg(s.conn->db);
        auto colon = msg.find(": ");
        std::string name = colon == std::string::npos ? std::string() : msg.substr(colon + 2);
        // An INSERT's column list names a column the table lacks.
        const std::string unknown_column = " has no column named ";
        if (auto named = msg.find(unknown_column); named != std::string::npos)
            name = msg.substr(named + unknown_column.size());
        if (e.code == 942 && !name.empty() && looping_synonym(*s.conn, name))
            e = ora_error(1775);
        else if (BrokenView view;
                 e.code == 942 && !s.conn->internal && !(view = broken_view(s)).err.empty()) {
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, view.pos));
            return view.err;
        }
        size_t at = name.empty() ? std::string::npos : find_word(s, name);
        if (at != std::string::npos)
            off = at;
        else if (offset >= 0)
            off = s.rewritten.original_offset(static_cast<size_t>(offset));
    } else if (e.code == 921) {
        // The text ended too early: the error is at its end.
        off = s.text.size();
        while (off > 0 && std::isspace(static_cast<unsigned char>(s.text[off - 1])))
            --off;
        e = ora_error(syntax_error_code(s, off, true));
    } else if (offset >= 0) {
        off = s.rewritten.original_offset(static_cast<size_t>(offset));
        if (auto [start, name] = e.code == 933 ? unresolved_qualified_call(s, off)
                                               : std::pair<size_t, std::string>{std::string::npos, {}};
            start != std::string::npos) {
            e = ora_error(904, name);
            off = start;
        } else if (e.code == 933) {
            e = ora_error(syntax_error_code(s, off, false));
        }
    }
    s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, off));
    return e;
}

bool session_stmt_compile(OCIStmt& s, ErrorRecord& err)
{
    if (s.st)
        return true;
    // A SQL statement ends without a semicolon; the server rejects one (PL/SQL needs it).
    for (auto it = s.tokens.rbegin(); it != s.tokens.rend(); ++it) {
        if (!is_significant(it->kind))
            continue;
        if (it->kind == Token::Op && s.text[it->pos] == ';') {
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, it->pos));
            err = ora_error(911);
            return false;
        }
        break;
    }
    std::set<std::pair<std::string, std::string>> synonym_named;
    if (!stmt_translate(s, err, &synonym_named))
        return false;
    const char* tail = nullptr;
    const std::string& sql = s.rewritten.sql;
    Conn& c = *s.conn;
    prepare_access_check(s);
    c.qualified.insert(synonym_named.begin(), synonym_named.end());
    int rc = sqlite3_prepare_v2(c.db, sql.c_str(), static_cast<int>(sql.size()), &s.st, &tail);
    // A stored function becomes known to the engine the first time a statement calls it.
    for (int attempt = 0; rc != SQLITE_OK && attempt < 8; ++attempt) {
        const char* at = std::strstr(sqlite3_errmsg(c.db), "no such function: ");
        // A failed lookup ran statements of its own: the engine says again why it refused.
        if (at) {
            if (!register_type_constructor(c, at + 18) &&
                !plsql::register_stored_function(c, at + 18)) {
                rc = sqlite3_prepare_v2(c.db, sql.c_str(), static_cast<int>(sql.size()), &s.st,
                                        &tail);
                break;
            }
        } else if (plsql::stmt_resolve_bare_call(s)) {
            if (!stmt_translate(s, err, &synonym_named))
                return false;
            prepare_access_check(s);
            c.qualified.insert(synonym_named.begin(), synonym_named.end());
        } else {
            rc = sqlite3_prepare_v2(c.db, sql.c_str(), static_cast<int>(sql.size()), &s.st, &tail);
            break;
        }
        rc = sqlite3_prepare_v2(c.db, sql.c_str(), static_cast<int>(sql.size()), &s.st, &tail);
    }
    // The engine compiles a huge statement at length without looking at the break: one asked
    // for meanwhile ends the call here, before the rights check compiles it once more.
    if (c.breaking()) {
        s.finalize();
        err = ora_error(1013);
        return false;
    }
    if (rc != SQLITE_OK) {
        err = compile_error(s, rc, sqlite3_error_offset(s.conn->db));
        s.finalize();
        return false;
    }
    if (!s.st) {
        err = ora_error(900);
        return false;
    }
    if ((s.info.cls == StmtClass::Query || s.info.cls == StmtClass::Dml) && may_read_tables(s)) {
        std::string table;
        if (int code = check_table_reads(c, sql, s.text, table)) {
            if (size_t at = find_word(s, table); at != std::string::npos)
                s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, at));
            err = ora_error(code);
            s.finalize();
            return false;
        }
    }
    if (c.touched_dictionary) {
        if (int code = knob_fault("dictionary")) {
            err = ora_error(code);
            s.finalize();
            return false;
        }
    }
    if (tail && !only_trailing_noise(tail)) {
        // One call runs one statement, as the server does.
        s.parse_error_offset = static_cast<ub2>(
            stmt_client_offset(s, s.rewritten.original_offset(tail - sql.c_str())));
        err = ora_error(911);
        s.finalize();
        return false;
    }
    return true;
}

} // namespace

// The steps every folder reaches through core (registered_calls.h).
[[maybe_unused]] const bool statement_compile_registered = [] {
    g_registered_calls.compile_error = &session_compile_error;
    g_registered_calls.stmt_compile = &session_stmt_compile;
    return true;
}();

} // namespace ocilite
