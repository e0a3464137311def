// The object forms of a query that the engine cannot read as they stand, rewritten token by
// token: REF(alias) and VALUE(alias) of an object table's row, and alias.column.attribute[...]
// through an object column, which becomes OCILITE_ATTR(alias.column, 'ATTRIBUTE', ...).
#include "object_references.h"

#include <set>

#include "collection_rows.h"
#include "object_type_ddl.h"
#include "object_types.h"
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
    // Starts at 1 because a table name must stand before the alias. A match followed by a dot is a
    // use of the alias, as in e.name, not its declaration. The first match wins.
    for (size_t k = 1; k < r.sig.size(); ++k) {
        if (!r.is_name(k) || r.name(k) != alias || !r.is_name(k - 1) || r.op(k + 1, '.'))
            continue;
        // FROM t alias, JOIN t alias, [owner.]t alias; never a keyword before the alias.
        if (r.is_word(k - 1, "FROM") || r.is_word(k - 1, "JOIN") || r.is_word(k - 1, "AS"))
            continue;
        AliasTable t{schema, r.name(k - 1)};
        // In FROM hr.emp e, with e at k, the dot is at k - 2 and the owner at k - 3. Without an
        // owner the session's schema stands.
        if (k >= 3 && r.op(k - 2, '.'))
            t.owner = r.name(k - 3);
        return t;
    }
    return std::nullopt;
}

// The object or collection type of a column of the alias's table (or of the table so named).
std::optional<TypeDef> column_object_type(Conn& c, const SignificantTokens& r,
                                          const std::string& alias, const std::string& column)
{
    // When no alias is found, the word itself is tried as a table of the session's schema, which
    // covers emp.address.city with no alias.
    AliasTable t = table_of_alias(r, alias, c.schema).value_or(AliasTable{c.schema, alias});
    // The session's own schema is the database main; any other owner is a database under its own
    // name.
    const std::string database = t.owner == c.schema ? "main" : t.owner;
    for (const ColumnType& ct : c.schema_cache->columns(database, t.table))
        if (ct.name == column)
            return column_type(c, t.owner, ct.type);
    return std::nullopt;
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
        // Each round consumes a dot and a name and moves t to that attribute's type. A scalar or
        // REF attribute has no attributes to walk into, so t becomes empty and the loop ends.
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
        // Only SELECT [alias.]column FROM [owner.]table is understood. For SELECT t.items FROM t,
        // col moves from t to items and from lands on FROM.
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
    } else if (r.is_name(first) && r.op(first + 1, '(') && r.match(first + 1) == last) {
        t = column_type(c, c.schema, r.name(first));
    }
    // A plain object type has no rows to unnest, so the caller gets nothing, as for an unknown
    // type.
    if (t && !t->collection)
        return std::nullopt;
    return t;
}

// The end of the expression that starts at k: a top-level comma or clause word, or the end.
size_t expression_end(const SignificantTokens& r, size_t k)
{
    // Commas inside brackets belong to the expression: from f in "f(a, b), c" the result is the
    // second comma. The returned index is one past the last token, and a closing bracket that was
    // not opened here also ends the expression.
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

// Quotes inside the text are doubled, so O'X becomes 'O''X' and stays one SQL literal.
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

} // namespace

