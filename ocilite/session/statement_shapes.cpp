// The shared statements of INSERT ... VALUES and condition shapes: the key with the literals
// taken out, the proof that a shape translates alike whatever its literals (two translations,
// with the real literals and with probes, must differ in exactly those literals) and the
// binding of the literals as the values the engine would have read from them.
#include "statement_shapes.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine_reach.h"
#include "plsql/triggers.h"
#include "privileges.h"
#include "registered_calls.h"
#include "significant_tokens.h"
#include "statement.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

// Shapes kept at most; a script of ever new shapes starts the cache over when it is full.
constexpr std::size_t kShapesKept = 256;
// Digits of a number literal that is bound as a 64-bit integer, as the engine reads it.
constexpr std::size_t kShapeNumberDigits = 15;
// Marks a literal taken out of the key; the byte itself is doubled where the text has it.
constexpr char kShapeMark = '\x01';

enum class ShapeLiteral { None, Integer, Real, Wide, String };

// A literal whose value the engine reads alike from the text and from a parameter: a whole
// number of a few digits, a number REAL holds (read as the engine reads it), a number written
// as a wide one, or a closed, non-empty string ('' is NULL, which translates apart). A minus
// before the literal stays in the statement, but for a wide number (the translation folds it
// in) and a zero REAL (the engine's literal keeps the sign of -0.0, a subtraction does not).
ShapeLiteral shape_literal_kind(const std::string& text, const Token& t, bool negated)
{
    // Literals the refusals look at one by one stay in the key.
    if (t.kind == Token::Number) {
        std::string_view digits(text.data() + t.pos, t.len);
        if (past_oracle_numbers(digits))
            return ShapeLiteral::None;
        bool whole = true, nonzero = false, mantissa = true;
        for (char ch : digits) {
            if (ch == 'e' || ch == 'E')
                mantissa = false;
            else if (ch != '.' && ch != '+' && ch != '-' &&
                     !std::isdigit(static_cast<unsigned char>(ch)))
                return ShapeLiteral::None;
            whole = whole && std::isdigit(static_cast<unsigned char>(ch));
            nonzero = nonzero || (mantissa && ch >= '1' && ch <= '9');
        }
        if (t.len > kShapeNumberDigits && wide_literal(digits))
            return negated ? ShapeLiteral::None : ShapeLiteral::Wide;
        if (whole)
            return t.len <= kShapeNumberDigits ? ShapeLiteral::Integer : ShapeLiteral::None;
        return negated && !nonzero ? ShapeLiteral::None : ShapeLiteral::Real;
    }
    if (negated || t.kind != Token::String || t.len < 3 || text[t.pos] != '\'' ||
        sql_literal_too_long(std::string_view(text).substr(t.pos, t.len)))
        return ShapeLiteral::None;
    std::size_t end = t.pos + t.len - 1;
    for (std::size_t i = t.pos + 1; i < end; ++i)
        if (text[i] == '\'' && (i + 1 >= end || text[++i] != '\''))
            return ShapeLiteral::None;
    return text[end] == '\'' ? ShapeLiteral::String : ShapeLiteral::None;
}

// The kind of the literal at significant token k of a VALUES list, depth deep in it: an item
// that is a literal alone, a negated number, DATE 'text', or TO_DATE('text', 'format').
ShapeLiteral item_literal(const OCIStmt& s, const SignificantTokens& r, std::size_t k, int depth)
{
    auto item_start = [&](std::size_t at) { return r.op(at, '(') || r.op(at, ','); };
    auto item_end = [&](std::size_t at) { return r.op(at, ',') || r.op(at, ')'); };
    if (k < 2)
        return ShapeLiteral::None;
    const Token& t = s.tokens[r.sig[k]];
    if (depth == 1) {
        bool to_date = k >= 3 && t.kind == Token::String && r.op(k - 1, '(') &&
                       r.is_word(k - 2, "TO_DATE") && item_start(k - 3) && r.op(k + 1, ',') &&
                       k + 2 < r.sig.size() && s.tokens[r.sig[k + 2]].kind == Token::String &&
                       r.op(k + 3, ')') && item_end(k + 4);
        return to_date ? shape_literal_kind(s.text, t, false) : ShapeLiteral::None;
    }
    if (depth != 0 || !item_end(k + 1))
        return ShapeLiteral::None;
    if (item_start(k - 1))
        return shape_literal_kind(s.text, t, false);
    if (r.op(k - 1, '-') && item_start(k - 2))
        return shape_literal_kind(s.text, t, true);
    if (r.is_word(k - 1, "DATE") && item_start(k - 2) && t.kind == Token::String)
        return shape_literal_kind(s.text, t, false);
    return ShapeLiteral::None;
}

