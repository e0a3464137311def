// Writing an accepted completion candidate: keywords, PL/SQL names and aliases as they stand,
// dictionary names quoted or lower-cased as the options ask, upper-cased when the user began
// the word with a capital, and nothing touched when the word is already the chosen one.
#include "editor/sql_edit_ctrl.h"

#include "text/wstr.h"

#include <string_view>

namespace {

bool InsertedAsWritten(std::u16string_view kind, std::u16string_view extra)
{
    return kind == u"KEYWORD" || kind == u"KEYWORD2" || extra == kPlsqlArgExtra ||
           extra == kPlsqlVarExtra || extra == u"TABLE ALIAS NAME";
}

// A quote inside the name is doubled, so that the quoted identifier ends where the name does.
CString InQuotes(const CString& name)
{
    CString inner = name;
    inner.Replace(u"\"", u"\"\"");
    return u"\"" + inner + u"\"";
}

} // namespace

void CSqlEditCtrl::InsertCompletion(const WCHAR* text, const WCHAR* kind, const WCHAR* extra)
{
    if (text == nullptr)
        return;
    const CString name(text);
    CString chosen;
    if (InsertedAsWritten(kind != nullptr ? kind : u"NULL", extra != nullptr ? extra : u"NULL")) {
        chosen = name;
    } else if (m_quoteNames || wstr_needs_quote(text)) {
        chosen = InQuotes(name);
    } else {
        chosen = name;
        if (m_lowerNames && wstr_is_ascii(text))
            chosen.MakeLower();
    }
    const CString typed = m_pData->GetSelectedString();
    if (!chosen.IsEmpty() && !typed.IsEmpty() && wstr_is_ascii(text) && chosen[0] != u'"' &&
        typed[0] >= u'A' && typed[0] <= u'Z')
        chosen.MakeUpper();
    if (typed == chosen) {
        ClearSelection(TRUE);
        return;
    }
    PasteString(chosen, FALSE);
}
