// What describe reports for object, collection and REF values: a column declared with an
// object or collection type (or REF type), and the select-list items that make one: a type's
// constructor, REF(alias) and VALUE(alias) (object_references.cpp rewrites the last two).
#include "object_describe.h"

#include "ascii.h"
#include "object_cache.h"
#include "object_types.h"
#include "plsql/entry.h"
#include "registered_calls.h"
#include "schema_cache.h"
#include "type_describe.h"

namespace ocilite {
namespace {

constexpr ub2 kObjectColumnSize = 2000;
constexpr ub2 kRefColumnSize = 36;

void object_column(Column& c, const TypeDef& def)
{
    c.type = SQLT_NTY;
    c.size = kObjectColumnSize;
    c.precision = 0;
    c.scale = 0;
    c.csform = 0;
    c.kind = ValueKind::Object;
    c.type_owner = def.owner;
    c.type_name = def.name;
}

void ref_column(Column& c)
{
    c.type = SQLT_REF;
    c.size = kRefColumnSize;
    c.precision = 0;
    c.scale = 0;
    c.csform = 0;
    c.kind = ValueKind::Ref;
}

// The [owner, table] the alias stands for in the statement's FROM clauses; of an object table
// only when object_tables.
std::optional<std::pair<std::string, std::string>> alias_table(OCIStmt& s,
                                                               const std::string& alias,
                                                               bool object_tables = false)
{
    auto sig = significant_tokens(s.tokens);
    for (size_t k = 1; k < sig.size(); ++k) {
        if (sig[k]->kind != Token::Word || token_word(s.text, *sig[k]) != alias)
            continue;
        // alias.column is a use of the alias, not where it is given.
        if (k + 1 < sig.size() && sig[k + 1]->kind == Token::Op && s.text[sig[k + 1]->pos] == '.')
            continue;
        const Token* prev = sig[k - 1];
        if (prev->kind != Token::Word && prev->kind != Token::Quoted)
            continue;
        std::string table = token_name(s.text, *prev), owner = s.conn->schema;
        if (table == "FROM" || table == "JOIN" || table == "AS")
            continue;
        if (k >= 3 && sig[k - 2]->kind == Token::Op && s.text[sig[k - 2]->pos] == '.')
            owner = token_name(s.text, *sig[k - 3]);
        if (!object_tables)
            return std::make_pair(owner, table);
        if (object_table_type(*s.conn, owner, table))
            return std::make_pair(owner, table);
    }
    return std::nullopt;
}

// The alias's object table in the statement's FROM clauses: its type's [owner, name].
std::optional<std::pair<std::string, std::string>> alias_type(OCIStmt& s, const std::string& alias)
{
    auto t = alias_table(s, alias, true);
    return t ? object_table_type(*s.conn, t->first, t->second) : std::nullopt;
}

// The type a DEREF(...) item makes: of REF(alias), or of alias.column's REF type.
std::optional<TypeDef> referenced_type(OCIStmt& s, const std::vector<const Token*>& sig)
{
    auto word = [&](size_t i) {
        return i < sig.size() && (sig[i]->kind == Token::Word || sig[i]->kind == Token::Quoted)
                   ? token_name(s.text, *sig[i])
                   : std::string();
    };
    auto dot = [&](size_t i) {
        return i < sig.size() && sig[i]->kind == Token::Op && s.text[sig[i]->pos] == '.';
    };
    if (word(2) == "REF") {
        auto t = alias_type(s, word(4));
        return t ? column_type(*s.conn, t->first, t->second) : std::nullopt;
    }
    if (!dot(3))
        return std::nullopt;
    auto table = alias_table(s, word(2));
    if (!table)
        return std::nullopt;
    const std::string database = table->first == s.conn->schema ? "main" : table->first;
    for (const ColumnType& ct : s.conn->schema_cache->columns(database, table->second)) {
        const std::string decl = ascii_upper(ct.type);
        if (ct.name == word(4) && decl.rfind("REF ", 0) == 0)
            return column_type(*s.conn, table->first, decl.substr(4));
    }
    return std::nullopt;
}

// The object or collection type a function's result has: function(...), name.function(...) (a
// type's STATIC one or a package's), or alias.column[.attribute ...].method(...).
std::optional<TypeDef> function_result_object(OCIStmt& s, const std::vector<const Token*>& sig)
{
    auto word = [&](size_t i) {
        return i < sig.size() && (sig[i]->kind == Token::Word || sig[i]->kind == Token::Quoted)
                   ? token_name(s.text, *sig[i])
                   : std::string();
    };
    auto op = [&](size_t i, char ch) {
        return i < sig.size() && sig[i]->kind == Token::Op && s.text[sig[i]->pos] == ch;
    };
    std::vector<std::string> names;
    size_t open = 0;
    for (;; open += 2) {
        if (word(open).empty())
            return std::nullopt;
        names.push_back(word(open));
        if (!op(open + 1, '.'))
            break;
    }
    ++open;
    if (!op(open, '('))
        return std::nullopt;
    // The call must be the whole item.
    int depth = 0;
    for (size_t i = open; i < sig.size(); ++i) {
        depth += op(i, '(') ? 1 : op(i, ')') ? -1 : 0;
        if (depth == 0 && i + 1 != sig.size())
            return std::nullopt;
    }
    Conn& c = *s.conn;
    std::string owner = c.schema, result;
    if (names.size() <= 2) {
        result = plsql::function_result_type(c, owner, names[0],
                                             names.size() == 2 ? names[1] : std::string());
    } else {
        auto table = alias_table(s, names[0]);
        if (!table)
            return std::nullopt;
        std::optional<TypeDef> def;
        const std::string database = table->first == c.schema ? "main" : table->first;
        for (const ColumnType& ct : c.schema_cache->columns(database, table->second))
            if (ct.name == names[1])
                def = column_type(c, table->first, ct.type);
        for (size_t i = 2; def && i + 1 < names.size(); ++i) {
            const TypeAttr* attr = nullptr;
            for (const TypeAttr& a : def->attrs)
                attr = a.name == names[i] ? &a : attr;
            def = attr && attr->type.user_type() && !attr->type.is_ref
                      ? column_type(c, attr->type.owner, attr->type.owner + "." + attr->type.name)
                      : std::nullopt;
        }
        if (!def)
            return std::nullopt;
        owner = def->owner;
        result = plsql::function_result_type(c, def->owner, def->name, names.back());
    }
    return result.empty() ? std::nullopt : column_type(c, owner, result);
}

} // namespace

bool describe_object_column(OCIStmt& s, const char* decl, const char* database, Column& c,
                            OCIType*& tdo)
{
    tdo = nullptr;
    std::string d = ascii_upper(decl);
    const bool ref = d.rfind("REF ", 0) == 0;
    if (ref)
        d = d.substr(4);
    std::string schema = database && std::string(database) != "main" ? database : s.conn->schema;
    std::optional<TypeDef> t = column_type(*s.conn, schema, d);
    if (!t)
        return false;
    if (ref) {
        ref_column(c);
        return true;
    }
    // Our own statements run without an environment: they need no descriptor.
    tdo = s.env ? load_type_descriptor(s.env, *s.conn, t->owner, t->name) : nullptr;
    object_column(c, *t);
    return true;
}

bool describe_object_item(OCIStmt& s, size_t first, size_t last, Column& c, OCIType*& tdo)
{
    tdo = nullptr;
    auto sig = significant_tokens(s.tokens, first, last);
    auto op = [&](size_t i, char ch) {
        return i < sig.size() && sig[i]->kind == Token::Op && s.text[sig[i]->pos] == ch;
    };
    if (sig.size() < 3 || sig[0]->kind != Token::Word || !(op(1, '(') || op(1, '.')))
        return false;
    const std::string head = token_word(s.text, *sig[0]);
    if (head == "REF" && op(1, '(') && sig.size() >= 4) {
        ref_column(c);
        return true;
    }
    std::optional<TypeDef> def;
    const bool whole = op(sig.size() - 1, ')');
    if (op(1, '.')) {
        def = function_result_object(s, sig);
    } else if (head == "DEREF") {
        // DEREF(...).attribute is the attribute's value, not the object.
        if (whole)
            def = referenced_type(s, sig);
    } else if ((head == "CAST" || head == "TREAT") && whole && sig.size() >= 5) {
        // CAST(... AS [owner.]type), TREAT(... AS [owner.]type): a value of the type.
        const size_t at = sig.size() - 2;
        std::string owner = s.conn->schema;
        if (op(at - 1, '.'))
            owner = token_name(s.text, *sig[at - 2]);
        def = column_type(*s.conn, owner, owner + "." + token_name(s.text, *sig[at]));
    } else if (head == "VALUE" && sig.size() >= 4 && sig[2]->kind == Token::Word) {
        if (auto t = alias_type(s, token_word(s.text, *sig[2])))
            def = column_type(*s.conn, t->first, t->second);
    } else {
        def = column_type(*s.conn, s.conn->schema, head);
        if (!def && whole)
            def = function_result_object(s, sig);
    }
    if (!def)
        return false;
    tdo = s.env ? load_type_descriptor(s.env, *s.conn, def->owner, def->name) : nullptr;
    object_column(c, *def);
    return true;
}

namespace {

// The object cache answers a statement's describe about object columns.
[[maybe_unused]] const bool object_describe_registered = [] {
    g_registered_calls.describe_object_column = &describe_object_column;
    g_registered_calls.describe_object_item = &describe_object_item;
    g_registered_calls.set_column_type = &set_column_type;
    return true;
}();

} // namespace

} // namespace ocilite
