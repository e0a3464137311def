// CString members that are more than one line.
#include "platform/base/cstring.h"

#include <algorithm>

namespace {

// The ideographic space U+3000 is not in this set, so the plain Trim() keeps it.
bool is_blank(WCHAR c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Upper and lower case lie 32 apart in ASCII ('A' 65, 'a' 97); full-width and accented letters
// come back unchanged.
WCHAR ascii_lower(WCHAR c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c;
}
WCHAR ascii_upper(WCHAR c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 32) : c;
}

// A string_view must not be built from a null pointer, so null is turned into the empty view here
// and callers need no check.
std::u16string_view view_of(const WCHAR* s)
{
    return s ? std::u16string_view(s) : std::u16string_view();
}

// Counts the matching units first and erases them in one go, so the rest of the string moves only
// once.
template <class Pred> void trim_left(std::u16string& s, Pred pred)
{
    size_t i = 0;
    while (i < s.size() && pred(s[i]))
        ++i;
    s.erase(0, i);
}

template <class Pred> void trim_right(std::u16string& s, Pred pred)
{
    size_t n = s.size();
    while (n > 0 && pred(s[n - 1]))
        --n;
    s.resize(n);
}

// The predicate holds a view, not a copy: chars must stay valid while it is in use. A null or
// empty set matches nothing, so trimming with it changes nothing.
auto in_set(const WCHAR* chars)
{
    std::u16string_view set = view_of(chars);
    return [set](WCHAR c) { return set.find(c) != std::u16string_view::npos; };
}

auto is_char(WCHAR ch)
{
    return [ch](WCHAR c) { return c == ch; };
}

} // namespace

// Takes exactly count units, embedded NULs included, so s must really hold that many.
void CString::Append(const WCHAR* s, int count)
{
    if (s && count > 0)
        m_str.append(s, static_cast<size_t>(count));
}

CString CString::Left(int count) const
{
    size_t n = count > 0 ? std::min(static_cast<size_t>(count), m_str.size()) : 0;
    return CString(m_str.substr(0, n));
}

CString CString::Mid(int first) const
{
    // The full length is more than remains after first, and substr cuts it to what is there.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    size_t start = first > 0 ? std::min(static_cast<size_t>(first), m_str.size()) : 0;
    size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    return CString(m_str.substr(start, n));
}

CString CString::Right(int count) const
{
    size_t n = count > 0 ? std::min(static_cast<size_t>(count), m_str.size()) : 0;
    // Right(2) of "abcd" is substr(4 - 2), "cd"; with count 0 the start equals the size, which
    // substr accepts and answers with an empty string.
    return CString(m_str.substr(m_str.size() - n));
}

