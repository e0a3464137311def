// Only Oracle reaches the engine: statements, functions and syntax that are SQLite's and not
// Oracle's are refused with the server's error for them before anything runs, so that no
// statement can attach files, change the engine's settings or answer differently from Oracle.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string_view>

#include "declared_types.h"
#include "engine_reach.h"
#include "registered_calls.h"
#include "statement.h"
#include "statement_shapes.h"
#include "table_positions.h"

namespace ocilite {
namespace {

constexpr int kUnbuilt = 3001; // ORA-03001: unimplemented feature

const std::set<std::string> kCreateKinds = {
    "TABLE",   "VIEW", "INDEX", "SEQUENCE",  "SYNONYM",  "PROCEDURE", "FUNCTION",     "PACKAGE",
    "TRIGGER", "TYPE", "USER",  "DIRECTORY", "DATABASE", "ROLE",      "MATERIALIZED", "SNAPSHOT"};
const std::set<std::string> kAlterKinds = {
    "TABLE",    "SESSION", "INDEX",   "SEQUENCE", "USER",   "VIEW",         "PROCEDURE",
    "FUNCTION", "PACKAGE", "TRIGGER", "TYPE",     "SYSTEM", "MATERIALIZED", "SNAPSHOT", "ROLE"};
// What may stand between CREATE / ALTER / DROP and the object kind.
const std::set<std::string> kKindModifiers = {"OR",        "REPLACE",     "UNIQUE",        "BITMAP",
                                              "FORCE",     "NOFORCE",     "PUBLIC",        "GLOBAL",
                                              "TEMPORARY", "EDITIONABLE", "NONEDITIONABLE"};

ErrorRecord at(OCIStmt& s, const Token& t, int code, const std::string& detail = {})
{
    s.parse_error_offset = static_cast<ub2>(t.pos);
    ErrorRecord err = ora_error(code, detail);
    // The feature refused is named, so that the user sees what to write another way.
    if (code == kUnbuilt)
        name_unbuilt_feature(err, s.text, t.pos);
    return err;
}

// Oracle's query clauses that SQLite has no counterpart for: refused at their first word rather
// than read as names (MODEL) or left to fail later without it (the rest).
bool unbuilt_query_clause(const std::string& w, const std::string& next, bool call,
                          const std::string& prev, size_t i)
{
    static const std::set<std::string> kModelWords = {"DIMENSION", "PARTITION", "MAIN", "RETURN",
                                                      "UNIQUE",    "IGNORE",    "KEEP", "REFERENCE",
                                                      "AUTOMATIC", "SEQUENTIAL"};
    if (w == "MODEL" && kModelWords.count(next))
        return true;
    if ((w == "MATCH_RECOGNIZE" || w == "LATERAL") && call)
        return true;
    if ((w == "CROSS" || w == "OUTER") && next == "APPLY")
        return true;
    // WITH FUNCTION | PROCEDURE: PL/SQL declared inside a query.
    return i == 1 && prev == "WITH" && (w == "FUNCTION" || w == "PROCEDURE");
}

// A text literal ('..', N'..', Q'<d>..<d>') that ends before its closing quote.
bool unterminated_literal(std::string_view t)
{
    size_t k = 0;
    if (k < t.size() && (t[k] == 'n' || t[k] == 'N'))
        ++k;
    if (k < t.size() && (t[k] == 'q' || t[k] == 'Q')) {
        if (t.size() < k + 5)
            return true;
        const char* pairs = "[]{}()<>";
        const char* at = std::strchr(pairs, t[k + 2]);
        char close = at && (at - pairs) % 2 == 0 ? at[1] : t[k + 2];
        return t.back() != '\'' || t[t.size() - 2] != close;
    }
    // Quotes inside come doubled: an odd count leaves the literal open.
    return std::count(t.begin() + static_cast<long>(k), t.end(), '\'') % 2 != 0;
}

// CREATE TABLE's list names more than Oracle's 1000 columns (constraints are not counted).
template <class Sig>
bool more_columns_than_oracle_allows(const OCIStmt& s, const Sig& sig, size_t kind)
{
    static const std::set<std::string> kConstraintWords = {"CONSTRAINT", "PRIMARY", "UNIQUE",
                                                           "FOREIGN", "CHECK"};
    size_t i = kind + 1;
    while (i < sig.size() && !is_op(s.text, *sig[i], '('))
        ++i;
    int depth = 0, columns = 0;
    bool element_start = true;
    for (; i < sig.size(); ++i) {
        const Token& t = *sig[i];
        if (is_op(s.text, t, '(')) {
            if (++depth == 1)
                element_start = true;
            continue;
        }
        if (is_op(s.text, t, ')') && --depth == 0)
            break;
        if (depth == 1 && is_op(s.text, t, ',')) {
            element_start = true;
            continue;
        }
        if (depth == 1 && element_start) {
            element_start = false;
            if (!kConstraintWords.count(token_word(s.text, t)) && ++columns > 1000)
                return true;
        }
    }
    return false;
}

// Oracle's JSON functions and the operators of its text indexes, which have no counterpart here.
bool unbuilt_function(const std::string& w)
{
    static const std::set<std::string> kNames = {
        "JSON_VALUE",      "JSON_QUERY",     "JSON_TABLE",    "JSON_OBJECT",       "JSON_ARRAY",
        "JSON_EXISTS",     "JSON_OBJECTAGG", "JSON_ARRAYAGG", "JSON_SERIALIZE",    "JSON_TRANSFORM",
        "JSON_MERGEPATCH", "JSON_DATAGUIDE", "JSON_SCALAR",   "JSON_TEXTCONTAINS", "CONTAINS",
        "CATSEARCH",       "MATCHES",        "SCORE"};
    return kNames.count(w) > 0;
}

// Whether the ON CONVERSION ERROR whose CONVERSION is sig[at] ends the DEFAULT of a conversion
// the rewrite gives another value for: TO_NUMBER, TO_DATE, TO_TIMESTAMP, TO_BINARY_DOUBLE,
// TO_BINARY_FLOAT, and CAST to a number, DATE or TIMESTAMP (without a zone) without a format.
template <class Sig> bool conversion_with_default(const OCIStmt& s, const Sig& sig, size_t at)
{
    auto word = [&](size_t k) { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; };
    int depth = 0;
    size_t open = at;
    while (open > 0) {
        --open;
        if (is_op(s.text, *sig[open], ')'))
            ++depth;
        else if (is_op(s.text, *sig[open], '(') && depth-- == 0)
            break;
    }
    if (open == 0 || depth >= 0)
        return false;
    const std::string call = word(open - 1);
    if (call == "TO_NUMBER" || call == "TO_DATE" || call == "TO_TIMESTAMP" ||
        call == "TO_BINARY_DOUBLE" || call == "TO_BINARY_FLOAT")
        return true;
    if (call != "CAST" || (at + 2 < sig.size() && is_op(s.text, *sig[at + 2], ',')))
        return false;
    // The type follows the last AS before DEFAULT at the call's own level.
    std::string type;
    depth = 0;
    for (size_t k = open + 1; k < at; ++k) {
        if (is_op(s.text, *sig[k], '('))
            ++depth;
        else if (is_op(s.text, *sig[k], ')'))
            --depth;
        else if (depth == 0 && word(k) == "AS")
            type = word(k + 1);
        else if (depth == 0 && word(k) == "ZONE")
            return false;
    }
    static const std::set<std::string> kTypes = {"NUMBER", "INTEGER", "INT",  "SMALLINT",
                                                 "DECIMAL", "NUMERIC", "DATE", "TIMESTAMP"};
    return kTypes.count(type) > 0;
}

// The default of DEFAULT ... ON CONVERSION ERROR (whose ON is sig[on]) is a literal or a bind:
// its first token where it is anything else, else sig.size().
template <class Sig> size_t default_not_literal(const OCIStmt& s, const Sig& sig, size_t on)
{
    size_t first = on;
    while (first > 0 && token_word(s.text, *sig[first - 1]) != "DEFAULT")
        --first;
    size_t k = first;
    if (k + 1 < on && (is_op(s.text, *sig[k], '-') || is_op(s.text, *sig[k], '+')) &&
        sig[k + 1]->kind == Token::Number)
        ++k;
    const std::string w = k < on ? token_word(s.text, *sig[k]) : "";
    if (k + 2 == on && (w == "DATE" || w == "TIMESTAMP") && sig[k + 1]->kind == Token::String)
        ++k;
    const bool literal = k + 1 == on && (sig[k]->kind == Token::Number ||
                                         sig[k]->kind == Token::String ||
                                         sig[k]->kind == Token::Bind || w == "NULL");
    return literal ? sig.size() : first;
}

// In a PL/SQL unit: a conditional-compilation directive ($IF ...), or an iteration control of
// a FOR loop beyond "low .. high", "REVERSE" and "BY" (several ranges, VALUES OF, INDICES OF,
// PAIRS OF, REPEAT, WHILE); its token index among sig, or sig.size().
size_t unbuilt_plsql(const OCIStmt& s, const std::vector<const Token*>& sig)
{
    auto word = [&](size_t k) { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; };
    for (size_t i = 0; i < sig.size(); ++i) {
        if (s.text[sig[i]->pos] == '$')
            return i;
        bool numeric_for = word(i) == "FOR" && i + 2 < sig.size() && word(i + 2) == "IN" &&
                           (i == 0 || word(i - 1) != "OPEN");
        if (!numeric_for)
            continue;
        int depth = 0;
        for (size_t k = i + 3; k < sig.size(); ++k) {
            std::string w = word(k);
            if (is_op(s.text, *sig[k], '('))
                ++depth;
            else if (is_op(s.text, *sig[k], ')'))
                --depth;
            if (depth == 0 && (w == "LOOP" || is_op(s.text, *sig[k], ';')))
                break;
            bool control =
                w == "REPEAT" || (w == "WHILE" && k > i + 3) ||
                ((w == "VALUES" || w == "INDICES" || w == "PAIRS") && word(k + 1) == "OF");
            if (depth == 0 && (control || is_op(s.text, *sig[k], ',')))
                return k;
        }
    }
    return sig.size();
}

// A DML statement's RETURNING clause: without INTO the engine would hand its rows back as a
// query's, which Oracle never does; with INTO it binds the values out, which a statement of its
// own here does not (PL/SQL's statements take it).
ErrorRecord returning_refusal(OCIStmt& s, const std::vector<const Token*>& sig)
{
    auto word = [&](size_t k) { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; };
    int depth = 0;
    size_t returning = sig.size();
    for (size_t k = 0; k < sig.size(); ++k) {
        if (is_op(s.text, *sig[k], '('))
            ++depth;
        else if (is_op(s.text, *sig[k], ')'))
            --depth;
        else if (depth != 0 || sig[k]->kind != Token::Word)
            continue;
        else if (returning == sig.size() && (word(k) == "RETURNING" || word(k) == "RETURN") &&
                 !is_op(s.text, *sig[k - 1], '.') && !is_op(s.text, *sig[k - 1], ',') &&
                 word(k - 1) != "SET" && !(k + 1 < sig.size() && is_op(s.text, *sig[k + 1], '=')))
            returning = k;
        else if (returning < k && word(k) == "INTO")
            return at(s, *sig[returning], kUnbuilt);
    }
    if (returning == sig.size())
        return {};
    size_t end = s.text.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(s.text[end - 1])))
        --end;
    s.parse_error_offset = static_cast<ub2>(std::min<size_t>(end, 0xFFFF));
    return ora_error(925);
}

