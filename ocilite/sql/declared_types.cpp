// Declared types read where a statement declares them: each column of CREATE TABLE's list and of
// ALTER TABLE's ADD and MODIFY, and CAST's target. Unknown names would otherwise be kept as the
// engine's affinity of a made-up word.
#include "declared_types.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "object_types.h"
#include "statement.h"

namespace ocilite {
namespace {

// The server's types that columns here hold, by their first word.
const std::set<std::string> kBuiltTypes = {
    "VARCHAR2",     "VARCHAR",       "NVARCHAR2", "CHAR",      "NCHAR",    "NUMBER", "NUMERIC",
    "DECIMAL",      "INTEGER",       "INT",       "SMALLINT",  "FLOAT",    "REAL",   "DOUBLE",
    "BINARY_FLOAT", "BINARY_DOUBLE", "DATE",      "TIMESTAMP", "INTERVAL", "RAW",    "LONG",
    "CLOB",         "NCLOB",         "BLOB",      "BFILE",     "ROWID",    "UROWID"};

// The server's types that no column here holds: named, not mistaken for an unknown name.
const std::set<std::string> kUnbuiltTypes = {"CHARACTER", "NATIONAL", "DEC",     "XMLTYPE",
                                             "JSON",      "BOOLEAN",  "ANYDATA", "SDO_GEOMETRY"};

// Words that begin a column's clause after its name when no type is written (a virtual column,
// or MODIFY changing only the default or nullability).
const std::set<std::string> kClauseWords = {
    "DEFAULT",       "GENERATED", "AS",      "NOT",        "NULL",    "CONSTRAINT",
    "PRIMARY",       "UNIQUE",    "CHECK",   "REFERENCES", "VISIBLE", "INVISIBLE",
    "SORT",          "ENCRYPT",   "DECRYPT", "COLLATE",    "ENABLE",  "DISABLE",
    "SUBSTITUTABLE", "LOB",       "VARRAY",  "NESTED"};

// The first words of an item of a table's list that is no column.
const std::set<std::string> kConstraintWords = {"CONSTRAINT", "PRIMARY",      "UNIQUE", "FOREIGN",
                                                "CHECK",      "SUPPLEMENTAL", "PERIOD", "SCOPE"};

struct Reader {
    OCIStmt& s;
    const std::vector<const Token*>& sig;
    // The schemas an unqualified type name may belong to.
    std::vector<std::string> schemas;
    ErrorRecord err;

    size_t size() const { return sig.size(); }
    std::string word(size_t k) const { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; }
    bool op(size_t k, char c) const { return k < sig.size() && is_op(s.text, *sig[k], c); }
    bool name(size_t k) const
    {
        return k < sig.size() && (sig[k]->kind == Token::Word || sig[k]->kind == Token::Quoted);
    }
    // The index of the ")" closing the "(" at k, or size().
    size_t close(size_t k) const
    {
        int depth = 0;
        for (size_t j = k; j < sig.size(); ++j) {
            depth += op(j, '(') ? 1 : op(j, ')') ? -1 : 0;
            if (depth == 0)
                return j;
        }
        return sig.size();
    }

    void refuse(size_t k, int code, const std::string& feature = {})
    {
        if (!err.empty())
            return;
        s.parse_error_offset = static_cast<ub2>(std::min<size_t>(sig[k]->pos, 0xFFFF));
        err = feature.empty() ? ora_error(code) : unbuilt_feature(feature);
    }

    bool type_exists(const std::string& owner, const std::string& type) const
    {
        ErrorRecord ignored;
        sqlite3* cat = catalog_connection(*s.conn, ignored);
        return cat && load_type(cat, owner, type).has_value();
    }

    // The type whose first token is at k.
    void check_type(size_t k)
    {
        const std::string w = word(k);
        if (w == "REF" && name(k + 1)) {
            check_type(k + 1);
            return;
        }
        // Another schema's types are refused where the table is made, as not built here.
        if (op(k + 1, '.') && name(k + 2)) {
            const std::string owner = token_name(s.text, *sig[k]);
            if (std::find(schemas.begin(), schemas.end(), owner) != schemas.end() &&
                !type_exists(owner, token_name(s.text, *sig[k + 2])))
                refuse(k + 2, 902);
            return;
        }
        if (kBuiltTypes.count(w))
            return;
        if (kUnbuiltTypes.count(w)) {
            refuse(k, 3001, w);
            return;
        }
        const std::string type = token_name(s.text, *sig[k]);
        for (const std::string& schema : schemas)
            if (type_exists(schema, type))
                return;
        refuse(k, 902);
    }

