// The SQL editor control: its list makers, the characters that open the context list, the
// code-assist command's choice between the context list and keyword completion, and the
// PL/SQL names added to keyword completion.
#include "editor/sql_edit_ctrl.h"

#include "text/wstr.h"

CSqlEditCtrl::CSqlEditCtrl() : m_listMaker(this)
{
    m_noColorQuote = u'"';
    m_pListMaker = &m_listMaker;
    m_hintMaker = &m_paramMaker;
}

namespace {

// A line that runs a script ("@file", "@@file"): what follows the "@" is a file name, whose dots
// and at signs name no column or database link.
bool IsScriptLine(const CEditData* text, int row)
{
    const WCHAR* line = text->GetLineText(row);
    const int length = text->GetLineLength(row);
    int i = 0;
    while (i < length && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    return i < length && line[i] == u'@';
}

} // namespace

BOOL CSqlEditCtrl::IsAutoPopupChar(WCHAR ch)
{
    if (!((m_autoListOnDot && ch == u'.') || (m_autoListOnAt && ch == u'@')))
        return FALSE;
    // No list opens by itself inside a file name, where it would take the Enter that ends the
    // line.
    return IsScriptLine(m_pData, m_pData->m_caret.y) ? FALSE : TRUE;
}

void CSqlEditCtrl::OnChar(UINT nChar, UINT repCnt, UINT flags)
{
    // Return after a file name ends the line, also with a list the person opened there: the item
    // chosen in it is written first, and a list still offering its first item just closes.
    if (nChar == u'\r' && m_popupShown && IsScriptLine(m_pData, m_pData->m_caret.y))
        AcceptCompletion();
    CParamAssistEditCtrl::OnChar(nChar, repCnt, flags);
}

BOOL CSqlEditCtrl::IsListTriggerChar(WCHAR ch)
{
    return ch == u'.' || ch == u'@';
}

BOOL CSqlEditCtrl::UseListMaker()
{
    CEditData* text = m_pData;
    const POINT caret = text->m_caret;
    if (IsListTriggerChar(static_cast<WCHAR>(text->GetPrevChar())))
        return TRUE;
    text->MoveCaretToDelimiter(-1);
    // The context list's word then runs from after the trigger to the old caret.
    if (IsListTriggerChar(static_cast<WCHAR>(text->GetPrevChar())))
        return TRUE;
    text->MoveWord(-1);
    const POINT wordEnd = text->m_caret;
    text->MoveWord(-1);
    const POINT wordStart = text->m_caret;
    text->m_caret = caret;
    if (wordStart.y != wordEnd.y || wordStart.x >= wordEnd.x)
        return FALSE;
    const CString word = text->GetRangeString(wordStart, wordEnd);
    return word.CompareNoCase(u"TABLESPACE") == 0 ? TRUE : FALSE;
}

void CSqlEditCtrl::AddCandidates(CCodeAssistData* list, const WCHAR* word)
{
    ScanPlsqlNames(list, word, FALSE);
}