char shape_mark_of(ShapeLiteral kind)
{
    switch (kind) {
    case ShapeLiteral::Integer:
        return 'n';
    case ShapeLiteral::Real:
        return 'r';
    case ShapeLiteral::Wide:
        return 'w';
    default:
        return 's';
    }
}

// The tokens of the items of INSERT INTO t [(columns)] VALUES (items) with nothing after the
// list that are a literal, with their marks; false for any other INSERT.
bool insert_literals(const OCIStmt& s, const SignificantTokens& r,
                     std::vector<std::size_t>& literals, std::vector<char>& marks)
{
    if (s.writes_identity)
        return false;
    for (std::size_t k = 0; k < r.sig.size(); ++k)
        if (r.is_word(k, "SELECT") || r.is_word(k, "RETURNING") || r.is_word(k, "RETURN"))
            return false;
    std::size_t values = 0;
    int depth = 0;
    for (; values < r.sig.size(); ++values) {
        if (depth == 0 && r.is_word(values, "VALUES") && r.op(values + 1, '('))
            break;
        depth += r.op(values, '(') ? 1 : r.op(values, ')') ? -1 : 0;
    }
    if (values == r.sig.size())
        return false;
    depth = 0;
    std::size_t k = values + 2;
    for (; k < r.sig.size(); ++k) {
        if (r.op(k, '('))
            ++depth;
        else if (r.op(k, ')') && depth-- == 0)
            break;
        else if (ShapeLiteral kind = item_literal(s, r, k, depth); kind != ShapeLiteral::None) {
            literals.push_back(r.sig[k]);
            marks.push_back(shape_mark_of(kind));
        }
    }
    return k + 1 == r.sig.size();
}

// Names that read as a column but are the query's own counters or the session's values: their
// comparisons translate by the literal's value (ROWNUM = 1 is a row limit).
bool pseudo_column(const SignificantTokens& r, std::size_t k)
{
    static const char* const kPseudo[] = {"ROWNUM",
                                          "LEVEL",
                                          "ROWID",
                                          "NULL",
                                          "USER",
                                          "UID",
                                          "SYSDATE",
                                          "SYSTIMESTAMP",
                                          "CURRVAL",
                                          "NEXTVAL",
                                          "CONNECT_BY_ISLEAF",
                                          "CONNECT_BY_ISCYCLE"};
    for (const char* name : kPseudo)
        if (r.is_word(k, name))
            return true;
    return false;
}

bool comparison_op(const SignificantTokens& r, std::size_t k)
{
    if (k >= r.sig.size() || r.token(k).kind != Token::Op)
        return false;
    std::string_view op(r.s.text.data() + r.token(k).pos, r.token(k).len);
    return op == "=" || op == "<" || op == ">" || op == "<=" || op == ">=" || op == "<>" ||
           op == "!=" || op == "^=";
}

// A binary operator of arithmetic or concatenation: the engine reads a placeholder there as it
// reads the literal, whatever the literal's value.
bool operand_op(const SignificantTokens& r, std::size_t k)
{
    if (k >= r.sig.size() || r.token(k).kind != Token::Op)
        return false;
    std::string_view op(r.s.text.data() + r.token(k).pos, r.token(k).len);
    return op == "+" || op == "-" || op == "*" || op == "/" || op == "||";
}

// The literal at k is the right operand of a binary operator in an UPDATE's SET: what stands
// before the operator is a value (a name, a literal or a closed parenthesis), not another
// operator, so a minus there is a subtraction and never the literal's sign.
bool set_operand(const SignificantTokens& r, std::size_t k)
{
    if (k < 2 || !operand_op(r, k - 1))
        return false;
    const Token& before = r.token(k - 2);
    return r.is_name(k - 2) || r.op(k - 2, ')') || before.kind == Token::Number ||
           before.kind == Token::String;
}

