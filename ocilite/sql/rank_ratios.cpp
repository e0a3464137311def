// CUME_DIST() and PERCENT_RANK() as window functions: the engine reckons them in binary
// doubles, Oracle in NUMBER. Both become exact quotients of counts the engine gives.
#include "order_tokens.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

// The tokens of a window's PARTITION BY, from open + 1 to before its ORDER BY (all when none).
std::vector<OutTok> partition_of(std::vector<OutTok>& toks, Pass& p, size_t open, size_t close)
{
    size_t end = close;
    for (size_t j = open + 1; j < close; ++j)
        if (p.depth(j) == p.depth(open) + 1 && p.word(j, "ORDER")) {
            end = j;
            break;
        }
    return end == open + 1 ? std::vector<OutTok>{} : copy_of(toks, p, open + 1, end - 1);
}

std::vector<OutTok> over(const OutTok& at, const std::vector<OutTok>& window)
{
    return TokenBuilder(at).word("OVER").op("(").tokens(window).op(")").out;
}

// CUME_DIST: the rows up to the last peer over the partition's rows. PERCENT_RANK: (rank - 1)
// over (rows - 1), 0 for a partition of one row.
std::vector<OutTok> exact_ratio(const OutTok& at, bool cume, const std::vector<OutTok>& window,
                                const std::vector<OutTok>& partition)
{
    std::vector<OutTok> all_rows = TokenBuilder(at)
                                       .raw(Token::Word, "COUNT")
                                       .op("(")
                                       .op("*")
                                       .op(")")
                                       .tokens(over(at, partition))
                                       .out;
    TokenBuilder b(at);
    if (cume)
        return b.open("OCILITE_DIV")
            .raw(Token::Word, "COUNT")
            .op("(")
            .op("*")
            .op(")")
            .tokens(over(at, window))
            .op(",")
            .tokens(all_rows)
            .op(")")
            .out;
    return b.open("COALESCE")
        .open("OCILITE_DIV")
        .raw(Token::Word, "RANK")
        .op("(")
        .op(")")
        .tokens(over(at, window))
        .op("-")
        .raw(Token::Number, "1")
        .op(",")
        .open("NULLIF")
        .tokens(all_rows)
        .op("-")
        .raw(Token::Number, "1")
        .op(",")
        .raw(Token::Number, "0")
        .op(")")
        .op(")")
        .op(",")
        .raw(Token::Number, "0")
        .op(")")
        .out;
}

} // namespace

void rank_ratio_pass(std::vector<OutTok>& toks)
{
    for (size_t from = 0;;) {
        Pass p(toks);
        size_t k = from;
        while (k + 3 < p.size() &&
               !((p.word(k, "CUME_DIST") || p.word(k, "PERCENT_RANK")) && p.is(k + 1, "(") &&
                 p.is(k + 2, ")") && p.word(k + 3, "OVER")))
            ++k;
        if (k + 4 >= p.size() || !p.is(k + 4, "("))
            return;
        from = k + 1;
        const size_t close = p.match(k + 4);
        if (close == Pass::npos)
            return;
        const std::vector<OutTok> window = close == k + 5
                                               ? std::vector<OutTok>{}
                                               : copy_of(toks, p, k + 5, close - 1);
        const std::vector<OutTok> ratio = exact_ratio(
            p.at(k), p.word(k, "CUME_DIST"), window, partition_of(toks, p, k + 4, close));
        replace_range(toks, p, k, close, ratio);
    }
}

} // namespace ocilite
