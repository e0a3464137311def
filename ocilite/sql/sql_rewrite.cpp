// The classifying and the identifier-level rewrite of statements (their tokens: tokens.cpp).
#include "sql_rewrite.h"
#include "ascii.h"

#include "reserved_names.h"
#include "translate.h"
#include "translation_break.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <cstring>

namespace ocilite {
namespace {

// Views, so that the table's scan compares lengths before bytes.
struct StatementCode {
    std::string_view first;
    std::string_view second; // empty: any
    unsigned type;
    unsigned fn;
};

// Statement type and SQL function code by the leading words (after CREATE OR REPLACE etc.);
// the first match counts.
const StatementCode kCodes[] = {
    {"CREATE", "ROLE", 5, 12},    {"DROP", "ROLE", 6, 6},          {"ALTER", "ROLE", 7, 79},
    {"SELECT", {}, 1, 4},
    {"WITH", {}, 1, 4},      {"INSERT", {}, 4, 3},       {"UPDATE", {}, 2, 5},
    {"DELETE", {}, 3, 9},    {"MERGE", {}, 16, 189},     {"CREATE", "TABLE", 5, 1},
    {"CREATE", "VIEW", 5, 10},    {"CREATE", "INDEX", 5, 20},      {"CREATE", "SEQUENCE", 5, 13},
    {"CREATE", "SYNONYM", 5, 30}, {"CREATE", "PROCEDURE", 5, 24},  {"CREATE", "FUNCTION", 5, 91},
    {"CREATE", "PACKAGE", 5, 94}, {"CREATE", "TRIGGER", 5, 59},    {"CREATE", "TYPE", 5, 77},
    {"CREATE", "USER", 5, 19},    {"CREATE", "DIRECTORY", 5, 157}, {"CREATE", {}, 5, 1},
    {"DROP", "TABLE", 6, 8},      {"DROP", "VIEW", 6, 7},          {"DROP", "INDEX", 6, 21},
    {"DROP", "SEQUENCE", 6, 16},  {"DROP", "SYNONYM", 6, 31},      {"DROP", "PROCEDURE", 6, 68},
    {"DROP", "FUNCTION", 6, 93},  {"DROP", "PACKAGE", 6, 96},      {"DROP", "TRIGGER", 6, 61},
    {"DROP", "USER", 6, 11},      {"DROP", "TYPE", 6, 78},         {"DROP", {}, 6, 8},
    {"ALTER", "TABLE", 7, 26},    {"ALTER", "SESSION", 7, 52},     {"ALTER", "INDEX", 7, 41},
    {"ALTER", "SEQUENCE", 7, 14}, {"ALTER", "USER", 7, 53},        {"ALTER", {}, 7, 26},
    {"TRUNCATE", {}, 0, 85}, {"RENAME", {}, 0, 37},      {"COMMENT", {}, 0, 38},
    {"GRANT", {}, 0, 28},    {"REVOKE", {}, 0, 29},      {"ANALYZE", {}, 0, 62},
    {"COMMIT", {}, 0, 54},   {"ROLLBACK", {}, 0, 55},    {"SAVEPOINT", {}, 0, 56},
    {"LOCK", {}, 0, 35},     {"EXPLAIN", {}, 0, 27},     {"PURGE", {}, 0, 197},
    {"BEGIN", {}, 8, 34},    {"DECLARE", {}, 9, 34},     {"CALL", {}, 10, 34},
    {"SET", "ROLE", 0, 2},        {"SET", "CONSTRAINT", 0, 90},    {"SET", "CONSTRAINTS", 0, 90},
    {"SET", "TRANSACTION", 0, 48},
};

// Names Oracle lets a column have that are SQLite keywords: quoted where they name a column.
bool engine_keyword_after_dot(const std::string& w)
{
    static const char* const kWords[] = {"AUTOINCREMENT", "COMMIT",  "DEFERRABLE", "ESCAPE",
                                         "EXCEPT",        "ISNULL",  "JOIN",       "LIMIT",
                                         "NOTHING",       "NOTNULL", "REFERENCES", "RETURNING",
                                         "TRANSACTION",   "USING"};
    for (const char* k : kWords)
        if (w == k)
            return true;
    return false;
}

bool engine_keyword_in_query(const std::string& w)
{
    return w == "DEFERRABLE" || w == "AUTOINCREMENT" || w == "NOTHING" || w == "ISNULL" ||
           w == "NOTNULL";
}

// The bare words that name a value of the session or its clock, which become calls.
bool session_value(const std::string& w)
{
    return w == "SYSDATE" || w == "SYSTIMESTAMP" || w == "USER" || w == "UID" ||
           w == "SESSIONTIMEZONE" || w == "DBTIMEZONE" || w == "CURRENT_DATE" ||
           w == "CURRENT_TIMESTAMP" || w == "LOCALTIMESTAMP";
}

// The word w (a Word token upper-cased, nx the next significant token) as the engine is to read
// it: a value of the session or a binary constant as its call or literal, the own schema as
// main, a name the engine keeps as a keyword quoted, a table's LONG column as text.
void rewrite_word(OutTok& o, const std::string& w, std::string_view sql,
                  const std::vector<Token>& tokens, size_t nx, size_t last, bool after_dot,
                  const std::string& own_schema, const std::vector<std::string>& lead,
                  bool table_ddl)
{
    bool before_dot =
        nx < last && tokens[nx].kind == Token::Op && sql[tokens[nx].pos] == '.';
    bool before_paren =
        nx < last && tokens[nx].kind == Token::Op && sql[tokens[nx].pos] == '(';
    if (!after_dot && !before_dot && !before_paren && session_value(w)) {
        o.text = "OCILITE_" + w + "()";
    } else if (const char* constant = binary_constant_literal(w);
               constant && !after_dot && !before_dot && !before_paren) {
        o.text = constant;
    } else if (!after_dot && before_paren &&
               (w == "SYSTIMESTAMP" || w == "CURRENT_TIMESTAMP" || w == "LOCALTIMESTAMP")) {
        o.text = "OCILITE_" + w;
    } else if (before_dot && !after_dot && !own_schema.empty() && w == own_schema) {
        o.text = "main";
    } else if (w.find('#') != std::string::npos ||
               (after_dot && engine_keyword_after_dot(w)) ||
               (!after_dot && !before_paren && !lead.empty() &&
                (lead[0] == "SELECT" || lead[0] == "WITH") && engine_keyword_in_query(w))) {
        // A quoted name from here on, so that the passes read it as one.
        o.text = "\"" + w + "\"";
        o.kind = Token::Quoted;
    } else if (table_ddl && w == "LONG" &&
               !(nx < last && token_word(sql, tokens[nx]) == "RAW")) {
        // LONG would get numeric affinity and turn "1.50" into 1.5; keep it text.
        o.text = "LONG VARCHAR";
    } else {
        o.text = w;
    }
}

// The wraps put around out's tokens (the inner ones before the translation, the others around
// its result), the translation, and the text joined with its map back to the original.
Rewritten translated(std::vector<OutTok>& out, std::string_view sql, size_t first, size_t last,
                     const std::string& own_schema, const std::vector<Wrap>& wraps)
{
    std::vector<size_t> at(out.size());
    for (size_t i = 0; i < at.size(); ++i)
        at[i] = i;
    auto apply = [&](bool inner) {
        for (const auto& w : wraps) {
            if (w.inner != inner || w.first < first || w.last >= last)
                continue;
            out[at[w.first - first]].before.insert(0, w.bare ? w.function : w.function + "(");
            out[at[w.last - first]].after += w.bare ? w.more_args : w.more_args + ")";
        }
    };
    apply(true);
    Rewritten r;
    TranslateError error = translate_oracle(out, own_schema, r.rownum);
    // Passes may add tokens: the statement's own keep their order.
    at.clear();
    for (size_t i = 0; i < out.size(); ++i)
        if (!out[i].added)
            at.push_back(i);
    // The other wraps go outside whatever the translation put around the same tokens.
    apply(false);
    r.error = error;
    r.sql.reserve(sql.size() + 64);
    for (const auto& o : out) {
        r.map.push_back({r.sql.size(), o.pos, o.len});
        r.sql += o.full();
    }
    return r;
}

} // namespace

StatementInfo classify(std::string_view sql, const std::vector<Token>& tokens)
{
    StatementInfo info;
    std::vector<std::string> words;
    for (const auto& t : tokens) {
        if (t.kind == Token::Bind) {
            std::string name(sql.substr(t.pos + 1, t.len - 1));
            if (!name.empty() && name[0] == '"')
                name = name.substr(1, name.size() - 2);
            else
                name = ascii_upper(name);
            info.bind_names.push_back(name);
        }
        if (words.size() < 6 && t.kind == Token::Word) {
            // A block's label (<<main>> DECLARE ...) comes before the word that decides.
            size_t before = sql.find_last_not_of(" \t\r\n", t.pos == 0 ? 0 : t.pos - 1);
            if (words.empty() && t.pos > 0 && before != std::string_view::npos && before >= 1 &&
                sql.substr(before - 1, 2) == "<<")
                continue;
            std::string w = token_word(sql, t);
            // Modifiers between CREATE and the object kind do not decide the kind.
            if (!words.empty() && words[0] == "CREATE" &&
                (w == "OR" || w == "REPLACE" || w == "UNIQUE" || w == "BITMAP" || w == "FORCE" ||
                 w == "NOFORCE" || w == "PUBLIC" || w == "GLOBAL" || w == "TEMPORARY" ||
                 w == "EDITIONABLE" || w == "NONEDITIONABLE"))
                continue;
            if (!words.empty() && words[0] == "DROP" && w == "PUBLIC")
                continue;
            words.push_back(w);
        }
    }
    if (words.empty())
        return info;
    for (const auto& c : kCodes) {
        if (words[0] != c.first)
            continue;
        if (!c.second.empty() && (words.size() < 2 || words[1] != c.second))
            continue;
        info.stmt_type = c.type;
        info.fn_code = c.fn;
        break;
    }
    if (words[0] == "CREATE" && words.size() > 2 && words[1] == "PACKAGE" && words[2] == "BODY")
        info.fn_code = 97;
    if (words[0] == "DROP" && words.size() > 2 && words[1] == "PACKAGE" && words[2] == "BODY")
        info.fn_code = 99;
    switch (info.fn_code) {
    case 0:
        break;
    case 4:
        info.cls = StmtClass::Query;
        break;
    case 3:
    case 5:
    case 9:
    case 189:
    case 35:
        info.cls = StmtClass::Dml;
        break;
    case 34:
        info.cls = StmtClass::Plsql;
        break;
    case 54:
        info.cls = StmtClass::Commit;
        break;
    case 55:
        info.cls = StmtClass::Rollback;
        break;
    case 2:
    case 27:
    case 56:
    case 52:
        info.cls = StmtClass::Other;
        break;
    default:
        info.cls = StmtClass::Ddl;
        break;
    }
    if (words[0] == "SAVEPOINT" || (words[0] == "ROLLBACK" && words.size() > 1 && words[1] == "TO"))
        info.cls = StmtClass::Other;
    return info;
}

size_t Rewritten::original_offset(size_t out) const
{
    auto it = std::upper_bound(map.begin(), map.end(), out,
                               [](size_t o, const Span& p) { return o < p.out; });
    if (it == map.begin())
        return 0;
    --it;
    return it->in + std::min(out - it->out, it->in_len);
}

const char* binary_constant_literal(std::string_view upper_word)
{
    // A float's constants are its values widened to doubles, exactly.
    static const std::pair<std::string_view, const char*> kConstants[] = {
        {"BINARY_DOUBLE_INFINITY", "9e999"},
        {"BINARY_DOUBLE_MAX_NORMAL", "1.7976931348623157e308"},
        {"BINARY_DOUBLE_MIN_NORMAL", "2.2250738585072014e-308"},
        {"BINARY_DOUBLE_MAX_SUBNORMAL", "2.2250738585072009e-308"},
        {"BINARY_DOUBLE_MIN_SUBNORMAL", "4.9406564584124654e-324"},
        {"BINARY_FLOAT_INFINITY", "9e999"},
        {"BINARY_FLOAT_MAX_NORMAL", "3.4028234663852886e38"},
        {"BINARY_FLOAT_MIN_NORMAL", "1.1754943508222875e-38"},
        {"BINARY_FLOAT_MAX_SUBNORMAL", "1.1754942106924411e-38"},
        {"BINARY_FLOAT_MIN_SUBNORMAL", "1.4012984643248171e-45"},
    };
    for (const auto& [name, literal] : kConstants)
        if (name == upper_word)
            return literal;
    return nullptr;
}

std::string binary_number_text(std::string_view number)
{
    std::string digits(number.substr(0, number.size() - 1));
    double value = std::strtod(digits.c_str(), nullptr);
    char text[32];
    if (binary_number_suffix(number) == 'f')
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(static_cast<float>(value)));
    else
        // The shortest text that reads back as the same double: fifteen digits turn the largest
        // into infinity, seventeen make 0.1d an exact decimal instead of a double.
        *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
    return text;
}

