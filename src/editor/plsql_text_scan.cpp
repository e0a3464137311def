// Backward searches of the PL/SQL scans and the escaping of names put into their patterns.
#include "editor/plsql_text_scan.h"

#include "text/lex_class_cache.h"

#include <string_view>

namespace {

constexpr std::u16string_view kPatternOperators = u"\\^$.|?*+()[]{}";

} // namespace

CString EscapePatternLiteral(const CString& text)
{
    CString escaped;
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR c = text[i];
        if (kPatternOperators.find(c) != std::u16string_view::npos)
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

bool SearchBack(CEditData* text, rx_pattern* pattern)
{
    if (pattern == nullptr)
        return false;
    const POINT caret = text->m_caret;
    POINT found = caret;
    int length = -1;
    if (caret.x > 0) {
        const int column = text->SearchInLine(caret.y, caret.x, -1, &length, pattern);
        if (column >= 0)
            found = {column, caret.y};
        else
            length = -1;
        if (column < 0 && text->m_searchStatus != RX_NOT_FOUND)
            return false;
    }
    if (length < 0)
        length = text->SearchLines(&found, -1, caret.y - 1, caret.y, pattern);
    if (length < 0)
        return false;
    text->m_caret = found;
    return true;
}

bool SearchBackInCode(CEditData* text, rx_pattern* pattern)
{
    const POINT caret = text->m_caret;
    CLexClassCache cache;
    while (SearchBack(text, pattern)) {
        const POINT at = text->m_caret;
        if (text->GetLexClassAt(at.y, at.x, &cache) == LEX_CODE)
            return true;
    }
    text->m_caret = caret;
    return false;
}
