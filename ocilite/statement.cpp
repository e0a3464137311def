// Compiling, binding, executing and fetching a statement on its session's connection.
#include "statement.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include "dictionary_sync.h"
#include "engine_names.h"
#include "engine_reach.h"
#include "exact_numbers.h"
#include "implicit_conversions.h"
#include "knobs.h"
#include "materialized_views.h"
#include "object_references.h"
#include "object_type_ddl.h"
#include "object_values.h"
#include "owner_synonyms.h"
#include "plsql/entry.h"
#include "privileges.h"
#include "roles.h"
#include "segment_attributes.h"
#include "session_dictionary.h"
#include "session_stats.h"
#include "significant_tokens.h"
#include "statement_shapes.h"
#include "table_partitions.h"
#include "temporary_tables.h"
#include "translate.h"
#include "translation_break.h"
#include "user_statements.h"
#include "view_errors.h"
#include "view_names.h"
#include "views_across_schemas.h"

OCIStmt::~OCIStmt()
{
    if (conn)
        conn->forget(this);
    finalize();
}

void OCIStmt::finalize()
{
    auto release = [this] {
        if (shape)
            ocilite::return_shape(*this);
        else
            sqlite3_finalize(st);
        st = nullptr;
        // A shape entry may hold the last reference to its engine statement.
        shape_lookup.reset();
    };
    if (st || shape_lookup) {
        // The session's worker may be using the connection for another statement meanwhile.
        if (conn) {
            std::lock_guard call_lock(conn->call_mutex);
            release();
        } else {
            release();
        }
    }
    footprint.reset();
    shape_looked_up = false;
    cursor_open = false;
}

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

size_t client_offset(const OCIStmt& s, size_t utf8_offset)
{
    // Back through the PIVOT expansions, latest first: a position inside one is its start.
    for (auto e = s.text_edits.rbegin(); e != s.text_edits.rend(); ++e) {
        if (utf8_offset >= e->pos + e->new_len)
            utf8_offset = utf8_offset - e->new_len + e->old_len;
        else if (utf8_offset > e->pos)
            utf8_offset = e->pos;
    }
    const std::string& text = s.written_text.empty() ? s.text : s.written_text;
    if (s.conn->cs.is_utf8())
        return utf8_offset;
    return s.conn->cs.to_client(std::string_view(text).substr(0, utf8_offset)).size();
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

} // namespace