// The result maps positions in the full token list, r.sig[k] rather than k, to new text; an empty
// text removes the token. wraps lists ranges to be enclosed in a call. The first pass handles
// TABLE, DEREF and the refusals, the second REF, VALUE and attribute paths.
ResolvedNames object_references(OCIStmt& s, std::vector<Wrap>& wraps, size_t& refused)
{
    ResolvedNames out;
    // The largest size_t means that nothing was refused; otherwise refused is the token to blame
    // and the returned map is empty.
    refused = static_cast<size_t>(-1);
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return out;
    Conn& c = *s.conn;
    SignificantTokens r(s);
    // The object forms not built here are refused at their word, never answered otherwise.
    for (size_t k = 0; k < r.sig.size(); ++k) {
        // The word must open a bracket and not follow a dot, so a column or method that happens to
        // be called TABLE or TREAT is left alone.
        const bool call = r.op(k + 1, '(') && !(k > 0 && r.op(k - 1, '.'));
        const bool unnested = r.is_word(k, "TABLE") && call && k > 0 &&
                              (r.is_word(k - 1, "FROM") || r.is_word(k - 1, "JOIN") ||
                               r.op(k - 1, ','));
        const bool type_test = r.is_word(k, "OF") && k > 0 &&
                               (r.is_word(k - 1, "IS") ||
                                (r.is_word(k - 1, "NOT") && k > 1 && r.is_word(k - 2, "IS")));
        if (unnested) {
            // The argument lies between the brackets, from k + 2 to close - 1. An unmatched
            // bracket skips the lookup and ends in the refusal below.
            const size_t close = r.match(k + 1);
            std::optional<TypeDef> coll =
                close < r.sig.size() ? collection_argument(c, r, k + 2, close - 1) : std::nullopt;
            std::string rows = coll ? collection_rows_function(c, *coll) : std::string();
            if (rows.empty()) {
                refused = r.sig[k];
                return {};
            }
            out[r.sig[k]] = rows;
            // SQLite accepts a subquery as a function argument only in brackets of its own, so it
            // gets a wrap without a function name.
            if (r.is_word(k + 2, "SELECT"))
                wraps.push_back(Wrap{r.sig[k + 1], r.sig[close], {}});
            continue;
        }
        if (call && r.is_word(k, "DEREF")) {
            // DEREF(...).attribute[.attribute ...]
            size_t close = r.match(k + 1);
            std::string path;
            // Each step blanks a dot and an attribute name and adds the name to path, moving close
            // along. DEREF(r).a.b ends as OCILITE_ATTR(OCILITE_DEREF(r), 'A', 'B').
            for (; r.op(close + 1, '.') && r.is_name(close + 2); close += 2) {
                path += ", " + quoted_text(r.name(close + 2));
                out[r.sig[close + 1]] = "";
                out[r.sig[close + 2]] = "";
            }
            out[r.sig[k]] = "OCILITE_DEREF";
            // close may have moved past the attributes, so the bracket is matched again: the wrap
            // has to end at DEREF's own closing bracket.
            if (!path.empty())
                wraps.push_back(Wrap{r.sig[k], r.sig[r.match(k + 1)], "OCILITE_ATTR", path});
            continue;
        }
        if (type_test || (call && (r.is_word(k, "TREAT") || r.is_word(k, "MULTISET")))) {
            refused = r.sig[k];
            return {};
        }
    }
    const bool update = r.is_word(0, "UPDATE");
    std::set<std::string> set_columns;
    for (size_t k = 0; k + 3 < r.sig.size(); ++k) {
        const bool ref = r.is_word(k, "REF"), value = r.is_word(k, "VALUE");
        if ((ref || value) && r.op(k + 1, '(') && r.is_name(k + 2) && r.op(k + 3, ')') &&
            !(k > 0 && r.op(k - 1, '.'))) {
            auto t = table_of_alias(r, r.name(k + 2), c.schema);
            auto type = t ? object_table_type(c, t->owner, t->table) : std::nullopt;
            // If the name in brackets is not the alias of an object table, the words stay as
            // written, since VALUE and REF may be ordinary names.
            if (!type)
                continue;
            std::string alias = "\"" + r.name(k + 2) + "\"";
            std::string call;
            if (ref) {
                // The row is identified by its table and rowid: REF(e) over HR.EMP becomes
                // OCILITE_REF('HR', 'EMP', "E".rowid).
                call = "OCILITE_REF(" + quoted_text(t->owner) + ", " + quoted_text(t->table) +
                       ", " + alias + ".rowid)";
            } else {
                std::optional<TypeDef> def = column_type(c, type->first, type->second);
                if (!def)
                    continue;
                // The object is rebuilt from the row's columns through its constructor, in the
                // type's attribute order: for attributes X and Y, VALUE(p) passes "P"."X",
                // "P"."Y".
                call = type->second + "(";
                for (size_t i = 0; i < def->attrs.size(); ++i)
                    call += (i ? ", " : "") + alias + ".\"" + def->attrs[i].name + "\"";
                call += ")";
            }
            out[r.sig[k]] = call;
            // The first token carries the whole call, so the bracket, the alias and the closing
            // bracket must vanish.
            for (size_t j = k + 1; j <= k + 3; ++j)
                out[r.sig[j]] = "";
            k += 3;
            continue;
        }
        // alias . column . attribute [. attribute ...]
        if (!r.is_name(k) || !r.op(k + 1, '.') || !r.is_name(k + 2) || !r.op(k + 3, '.') ||
            !r.is_name(k + 4) || (k > 0 && r.op(k - 1, '.')))
            continue;
        // schema.table.column has the same shape as a path; it is left alone when its first name
        // is not an alias or its second names no object column.
        auto t = table_of_alias(r, r.name(k), c.schema);
        if (!t)
            continue;
        const std::string column = r.name(k + 2);
        if (!column_object_type(c, r, r.name(k), column))
            continue;
        // last ends on the final attribute name: for e.addr.city.zip it moves from k + 4 to k + 6.
        size_t last = k + 4;
        while (r.op(last + 1, '.') && r.is_name(last + 2))
            last += 2;
        const std::string object = "\"" + r.name(k) + "\".\"" + column + "\"";
        // An attribute as the target of an UPDATE's SET: the column takes the object with that
        // attribute replaced. Two targets in one column would each start from the old object.
        if (update && r.op(last + 1, '=') && k > 0 && (r.is_word(k - 1, "SET") || r.op(k - 1, ','))) {
            // The new value starts after the equals sign at last + 1. An empty value is refused
            // like a second assignment to the same column.
            const size_t end = expression_end(r, last + 2);
            if (end == last + 2 || !set_columns.insert(column).second) {
                refused = r.sig[k];
                return {};
            }
            std::string path;
            for (size_t j = k + 4; j <= last; j += 2)
                path += ", " + quoted_text(r.name(j));
            // SET e.addr.city = 'X' becomes "ADDR" = OCILITE_SET_ATTR('X', "E"."ADDR", 'CITY').
            // The replacement brings its own equals sign, so the written one is blanked with the
            // rest of the path.
            out[r.sig[k]] = "\"" + column + "\" =";
            for (size_t j = k + 1; j <= last + 1; ++j)
                out[r.sig[j]] = "";
            wraps.push_back(Wrap{r.sig[last + 2], r.sig[end - 1], "OCILITE_SET_ATTR",
                                 ", " + object + path});
            // Stops at the equals sign, so the assigned expression is still scanned and its own
            // object references are rewritten too.
            k = last + 1;
            continue;
        }
        // Anywhere else the path is a read: e.addr.city becomes OCILITE_ATTR("E"."ADDR", 'CITY').
        std::string call = "OCILITE_ATTR(" + object;
        for (size_t j = k + 4; j <= last; j += 2)
            call += ", " + quoted_text(r.name(j));
        out[r.sig[k]] = call + ")";
        for (size_t j = k + 1; j <= last; ++j)
            out[r.sig[j]] = "";
        k = last;
    }
    return out;
}

} // namespace ocilite

