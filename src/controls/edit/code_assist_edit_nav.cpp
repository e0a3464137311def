// Navigation of the completion-capable editor: the cursor keys move in the popup while it is
// shown and move the caret otherwise.
#include "controls/edit/code_assist_edit_ctrl.h"

#include <algorithm>

// Each move tests m_popupShown: without a popup it goes on to the editor's caret move, with extend
// passed along; with one it turns the soft cursor firm and moves the highlight, so the next Tab or
// delimiter can accept that row. In the popup extend matters only to LineUp and LineDown, which
// then go to the nearest row that starts with the typed word and stay put when there is none.
// Line, row and text ends all lead to the first or last cell.
void CCodeAssistEditCtrl::LineUp(BOOL extend)
{
    if (!m_popupShown) {
        MoveCaretRows(-1, extend, FALSE);
        return;
    }
    if (extend) {
        m_popup.SelectPrevMatch(FALSE, GetTypedWord());
        return;
    }
    m_popup.SetSoftSelection(0);
    m_popup.MoveCursorBy(0, -1);
}

void CCodeAssistEditCtrl::LineDown(BOOL extend)
{
    if (!m_popupShown) {
        MoveCaretRows(1, extend, FALSE);
        return;
    }
    if (extend) {
        m_popup.SelectNextMatch(FALSE, GetTypedWord());
        return;
    }
    m_popup.SetSoftSelection(0);
    // No row is current yet, as after the popup has opened from a list maker: Down picks the first
    // one.
    if (m_popup.GetGridData()->m_cursor.y < 0)
        m_popup.MoveCursorTo(0, 0);
    else
        m_popup.MoveCursorBy(0, 1);
}

void CCodeAssistEditCtrl::PageUp(BOOL extend)
{
    if (!m_popupShown) {
        CEditCtrl::PageUp(extend);
        return;
    }
    m_popup.SetSoftSelection(0);
    // At least one row, so the key still moves when m_visibleRows is 0.
    m_popup.MoveCursorBy(0, -std::max(1, m_popup.m_visibleRows));
}

void CCodeAssistEditCtrl::PageDown(BOOL extend)
{
    if (!m_popupShown) {
        CEditCtrl::PageDown(extend);
        return;
    }
    m_popup.SetSoftSelection(0);
    m_popup.MoveCursorBy(0, std::max(1, m_popup.m_visibleRows));
}

void CCodeAssistEditCtrl::MoveToLineStart(BOOL extend)
{
    if (!m_popupShown) {
        CEditCtrl::MoveToLineStart(extend, FALSE);
        return;
    }
    m_popup.SetSoftSelection(0);
    m_popup.MoveToFirstCell();
}

void CCodeAssistEditCtrl::MoveToLineEnd(BOOL extend)
{
    if (!m_popupShown) {
        CEditCtrl::MoveToLineEnd(extend);
        return;
    }
    m_popup.SetSoftSelection(0);
    m_popup.MoveToLastCell();
}

void CCodeAssistEditCtrl::MoveToRowStart(BOOL extend)
{
    if (!m_popupShown) {
        CEditCtrl::MoveToRowStart(extend);
        return;
    }
    m_popup.SetSoftSelection(0);
    m_popup.MoveToFirstCell();
}

void CCodeAssistEditCtrl::MoveToRowEnd(BOOL extend)
{
    if (!m_popupShown) {
        CEditCtrl::MoveToRowEnd(extend);
        return;
    }
    m_popup.SetSoftSelection(0);
    m_popup.MoveToLastCell();
}

void CCodeAssistEditCtrl::MoveToTextStart(BOOL extend)
{
    if (!m_popupShown) {
        CEditCtrl::MoveToTextStart(extend);
        return;
    }
    m_popup.SetSoftSelection(0);
    m_popup.MoveToFirstCell();
}

void CCodeAssistEditCtrl::MoveToTextEnd(BOOL extend)
{
    if (!m_popupShown) {
        CEditCtrl::MoveToTextEnd(extend);
        return;
    }
    m_popup.SetSoftSelection(0);
    m_popup.MoveToLastCell();
}
