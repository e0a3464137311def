// Values that INSERT ... VALUES and UPDATE ... SET store pass through their column's rule, as
// the server applies it: DATE and TIMESTAMP columns read text in the session's format into the
// stored form (so every date of a column compares and sorts alike), character columns refuse
// text longer than their length, NUMBER(p, s) columns round to their scale, RAW, LONG RAW and BLOB
// columns read text as hex.
#include <algorithm>
#include <cstring>

#include "datetime.h"
#include "quoted_name.h"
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
    // The [schema.]table a statement writes, from k; k is left on the table's name. The
    // session's own schema is "main", as the engine attaches it.
    std::pair<std::string, std::string> target_table(size_t& k) const
    {
        if (!op(k + 1, '.'))
            return {"main", word(k)};
        std::string schema = word(k) == s.conn->schema ? "main" : word(k);
        k += 2;
        return {schema, word(k)};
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
    auto column_literal = [&] {
        std::string name;
        for (char c : column)
            name += c == '\'' ? std::string("''") : std::string(1, c);
        return "'" + name + "'";
    };
    if (starts("BINARY_DOUBLE") || starts("BINARY_FLOAT")) {
        w.function = starts("BINARY_DOUBLE") ? "OCILITE_BINARY_DOUBLE_STORED"
                                             : "OCILITE_BINARY_FLOAT_STORED";
        return w;
    }
    if (starts("RAW") && a > 0) {
        w.function = "OCILITE_RAW_VALUE";
        w.more_args = ", " + std::to_string(a) + ", " + column_literal();
        return w;
    }
    if (starts("RAW") || starts("LONG RAW") || starts("BLOB")) {
        w.function = "HEXTORAW";
        return w;
    }
    bool national = starts("NVARCHAR2") || starts("NCHAR");
    if (a > 0 && (national || starts("VARCHAR2") || starts("VARCHAR") || starts("CHAR"))) {
        bool chars = national || type.find(" CHAR(") != std::string::npos;
        w.function = "OCILITE_TEXT_VALUE";
        w.more_args = ", " + std::to_string(a) + ", " + (chars ? "1" : "0") + ", " +
                      column_literal();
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

// The column's default in the engine's words put through its store rule, as a value of its
// own; empty when the column has no default or no rule.
std::string stored_default(const ColumnType& c, const std::string& column)
{
    if (c.fill.empty())
        return {};
    const Wrap w = store_rule(c.type, column);
    if (w.function.empty())
        return {};
    return w.function + "((" + c.fill + ")" + w.more_args + ")";
}

// A column's name as the catalog of owner.table spells it in an error.
std::string column_label(const std::string& owner, const std::string& table,
                         const std::string& column)
{
    return "\"" + owner + "\".\"" + table + "\".\"" + column + "\"";
}

bool is_identity(const ColumnType& c)
{
    return c.fill.find("OCILITE_IDENTITY(") != std::string::npos;
}

const ColumnType* column_named(const ColumnTypes& cols, const std::string& name)
{
    for (const auto& c : cols)
        if (ascii_upper(c.name) == name || c.name == name)
            return &c;
    return nullptr;
}

} // namespace

LeftOutDefaults left_out_defaults(const ColumnTypes& cols, const std::vector<std::string>& names,
                                  const std::string& owner, const std::string& table)
{
    LeftOutDefaults out;
    for (const auto& c : cols) {
        if (is_identity(c) ||
            std::find(names.begin(), names.end(), ascii_upper(c.name)) != names.end() ||
            std::find(names.begin(), names.end(), c.name) != names.end())
            continue;
        if (std::string value = stored_default(c, column_label(owner, table, c.name));
            !value.empty()) {
            out.names += ", " + quoted(c.name);
            out.values += ", " + value;
        }
    }
    return out;
}

std::vector<Wrap> merge_targets(const OCIStmt& s)
{
    std::vector<Wrap> wraps;
    Sig g(s);
    if (g.word(0) != "MERGE" || g.word(1) != "INTO")
        return wraps;
    size_t k = 2;
    const auto [schema, table] = g.target_table(k);
    const ColumnTypes& cols = s.conn->schema_cache->columns(schema, table);
    if (cols.empty())
        return wraps;
    const std::string owner = schema == "main" ? s.conn->schema : schema;
    auto wrap = [&](const std::string& name, size_t first, size_t last) {
        const ColumnType* c = column_named(cols, name);
        if (!c || first > last)
            return;
        if (Wrap w = store_rule(c->type, column_label(owner, table, c->name));
            !w.function.empty()) {
            w.first = g.at[first];
            w.last = g.at[last];
            wraps.push_back(std::move(w));
        }
    };
    // The column an item names, without the target's alias.
    auto column_at = [&](size_t first, size_t last) {
        return last >= first + 2 && g.op(last - 1, '.') ? g.word(last) : g.word(first);
    };
    int depth = 0;
    for (size_t j = k + 1; j < g.at.size(); ++j) {
        depth += g.op(j, '(') ? 1 : g.op(j, ')') ? -1 : 0;
        if (depth != 0 || g.word(j) != "THEN")
            continue;
        if (g.word(j + 1) == "UPDATE" && g.word(j + 2) == "SET") {
            // [alias.]column = value, ... up to WHERE, DELETE or the next WHEN.
            size_t first = j + 3, d = 0;
            for (size_t m = first; m <= g.at.size(); ++m) {
                const bool end = m == g.at.size() ||
                                 (d == 0 && (g.word(m) == "WHERE" || g.word(m) == "DELETE" ||
                                             g.word(m) == "WHEN"));
                if (end || (d == 0 && g.op(m, ','))) {
                    size_t eq = first;
                    while (eq < m && !g.op(eq, '='))
                        ++eq;
                    if (eq > first && eq + 1 < m)
                        wrap(column_at(first, eq - 1), eq + 1, m - 1);
                    first = m + 1;
                    if (end)
                        break;
                    continue;
                }
                d += g.op(m, '(') ? 1 : g.op(m, ')') ? -1 : 0;
            }
        } else if (g.word(j + 1) == "INSERT") {
            std::vector<std::string> names;
            size_t at = j + 2;
            if (g.op(at, '(')) {
                const auto list = g.items(at + 1, nullptr);
                for (auto [a, b] : list)
                    names.push_back(column_at(a, b));
                at = list.empty() ? at + 2 : list.back().second + 2;
            } else {
                for (const auto& c : cols)
                    names.push_back(ascii_upper(c.name));
            }
            if (g.word(at) != "VALUES" || !g.op(at + 1, '('))
                continue;
            const auto values = g.items(at + 2, nullptr);
            for (size_t i = 0; i < values.size() && i < names.size(); ++i)
                wrap(names[i], values[i].first, values[i].second);
        }
    }
    return wraps;
}

namespace {

// The columns one INSERT or UPDATE writes: the rule each value passes through, and the refusal
// of a value for a column that numbers itself.
struct Targets {
    const OCIStmt& s;
    const Sig& g;
    const ColumnTypes& cols;
    const std::string owner, table;
    TranslateError& refusal;
    std::vector<Wrap> wraps;

    // A value for a GENERATED ALWAYS identity column is refused when the statement is parsed,
    // as the server does, so that it fails even when it would write no row.
    void refuse_at(size_t k)
    {
        if (!refusal.code) {
            refusal.code = s.info.fn_code == 3 ? 32795 : 32796;
            refusal.pos = s.tokens[g.at[k]].pos;
        }
    }
    bool always(const std::string& name) const
    {
        if (s.writes_identity)
            return false;
        for (const auto& c : cols)
            if (c.always_identity && (ascii_upper(c.name) == name || c.name == name))
                return true;
        return false;
    }
    Wrap rule_of(const std::string& name) const
    {
        for (const auto& c : cols)
            if (ascii_upper(c.name) == name || c.name == name)
                return store_rule(c.type, column_label(owner, table, c.name));
        return Wrap{0, 0, {}};
    }
    // An ON NULL identity column numbers a NULL given to it as one left out; an ON NULL
    // default is stored by the column's rule as any value is.
    std::string on_null_default(const std::string& name) const
    {
        for (const auto& c : cols)
            if (ascii_upper(c.name) == name || c.name == name) {
                if (c.on_null_default.empty() || is_identity(c))
                    return c.on_null_default;
                std::string ruled = stored_default(c, column_label(owner, table, c.name));
                return ruled.empty() ? c.on_null_default : ruled;
            }
        return std::string();
    }
    // Puts text just before (or after) the token at significant index k.
    void put_before(size_t k, const std::string& text)
    {
        if (!text.empty() && k < g.at.size())
            wraps.push_back({g.at[k], g.at[k], text, {}, false, true});
    }
    void put_after(size_t k, const std::string& text)
    {
        if (!text.empty() && k < g.at.size())
            wraps.push_back({g.at[k], g.at[k], {}, text, false, true});
    }

    // INSERT INTO t [(columns)] VALUES (...) | subquery, with t's name at k.
    void insert(size_t k)
    {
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
        // The columns the list leaves out take their defaults by their rules too: each such
        // column is written into the list with its default as its value.
        const LeftOutDefaults left_out =
            listed ? left_out_defaults(cols, names, owner, table) : LeftOutDefaults{};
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
            return;
        // Without a column list every column is given a value, the identity column too.
        auto refuse_unlisted = [&] {
            for (const auto& c : cols)
                if (!listed && always(ascii_upper(c.name)))
                    refuse_at(std::min(body, g.at.size() - 1));
        };
        if (g.word(body) == "VALUES" && g.op(body + 1, '(')) {
            const auto items = g.items(body + 2, nullptr);
            wrap_items(items);
            refuse_unlisted();
            if (!items.empty() && g.op(items.back().second + 1, ')')) {
                put_before(body - 1, left_out.names);
                put_before(items.back().second + 1, left_out.values);
            }
            return;
        }
        // INSERT ... SELECT: the select list of each branch at the statement's level.
        int depth = 0;
        std::vector<size_t> list_ends;
        bool every_end = true;
        for (size_t j = body; j < g.at.size(); ++j) {
            depth += g.op(j, '(') ? 1 : g.op(j, ')') ? -1 : 0;
            if (depth == 0 && g.word(j) == "SELECT" && s.tokens[g.at[j]].kind == Token::Word) {
                auto items = g.select_list(j + 1);
                if (!items.empty())
                    wrap_items(items);
                size_t first = j + 1;
                if (g.word(first) == "DISTINCT" || g.word(first) == "UNIQUE" ||
                    g.word(first) == "ALL")
                    ++first;
                const auto all = g.items(first, "FROM");
                every_end = every_end && !all.empty();
                if (!all.empty())
                    list_ends.push_back(all.back().second);
            }
        }
        // Each branch gives the left-out columns their defaults after its own items.
        if (every_end && !list_ends.empty() && !left_out.names.empty()) {
            put_before(body - 1, left_out.names);
            for (size_t end : list_ends)
                put_after(end, left_out.values);
        }
        refuse_unlisted();
    }

    // UPDATE t [alias] SET col = expr, ... [WHERE ...], with t's name at k.
    void update(size_t k)
    {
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
    }
};

} // namespace

std::vector<Wrap> column_targets(OCIStmt& s, TranslateError& refusal)
{
    if (s.info.fn_code != 3 && s.info.fn_code != 5)
        return {};
    Sig g(s);
    // The table: INSERT INTO [schema.]t ... / UPDATE [schema.]t ...
    size_t k = s.info.fn_code == 3 ? 2 : 1;
    if (s.info.fn_code == 3 && g.word(1) != "INTO")
        return {};
    const auto [schema, table] = g.target_table(k);
    const ColumnTypes& cols = s.conn->schema_cache->columns(schema, table);
    if (cols.empty())
        return {};
    Targets targets{s, g, cols, schema == "main" ? s.conn->schema : schema, table, refusal, {}};
    if (s.info.fn_code == 3)
        targets.insert(k);
    else
        targets.update(k);
    return std::move(targets.wraps);
}

} // namespace ocilite