namespace ocilite {
namespace {

// Replaces bytes [pos, pos + len) of the statement's text, noting the edit for error offsets.
void edit_text(OCIStmt& s, size_t pos, size_t len, const std::string& with)
{
    // The text is saved before the first edit only; later edits must not overwrite it with text
    // that has already been changed.
    if (s.written_text.empty())
        s.written_text = s.text;
    // The position refers to the text as it stands before this edit, so the order of the entries
    // matters when offsets are mapped back.
    s.text_edits.push_back({pos, len, with.size()});
    s.text = s.text.substr(0, pos) + with + s.text.substr(pos + len);
}

} // namespace

// Returns false only when the insert is refused with err set. True means either rewritten or left
// as written, and s.tokens matches s.text in both cases.
bool expand_object_inserts(OCIStmt& s, ErrorRecord& err)
{
    Conn& c = *s.conn;
    SignificantTokens r(s);
    if (!r.is_word(0, "INSERT") || !r.is_word(1, "INTO") || !r.is_name(2))
        return true;
    size_t k = 0;
    auto [owner, table] = r.object_name(2, c.schema, k);
    // Steps over an alias of the target table. An insert with a column list has a bracket here
    // instead of VALUES and is left as written.
    if (r.is_name(k) && !r.is_word(k, "VALUES"))
        ++k;
    if (!r.is_word(k, "VALUES") || !r.op(k + 1, '('))
        return true;
    const size_t close = r.match(k + 1);
    const size_t first = k + 2;
    // Only a single value qualifies: with two values the expression ends at the comma, before the
    // closing bracket.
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
    // The constructor call must be the whole value, so its closing bracket has to stand just
    // before that of VALUES. T(1, 2) passes, while an expression that goes on after the call does
    // not.
    if (r.is_name(name_at) && r.op(name_at + 1, '(') && r.match(name_at + 1) + 1 == close) {
        std::optional<TypeDef> made =
            column_type(c, type_owner, type_owner + "." + r.name(name_at));
        if (made && made->full_name() == def->full_name()) {
            // The constructor's arguments are the row's columns: the later edit goes first.
            const Token& inner_close = r.token(close - 1);
            // VALUES (T(1, 2)) becomes VALUES (1, 2). The positions come from the old text, so the
            // closing bracket is removed before the start of the call shifts everything after it.
            edit_text(s, inner_close.pos, inner_close.len, "");
            edit_text(s, r.pos(first), r.pos(name_at + 2) - r.pos(first), "");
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
    // Each attribute becomes one column of the SELECT, in the type's order, read from the object
    // that the inner query names ocilite_object.
    for (size_t i = 0; i < def->attrs.size(); ++i)
        select += (i ? ", " : "") + std::string("OCILITE_ATTR(ocilite_object, ") +
                  quoted_text(def->attrs[i].name) + ")";
    const Token& end = r.token(close);
    // VALUES (v) becomes SELECT OCILITE_ATTR(ocilite_object, 'X'), ... FROM (SELECT
    // OCILITE_OF_TYPE(v, type name) ocilite_object FROM dual). The value is written once however
    // many attributes are read. Here too the later position is edited first.
    edit_text(s, end.pos, end.len, ", " + quoted_text(def->full_name()) + ") ocilite_object FROM dual)");
    edit_text(s, r.pos(k), r.pos(first) - r.pos(k), select + " FROM (SELECT OCILITE_OF_TYPE(");
    s.tokens = tokenize(s.text);
    return true;
}

} // namespace ocilite