bool stmt_bind_one(OCIStmt& s, sqlite3_stmt* target, int p, const OCIBind& b, ub4 row,
                   ErrorRecord& err)
{
    auto* base = static_cast<char*>(b.value);
    ub4 skip = b.skip_value ? b.skip_value : static_cast<ub4>(b.value_sz > 0 ? b.value_sz : 0);
    if (b.dty == SQLT_CLOB || b.dty == SQLT_BLOB)
        skip = b.skip_value ? b.skip_value : sizeof(void*);
    char* addr = base ? base + static_cast<size_t>(row) * skip : nullptr;
    sb2 ind =
        b.ind ? *reinterpret_cast<sb2*>(reinterpret_cast<char*>(b.ind) + row * b.skip_ind) : 0;
    if (ind == -1 || !addr)
        return sqlite3_bind_null(target, p) == SQLITE_OK;
    const Charset& cs = s.conn->cs;
    auto bind_text = [&](const char* p0, size_t n) {
        // Oracle has no empty string: binding one binds NULL.
        if (n == 0)
            return sqlite3_bind_null(target, p) == SQLITE_OK;
        if (cs.is_utf8())
            return sqlite3_bind_text64(target, p, p0, n, SQLITE_TRANSIENT, SQLITE_UTF8) ==
                   SQLITE_OK;
        std::string t = cs.to_internal(std::string_view(p0, n));
        return sqlite3_bind_text64(target, p, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
               SQLITE_OK;
    };
    ub2 alen = b.alen ? *reinterpret_cast<ub2*>(reinterpret_cast<char*>(b.alen) + row * b.skip_alen)
                      : static_cast<ub2>(b.value_sz > 0 ? b.value_sz : 0);
    switch (b.dty) {
    case SQLT_STR:
        return bind_text(
            addr, strnlen(addr, b.value_sz > 0 ? static_cast<size_t>(b.value_sz) : 0x7FFFFFFF));
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_LNG:
    case SQLT_AVC:
        return bind_text(addr, b.alen ? alen : static_cast<size_t>(b.value_sz));
    case SQLT_VCS:
        return bind_text(addr + 2, *reinterpret_cast<ub2*>(addr));
    case SQLT_INT:
    case SQLT_UIN: {
        long long v = 0;
        bool u = b.dty == SQLT_UIN;
        switch (b.value_sz) {
        case 1:
            v = u ? *reinterpret_cast<uint8_t*>(addr) : *reinterpret_cast<int8_t*>(addr);
            break;
        case 2:
            v = u ? *reinterpret_cast<uint16_t*>(addr) : *reinterpret_cast<int16_t*>(addr);
            break;
        case 4:
            // Each side widened on its own: a mixed conditional would read -1 as 4294967295.
            v = u ? static_cast<long long>(*reinterpret_cast<uint32_t*>(addr))
                  : static_cast<long long>(*reinterpret_cast<int32_t*>(addr));
            break;
        case 8:
            v = *reinterpret_cast<int64_t*>(addr);
            break;
        default:
            err = ora_error(1036);
            return false;
        }
        return sqlite3_bind_int64(target, p, v) == SQLITE_OK;
    }
    case SQLT_FLT:
    case SQLT_BDOUBLE:
    case SQLT_BFLOAT:
    case SQLT_IBDOUBLE:
    case SQLT_IBFLOAT: {
        double v =
            b.value_sz == 4 ? *reinterpret_cast<float*>(addr) : *reinterpret_cast<double*>(addr);
        return sqlite3_bind_double(target, p, v) == SQLITE_OK;
    }
    case SQLT_NUM:
    case SQLT_VNU: {
        // Oracle's byte form, after its length byte in the varying form.
        auto* bytes = reinterpret_cast<const unsigned char*>(addr);
        size_t n = b.dty == SQLT_VNU ? bytes[0] : (b.alen ? alen : static_cast<size_t>(b.value_sz));
        auto d = Decimal::from_bytes(bytes + (b.dty == SQLT_VNU ? 1 : 0), n);
        if (!d) {
            err = ora_error(1722);
            return false;
        }
        return bind_decimal(target, p, *d) == SQLITE_OK;
    }
    case SQLT_BIN:
    case SQLT_LBI:
        return sqlite3_bind_blob64(target, p, addr, b.alen ? alen : b.value_sz, SQLITE_TRANSIENT) ==
               SQLITE_OK;
    case SQLT_CLOB:
    case SQLT_BLOB: {
        auto* loc = *reinterpret_cast<OCILobLocator**>(addr);
        if (!loc)
            return sqlite3_bind_null(target, p) == SQLITE_OK;
        if (b.dty == SQLT_CLOB)
            return sqlite3_bind_text64(target, p, loc->data.data(), loc->data.size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
        return sqlite3_bind_blob64(target, p, loc->data.data(), loc->data.size(),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default:
        err = ora_error(932, "");
        return false;
    }
}

namespace {

const OCIBind* find_bind(const OCIStmt& s, int occurrence)
{
    const std::string& name = s.info.bind_names[occurrence - 1];
    for (auto it = s.binds.rbegin(); it != s.binds.rend(); ++it)
        if ((*it)->name.empty() && (*it)->position == static_cast<ub4>(occurrence))
            return it->get();
    for (auto it = s.binds.rbegin(); it != s.binds.rend(); ++it)
        if (!(*it)->name.empty() && (*it)->name == name)
            return it->get();
    return nullptr;
}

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
    last = first;
    while (last < s.tokens.size() &&
           (s.tokens[last].kind == Token::Word || s.tokens[last].kind == Token::Quoted ||
            (s.tokens[last].kind == Token::Op && s.text[s.tokens[last].pos] == '.')))
        ++last;
    bool qualified = false;
    for (size_t i = first; i < last; ++i)
        qualified = qualified || s.tokens[i].kind == Token::Op;
    Rewritten name = rewrite(s.text, s.tokens, first, last, s.conn->schema);
    // A bare name is the session's own view: SQLite would drop another schema's of that name
    // when the session has none.
    return s.conn->exec(
        ("DROP VIEW IF EXISTS " + std::string(qualified ? "" : "main.") + name.sql).c_str(), err);
}

// The words of a statement, upper case unless quoted, with literals as written.
std::vector<std::string> statement_words(const OCIStmt& s)
{
    std::vector<std::string> words;
    for (const auto& t : s.tokens) {
        if (!is_significant(t.kind))
            continue;
        if (t.kind == Token::Word)
            words.push_back(token_word(s.text, t));
        else if (t.kind == Token::Quoted)
            words.push_back(s.text.substr(t.pos + 1, t.len - 2));
        else
            words.push_back(s.text.substr(t.pos, t.len));
    }
    return words;
}

// The server's number for a syntax error at byte `at` of the original text, judged from the
// tokens around it: an open parenthesis, a missing expression, comma or FROM.
int syntax_error_code(const OCIStmt& s, size_t at, bool at_end)
{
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
    std::vector<std::string> defs;
    int depth = 0;
    size_t start = sig[add + 1]->pos + 1;
    for (size_t i = add + 1; i < sig.size(); ++i) {
        char c = sig[i]->kind == Token::Op ? s.text[sig[i]->pos] : 0;
        if (c == '(')
            ++depth;
        if (c == ')' && --depth == 0) {
            defs.push_back(s.text.substr(start, sig[i]->pos - start));
            break;
        }
        if (c == ',' && depth == 1) {
            defs.push_back(s.text.substr(start, sig[i]->pos - start));
            start = sig[i]->pos + 1;
        }
    }
    for (const auto& def : defs) {
        OCIStmt sub(s.env);
        sub.text = sub.client_text = head + " " + def;
        sub.tokens = tokenize(sub.text);
        sub.info = classify(sub.text, sub.tokens);
        sub.prepared = true;
        sub.conn = s.conn;
        if (stmt_execute(sub, 1, 0, OCI_DEFAULT, err) != OCI_SUCCESS)
            return -1;
    }
    return 0;
}

// The [schema, object] pairs that the statement writes with a schema in front.
std::set<std::pair<std::string, std::string>> qualified_names(const OCIStmt& s)
{
    std::set<std::pair<std::string, std::string>> out;
    auto sig = significant_tokens(s.tokens);
    auto name = [&](const Token& t) { return token_name(s.text, t); };
    auto is_name = [](const Token& t) { return t.kind == Token::Word || t.kind == Token::Quoted; };
    for (size_t k = 0; k + 2 < sig.size(); ++k)
        if (is_name(*sig[k]) && is_op(s.text, *sig[k + 1], '.') && is_name(*sig[k + 2]))
            out.insert({name(*sig[k]), name(*sig[k + 2])});
    return out;
}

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

} // namespace

size_t stmt_client_offset(const OCIStmt& s, size_t utf8_offset)
{
    return client_offset(s, utf8_offset);
}

int fail_at(OCIStmt& s, size_t pos, ErrorRecord e, ErrorRecord& err)
{
    s.parse_error_offset = static_cast<ub2>(client_offset(s, pos));
    err = std::move(e);
    return -1;
}

int refuse_unimplemented_at(OCIStmt& s, const Token& t, ErrorRecord& err)
{
    s.parse_error_offset = static_cast<ub2>(client_offset(s, t.pos));
    err = ora_error(3001);
    name_unbuilt_feature(err, s.text, t.pos);
    return -1;
}

bool stmt_bind_values(OCIStmt& s, ub4 row, std::vector<plsql::Value>& values, ErrorRecord& err)
{
    sqlite3_stmt* probe = nullptr;
    sqlite3_prepare_v2(s.conn->db, "SELECT ?1", -1, &probe, nullptr);
    struct Finalizer {
        sqlite3_stmt* st;
        ~Finalizer() { sqlite3_finalize(st); }
    } own{probe};
    for (size_t k = 0; k < s.info.bind_names.size(); ++k) {
        const OCIBind* b = find_bind(s, static_cast<int>(k + 1));
        if (!b) {
            err = ora_error(1008);
            return false;
        }
        sqlite3_reset(probe);
        sqlite3_clear_bindings(probe);
        if (!stmt_bind_one(s, probe, 1, *b, row, err) || sqlite3_step(probe) != SQLITE_ROW) {
            if (err.empty())
                err = ora_error(1036);
            return false;
        }
        values.push_back(plsql::column_value(probe, 0, is_raw_bind(b->dty)));
    }
    return true;
}

ErrorRecord compile_error(OCIStmt& s, int rc, int offset)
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
            s.parse_error_offset = static_cast<ub2>(client_offset(s, view.pos));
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
        if (e.code == 933)
            e = ora_error(syntax_error_code(s, off, false));
    }
    s.parse_error_offset = static_cast<ub2>(client_offset(s, off));
    return e;
}

namespace {

// ORA-00904 names the identifier the translator stopped at, as the server's message does.
ErrorRecord translate_error_record(const OCIStmt& s, const TranslateError& e)
{
    if (e.code != 904)
        return ora_error(e.code);
    for (const Token& t : s.tokens)
        if (t.pos == e.pos && (t.kind == Token::Word || t.kind == Token::Quoted))
            return ora_error(904, "\"" + token_name(s.text, t) + "\"");
    return ora_error(904);
}

} // namespace

namespace {

// The calls of the session's own stored functions whose names the engine has for functions of
// its own, which Oracle does not have (TOTAL, PI, ...): their tokens.
std::vector<size_t> own_functions_of_engine_names(OCIStmt& s)
{
    std::vector<size_t> out;
    Conn& c = *s.conn;
    if (c.engine_functions || (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml))
        return out;
    const Token* prev = nullptr;
    for (size_t k = 0; k < s.tokens.size(); ++k) {
        const Token& t = s.tokens[k];
        if (!is_significant(t.kind))
            continue;
        bool after_dot = prev && prev->kind == Token::Op && s.text[prev->pos] == '.';
        prev = &t;
        if (t.kind != Token::Word || after_dot)
            continue;
        size_t next = k + 1;
        while (next < s.tokens.size() && !is_significant(s.tokens[next].kind))
            ++next;
        std::string name = token_word(s.text, t);
        if (next < s.tokens.size() && s.tokens[next].kind == Token::Op &&
            s.text[s.tokens[next].pos] == '(' && unreachable_function(name) &&
            plsql::own_function_exists(c, name))
            out.push_back(k);
    }
    return out;
}

// Why a statement's run failed; a wait for another session's write that the caller broke is a
// cancelled statement.
ErrorRecord run_error(Conn& c, int rc, bool deleting = false)
{
    if ((rc & 0xFF) == SQLITE_BUSY && c.breaking())
        return ora_error(1013);
    return sqlite_error(c.db, rc, deleting);
}

// The function codes of the statements on accounts.
constexpr unsigned kCreateUserCode = 19, kAlterUserCode = 53, kDropUserCode = 11;

} // namespace

// TRUNCATE empties the session's rows of a temporary table, as DML does.
constexpr unsigned kTruncateCode = 85;

namespace {

// Nesting as deep as Oracle's (CASE within CASE as deep as its 255) and parentheses four
// times that, as in generated SQL, are as far as the passes go in time and stack; a compound
// query of more terms the engine's compiler refuses. Such text is refused before any of it,
// with the server's error for a statement too big to compile: the token where the bound is
// passed.
constexpr int kMaxParenthesisNesting = 1000;
constexpr int kMaxCaseNesting = 255;
constexpr int kMaxCompoundTerms = 500;
// What one level of nesting takes of the stack at most, through the passes and the engine's
// compiler (measured under AddressSanitizer, whose frames are the largest), and what the rest
// of a call takes: a thread with a smaller stack than a statement needs refuses it as too deep.
constexpr size_t kStackPerLevel = 4096;
constexpr size_t kStackReserve = 512 * 1024;
// Any thread's stack holds this much; only deeper statements ask how much is left.
constexpr int kShallowNesting = 64;

// The bytes of stack left to the calling thread below this frame.
size_t stack_left()
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return 0;
    void* low = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    char here = 0;
    auto at = reinterpret_cast<std::uintptr_t>(&here), base = reinterpret_cast<std::uintptr_t>(low);
    return at > base ? at - base : 0;
}

const Token* past_engine_bounds(const OCIStmt& s)
{
    struct Level {
        bool is_case = false;
        int set_operators = 0;
    };
    std::vector<Level> levels{{}};
    int parentheses = 0, cases = 0, deepest = 0;
    const Token* deepest_at = nullptr;
    std::string previous;
    for (const Token& t : s.tokens) {
        if (t.kind == Token::Word) {
            std::string w = token_word(s.text, t);
            if ((w == "UNION" || w == "INTERSECT" || w == "MINUS" || w == "EXCEPT") &&
                ++levels.back().set_operators >= kMaxCompoundTerms)
                return &t;
            // PL/SQL's END CASE closes the statement its CASE opened, and opens nothing.
            if (w == "CASE" && previous != "END") {
                levels.push_back({true, 0});
                if (++cases > kMaxCaseNesting)
                    return &t;
            } else if (w == "END" && levels.back().is_case) {
                levels.pop_back();
                --cases;
            }
            previous = std::move(w);
        } else if (t.kind == Token::Op && t.len == 1 && s.text[t.pos] == '(') {
            levels.push_back({});
            if (++parentheses > kMaxParenthesisNesting)
                return &t;
        } else if (t.kind == Token::Op && t.len == 1 && s.text[t.pos] == ')' && parentheses > 0) {
            while (levels.back().is_case) {
                levels.pop_back();
                --cases;
            }
            levels.pop_back();
            --parentheses;
        }
        if (t.kind != Token::Word && is_significant(t.kind))
            previous.clear();
        if (parentheses + cases > deepest) {
            deepest = parentheses + cases;
            deepest_at = &t;
        }
    }
    if (deepest > kShallowNesting &&
        stack_left() < kStackReserve + static_cast<size_t>(deepest) * kStackPerLevel)
        return deepest_at;
    return nullptr;
}

// CAST(d AS NUMBER) of a DATE or a TIMESTAMP, which the server refuses by their types where the
// engine would read the date's text as a number: the CAST's significant index and the type the
// server names, or nullopt.
std::optional<std::pair<size_t, std::string>> datetime_cast_to_number(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return std::nullopt;
    SignificantTokens w(s);
    for (size_t k = 0; k + 1 < w.sig.size(); ++k) {
        if (!w.is_word(k, "CAST") || !w.op(k + 1, '('))
            continue;
        const size_t close = w.match(k + 1);
        const size_t as = w.last_top_word(k + 2, close, "AS");
        const std::string target = w.word(as + 1);
        if (as + 1 >= close || as == k + 2 ||
            !(target == "NUMBER" || target == "INTEGER" || target == "INT" || target == "DECIMAL" ||
              target == "NUMERIC" || target == "SMALLINT" || target == "FLOAT"))
            continue;
        std::string type = select_item_types(s, {{w.sig[k + 2], w.sig[as]}})[0];
        if (type.rfind("DATE", 0) != 0 && type.rfind("TIMESTAMP", 0) != 0)
            continue;
        // The server names the type without its precision.
        if (size_t open = type.find('('); open != std::string::npos)
            type.erase(open, type.find(')', open) - open + 1);
        return std::make_pair(k, type);
    }
    return std::nullopt;
}

// The kind the server names a type by in ORA-00932: CHAR, NUMBER, DATE or TIMESTAMP; empty when
// the type is unknown or another.
std::string type_family(const std::string& type)
{
    for (const char* family : {"NUMBER", "FLOAT", "BINARY", "INTEGER"})
        if (type.rfind(family, 0) == 0)
            return "NUMBER";
    for (const char* family : {"VARCHAR", "CHAR", "NVARCHAR", "NCHAR"})
        if (type.rfind(family, 0) == 0)
            return "CHAR";
    if (type.rfind("DATE", 0) == 0)
        return "DATE";
    return type.rfind("TIMESTAMP", 0) == 0 && type.find("ZONE") == std::string::npos
               ? "TIMESTAMP"
               : std::string();
}

// The results of a CASE (after THEN and ELSE) or the arguments of COALESCE, where each is one
// literal or one column: the server takes them all in the first one's type and refuses another
// (ORA-00932, expected the first's, got the other's). The offending item's significant index and
// the error's detail, or nullopt.
std::optional<std::pair<size_t, std::string>> branch_type_mismatch(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return std::nullopt;
    SignificantTokens w(s);
    for (size_t k = 0; k + 1 < w.sig.size(); ++k) {
        const bool coalesce = w.is_word(k, "COALESCE") && w.op(k + 1, '(');
        if (!coalesce && !w.is_word(k, "CASE"))
            continue;
        // Each result as [first, end) of the significant tokens.
        std::vector<std::pair<size_t, size_t>> results;
        size_t start = coalesce ? k + 2 : w.sig.size();
        int depth = 0;
        for (size_t j = k + (coalesce ? 2 : 1); j < w.sig.size(); ++j) {
            const bool top = depth == 0;
            depth += w.op(j, '(') ? 1 : w.op(j, ')') ? -1 : 0;
            if (coalesce && (depth < 0 || (top && w.op(j, ',')))) {
                results.emplace_back(start, j);
                start = j + 1;
                if (depth < 0)
                    break;
                continue;
            }
            if (coalesce || !top)
                continue;
            if (w.is_word(j, "CASE"))
                break; // a nested CASE is read on its own
            const bool ends = w.is_word(j, "WHEN") || w.is_word(j, "ELSE") || w.is_word(j, "END");
            if (ends && start < j)
                results.emplace_back(start, j);
            if (ends)
                start = w.sig.size();
            if (w.is_word(j, "THEN") || w.is_word(j, "ELSE"))
                start = j + 1;
            if (w.is_word(j, "END"))
                break;
        }
        std::string expected;
        for (auto [first, end] : results) {
            const Token& t = w.token(first);
            const bool single = end == first + 1 || (end == first + 3 && w.op(first + 1, '.'));
            const bool plain =
                t.kind == Token::String || t.kind == Token::Number ||
                ((t.kind == Token::Word || t.kind == Token::Quoted) && !w.is_word(first, "NULL"));
            if (!single || !plain)
                continue;
            const std::string family =
                type_family(select_item_types(s, {{w.sig[first], w.sig[end - 1] + 1}})[0]);
            if (family.empty())
                continue;
            if (expected.empty())
                expected = family;
            else if (family != expected)
                return std::make_pair(first, ": expected " + expected + " got " + family);
        }
    }
    return std::nullopt;
}

bool translate_statement(OCIStmt& s, ErrorRecord& err,
                         std::set<std::pair<std::string, std::string>>* synonym_named)
{
    drop_insert_alias(s);
    if (!expand_pivots(s, err) || !expand_object_inserts(s, err))
        return false;
    TranslateError refusal;
    std::vector<Wrap> wraps = column_targets(s, refusal);
    if (refusal.code) {
        s.parse_error_offset = static_cast<ub2>(client_offset(s, refusal.pos));
        err = translate_error_record(s, refusal);
        return false;
    }
    if (size_t alias = select_alias_in_where(s); alias != static_cast<size_t>(-1)) {
        s.parse_error_offset = static_cast<ub2>(client_offset(s, s.tokens[alias].pos));
        err = ora_error(904, "\"" + token_word(s.text, s.tokens[alias]) + "\"");
        return false;
    }
    if (auto cast = datetime_cast_to_number(s)) {
        s.parse_error_offset = static_cast<ub2>(
            client_offset(s, s.tokens[significant_indices(s.tokens)[cast->first]].pos));
        err = ora_error(932, ": expected NUMBER got " + cast->second);
        return false;
    }
    if (auto branch = branch_type_mismatch(s)) {
        s.parse_error_offset = static_cast<ub2>(
            client_offset(s, s.tokens[significant_indices(s.tokens)[branch->first]].pos));
        err = ora_error(932, branch->second);
        return false;
    }
    ImplicitConversions conversions = implicit_conversions(s);
    if (conversions.code) {
        s.parse_error_offset =
            static_cast<ub2>(client_offset(s, s.tokens[conversions.token].pos));
        err = ora_error(conversions.code, conversions.detail);
        return false;
    }
    for (Wrap& w : date_comparisons(s))
        wraps.push_back(std::move(w));
    for (Wrap& w : typed_arguments(s))
        wraps.push_back(std::move(w));
    for (Wrap& w : conversions.wraps)
        wraps.push_back(std::move(w));
    std::set<std::pair<std::string, std::string>> named;
    ResolvedNames resolved;
    refresh_session_names(*s.conn);
    ResolvedNames view_queries;
    size_t refused_name = 0;
    if (int code =
            provide_dictionary_views(*s.conn, s.text, s.tokens, view_queries, refused_name)) {
        s.parse_error_offset = static_cast<ub2>(client_offset(s, s.tokens[refused_name].pos));
        err = ora_error(code);
        return false;
    }
    if (s.info.cls == StmtClass::Query || s.info.cls == StmtClass::Dml)
        resolved = resolve_owner_synonyms(s, synonym_named ? *synonym_named : named);
    if (s.info.cls == StmtClass::Query || s.info.cls == StmtClass::Dml ||
        s.info.fn_code == kTruncateCode)
        resolve_temporary_tables(s, resolved, synonym_named ? *synonym_named : named);
    else if (s.info.cls == StmtClass::Ddl)
        resolve_temporary_table_ddl(s, resolved);
    s.view_reads.clear();
    s.unowned_names.clear();
    if ((s.info.cls == StmtClass::Query || s.info.cls == StmtClass::Dml ||
         s.info.fn_code == kCreateTableCode) &&
        !resolve_views_across_schemas(s, resolved, err))
        return false;
    resolved.merge(view_queries);
    s.binary_spreads.clear();
    for (auto& [token, name] : binary_spread_calls(s)) {
        s.binary_spreads.push_back(token);
        resolved.emplace(token, std::move(name));
    }
    for (const auto& [token, call] : s.bare_calls)
        resolved[token] = call;
    for (auto& [token, literal] : blank_padded_literals(s))
        resolved.emplace(token, std::move(literal));
    size_t refused_object = 0;
    for (auto& [token, text] : object_references(s, wraps, refused_object))
        resolved[token] = std::move(text);
    if (refused_object != static_cast<size_t>(-1)) {
        refuse_unimplemented_at(s, s.tokens[refused_object], err);
        return false;
    }
    for (size_t token : own_functions_of_engine_names(s))
        resolved.emplace(token, plsql::kStoredFunctionPrefix + token_word(s.text, s.tokens[token]));
    // The bounded forms of the text functions whose result is a VARCHAR2.
    std::set<size_t> varchar2 = varchar2_results(s);
    for (size_t token : varchar2)
        if (s.tokens[token].kind == Token::Word)
            resolved.emplace(token, "OCILITE_VARCHAR2_" + token_word(s.text, s.tokens[token]));
    s.rewritten = rewrite(s.text, s.tokens, 0, s.tokens.size(), s.conn->schema, 0, wraps, resolved,
                          number_terms(s), varchar2);
    if (s.rewritten.error.code) {
        s.parse_error_offset = static_cast<ub2>(client_offset(s, s.rewritten.error.pos));
        err = translate_error_record(s, s.rewritten.error);
        return false;
    }
    return true;
}

} // namespace