// The engine's own grammar where Oracle's has none, each refused with the error Oracle gives
// where it stops reading: an alias after AS in FROM, several rows in one VALUES, a postfix
// NOT NULL condition, AS [NOT] MATERIALIZED in WITH, AUTOINCREMENT, and the engine's $name, #name
// and @name parameters.
ErrorRecord engine_grammar(OCIStmt& s, const std::vector<const Token*>& sig)
{
    static const std::set<std::string> kBeforeOperand = {
        "SELECT", "WHERE", "AND",  "OR",      "NOT",  "WHEN",   "THEN",  "ELSE",    "HAVING",
        "ON",     "SET",   "IS",   "BY",      "IN",   "VALUES", "CASE",  "BETWEEN", "LIKE",
        "ALL",    "ANY",   "SOME", "DISTINCT", "PRIOR", "EXISTS", "RETURN", "DEFAULT"};
    auto word = [&](size_t k) { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; };
    auto op = [&](size_t k, char c) { return k < sig.size() && is_op(s.text, *sig[k], c); };
    auto name = [&](size_t k) {
        return k < sig.size() && (sig[k]->kind == Token::Word || sig[k]->kind == Token::Quoted);
    };
    const bool query_or_dml = s.info.cls == StmtClass::Query || s.info.cls == StmtClass::Dml;
    const bool table_ddl = word(0) == "CREATE" && word(1) == "TABLE";
    std::vector<bool> tables;
    int depth = 0;
    for (size_t i = 0; i < sig.size(); ++i) {
        const Token& t = *sig[i];
        if (t.kind == Token::Op) {
            const char ch = s.text[t.pos];
            depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
            // A name may hold $ and # but not begin with them.
            if ((ch == '$' || ch == '#') && name(i + 1) && sig[i + 1]->pos == t.pos + 1)
                return at(s, t, 911);
            if (ch == '@' && name(i + 1) && sig[i + 1]->pos == t.pos + 1 && i > 0 &&
                sig[i - 1]->kind == Token::Op && !op(i - 1, ')'))
                return at(s, t, 936);
            // INSERT ... VALUES (...), (...): Oracle's VALUES holds one row.
            if (ch == ',' && depth == 0 && word(0) == "INSERT" && op(i - 1, ')')) {
                int d = 0;
                size_t open = i - 1;
                for (; open > 0; --open) {
                    d += op(open, ')') ? 1 : op(open, '(') ? -1 : 0;
                    if (d == 0)
                        break;
                }
                if (word(open - 1) == "VALUES")
                    return at(s, t, 933);
            }
            continue;
        }
        if (t.kind != Token::Word)
            continue;
        const std::string w = word(i);
        if (w == "AS" && query_or_dml && name(i + 1) && word(i + 1) != "OF" &&
            word(i + 1) != "SELECT" && word(i + 1) != "WITH") {
            if (tables.empty())
                tables = table_positions(SignificantTokens(s));
            const size_t table = i >= 3 && op(i - 2, '.') ? i - 3 : i - 1;
            if (tables[table])
                return at(s, t, 933);
            // An inline view's alias: the query's parenthesis opens right after FROM or JOIN.
            if (op(i - 1, ')')) {
                size_t open = i - 1;
                for (int d = 0; open > 0; --open) {
                    d += op(open, ')') ? 1 : op(open, '(') ? -1 : 0;
                    if (d == 0)
                        break;
                }
                if (open > 0 && (word(open - 1) == "FROM" || word(open - 1) == "JOIN"))
                    return at(s, t, 933);
            }
        }
        if (w == "AS" && (word(i + 1) == "MATERIALIZED" ||
                          (word(i + 1) == "NOT" && word(i + 2) == "MATERIALIZED")))
            return at(s, *sig[i + 1], 906);
        if (w == "NOT" && word(i + 1) == "NULL" && query_or_dml && i > 0 &&
            (op(i - 1, ')') || sig[i - 1]->kind == Token::Number ||
             sig[i - 1]->kind == Token::String || sig[i - 1]->kind == Token::Quoted ||
             sig[i - 1]->kind == Token::Bind ||
             (sig[i - 1]->kind == Token::Word && !kBeforeOperand.count(word(i - 1)))))
            return at(s, t, 920);
        if (w == "AUTOINCREMENT" && table_ddl &&
            (word(i - 1) == "KEY" || word(i - 1) == "ASC" || word(i - 1) == "DESC"))
            return at(s, t, 907);
    }
    return {};
}

