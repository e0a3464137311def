// Oracle DDL clauses the engine has no words for: identity columns become a default drawn from
// a sequence of their own, BITMAP and view options (WITH READ ONLY, WITH CHECK OPTION) go, as
// views are never written through here; a global temporary table is refused (its rows would
// have to be per session).
#include <cstdlib>

#include "schema_cache.h"

#include "translate_pass.h"

namespace ocilite {
namespace {

// GENERATED [ALWAYS | BY DEFAULT [ON NULL]] AS IDENTITY [(options)] on column `column` of
// `table` starting at k; returns the index after it.
size_t identity_column(Pass& p, size_t k, const std::string& table, const std::string& column)
{
    size_t as = k + 1;
    while (as < p.size() && !p.word(as, "AS") && as < k + 5)
        ++as;
    bool always = !p.word(k + 1, "BY");
    if (!p.word(as, "AS") || !p.word(as + 1, "IDENTITY"))
        return k + 1;
    size_t last = as + 1;
    long long start = 1, increment = 1;
    if (p.is(last + 1, "(")) {
        size_t close = p.match(last + 1);
        if (close == Pass::npos)
            return k + 1;
        for (size_t m = last + 2; m < close; ++m) {
            bool negative = p.is(m + 2, "-");
            size_t number = negative ? m + 3 : m + 2;
            long long value = p.at(number).kind == Token::Number
                                  ? std::atoll(p.at(number).text.c_str()) * (negative ? -1 : 1)
                                  : 0;
            if (p.word(m, "START") && p.word(m + 1, "WITH") && value)
                start = value;
            if (p.word(m, "INCREMENT") && p.word(m + 1, "BY") && value)
                increment = value;
        }
        last = close;
    }
    // The default rewrite may have wrapped ON of "BY DEFAULT ON NULL": all of it goes.
    for (size_t m = k; m <= last; ++m) {
        p.at(m).text.clear();
        p.at(m).before.clear();
        p.at(m).after.clear();
    }
    p.at(k).text = "DEFAULT (OCILITE_IDENTITY('', 'ISEQ$$_" + table + "_" + column + "', " +
                   std::to_string(start) + ", " + std::to_string(increment) +
                   (always ? std::string(", ") + kAlwaysIdentity : std::string()) + ")) NOT NULL";
    return last + 1;
}

void create_table(Pass& p, TranslateError& error)
{
    size_t name = p.is(3, ".") ? 4 : 2;
    if (p.word(1, "GLOBAL") || p.word(1, "PRIVATE")) {
        error = {kUnimplemented, p.at(1).pos};
        return;
    }
    std::string table = p.at(name).text;
    size_t open = name + 1;
    if (!p.is(open, "("))
        return;
    int d = p.depth(open) + 1;
    size_t item = open + 1;
    for (size_t k = open + 1; k < p.size() && p.depth(k) >= d; ++k) {
        if (p.depth(k) == d && p.is(k, ","))
            item = k + 1;
        else if (p.depth(k) == d && p.word(k, "GENERATED"))
            k = identity_column(p, k, table, p.at(item).text) - 1;
    }
}

} // namespace

void ddl_clause_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    Pass p(toks);
    if (p.size() < 3 || !p.word(0, "CREATE"))
        return;
    size_t kind = p.word(1, "OR") ? 3 : 1;
    if (p.word(kind, "BITMAP"))
        p.at(kind).text.clear();
    if (p.word(kind, "TABLE") || p.word(kind + 2, "TABLE")) {
        create_table(p, error);
        return;
    }
    bool view = false;
    for (size_t k = kind; k < p.size() && k < kind + 3; ++k)
        view = view || p.word(k, "VIEW");
    if (!view)
        return;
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