void edit_statement_text(OCIStmt& s, size_t pos, size_t len, const std::string& with)
{
    if (s.written_text.empty())
        s.written_text = s.text;
    s.text_edits.push_back({pos, len, with.size()});
    s.text = s.text.substr(0, pos) + with + s.text.substr(pos + len);
}

bool past_oracle_numbers(std::string_view t)
{
    // A BINARY_DOUBLE or BINARY_FLOAT literal reaches as far as its type.
    if (binary_number_suffix(t))
        return !std::isfinite(std::strtod(binary_number_text(t).c_str(), nullptr));
    size_t e = t.find_first_of("eE");
    std::string_view mantissa = t.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view x = t.substr(e + 1);
        bool negative = !x.empty() && x[0] == '-';
        if (!x.empty() && (x[0] == '-' || x[0] == '+'))
            x.remove_prefix(1);
        for (char ch : x)
            if (ch >= '0' && ch <= '9' && exponent < 100000)
                exponent = exponent * 10 + (ch - '0');
        if (negative)
            exponent = -exponent;
    }
    size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::string_view whole = mantissa.substr(0, point);
    long lead;
    if (size_t nz = whole.find_first_not_of('0'); nz != std::string_view::npos) {
        lead = static_cast<long>(whole.size() - nz) - 1;
    } else {
        std::string_view fraction = mantissa.substr(std::min(point + 1, mantissa.size()));
        size_t fz = fraction.find_first_not_of('0');
        if (fz == std::string_view::npos)
            return false;
        lead = -static_cast<long>(fz) - 1;
    }
    return lead + exponent >= 126;
}

