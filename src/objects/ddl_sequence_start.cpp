// A sequence's high-water mark as the start of its copy, compared as whole-number text, since
// the server's bounds (28 digits) pass what a machine number holds.
#include "objects/ddl_sequence_start.h"

namespace {

// The number without blanks and a plus sign or leading zeros; "0" for none.
std::u16string_view Trimmed(std::u16string_view text, bool& negative)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    negative = !text.empty() && text.front() == u'-';
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+'))
        text.remove_prefix(1);
    while (text.size() > 1 && text.front() == u'0')
        text.remove_prefix(1);
    if (text == u"0" || text.empty())
        negative = false;
    return text.empty() ? u"0" : text;
}

// -1, 0 or 1 as a is below, at or above b.
int CompareWhole(std::u16string_view a, std::u16string_view b)
{
    bool aNegative = false, bNegative = false;
    a = Trimmed(a, aNegative);
    b = Trimmed(b, bNegative);
    if (aNegative != bNegative)
        return aNegative ? -1 : 1;
    int magnitude = a.size() != b.size() ? (a.size() < b.size() ? -1 : 1) : a.compare(b);
    magnitude = magnitude < 0 ? -1 : magnitude > 0 ? 1 : 0;
    return aNegative ? -magnitude : magnitude;
}

} // namespace

std::u16string ddl_sequence_start(std::u16string_view last, std::u16string_view increment,
                                  std::u16string_view min, std::u16string_view max, bool cycle)
{
    bool descending = false;
    Trimmed(increment, descending);
    if (CompareWhole(last, max) > 0)
        return std::u16string(cycle && !descending ? min : max);
    if (CompareWhole(last, min) < 0)
        return std::u16string(cycle && descending ? max : min);
    return std::u16string(last);
}
