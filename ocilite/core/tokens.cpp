// The tokenizer, and the reading of its tokens: pure functions over a statement's text.
#include "sql_rewrite.h"
#include "ascii.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace ocilite {
namespace {

// Splits a SQL statement into tokens and answers questions about them. tokenize cuts the text into
// back-to-back pieces, each only a kind, a position and a length, so the later helpers need the
// same text passed again to read a token. Callers then drop spaces and comments through
// significant_tokens or significant_indices, and hand the former's result to list_items to split a
// parenthesised list. Nothing here reports a syntax error: an unterminated comment or literal
// simply runs to the end of the text.
bool ident_start(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool ident_char(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

// The end of an N'...' or [N]Q'<delimiter>...<delimiter>' literal starting at i, or 0.
size_t quoted_literal_end(std::string_view sql, size_t i)
{
    size_t k = i;
    // The prefixes are stepped over in the order N, then Q. If k has not moved there was no
    // prefix, and 0 leaves a plain '...' to tokenize's own branch; a name such as nq1 also gives
    // 0, having no quote after the prefix.
    if (k < sql.size() && (sql[k] == 'n' || sql[k] == 'N'))
        ++k;
    bool q = k < sql.size() && (sql[k] == 'q' || sql[k] == 'Q');
    if (q)
        ++k;
    if (k == i || k + 1 >= sql.size() || sql[k] != '\'')
        return 0;
    if (!q) {
        // A doubled quote is text, not the end: in N'it''s' the pair is skipped and the last quote
        // closes.
        for (size_t j = k + 1; j < sql.size(); ++j) {
            if (sql[j] == '\'' && j + 1 < sql.size() && sql[j + 1] == '\'')
                ++j;
            else if (sql[j] == '\'')
                return j + 1;
        }
        return sql.size();
    }
    char open = sql[k + 1];
    if (std::isspace(static_cast<unsigned char>(open)))
        return 0;
    const char* pairs = "[]{}()<>";
    // An opening bracket sits at an even index of pairs with its partner right after it: '<' is at
    // 6 and closes with '>' at 7. Another delimiter such as '!', or a closing bracket, closes with
    // itself.
    const char* at = std::strchr(pairs, open);
    char close = at && (at - pairs) % 2 == 0 ? at[1] : open;
    // Only the closing delimiter directly followed by a quote ends the literal, so Q'[a]b]' runs
    // past the first ']'.
    for (size_t j = k + 2; j + 1 < sql.size(); ++j)
        if (sql[j] == close && sql[j + 1] == '\'')
            return j + 2;
    return sql.size();
}

} // namespace

// Turns an N or Q literal into a plain quoted one. N'abc' just loses its prefix; Q'[it's]' has 9
// characters, so the 4 from index 3 are taken and the result is 'it''s'.
std::string standard_string_literal(std::string_view literal)
{
    size_t k = 0;
    if (k < literal.size() && (literal[k] == 'n' || literal[k] == 'N'))
        ++k;
    if (k < literal.size() && literal[k] == '\'')
        return std::string(literal.substr(k));
    // Q'<d>text<d>': the text between the delimiters, its quotes doubled.
    if (literal.size() < k + 5)
        return std::string(literal);
    std::string out = "'";
    // The five characters besides the N are Q, quote, delimiter, delimiter and quote; Q'[]' is
    // exactly that long and gives ''.
    for (char ch : literal.substr(k + 3, literal.size() - k - 5))
        out += ch == '\'' ? std::string("''") : std::string(1, ch);
    return out + "'";
}

// Every pass of the loop moves i forward and pushes one token, so the tokens cover the text
// without gaps. The order of the branches matters: comments come before operators, and prefixed
// literals before words.
std::vector<Token> tokenize(std::string_view sql)
{
    std::vector<Token> out;
    size_t i = 0, n = sql.size();
    // About a token per three characters: a script's short statements grow the list once.
    out.reserve(std::min<size_t>(n / 3 + 1, 1024));
    // Reading past the end gives 0, which matches none of the characters tested for, so the
    // branches can look ahead without their own bounds checks.
    auto at = [&](size_t k) -> unsigned char {
        return k < n ? static_cast<unsigned char>(sql[k]) : 0;
    };
    while (i < n) {
        size_t start = i;
        unsigned char c = at(i);
        Token::Kind kind;
        if (std::isspace(c)) {
            while (i < n && std::isspace(at(i)))
                ++i;
            kind = Token::Space;
        } else if (c == '-' && at(i + 1) == '-') {
            // The newline stays out of the comment and begins the next Space token.
            while (i < n && at(i) != '\n')
                ++i;
            kind = Token::Comment;
        } else if (c == '/' && at(i + 1) == '*') {
            i += 2;
            while (i < n && !(at(i) == '*' && at(i + 1) == '/'))
                ++i;
            i = std::min(n, i + 2);
            kind = Token::Comment;
        } else if (size_t end = quoted_literal_end(sql, i); end != 0) {
            i = end;
            kind = Token::String;
        } else if (c == '\'') {
            ++i;
            while (i < n) {
                if (at(i) == '\'' && at(i + 1) == '\'')
                    i += 2;
                else if (at(i) == '\'') {
                    ++i;
                    break;
                } else
                    ++i;
            }
            kind = Token::String;
        } else if (c == '"') {
            ++i;
            while (i < n && at(i) != '"')
                ++i;
            i = std::min(n, i + 1);
            kind = Token::Quoted;
        } else if (std::isdigit(c) || (c == '.' && std::isdigit(at(i + 1)))) {
            while (i < n && (std::isdigit(at(i)) || at(i) == '.'))
                ++i;
            // The exponent counts only when a digit follows, so 1e+5 is one number, while 1e gives
            // the number 1 and the word e.
            if ((at(i) == 'e' || at(i) == 'E') &&
                (std::isdigit(at(i + 1)) ||
                 ((at(i + 1) == '+' || at(i + 1) == '-') && std::isdigit(at(i + 2))))) {
                i += 2;
                while (i < n && std::isdigit(at(i)))
                    ++i;
            }
            // 1.5d and 2f are BINARY_DOUBLE and BINARY_FLOAT literals.
            if ((at(i) | 0x20) == 'd' || (at(i) | 0x20) == 'f')
                if (!ident_char(at(i + 1)))
                    ++i;
            kind = Token::Number;
        } else if (c == ':' && (ident_char(at(i + 1)) || at(i + 1) == '"')) {
            ++i;
            if (at(i) == '"') {
                ++i;
                while (i < n && at(i) != '"')
                    ++i;
                i = std::min(n, i + 1);
            } else {
                while (i < n && ident_char(at(i)))
                    ++i;
            }
            kind = Token::Bind;
        } else if (ident_start(c)) {
            while (i < n && ident_char(at(i)))
                ++i;
            kind = Token::Word;
        } else {
            ++i;
            // Two-character operators stay one token.
            static const char* kPairs[] = {
                "||", "<=", ">=", "<>", "!=", "^=", ":=", "=>", "**", ".."};
            // c is already consumed, so at(i) is the character after it; without a match the
            // operator is c alone.
            for (const char* p : kPairs)
                if (c == static_cast<unsigned char>(p[0]) &&
                    at(i) == static_cast<unsigned char>(p[1])) {
                    ++i;
                    break;
                }
            kind = Token::Op;
        }
        out.push_back({kind, start, i - start});
    }
    return out;
}

// Takes the tokens from first up to but not including last. The pointers lead into the tokens
// vector, so it must outlive the result and must not grow meanwhile.
std::vector<const Token*> significant_tokens(const std::vector<Token>& tokens, size_t first,
                                             size_t last)
{
    std::vector<const Token*> sig;
    for (size_t i = first; i < tokens.size() && i < last; ++i)
        if (is_significant(tokens[i].kind))
            sig.push_back(&tokens[i]);
    return sig;
}

// Gives positions in place of pointers, for callers that need to step back into the full token
// list.
std::vector<size_t> significant_indices(const std::vector<Token>& tokens)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < tokens.size(); ++i)
        if (is_significant(tokens[i].kind))
            at.push_back(i);
    return at;
}

