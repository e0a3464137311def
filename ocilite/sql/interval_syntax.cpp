// The datetime difference (d1 - d2) DAY [(p)] TO SECOND [(s)] as a call that makes the interval
// and checks its leading precision. The YEAR TO MONTH form is refused: its rounding of a part
// month is not one ocilite can promise to match.
#include "translate_pass.h"

namespace ocilite {
namespace {

// The number in "(n)" at k, and the index past it; the default when there is none.
size_t read_precision(Pass& p, size_t k, std::string& value)
{
    if (p.is(k, "(") && p.at(k + 1).kind == Token::Number && p.is(k + 2, ")")) {
        value = p.at(k + 1).text;
        for (size_t j = k; j <= k + 2; ++j)
            p.at(j).text.clear();
        return k + 3;
    }
    return k;
}

} // namespace

void interval_difference_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    Pass p(toks);
    for (size_t k = 1; k + 2 < p.size(); ++k) {
        if (!p.is(k - 1, ")") || !(p.word(k, "DAY") || p.word(k, "YEAR")))
            continue;
        size_t open = p.match(k - 1);
        if (open == Pass::npos)
            continue;
        if (p.word(k, "YEAR")) {
            if (p.word(k + 1, "TO") || p.is(k + 1, "(")) {
                error = {kUnimplemented, p.at(k).pos, "(date - date) YEAR TO MONTH"};
                return;
            }
            continue;
        }
        std::string leading = "2", fraction = "6";
        size_t to = read_precision(p, k + 1, leading);
        if (!p.word(to, "TO") || !p.word(to + 1, "SECOND"))
            continue;
        p.at(k).text.clear();
        p.at(to).text.clear();
        p.at(to + 1).text.clear();
        read_precision(p, to + 2, fraction);
        p.at(open).before.insert(0, "OCILITE_DAY_TO_SECOND(");
        p.at(k - 1).after += ", " + leading + ", " + fraction + ")";
    }
}

} // namespace ocilite
