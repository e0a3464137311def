// The unit searches: hits in the vector stride and in the tail, sets too big to search.
#include "text/unit_search.h"

#include <gtest/gtest.h>

#include <string>

TEST(UnitSearch, FindsTheFirstUnitOfTheSetWhereverItLies)
{
    struct Case {
        std::u16string text;
        std::u16string set;
        long expected; // offset, or the length when none
    };
    const std::u16string pad(21, u'x');
    const Case kCases[] = {
        {u"", u";", 0},
        {u"abc", u";", 3},
        {u";", u";", 0},
        {pad + u";" + pad, u";", 21},
        {pad + u"'-" + pad, u"-'", 21},
        {pad + pad + u"\x3042;", u"\x3042", 42},
        {pad.substr(0, 18) + u"*", u"/*", 18},
        {pad, u"", 21},
        {u"123", u"abcdefghijklmnopqrstuvwxyz", 0}, // more than a set holds: stops everywhere
    };
    for (const Case& c : kCases) {
        CUnitSet set(c.set);
        const char16_t* begin = c.text.data();
        EXPECT_EQ(set.FindFirst(begin, begin + c.text.size()) - begin, c.expected)
            << std::string(c.text.begin(), c.text.end());
    }
    const std::u16string rows = pad + u"\r\n" + pad + u"\n";
    EXPECT_EQ(FindLineBreak(rows.data(), rows.data() + rows.size()) - rows.data(), 21);
    EXPECT_EQ(FindLineBreak(rows.data() + 23, rows.data() + rows.size()) - rows.data(), 44);
}