ErrorRecord reached_engine(OCIStmt& s)
{
    ReachRefusal reach = engine_reach(s);
    if (!reach.err.empty())
        s.parse_error_offset = static_cast<ub2>(std::min<size_t>(reach.pos, 0xFFFF));
    s.engine_reach_passed_at = reach.err.empty() ? s.conn->attached_schemas : -1;
    return reach.err;
}

// The refusals of the statement's first words: a kind of object Oracle has not, a transaction
// statement's words of the engine's, the engine's INSERT OR and UPDATE OR. Empty when none.
ErrorRecord refused_head(OCIStmt& s, const std::vector<const Token*>& sig)
{
    auto word = [&](size_t k) { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; };
    std::string first = word(0);
    if (first == "CREATE" || first == "DROP" || first == "ALTER") {
        // The object kind, past the modifiers Oracle allows.
        size_t k = 1;
        while (k < sig.size() && kKindModifiers.count(word(k)))
            ++k;
        const Token& kind = *sig[std::min(k, sig.size() - 1)];
        if (word(k) == "DIMENSION" || word(k) == "INDEXTYPE")
            return at(s, kind, kUnbuilt);
        if (first == "CREATE" && !kCreateKinds.count(word(k)))
            return at(s, kind, 901);
        if (first == "DROP" && !kCreateKinds.count(word(k)))
            return at(s, kind, 950);
        if (first == "ALTER" && !kAlterKinds.count(word(k)))
            return at(s, kind, 940);
        if (first == "CREATE" && word(k) == "TABLE" && more_columns_than_oracle_allows(s, sig, k))
            return at(s, kind, 1792);
    }
    const std::string second = word(1);
    if (first == "COMMIT" && sig.size() > 1 && second != "WORK" && second != "COMMENT" &&
        second != "WRITE" && second != "FORCE")
        return at(s, *sig[1], 2185);
    if (first == "ROLLBACK" && sig.size() > 1 && second != "WORK" && second != "TO" &&
        second != "FORCE")
        return at(s, *sig[1], 2181);
    if (first == "BEGIN" && (sig.size() == 1 || second == "TRANSACTION" || second == "DEFERRED" ||
                             second == "IMMEDIATE" || second == "EXCLUSIVE" ||
                             (sig.size() == 2 && is_op(s.text, *sig[1], ';'))))
        return at(s, *sig[0], 900);
    if (first == "INSERT" && second == "OR")
        return at(s, *sig[1], 925);
    // UPDATE OR IGNORE and the like: Oracle reads a table and its alias, then wants SET.
    if (first == "UPDATE" && second == "OR")
        return at(s, *sig[std::min<size_t>(3, sig.size() - 1)], 971);
    return {};
}

