// Tokens of PL/SQL text: names, quoted names, numbers (1..10 is a range, not a number),
// strings (also q'[...]'), binds, comments skipped, multi-character operators kept whole.
#include "plsql/lexer.h"

#include "ascii.h"
#include "sql_rewrite.h"
#include "translation_break.h"

namespace ocilite::plsql {
namespace {

// Bytes from 0x80 up count as letters, so a name in UTF-8 stays in one piece whatever its
// characters. Digits, $ and # are left to ident_char, since they may continue a name but not begin
// one.
bool ident_start(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c >= 0x80;
}

bool ident_char(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

// Brackets close with their partner; any other delimiter closes with itself, so q'!a!' ends at !'.
char closing_quote(char open)
{
    switch (open) {
    case '[':
        return ']';
    case '{':
        return '}';
    case '(':
        return ')';
    case '<':
        return '>';
    default:
        return open;
    }
}

} // namespace

// One pass from left to right: each turn skips a space or comment, or builds one token starting at
// i and leaves i just past it. The branch order matters, as q'[ also looks like a name and := like
// a bind. Unterminated strings, quoted names and comments run to the end of the text without an
// error.
std::vector<Tok> lex(std::string_view src)
{
    std::vector<Tok> out;
    size_t n = src.size();
    // Reads 0 past the end, so lookahead needs no bounds check, and unsigned, as std::isalpha and
    // its kin require for bytes from 0x80.
    auto at = [&](size_t i) -> unsigned char { return i < n ? src[i] : 0; };
    int line = 1;
    size_t line_start = 0;
    // Counted on from the last token of the same line: a block on one long line stays linear.
    size_t counted_to = 0;
    int counted_col = 1;
    auto column = [&](size_t pos) {
        // A newline passed since the last token puts line_start beyond counted_to, so counting
        // restarts at column 1. UTF-8 continuation bytes are not counted: a two-byte letter moves
        // the column by one.
        if (counted_to < line_start || counted_to > pos) {
            counted_to = line_start;
            counted_col = 1;
        }
        for (; counted_to < pos; ++counted_to)
            if ((static_cast<unsigned char>(src[counted_to]) & 0xC0) != 0x80)
                ++counted_col;
        return counted_col;
    };
    auto advance_lines = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k)
            if (src[k] == '\n') {
                ++line;
                line_start = k + 1;
            }
    };
    BreakCounter break_counter;
    size_t i = 0;
    while (i < n) {
        break_counter.step();
        unsigned char c = at(i);
        if (std::isspace(c)) {
            advance_lines(i, i + 1);
            ++i;
            continue;
        }
        if (c == '-' && at(i + 1) == '-') {
            // Stops before the newline, which the whitespace branch then counts.
            while (i < n && at(i) != '\n')
                ++i;
            continue;
        }
        if (c == '/' && at(i + 1) == '*') {
            size_t start = i;
            i += 2;
            while (i < n && !(at(i) == '*' && at(i + 1) == '/'))
                ++i;
            i = std::min(n, i + 2);
            advance_lines(start, i);
            continue;
        }
        Tok t;
        t.pos = i;
        t.line = line;
        t.col = column(i);
        // The test for a third byte also keeps i + 3 within the text for substr below.
        bool q_quote = (c == 'q' || c == 'Q') && at(i + 1) == '\'' && at(i + 2) != 0;
        if (q_quote) {
            char close = closing_quote(static_cast<char>(at(i + 2)));
            size_t k = i + 3;
            // For q'[it's]' k starts at 3 and stops at 7, the ] followed by a quote; the inner
            // quote does not end it. The text is it's and i becomes 9.
            while (k < n && !(at(k) == static_cast<unsigned char>(close) && at(k + 1) == '\''))
                ++k;
            t.kind = Tok::String;
            t.text = std::string(src.substr(i + 3, k - (i + 3)));
            i = std::min(n, k + 2);
        } else if (c == '\'') {
            t.kind = Tok::String;
            ++i;
            while (i < n) {
                // The doubled quote must be tried before the closing one: 'it''s' gives it's.
                if (at(i) == '\'' && at(i + 1) == '\'') {
                    t.text += '\'';
                    i += 2;
                } else if (at(i) == '\'') {
                    ++i;
                    break;
                } else {
                    t.text += static_cast<char>(at(i++));
                }
            }
        } else if (c == '"') {
            t.kind = Tok::Quoted;
            ++i;
            while (i < n && at(i) != '"')
                t.text += static_cast<char>(at(i++));
            i = std::min(n, i + 1);
        } else if (std::isdigit(c) || (c == '.' && std::isdigit(at(i + 1)))) {
            t.kind = Tok::Number;
            while (i < n && std::isdigit(at(i)))
                ++i;
            // In 1..10 the second dot stops the number at 1; the operator branch then takes the
            // two dots whole.
            if (at(i) == '.' && at(i + 1) != '.') {
                ++i;
                while (i < n && std::isdigit(at(i)))
                    ++i;
            }
            // An e counts only with digits after it, so 1else gives the number 1 and the name
            // ELSE.
            if ((at(i) == 'e' || at(i) == 'E') &&
                (std::isdigit(at(i + 1)) ||
                 ((at(i + 1) == '+' || at(i + 1) == '-') && std::isdigit(at(i + 2))))) {
                i += 2;
                while (i < n && std::isdigit(at(i)))
                    ++i;
            }
            t.text = std::string(src.substr(t.pos, i - t.pos));
            // 1.5d and 2f: BINARY_DOUBLE and BINARY_FLOAT literals.
            if (((at(i) | 0x20) == 'd' || (at(i) | 0x20) == 'f') && !ident_char(at(i + 1))) {
                // Setting bit 0x20 folds D to d and F to f. The increment in the next line takes
                // the suffix into both the substring and the token's length.
                t.binary = static_cast<char>(at(i) | 0x20);
                t.text = binary_number_text(src.substr(t.pos, ++i - t.pos));
            }
        } else if (c == ':' &&
                   (ident_start(at(i + 1)) || std::isdigit(at(i + 1)) || at(i + 1) == '"')) {
            t.kind = Tok::Bind;
            ++i;
            if (at(i) == '"') {
                ++i;
                while (i < n && at(i) != '"')
                    t.text += static_cast<char>(at(i++));
                i = std::min(n, i + 1);
            } else {
                size_t s = i;
                while (i < n && ident_char(at(i)))
                    ++i;
                // Bare names are folded to upper case, while :"x" keeps its case.
                t.text = ascii_upper(src.substr(s, i - s));
            }
        } else if (ident_start(c)) {
            t.kind = Tok::Ident;
            while (i < n && ident_char(at(i)))
                ++i;
            t.text = ascii_upper(src.substr(t.pos, i - t.pos));
        } else {
            t.kind = Tok::Op;
            static const char* kPairs[] = {
                "||", "<=", ">=", "<>", "!=", "~=", "^=", ":=", "=>", "**", "..", "<<", ">>"};
            size_t len = 1;
            // No two pairs are equal, so at most one matches and the loop needs no break.
            for (const char* p : kPairs)
                if (c == static_cast<unsigned char>(p[0]) &&
                    at(i + 1) == static_cast<unsigned char>(p[1]))
                    len = 2;
            t.text = std::string(src.substr(i, len));
            i += len;
        }
        t.len = i - t.pos;
        // Runs after line and col were stored, so a string spanning lines reports where it starts
        // and the next token sees the new line.
        advance_lines(t.pos, i);
        out.push_back(std::move(t));
    }
    // Kind stays End and len 0. The list is therefore never empty, and MergeReader::tok relies on
    // this last token for reads past the end.
    Tok end;
    end.pos = n;
    end.line = line;
    end.col = column(n);
    out.push_back(end);
    return out;
}

} // namespace ocilite::plsql
