// A statement's significant tokens (no blanks, no comments) and the small reads the
// hand-written statement readers share: the word or name at an index, its place in the text, a
// keyword and an operator test, the ")" that closes a "(".
#pragma once

#include "statement.h"

#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ocilite {

struct SignificantTokens {
    const OCIStmt& s;
    std::vector<size_t> sig; // indices into s.tokens of the significant tokens

    explicit SignificantTokens(const OCIStmt& stmt)
        : s(stmt), sig(significant_indices(stmt.tokens))
    {
    }
    std::string word(size_t k) const
    {
        return k < sig.size() ? token_word(s.text, s.tokens[sig[k]]) : std::string();
    }
    const Token& token(size_t k) const { return s.tokens[sig[k]]; }
    // Where token k starts in the text; the text's end past the last token.
    size_t pos(size_t k) const { return k < sig.size() ? s.tokens[sig[k]].pos : s.text.size(); }
    // A name as the dictionary holds it: quoted names as written, others in upper case.
    std::string name(size_t k) const
    {
        if (k >= sig.size())
            return {};
        const Token& t = s.tokens[sig[k]];
        return t.kind == Token::Quoted ? s.text.substr(t.pos + 1, t.len - 2) : word(k);
    }
    // [owner .] name at k, the owner `schema` when none is written; the index after it goes to
    // next.
    std::pair<std::string, std::string> object_name(size_t k, const std::string& schema,
                                                    size_t& next) const
    {
        if (op(k + 1, '.')) {
            next = k + 3;
            return {name(k), name(k + 2)};
        }
        next = k + 1;
        return {schema, name(k)};
    }
    bool is_name(size_t k) const
    {
        return k < sig.size() &&
               (s.tokens[sig[k]].kind == Token::Word || s.tokens[sig[k]].kind == Token::Quoted);
    }
    // Token k is the unquoted keyword `upper` (given in upper case), read without a copy.
    bool is_word(size_t k, std::string_view upper) const
    {
        if (k >= sig.size())
            return false;
        const Token& t = s.tokens[sig[k]];
        if (t.kind != Token::Word || t.len != upper.size())
            return false;
        for (size_t i = 0; i < upper.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(s.text[t.pos + i])) != upper[i])
                return false;
        return true;
    }
    bool op(size_t k, char c) const
    {
        return k < sig.size() && s.tokens[sig[k]].kind == Token::Op &&
               s.text[s.tokens[sig[k]].pos] == c;
    }
    // The ")" that closes the "(" at k; sig.size() when none does.
    size_t match(size_t k) const
    {
        int d = 0;
        for (size_t j = k; j < sig.size(); ++j) {
            if (op(j, '('))
                ++d;
            if (op(j, ')') && --d == 0)
                return j;
        }
        return sig.size();
    }
    // The last keyword `upper` outside parentheses in [from, to); to when none is.
    size_t last_top_word(size_t from, size_t to, std::string_view upper) const
    {
        size_t found = to;
        int depth = 0;
        for (size_t j = from; j < to; ++j) {
            depth += op(j, '(') ? 1 : op(j, ')') ? -1 : 0;
            if (depth == 0 && is_word(j, upper))
                found = j;
        }
        return found;
    }
};

} // namespace ocilite