bool may_read_tables(const OCIStmt& s)
{
    if (s.info.fn_code != 3)
        return true;
    for (const Token& t : s.tokens)
        if (t.kind == Token::Word && token_word(s.text, t) == "SELECT")
            return true;
    return false;
}

namespace {

// Another schema's file is attached the first time a statement names the schema or a synonym
// whose target lies there; false with err when such a file cannot be read.
bool reach_named_schemas(const OCIStmt& s, ErrorRecord& err)
{
    Conn& c = *s.conn;
    c.schema_fault.clear();
    // The synonyms made since the last statement count.
    refresh_session_names(c);
    const int attached = c.attached_schemas;
    for (const auto& [owner, name] : qualified_names(s))
        c.reach_schema(owner);
    for (const auto& t : s.tokens) {
        if (c.waiting_synonyms.empty())
            break;
        if (t.kind != Token::Word && t.kind != Token::Quoted)
            continue;
        std::string name = token_name(s.text, t);
        if (c.waiting_synonyms.count(name) && c.reach_schema(c.synonym_targets[name].first))
            c.waiting_synonyms.erase(name);
    }
    // Reading the names again may attach the schema a synonym's chain leads on to.
    for (int seen = attached; c.attached_schemas != seen;) {
        seen = c.attached_schemas;
        refresh_session_names(c, true);
    }
    if (c.schema_fault.empty())
        return true;
    err = std::exchange(c.schema_fault, {});
    return false;
}

} // namespace

