// The object forms of a query that the engine cannot read as they stand, rewritten token by
// token: REF(alias) and VALUE(alias) of an object table's row, and alias.column.attribute[...]
// through an object column, which becomes OCILITE_ATTR(alias.column, 'ATTRIBUTE', ...).
#include "object_references.h"

#include <set>

#include "collection_rows.h"
#include "object_types.h"
#include "object_values.h"
#include "schema_cache.h"
#include "significant_tokens.h"

namespace ocilite {
namespace {

struct AliasTable {
    std::string owner, table;
};

// The table an alias stands for in the statement: the name just before it.
std::optional<AliasTable> table_of_alias(const SignificantTokens& r, const std::string& alias,
                                         const std::string& schema)
{
    for (size_t k = 1; k < r.sig.size(); ++k) {
        if (!r.is_name(k) || r.name(k) != alias || !r.is_name(k - 1) || r.op(k + 1, '.'))
            continue;
        // FROM t alias, JOIN t alias, [owner.]t alias; never a keyword before the alias.
        if (r.is_word(k - 1, "FROM") || r.is_word(k - 1, "JOIN") || r.is_word(k - 1, "AS"))
            continue;
        AliasTable t{schema, r.name(k - 1)};
        if (k >= 3 && r.op(k - 2, '.'))
            t.owner = r.name(k - 3);
        return t;
    }
    return std::nullopt;
}

std::string quoted_text(const std::string& s)
{
    std::string out = "'";
    for (char ch : s) {
        out.push_back(ch);
        if (ch == '\'')
            out.push_back('\'');
    }
    return out + "'";
}

// CAST(MULTISET(subquery) AS [owner.]type) at k, rewritten into a subquery that gathers the
// subquery's rows; false when it is not that form or its columns cannot be counted.
bool gathered_multiset(Conn& c, const SignificantTokens& r, size_t k, ResolvedNames& out,
                       std::optional<TypeDef>& type)
{
    if (!r.is_word(k, "CAST") || !r.op(k + 1, '(') || !r.is_word(k + 2, "MULTISET") ||
        !r.op(k + 3, '(') || !r.is_word(k + 4, "SELECT"))
        return false;
    const size_t inner = r.match(k + 3), close = r.match(k + 1);
    if (close >= r.sig.size() || !r.is_word(inner + 1, "AS"))
        return false;
    size_t after = 0;
    auto [owner, name] = r.object_name(inner + 2, c.schema, after);
    if (after != close)
        return false;
    type = column_type(c, owner, owner + "." + name);
    if (!type || !type->collection)
        return false;
    // The select list's columns: top-level commas up to FROM; * cannot be counted here.
    size_t columns = 1;
    int depth = 0;
    for (size_t j = k + 5; j < inner && !(depth == 0 && r.is_word(j, "FROM")); ++j) {
        depth += r.op(j, '(') ? 1 : r.op(j, ')') ? -1 : 0;
        if (depth == 0 && r.op(j, ','))
            ++columns;
        if (depth == 0 && r.op(j, '*'))
            return false;
    }
    std::string names;
    for (size_t i = 1; i <= columns; ++i)
        names += (i > 1 ? ", " : "") + std::string("ocilite_c") + std::to_string(i);
    const std::string full = quoted_text(type->full_name());
    out[r.sig[k]] = "";
    out[r.sig[k + 2]] = "WITH ocilite_multiset(" + names + ") AS";
    out[r.sig[inner + 1]] = "SELECT coalesce(OCILITE_COLLECT(" + full + ", " + names +
                            "), OCILITE_EMPTY(" + full + ")) FROM ocilite_multiset";
    for (size_t j = inner + 2; j < close; ++j)
        out[r.sig[j]] = "";
    return true;
}

// The object or collection type of a column of the alias's table (or of the table so named).
std::optional<TypeDef> column_object_type(Conn& c, const SignificantTokens& r,
                                          const std::string& alias, const std::string& column)
{
    AliasTable t = table_of_alias(r, alias, c.schema).value_or(AliasTable{c.schema, alias});
    const std::string database = t.owner == c.schema ? "main" : t.owner;
    for (const ColumnType& ct : c.schema_cache->columns(database, t.table))
        if (ct.name == column)
            return column_type(c, t.owner, ct.type);
    return std::nullopt;
}

// A literal, signed or not: what TABLE cannot take rows from whatever collections exist.
bool plainly_scalar(const SignificantTokens& r, size_t first, size_t last)
{
    if (first < last && (r.op(first, '-') || r.op(first, '+')))
        ++first;
    return first == last &&
           (r.token(first).kind == Token::Number || r.token(first).kind == Token::String);
}

// The collection type of TABLE's argument, tokens first to last: alias.column, a one-column
// subquery of a table, or a collection constructor.
std::optional<TypeDef> collection_argument(Conn& c, const SignificantTokens& r, size_t first,
                                           size_t last)
{
    std::optional<TypeDef> t;
    if (last >= first + 2 && r.is_name(first) && r.op(first + 1, '.') && r.is_name(first + 2)) {
        // alias.column[.attribute ...]
        t = column_object_type(c, r, r.name(first), r.name(first + 2));
        for (size_t k = first + 3; t && k <= last; k += 2) {
            if (!r.op(k, '.') || !r.is_name(k + 1))
                return std::nullopt;
            const TypeAttr* a = nullptr;
            for (const TypeAttr& each : t->attrs)
                if (each.name == r.name(k + 1))
                    a = &each;
            t = a && a->type.user_type() && !a->type.is_ref
                    ? column_type(c, a->type.owner, a->type.owner + "." + a->type.name)
                    : std::nullopt;
        }
    } else if (r.is_word(first, "SELECT")) {
        size_t col = first + 1;
        if (r.op(col + 1, '.'))
            col += 2;
        size_t from = col + 1;
        if (r.is_name(col) && r.is_word(from, "FROM") && r.is_name(from + 1)) {
            size_t next = 0;
            auto [owner, table] = r.object_name(from + 1, c.schema, next);
            const std::string database = owner == c.schema ? "main" : owner;
            for (const ColumnType& ct : c.schema_cache->columns(database, table))
                if (ct.name == r.name(col))
                    t = column_type(c, owner, ct.type);
        }
    } else if (r.is_word(first, "CAST") && r.is_word(first + 2, "MULTISET")) {
        ResolvedNames ignored;
        gathered_multiset(c, r, first, ignored, t);
    } else if (r.is_name(first) && r.op(first + 1, '(') && r.match(first + 1) == last) {
        t = column_type(c, c.schema, r.name(first));
    }
    if (t && !t->collection)
        return std::nullopt;
    return t;
}

// call(...).attribute[.attribute ...], the call from k to close: the attributes are read
// from the call's object.
void attributes_of_call(const SignificantTokens& r, size_t k, size_t close, ResolvedNames& out,
                        std::vector<Wrap>& wraps)
{
    std::string path;
    for (size_t end = close; r.op(end + 1, '.') && r.is_name(end + 2); end += 2) {
        path += ", " + quoted_text(r.name(end + 2));
        out[r.sig[end + 1]] = "";
        out[r.sig[end + 2]] = "";
    }
    if (!path.empty())
        wraps.push_back(Wrap{r.sig[k], r.sig[close], "OCILITE_ATTR", path});
}

// The "OWNER.NAME" of the object type named at k ([owner.]name); next is the index after it.
std::string object_type_at(Conn& c, const SignificantTokens& r, size_t k, size_t& next)
{
    if (!r.is_name(k))
        return {};
    auto [owner, name] = r.object_name(k, c.schema, next);
    std::optional<TypeDef> t = column_type(c, owner, owner + "." + name);
    return t && !t->collection ? t->full_name() : std::string();
}

// IS [NOT] OF [TYPE] ([ONLY] t, ...) with OF at k: the test as MATCH (type_hierarchy.cpp).
bool type_list(Conn& c, const SignificantTokens& r, size_t k, ResolvedNames& out)
{
    const bool negated = r.is_word(k - 1, "NOT");
    size_t open = r.is_word(k + 1, "TYPE") ? k + 2 : k + 1;
    if (!r.op(open, '('))
        return false;
    const size_t close = r.match(open);
    const std::string mark = kTypeListMark + std::string(negated ? "!" : "");
    std::string list = mark;
    for (size_t j = open + 1; j < close;) {
        const bool only = r.is_word(j, "ONLY");
        size_t next = 0;
        const std::string type = object_type_at(c, r, only ? j + 1 : j, next);
        if (type.empty() || (next != close && !r.op(next, ',')))
            return false;
        list += (list.size() > mark.size() ? "," : "") + std::string(only ? "ONLY " : "") + type;
        j = next + 1;
    }
    for (size_t j = k - (negated ? 2 : 1); j <= close; ++j)
        out[r.sig[j]] = "";
    out[r.sig[k]] = "MATCH " + quoted_text(list);
    return true;
}

// TREAT(expression AS type)[.attribute ...] at k.
bool treated(Conn& c, const SignificantTokens& r, size_t k, ResolvedNames& out,
             std::vector<Wrap>& wraps)
{
    const size_t close = r.match(k + 1);
    if (close >= r.sig.size())
        return false;
    const size_t as = r.last_top_word(k + 2, close, "AS");
    size_t next = 0;
    const std::string type = as < close ? object_type_at(c, r, as + 1, next) : std::string();
    if (type.empty() || next != close)
        return false;
    out[r.sig[k]] = "OCILITE_TREAT";
    out[r.sig[as]] = ", " + quoted_text(type);
    for (size_t j = as + 1; j < close; ++j)
        out[r.sig[j]] = "";
    attributes_of_call(r, k, close, out, wraps);
    return true;
}

// The end of the expression that starts at k: a top-level comma or clause word, or the end.
size_t expression_end(const SignificantTokens& r, size_t k)
{
    int depth = 0;
    for (; k < r.sig.size(); ++k) {
        if (r.op(k, '('))
            ++depth;
        else if (r.op(k, ')') && --depth < 0)
            break;
        else if (depth == 0 && (r.op(k, ',') || r.is_word(k, "WHERE") ||
                                r.is_word(k, "RETURNING") || r.is_word(k, "RETURN") ||
                                r.is_word(k, "LOG")))
            break;
    }
    return k;
}

// The object forms not built here are refused at their word, never answered otherwise: false
// when one is, with refused (and refused_code where the server gives its own) set.
bool read_object_forms(Conn& c, const SignificantTokens& r, ResolvedNames& out,
                       std::vector<Wrap>& wraps, size_t& refused, int& refused_code)
{
    for (size_t k = 0; k < r.sig.size(); ++k) {
        const bool call = r.op(k + 1, '(') && !(k > 0 && r.op(k - 1, '.'));
        const bool unnested = r.is_word(k, "TABLE") && call && k > 0 &&
                              (r.is_word(k - 1, "FROM") || r.is_word(k - 1, "JOIN") ||
                               r.op(k - 1, ','));
        const bool type_test = r.is_word(k, "OF") && k > 0 &&
                               (r.is_word(k - 1, "IS") ||
                                (r.is_word(k - 1, "NOT") && k > 1 && r.is_word(k - 2, "IS")));
        if (unnested) {
            const size_t close = r.match(k + 1);
            std::optional<TypeDef> coll =
                close < r.sig.size() ? collection_argument(c, r, k + 2, close - 1) : std::nullopt;
            std::string rows = coll ? collection_rows_function(c, *coll) : std::string();
            if (rows.empty()) {
                refused = r.sig[k];
                if (close < r.sig.size() && plainly_scalar(r, k + 2, close - 1))
                    refused_code = 22905;
                return false;
            }
            out[r.sig[k]] = rows;
            if (r.is_word(k + 2, "SELECT"))
                wraps.push_back(Wrap{r.sig[k + 1], r.sig[close], {}});
            continue;
        }
        if (call && r.is_word(k, "DEREF")) {
            out[r.sig[k]] = "OCILITE_DEREF";
            attributes_of_call(r, k, r.match(k + 1), out, wraps);
            continue;
        }
        std::optional<TypeDef> gathered;
        if (call && r.is_word(k, "CAST") && gathered_multiset(c, r, k, out, gathered)) {
            k += 2;
            continue;
        }
        if (type_test && type_list(c, r, k, out))
            continue;
        if (call && r.is_word(k, "TREAT") && treated(c, r, k, out, wraps))
            continue;
        if (type_test || (call && (r.is_word(k, "TREAT") || r.is_word(k, "MULTISET")))) {
            refused = r.sig[k];
            return false;
        }
    }
    return true;
}

// REF(alias) or VALUE(alias) of an object table's row at k: the call that stands for it, "" when
// k is not one.
std::string ref_or_value(Conn& c, const SignificantTokens& r, size_t k)
{
    const bool ref = r.is_word(k, "REF"), value = r.is_word(k, "VALUE");
    if (!(ref || value) || !r.op(k + 1, '(') || !r.is_name(k + 2) || !r.op(k + 3, ')') ||
        (k > 0 && r.op(k - 1, '.')))
        return {};
    auto t = table_of_alias(r, r.name(k + 2), c.schema);
    auto type = t ? object_table_type(c, t->owner, t->table) : std::nullopt;
    if (!type)
        return {};
    std::string alias = "\"" + r.name(k + 2) + "\"";
    if (ref)
        return "OCILITE_REF(" + quoted_text(t->owner) + ", " + quoted_text(t->table) + ", " +
               alias + ".rowid)";
    std::optional<TypeDef> def = column_type(c, type->first, type->second);
    if (!def)
        return {};
    std::string call = type->second + "(";
    for (size_t i = 0; i < def->attrs.size(); ++i)
        call += (i ? ", " : "") + alias + ".\"" + def->attrs[i].name + "\"";
    return call + ")";
}

// REF and VALUE of a row, and alias.column.attribute[.attribute ...] read, called as a method
// or set by an UPDATE; false when one is refused, with refused set.
bool read_attribute_paths(Conn& c, const SignificantTokens& r, ResolvedNames& out,
                          std::vector<Wrap>& wraps, size_t& refused)
{
    const bool update = r.is_word(0, "UPDATE");
    std::set<std::string> set_columns;
    for (size_t k = 0; k + 3 < r.sig.size(); ++k) {
        if (std::string call = ref_or_value(c, r, k); !call.empty()) {
            out[r.sig[k]] = call;
            for (size_t j = k + 1; j <= k + 3; ++j)
                out[r.sig[j]] = "";
            k += 3;
            continue;
        }
        // alias . column . attribute [. attribute ...]
        if (!r.is_name(k) || !r.op(k + 1, '.') || !r.is_name(k + 2) || !r.op(k + 3, '.') ||
            !r.is_name(k + 4) || (k > 0 && r.op(k - 1, '.')))
            continue;
        auto t = table_of_alias(r, r.name(k), c.schema);
        if (!t)
            continue;
        const std::string column = r.name(k + 2);
        if (!column_object_type(c, r, r.name(k), column))
            continue;
        size_t last = k + 4;
        while (r.op(last + 1, '.') && r.is_name(last + 2))
            last += 2;
        const std::string object = "\"" + r.name(k) + "\".\"" + column + "\"";
        // alias.column[.attribute ...].method(...): the method of the object's declared type,
        // called as a stored function with the object first (it dispatches on the value's own).
        if (r.op(last + 1, '(')) {
            std::optional<TypeDef> def = column_object_type(c, r, r.name(k), column);
            std::string path;
            for (size_t j = k + 4; def && j < last; j += 2) {
                const TypeAttr* attr = nullptr;
                for (const TypeAttr& a : def->attrs)
                    attr = a.name == r.name(j) ? &a : attr;
                def =
                    attr && attr->type.user_type() && !attr->type.is_ref
                        ? column_type(c, attr->type.owner, attr->type.owner + "." + attr->type.name)
                        : std::nullopt;
                path += ", " + quoted_text(r.name(j));
            }
            if (!def || def->collection) {
                refused = r.sig[last];
                return false;
            }
            const size_t close = r.match(last + 1);
            out[r.sig[k]] = "\"" + def->owner + "." + def->name + "." + r.name(last) + "\"(" +
                            (path.empty() ? object : "OCILITE_ATTR(" + object + path + ")") +
                            (close == last + 2 ? "" : ", ");
            for (size_t j = k + 1; j <= last + 1; ++j)
                out[r.sig[j]] = "";
            k = last + 1;
            continue;
        }
        // An attribute as the target of an UPDATE's SET: the column takes the object with that
        // attribute replaced. Two targets in one column would each start from the old object.
        if (update && r.op(last + 1, '=') && k > 0 && (r.is_word(k - 1, "SET") || r.op(k - 1, ','))) {
            const size_t end = expression_end(r, last + 2);
            if (end == last + 2 || !set_columns.insert(column).second) {
                refused = r.sig[k];
                return false;
            }
            std::string path;
            for (size_t j = k + 4; j <= last; j += 2)
                path += ", " + quoted_text(r.name(j));
            out[r.sig[k]] = "\"" + column + "\" =";
            for (size_t j = k + 1; j <= last + 1; ++j)
                out[r.sig[j]] = "";
            wraps.push_back(Wrap{r.sig[last + 2], r.sig[end - 1], "OCILITE_SET_ATTR",
                                 ", " + object + path});
            k = last + 1;
            continue;
        }
        std::string call = "OCILITE_ATTR(" + object;
        for (size_t j = k + 4; j <= last; j += 2)
            call += ", " + quoted_text(r.name(j));
        out[r.sig[k]] = call + ")";
        for (size_t j = k + 1; j <= last; ++j)
            out[r.sig[j]] = "";
        k = last;
    }
    return true;
}

} // namespace

ResolvedNames object_references(OCIStmt& s, std::vector<Wrap>& wraps, size_t& refused,
                                int& refused_code)
{
    ResolvedNames out;
    refused = static_cast<size_t>(-1);
    refused_code = 0;
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return out;
    SignificantTokens r(s);
    if (!read_object_forms(*s.conn, r, out, wraps, refused, refused_code) ||
        !read_attribute_paths(*s.conn, r, out, wraps, refused))
        return {};
    return out;
}

} // namespace ocilite

