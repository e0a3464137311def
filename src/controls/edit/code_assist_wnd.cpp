// The completion popup: taking a list, prefix matching in both modes, placement beside the
// typed word, soft and highlighted cursor, and the clicks and focus that go back to the editor.
#include "controls/edit/code_assist_wnd.h"

#include "platform/ui/work_area.h"
#include "text/wstr.h"

#include <algorithm>

namespace {

// SetData shows either the source list itself or, with m_incremental set, a private copy whose
// rows can be dropped. FilterList runs MatchPrefix, which narrows the private copy or marks the
// rows of the source, and then puts the cursor on the best row shown, firm if it starts with the
// whole word and soft if it does not. MatchOf keeps its results in m_matches by row number of the
// source, so a source list that changes must be handed to SetData again. Accepting and hiding are
// left to the owner, asked by posted messages.
constexpr int kMinCommentWidth = 200;
constexpr int kMaxCommentWidth = 1000;
// Frame and padding around the rows and columns.
constexpr int kPopupPadding = 10;

bool StartsAlike(const WCHAR* text, const WCHAR* prefix)
{
    return *text != 0 && wstr_fold_case(wstr_get_cp(text)) == wstr_fold_case(wstr_get_cp(prefix));
}

bool StartsWith(const WCHAR* text, const WCHAR* prefix, int prefixLength)
{
    return StartsAlike(text, prefix) && wstr_imatch_len(text, prefix, prefixLength) == prefixLength;
}

} // namespace

CCodeAssistWnd::CCodeAssistWnd() = default;

CCodeAssistWnd::~CCodeAssistWnd()
{
    // The grid must stop showing a list before the lists go.
    DestroyWindow();
}

void CCodeAssistWnd::SetData(CCodeAssistData* source)
{
    m_sourceList = source;
    // The editor refills and passes the same list each time, so the pointer alone cannot tell that
    // the kept row numbers are stale.
    m_matches.clear();
    if (m_incremental) {
        m_privateList.Reset(FALSE);
        CopyAllRows();
        for (int col = 0; col < CA_COL_COUNT; ++col) {
            // The width counts only with GRID_COL_SHOWN set; a hidden column is passed on as 0.
            WORD entry = source->GetColWidthEntry(col);
            m_privateList.SetColWidth(col,
                                      (entry & GRID_COL_SHOWN) ? entry & GRID_COL_WIDTH_MASK : 0);
        }
        m_privateList.m_keywordColor = source->m_keywordColor;
        m_privateList.m_keyword2Color = source->m_keyword2Color;
        m_privateList.m_otherColor = source->m_otherColor;
        m_privateList.m_blendColor = source->m_blendColor;
        m_privateList.m_grey = source->m_grey;
        m_privateList.m_dispData = source->m_dispData;
        m_shownList = &m_privateList;
    } else {
        m_shownList = source;
    }
    SetGridData(m_shownList);
    m_shownList->m_commentWidthCap = std::clamp(m_commentWidth, kMinCommentWidth, kMaxCommentWidth);
    GridAutoFit fit;
    fit.useHeader = FALSE;
    fit.noLimit = TRUE;
    AutoFitColumns(fit);
    SetSoftSelection(1);
}

void CCodeAssistWnd::CopyAllRows()
{
    if (m_sourceList != nullptr)
        m_privateList.CopyRowsFrom(m_sourceList);
}

// Returns TRUE when some row starts with the whole prefix; *bestRow is the source row sharing the
// longest beginning, or -1. An empty prefix brings all rows back and returns FALSE.
BOOL CCodeAssistWnd::MatchPrefix(const WCHAR* prefix, int* bestRow, BOOL probe)
{
    CCodeAssistData* source = m_sourceList;
    *bestRow = -1;
    if (source == nullptr)
        return FALSE;
    // A probe wants just the answer, so in incremental mode the shown rows stay as they are.
    const bool narrowing = m_incremental && !probe;
    if (prefix == nullptr || *prefix == 0) {
        if (m_incremental) {
            CopyAllRows();
            PlacePopup();
        } else {
            source->MarkRows(nullptr);
            Invalidate(FALSE);
        }
        return FALSE;
    }
    const PrefixMatch& match = MatchOf(prefix, static_cast<int>(wstr_len(prefix)));
    *bestRow = match.best;
    const BOOL anyFull = !match.rows.empty();
    if (narrowing) {
        m_privateList.CopyRowsFrom(source, match.rows);
    } else {
        source->MarkRows(&match.rows);
    }
    if (narrowing) {
        // The rows changed under the grid: its cursor must stay inside them.
        ResetCursor();
        PlacePopup();
    } else {
        Invalidate(FALSE);
    }
    return anyFull;
}