// The clause each significant token stands in: the nearest clause word before it on its own
// level or an enclosing one. One pass for the whole statement, so that a statement of thousands
// of conditions costs no more than its length.
std::vector<std::string_view> clauses_of(const SignificantTokens& r)
{
    static constexpr std::string_view kClauses[] = {
        "WHERE",  "SET",  "SELECT", "FROM", "ON",    "HAVING",  "WHEN",  "THEN",
        "ELSE",   "CASE", "START",  "BY",   "USING", "VALUES",  "INTO",  "RETURNING",
        "RETURN", "OVER", "WITHIN", "KEEP", "PIVOT", "UNPIVOT", "MODEL", "MATCHED"};
    std::vector<std::string_view> clauses(r.sig.size());
    std::vector<std::string_view> levels(1);
    bool unbalanced = false;
    for (std::size_t k = 0; k < r.sig.size() && !unbalanced; ++k) {
        for (auto level = levels.rbegin(); level != levels.rend(); ++level)
            if (!level->empty()) {
                clauses[k] = *level;
                break;
            }
        if (r.op(k, '(')) {
            levels.emplace_back();
        } else if (r.op(k, ')')) {
            // A closing parenthesis without its opening one leaves no clause after it.
            unbalanced = levels.size() == 1;
            levels.pop_back();
            if (!unbalanced)
                continue;
            while (++k < r.sig.size())
                clauses[k] = {};
        } else {
            for (std::string_view clause : kClauses)
                if (r.is_word(k, clause)) {
                    levels.back() = clause;
                    break;
                }
        }
    }
    return clauses;
}

// The literals of UPDATE, DELETE and SELECT that are compared with a column in a WHERE
// condition, [q.]column op literal between AND, OR, NOT or parentheses, and those an UPDATE's
// SET gives a column alone, with their marks.
bool condition_literals(const OCIStmt& s, const SignificantTokens& r,
                        std::vector<std::size_t>& literals, std::vector<char>& marks)
{
    const bool update = s.info.fn_code == kUpdateCode;
    for (std::size_t k = 0; k < r.sig.size(); ++k)
        if (r.is_word(k, "RETURNING") || r.is_word(k, "RETURN"))
            return false;
    std::vector<std::string_view> clauses;
    auto clause_of = [&](std::size_t k) {
        if (clauses.empty())
            clauses = clauses_of(r);
        return clauses[k];
    };
    int depth = 0;
    for (std::size_t k = 3; k < r.sig.size(); ++k) {
        depth += r.op(k, '(') ? 1 : r.op(k, ')') ? -1 : 0;
        const Token& t = r.token(k);
        if (t.kind != Token::Number && t.kind != Token::String)
            continue;
        // SET n = n - 5, SET name = name || 'x': an operand of the value a column is given.
        if (update && set_operand(r, k) && clause_of(k) == "SET") {
            const bool ends = k + 1 == r.sig.size() || r.op(k + 1, ',') || r.op(k + 1, ')') ||
                              r.is_word(k + 1, "WHERE") || operand_op(r, k + 1);
            ShapeLiteral kind = ends ? shape_literal_kind(s.text, t, false) : ShapeLiteral::None;
            if (kind != ShapeLiteral::None) {
                literals.push_back(r.sig[k]);
                marks.push_back(shape_mark_of(kind));
            }
            continue;
        }
        if (!comparison_op(r, k - 1))
            continue;
        std::size_t name = k - 2;
        if (!r.is_name(name) || pseudo_column(r, name))
            continue;
        std::size_t before = name - 1;
        if (r.op(before, '.')) {
            if (name < 3 || !r.is_name(name - 2))
                continue;
            before = name - 3;
        }
        const bool after = k + 1 == r.sig.size() || r.op(k + 1, ')') || r.is_word(k + 1, "AND") ||
                           r.is_word(k + 1, "OR") || r.is_word(k + 1, "ORDER");
        const bool set_item =
            update && depth == 0 && r.op(k - 1, '=') &&
            (r.is_word(before, "SET") || r.op(before, ',')) &&
            (k + 1 == r.sig.size() || r.op(k + 1, ',') || r.is_word(k + 1, "WHERE"));
        const bool condition =
            (r.is_word(before, "WHERE") || r.is_word(before, "AND") || r.is_word(before, "OR") ||
             r.is_word(before, "NOT") || r.op(before, '(')) &&
            after;
        if (!(set_item ? clause_of(k) == "SET" : condition && clause_of(k) == "WHERE"))
            continue;
        if (ShapeLiteral kind = shape_literal_kind(s.text, t, false); kind != ShapeLiteral::None) {
            literals.push_back(r.sig[k]);
            marks.push_back(shape_mark_of(kind));
        }
    }
    return true;
}