bool stmt_translate(OCIStmt& s, ErrorRecord& err,
                    std::set<std::pair<std::string, std::string>>* synonym_named)
{
    if (const Token* t = past_engine_bounds(s)) {
        s.parse_error_offset = static_cast<ub2>(client_offset(s, t->pos));
        err = statement_bound_error();
        return false;
    }
    for (const Token& t : s.tokens)
        if (t.kind == Token::Number &&
            past_oracle_numbers(std::string_view(s.text).substr(t.pos, t.len))) {
            s.parse_error_offset = static_cast<ub2>(client_offset(s, t.pos));
            err = ora_error(1426);
            return false;
        }
    if (ReachRefusal reach = std::exchange(s.engine_reach_passed_at, -1) == s.conn->attached_schemas
                                 ? ReachRefusal{}
                                 : engine_reach(s);
        !reach.err.empty()) {
        s.parse_error_offset = static_cast<ub2>(client_offset(s, reach.pos));
        err = reach.err;
        return false;
    }
    if (s.info.cls == StmtClass::Query || s.info.cls == StmtClass::Dml)
        if (const Token* t = multiset_operator(s)) {
            refuse_unimplemented_at(s, *t, err);
            name_unbuilt_feature(err, s.text, t->pos);
            return false;
        }
    if (!reach_named_schemas(s, err))
        return false;
    BreakWatch watch(*s.conn, "translation");
    try {
        return translate_statement(s, err, synonym_named);
    } catch (const TranslationBroken&) {
        err = ora_error(1013);
        return false;
    }
}

