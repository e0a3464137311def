// expr AT TIME ZONE zone and expr AT LOCAL, as calls of the functions that move an instant
// into a zone; comparisons with a value that has a zone, by instant.
#include "translate_pass.h"

namespace ocilite {
namespace {

// An operand whose first token shows it gives a value with a zone.
bool zoned_operand(Pass& p, size_t first)
{
    const OutTok& t = p.at(first);
    if (t.before.rfind("OCILITE_TIMESTAMP_LITERAL(", 0) == 0)
        return true;
    for (const char* w :
         {"OCILITE_SYSTIMESTAMP()", "OCILITE_SYSTIMESTAMP", "OCILITE_CURRENT_TIMESTAMP()",
          "OCILITE_CURRENT_TIMESTAMP", "TO_TIMESTAMP_TZ", "FROM_TZ"})
        if (p.word(first, w))
            return true;
    return false;
}

bool ordering(Pass& p, size_t k)
{
    for (const char* op : {"=", "<>", "!=", "^=", "<", "<=", ">", ">="})
        if (p.is(k, op))
            return true;
    return false;
}

// The = at k assigns in an UPDATE's or MERGE's SET list rather than compares.
bool assigns(Pass& p, size_t k)
{
    for (size_t j = k; j-- > 0;) {
        if (p.depth(j) < p.depth(k) || p.word(j, "WHERE") || p.word(j, "ON") || p.word(j, "WHEN") ||
            p.word(j, "SELECT"))
            return false;
        if (p.word(j, "SET"))
            return true;
    }
    return false;
}

} // namespace

// Oracle compares a value with a zone and a DATE or TIMESTAMP by instant, the latter taken in
// the session's zone; so do two values with zones, whatever zone each keeps.
void zoned_comparison_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    for (size_t k = 1; k + 1 < p.size(); ++k) {
        if (!ordering(p, k))
            continue;
        size_t first = operand_first(p, k - 1, false);
        size_t last = operand_last(p, k + 1, false);
        if (first == Pass::npos || last == Pass::npos || first >= k || last <= k)
            continue;
        // An operand moved by AT TIME ZONE or AT LOCAL keeps its text comparison. Whether the =
        // assigns reads back to its clause, so it is asked last: thousands of plain comparisons
        // would read the statement over again each.
        bool moved =
            (p.word(first - 1, "ZONE") && p.word(first - 2, "TIME") && p.word(first - 3, "AT")) ||
            (p.word(k - 1, "LOCAL") && p.word(k - 2, "AT")) || p.word(last + 1, "AT");
        bool left = zoned_operand(p, first), right = zoned_operand(p, k + 1);
        if (moved || (!left && !right) || assigns(p, k))
            continue;
        if (!left) {
            p.at(first).before.insert(0, "OCILITE_ZONED_VALUE(");
            p.at(k - 1).after += ")";
        }
        if (!right) {
            p.at(k + 1).before.insert(0, "OCILITE_ZONED_VALUE(");
            p.at(last).after += ")";
        }
        p.at(first).before.insert(0, "(");
        p.at(k - 1).after += ") COLLATE OCILITE_INSTANT";
    }
}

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
