// Identifier checks and literal quoting for SQL text the layer builds.
#include "oracle/sql_name.h"

namespace {

bool is_ascii_letter(WCHAR c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Blanks and punctuation outside ASCII would end a name in the server's parser too.
bool is_wide_letter(WCHAR c)
{
    return c >= 0x80 && c != 0x3000 && !(c >= 0xFF01 && c <= 0xFF0F) && c != 0xFF1B &&
           c != 0xFF1D && c != 0x3001 && c != 0x3002;
}

bool is_name_char(WCHAR c)
{
    return is_ascii_letter(c) || is_wide_letter(c) || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$' || c == u'#';
}

// The end of one plain or quoted part starting at p, or null when none starts there.
const WCHAR* name_part_end(const WCHAR* p)
{
    if (*p == u'"') {
        const WCHAR* q = p + 1;
        while (*q && *q != u'"')
            ++q;
        return *q == u'"' && q > p + 1 ? q + 1 : nullptr;
    }
    if (!is_ascii_letter(*p) && !is_wide_letter(*p))
        return nullptr;
    while (is_name_char(*p))
        ++p;
    return p;
}

} // namespace

bool oci_is_plain_identifier(const WCHAR* text)
{
    if (!text || *text == u'"')
        return false;
    const WCHAR* end = name_part_end(text);
    return end && *end == 0;
}

bool oci_is_object_name(const WCHAR* text)
{
    if (!text)
        return false;
    bool in_link = false;
    const WCHAR* p = text;
    for (;;) {
        p = name_part_end(p);
        if (!p)
            return false;
        if (*p == 0)
            return true;
        if (*p == u'@' && !in_link)
            in_link = true;
        else if (*p != u'.')
            return false;
        ++p;
    }
}

std::u16string oci_literal_body(const WCHAR* text)
{
    std::u16string out;
    for (const WCHAR* p = text ? text : u""; *p; ++p) {
        out.push_back(*p);
        if (*p == u'\'')
            out.push_back(u'\'');
    }
    return out;
}