Rewritten rewrite(std::string_view sql, const std::vector<Token>& tokens, size_t first, size_t last,
                  const std::string& own_schema, int first_bind, const std::vector<Wrap>& wraps,
                  const ResolvedNames& resolved, const std::set<size_t>& number_terms,
                  const std::set<size_t>& varchar2_joins)
{
    // The names the engine keeps for itself take their stored form where they name objects.
    const std::optional<ResolvedNames> stored = with_reserved_names(sql, tokens, resolved);
    const ResolvedNames& names = stored ? *stored : resolved;
    std::vector<OutTok> out;
    out.reserve(last - first);
    int bind_no = first_bind;
    bool table_ddl = false;
    std::vector<std::string> lead;
    auto next_sig = [&](size_t k) {
        for (size_t j = k + 1; j < last; ++j)
            if (is_significant(tokens[j].kind))
                return j;
        return last;
    };
    size_t prev_sig = last;
    BreakCounter break_counter;
    for (size_t k = first; k < last; ++k) {
        break_counter.step();
        const Token& t = tokens[k];
        std::string_view text = sql.substr(t.pos, t.len);
        OutTok o{t.kind, std::string(), t.pos, t.len};
        bool after_dot = prev_sig != last && tokens[prev_sig].kind == Token::Op &&
                         sql[tokens[prev_sig].pos] == '.';
        if (is_significant(t.kind)) {
            if (lead.size() < 3 && t.kind == Token::Word) {
                lead.push_back(ascii_upper(text));
                table_ddl = lead.size() >= 2 && (lead[0] == "CREATE" || lead[0] == "ALTER") &&
                            lead[1] == "TABLE";
            }
        }
        switch (t.kind) {
        case Token::Word:
            rewrite_word(o, ascii_upper(text), sql, tokens, next_sig(k), last, after_dot,
                         own_schema, lead, table_ddl);
            break;
        case Token::Quoted: {
            // The own schema written in quotes ("SCOTT"."EMP") is the own schema too.
            size_t nx = next_sig(k);
            bool before_dot =
                nx < last && tokens[nx].kind == Token::Op && sql[tokens[nx].pos] == '.';
            o.text =
                before_dot && !after_dot && !own_schema.empty() && text == "\"" + own_schema + "\""
                    ? std::string("main")
                    : std::string(text);
            // "a""b" is two names, as Oracle reads it: the engine would read one holding a quote.
            if (k + 1 < last && tokens[k + 1].kind == Token::Quoted)
                o.text += " ";
            break;
        }
        case Token::String:
            o.text = text[0] == '\'' ? std::string(text) : standard_string_literal(text);
            break;
        case Token::Bind:
            o.text = std::to_string(++bind_no);
            o.text.insert(o.text.begin(), '?');
            break;
        case Token::Number:
            o.text = binary_number_suffix(text) ? binary_number_text(text) : std::string(text);
            // A name right after a number is its alias (0x10 is 0 named X10): the engine
            // would read the two as one hexadecimal number.
            if (k + 1 < last && tokens[k + 1].kind == Token::Word)
                o.text += " ";
            break;
        case Token::Op:
            // Oracle divides numbers exactly; SQLite would truncate integer operands.
            o.text = text == "/" ? std::string("*1.0/") : std::string(text);
            break;
        default:
            o.text = std::string(text);
            break;
        }
        if (auto name = names.find(k); name != names.end())
            o.text = name->second;
        o.joins_numbers = number_terms.count(k) != 0;
        o.joins_varchar2 = varchar2_joins.count(k) != 0;
        out.push_back(std::move(o));
        if (is_significant(t.kind))
            prev_sig = k;
    }
    return translated(out, sql, first, last, own_schema, wraps);
}

} // namespace ocilite
