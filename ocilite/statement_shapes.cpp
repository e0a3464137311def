// The shared statements of INSERT ... VALUES shapes: the key with the literals taken out, the
// proof that a shape translates alike whatever its literals (two translations, with the real
// literals and with probes, must differ in exactly those literals) and the binding of the
// literals as the values the engine would have read from them.
#include "statement_shapes.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "plsql/triggers.h"
#include "privileges.h"
#include "significant_tokens.h"
#include "statement.h"

namespace ocilite {
namespace {

// Shapes kept at most; a script of ever new shapes starts the cache over when it is full.
constexpr std::size_t kShapesKept = 256;
// Digits of a number literal that is bound as a 64-bit integer, as the engine reads it.
constexpr std::size_t kShapeNumberDigits = 15;
// Marks a literal taken out of the key; the byte itself is doubled where the text has it.
constexpr char kShapeMark = '\x01';

enum class ShapeLiteral { None, Number, String };

// A literal whose value the engine reads alike from the text and from a parameter: a whole
// number of a few digits, or a closed, non-empty string ('' is NULL, which translates apart).
ShapeLiteral shape_literal_kind(const std::string& text, const Token& t)
{
    if (t.kind == Token::Number) {
        if (t.len > kShapeNumberDigits)
            return ShapeLiteral::None;
        for (std::size_t i = 0; i < t.len; ++i)
            if (!std::isdigit(static_cast<unsigned char>(text[t.pos + i])))
                return ShapeLiteral::None;
        return ShapeLiteral::Number;
    }
    if (t.kind != Token::String || t.len < 3 || text[t.pos] != '\'')
        return ShapeLiteral::None;
    std::size_t end = t.pos + t.len - 1;
    for (std::size_t i = t.pos + 1; i < end; ++i)
        if (text[i] == '\'' && (i + 1 >= end || text[++i] != '\''))
            return ShapeLiteral::None;
    return text[end] == '\'' ? ShapeLiteral::String : ShapeLiteral::None;
}

// The key of INSERT INTO t [(columns)] VALUES (items) with nothing after the list, and the
// tokens of the items that are a literal alone; false for any other statement or none such.
bool insert_shape_key(const OCIStmt& s, std::string& key, std::vector<std::size_t>& literals)
{
    if (s.info.fn_code != 3 || s.writes_identity)
        return false;
    const std::string& text = s.text;
    SignificantTokens r(s);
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
        else if (depth == 0 && (r.op(k - 1, '(') || r.op(k - 1, ',')) &&
                 (r.op(k + 1, ',') || r.op(k + 1, ')')) &&
                 shape_literal_kind(text, s.tokens[r.sig[k]]) != ShapeLiteral::None)
            literals.push_back(r.sig[k]);
    }
    if (k + 1 != r.sig.size() || literals.empty())
        return false;
    key.reserve(text.size() + 8);
    std::size_t from = 0;
    auto copy_to = [&](std::size_t to) {
        for (; from < to; ++from) {
            if (text[from] == kShapeMark)
                key.push_back(kShapeMark);
            key.push_back(text[from]);
        }
    };
    for (std::size_t index : literals) {
        const Token& t = s.tokens[index];
        copy_to(t.pos);
        key.push_back(kShapeMark);
        key.push_back(t.kind == Token::Number ? 'n' : 's');
        from = t.pos + t.len;
    }
    copy_to(text.size());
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

// The probe literal for literal k: of the same kind, and not to be met elsewhere.
std::string shape_probe(std::size_t k, const Token& t)
{
    if (t.kind == Token::Number)
        return std::to_string(836419270000ull + k);
    return "'ocilite shape probe " + std::to_string(k) + "'";
}

// Where probe stands in sql as a token of its own, when it stands there exactly once.
std::size_t only_place_of(const std::string& sql, const std::string& probe)
{
    auto part_of_word = [&](std::size_t at) {
        unsigned char c = static_cast<unsigned char>(sql[at]);
        return std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '#';
    };
    std::size_t found = std::string::npos;
    for (std::size_t at = sql.find(probe); at != std::string::npos; at = sql.find(probe, at + 1)) {
        std::size_t end = at + probe.size();
        if (probe[0] != '\'' &&
            ((at > 0 && part_of_word(at - 1)) || (end < sql.size() && part_of_word(end))))
            continue;
        if (found != std::string::npos)
            return std::string::npos;
        found = at;
    }
    return found;
}

// Proves the shape of s, compiled on the full path just now, and prepares its shared statement:
// the probe text translates to the same statement as the real one but for the literals, each
// of which stands once, as a whole token. Null when it cannot be shown.
sqlite3_stmt* prepare_shared_shape(OCIStmt& s, std::vector<int>& params)
{
    Conn& c = *s.conn;
    if (c.touched_dictionary || sqlite3_column_count(s.st) != 0)
        return nullptr;
    std::vector<std::string> probes;
    OCIStmt probe(s.env);
    std::size_t from = 0;
    for (std::size_t k = 0; k < s.shape_literals.size(); ++k) {
        const Token& t = s.tokens[s.shape_literals[k]];
        probes.push_back(shape_probe(k, t));
        probe.text.append(s.text, from, t.pos - from);
        probe.text.append(probes.back());
        from = t.pos + t.len;
    }
    probe.text.append(s.text, from, std::string::npos);
    probe.tokens = tokenize(probe.text);
    probe.info = classify(probe.text, probe.tokens);
    probe.conn = s.conn;
    ErrorRecord err;
    bool translated = stmt_translate(probe, err);
    probe.conn.reset();
    if (!translated)
        return nullptr;
    const std::string& sql = probe.rewritten.sql;
    std::vector<std::pair<std::size_t, std::size_t>> places; // in sql, literal
    for (std::size_t k = 0; k < probes.size(); ++k) {
        std::size_t at = only_place_of(sql, probes[k]);
        if (at == std::string::npos)
            return nullptr;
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
        real.append(s.text, t.pos, t.len);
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

std::shared_ptr<ShapeEntry> statement_shape(OCIStmt& s)
{
    std::string key;
    s.shape_literals.clear();
    if (!insert_shape_key(s, key, s.shape_literals))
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

bool compile_from_shape(OCIStmt& s, const std::shared_ptr<ShapeEntry>& shape)
{
    if (!shape || !shape->st || shape->lent)
        return false;
    shape->lent = true;
    s.shape = shape;
    s.st = shape->st;
    return true;
}

void remember_shape(OCIStmt& s, ShapeEntry& shape)
{
    if (shape.st || shape.unshareable || shape.seen < 2 || !s.st)
        return;
    shape.st = prepare_shared_shape(s, shape.params);
    shape.unshareable = !shape.st;
}

bool bind_shape_literals(OCIStmt& s)
{
    const std::vector<int>& params = s.shape->params;
    if (params.size() != s.shape_literals.size())
        return false;
    for (std::size_t k = 0; k < params.size(); ++k) {
        const Token& t = s.tokens[s.shape_literals[k]];
        const char* p = s.text.data() + t.pos;
        int rc;
        if (t.kind == Token::Number) {
            sqlite3_int64 v = 0;
            for (std::size_t i = 0; i < t.len; ++i)
                v = v * 10 + (p[i] - '0');
            rc = sqlite3_bind_int64(s.st, params[k], v);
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

void return_shape(OCIStmt& s)
{
    sqlite3_reset(s.st);
    sqlite3_clear_bindings(s.st);
    s.shape->lent = false;
    s.shape.reset();
    s.st = nullptr;
}

bool dml_fires_triggers(OCIStmt& s, ShapeEntry* fresh)
{
    if (!fresh)
        return plsql::dml_has_triggers(*s.conn, s.text);
    if (!fresh->has_triggers)
        fresh->has_triggers = plsql::dml_has_triggers(*s.conn, s.text);
    return *fresh->has_triggers;
}

} // namespace ocilite
