// A statement's significant tokens with the parenthesis depth of each, and the reads the
// statement-typing passes (date comparisons, implicit conversions) share over them: an operator
// test, the END of a CASE, the comparison operators.
#pragma once

#include "statement.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace ocilite {

class DepthWalk {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    explicit DepthWalk(OCIStmt& s) : s_(s), at_(significant_indices(s.tokens))
    {
        depth_.resize(at_.size());
        int d = 0;
        for (size_t k = 0; k < at_.size(); ++k) {
            if (op(k, ")"))
                --d;
            depth_[k] = d;
            if (op(k, "("))
                ++d;
        }
    }

    const Token& tok(size_t k) const { return s_.tokens[at_[k]]; }
    bool op(size_t k, const char* o) const
    {
        return k < at_.size() && tok(k).kind == Token::Op &&
               s_.text.compare(tok(k).pos, tok(k).len, o) == 0;
    }
    bool comparison(size_t k) const
    {
        for (const char* o : {"=", "<", ">", "<=", ">=", "<>", "!=", "^="})
            if (op(k, o))
                return true;
        return false;
    }
    // The second argument of TRUNC or ROUND that makes them the date functions: a text literal
    // that starts with a letter, as a date's format model does (a number's text never does).
    bool date_model_literal(size_t first, size_t last) const
    {
        if (first != last || first >= at_.size() || tok(first).kind != Token::String)
            return false;
        const std::string_view t = std::string_view(s_.text).substr(tok(first).pos, tok(first).len);
        return t.size() > 1 && std::isalpha(static_cast<unsigned char>(t[1]));
    }
    // A text literal with nothing in it ('' or N''): NULL, but of a character type, which decides
    // the type of NVL, DECODE and CASE where it leads.
    bool empty_text_literal(size_t k) const
    {
        if (k >= at_.size() || tok(k).kind != Token::String)
            return false;
        const std::string_view t = std::string_view(s_.text).substr(tok(k).pos, tok(k).len);
        return t == "''" || ((t[0] == 'n' || t[0] == 'N') && t.substr(1) == "''");
    }
    // The END that closes the CASE at k, or npos.
    size_t case_end(size_t k) const
    {
        int open = 0;
        for (size_t j = k; j < at_.size() && depth_[j] >= depth_[k]; ++j) {
            if (depth_[j] != depth_[k] || tok(j).kind != Token::Word)
                continue;
            const std::string w = token_word(s_.text, tok(j));
            if (w == "CASE")
                ++open;
            else if (w == "END" && --open == 0)
                return j;
        }
        return npos;
    }

protected:
    OCIStmt& s_;
    std::vector<size_t> at_;
    std::vector<int> depth_;
};

} // namespace ocilite
