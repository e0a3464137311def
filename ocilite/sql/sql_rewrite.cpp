// The identifier-level rewrite of statements (their tokens: tokens.cpp; their classes:
// statement_classes.cpp).
#include "sql_rewrite.h"
#include "ascii.h"

#include "registered_calls.h"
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

namespace {

Rewritten rewrite_whole(std::string_view sql, const std::vector<Token>& tokens,
                        const std::string& own_schema)
{
    return rewrite(sql, tokens, 0, tokens.size(), own_schema);
}

// The dictionary reads a view's stored text back through the translation above it.
[[maybe_unused]] const bool rewrite_whole_registered = [] {
    g_registered_calls.rewrite_whole = &rewrite_whole;
    return true;
}();

} // namespace

} // namespace ocilite
