// CEditCtrl typing: characters typed by the user, the grid's in-place editor and the owners,
// with the read-only guard, selection replacement, overwrite mode and Tab indentation.
#include "controls/edit_ctrl.h"

#include "platform/base/key_state.h"
#include "text/undo_list.h"

#include <algorithm>

// Takes a typed character into the text. TypeChar drops what is not text, then replaces the
// selection, overwrites or inserts, and InputChar does the insertion, with a measuring device
// context for Tab. Afterwards the comment state, the display and the caret are brought up to date
// from counts taken before the change. A result of 0 means success, and also that the key was
// ignored.
int CEditCtrl::InputChar(WCHAR c)
{
    if (c == u'\t') {
        std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
        return m_pData->InputTab(dc.get());
    }
    return m_pData->TypeChar(c);
}

void CEditCtrl::IndentSelection(BOOL unindent)
{
    IndentLines(unindent, m_pData->m_tabAsSpaces, m_pData->m_disp.m_widthCache.m_tabSize);
}

int CEditCtrl::TypeChar(WCHAR c)
{
    if (m_readOnly)
        return 0;
    if (c == u'\t') {
        if (m_options & EOPT_FIELDMODE)
            return 0;
        if (IsMultiLineSelection()) {
            // The high bit of the key state is set while Shift is down, and Tab then unindents.
            IndentSelection((GetKeyState(VK_SHIFT) & 0x8000) != 0);
            return 0;
        }
    }
    // Backspace (8) and Escape (27) also arrive as characters but are not text.
    if (c == 8 || c == 27 || (c == u'\r' && (m_options & EOPT_FIELDMODE)))
        return 0;
    int row = m_pData->m_caret.y;
    // These counts must be taken before the edit; NotifyTextChanged gets them as the old state.
    int lineCount = m_pData->GetLineCount();
    int rowsBefore = m_pData->GetLine(row)->m_dispRowCount;
    int firstRow = row;
    int result = 0;
    CEditDispData& disp = m_pData->m_disp;
    if (HasSelection()) {
        POINT a = disp.m_selStart;
        POINT b = disp.m_selEnd;
        // A selection made backwards has its end before its start, so the two are put in order.
        if (b.y < a.y || (b.y == a.y && b.x < a.x))
            std::swap(a, b);
        {
            // Deletion and insertion share a group, so one undo takes back both. The character
            // goes in only if the deletion succeeded.
            CUndoGroupGuard group(m_pData->GetUndoList(), 0);
            result =
                disp.m_boxSel ? m_pData->DeleteBoxSelection() : m_pData->DeleteRange(a, b, 0, 1);
            if (result == 0)
                result = InputChar(c);
        }
        ClearSelection(TRUE);
        firstRow = a.y;
        if (a.y != b.y)
            lineCount = -1;
        UpdateCommentState(std::min(firstRow, m_pData->m_caret.y), m_pData->m_caret.y);
    } else {
        if (!m_overwrite || m_pData->IsCaretAtEnd()) {
            result = InputChar(c);
        } else if (c == u'\r') {
            // In overwrite mode Enter goes to the start of the next row and leaves the text alone;
            // on the last row it does nothing.
            if (row + 1 < m_pData->GetLineCount())
                m_pData->SetCaretPos(row + 1, 0);
        } else {
            CUndoGroupGuard group(m_pData->GetUndoList(), 0);
            result = m_pData->DeleteChar();
            if (result == 0)
                result = InputChar(c);
        }
        if (AffectsCommentState(c) || lineCount != m_pData->GetLineCount())
            UpdateCommentState(row, m_pData->m_caret.y);
    }
    m_completionIndex = -1;
    NotifyTextChanged(lineCount, 0, rowsBefore, firstRow);
    UpdateCaret(TRUE, FALSE);
    return result;
}