int CString::Find(WCHAR ch, int start) const
{
    if (start < 0 || static_cast<size_t>(start) >= m_str.size())
        return -1;
    size_t at = m_str.find(ch, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const WCHAR* sub, int start) const
{
    // A start equal to the length is allowed here, unlike in the single-character search: an empty
    // sub is found there, so Find(u"", 3) on "abc" gives 3.
    if (!sub || start < 0 || static_cast<size_t>(start) > m_str.size())
        return -1;
    size_t at = m_str.find(sub, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR ch) const
{
    size_t at = m_str.rfind(ch);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(WCHAR from, WCHAR to)
{
    int count = 0;
    for (WCHAR& c : m_str)
        if (c == from) {
            c = to;
            ++count;
        }
    return count;
}

// Builds the result in a separate string and assigns it last, so from and to may point into this
// string's own buffer. The search resumes after each match in the old text, so inserted text is
// not searched again: "aa" with "a" to "ab" gives "abab" and returns 2.
int CString::Replace(const WCHAR* from, const WCHAR* to)
{
    std::u16string_view f = view_of(from), t = view_of(to);
    // An empty pattern would match at every position without moving pos, and the loop would not
    // end.
    if (f.empty())
        return 0;
    int count = 0;
    std::u16string out;
    size_t pos = 0;
    for (size_t at; (at = m_str.find(f, pos)) != std::u16string::npos; pos = at + f.size()) {
        out.append(m_str, pos, at - pos);
        out.append(t);
        ++count;
    }
    if (count > 0) {
        out.append(m_str, pos, std::u16string::npos);
        m_str = std::move(out);
    }
    return count;
}

int CString::Remove(WCHAR ch)
{
    size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, WCHAR ch)
{
    // The terminated pair makes ch a string; a ch of 0 therefore inserts nothing.
    WCHAR s[2] = {ch, 0};
    return Insert(index, s);
}

int CString::Insert(int index, const WCHAR* s)
{
    size_t at = index > 0 ? std::min(static_cast<size_t>(index), m_str.size()) : 0;
    m_str.insert(at, view_of(s));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // An index outside the string deletes nothing, whereas Insert clamps it; a count past the end
    // is cut by erase.
    if (index >= 0 && count > 0 && static_cast<size_t>(index) < m_str.size())
        m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::MakeUpper()
{
    for (WCHAR& c : m_str)
        c = ascii_upper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (WCHAR& c : m_str)
        c = ascii_lower(c);
    return *this;
}

CString& CString::Trim()
{
    // The right end goes first, leaving fewer units for the left trim to move.
    return TrimRight().TrimLeft();
}
CString& CString::Trim(WCHAR ch)
{
    return TrimRight(ch).TrimLeft(ch);
}
CString& CString::Trim(const WCHAR* chars)
{
    return TrimRight(chars).TrimLeft(chars);
}

CString& CString::TrimLeft()
{
    trim_left(m_str, is_blank);
    return *this;
}

CString& CString::TrimLeft(WCHAR ch)
{
    trim_left(m_str, is_char(ch));
    return *this;
}

CString& CString::TrimLeft(const WCHAR* chars)
{
    trim_left(m_str, in_set(chars));
    return *this;
}

CString& CString::TrimRight()
{
    trim_right(m_str, is_blank);
    return *this;
}

CString& CString::TrimRight(WCHAR ch)
{
    trim_right(m_str, is_char(ch));
    return *this;
}

CString& CString::TrimRight(const WCHAR* chars)
{
    trim_right(m_str, in_set(chars));
    return *this;
}

// Growing pads with NULs that count towards the length until ReleaseBuffer is called: after
// GetBuffer(260) and a write of "abc" with its terminator, ReleaseBuffer() brings the length from
// 260 to 3.
LPWSTR CString::GetBuffer(int minLength)
{
    if (minLength > 0 && static_cast<size_t>(minLength) > m_str.size())
        m_str.resize(static_cast<size_t>(minLength));
    return m_str.data();
}

LPWSTR CString::GetBufferSetLength(int length)
{
    m_str.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A newLength beyond the current size matches neither branch and leaves the string as it is.
    if (newLength < 0)
        m_str.resize(std::u16string_view(m_str.c_str()).size());
    else if (static_cast<size_t>(newLength) <= m_str.size())
        m_str.resize(static_cast<size_t>(newLength));
}

int CString::Compare(const WCHAR* s) const
{
    // Compares unit values, not code points, so a surrogate pair sorts before U+E000 to U+FFFF.
    int r = std::u16string_view(m_str).compare(view_of(s));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Folding to lower case also sets the order: '_' (95) sorts before 'b' (98) here, though Compare
// puts it after 'B' (66). When the common part is equal, the shorter string is the smaller.
int CString::CompareNoCase(const WCHAR* s) const
{
    std::u16string_view b = view_of(s);
    size_t n = std::min(m_str.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        WCHAR x = ascii_lower(m_str[i]), y = ascii_lower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return m_str.size() == b.size() ? 0 : m_str.size() < b.size() ? -1 : 1;
}
