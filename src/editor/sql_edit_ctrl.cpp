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

BOOL CSqlEditCtrl::IsAutoPopupChar(WCHAR ch)
{
    return (m_autoListOnDot && ch == u'.') || (m_autoListOnAt && ch == u'@');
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