// Compares the first character only: '<' also matches <= and <>, and '|' matches ||.
bool is_op(std::string_view text, const Token& t, char c)
{
    return t.kind == Token::Op && text[t.pos] == c;
}

// Splits the first parenthesised list into pairs of positions in sig, the second one past the
// item. For (a, f(b, c), d) they are {1,2}, {3,9} and {10,11}; the inner comma is at depth 2 and
// does not split. Without an opening parenthesis the result is empty.
std::vector<ListItem> list_items(std::string_view text, const std::vector<const Token*>& sig)
{
    std::vector<ListItem> items;
    size_t open = 0;
    while (open < sig.size() && !is_op(text, *sig[open], '('))
        ++open;
    int depth = 0;
    size_t item = open + 1;
    for (size_t k = open; k < sig.size(); ++k) {
        if (is_op(text, *sig[k], '('))
            ++depth;
        // The depth drops only on a closing parenthesis, since && skips the decrement otherwise.
        bool closes_list = is_op(text, *sig[k], ')') && --depth == 0;
        if (!closes_list && !(is_op(text, *sig[k], ',') && depth == 1))
            continue;
        // An empty item is left out, so () gives no items.
        if (item < k)
            items.push_back({item, k});
        item = k + 1;
        if (closes_list)
            break;
    }
    return items;
}

// Upper-cased for comparing with keywords; a token of another kind gives an empty string, which
// equals no keyword.
std::string token_word(std::string_view sql, const Token& t)
{
    return t.kind == Token::Word ? ascii_upper(sql.substr(t.pos, t.len)) : std::string();
}

// A quoted name loses its quotes and keeps its case; an unquoted one is upper-cased.
std::string token_name(std::string_view sql, const Token& t)
{
    return t.kind == Token::Quoted ? std::string(sql.substr(t.pos + 1, t.len - 2))
                                   : token_word(sql, t);
}

} // namespace ocilite
