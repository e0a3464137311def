/*
 * Pins down the behaviour of CString member by member: lengths, clamping of positions out of
 * range, the values editing calls return, and raw buffer access. Most tests apply a chain of edits
 * to one string, so a later expectation depends on the edits before it.
 */
#include "platform/base/cstring.h"

#include "support/u16.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CString, ConstructionAccessAndConcatenation)
{
    CString a(u"abc"), b(u"abcdef", 2), c(u'x', 3), d(std::u16string(u"表"));
    CString n(static_cast<const WCHAR*>(nullptr));
    EXPECT_EQ(a.GetLength(), 3);
    EXPECT_EQ(b, u"ab");
    EXPECT_EQ(c, u"xxx");
    EXPECT_TRUE(n.IsEmpty());
    EXPECT_EQ(a.GetAt(1), u'b');
    EXPECT_EQ(a[2], u'c');
    EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(d)), u"表");
    CString s = a + u"-" + d + u'!';
    s += CString(u"?");
    s += u'.';
    EXPECT_EQ(s, u"abc-表!?.");
    EXPECT_EQ(u"<" + a, u"<abc");
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, SubstringsAndSearch)
{
    CString s(u"SELECT * FROM EMP");
    EXPECT_EQ(s.Left(6), u"SELECT");
    // Counts and positions outside the string are clamped, not errors: too many gives the whole
    // string, a negative count or a start past the end gives an empty one.
    EXPECT_EQ(s.Left(99), s);
    EXPECT_EQ(s.Left(-1), u"");
    EXPECT_EQ(s.Mid(9), u"FROM EMP");
    EXPECT_EQ(s.Mid(9, 4), u"FROM");
    EXPECT_EQ(s.Mid(50), u"");
    EXPECT_EQ(s.Right(3), u"EMP");
    EXPECT_EQ(s.Find(u'E'), 1);
    // The second argument is where the search starts, but the result still counts from the
    // beginning of the string.
    EXPECT_EQ(s.Find(u'E', 2), 3);
    EXPECT_EQ(s.Find(u"EMP"), 14);
    EXPECT_EQ(s.Find(u"EMP", 15), -1);
    EXPECT_EQ(s.Find(u'E', 99), -1);
    EXPECT_EQ(s.ReverseFind(u'E'), 14);
    EXPECT_EQ(s.ReverseFind(u'z'), -1);
}

TEST(CString, EditingMembers)
{
    CString s(u"a,b,,c");
    EXPECT_EQ(s.Replace(u',', u';'), 3);
    EXPECT_EQ(s, u"a;b;;c");
    // Replace returns the number of replacements. The string goes from "a;b;;c" to "a;b--c", which
    // leaves one semicolon for the next call.
    EXPECT_EQ(s.Replace(u";;", u"--"), 1);
    EXPECT_EQ(s.Replace(u";", u""), 1);
    EXPECT_EQ(s, u"ab--c");
    EXPECT_EQ(s.Remove(u'-'), 2);
    // Insert and Delete return the new length. From "abc": "aXbc" is 4, and position 99 is clamped
    // to the end, giving 5.
    EXPECT_EQ(s.Insert(1, u'X'), 4);
    EXPECT_EQ(s.Insert(99, u"表"), 5);
    EXPECT_EQ(s, u"aXbc表");
    EXPECT_EQ(s.Delete(1, 2), 3);
    EXPECT_EQ(s.Delete(2, 99), 2);
    EXPECT_EQ(s, u"ac");
    CString m(u"Mix ＡＢ é");
    // Only ASCII letters change case; the full-width and accented ones stay as they are.
    EXPECT_EQ(CString(m).MakeUpper(), u"MIX ＡＢ é");
    EXPECT_EQ(CString(m).MakeLower(), u"mix ＡＢ é");
    CString t(u" \t x y \r\n");
    EXPECT_EQ(CString(t).Trim(), u"x y");
    EXPECT_EQ(CString(t).TrimLeft(), u"x y \r\n");
    EXPECT_EQ(CString(t).TrimRight(), u" \t x y");
    EXPECT_EQ(CString(u"xxaxx").Trim(u'x'), u"a");
    EXPECT_EQ(CString(u"-=a=-").Trim(u"-="), u"a");
    // The ideographic space U+3000 does not count as white space for Trim.
    EXPECT_EQ(CString(u"\u3000a").Trim(), u"\u3000a");
}

TEST(CString, BufferAccess)
{
    CString s(u"ab");
    WCHAR* p = s.GetBuffer(10);
    // Six units: the five letters and the terminator, which ReleaseBuffer without an argument
    // needs to find the length.
    std::memcpy(p, u"hello", 6 * sizeof(WCHAR));
    s.ReleaseBuffer();
    EXPECT_EQ(s, u"hello");
    p = s.GetBufferSetLength(3);
    p[0] = u'H';
    // An explicit length cuts "Hel" to "He" without looking for a terminator.
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, u"He");
}

TEST(CString, ComparisonAndFormat)
{
    CString a(u"abc");
    EXPECT_TRUE(a == u"abc");
    EXPECT_TRUE(a != u"abd");
    EXPECT_TRUE(a < CString(u"abd"));
    EXPECT_LT(a.Compare(u"abd"), 0);
    EXPECT_GT(a.Compare(u"ab"), 0);
    EXPECT_EQ(a.CompareNoCase(u"ABC"), 0);
    EXPECT_LT(a.CompareNoCase(u"ABD"), 0);
    EXPECT_NE(CString(u"ａ").CompareNoCase(u"Ａ"), 0);
    CString f;
    f.Format(u"%s=%d", a, 5);
    f.AppendFormat(u" (%.1f)", 0.25);
    // 0.25 is exact in binary, so "%.1f" meets a true tie and rounds to the even digit, 0.2.
    EXPECT_EQ(f, u"abc=5 (0.2)");
}
