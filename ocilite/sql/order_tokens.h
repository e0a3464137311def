// Tokens that the order passes put into a statement: copies of operands and new calls, each
// carrying the position of the token it stands for, so that errors still point into the text.
#pragma once
#include <string>
#include <vector>

#include "translate_pass.h"

namespace ocilite {

inline OutTok made(const OutTok& at, Token::Kind kind, const std::string& text)
{
    OutTok t{kind, text, at.pos, at.len};
    t.added = true;
    return t;
}

// The raw tokens from the significant token first to last, copied; the copy is marked as added
// unless it is to stand for the originals.
inline std::vector<OutTok> copy_of(std::vector<OutTok>& toks, Pass& p, size_t first, size_t last,
                                   bool added = true)
{
    size_t from = static_cast<size_t>(&p.at(first) - toks.data());
    size_t to = static_cast<size_t>(&p.at(last) - toks.data());
    std::vector<OutTok> copy(toks.begin() + static_cast<long>(from),
                             toks.begin() + static_cast<long>(to) + 1);
    for (OutTok& t : copy)
        t.added = t.added || added;
    return copy;
}

inline std::vector<OutTok> as_added(std::vector<OutTok> t)
{
    for (OutTok& x : t)
        x.added = true;
    return t;
}

class TokenBuilder {
public:
    explicit TokenBuilder(const OutTok& at) : at_(at) {}
    TokenBuilder& word(const std::string& w)
    {
        out.push_back(made(at_, Token::Space, " "));
        out.push_back(made(at_, Token::Word, w));
        out.push_back(made(at_, Token::Space, " "));
        return *this;
    }
    TokenBuilder& op(const std::string& o)
    {
        out.push_back(made(at_, Token::Op, o));
        return *this;
    }
    TokenBuilder& raw(Token::Kind kind, const std::string& text)
    {
        out.push_back(made(at_, kind, text));
        return *this;
    }
    TokenBuilder& tokens(const std::vector<OutTok>& t)
    {
        out.insert(out.end(), t.begin(), t.end());
        return *this;
    }
    TokenBuilder& open(const std::string& fn) { return raw(Token::Word, fn).op("("); }
    TokenBuilder& call(const std::string& fn, const std::vector<OutTok>& arg)
    {
        return open(fn).tokens(arg).op(")");
    }
    std::vector<OutTok> out;

private:
    OutTok at_;
};

inline void replace_range(std::vector<OutTok>& toks, Pass& p, size_t first, size_t last,
                          std::vector<OutTok> with)
{
    auto from = toks.begin() + (&p.at(first) - toks.data());
    auto to = toks.begin() + (&p.at(last) - toks.data()) + 1;
    auto at = toks.erase(from, to);
    toks.insert(at, with.begin(), with.end());
}

inline size_t raw_index(std::vector<OutTok>& toks, Pass& p, size_t k)
{
    return static_cast<size_t>(&p.at(k) - toks.data());
}

// The first token of the left operand of the comparison whose operator is at op (npos when a
// CASE in it is unbalanced).
size_t comparison_left_start(Pass& p, size_t op);

// The ORDER BY at k of a frame RANGE n PRECEDING | FOLLOWING: its key measured as SQLite can
// (OCILITE_RANGE_KEY), INTERVAL offsets in days, wide offsets refused. The tokens it added.
size_t range_frame_key(std::vector<OutTok>& toks, Pass& p, size_t k, TranslateError& error);

} // namespace ocilite
