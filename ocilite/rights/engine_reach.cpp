// What a user's text may not ask of the engine: a call to any of its functions or ocilite's own
// that Oracle lacks (by the engine's own list, whatever the quoting), its own databases as
// schemas, its operators, literals and clauses, and text past Oracle's limits. Run on every statement a user's text becomes (SQL,
// PL/SQL's SQL, dynamic SQL, views and triggers when they are made and run), before translation.
#include "engine_reach.h"

#include <set>
#include <vector>

#include "ascii.h"
#include "engine_names.h"
#include "registered_calls.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "statement.h"
#include "table_positions.h"

namespace ocilite {
namespace {

constexpr size_t kMaxNameBytes = 128;        // ORA-00972
constexpr size_t kMaxSqlLiteralBytes = 4000; // ORA-01704
constexpr size_t kMaxPlsqlLiteralBytes = 32767;
constexpr size_t kMaxListItems = 1000; // ORA-01795

// What may follow IS (and IS NOT) in Oracle's conditions.
const std::set<std::string> kAfterIs = {"NULL", "NAN",   "INFINITE", "OF",     "JSON",
                                        "A",    "EMPTY", "DANGLING", "PRESENT"};

// The words after which a name followed by "(" is an operand (a call), not a type or a column
// list.
const std::set<std::string> kOperandBefore = {
    "SELECT", "WHERE",   "AND",  "OR",     "NOT",   "WHEN",   "THEN",    "ELSE",     "RETURN",
    "HAVING", "ON",      "SET",  "BY",     "ALL",   "ANY",    "SOME",    "DISTINCT", "UNIQUE",
    "IN",     "BETWEEN", "LIKE", "VALUES", "PRIOR", "EXISTS", "DEFAULT", "CASE",     "CHECK"};

// The engine's operators written as words, which Oracle reads as names.
const std::set<std::string> kEngineOperatorWords = {"GLOB", "REGEXP", "MATCH"};

// The words that end an alias: a clause, a join or a set operator.
const std::set<std::string> kClauseWords = {
    "FROM",    "WHERE",     "GROUP",  "ORDER",     "HAVING", "CONNECT", "START",  "UNION",
    "MINUS",   "INTERSECT", "JOIN",   "INNER",     "LEFT",   "RIGHT",   "FULL",   "CROSS",
    "NATURAL", "ON",        "USING",  "FETCH",     "OFFSET", "FOR",     "WINDOW", "MODEL",
    "PIVOT",   "UNPIVOT",   "SAMPLE", "PARTITION", "INTO",   "SET",     "VALUES", "RETURNING",
    "WHEN",    "THEN",      "ELSE",   "END",       "AND",    "OR"};

ReachRefusal refuse(size_t pos, int code, const std::string& detail = {})
{
    return {pos, ora_error(code, detail)};
}

// The bytes a literal's text holds: past its quotes and prefix, its doubled quotes once.
size_t literal_bytes(std::string_view t)
{
    size_t k = 0;
    if (k < t.size() && (t[k] == 'n' || t[k] == 'N'))
        ++k;
    if (k < t.size() && (t[k] == 'q' || t[k] == 'Q'))
        return t.size() > k + 5 ? t.size() - k - 5 : 0;
    size_t bytes = 0;
    for (size_t i = k + 1; i + 1 < t.size(); ++i) {
        ++bytes;
        if (t[i] == '\'')
            ++i;
    }
    return bytes;
}

bool operand_start(const SignificantTokens& r, size_t k)
{
    if (k >= r.sig.size())
        return false;
    const Token& t = r.token(k);
    return t.kind == Token::Number || t.kind == Token::String || t.kind == Token::Bind ||
           t.kind == Token::Quoted || r.op(k, '(') ||
           (t.kind == Token::Word && !kClauseWords.count(r.word(k)));
}

bool operand_end(const SignificantTokens& r, size_t k)
{
    if (k >= r.sig.size())
        return false;
    const Token& t = r.token(k);
    if (t.kind == Token::Number || t.kind == Token::String || t.kind == Token::Bind ||
        t.kind == Token::Quoted)
        return true;
    return r.op(k, ')') || (t.kind == Token::Word && !kOperandBefore.count(r.word(k)));
}

// A call of an engine's or ocilite's function that Oracle lacks, at name token k.
bool unreachable_call(const OCIStmt& s, const SignificantTokens& r, size_t k)
{
    const Token& t = r.token(k);
    if ((t.kind != Token::Word && t.kind != Token::Quoted) || !r.op(k + 1, '(') ||
        (k > 0 && r.op(k - 1, '.')) || r.op(k + 2, '.'))
        return false;
    std::string prev = k > 0 ? r.word(k - 1) : std::string();
    // A stored unit's own subprogram of such a name.
    if (prev == "FUNCTION" || prev == "PROCEDURE")
        return false;
    std::string upper = ascii_upper(r.name(k));
    if (!unreachable_function(upper))
        return false;
    // A table-valued function of the engine's is never a type or an operator.
    if (t.kind == Token::Quoted || engine_names().modules.count(upper))
        return true;
    // Unquoted, the word may be a type (CHAR(10)) or an operator (LIKE ('a')) where it stands.
    bool operand_place = k == 0 || (r.token(k - 1).kind == Token::Op && !r.op(k - 1, ')')) ||
                         kOperandBefore.count(prev);
    return operand_place && !g_registered_calls.own_function_exists(*s.conn, upper);
}

// A call at k of an engine's function by its own quoted spelling after a qualifier
// (x."printf"(...)): no package or schema of Oracle's has a function of that name.
bool qualified_engine_call(const SignificantTokens& r, size_t k)
{
    if (k < 2 || !r.op(k - 1, '.') || !r.is_name(k - 2) || !r.op(k + 1, '(') ||
        r.token(k).kind != Token::Quoted)
        return false;
    const std::string name = r.name(k), upper = ascii_upper(name);
    return name != upper && unreachable_function(upper);
}

// IN ( e1, e2, ... ) with more items than Oracle takes in one list.
bool list_too_long(const SignificantTokens& r, size_t k)
{
    if (!r.op(k + 1, '(') || r.is_word(k + 2, "SELECT") || r.is_word(k + 2, "WITH"))
        return false;
    size_t items = 1;
    int depth = 0;
    for (size_t j = k + 1; j < r.sig.size(); ++j) {
        if (r.op(j, '('))
            ++depth;
        else if (r.op(j, ')') && --depth == 0)
            break;
        else if (depth == 1 && r.op(j, ',') && ++items > kMaxListItems)
            return true;
    }
    return false;
}

// A block's compilation error at byte pos, at its line and column as the compiler reports them.
ErrorRecord plsql_error_at(const std::string& text, size_t pos, const std::string& pls)
{
    size_t line = 1, line_start = 0;
    for (size_t i = 0; i < pos; ++i)
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    return ErrorRecord{6550, "ORA-06550: line " + std::to_string(line) + ", column " +
                                 std::to_string(pos - line_start + 1) + ":\n" + pls + "\n"};
}

bool too_long_name(const Token& t)
{
    return (t.kind == Token::Quoted && t.len > kMaxNameBytes + 2) ||
           (t.kind == Token::Word && t.len > kMaxNameBytes);
}

// The AND at k is BETWEEN's (a BETWEEN before it at its depth, no other AND or OR between).
bool closes_between(const SignificantTokens& r, size_t k)
{
    int depth = 0;
    for (size_t j = k; j-- > 0;) {
        if (r.op(j, ')'))
            ++depth;
        else if (r.op(j, '(') && --depth < 0)
            return false;
        else if (depth == 0 && r.is_word(j, "BETWEEN"))
            return true;
        else if (depth == 0 && (r.is_word(j, "AND") || r.is_word(j, "OR")))
            return false;
    }
    return false;
}

// A literal standing alone as a condition (WHERE 1 AND 2): the engine reads a number as true
// or false, Oracle wants a comparison.
bool bare_literal_condition(const SignificantTokens& r, size_t k)
{
    static const std::set<std::string> kConditionStart = {"WHERE", "AND", "OR", "HAVING", "ON"};
    static const std::set<std::string> kComparing = {"IS",     "LIKE",        "LIKEC",   "LIKE2",
                                                     "LIKE4",  "IN",          "BETWEEN", "NOT",
                                                     "MEMBER", "SUBMULTISET", "ESCAPE"};
    const Token& t = r.token(k);
    if ((t.kind != Token::Number && t.kind != Token::String) || k == 0 ||
        !kConditionStart.count(r.word(k - 1)))
        return false;
    if (r.is_word(k - 1, "AND") && closes_between(r, k - 1))
        return false;
    if (k + 1 >= r.sig.size())
        return true;
    const Token& next = r.token(k + 1);
    if (next.kind == Token::Op)
        return r.op(k + 1, ')') || r.op(k + 1, ';');
    return next.kind == Token::Word && !kComparing.count(r.word(k + 1));
}

// The kind of object a CREATE statement makes (TABLE, VIEW, INDEX, ...), or empty.
std::string created_kind(const SignificantTokens& r)
{
    static const std::set<std::string> kModifiers = {
        "OR",    "REPLACE", "GLOBAL",      "PRIVATE",        "TEMPORARY", "UNIQUE",    "BITMAP",
        "FORCE", "NOFORCE", "EDITIONABLE", "NONEDITIONABLE", "SHARDED",   "DUPLICATED"};
    if (!r.is_word(0, "CREATE"))
        return {};
    size_t k = 1;
    while (k < r.sig.size() && kModifiers.count(r.word(k)))
        ++k;
    return r.word(k);
}

// The engine's own tables, which it makes under names no user may make.
bool engine_catalog_name(const std::string& upper)
{
    static const std::set<std::string> kCatalog = {"SQLITE_SCHEMA", "SQLITE_MASTER",
                                                   "SQLITE_TEMP_SCHEMA", "SQLITE_TEMP_MASTER",
                                                   "SQLITE_SEQUENCE"};
    return kCatalog.count(upper) || upper.rfind("SQLITE_STAT", 0) == 0;
}

// The name a statement gives an object that SQL then reads by its name (a table, view, synonym
// or sequence it makes, or a table it renames): its index, or npos.
size_t read_object_name(const SignificantTokens& r)
{
    static const std::set<std::string> kRead = {"TABLE", "VIEW", "SYNONYM", "SEQUENCE",
                                                "MATERIALIZED"};
    size_t k = std::string::npos;
    const std::string kind = created_kind(r);
    if (kRead.count(kind) || kind == "PUBLIC") {
        k = 1;
        while (k < r.sig.size() && !kRead.count(r.word(k)))
            ++k;
        k += r.is_word(k, "MATERIALIZED") ? 2 : 1;
    } else if (r.is_word(0, "RENAME") || (r.is_word(0, "ALTER") && r.is_word(1, "TABLE"))) {
        for (size_t j = 1; j + 1 < r.sig.size() && k == std::string::npos; ++j)
            if (r.is_word(j, "RENAME") && r.is_word(j + 1, "TO"))
                k = j + 2;
            else if (j == 2 && r.is_word(0, "RENAME") && r.is_word(j, "TO"))
                k = j + 1;
    }
    return k != std::string::npos && r.op(k + 1, '.') ? k + 2 : k;
}

// The names the engine takes for a table's row id when no column bears them; Oracle's own
// ROWID, unquoted or in capitals, is its row id too.
bool row_id_alias(const SignificantTokens& r, size_t k)
{
    const Token& t = r.token(k);
    if (t.kind == Token::Word)
        return r.is_word(k, "OID");
    // Quoted: "oid" to "_rowid_", quotes included.
    if (t.kind != Token::Quoted || t.len < 5 || t.len > 9)
        return false;
    std::string upper = ascii_upper(r.name(k));
    return r.name(k) != "ROWID" && (upper == "ROWID" || upper == "OID" || upper == "_ROWID_");
}

// Whether the table, view or synonym at table position k (with its owner when written) has a
// column `column`, as the engine matches names: 1 yes, 0 no, -1 when k names nothing the
// engine knows (a query's WITH name, a dictionary view not made yet).
int has_column(Conn& c, const SignificantTokens& r, size_t k, const std::string& column)
{
    std::string table = r.name(k), database;
    if (r.op(k + 1, '.')) {
        database = r.name(k) == c.schema ? "main" : r.name(k);
        table = r.name(k + 2);
        if (!sqlite3_db_filename(c.db, database.c_str()))
            return -1;
    }
    InternalScope internal(c);
    SqliteQuery q(c.db,
                  database.empty()
                      ? "SELECT max(name = ?2 COLLATE NOCASE) FROM pragma_table_info(?1)"
                      : "SELECT max(name = ?2 COLLATE NOCASE) FROM pragma_table_info(?1, ?3)");
    q.bind(1, table).bind(2, column);
    if (!database.empty())
        q.bind(3, database);
    if (!q.row() || sqlite3_column_type(q.st, 0) == SQLITE_NULL)
        return -1;
    return q.num(0) != 0 ? 1 : 0;
}

// The table position whose table qualifier q (a name before ".") stands for, by the table's name
// or its alias; npos when none does.
size_t qualified_table(const SignificantTokens& r, const std::vector<bool>& tables, size_t q)
{
    const std::string qualifier = r.name(q);
    for (size_t j = 0; j < tables.size(); ++j) {
        if (!tables[j])
            continue;
        size_t last = r.op(j + 1, '.') ? j + 2 : j;
        size_t alias = r.is_word(last + 1, "AS") ? last + 2 : last + 1;
        if (r.name(last) == qualifier || (r.is_name(alias) && r.name(alias) == qualifier))
            return j;
    }
    return std::string::npos;
}

// The first owner before a name that the engine would read as one of its own databases (its
// main and temp files) where Oracle reads a user's name: not a table or alias of the statement
// that qualifies a column. npos when none.
size_t engine_database_owner(const SignificantTokens& r)
{
    std::vector<bool> tables;
    for (size_t k = 0; k + 2 < r.sig.size(); ++k) {
        if (!r.is_name(k) || !r.op(k + 1, '.') || !r.is_name(k + 2) || (k > 0 && r.op(k - 1, '.')))
            continue;
        const std::string upper = ascii_upper(r.name(k));
        if (upper != "MAIN" && upper != "TEMP")
            continue;
        if (tables.empty())
            tables = table_positions(r);
        if (tables[k] || qualified_table(r, tables, k) == std::string::npos)
            return k;
    }
    return std::string::npos;
}

// The first name in a column's place that the engine would read as a row id: no table the
// statement names (the one its qualifier names, when it has one) has a column of that name.
// npos when none.
size_t row_id_reference(Conn& c, const SignificantTokens& r, size_t from)
{
    std::vector<bool> tables;
    for (size_t k = from; k < r.sig.size(); ++k) {
        if (!row_id_alias(r, k))
            continue;
        if (tables.empty())
            tables = table_positions(r);
        // Not a call, a qualifier, or a name given (an alias, a WITH query's name).
        bool given = r.is_word(k + 1, "AS") ||
                     (k > 0 && (r.is_word(k - 1, "AS") ||
                                (operand_end(r, k - 1) && !r.is_word(k - 1, "RETURNING") &&
                                 !r.is_word(k - 1, "WITH"))));
        if (tables[k] || r.op(k + 1, '(') || r.op(k + 1, '.') || given)
            continue;
        std::string column = r.name(k);
        size_t named =
            k >= 2 && r.op(k - 1, '.') ? qualified_table(r, tables, k - 2) : std::string::npos;
        bool known = true, found = false;
        for (size_t j = from; j < r.sig.size() && !found; ++j)
            if (tables[j] && (named == std::string::npos || j == named)) {
                int has = has_column(c, r, j, column);
                known = known && has >= 0;
                found = has == 1;
            }
        if (known && !found)
            return k;
    }
    return std::string::npos;
}

// An operator of the engine's that Oracle has not, at k; depth follows the brackets. Empty err
// when none.
ReachRefusal engine_operator(const OCIStmt& s, const SignificantTokens& r, size_t k, int& depth)
{
    const Token& t = r.token(k);
    const char ch = s.text[t.pos];
    depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
    if (t.len == 1 && (ch == '%' || ch == '&' || ch == '|' || ch == '~'))
        return refuse(t.pos, 911);
    // << and >> are no operators of Oracle's: the second sign is where an operand should be.
    if ((ch == '<' || ch == '>') && k + 1 < r.sig.size() && r.op(k + 1, ch) &&
        r.token(k + 1).pos == t.pos + 1)
        return refuse(t.pos + 1, 936);
    return {};
}

// A word at k that the engine reads as its own syntax (a blob literal, a conflict clause,
// COLLATE, a table's options, a partial index, FILTER, an operator word) where Oracle would
// refuse it. made: the kind of object a CREATE makes; depth: k's depth of brackets. Empty err
// when none.
ReachRefusal engine_word(const OCIStmt& s, const SignificantTokens& r, size_t k,
                         const std::string& made, int depth, bool local_subprograms)
{
    const Token& t = r.token(k);
    // Oracle's names start with a letter: the engine's _ROWID_ is no name of Oracle's.
    if (s.text[t.pos] == '_')
        return refuse(t.pos, 911);
    std::string w = r.word(k);
    if (k > 0 && r.op(k - 1, '.'))
        return {};
    // X'41' is the engine's blob literal; Oracle reads a name and then a string.
    if (w == "X" && k + 1 < r.sig.size() && r.token(k + 1).kind == Token::String &&
        r.token(k + 1).pos == t.pos + 1)
        return refuse(t.pos + 1, 933);
    // The engine's conflict clauses: Oracle's INSERT ends at its rows, a column at its
    // constraints.
    if (w == "ON" && r.is_word(k + 1, "CONFLICT"))
        return refuse(t.pos, made == "TABLE" ? 907 : 933);
    if (w == "COLLATE") {
        ReachRefusal collate = refuse(t.pos, 3001);
        name_unbuilt_feature(collate.err, s.text, t.pos);
        return collate;
    }
    if (made == "TABLE" && depth == 0 &&
        ((w == "WITHOUT" && r.is_word(k + 1, "ROWID")) || (w == "STRICT" && r.op(k - 1, ')'))))
        return refuse(t.pos, 922);
    // A partial index: Oracle's CREATE INDEX ends at its options.
    if (made == "INDEX" && depth == 0 && w == "WHERE")
        return refuse(t.pos, 933);
    if (w == "FILTER" && r.op(k + 1, '(') && r.is_word(k + 2, "WHERE"))
        return refuse(t.pos, 923);
    if (w == "AS" && r.is_word(k + 1, "BLOB") && r.op(k + 2, ')'))
        return refuse(r.pos(k + 1), 932);
    if (w == "IN" && list_too_long(r, k))
        return refuse(t.pos, 1795);
    if (w == "IS" && !local_subprograms && made.empty()) {
        size_t next = r.is_word(k + 1, "NOT") ? k + 2 : k + 1;
        if (!kAfterIs.count(r.word(next)))
            return refuse(r.pos(next), 908);
    }
    if (kEngineOperatorWords.count(w) && k > 0 && operand_end(r, k - 1) &&
        !r.is_word(k - 1, "AS") && operand_start(r, k + 1))
        return refuse(t.pos, 920);
    return {};
}

// The engine's row id named where Oracle has no such column; a CREATE's own names and columns
// come before its query. Empty err when none.
ReachRefusal row_id_refusal(const OCIStmt& s, const SignificantTokens& r, const std::string& made)
{
    size_t from = made.empty() ? 0 : r.sig.size();
    for (size_t k = 0; k < r.sig.size() && !made.empty(); ++k)
        if (r.is_word(k, "AS") &&
            (r.is_word(k + 1, "SELECT") || r.is_word(k + 1, "WITH") || r.op(k + 1, '('))) {
            from = k + 1;
            break;
        }
    if (size_t k = row_id_reference(*s.conn, r, from); k != std::string::npos)
        return refuse(r.pos(k), 904, "\"" + r.name(k) + "\"");
    return {};
}

} // namespace

bool sql_literal_too_long(std::string_view literal)
{
    return literal_bytes(literal) > kMaxSqlLiteralBytes;
}

ReachRefusal engine_reach(OCIStmt& s)
{
    const Conn& c = *s.conn;
    if (c.engine_functions || c.internal)
        return {};
    SignificantTokens r(s);
    const bool plsql = s.info.cls == StmtClass::Plsql;
    const std::string made = created_kind(r);
    // Where the engine's expressions, operators and clauses could be written.
    const bool sql = s.info.cls == StmtClass::Query || s.info.cls == StmtClass::Dml ||
                     made == "VIEW" || made == "TABLE" || made == "INDEX";
    // WITH FUNCTION: PL/SQL inside a query, refused at its word (refusals.cpp).
    const bool local_subprograms =
        r.is_word(0, "WITH") && (r.is_word(1, "FUNCTION") || r.is_word(1, "PROCEDURE"));
    // Stored units keep their errors with their source; a block's are the call's.
    const bool anonymous =
        plsql && (r.is_word(0, "BEGIN") || r.is_word(0, "DECLARE") || r.op(0, '<'));
    // The engine's catalog stays out of reach under its names (below): an object of such a name
    // could be made but never read.
    if (size_t k = read_object_name(r);
        r.is_name(k) && engine_catalog_name(ascii_upper(r.name(k)))) {
        ReachRefusal named = refuse(r.pos(k), 3001);
        named.err.text.insert(named.err.text.size() - 1,
                              ": an object named as the engine's catalog");
        return named;
    }
    // An object made there is in a schema no account has; one named there is not there.
    if (size_t k = plsql ? std::string::npos : engine_database_owner(r); k != std::string::npos)
        return !made.empty() && read_object_name(r) == k + 2 ? refuse(r.pos(k), 1918, r.name(k))
                                                             : refuse(r.pos(k), 942);
    int depth = 0;
    for (size_t k = 0; k < r.sig.size(); ++k) {
        const Token& t = r.token(k);
        std::string_view text = std::string_view(s.text).substr(t.pos, t.len);
        if (sql && bare_literal_condition(r, k))
            return refuse(r.pos(k + 1), 920);
        if (t.kind == Token::String) {
            size_t bytes = literal_bytes(text);
            if (plsql && bytes > kMaxPlsqlLiteralBytes && anonymous)
                return {t.pos, plsql_error_at(s.text, t.pos, "PLS-00172: string literal too long")};
            if (!plsql && bytes > kMaxSqlLiteralBytes)
                return refuse(t.pos, 1704);
            continue;
        }
        if (plsql && anonymous && too_long_name(t))
            return {t.pos, plsql_error_at(s.text, t.pos,
                                          "PLS-00114: identifier '" + r.name(k) + "' too long")};
        if (plsql)
            continue;
        if (too_long_name(t))
            return refuse(t.pos, 972);
        if (t.kind == Token::Quoted && t.len == 2)
            return refuse(t.pos, 1741);
        if (unreachable_call(s, r, k))
            return refuse(t.pos, 904,
                          t.kind == Token::Quoted ? std::string(text) : "\"" + r.word(k) + "\"");
        if (qualified_engine_call(r, k))
            return refuse(r.pos(k - 2), 904, "\"" + r.name(k - 2) + "\"." + std::string(text));
        if (!sql)
            continue;
        // The engine's catalog (sqlite_schema under each of its names, in any schema, and its
        // counters and statistics) is no table a user has.
        if ((t.kind == Token::Word || t.kind == Token::Quoted) && !r.op(k + 1, '(') &&
            engine_catalog_name(ascii_upper(r.name(k))))
            return refuse(t.pos, 942);
        if (t.kind == Token::Op) {
            if (ReachRefusal op = engine_operator(s, r, k, depth); !op.err.empty())
                return op;
            continue;
        }
        if (t.kind != Token::Word)
            continue;
        if (ReachRefusal word = engine_word(s, r, k, made, depth, local_subprograms);
            !word.err.empty())
            return word;
    }
    return sql ? row_id_refusal(s, r, made) : ReachRefusal{};
}

} // namespace ocilite
