// CEditCtrl search: find and select the next hit, replace one or all hits, delete matching
// lines and highlight every hit, all through the window's pattern cache. Called by the find,
// replace and filter dialogs, the editor views and the script builtins.
#include "controls/common/search_messages.h"
#include "controls/edit/edit_ctrl.h"

#include "platform/base/message_box.h"
#include "platform/ui/cursor.h"

#include <algorithm>

namespace {

POINT NextPos(const CEditData* data, POINT pos)
{
    data->MovePos(&pos, 1);
    return pos;
}

} // namespace

void CEditCtrl::MoveCaretForSearch(POINT pos)
{
    m_pData->m_caret = pos;
    m_pData->NormalizePos(&m_pData->m_caret);
    m_pData->EndUndoRecording();
    m_pData->m_colMemory = -1;
}

// Returns 0 only with a hit selected. Search is given no start position, so the start is chosen by
// moving the caret first.
int CEditCtrl::SearchString(const WCHAR* pattern, int direction, BOOL matchCase, BOOL matchWidth,
                            BOOL isRegex, int* wrapped)
{
    CWaitCursor wait;
    if (wrapped != nullptr)
        *wrapped = 0;
    if (pattern == nullptr || *pattern == 0) {
        ClearSearchMarks();
        return 1;
    }
    if (direction != 1 && direction != -1)
        return 1;
    CEditDispData& disp = m_pData->m_disp;
    POINT start = {0, 0};
    POINT end = {0, 0};
    BOOL hasSel = disp.GetOrderedSelection(&start, &end);
    POINT caret = m_pData->m_caret;
    bool emptyHitAtCaret = !hasSel && disp.m_selStart.y >= 0 && disp.m_selStart.x == caret.x &&
                           disp.m_selStart.y == caret.y;
    // An empty hit leaves the selection start on the caret with nothing selected. Without a step
    // forward, a regex such as x* could hit the same empty place again.
    if (direction == 1 && isRegex && emptyHitAtCaret) {
        if (m_pData->IsCaretAtEnd())
            MoveCaretForSearch({0, 0});
        else
            MoveCaretForSearch(NextPos(m_pData, caret));
    } else if (hasSel) {
        // Starts one character after the selection's start, not at its end, to find overlapping
        // hits: with columns 0 to 2 of "aaa" selected for "aa", the search goes on from column 1.
        if (direction == 1) {
            m_pData->MovePos(&start, 1);
            MoveCaretForSearch(start);
        } else if (start.y != end.y) {
            MoveCaretForSearch(start);
        } else {
            m_pData->MovePos(&end, -1);
            MoveCaretForSearch(end);
        }
    }
    rx_pattern* compiled = m_searchCache.GetPattern(pattern, matchCase, matchWidth, isRegex);
    if (compiled == nullptr) {
        ShowBadPattern(m_hWnd);
        return 1;
    }
    // Asks the cache again with the same arguments; compiled, used below, stays good only while
    // that does not replace the pattern.
    SetSearchMarks(pattern, matchCase, matchWidth, isRegex);
    POINT hit = {0, 0};
    HWND asker = (m_options & EOPT_SEARCHMSG) ? m_hWnd : nullptr;
    int length = m_pData->Search(&hit, direction, 1, asker, compiled, wrapped);
    // The caret was moved only to search, so a failure puts it at the selection's end, which need
    // not be where it stood.
    if (length == -1 && hasSel) {
        MoveCaretForSearch(end);
        UpdateCaret(TRUE, FALSE);
    }
    return ShowSearchResult(length, hit);
}