// The refusal of the token at i: an operator or a clause of the engine's, or a construct not
// built. Empty when none.
ErrorRecord refused_token(OCIStmt& s, const std::vector<const Token*>& sig, size_t i)
{
    auto word = [&](size_t k) { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; };
    const Token& t = *sig[i];
    if (t.kind == Token::Op) {
        char ch = s.text[t.pos];
        if (ch == '`' || ch == '[' || ch == ']' || ch == '{' || ch == '}' || ch == '?')
            return at(s, t, 911);
        if (ch == '=' && i + 1 < sig.size() && is_op(s.text, *sig[i + 1], '=') &&
            sig[i + 1]->pos == t.pos + 1)
            return at(s, *sig[i + 1], 936);
        return {};
    }
    if (t.kind != Token::Word)
        return {};
    std::string w = token_word(s.text, t);
    bool call = i + 1 < sig.size() && is_op(s.text, *sig[i + 1], '(');
    bool after_dot = i > 0 && is_op(s.text, *sig[i - 1], '.');
    std::string prev = i > 0 ? token_word(s.text, *sig[i - 1]) : std::string();
    // A stored unit may declare a subprogram of such a name: it is the unit's own.
    bool declared = prev == "FUNCTION" || prev == "PROCEDURE";
    // LIMIT n and INDEXED BY / NOT INDEXED are SQLite's clauses; Oracle ends the statement
    // there.
    bool value_next = i + 1 < sig.size() &&
                      (sig[i + 1]->kind == Token::Number || sig[i + 1]->kind == Token::Bind);
    bool prev_is_list =
        i > 0 && (is_op(s.text, *sig[i - 1], ',') || is_op(s.text, *sig[i - 1], '(') ||
                  prev == "SELECT" || prev == "AS" || prev == "BY");
    if (w == "LIMIT" && value_next && !prev_is_list && s.info.cls == StmtClass::Query)
        return at(s, t, 933);
    if (w == "INDEXED" && (prev == "NOT" || word(i + 1) == "BY"))
        return at(s, t, 933);
    if (unbuilt_query_clause(w, word(i + 1), call, prev, i))
        return at(s, t, kUnbuilt);
    // A conversion's DEFAULT ... ON CONVERSION ERROR, where the call is not one of those
    // the rewrite gives another value for.
    if (w == "CONVERSION" && prev == "ON" && word(i + 1) == "ERROR") {
        if (!conversion_with_default(s, sig, i)) {
            s.parse_error_offset = static_cast<ub2>(std::min<size_t>(t.pos, 0xFFFF));
            return unbuilt_feature("DEFAULT ON CONVERSION ERROR");
        }
        if (size_t k = default_not_literal(s, sig, i - 1); k < sig.size())
            return at(s, *sig[k], 43907);
    }
    // An invisible column would still show in SELECT * and take a value in INSERT.
    const bool table_ddl =
        (word(0) == "CREATE" || word(0) == "ALTER") && (word(1) == "TABLE" || word(3) == "TABLE");
    // IS [NOT] JSON, a text index, a CURSOR expression, and the functions above.
    // The engine keeps a NaN as NULL: no value could stand for these.
    const bool nan = (w == "BINARY_DOUBLE_NAN" || w == "BINARY_FLOAT_NAN") && !call && !after_dot;
    if (nan || (w == "JSON" && (prev == "IS" || prev == "NOT") && !call) ||
        (w == "CURSOR" && call && !after_dot) || (w == "INVISIBLE" && table_ddl) ||
        (w == "INDEXTYPE" && word(i + 1) == "IS") ||
        (call && !after_dot && !declared && unbuilt_function(w) &&
         !g_registered_calls.own_function_exists(*s.conn, w)))
        return at(s, t, kUnbuilt);
    return {};
}

