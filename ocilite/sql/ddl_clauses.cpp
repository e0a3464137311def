// Oracle DDL clauses the engine has no words for: identity columns become a default drawn from
// a sequence of their own, BITMAP and view options (WITH READ ONLY, WITH CHECK OPTION) go, as
// views are never written through here; a global temporary table's definition is an ordinary
// table (each session keeps its rows apart: temporary_tables.h); a view reads DUAL as a one-row
// table of its own and the NLS parameter tables through a function.
#include <cstdlib>
#include <optional>
#include <set>

#include "dictionary_sync.h"
#include "identity_options.h"
#include "quoted_name.h"
#include "schema_cache.h"

#include "translate_pass.h"

namespace ocilite {
namespace {

constexpr int kTemporaryForeignKey = 14455;
constexpr int kTemporaryFeature = 14451;
constexpr int kUnbuiltFeature = 3001;

// GENERATED [ALWAYS | BY DEFAULT [ON NULL]] AS IDENTITY [(options)] on column `column` of
// `owner`.`table` starting at k; returns the index after it. The sequence is the owner's, so
// that every session inserting into the table draws from the same one; its options travel in
// the default, which makes the sequence at the first insert.
size_t identity_column(Pass& p, size_t k, const std::string& owner, const std::string& table,
                       const std::string& column, TranslateError& error)
{
    size_t as = k + 1;
    while (as < p.size() && !p.word(as, "AS") && as < k + 5)
        ++as;
    bool always = !p.word(k + 1, "BY");
    bool on_null = !always && p.word(k + 3, "ON") && p.word(k + 4, "NULL");
    if (!p.word(as, "AS") || !p.word(as + 1, "IDENTITY"))
        return k + 1;
    size_t last = as + 1;
    IdentityOptions options;
    if (p.is(last + 1, "(")) {
        size_t close = p.match(last + 1);
        if (close == Pass::npos)
            return k + 1;
        // Plain values beside their flags: optionals set in this loop make the optimiser warn.
        long long start = 0, lo = 0, hi = 0;
        bool has_start = false, has_lo = false, has_hi = false;
        // The signed whole number at m into value, if one is there; one past 64 bits is refused.
        size_t too_wide = Pass::npos;
        auto number = [&](size_t m, long long& value, bool bound = false) {
            bool negative = p.is(m, "-");
            size_t at = negative ? m + 1 : m;
            if (at >= close || p.at(at).kind != Token::Number)
                return false;
            std::optional<long long> v = sequence_option_value(p.at(at).text, negative, bound);
            if (!v && too_wide == Pass::npos)
                too_wide = at;
            value = v.value_or(0);
            return true;
        };
        for (size_t m = last + 2; m < close; ++m) {
            if (p.word(m, "START") && p.word(m + 1, "WITH"))
                has_start = number(m + 2, start);
            else if (p.word(m, "INCREMENT") && p.word(m + 1, "BY"))
                number(m + 2, options.increment);
            else if (p.word(m, "MINVALUE"))
                has_lo = number(m + 1, lo, true);
            else if (p.word(m, "MAXVALUE"))
                has_hi = number(m + 1, hi, true);
            else if (p.word(m, "NOMINVALUE"))
                has_lo = false;
            else if (p.word(m, "NOMAXVALUE"))
                has_hi = false;
            else if (p.word(m, "CYCLE") || p.word(m, "NOCYCLE"))
                options.cycle = p.word(m, "CYCLE");
            else if (p.word(m, "CACHE"))
                number(m + 1, options.cache);
            else if (p.word(m, "NOCACHE"))
                options.cache = 0;
            else if (p.word(m, "ORDER") || p.word(m, "NOORDER"))
                options.order = p.word(m, "ORDER");
        }
        if (too_wide != Pass::npos) {
            error = {kUnbuiltFeature, p.at(too_wide).pos};
            return close + 1;
        }
        auto given = [](bool has, long long value) {
            return has ? std::optional<long long>(value) : std::nullopt;
        };
        if (int code =
                options.bound(given(has_start, start), given(has_lo, lo), given(has_hi, hi))) {
            error = {code, p.at(last + 1).pos};
            return close + 1;
        }
        last = close;
    }
    // The default rewrite may have wrapped ON of "BY DEFAULT ON NULL": all of it goes.
    for (size_t m = k; m <= last; ++m) {
        p.at(m).text.clear();
        p.at(m).before.clear();
        p.at(m).after.clear();
    }
    p.at(k).text = "DEFAULT (OCILITE_IDENTITY(" + string_literal(owner) + ", " +
                   string_literal(identity_sequence_name(table, column)) + ", " +
                   options.arguments() + identity_mark(always, on_null) + ")) NOT NULL";
    return last + 1;
}

// Whether GENERATED at k makes an identity column (not a virtual one).
bool is_identity(Pass& p, size_t k)
{
    for (size_t as = k + 1; as < p.size() && as < k + 6; ++as)
        if (p.word(as, "AS"))
            return p.word(as + 1, "IDENTITY");
    return false;
}

// Whether the type at k is a number.
bool numeric_type(Pass& p, size_t k)
{
    for (const char* name : {"NUMBER", "INTEGER", "INT", "SMALLINT", "NUMERIC", "DECIMAL", "DEC",
                             "FLOAT", "REAL", "DOUBLE"})
        if (p.word(k, name))
            return true;
    return false;
}

// A name token's text as the catalog spells the name.
std::string bare_name(const std::string& written)
{
    return written.size() >= 2 && written.front() == '"' ? written.substr(1, written.size() - 2)
                                                         : written;
}

// The schema an object name at p[name] is written in, as the catalog spells it.
std::string written_owner(Pass& p, const std::string& own_schema, size_t name)
{
    if (!p.is(name + 1, "."))
        return own_schema;
    const std::string& written = p.at(name).text;
    if (written == "main")
        return own_schema;
    return bare_name(written);
}

// The schema a CREATE TABLE makes its table in.
std::string created_table_owner(Pass& p, const std::string& own_schema, size_t table_word)
{
    return written_owner(p, own_schema, table_word + 1);
}

// A table or type named in a definition with its owner (REFERENCES owner.t, CREATE INDEX ... ON
// owner.t, a column of type owner.t) is written bare, as the engine keeps a table's keys and
// indexes in the table's own file and looks a column's type up in the table's schema; one in
// another schema than `owner` is refused at its owner.
void bare_owned_name(Pass& p, size_t name, const std::string& own_schema, const std::string& owner,
                     TranslateError& error)
{
    if (!p.is(name + 1, "."))
        return;
    if (written_owner(p, own_schema, name) != owner) {
        error = {kUnimplemented, p.at(name).pos,
                 "a definition naming another schema's " + p.at(name + 2).text};
        return;
    }
    p.at(name).text.clear();
    p.at(name + 1).text.clear();
}

// ON COMMIT {DELETE | PRESERVE} ROWS after a temporary table's list (the dictionary keeps
// which); a foreign key would join a session's rows to shared ones, which Oracle refuses.
void temporary_table_clauses(Pass& p, size_t close, TranslateError& error)
{
    if (close == Pass::npos)
        return;
    for (size_t k = close; k > 0; --k)
        if (p.word(k, "REFERENCES")) {
            error = {kTemporaryForeignKey, p.at(k).pos};
            return;
        }
    if (p.word(close + 1, "ON") && p.word(close + 2, "COMMIT") &&
        (p.word(close + 3, "DELETE") || p.word(close + 3, "PRESERVE")) && p.word(close + 4, "ROWS"))
        for (size_t k = close + 1; k <= close + 4; ++k)
            p.at(k).text.clear();
}

// PARTITION BY after a table's list: the dictionary keeps RANGE, LIST and HASH partitions of
// single-level partitioning (the rows all live in the one table); the kinds it cannot describe
// are refused at their word rather than made a table that reads as something else.
void partitioning_clause(Pass& p, size_t close, TranslateError& error)
{
    size_t by = close + 1;
    while (by + 1 < p.size() &&
           !(p.depth(by) == 0 && p.word(by, "PARTITION") && p.word(by + 1, "BY")))
        ++by;
    if (by + 1 >= p.size())
        return;
    const size_t kind = by + 2;
    if (!p.word(kind, "RANGE") && !p.word(kind, "LIST") && !p.word(kind, "HASH")) {
        error = {kUnimplemented, p.at(kind).pos, "PARTITION BY " + p.at(kind).text};
        return;
    }
    const size_t key_close = p.is(kind + 1, "(") ? p.match(kind + 1) : Pass::npos;
    if (key_close == Pass::npos)
        return;
    for (size_t k = key_close + 1; k < p.size(); ++k)
        if (p.depth(k) == 0 && (p.word(k, "INTERVAL") || p.word(k, "SUBPARTITION"))) {
            error = {kUnimplemented, p.at(k).pos};
            return;
        }
}

void create_table(Pass& p, const std::string& own_schema, TranslateError& error)
{
    if (p.word(1, "PRIVATE")) {
        error = {kUnimplemented, p.at(1).pos, "PRIVATE TEMPORARY TABLE"};
        return;
    }
    const bool temporary = p.word(1, "GLOBAL");
    if (temporary) {
        p.at(1).text.clear();
        p.at(2).text.clear();
    }
    size_t first = temporary ? 3 : 1;
    size_t name = p.is(first + 2, ".") ? first + 3 : first + 1;
    std::string table = p.at(name).text;
    size_t open = name + 1;
    if (!p.is(open, "("))
        return;
    if (temporary)
        temporary_table_clauses(p, p.match(open), error);
    const std::string owner = created_table_owner(p, own_schema, first);
    for (size_t k = open + 1; k + 1 < p.size(); ++k)
        if (p.word(k, "REFERENCES"))
            bare_owned_name(p, k + 1, own_schema, owner, error);
    int d = p.depth(open) + 1;
    size_t item = open + 1;
    bool identity_seen = false;
    for (size_t k = open + 1; k < p.size() && p.depth(k) >= d; ++k) {
        if (k == item && p.is(k + 2, "."))
            bare_owned_name(p, k + 1, own_schema, owner, error);
        if (p.depth(k) == d && p.is(k, ",")) {
            item = k + 1;
        } else if (p.depth(k) == d && p.word(k, "GENERATED")) {
            // A table numbers its rows by one identity column, and only a number can be one.
            if (is_identity(p, k) && !error.code) {
                if (identity_seen)
                    error = {30669, p.at(k).pos};
                else if (!numeric_type(p, item + 1))
                    error = {30675, p.at(k).pos};
                identity_seen = true;
            }
            k = identity_column(p, k, owner, bare_name(table), bare_name(p.at(item).text), error) -
                1;
        }
    }
}

// Whether the token after a table in FROM is something other than its alias.
bool ends_from_item(const OutTok& t)
{
    if (t.kind == Token::Quoted)
        return false;
    static const std::set<std::string> kClauseWords = {
        "WHERE",   "GROUP", "ORDER", "HAVING",  "UNION",   "MINUS",  "INTERSECT",
        "EXCEPT",  "JOIN",  "INNER", "LEFT",    "RIGHT",   "FULL",   "CROSS",
        "NATURAL", "ON",    "USING", "CONNECT", "START",   "FETCH",  "OFFSET",
        "FOR",     "WITH",  "MODEL", "PIVOT",   "UNPIVOT", "WINDOW", "LIMIT"};
    return t.kind != Token::Word || kClauseWords.count(t.text) > 0;
}

// DUAL and the NLS parameter views are each session's own temporary objects, which a stored
// view cannot name: a view reads a one-row table of its own for DUAL and the session's values
// through a function for the parameters.
void view_session_tables(Pass& p)
{
    for (size_t k = 1; k < p.size(); ++k) {
        bool session = p.word(k, "NLS_SESSION_PARAMETERS");
        std::string rows;
        if (p.word(k, "DUAL"))
            rows = "(SELECT 'X' AS DUMMY)";
        else if (session || p.word(k, "NLS_DATABASE_PARAMETERS"))
            rows = std::string("(SELECT key AS PARAMETER, value AS VALUE FROM "
                               "json_each(OCILITE_NLS_PARAMETERS('") +
                   (session ? "SESSION" : "DATABASE") + "')))";
        else
            continue;
        if (!(p.word(k - 1, "FROM") || p.word(k - 1, "JOIN") || p.is(k - 1, ",")) ||
            p.is(k + 1, ".") || p.is(k + 1, "("))
            continue;
        bool aliased = k + 1 < p.size() && !ends_from_item(p.at(k + 1));
        p.at(k).text = aliased ? rows : rows + " " + p.at(k).text;
    }
}

} // namespace

void index_kind_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    const bool bitmap = p.word(1, "BITMAP");
    const bool unique = p.word(1, "UNIQUE");
    const size_t index = bitmap || unique ? 2 : 1;
    if (!p.word(0, "CREATE") || !p.word(index, "INDEX"))
        return;
    size_t open = index + 1;
    while (open < p.size() && !(p.depth(open) == 0 && p.is(open, "(")))
        ++open;
    const size_t close = open < p.size() ? p.match(open) : Pass::npos;
    if (close == Pass::npos)
        return;
    size_t columns = 1;
    for (size_t k = open + 1; k < close; ++k)
        columns += p.depth(k) == 1 && p.is(k, ",") ? 1 : 0;
    std::string kind = bitmap ? " BITMAP" : "";
    for (size_t k = close + 1; k < p.size(); ++k) {
        if (p.depth(k) != 0)
            continue;
        if (p.word(k, "REVERSE"))
            kind += " REVERSE";
        // Without a length the server compresses every column but a unique key's last.
        if (p.word(k, "COMPRESS"))
            kind += " COMPRESS " + (k + 1 < p.size() && p.at(k + 1).kind == Token::Number
                                        ? p.at(k + 1).text
                                        : std::to_string(unique ? columns - 1 : columns));
    }
    if (!kind.empty())
        p.at(close).after += std::string(" ") + kIndexKindMark + kind.substr(1) + "*/";
}

