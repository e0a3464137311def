// CString: the UTF-16 string class of the program's interfaces, over std::u16string, with the
// members the program uses. Indexes and lengths are in UTF-16 units; letter case changes and
// case-blind comparison touch ASCII letters only. Values: one thread per object, as any string.
#pragma once

#include "platform/base/wformat.h"
#include "platform/base/win_types.h"

#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const WCHAR* s) : m_str(s ? s : u"") {}
    CString(const WCHAR* s, int count) : m_str(s ? s : u"", s && count > 0 ? count : 0) {}
    CString(WCHAR ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}
    CString(std::u16string s) : m_str(std::move(s)) {}
    CString(std::u16string_view s) : m_str(s) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    WCHAR GetAt(int i) const { return m_str.at(static_cast<size_t>(i)); }
    WCHAR operator[](int i) const { return GetAt(i); }
    operator LPCWSTR() const { return m_str.c_str(); }
    LPCWSTR GetString() const { return m_str.c_str(); }
    const std::u16string& str() const { return m_str; }

    template <class... A> void Format(wfmt_string<A...> fmt, const A&... args)
    {
        m_str.clear();
        wfmt_append<A...>(m_str, fmt, args...);
    }
    template <class... A> void AppendFormat(wfmt_string<A...> fmt, const A&... args)
    {
        wfmt_append<A...>(m_str, fmt, args...);
    }

    void Append(const CString& s) { m_str += s.m_str; }
    void Append(const WCHAR* s) { m_str += s ? s : u""; }
    void Append(const WCHAR* s, int count);
    void AppendChar(WCHAR ch) { m_str.push_back(ch); }
    CString& operator=(const WCHAR* s)
    {
        m_str = s ? s : u"";
        return *this;
    }
    CString& operator+=(const CString& s)
    {
        Append(s);
        return *this;
    }
    CString& operator+=(const WCHAR* s)
    {
        Append(s);
        return *this;
    }
    CString& operator+=(WCHAR ch)
    {
        m_str.push_back(ch);
        return *this;
    }

    // Positions and counts are clamped to the string: a negative one counts as 0, one past the
    // end takes what there is.
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    int Find(WCHAR ch, int start = 0) const;
    int Find(const WCHAR* sub, int start = 0) const;
    int ReverseFind(WCHAR ch) const;
    int Replace(WCHAR from, WCHAR to);
    int Replace(const WCHAR* from, const WCHAR* to);
    int Remove(WCHAR ch);
    int Insert(int index, WCHAR ch);
    int Insert(int index, const WCHAR* s);
    int Delete(int index, int count = 1);

    CString& MakeUpper();
    CString& MakeLower();
    // Blanks are space, tab, CR, LF, VT and FF.
    CString& Trim();
    CString& Trim(WCHAR ch);
    CString& Trim(const WCHAR* chars);
    CString& TrimLeft();
    CString& TrimLeft(WCHAR ch);
    CString& TrimLeft(const WCHAR* chars);
    CString& TrimRight();
    CString& TrimRight(WCHAR ch);
    CString& TrimRight(const WCHAR* chars);

    // The buffer stays valid until the next change of the string; ReleaseBuffer(-1) takes the
    // length up to the first NUL.
    LPWSTR GetBuffer(int minLength = 0);
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    int Compare(const WCHAR* s) const;
    int CompareNoCase(const WCHAR* s) const;

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const WCHAR* b) { return a.Compare(b) == 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
    friend bool operator<(const CString& a, const WCHAR* b) { return a.Compare(b) < 0; }

    friend CString operator+(const CString& a, const CString& b)
    {
        return CString(a.m_str + b.m_str);
    }
    friend CString operator+(const CString& a, const WCHAR* b)
    {
        CString r(a);
        r.Append(b);
        return r;
    }
    friend CString operator+(const WCHAR* a, const CString& b)
    {
        CString r(a);
        r.Append(b);
        return r;
    }
    friend CString operator+(const CString& a, WCHAR ch)
    {
        CString r(a);
        r += ch;
        return r;
    }

private:
    std::u16string m_str;
};