// Length 0 is a valid empty hit. Of the negative ones, -2 ends without a message and must be
// tested first; the others are told apart by m_searchStatus.
int CEditCtrl::ShowSearchResult(int length, POINT pos)
{
    if (length == -2)
        return 1;
    if (length < 0 && m_pData->m_searchStatus != RX_NOT_FOUND) {
        ReportSearchStop(m_hWnd, m_pData->m_searchStatus);
        return 1;
    }
    if (length < 0) {
        if (m_options & EOPT_SEARCHMSG)
            MessageBox(m_hWnd, u"見つかりません", u"検索", MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    POINT disp;
    TextPosToDispPos(pos.x, pos.y, &disp, FALSE);
    EnsureVisible(disp.x, disp.y);
    // The caret goes to the hit's start first, as SelectToPos then extends the selection from
    // there.
    PlaceCaret(pos.x, pos.y);
    POINT end = pos;
    m_pData->AdvancePos(&end, length);
    SelectToPos(TRUE, end.x, end.y);
    return 0;
}

// Replaces only when the hit found from the selection's start is the selection itself; otherwise
// it just selects the hit, so one call finds and the next replaces. After a replacement the result
// is that of the search for the following hit.
int CEditCtrl::ReplaceNext(const WCHAR* pattern, const WCHAR* replacement, int direction,
                           BOOL matchCase, BOOL matchWidth, BOOL isRegex, BOOL replaceAll,
                           BOOL inSelection, int* count, int* wrapped)
{
    if (count != nullptr)
        *count = 0;
    if (replaceAll)
        return ReplaceString(pattern, replacement, matchCase, matchWidth, isRegex, inSelection,
                             count);
    if (wrapped != nullptr)
        *wrapped = 0;
    if (direction != 1 && direction != -1)
        return 1;
    rx_pattern* compiled = m_searchCache.GetPattern(pattern, matchCase, matchWidth, isRegex);
    if (compiled == nullptr) {
        ShowBadPattern(m_hWnd);
        return 1;
    }
    SetSearchMarks(pattern, matchCase, matchWidth, isRegex);
    CEditDispData& disp = m_pData->m_disp;
    POINT selStart = {0, 0};
    POINT selEnd = {0, 0};
    BOOL hasSel = disp.GetOrderedSelection(&selStart, &selEnd);
    POINT from = hasSel ? selStart : m_pData->m_caret;
    int rows = m_pData->GetLineCount();
    POINT hit = {-1, -1};
    int length = -1;
    if (direction == 1 || from.x > 0) {
        int col = m_pData->SearchInLine(from.y, from.x, direction, &length, compiled);
        if (col >= 0)
            hit = {col, from.y};
    }
    // The last number is a count of rows: with 10 rows and the start on row 3, forward covers rows
    // 4 to 9 (6 rows), backward rows 2 to 0 (3 rows).
    if (hit.y < 0)
        length = direction == 1
                     ? m_pData->SearchLines(&hit, 1, from.y + 1, rows - from.y - 1, compiled)
                     : m_pData->SearchLines(&hit, -1, from.y - 1, from.y, compiled);
    if (length < 0) {
        if (m_pData->m_searchStatus != RX_NOT_FOUND)
            return ShowSearchResult(length, hit);
        if ((m_options & EOPT_SEARCHMSG) &&
            MessageBox(
                m_hWnd,
                direction == 1
                    ? u"ファイルの終わりまで検索しました。\nファイルの先頭から検索しますか？"
                    : u"ファイルの先頭まで検索しました。\nファイルの終わりから検索しますか？",
                u"Message", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return 1;
        // The wrapped pass takes in the starting row again, since a hit may lie on its other side:
        // in the same example rows 0 to 3 forward, 9 down to 3 backward.
        length = direction == 1 ? m_pData->SearchLines(&hit, 1, 0, from.y + 1, compiled)
                                : m_pData->SearchLines(&hit, -1, rows - 1, rows - from.y, compiled);
        if (wrapped != nullptr)
            *wrapped = 1;
        if (length < 0)
            return ShowSearchResult(-1, hit);
    }
    POINT hitEnd = hit;
    m_pData->AdvancePos(&hitEnd, length);
    // Both ends must agree. With columns 4 to 7 selected, a hit of length 3 at 4 is replaced,
    // while one of length 2 ends at 6 and is only selected.
    bool isSelection = hit.x == from.x && hit.y == from.y && hasSel && hitEnd.x == selEnd.x &&
                       hitEnd.y == selEnd.y;
    if (!isSelection)
        return ShowSearchResult(length, hit);
    // The template is expanded before the paste, while the matched text is still there to take
    // groups from.
    CString text = isRegex ? m_pData->ExpandTemplate(hit, length, replacement, compiled)
                           : CString(replacement != nullptr ? replacement : u"");
    PasteString(text, FALSE);
    return SearchString(pattern, direction, matchCase, matchWidth, isRegex, wrapped);
}

// Compiles a pattern of its own instead of using the cache, so it must free it, and the
// highlighted hits keep their pattern. Finding nothing still returns 0.
int CEditCtrl::ReplaceString(const WCHAR* pattern, const WCHAR* replacement, BOOL matchCase,
                             BOOL matchWidth, BOOL isRegex, BOOL inSelection, int* count)
{
    if (pattern == nullptr)
        return 1;
    rx_pattern* compiled = CompileSearchPattern(pattern, matchCase, matchWidth, isRegex);
    if (compiled == nullptr) {
        ShowBadPattern(m_hWnd);
        return 1;
    }
    int replaced = 0;
    CEditDispData& disp = m_pData->m_disp;
    POINT start = {0, 0};
    POINT end = {0, 0};
    // With inSelection set but nothing selected, this falls through to the whole text.
    if (inSelection && disp.GetOrderedSelection(&start, &end)) {
        // start and end are passed by address and read back, since replacements of another length
        // move the selection's end.
        m_pData->ReplaceAll(replacement, isRegex, &start, &end, &replaced, compiled, disp.m_boxSel);
        disp.m_selStart = start;
        disp.m_selEnd = end;
        SyncAnchorAfterReplace();
    } else {
        m_pData->ReplaceAll(replacement, isRegex, nullptr, nullptr, &replaced, compiled, 0);
        ResetSelectionAfterReplace();
    }
    rx_free(compiled);
    if (count != nullptr)
        *count = replaced;
    RecalcAllViews(FALSE);
    // A run that got to its end leaves RX_NOT_FOUND; count is already written, so a stopped run
    // still tells how many were replaced.
    if (m_pData->m_searchStatus != RX_NOT_FOUND) {
        ReportSearchStop(m_hWnd, m_pData->m_searchStatus);
        return 1;
    }
    return 0;
}

void CEditCtrl::ResetSelectionAfterReplace()
{
    if (HasSelection()) {
        m_pData->m_disp.ResetSelection();
        NotifyParent(WM_EDIT_SELCHANGED);
    }
    m_completionIndex = -1;
}

int CEditCtrl::DeleteMatchingLines(const WCHAR* pattern, BOOL matchCase, BOOL matchWidth,
                                   BOOL isRegex, BOOL inSelection, int* count, BOOL deleteMatching)
{
    if (count != nullptr)
        *count = 0;
    if (pattern == nullptr)
        return 1;
    rx_pattern* compiled = CompileSearchPattern(pattern, matchCase, matchWidth, isRegex);
    if (compiled == nullptr) {
        ShowBadPattern(m_hWnd);
        return 1;
    }
    int deleted = 0;
    CEditDispData& disp = m_pData->m_disp;
    POINT start = {0, 0};
    POINT end = {0, 0};
    if (inSelection && disp.m_selStart.y >= 0 && disp.m_selEnd.y >= 0) {
        if (disp.GetOrderedSelection(&start, &end)) {
            // A selection that ends at column 0 takes in nothing of that row: from row 2 to column
            // 0 of row 5 the last row is 4.
            int last = (end.x == 0 && end.y > start.y) ? end.y - 1 : end.y;
            m_pData->DeleteMatchingLines(start.y, last, &deleted, compiled, deleteMatching);
            SyncAnchorAfterReplace();
        }
    } else {
        m_pData->DeleteMatchingLines(0, m_pData->GetLineCount() - 1, &deleted, compiled,
                                     deleteMatching);
        ResetSelectionAfterReplace();
    }
    rx_free(compiled);
    if (count != nullptr)
        *count = deleted;
    RecalcAllViews(FALSE);
    if (m_pData->m_searchStatus != RX_NOT_FOUND) {
        ReportSearchStop(m_hWnd, m_pData->m_searchStatus);
        return 1;
    }
    return 0;
}

void CEditCtrl::SetSearchMarks(const WCHAR* pattern, BOOL matchCase, BOOL matchWidth, BOOL isRegex)
{
    m_searchCache.m_marksOn = TRUE;
    // Called for its effect: MarkSearchHits later reads the compiled pattern from the cache.
    m_searchCache.GetPattern(pattern, matchCase, matchWidth, isRegex);
    m_pData->m_disp.m_lineCache.Invalidate();
    RedrawAllViews();
}

void CEditCtrl::ClearSearchMarks()
{
    if (!m_searchCache.m_marksOn)
        return;
    m_searchCache.m_marksOn = FALSE;
    // Recolouring drops the hit marks of the cached rows.
    m_pData->m_disp.m_lineCache.Invalidate();
    RedrawAllViews();
}

// Keeps the anchor on one end of the selection: an anchor on the start stays, any other goes to
// the end, so one at column 9 follows an end that shrank to column 6.
void CEditCtrl::SyncAnchorAfterReplace()
{
    CEditDispData& disp = m_pData->m_disp;
    if (disp.m_anchor.x != disp.m_selStart.x || disp.m_anchor.y != disp.m_selStart.y)
        disp.m_anchor = disp.m_selEnd;
    if (disp.m_wordEnd.y != -1)
        disp.m_wordEnd = disp.m_selEnd;
}

// attrs needs length + 1 entries: with length 10, a hit from column 7 into the next row gets stop
// 11 and marks 7 to 10, the row's end included.
void CEditCtrl::MarkSearchHits(CLineAttr* attrs, int line, int length)
{
    rx_pattern* pattern = m_searchCache.m_compiled;
    if (!m_searchCache.m_marksOn || pattern == nullptr)
        return;
    rx_pos from = {line, 0};
    rx_pos limit = {line, length};
    rx_pos ms;
    rx_pos me;
    while (from.col <= length &&
           rx_search(pattern, &m_pData->m_rxOps, from, limit, &ms, &me) == RX_FOUND &&
           ms.row == line) {
        int stop = me.row == line ? std::min(me.col, length) : length + 1;
        for (int i = ms.col; i < stop && i <= length; ++i)
            attrs[i].flags |= ATTR_SEARCHHIT;
        // An empty hit at column 4 has stop 4, so the next search starts at 5; without the + 1 the
        // loop would not end.
        from.col = std::max(stop, ms.col + 1);
    }
}