    // One item of a column list, [first, last]: a column's type after its name.
    void check_item(size_t first, bool modifying)
    {
        if (!name(first) || kConstraintWords.count(word(first)))
            return;
        const size_t type = first + 1;
        if (!name(type) || (sig[type]->kind == Token::Word && kClauseWords.count(word(type))))
            return;
        // MODIFY column CONSTRAINT ... | DROP IDENTITY names no type.
        if (modifying && (word(type) == "CONSTRAINT" || word(type) == "DROP"))
            return;
        check_type(type);
    }

    // The items of the list opened at k.
    void check_list(size_t open, bool modifying)
    {
        const size_t end = close(open);
        size_t item = open + 1;
        int depth = 0;
        for (size_t j = open + 1; j <= end && j < sig.size() && err.empty(); ++j) {
            depth += op(j, '(') ? 1 : op(j, ')') ? -1 : 0;
            if (j == end || (depth == 0 && op(j, ','))) {
                check_item(item, modifying);
                item = j + 1;
            }
        }
    }

    // CREATE [GLOBAL TEMPORARY] TABLE [owner.]t (columns ...): tables OF a type and copies AS
    // SELECT name no types.
    void create_table(size_t table)
    {
        size_t after = table + 1;
        if (op(after + 1, '.')) {
            schemas.push_back(token_name(s.text, *sig[after]));
            after += 2;
        }
        if (op(after + 1, '('))
            check_list(after + 1, false);
    }

    // ALTER TABLE [owner.]t ADD (columns) | ADD column | MODIFY (columns) | MODIFY column ...
    void alter_table(size_t table)
    {
        size_t after = table + 1;
        if (op(after + 1, '.')) {
            schemas.push_back(token_name(s.text, *sig[after]));
            after += 2;
        }
        static const std::set<std::string> kNoColumn = {
            "CONSTRAINT",   "PRIMARY",      "UNIQUE",   "FOREIGN", "CHECK", "PARTITION",
            "SUBPARTITION", "SUPPLEMENTAL", "OVERFLOW", "DEFAULT", "LOB",   "NESTED",
            "VARRAY",       "PERIOD",       "SCOPE",    "REF"};
        for (size_t k = after + 1; k < sig.size() && err.empty(); ++k) {
            const std::string w = word(k);
            if (w != "ADD" && w != "MODIFY")
                continue;
            if (op(k + 1, '('))
                check_list(k + 1, w == "MODIFY");
            else if (!kNoColumn.count(word(k + 1)))
                check_item(k + 1, w == "MODIFY");
        }
    }

    // CAST(expression AS type) anywhere in the statement.
    void casts()
    {
        for (size_t k = 0; k + 1 < sig.size() && err.empty(); ++k) {
            if (word(k) != "CAST" || !op(k + 1, '('))
                continue;
            const size_t end = close(k + 1);
            int depth = 0;
            for (size_t j = k + 2; j < end; ++j) {
                depth += op(j, '(') ? 1 : op(j, ')') ? -1 : 0;
                if (depth == 0 && word(j) == "AS" && name(j + 1)) {
                    check_type(j + 1);
                    break;
                }
            }
        }
    }
};

} // namespace

ErrorRecord refused_declared_type(OCIStmt& s, const std::vector<const Token*>& sig)
{
    Reader r{s, sig, {s.conn->schema}, {}};
    const std::string first = r.word(0);
    if (first == "CREATE" || first == "ALTER") {
        size_t k = 1;
        while (k < r.size() &&
               (r.word(k) == "GLOBAL" || r.word(k) == "TEMPORARY" || r.word(k) == "PRIVATE" ||
                r.word(k) == "SHARDED" || r.word(k) == "DUPLICATED"))
            ++k;
        if (r.word(k) == "TABLE") {
            if (first == "CREATE")
                r.create_table(k);
            else
                r.alter_table(k);
        }
    }
    r.casts();
    return r.err;
}

} // namespace ocilite