void partitioning_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    Pass p(toks);
    // Rows kept outside the database, and an index partitioned apart from its table, have
    // nothing here to be kept in.
    if (p.word(0, "CREATE"))
        for (size_t k = 1; k + 1 < p.size(); ++k)
            if (p.depth(k) == 0 && ((p.word(k, "ORGANIZATION") && p.word(k + 1, "EXTERNAL")) ||
                                    (p.word(k, "GLOBAL") && p.word(k + 1, "PARTITION")))) {
                error = {kUnimplemented, p.at(k + 1).pos};
                return;
            }
    // A session's rows of a temporary table are not divided into partitions.
    if (p.word(0, "CREATE") && p.word(1, "GLOBAL") && p.word(2, "TEMPORARY"))
        for (size_t k = 3; k + 1 < p.size(); ++k)
            if (p.depth(k) == 0 && p.word(k, "PARTITION") && p.word(k + 1, "BY")) {
                error = {kTemporaryFeature, p.at(k).pos};
                return;
            }
    if (p.size() < 4 || !p.word(0, "CREATE") || !p.word(1, "TABLE"))
        return;
    const size_t name = p.is(3, ".") ? 4 : 2;
    if (p.is(name + 1, "("))
        if (const size_t close = p.match(name + 1); close != Pass::npos)
            partitioning_clause(p, close, error);
}