namespace ocilite {
bool expand_object_inserts(OCIStmt& s, ErrorRecord& err)
{
    Conn& c = *s.conn;
    SignificantTokens r(s);
    if (!r.is_word(0, "INSERT") || !r.is_word(1, "INTO") || !r.is_name(2))
        return true;
    size_t k = 0;
    auto [owner, table] = r.object_name(2, c.schema, k);
    if (r.is_name(k) && !r.is_word(k, "VALUES"))
        ++k;
    if (!r.is_word(k, "VALUES") || !r.op(k + 1, '('))
        return true;
    const size_t close = r.match(k + 1);
    const size_t first = k + 2;
    if (close >= r.sig.size() || close == first || expression_end(r, first) != close)
        return true;
    auto kind = object_table_type(c, owner, table);
    std::optional<TypeDef> def =
        kind ? column_type(c, kind->first, kind->first + "." + kind->second) : std::nullopt;
    if (!def)
        return true;
    size_t name_at = first;
    std::string type_owner = c.schema;
    if (r.op(first + 1, '.') && r.is_name(first + 2)) {
        type_owner = r.name(first);
        name_at = first + 2;
    }
    if (r.is_name(name_at) && r.op(name_at + 1, '(') && r.match(name_at + 1) + 1 == close) {
        std::optional<TypeDef> made =
            column_type(c, type_owner, type_owner + "." + r.name(name_at));
        if (made && made->full_name() == def->full_name()) {
            // The constructor's arguments are the row's columns: the later edit goes first.
            const Token& inner_close = r.token(close - 1);
            edit_statement_text(s, inner_close.pos, inner_close.len, "");
            edit_statement_text(s, r.pos(first), r.pos(name_at + 2) - r.pos(first), "");
            s.tokens = tokenize(s.text);
            return true;
        }
        // A subtype's own attributes have no column in the supertype's table.
        if (made && !made->collection && !made->super_name.empty()) {
            refuse_unimplemented_at(s, r.token(first), err);
            return false;
        }
    }
    if (def->attrs.size() < 2)
        return true;
    // Any other one value of an object type gives its attributes.
    std::string select = "SELECT ";
    for (size_t i = 0; i < def->attrs.size(); ++i)
        select += (i ? ", " : "") + std::string("OCILITE_ATTR(ocilite_object, ") +
                  quoted_text(def->attrs[i].name) + ")";
    const Token& end = r.token(close);
    edit_statement_text(s, end.pos, end.len,
                        ", " + quoted_text(def->full_name()) + ") ocilite_object FROM dual)");
    edit_statement_text(s, r.pos(k), r.pos(first) - r.pos(k),
                        select + " FROM (SELECT OCILITE_OF_TYPE(");
    s.tokens = tokenize(s.text);
    return true;
}

} // namespace ocilite
