// Values that INSERT ... VALUES and UPDATE ... SET store pass through their column's rule, as
// the server applies it: DATE and TIMESTAMP columns read text in the session's format into the
// stored form (so every date of a column compares and sorts alike), character columns refuse
// text longer than their length, NUMBER(p, s) columns round to their scale, RAW, LONG RAW and BLOB
// columns read text as hex.
#include <algorithm>
#include <cstring>

#include "datetime.h"
#include "statement.h"
#include "time_zone.h"

namespace ocilite {
namespace {

struct Sig {
    const OCIStmt& s;
    std::vector<size_t> at; // token indices of significant tokens
    explicit Sig(const OCIStmt& stmt) : s(stmt), at(significant_indices(stmt.tokens)) {}
    std::string word(size_t k) const
    {
        if (k >= at.size())
            return {};
        const Token& t = s.tokens[at[k]];
        if (t.kind == Token::Quoted)
            return s.text.substr(t.pos + 1, t.len - 2);
        return token_word(s.text, t);
    }
    bool op(size_t k, char c) const
    {
        return k < at.size() && s.tokens[at[k]].kind == Token::Op &&
               s.text[s.tokens[at[k]].pos] == c;
    }
    // Items of a comma list from k (just after an opening parenthesis or a keyword) to the
    // closing parenthesis or a stop word at depth 0: [first, last] pairs.
    std::vector<std::pair<size_t, size_t>> items(size_t k, const char* stop) const
    {
        std::vector<std::pair<size_t, size_t>> out;
        int depth = 0;
        size_t first = k;
        for (; k < at.size(); ++k) {
            // A RETURNING clause ends the list too.
            bool end = (op(k, ')') && depth == 0) ||
                       (stop && depth == 0 && (word(k) == stop || word(k) == "RETURNING"));
            if (end || (op(k, ',') && depth == 0)) {
                if (k > first)
                    out.push_back({first, k - 1});
                first = k + 1;
                if (end)
                    break;
                continue;
            }
            if (op(k, '('))
                ++depth;
            if (op(k, ')'))
                --depth;
        }
        if (k == at.size() && k > first)
            out.push_back({first, k - 1});
        return out;
    }
    // The expressions of a select list starting at k, without DISTINCT and column aliases;
    // empty when an item is "*" (its columns are not known here).
    std::vector<std::pair<size_t, size_t>> select_list(size_t k) const
    {
        if (word(k) == "DISTINCT" || word(k) == "UNIQUE" || word(k) == "ALL")
            ++k;
        auto items = this->items(k, "FROM");
        for (auto& [first, last] : items) {
            if (op(last, '*'))
                return {};
            const Token& t = s.tokens[at[last]];
            bool named = t.kind == Token::Word || t.kind == Token::Quoted;
            if (!named || last == first || word(last) == "END" || word(last) == "NULL")
                continue;
            const Token& before = s.tokens[at[last - 1]];
            if (word(last - 1) == "AS")
                last -= 2;
            else if (before.kind != Token::Op || op(last - 1, ')'))
                last -= 1;
        }
        return items;
    }
};

// The rule for a value stored into a column of the declared type; function empty when none.
Wrap store_rule(const std::string& type, const std::string& column)
{
    Wrap w{0, 0, {}};
    auto starts = [&](const char* name) {
        size_t n = std::strlen(name);
        return type.compare(0, n, name) == 0 &&
               (type.size() == n || type[n] == '(' || type[n] == ' ');
    };
    if (starts("DATE")) {
        w.function = "OCILITE_DATE_VALUE";
        return w;
    }
    if (type.rfind("TIMESTAMP", 0) == 0) {
        ZoneKeeping zone = zone_keeping(type);
        w.function = zone == ZoneKeeping::Zoned   ? "OCILITE_ZONED_VALUE"
                     : zone == ZoneKeeping::Local ? "OCILITE_LOCAL_ZONE_VALUE"
                                                  : "OCILITE_TIMESTAMP_VALUE";
        // A TIMESTAMP keeps the fractional digits it declares (six when it declares none).
        w.more_args = ", " + std::to_string(declared_fraction(type));
        return w;
    }
    if (starts("INTERVAL")) {
        // "INTERVAL YEAR_TO_MONTH(p)" or "INTERVAL DAY_TO_SECOND(p, f)", as the table keeps them.
        const bool year = type.find("YEAR_TO_MONTH") != std::string::npos;
        const size_t open = type.find('(');
        char* end = nullptr;
        const long leading =
            open == std::string::npos ? 2 : std::strtol(type.c_str() + open + 1, &end, 10);
        const long fraction = year || !end || *end != ',' ? 6 : std::strtol(end + 1, nullptr, 10);
        w.function = "OCILITE_INTERVAL_VALUE";
        w.more_args = std::string(year ? ", 1, " : ", 0, ") + std::to_string(leading) + ", " +
                      std::to_string(fraction);
        return w;
    }
    if (starts("RAW") || starts("LONG RAW") || starts("BLOB")) {
        w.function = "HEXTORAW";
        return w;
    }
    auto open = type.find('(');
    long a = 0, b = 0;
    bool has_b = false;
    if (open != std::string::npos) {
        char* end = nullptr;
        a = std::strtol(type.c_str() + open + 1, &end, 10);
        while (*end == ' ')
            ++end;
        if (*end == ',') {
            b = std::strtol(end + 1, &end, 10);
            has_b = true;
        }
    }
    bool national = starts("NVARCHAR2") || starts("NCHAR");
    if (a > 0 && (national || starts("VARCHAR2") || starts("VARCHAR") || starts("CHAR"))) {
        std::string name;
        for (char c : column)
            name += c == '\'' ? std::string("''") : std::string(1, c);
        bool chars = national || type.find(" CHAR(") != std::string::npos;
        w.function = "OCILITE_TEXT_VALUE";
        w.more_args = ", " + std::to_string(a) + ", " + (chars ? "1" : "0") + ", '" + name + "'";
        if (starts("CHAR") || starts("NCHAR"))
            w.more_args += ", 1";
        return w;
    }
    bool whole = starts("INTEGER") || starts("INT") || starts("SMALLINT");
    if (whole || starts("NUMBER") || starts("NUMERIC") || starts("DECIMAL")) {
        w.function = "OCILITE_NUMBER_VALUE";
        w.more_args = ", " + std::to_string(whole ? 38 : a) + ", " + std::to_string(has_b ? b : 0);
    }
    return w;
}

} // namespace

std::vector<Wrap> column_targets(OCIStmt& s, TranslateError& refusal)
{
    std::vector<Wrap> wraps;
    if (s.info.fn_code != 3 && s.info.fn_code != 5)
        return wraps;
    Sig g(s);
    // The table: INSERT INTO [schema.]t ... / UPDATE [schema.]t ...
    size_t k = s.info.fn_code == 3 ? 2 : 1;
    if (s.info.fn_code == 3 && g.word(1) != "INTO")
        return wraps;
    std::string schema = "main", table = g.word(k);
    if (g.op(k + 1, '.')) {
        schema = g.word(k) == s.conn->schema ? "main" : g.word(k);
        table = g.word(k + 2);
        k += 2;
    }
    const ColumnTypes& cols = s.conn->schema_cache->columns(schema, table);
    if (cols.empty())
        return wraps;
    std::string owner = schema == "main" ? s.conn->schema : schema;
    // A value for a GENERATED ALWAYS identity column is refused when the statement is parsed,
    // as the server does, so that it fails even when it would write no row.
    auto refuse_at = [&](size_t k) {
        if (!refusal.code) {
            refusal.code = s.info.fn_code == 3 ? 32795 : 32796;
            refusal.pos = s.tokens[g.at[k]].pos;
        }
    };
    auto always = [&](const std::string& name) {
        if (s.writes_identity)
            return false;
        for (const auto& c : cols)
            if (c.always_identity && (ascii_upper(c.name) == name || c.name == name))
                return true;
        return false;
    };
    auto rule_of = [&](const std::string& name) {
        for (const auto& c : cols)
            if (ascii_upper(c.name) == name || c.name == name)
                return store_rule(c.type, "\"" + owner + "\".\"" + table + "\".\"" + c.name + "\"");
        return Wrap{0, 0, {}};
    };
    if (s.info.fn_code == 3) {
        std::vector<std::string> names;
        size_t body = k + 1;
        bool listed = g.op(k + 1, '(');
        if (listed) {
            auto list = g.items(k + 2, nullptr);
            for (auto [a, b] : list) {
                names.push_back(g.word(b));
                if (always(names.back()))
                    refuse_at(b);
            }
            body = list.empty() ? k + 3 : list.back().second + 2;
        } else {
            for (const auto& c : cols)
                names.push_back(ascii_upper(c.name));
        }
        // An ON NULL identity column numbers a NULL given to it as one left out.
        auto on_null_default = [&](const std::string& name) {
            for (const auto& c : cols)
                if (ascii_upper(c.name) == name || c.name == name)
                    return c.on_null_default;
            return std::string();
        };
        auto wrap_items = [&](const std::vector<std::pair<size_t, size_t>>& items) {
            for (size_t i = 0; i < items.size() && i < names.size(); ++i) {
                if (!listed && always(names[i]))
                    refuse_at(items[i].first);
                if (Wrap w = rule_of(names[i]); !w.function.empty()) {
                    w.first = g.at[items[i].first];
                    w.last = g.at[items[i].second];
                    wraps.push_back(std::move(w));
                }
                if (const std::string fill = on_null_default(names[i]); !fill.empty())
                    wraps.push_back(
                        {g.at[items[i].first], g.at[items[i].second], "COALESCE", ", " + fill});
            }
        };
        // DEFAULT in every place of VALUES left the statement without a value at all.
        if (g.word(body) == "DEFAULT" && g.word(body + 1) == "VALUES")
            return wraps;
        // Without a column list every column is given a value, the identity column too.
        auto refuse_unlisted = [&] {
            for (const auto& c : cols)
                if (!listed && always(ascii_upper(c.name)))
                    refuse_at(std::min(body, g.at.size() - 1));
        };
        if (g.word(body) == "VALUES" && g.op(body + 1, '(')) {
            wrap_items(g.items(body + 2, nullptr));
            refuse_unlisted();
            return wraps;
        }
        // INSERT ... SELECT: the select list of each branch at the statement's level.
        int depth = 0;
        for (size_t j = body; j < g.at.size(); ++j) {
            depth += g.op(j, '(') ? 1 : g.op(j, ')') ? -1 : 0;
            if (depth == 0 && g.word(j) == "SELECT" && s.tokens[g.at[j]].kind == Token::Word) {
                auto items = g.select_list(j + 1);
                if (!items.empty())
                    wrap_items(items);
            }
        }
        refuse_unlisted();
        return wraps;
    }
    // UPDATE t [alias] SET col = expr, ... [WHERE ...]
    size_t set = k + 1;
    while (set < g.at.size() && g.word(set) != "SET")
        ++set;
    for (auto [a, b] : g.items(set + 1, "WHERE")) {
        size_t eq = a;
        while (eq <= b && !g.op(eq, '='))
            ++eq;
        if (eq > b || eq == a || eq + 1 > b)
            continue;
        if (always(g.word(eq - 1)))
            refuse_at(eq - 1);
        if (Wrap w = rule_of(g.word(eq - 1)); !w.function.empty()) {
            w.first = g.at[eq + 1];
            w.last = g.at[b];
            wraps.push_back(std::move(w));
        }
    }
    return wraps;
}

} // namespace ocilite
