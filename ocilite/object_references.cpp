// The object forms of a query that the engine cannot read as they stand, rewritten token by
// token: REF(alias) and VALUE(alias) of an object table's row, and alias.column.attribute[...]
// through an object column, which becomes OCILITE_ATTR(alias.column, 'ATTRIBUTE', ...).
#include "object_references.h"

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

} // namespace

ResolvedNames object_references(OCIStmt& s, size_t& refused)
{
    ResolvedNames out;
    refused = static_cast<size_t>(-1);
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return out;
    Conn& c = *s.conn;
    SignificantTokens r(s);
    // The object forms not built here are refused at their word, never answered otherwise.
    for (size_t k = 0; k < r.sig.size(); ++k) {
        const bool call = r.op(k + 1, '(') && !(k > 0 && r.op(k - 1, '.'));
        const bool unnested = r.is_word(k, "TABLE") && call && k > 0 &&
                              (r.is_word(k - 1, "FROM") || r.is_word(k - 1, "JOIN") ||
                               r.op(k - 1, ','));
        const bool type_test = r.is_word(k, "OF") && k > 0 &&
                               (r.is_word(k - 1, "IS") ||
                                (r.is_word(k - 1, "NOT") && k > 1 && r.is_word(k - 2, "IS")));
        if (unnested || type_test ||
            (call && (r.is_word(k, "DEREF") || r.is_word(k, "TREAT") || r.is_word(k, "MULTISET")))) {
            refused = r.sig[k];
            return out;
        }
    }
    const bool update = r.is_word(0, "UPDATE");
    for (size_t k = 0; k + 3 < r.sig.size(); ++k) {
        const bool ref = r.is_word(k, "REF"), value = r.is_word(k, "VALUE");
        if ((ref || value) && r.op(k + 1, '(') && r.is_name(k + 2) && r.op(k + 3, ')') &&
            !(k > 0 && r.op(k - 1, '.'))) {
            auto t = table_of_alias(r, r.name(k + 2), c.schema);
            auto type = t ? object_table_type(c, t->owner, t->table) : std::nullopt;
            if (!type)
                continue;
            std::string alias = "\"" + r.name(k + 2) + "\"";
            std::string call;
            if (ref) {
                call = "OCILITE_REF(" + quoted_text(t->owner) + ", " + quoted_text(t->table) +
                       ", " + alias + ".rowid)";
            } else {
                std::optional<TypeDef> def = column_type(c, type->first, type->second);
                if (!def)
                    continue;
                call = type->second + "(";
                for (size_t i = 0; i < def->attrs.size(); ++i)
                    call += (i ? ", " : "") + alias + ".\"" + def->attrs[i].name + "\"";
                call += ")";
            }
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
        const std::string database = t->owner == c.schema ? "main" : t->owner;
        const std::string column = r.name(k + 2);
        bool object_column = false;
        for (const ColumnType& ct : c.schema_cache->columns(database, t->table))
            if (ct.name == column && column_type(c, t->owner, ct.type))
                object_column = true;
        if (!object_column)
            continue;
        size_t last = k + 4;
        while (r.op(last + 1, '.') && r.is_name(last + 2))
            last += 2;
        // An attribute as the target of an UPDATE's SET.
        if (update && r.op(last + 1, '=') && k > 0 && (r.is_word(k - 1, "SET") || r.op(k - 1, ','))) {
            refused = r.sig[k];
            return {};
        }
        std::string call = "OCILITE_ATTR(\"" + r.name(k) + "\".\"" + column + "\"";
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
