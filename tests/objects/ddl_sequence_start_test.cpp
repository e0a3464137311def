// Where the copy of a sequence starts: at the source's high-water mark, inside the bounds that
// CREATE takes, compared as whole numbers of any length.
#include "objects/ddl_sequence_start.h"

#include "platform/base/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(DdlSequenceStart, TheHighWaterMarkKeptInsideTheBounds)
{
    struct Case {
        const char16_t *last, *increment, *min, *max;
        bool cycle;
        const char16_t* start;
    };
    const Case kCases[] = {
        {u"102", u"1", u"1", u"999999999999999999", false, u"102"},
        {u"-10", u"-1", u"-99999999999999999999999999", u"-1", false, u"-10"},
        {u"5", u"1", u"1", u"9999999999999999999999999999", false, u"5"},
        // Spent: a cycling sequence goes round again, another stays at its bound.
        {u"4", u"1", u"1", u"3", true, u"1"},
        {u"4", u"1", u"1", u"3", false, u"3"},
        {u"-4", u"-1", u"-3", u"-1", true, u"-1"},
        {u"-4", u"-1", u"-3", u"-1", false, u"-3"},
        {u"10000000000000000000000000000", u"1", u"1", u"9999999999999999999999999999", false,
         u"9999999999999999999999999999"},
        {u"30", u"+10", u"-20", u"25", true, u"-20"},
        {u"0", u"1", u"-5", u"5", false, u"0"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ddl_sequence_start(c.last, c.increment, c.min, c.max, c.cycle), c.start)
            << to_utf8(c.last) << " " << to_utf8(c.increment) << " [" << to_utf8(c.min) << ", "
            << to_utf8(c.max) << "]";
}

} // namespace