// The key of a statement whose literals can be taken out, and the tokens of those literals;
// false for any other statement or one without such literals.
bool shape_key(const OCIStmt& s, std::string& key, std::vector<std::size_t>& literals)
{
    const unsigned fn = s.info.fn_code;
    // A partition-extended name is written out in the text, which the literals' places then miss.
    if ((fn != kInsertCode && fn != kUpdateCode && fn != kDeleteCode && fn != kSelectCode) ||
        names_partition(s))
        return false;
    SignificantTokens r(s);
    std::vector<char> marks;
    if (!(fn == kInsertCode ? insert_literals(s, r, literals, marks)
                            : condition_literals(s, r, literals, marks)) ||
        literals.empty()) {
        literals.clear();
        return false;
    }
    const std::string& text = s.text;
    key.reserve(text.size() + 8);
    std::size_t from = 0;
    auto copy_to = [&](std::size_t to) {
        for (; from < to; ++from) {
            if (text[from] == kShapeMark)
                key.push_back(kShapeMark);
            key.push_back(text[from]);
        }
    };
    for (std::size_t i = 0; i < literals.size(); ++i) {
        const Token& t = s.tokens[literals[i]];
        copy_to(t.pos);
        key.push_back(kShapeMark);
        key.push_back(marks[i]);
        from = t.pos + t.len;
    }
    copy_to(text.size());
    // The translation was made for the types its binds came as.
    for (const std::string& type : s.bind_types) {
        key.push_back(kShapeMark);
        key += type.empty() ? "?" : type;
    }
    return true;
}

ShapeCache::Stamp shape_stamp(const Conn& c)
{
    return {c.schema_generation, c.dictionary_version, c.dba, c.engine_functions};
}

// The engine parameter of literal k: numbered past the statement's own placeholders, which
// the translation numbers by occurrence (a named one would take the first free number and
// share it with a placeholder numbered later).
int shape_parameter_number(const OCIStmt& s, std::size_t k)
{
    return static_cast<int>(s.info.bind_names.size() + 1 + k);
}

ShapeLiteral token_literal_kind(const OCIStmt& s, std::size_t index)
{
    return shape_literal_kind(s.text, s.tokens[index], false);
}

// The probe literal for literal k: of the same kind, and not to be met elsewhere.
std::string shape_probe(std::size_t k, ShapeLiteral kind)
{
    switch (kind) {
    case ShapeLiteral::Integer:
        return std::to_string(836419270000ull + k);
    case ShapeLiteral::Real:
        return std::to_string(836419270000ull + k) + ".5";
    case ShapeLiteral::Wide:
        return "8364192700000000000" + std::to_string(k) + ".123";
    default:
        return "'ocilite shape probe " + std::to_string(k) + "'";
    }
}

// How a literal stands in the translated text.
std::string translated_literal(std::string_view literal, ShapeLiteral kind)
{
    if (kind == ShapeLiteral::Wide)
        return wide_literal_text(*wide_literal(literal));
    return std::string(literal);
}

// Where probe stands in sql as a token of its own: the translation may write a literal more
// than once (a comparison split by the kinds of values a column holds), each place the same
// parameter.
std::vector<std::size_t> places_of(const std::string& sql, const std::string& probe)
{
    auto part_of_word = [&](std::size_t at) {
        unsigned char c = static_cast<unsigned char>(sql[at]);
        return std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '#';
    };
    std::vector<std::size_t> found;
    for (std::size_t at = sql.find(probe); at != std::string::npos; at = sql.find(probe, at + 1)) {
        std::size_t end = at + probe.size();
        if (probe[0] != '\'' &&
            ((at > 0 && part_of_word(at - 1)) || (end < sql.size() && part_of_word(end))))
            continue;
        found.push_back(at);
    }
    return found;
}