// The returned reference points into m_matches and lasts until the next call or SetData. With s,
// se and sel kept, set drops sel and reads only the rows of se, while going back to se returns its
// entry without reading a row.
const CCodeAssistWnd::PrefixMatch& CCodeAssistWnd::MatchOf(const WCHAR* prefix, int length)
{
    // Only the prefixes the new one extends stay; the longest of them bounds the rows to read.
    while (!m_matches.empty()) {
        const std::u16string& kept = m_matches.back().prefix;
        const int keptLength = static_cast<int>(kept.size());
        if (keptLength <= length && wstr_imatch_len(prefix, kept.c_str(), keptLength) == keptLength)
            break;
        m_matches.pop_back();
    }
    if (!m_matches.empty() && static_cast<int>(m_matches.back().prefix.size()) == length)
        return m_matches.back();
    CCodeAssistData* source = m_sourceList;
    const unsigned first = wstr_fold_case(wstr_get_cp(prefix));
    PrefixMatch match;
    match.prefix.assign(prefix, static_cast<size_t>(length));
    int bestLength = 0;
    // A row that does not start with the shorter prefix shares fewer characters than each of
    // the rows that do, so neither the full matches nor the best row can lie outside them.
    const bool narrowed = !m_matches.empty() && !m_matches.back().rows.empty();
    // An entry without rows gives no bound, since the best row may then lie anywhere, so the whole
    // source is read.
    const std::vector<int>* within = narrowed ? &m_matches.back().rows : nullptr;
    const int count = within ? static_cast<int>(within->size()) : source->GetRowCount();
    // The first letters of most candidates are ASCII: their folded forms once, not a row at a time.
    unsigned asciiFolded[0x80];
    for (unsigned c = 0; c < 0x80; ++c)
        asciiFolded[c] = wstr_fold_case(c);
    for (int k = 0; k < count; ++k) {
        const int row = within ? (*within)[static_cast<size_t>(k)] : k;
        const WCHAR* text = source->CandidateText(row);
        if (*text == 0 ||
            (*text < 0x80 ? asciiFolded[*text] : wstr_fold_case(wstr_get_cp(text))) != first)
            continue;
        const int matched = wstr_imatch_len(text, prefix, length);
        // Strictly greater, so the first row wins a tie: for seq, SELECT listed ahead of SET stays
        // best, both sharing 2 characters.
        if (matched > bestLength) {
            bestLength = matched;
            match.best = row;
        }
        // Rows are visited in ascending order, which MarkRows requires of the list.
        if (matched == length)
            match.rows.push_back(row);
    }
    m_matches.push_back(std::move(match));
    return m_matches.back();
}

void CCodeAssistWnd::FilterList(const WCHAR* prefix)
{
    int best = -1;
    SetSoftSelection(MatchPrefix(prefix, &best, FALSE) ? 0 : 1);
    if (best < 0 || m_shownList == nullptr || m_shownList->GetRowCount() == 0) {
        HideCursor();
        SetSoftSelection(1);
        return;
    }
    // In the narrowed list the best row is row 0: best is the first row to reach the full length,
    // and the full matches were copied in order.
    POINT cell = {0, m_incremental ? 0 : best};
    SetCursorCell(&cell, FALSE, FALSE);
}

