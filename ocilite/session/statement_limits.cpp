// What a statement's text may not pass before it is translated: the nesting and compound terms
// that the passes, the engine's compiler and the calling thread's stack hold, and Oracle's number
// range.
#include "statement_steps.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace ocilite {

namespace {

// Nesting as deep as Oracle's (CASE within CASE as deep as its 255) and parentheses four
// times that, as in generated SQL, are as far as the passes go in time and stack; a compound
// query of more terms, or an SQL statement of more tokens (a flat chain of hundreds of
// thousands of terms), would keep the passes and the engine's compiler for tens of seconds.
// Such text is refused before any of it, with the server's error for a statement too big to
// compile: the token where the bound is passed.
constexpr int kMaxParenthesisNesting = 1000;
constexpr int kMaxCaseNesting = 255;
constexpr int kMaxCompoundTerms = 2000;
constexpr size_t kMaxSqlTokens = 65536;
// What one level of nesting takes of the stack at most, through the passes and the engine's
// compiler (measured under AddressSanitizer, whose frames are the largest), and what the rest
// of a call takes: a thread with a smaller stack than a statement needs refuses it as too deep.
constexpr size_t kStackPerLevel = 4096;
constexpr size_t kStackReserve = 512 * 1024;
// Any thread's stack holds this much; only deeper statements ask how much is left.
constexpr int kShallowNesting = 64;

// The bytes of stack left to the calling thread below this frame.
size_t stack_left()
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return 0;
    void* low = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    char here = 0;
    auto at = reinterpret_cast<std::uintptr_t>(&here), base = reinterpret_cast<std::uintptr_t>(low);
    return at > base ? at - base : 0;
}

} // namespace

const Token* past_statement_size(const OCIStmt& s)
{
    // A statement within the bound in all its tokens is within it in its significant ones.
    if (s.tokens.size() <= kMaxSqlTokens || s.info.cls == StmtClass::Plsql)
        return nullptr;
    size_t significant = 0;
    for (const Token& t : s.tokens)
        if (is_significant(t.kind) && ++significant > kMaxSqlTokens)
            return &t;
    return nullptr;
}

const Token* past_engine_bounds(const OCIStmt& s)
{
    struct Level {
        bool is_case = false;
        int set_operators = 0;
    };
    std::vector<Level> levels{{}};
    int parentheses = 0, cases = 0, deepest = 0;
    const Token* deepest_at = nullptr;
    if (const Token* t = past_statement_size(s))
        return t;
    std::string previous;
    for (const Token& t : s.tokens) {
        if (t.kind == Token::Word) {
            std::string w = token_word(s.text, t);
            if ((w == "UNION" || w == "INTERSECT" || w == "MINUS" || w == "EXCEPT") &&
                ++levels.back().set_operators >= kMaxCompoundTerms)
                return &t;
            // PL/SQL's END CASE closes the statement its CASE opened, and opens nothing.
            if (w == "CASE" && previous != "END") {
                levels.push_back({true, 0});
                if (++cases > kMaxCaseNesting)
                    return &t;
            } else if (w == "END" && levels.back().is_case) {
                levels.pop_back();
                --cases;
            }
            previous = std::move(w);
        } else if (t.kind == Token::Op && t.len == 1 && s.text[t.pos] == '(') {
            levels.push_back({});
            if (++parentheses > kMaxParenthesisNesting)
                return &t;
        } else if (t.kind == Token::Op && t.len == 1 && s.text[t.pos] == ')' && parentheses > 0) {
            while (levels.back().is_case) {
                levels.pop_back();
                --cases;
            }
            levels.pop_back();
            --parentheses;
        }
        if (t.kind != Token::Word && is_significant(t.kind))
            previous.clear();
        if (parentheses + cases > deepest) {
            deepest = parentheses + cases;
            deepest_at = &t;
        }
    }
    if (deepest > kShallowNesting &&
        stack_left() < kStackReserve + static_cast<size_t>(deepest) * kStackPerLevel)
        return deepest_at;
    return nullptr;
}

bool past_oracle_numbers(std::string_view t)
{
    // A BINARY_DOUBLE or BINARY_FLOAT literal reaches as far as its type.
    if (binary_number_suffix(t))
        return !std::isfinite(std::strtod(binary_number_text(t).c_str(), nullptr));
    size_t e = t.find_first_of("eE");
    std::string_view mantissa = t.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view x = t.substr(e + 1);
        bool negative = !x.empty() && x[0] == '-';
        if (!x.empty() && (x[0] == '-' || x[0] == '+'))
            x.remove_prefix(1);
        for (char ch : x)
            if (ch >= '0' && ch <= '9' && exponent < 100000)
                exponent = exponent * 10 + (ch - '0');
        if (negative)
            exponent = -exponent;
    }
    size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::string_view whole = mantissa.substr(0, point);
    long lead;
    if (size_t nz = whole.find_first_not_of('0'); nz != std::string_view::npos) {
        lead = static_cast<long>(whole.size() - nz) - 1;
    } else {
        std::string_view fraction = mantissa.substr(std::min(point + 1, mantissa.size()));
        size_t fz = fraction.find_first_not_of('0');
        if (fz == std::string_view::npos)
            return false;
        lead = -static_cast<long>(fz) - 1;
    }
    return lead + exponent >= 126;
}

} // namespace ocilite