// The refusals that follow from the statement's words and operators alone, not its literals.
ErrorRecord refused_words(OCIStmt& s)
{
    auto sig = significant_tokens(s.tokens);
    if (sig.empty())
        return ora_error(900);
    auto word = [&](size_t k) { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; };
    std::string first = word(0);
    if (s.info.fn_code == 0)
        return at(s, *sig[0], 900);
    if (ErrorRecord e = refused_head(s, sig); !e.empty())
        return e;
    if (first == "INSERT" || first == "UPDATE" || first == "DELETE")
        if (ErrorRecord e = returning_refusal(s, sig); !e.empty())
            return e;
    if (s.info.cls == StmtClass::Plsql) {
        if (size_t k = unbuilt_plsql(s, sig); k < sig.size())
            return at(s, *sig[k], kUnbuilt);
        return reached_engine(s);
    }
    if (ErrorRecord e = engine_grammar(s, sig); !e.empty())
        return e;
    for (size_t i = 0; i < sig.size(); ++i)
        if (ErrorRecord e = refused_token(s, sig, i); !e.empty())
            return e;
    if (ErrorRecord refusal = refused_declared_type(s, sig); !refusal.empty())
        return refusal;
    if (ErrorRecord refusal = g_registered_calls.refused_default_call(s, sig); !refusal.empty())
        return refusal;
    return reached_engine(s);
}

} // namespace