// The columns INSERT INTO [schema.]table [alias] (a, b, ...) names; empty when it names none.
std::vector<std::string> inserted_columns(const OCIStmt& s)
{
    std::vector<std::string> words = statement_words(s), out;
    auto query_at = [&](size_t k) {
        return k < words.size() &&
               (words[k] == "VALUES" || words[k] == "SELECT" || words[k] == "WITH");
    };
    size_t open = 3;
    if (open + 1 < words.size() && words[open] == ".")
        open += 2;
    if (open < words.size() && words[open] != "(" && !query_at(open))
        ++open;
    if (open >= words.size() || words[open] != "(" || query_at(open + 1))
        return out;
    for (size_t i = open + 1; i < words.size() && words[i] != ")"; ++i)
        if (words[i] != ",")
            out.push_back(words[i]);
    return out;
}

void prepare_access_check(const OCIStmt& s)
{
    Conn& c = *s.conn;
    refresh_session_names(c);
    c.qualified = qualified_names(s);
    c.view_reads = s.view_reads;
    add_views_read_through(c, s.unowned_names);
    c.insert_columns = s.info.fn_code == 3 ? inserted_columns(s) : std::vector<std::string>{};
    // A synonym the statement uses names its target.
    for (const auto& t : s.tokens)
        if (t.kind == Token::Word)
            if (auto it = c.synonym_targets.find(token_word(s.text, t));
                it != c.synonym_targets.end())
                c.qualified.insert(it->second);
    c.auth_code = 0;
    c.auth_detail.clear();
    c.touched_dictionary = false;
}

