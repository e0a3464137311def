// expr AT TIME ZONE zone and expr AT LOCAL, as calls of the functions that move an instant
// into a zone.
#include "translate_pass.h"

namespace ocilite {

void time_zone_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    for (size_t k = 1; k + 1 < p.size(); ++k) {
        if (!p.word(k, "AT"))
            continue;
        bool local = p.word(k + 1, "LOCAL");
        if (!local && !(p.word(k + 1, "TIME") && p.word(k + 2, "ZONE") && k + 3 < p.size()))
            continue;
        size_t first = operand_first(p, k - 1, false);
        if (first == Pass::npos || first >= k)
            continue;
        OutTok& start = p.at(first);
        start.before.insert(0, local ? "OCILITE_AT_LOCAL(" : "OCILITE_AT_ZONE(");
        if (local) {
            p.at(k - 1).after += ")";
            p.at(k).text.clear();
            p.at(k + 1).text.clear();
            continue;
        }
        size_t last = operand_last(p, k + 3, false);
        p.at(k).text = ",";
        p.at(k + 1).text.clear();
        p.at(k + 2).text.clear();
        p.at(last == Pass::npos || last < k + 3 ? k + 3 : last).after += ")";
    }
}

} // namespace ocilite