// Proves the shape of s, compiled on the full path just now, and prepares its shared statement:
// the probe text translates to the same statement as the real one but for the literals, each
// of which stands as a whole token wherever it stands. Null when it cannot be shown.
sqlite3_stmt* prepare_shared_shape(OCIStmt& s, std::vector<int>& params)
{
    Conn& c = *s.conn;
    // A query's columns are described from its text and the engine's statement alike; a
    // spread aggregate and a bare call are what the translation alone knows of.
    if (c.touched_dictionary || !s.binary_spreads.empty() || !s.bare_calls.empty() ||
        (sqlite3_column_count(s.st) != 0) != (s.info.cls == StmtClass::Query))
        return nullptr;
    std::vector<std::string> probes; // as they stand in the translated text
    OCIStmt probe(s.env);
    std::size_t from = 0;
    for (std::size_t k = 0; k < s.shape_literals.size(); ++k) {
        const Token& t = s.tokens[s.shape_literals[k]];
        ShapeLiteral kind = token_literal_kind(s, s.shape_literals[k]);
        std::string written = shape_probe(k, kind);
        probes.push_back(translated_literal(written, kind));
        probe.text.append(s.text, from, t.pos - from);
        probe.text.append(written);
        from = t.pos + t.len;
    }
    probe.text.append(s.text, from, std::string::npos);
    probe.tokens = tokenize(probe.text);
    probe.info = classify(probe.text, probe.tokens);
    probe.conn = s.conn;
    probe.bind_types = s.bind_types;
    ErrorRecord err;
    bool translated = stmt_translate(probe, err);
    probe.conn.reset();
    if (!translated)
        return nullptr;
    const std::string& sql = probe.rewritten.sql;
    std::vector<std::pair<std::size_t, std::size_t>> places; // in sql, literal
    for (std::size_t k = 0; k < probes.size(); ++k) {
        const std::vector<std::size_t> found = places_of(sql, probes[k]);
        if (found.empty())
            return nullptr;
        for (std::size_t at : found)
            places.push_back({at, k});
    }
    std::sort(places.begin(), places.end());
    std::string shared, real;
    from = 0;
    for (auto [at, k] : places) {
        if (at < from)
            return nullptr;
        shared.append(sql, from, at - from);
        real.append(sql, from, at - from);
        shared.append("?" + std::to_string(shape_parameter_number(s, k)));
        const Token& t = s.tokens[s.shape_literals[k]];
        real.append(translated_literal(std::string_view(s.text).substr(t.pos, t.len),
                                       token_literal_kind(s, s.shape_literals[k])));
        from = at + probes[k].size();
    }
    shared.append(sql, from, std::string::npos);
    real.append(sql, from, std::string::npos);
    if (real != s.rewritten.sql)
        return nullptr;
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    c.auth_code = 0;
    c.auth_detail.clear();
    if (sqlite3_prepare_v2(c.db, shared.c_str(), static_cast<int>(shared.size()), &st, &tail) !=
            SQLITE_OK ||
        !st)
        return nullptr;
    bool ok = !c.touched_dictionary;
    for (; ok && tail && *tail; ++tail)
        ok = std::isspace(static_cast<unsigned char>(*tail)) != 0;
    for (std::size_t k = 0; ok && k < probes.size(); ++k) {
        int number = shape_parameter_number(s, k);
        const char* name = sqlite3_bind_parameter_name(st, number);
        ok = name && name == "?" + std::to_string(number);
        params.push_back(number);
    }
    if (!ok) {
        sqlite3_finalize(st);
        params.clear();
        return nullptr;
    }
    return st;
}

} // namespace

ShapeEntry::~ShapeEntry()
{
    sqlite3_finalize(st);
}

ShapeCache::~ShapeCache()
{
    sqlite3_finalize(reader_);
}

bool ShapeCache::engine_real(sqlite3* db, std::string_view literal, double& value)
{
    if (!reader_ && sqlite3_prepare_v2(db, "SELECT ?1", -1, &reader_, nullptr) != SQLITE_OK)
        return false;
    bool ok = sqlite3_bind_text(reader_, 1, literal.data(), static_cast<int>(literal.size()),
                                SQLITE_STATIC) == SQLITE_OK &&
              sqlite3_step(reader_) == SQLITE_ROW;
    if (ok)
        value = sqlite3_column_double(reader_, 0);
    sqlite3_reset(reader_);
    sqlite3_clear_bindings(reader_);
    return ok;
}

std::shared_ptr<ShapeEntry> ShapeCache::entry(const std::string& key, const Stamp& stamp)
{
    if (stamp != stamp_ || entries_.size() >= kShapesKept) {
        entries_.clear();
        stamp_ = stamp;
    }
    auto& e = entries_[key];
    if (!e)
        e = std::make_shared<ShapeEntry>();
    return e;
}

namespace {

std::shared_ptr<ShapeEntry> session_statement_shape(OCIStmt& s)
{
    std::string key;
    s.shape_literals.clear();
    if (!shape_key(s, key, s.shape_literals))
        return nullptr;
    Conn& c = *s.conn;
    // Our own statements pass the authorizer, which a shared statement is never asked again.
    if (c.internal || c.refreshing_view)
        return nullptr;
    if (!c.shapes)
        c.shapes = std::make_unique<ShapeCache>();
    // Names, grants and synonyms as other sessions left them: the stamp follows them.
    refresh_session_names(c);
    // Stored code runs with other rights than the user's own SQL (its owner's, without roles):
    // a statement compiled under one set of rights is never shared with the other.
    if (!c.definer.empty() || c.roles_off)
        key.insert(0, c.definer + (c.roles_off ? "-" : "") + kShapeMark);
    std::shared_ptr<ShapeEntry> e = c.shapes->entry(key, shape_stamp(c));
    ++e->seen;
    return e;
}

} // namespace