void CCodeAssistWnd::PlacePopup()
{
    if (m_hWnd == nullptr || m_shownList == nullptr)
        return;
    const int rows = m_shownList->GetRowCount();
    const int height = std::min(rows, m_popupRows) * m_rowHeight + kPopupPadding;
    int y = m_anchor.y;
    const RECT work = GetWorkAreaAt(m_anchor);
    // Too low for the work area, the popup goes above the word's line. With anchor 700, line
    // height 16, height 170 and bottom 800, y becomes 514 and the popup ends at 684, the top of
    // that line.
    if (y + height > work.bottom)
        y = m_anchor.y - m_anchorLineHeight - height;
    int width = kPopupPadding;
    for (int col = 0, cols = m_shownList->GetColCount(); col < cols; ++col)
        width += GetColWidth(col);
    if (rows >= m_popupRows)
        width += GetSystemMetrics(SM_CXVSCROLL);
    SetWindowPos(nullptr, m_anchor.x, y, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
    Invalidate(FALSE);
}

// A firm cursor has the GS_ROWSELECT style and can be accepted; a soft one lacks it.
void CCodeAssistWnd::SetSoftSelection(int soft)
{
    if (soft == m_softCursor)
        return;
    m_softCursor = soft;
    SetGridStyle(soft ? (m_style & ~GS_ROWSELECT) : (m_style | GS_ROWSELECT), FALSE);
    if (m_pGridData->m_cursor.y >= 0)
        InvalidateRow(m_pGridData->m_cursor.y);
}

// Starts beside the cursor and never wraps. From a cursor of -1, a step of 1 begins at row 0,
// while a step of -1 finds nothing.
int CCodeAssistWnd::FindMatch(int step, const WCHAR* prefix)
{
    const int prefixLength = static_cast<int>(wstr_len(prefix));
    const int rows = m_pGridData->GetRowCount();
    for (int row = m_pGridData->m_cursor.y + step; row >= 0 && row < rows; row += step)
        if (StartsWith(m_pGridData->GetCellText(row, CA_COL_TEXT), prefix, prefixLength))
            return row;
    return -1;
}

void CCodeAssistWnd::SelectMatch(int step, BOOL wrap, const WCHAR* prefix)
{
    SetSoftSelection(0);
    const int rows = m_pGridData->GetRowCount();
    if (rows == 0)
        return;
    int target;
    // wrap counts only without a prefix: in 5 rows, a step down from row 4 gives 5 and wraps to 0.
    if (prefix != nullptr && *prefix != 0) {
        target = FindMatch(step, prefix);
        if (target < 0)
            return;
    } else {
        target = m_pGridData->m_cursor.y + step;
        if (target < 0 || target >= rows) {
            if (!wrap)
                return;
            target = target < 0 ? rows - 1 : 0;
        }
    }
    POINT cell = {0, target};
    SetCursorCell(&cell, FALSE, FALSE);
}

void CCodeAssistWnd::SelectPrevMatch(BOOL wrap, const WCHAR* prefix)
{
    SelectMatch(-1, wrap, prefix);
}

void CCodeAssistWnd::SelectNextMatch(BOOL wrap, const WCHAR* prefix)
{
    SelectMatch(1, wrap, prefix);
}

LRESULT CCodeAssistWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CGridCtrl::WindowProc(message, wParam, lParam);
    // Posted, so the popup is hidden after this message is done and not from within its own
    // handler.
    if (message == WM_ACTIVATEAPP && m_pOwner != nullptr)
        m_pOwner->PostMessage(WM_CODEASSIST_HIDE, wParam, 0);
    return result;
}

void CCodeAssistWnd::OnSetFocus(CWnd* oldWnd)
{
    CGridCtrl::OnSetFocus(oldWnd);
    // The list never holds the keyboard: a click on it leaves the typing in the editor.
    if (m_pOwner != nullptr && m_pOwner->m_hWnd != nullptr)
        m_pOwner->SetFocus();
}

void CCodeAssistWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    POINT cell;
    HitTestCell(&cell, 0, point.x, point.y);
    const bool onRow = cell.y >= 0 && cell.y < m_pGridData->GetRowCount();
    if (!onRow || m_pGridData->m_cursor.y < 0) {
        CGridCtrl::OnLButtonDblClk(flags, point);
        return;
    }
    // The first click of the pair has already made the cursor firm in OnLButtonDown, which
    // AcceptCompletion requires.
    if (m_pOwner != nullptr)
        m_pOwner->PostMessage(WM_CODEASSIST_ACCEPT, 0, 0);
}

void CCodeAssistWnd::OnLButtonDown(UINT flags, CPoint point)
{
    CGridCtrl::OnLButtonDown(flags, point);
    SetSoftSelection(0);
}