void ddl_clause_pass(std::vector<OutTok>& toks, const std::string& own_schema,
                     TranslateError& error)
{
    Pass p(toks);
    if (p.size() < 3 || !p.word(0, "CREATE"))
        return;
    size_t kind = p.word(1, "OR") ? 3 : 1;
    const bool bitmap = p.word(kind, "BITMAP");
    if (bitmap)
        p.at(kind).text.clear();
    if (p.word(kind, "TABLE") || p.word(kind + 2, "TABLE")) {
        create_table(p, own_schema, error);
        return;
    }
    const size_t index = p.word(kind, "UNIQUE") || bitmap ? kind + 1 : kind;
    if (p.word(index, "INDEX")) {
        const size_t on = p.is(index + 2, ".") ? index + 4 : index + 2;
        if (p.word(on, "ON"))
            bare_owned_name(p, on + 1, own_schema, written_owner(p, own_schema, index + 1), error);
        return;
    }
    bool view = false;
    for (size_t k = kind; k < p.size() && k < kind + 3; ++k)
        view = view || p.word(k, "VIEW");
    if (!view)
        return;
    view_session_tables(p);
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        if (p.depth(k) != 0 || !p.word(k, "WITH") ||
            !(p.word(k + 1, "READ") || p.word(k + 1, "CHECK")))
            continue;
        for (size_t m = k; m < p.size() && !p.is(m, ";"); ++m)
            p.at(m).text.clear();
        break;
    }
}

} // namespace ocilite