// A stored function named without parentheses (Oracle's form for one that takes no arguments)
// reads to the engine as a column it lacks: when the name is such a function, its tokens become
// one call, to be translated again.
bool resolve_bare_call(OCIStmt& s)
{
    Conn& c = *s.conn;
    const char* at = std::strstr(sqlite3_errmsg(c.db), "no such column: ");
    int offset = sqlite3_error_offset(c.db);
    if (!at || offset < 0)
        return false;
    const std::string name = at + 16;
    if (name.find('"') != std::string::npos)
        return false;
    const size_t origin = s.rewritten.original_offset(static_cast<size_t>(offset));
    SignificantTokens r(s);
    size_t k = 0;
    while (k < r.sig.size() && s.tokens[r.sig[k]].pos != origin)
        ++k;
    const size_t parts = static_cast<size_t>(std::count(name.begin(), name.end(), '.')) + 1;
    const size_t last = k + 2 * (parts - 1);
    if (last >= r.sig.size() || r.op(last + 1, '(') || s.bare_calls.count(r.sig[k]))
        return false;
    for (size_t j = k; j <= last; j += 2)
        if (!r.is_name(j) || (j < last && !r.op(j + 1, '.')))
            return false;
    if (!plsql::register_stored_function(c, name))
        return false;
    s.bare_calls[r.sig[k]] = "\"" + name + "\"()";
    for (size_t j = k + 1; j <= last; ++j)
        s.bare_calls[r.sig[j]] = "";
    return true;
}