ShapeEntry* look_up_shape(OCIStmt& s)
{
    if (!s.shape_looked_up) {
        s.shape_lookup = statement_shape(s);
        s.shape_looked_up = true;
    }
    return s.shape_lookup.get();
}

namespace {

bool session_compile_from_shape(OCIStmt& s, const std::shared_ptr<ShapeEntry>& shape)
{
    if (!shape || !shape->st || shape->lent)
        return false;
    shape->lent = true;
    s.shape = shape;
    s.st = shape->st;
    s.conn->set_access_names(shape->names);
    return true;
}

void session_remember_shape(OCIStmt& s, ShapeEntry& shape)
{
    if (s.rewritten_whole)
        shape.unshareable = true;
    if (shape.st || shape.unshareable || shape.seen < 2 || !s.st)
        return;
    AccessNames names = s.conn->access_names();
    shape.st = prepare_shared_shape(s, shape.params);
    shape.unshareable = !shape.st;
    shape.names = std::move(names);
}

bool session_bind_shape_literals(OCIStmt& s)
{
    const std::vector<int>& params = s.shape->params;
    if (params.size() != s.shape_literals.size())
        return false;
    for (std::size_t k = 0; k < params.size(); ++k) {
        const Token& t = s.tokens[s.shape_literals[k]];
        const char* p = s.text.data() + t.pos;
        int rc;
        ShapeLiteral kind = token_literal_kind(s, s.shape_literals[k]);
        if (kind == ShapeLiteral::Integer) {
            sqlite3_int64 v = 0;
            for (std::size_t i = 0; i < t.len; ++i)
                v = v * 10 + (p[i] - '0');
            rc = sqlite3_bind_int64(s.st, params[k], v);
        } else if (kind == ShapeLiteral::Real) {
            double v = 0;
            if (!s.conn->shapes->engine_real(s.conn->db, std::string_view(p, t.len), v))
                return false;
            rc = sqlite3_bind_double(s.st, params[k], v);
        } else if (kind == ShapeLiteral::Wide) {
            std::string bytes = wide_literal(std::string_view(p, t.len))->bytes();
            rc = sqlite3_bind_blob(s.st, params[k], bytes.data(), static_cast<int>(bytes.size()),
                                   SQLITE_TRANSIENT);
        } else if (kind == ShapeLiteral::None) {
            return false;
        } else {
            std::string_view inner(p + 1, t.len - 2);
            if (inner.find('\'') == std::string_view::npos) {
                rc = sqlite3_bind_text(s.st, params[k], inner.data(),
                                       static_cast<int>(inner.size()), SQLITE_STATIC);
            } else {
                std::string value;
                for (std::size_t i = 0; i < inner.size(); ++i) {
                    value.push_back(inner[i]);
                    if (inner[i] == '\'')
                        ++i;
                }
                rc = sqlite3_bind_text(s.st, params[k], value.data(),
                                       static_cast<int>(value.size()), SQLITE_TRANSIENT);
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

void session_return_shape(OCIStmt& s)
{
    sqlite3_reset(s.st);
    sqlite3_clear_bindings(s.st);
    s.shape->lent = false;
    s.shape.reset();
    s.st = nullptr;
}

} // namespace

bool dml_fires_triggers(OCIStmt& s, ShapeEntry* fresh)
{
    if (!fresh)
        return plsql::dml_has_triggers(*s.conn, s.text);
    if (!fresh->has_triggers)
        fresh->has_triggers = plsql::dml_has_triggers(*s.conn, s.text);
    return *fresh->has_triggers;
}

// The steps every folder reaches through core (registered_calls.h).
[[maybe_unused]] const bool statement_shapes_registered = [] {
    g_registered_calls.statement_shape = &session_statement_shape;
    g_registered_calls.compile_from_shape = &session_compile_from_shape;
    g_registered_calls.remember_shape = &session_remember_shape;
    g_registered_calls.bind_shape_literals = &session_bind_shape_literals;
    g_registered_calls.return_shape = &session_return_shape;
    return true;
}();

} // namespace ocilite
