// Values that INSERT ... VALUES and UPDATE ... SET give to DATE and TIMESTAMP columns pass
// through OCILITE_DATE_VALUE, which turns text in the session's date format into the stored
// form, as the server converts text for a date column; so every date of a column compares and
// sorts alike.
#include "statement.h"

namespace ocilite {
namespace {

struct Sig {
    const OCIStmt& s;
    std::vector<size_t> at;  // token indices of significant tokens
    explicit Sig(const OCIStmt& stmt) : s(stmt) {
        for (size_t i = 0; i < s.tokens.size(); ++i)
            if (s.tokens[i].kind != Token::Space && s.tokens[i].kind != Token::Comment) at.push_back(i);
    }
    std::string word(size_t k) const {
        if (k >= at.size()) return {};
        const Token& t = s.tokens[at[k]];
        if (t.kind == Token::Quoted) return s.text.substr(t.pos + 1, t.len - 2);
        return token_word(s.text, t);
    }
    bool op(size_t k, char c) const {
        return k < at.size() && s.tokens[at[k]].kind == Token::Op && s.text[s.tokens[at[k]].pos] == c;
    }
    // Items of a comma list from k (just after an opening parenthesis or a keyword) to the
    // closing parenthesis or a stop word at depth 0: [first, last] pairs.
    std::vector<std::pair<size_t, size_t>> items(size_t k, const char* stop) const {
        std::vector<std::pair<size_t, size_t>> out;
        int depth = 0;
        size_t first = k;
        for (; k < at.size(); ++k) {
            bool end = (op(k, ')') && depth == 0) || (stop && depth == 0 && word(k) == stop);
            if (end || (op(k, ',') && depth == 0)) {
                if (k > first) out.push_back({first, k - 1});
                first = k + 1;
                if (end) break;
                continue;
            }
            if (op(k, '(')) ++depth;
            if (op(k, ')')) --depth;
        }
        if (k == at.size() && k > first) out.push_back({first, k - 1});
        return out;
    }
};

// Declared types of a table's columns, by upper-case name.
std::vector<std::pair<std::string, std::string>> columns_of(Conn& c, const std::string& schema, const std::string& table) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string sql = "PRAGMA \"" + schema + "\".table_info(\"" + table + "\")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        out.push_back({name ? name : "", ascii_upper(type ? type : "")});
    }
    sqlite3_finalize(st);
    return out;
}

const char* date_function(const std::string& type) {
    if (type.rfind("DATE", 0) == 0) return "OCILITE_DATE_VALUE";
    if (type.rfind("TIMESTAMP", 0) == 0) return "OCILITE_TIMESTAMP_VALUE";
    return nullptr;
}

}  // namespace

std::vector<Wrap> date_targets(OCIStmt& s) {
    std::vector<Wrap> wraps;
    if (s.info.fn_code != 3 && s.info.fn_code != 5) return wraps;
    Sig g(s);
    // The table: INSERT INTO [schema.]t ... / UPDATE [schema.]t ...
    size_t k = s.info.fn_code == 3 ? 2 : 1;
    if (s.info.fn_code == 3 && g.word(1) != "INTO") return wraps;
    std::string schema = "main", table = g.word(k);
    if (g.op(k + 1, '.')) {
        schema = g.word(k) == s.conn->schema ? "main" : g.word(k);
        table = g.word(k + 2);
        k += 2;
    }
    auto cols = columns_of(*s.conn, schema, table);
    if (cols.empty()) return wraps;
    auto type_of = [&](const std::string& name) -> std::string {
        for (const auto& [n, t] : cols)
            if (ascii_upper(n) == name || n == name) return t;
        return {};
    };
    if (s.info.fn_code == 3) {
        std::vector<std::string> names;
        size_t values = k + 1;
        if (g.op(k + 1, '(')) {
            for (auto [a, b] : g.items(k + 2, nullptr)) names.push_back(g.word(b));
            while (values < g.at.size() && !(g.word(values) == "VALUES")) ++values;
        } else {
            for (const auto& c : cols) names.push_back(ascii_upper(c.first));
        }
        if (g.word(values) != "VALUES" || !g.op(values + 1, '(')) return wraps;
        auto items = g.items(values + 2, nullptr);
        for (size_t i = 0; i < items.size() && i < names.size(); ++i)
            if (const char* fn = date_function(type_of(names[i])))
                wraps.push_back({g.at[items[i].first], g.at[items[i].second], fn});
        return wraps;
    }
    // UPDATE t [alias] SET col = expr, ... [WHERE ...]
    size_t set = k + 1;
    while (set < g.at.size() && g.word(set) != "SET") ++set;
    for (auto [a, b] : g.items(set + 1, "WHERE")) {
        size_t eq = a;
        while (eq <= b && !g.op(eq, '=')) ++eq;
        if (eq > b || eq == a || eq + 1 > b) continue;
        if (const char* fn = date_function(type_of(g.word(eq - 1))))
            wraps.push_back({g.at[eq + 1], g.at[b], fn});
    }
    return wraps;
}

}  // namespace ocilite