bool stmt_compile(OCIStmt& s, ErrorRecord& err)
{
    if (s.st)
        return true;
    // A SQL statement ends without a semicolon; the server rejects one (PL/SQL needs it).
    for (auto it = s.tokens.rbegin(); it != s.tokens.rend(); ++it) {
        if (!is_significant(it->kind))
            continue;
        if (it->kind == Token::Op && s.text[it->pos] == ';') {
            s.parse_error_offset = static_cast<ub2>(client_offset(s, it->pos));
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
        } else if (resolve_bare_call(s)) {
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
                s.parse_error_offset = static_cast<ub2>(client_offset(s, at));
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
        s.parse_error_offset =
            static_cast<ub2>(client_offset(s, s.rewritten.original_offset(tail - sql.c_str())));
        err = ora_error(911);
        s.finalize();
        return false;
    }
    return true;
}

bool stmt_bind_row(OCIStmt& s, sqlite3_stmt* target, ub4 row, ErrorRecord& err)
{
    int count = sqlite3_bind_parameter_count(target);
    for (int p = 1; p <= count; ++p) {
        const char* pname = sqlite3_bind_parameter_name(target, p);
        if (!pname)
            continue;
        int occurrence = std::atoi(pname + 1);
        if (occurrence < 1 || occurrence > static_cast<int>(s.info.bind_names.size()))
            continue;
        const OCIBind* b = find_bind(s, occurrence);
        if (!b) {
            err = ora_error(1008);
            return false;
        }
        if (!stmt_bind_one(s, target, p, *b, row, err)) {
            if (err.empty())
                err = ora_error(1036);
            return false;
        }
    }
    if (s.shape && target == s.st && !bind_shape_literals(s)) {
        err = ora_error(1036);
        return false;
    }
    return true;
}

namespace {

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

// Statements that are the session's business rather than the engine's: transaction control,
// PL/SQL, EXPLAIN PLAN, grants, synonyms, ALTER SESSION, sequences and comments. Empty when
// the statement is none of them.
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

// Statements that take more than one engine statement: stored units, DML that fires
// triggers, CREATE OR REPLACE VIEW, DROP TABLE, ALTER TABLE ADD (...) and MODIFY, MERGE,
// INSERT ALL | FIRST.
// Empty when the statement is left to the engine as it stands.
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
        if (sword rc; plsql::run_unit_ddl(s, err, rc))
            return rc;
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
            err = run_error(c, sqlite3_reset(s.st), s.info.fn_code == 9);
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
        if (!(mode & OCI_DESCRIBE_ONLY) && (s.info.fn_code == 1    ? check_created_parents(s, err)
                                            : s.info.fn_code == 20 ? check_local_index(s, err)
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

} // namespace

sword stmt_execute(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode, ErrorRecord& err)
{
    s.engine_reach_passed_at = -1;
    // A statement of a shape seen before passes the refusals of its words at once.
    if (!s.st)
        look_up_shape(s);
    // A statement that never runs keeps no shape looked up for it.
    auto not_run = [&s] {
        s.shape_lookup.reset();
        s.shape_looked_up = false;
        return OCI_ERROR;
    };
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

sword stmt_fetch(OCIStmt& s, ub4 nrows, ErrorRecord& err)
{
    s.rows_fetched = 0;
    if (!s.executed || !s.st || s.info.cls != StmtClass::Query) {
        err = ora_error(s.executed ? 1002 : 24338);
        return OCI_ERROR;
    }
    if (int code = knob_fault("fetch")) {
        err = ora_error(code);
        return OCI_ERROR;
    }
    if (nrows == 0) {
        // A fetch of no rows cancels the cursor.
        sqlite3_reset(s.st);
        s.cursor_open = false;
        return OCI_SUCCESS;
    }
    if (!s.cursor_open)
        return OCI_NO_DATA;
    struct Out {
        OCIDefine* d;
        int col;
        ValueKind kind;
        ub4 skip;
        ub1 csform;
    };
    std::vector<Out> outs;
    for (size_t i = 0; i < s.define_at.size() && i < s.cols.size(); ++i) {
        OCIDefine* d = s.define_at[i];
        if (!d)
            continue;
        ub4 skip = d->skip_value;
        if (!skip)
            skip = (d->dty == SQLT_CLOB || d->dty == SQLT_BLOB || d->dty == SQLT_BFILEE)
                       ? sizeof(void*)
                       : static_cast<ub4>(std::max<sb4>(d->value_sz, 0));
        outs.push_back({d, static_cast<int>(i), s.cols[i].kind, skip, s.cols[i].csform});
    }
    bool truncated = false;
    Conn& c = *s.conn;
    StatementClockScope clock(c.clock, &s.clock);
    fetch_started(c);
    long long bytes = 0;
    struct Count {
        OCIStmt& s;
        long long& bytes;
        ~Count()
        {
            s.conn->stats->add(kBytesSent, bytes);
            fetch_finished(*s.conn, s.st);
        }
    } count{s, bytes};
    OwnSteps own(c);
    for (ub4 r = 0; r < nrows; ++r) {
        int rc = sqlite3_step(s.st);
        if (rc == SQLITE_DONE) {
            sqlite3_reset(s.st);
            s.cursor_open = false;
            break;
        }
        if (rc != SQLITE_ROW) {
            err = run_error(c, sqlite3_reset(s.st));
            s.cursor_open = false;
            return OCI_ERROR;
        }
        for (const Out& o : outs) {
            OCIDefine* d = o.d;
            Target t{
                static_cast<char*>(d->value) + static_cast<size_t>(r) * o.skip,
                d->value_sz,
                d->dty,
                d->ind ? reinterpret_cast<sb2*>(reinterpret_cast<char*>(d->ind) + r * d->skip_ind)
                       : nullptr,
                d->rlen
                    ? reinterpret_cast<ub2*>(reinterpret_cast<char*>(d->rlen) + r * d->skip_rlen)
                    : nullptr,
                d->rcode
                    ? reinterpret_cast<ub2*>(reinterpret_cast<char*>(d->rcode) + r * d->skip_rcode)
                    : nullptr};
            // Each sqlite3_column_ call takes the connection's lock; the value once taken is read
            // without it.
            sqlite3_value* v = sqlite3_column_value(s.st, o.col);
            // Asking a number for its size would make the engine format it as text.
            const int type = sqlite3_value_type(v);
            bytes += type == SQLITE_TEXT || type == SQLITE_BLOB ? sqlite3_value_bytes(v)
                     : type == SQLITE_NULL                      ? 0
                                                                : 8;
            const bool object = d->dty == SQLT_NTY || d->dty == SQLT_REF;
            switch (object ? write_object_value(c, *d, s.cols[static_cast<size_t>(o.col)], r, s.st,
                                                o.col)
                           : write_value(c, t, v, o.kind, o.csform)) {
            case WriteResult::Ok:
            case WriteResult::Null:
                break;
            case WriteResult::Truncated:
                truncated = true;
                break;
            case WriteResult::NullNoIndicator:
                ++s.rows_fetched;
                ++s.row_count;
                err = ora_error(1405);
                return OCI_ERROR;
            case WriteResult::BadType:
                err = ora_error(932, "");
                return OCI_ERROR;
            case WriteResult::Overflow:
                err = ora_error(1426);
                return OCI_ERROR;
            }
        }
        ++s.rows_fetched;
        ++s.row_count;
    }
    if (s.rows_fetched < nrows)
        return OCI_NO_DATA;
    if (truncated) {
        err = ora_error(24345);
        return OCI_SUCCESS_WITH_INFO;
    }
    return OCI_SUCCESS;
}

std::string unquote_literal(const std::string& literal)
{
    if (literal.size() < 2 || literal.front() != '\'')
        return literal;
    std::string out;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        out += literal[i];
        if (literal[i] == '\'' && literal[i + 1] == '\'')
            ++i;
    }
    return out;
}

} // namespace ocilite