const Token* multiset_operator(const OCIStmt& s)
{
    auto sig = significant_tokens(s.tokens);
    auto word = [&](size_t k) { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; };
    auto multiset_test = [&](size_t k) {
        return word(k) == "EMPTY" || (word(k) == "A" && word(k + 1) == "SET");
    };
    for (size_t i = 0; i < sig.size(); ++i) {
        if (sig[i]->kind != Token::Word)
            continue;
        std::string w = word(i);
        bool call = i + 1 < sig.size() && is_op(s.text, *sig[i + 1], '(');
        bool after_dot = i > 0 && is_op(s.text, *sig[i - 1], '.');
        if (w == "SUBMULTISET" || (w == "MEMBER" && word(i + 1) == "OF") ||
            (w == "MULTISET" &&
             (word(i + 1) == "UNION" || word(i + 1) == "INTERSECT" || word(i + 1) == "EXCEPT")) ||
            (w == "IS" &&
             (multiset_test(i + 1) || (word(i + 1) == "NOT" && multiset_test(i + 2)))) ||
            (w == "CARDINALITY" && call && !after_dot))
            return sig[i];
    }
    return nullptr;
}

ErrorRecord refused_statement(OCIStmt& s)
{
    // A NUL would end the text for the engine with the rest of the statement unread.
    if (size_t nul = s.text.find('\0'); nul != std::string::npos) {
        s.parse_error_offset = static_cast<ub2>(std::min<size_t>(nul, 0xFFFF));
        return ora_error(911);
    }
    for (size_t i = 0; i < s.tokens.size(); ++i) {
        const Token& t = s.tokens[i];
        if (t.kind == Token::String &&
            unterminated_literal(std::string_view(s.text).substr(t.pos, t.len)))
            return at(s, t, 1756);
    }
    // A block's refusals follow from its text alone: a handle run again (the server output read
    // after every statement of a script) passed them already.
    const bool block = s.info.cls == StmtClass::Plsql;
    if (block && s.block_words_pass)
        return {};
    // A shape's statements differ in their literals alone, and any catalog change drops the
    // shape: what passed once for it passes for all of them.
    ShapeEntry* shape = s.shape_looked_up ? s.shape_lookup.get() : s.shape.get();
    if (shape && shape->words_pass)
        return {};
    ErrorRecord refusal = refused_words(s);
    if (shape && refusal.empty())
        shape->words_pass = true;
    // Our own statements pass unread: that says nothing of the text.
    s.block_words_pass = block && refusal.empty() && !s.conn->internal;
    return refusal;
}

} // namespace ocilite
