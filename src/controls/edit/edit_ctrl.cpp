// CEditCtrl: creation and destruction, options, fonts and metrics, colours, the wrap layout of
// the shared row table, relayout, the geometry for CScrollWnd and the messages between views.
#include "controls/edit/edit_ctrl.h"
#include "controls/edit/edit_disp_gdi.h"
#include "text/str_token.h"

#include "controls/common/wnd_measure_dc.h"
#include "platform/base/message_box.h"
#include "platform/ui/caret.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dc.h"
#include "platform/ui/ime.h"
#include "platform/ui/message_queue.h"
#include "text/edit_line.h"
#include "text/mpool.h"

#include <algorithm>
#include <climits>

namespace {

// A row's wrap offsets buffer: the number of display rows after the first, then the start offset
// of each of them.
bool StoreWrapOffset(CEditLine* line, int index, int offset)
{
    // Slot 0 holds the count, so offset number index goes to slot index + 1. An empty buffer grows
    // to 4 slots, enough for indexes 0 to 2; index 3 needs slot 4 and doubles it to 8.
    if (index + 1 >= line->GetWrapCapacity()) {
        int capacity = std::max(4, line->GetWrapCapacity() * 2);
        void* grown = mpool_realloc(g_mem_pool, line->m_wrapOffsets,
                                    static_cast<std::size_t>(capacity) * sizeof(int));
        // The row's pointer is replaced only after this test, so a failed growth leaves the
        // offsets stored so far reachable.
        if (grown == nullptr)
            return false;
        line->m_wrapOffsets = static_cast<int*>(grown);
    }
    line->m_wrapOffsets[index + 1] = offset;
    return true;
}

// The display rows the row's last wrap found, whatever the table's form.
int StoredWrapRows(const CEditLine* line)
{
    // No buffer means the row never needed a second display row. A buffer of 2, 40, 80 means three
    // display rows, starting at characters 0, 40 and 80.
    return line->m_wrapOffsets != nullptr ? line->m_wrapOffsets[0] + 1 : 1;
}

int LineCountDigits(int lineCount)
{
    int digits = 1;
    for (long long limit = 10; limit < static_cast<long long>(lineCount) + 1; limit *= 10)
        ++digits;
    return std::max(2, digits);
}

} // namespace

// The text calls this through its listener slot, which the destructor empties again.
void CEditCtrl::CEditCtrl_EditDataListener::OnChange()
{
    m_ctrl->UpdateModifiedBkColor();
}

// Windows returns the same id for the same format name in every process, so the name is what lets
// one control recognise the box text another one copied. Changing it would cut that link.
CEditCtrl::CEditCtrl()
    : m_caretBlinkTime(static_cast<int>(GetCaretBlinkTime())),
      m_boxFormat(RegisterClipboardFormat(u"MIRET_EditCtrl_CF_IS_BOX_UNICODE"))
{
    SavedCaretBlinkTime();
}

CEditCtrl::~CEditCtrl()
{
    // The view slot and the fonts go with the window, so the text never keeps a dead handle.
    if (m_hWnd != nullptr)
        DestroyWindow();
    // The text outlives the control: it must not call a listener that is gone.
    if (m_pData != nullptr && m_pData->m_listener == &m_listener)
        m_pData->m_listener = nullptr;
    // OnDestroy has done this already if there was a window. Fonts set on a control that never got
    // one are released here.
    m_font.DeleteObject();
    m_underlineFont.DeleteObject();
    m_boldFont.DeleteObject();
}

// The class name argument is ignored in favour of the control's own. m_pData must be set before
// the call, since OnCreate refuses to create the window without it.
BOOL CEditCtrl::Create(LPCWSTR, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       UINT id, LPVOID params)
{
    return CScrollWnd::Create(u"MIRET_EditCtrl", windowName, style, rect, parent, id, params);
}

int CEditCtrl::OnCreate(LPCREATESTRUCT cs)
{
    if (CScrollWnd::OnCreate(cs) == -1)
        return -1;
    // Every operation of the control works on its text; without one it cannot exist.
    if (m_pData == nullptr)
        return -1;
    // From here on the other views of the text reach this window through the shared view slots;
    // OnDestroy gives the slot back.
    m_pData->m_disp.AddView(m_hWnd);
    m_pData->m_disp.m_lineCache.m_owner = m_pData;
    LOGFONT lf;
    lf.lfHeight = -18;
    lf.lfWidth = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = 2;
    lf.lfClipPrecision = 1;
    lf.lfQuality = 0;
    lf.lfPitchAndFamily = FIXED_PITCH;
    std::u16string_view face = u"Terminal";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    // The fonts come first: RecalcFontMetrics measures m_font and derives row height, column width
    // and the whole layout from it.
    CreateFonts(&lf);
    RecalcFontMetrics();
    m_dropTarget.Register(this);
    return 0;
}

void CEditCtrl::OnDestroy()
{
    // Another view of the text relies on the widths this one was measuring.
    const CEditDispData* disp = m_pData != nullptr ? &m_pData->m_disp : nullptr;
    const bool shared =
        disp != nullptr && std::any_of(std::begin(disp->m_views), std::end(disp->m_views),
                                       [this](HWND v) { return v != nullptr && v != m_hWnd; });
    // The remaining steps are run to the end here, each call measuring one portion until it
    // returns TRUE. With no other view left the work is simply dropped.
    if (m_widthWork.IsRunning() && shared) {
        while (!MeasureWidthStep()) {
        }
    }
    // The background work holds a bare pointer to this control, so it must be stopped before the
    // window goes.
    m_widthWork.Stop();
    m_dropTarget.Revoke();
    CScrollWnd::OnDestroy();
    if (m_pData != nullptr)
        m_pData->m_disp.RemoveView(m_hWnd);
    m_font.DeleteObject();
    m_underlineFont.DeleteObject();
    m_boldFont.DeleteObject();
}

void CEditCtrl::SetOptions(DWORD options)
{
    if (options == m_options)
        return;
    if (m_pData != nullptr) {
        // The remembered bracket pair is forgotten in the shared display data; {-1, -1} stands for
        // no place.
        m_pData->m_disp.m_encloseOpen = {-1, -1};
        m_pData->m_disp.m_encloseClose = {-1, -1};
    }
    m_options = options;
    if (options & EOPT_FIELDMODE)
        m_scrollFlags |= SWF_HSCROLL_NOBAR;
    // Line numbers and ruler take their room from the text area, so a changed option bit can move
    // the text's origin.
    CalcTextOrigin();
}

void CEditCtrl::CreateFonts(const LOGFONT* logFont)
{
    m_font.DeleteObject();
    m_underlineFont.DeleteObject();
    m_boldFont.DeleteObject();
    // Works on a copy, so the caller's LOGFONT keeps its values while the underline and weight are
    // varied.
    LOGFONT lf = *logFont;
    m_font.CreateFontIndirect(&lf);
    lf.lfUnderline = 1;
    m_underlineFont.CreateFontIndirect(&lf);
    // The underline is switched off again before the bold font is made, otherwise bold text would
    // be underlined too.
    lf.lfUnderline = 0;
    lf.lfWeight = FW_BOLD;
    m_boldFont.CreateFontIndirect(&lf);
}

void CEditCtrl::SetFontObject(CFont* font)
{
    LOGFONT lf;
    font->GetLogFont(&lf);
    CreateFonts(&lf);
    RecalcFontMetrics();
}

std::unique_ptr<CMeasureDC> CEditCtrl::NewMeasureDC()
{
    return std::make_unique<CWndMeasureDC>(this, &m_font);
}

void CEditCtrl::GetFontMetrics(TEXTMETRIC* metrics)
{
    CClientDC dc(this);
    CFont* previous = dc.SelectObject(&m_font);
    dc.GetTextMetrics(metrics);
    // The old font goes back into the context before the context is released, so m_font is not
    // left selected and can be deleted later.
    dc.SelectObject(previous);
}

// Everything measured in pixels follows from the font, so the steps run in order of dependence:
// character widths, text origin, wrap width, wrapped rows, visible rows, scroll bars, caret. It
// works without a window too, but m_pData must be set.
void CEditCtrl::RecalcFontMetrics()
{
    LOGFONT lf;
    m_font.GetLogFont(&lf);
    CCharWidthCache& cache = m_pData->m_disp.m_widthCache;
    TEXTMETRIC tm;
    {
        // The block ends the life of this context before the layout below makes its own.
        std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
        GetFontMetrics(&tm);
        cache.Reset(dc.get());
        int zero = cache.GetWidth(dc.get(), u'0');
        int spacing = cache.m_spacing;
        // Spacing is added once to a narrow digit and twice to a wide one. With a spacing of 1 and
        // a threshold of 12, a digit of 8 pixels takes 9 and one of 14 takes 16.
        m_digitWidth = zero + (zero >= cache.m_wideThreshold ? 2 * spacing : spacing);
        // Rows and columns divide every pixel computation: never let a font make them 0.
        m_fontHeight = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
        m_lineHeight = std::max(1, m_fontHeight + m_rowSpacing);
        m_charWidth =
            std::max(1, static_cast<int>(tm.tmAveCharWidth) +
                            (m_digitWidth >= cache.m_wideThreshold ? 2 * spacing : spacing));
    }
    CalcTextOrigin();

    CEditDispData& disp = m_pData->m_disp;
    // Mode 1 wraps at the client width, mode 2 at a number of columns, whose pixel width has to be
    // worked out again for the new font.
    if (disp.m_wrapMode == 1) {
        CRect client;
        GetViewClientRect(&client);
        SetWrapWidthPixels(client.Width());
    } else if (disp.m_wrapMode == 2) {
        if (disp.m_wrapCols < 1) {
            disp.m_wrapCols = 80;
            disp.m_wrapWidth = 400;
        } else {
            // Computed as long long because columns times width can pass the int range. 80 columns
            // of 8 pixels give 640; a product below 1 or above INT_MAX falls back to 400.
            long long width = static_cast<long long>(disp.m_wrapCols) * m_charWidth;
            disp.m_wrapWidth = width < 1 || width > INT_MAX ? 400 : static_cast<int>(width);
        }
    }
    CalcTextRect();

    UpdateWrapRows(TRUE, 0, 0);
    CalcVisibleRows();
    UpdateScrollBars();
    if (HasFocus()) {
        CreateEditCaret(TRUE);
        UpdateCaret(FALSE, FALSE);
    }
    if (m_hWnd != nullptr) {
        HIMC imc = ImmGetContext(m_hWnd);
        if (imc != nullptr) {
            // The IME draws its composition text with the editor's font. The context is borrowed
            // and must be released after use.
            ImmSetCompositionFontW(imc, &lf);
            ImmReleaseContext(m_hWnd, imc);
        }
        Invalidate(TRUE);
        NotifyParent(WM_EDIT_UPDATED);
    }
}

void CEditCtrl::CalcTextOrigin()
{
    // Without a text the count is taken as 1, which gives the minimum of 2 digits.
    m_lineNumberDigits = LineCountDigits(m_pData != nullptr ? m_pData->GetLineCount() : 1);
    m_textLeft = m_leftMargin;
    // Two digit widths are added as a gap: with 3 digits of 8 pixels the text starts 40 pixels
    // right of the margin.
    if (m_options & EOPT_LINENUMBERS)
        m_textLeft += (m_lineNumberDigits + 2) * m_digitWidth;
    m_textTop = m_topMargin;
    if (m_options & EOPT_RULER)
        m_textTop = m_lineHeight + m_topMargin - m_halfRowSpacing + 4;
}

void CEditCtrl::CalcVisibleRows()
{
    // The 1 added covers a row cut off at the bottom: 385 pixels at 20 a row give 19 + 1 = 20.
    // Uses m_textTop, so CalcTextOrigin must have run before; m_lineHeight is kept at 1 or more by
    // RecalcFontMetrics.
    m_visibleRows = (ClientHeight() - m_bottomMargin - m_textTop) / m_lineHeight + 1;
}

BOOL CEditCtrl::AffectsCommentState(WCHAR c)
{
    const CStrToken* token = m_pData->GetStrToken();
    if (token->isLexStart(c))
        return TRUE;
    // The character at the caret counts as well, because typing in front of it can join it to, or
    // part it from, what stood before. A null caret text leaves the answer to c alone.
    const WCHAR* caret = m_pData->GetCaretText();
    return caret != nullptr && token->isLexStart(caret[0]);
}

void CEditCtrl::UpdateCommentState(int firstRow, int lastRow)
{
    if (m_options & EOPT_NOCOMMENTSTATE)
        return;
    int changed = 0;
    // The text reports through changed whether any state differs, and only then are the views
    // painted again; most typing should not cost a full redraw.
    m_pData->RecalcCommentState(firstRow, lastRow, static_cast<int>(m_options), &changed);
    if (changed)
        RedrawAllViews();
}

void CEditCtrl::OnCaretMoved()
{
}

void CEditCtrl::SetColor(int index, COLORREF color)
{
    if (index < 0 || index >= kEditColorCount || m_pData == nullptr)
        return;
    // The colours belong to the shared display data, so a change holds for every view of the text.
    CEditDispData& disp = m_pData->m_disp;
    if (disp.m_colors[index] == color)
        return;
    disp.m_colors[index] = color;
    CEditDispGdi& gdi = EditDispGdi(disp);
    // A height of -1 matches no real caret, which marks the cached caret bitmap as out of date.
    if (index == kColorBackground || index == kColorImeCaret)
        gdi.m_caretBitmapSize.cy = -1;
    // Two colours have a pen made from them in advance, and the pen must be replaced along with
    // its colour.
    if (index == 4) {
        gdi.m_markPen.DeleteObject();
        gdi.m_markPen.CreatePen(PS_SOLID, 0, color);
    } else if (index == 8) {
        gdi.m_rulerPen.DeleteObject();
        gdi.m_rulerPen.CreatePen(PS_SOLID, 0, color);
    }
}

void CEditCtrl::UpdateModifiedBkColor()
{
    if (!(m_options & EOPT_MODIFIEDBKCOLOR) || m_pData == nullptr)
        return;
    SetColor(kColorBackground, m_pData->IsModified() ? m_modifiedBkColor : m_savedBkColor);
}

// ---- wrap layout

int CEditCtrl::CalcLineWrap(int line, CMeasureDC* dc)
{
    // Nothing can be measured without a window: the row counts as one display row and its stored
    // width stays as it was.
    if (m_hWnd == nullptr)
        return 1;
    std::unique_ptr<CMeasureDC> own;
    // A caller with many rows passes one context for all of them; a null one is made here for a
    // single row.
    if (dc == nullptr) {
        own = NewMeasureDC();
        dc = own.get();
    }
    CCharWidthCache& cache = m_pData->m_disp.m_widthCache;
    CEditLine* record = m_pData->GetLine(line);
    // Has to be read before the loop below overwrites the offsets, or the comparison at the end
    // would find no change.
    const int rowsBefore = StoredWrapRows(record);
    int length = record->GetLength();
    record->m_width = MeasureTextWidth(record->m_text, cache, dc, length);
    // The widest row can only be raised here. When that row gets shorter, RefreshWidestLine has to
    // find the new one.
    if (record->m_width > m_pData->m_widestWidth)
        m_pData->SetWidestLine(line);
    int wrapWidth = m_pData->m_disp.m_wrapWidth;
    // Leaves old wrap offsets in the row untouched, which is why DispRowCount asks the table
    // first.
    if (wrapWidth == kNoWrap)
        return 1;
    int offsets = 0;
    for (int pos = 0; pos < length;) {
        // Each round takes what fits in the width. A row of 100 characters with 40 fitting stores
        // 40 and 80 and ends at 100, so 3 is returned. At least one character is taken each time,
        // otherwise a width narrower than a character would loop for ever.
        int fit = m_pData->CalcWrapPos(record->m_text + pos, length - pos, wrapWidth, dc, cache);
        pos += std::max(1, fit);
        // A full pool ends the wrapping early: the rest of the row stays in its last display row.
        if (pos >= length || !StoreWrapOffset(record, offsets, pos))
            break;
        ++offsets;
    }
    if (record->m_wrapOffsets != nullptr)
        record->m_wrapOffsets[0] = offsets;
    // The rows after this one move on the screen.
    if (StoredWrapRows(record) != rowsBefore)
        m_pData->m_disp.m_rowTable.NoteRowsChanged(line);
    return offsets + 1;
}

int CEditCtrl::DispRowCount(const CEditLine* record) const
{
    // An identity table means one display row per row, whatever count an earlier wrap left in the
    // record.
    return m_pData->m_disp.m_rowTable.IsIdentity() ? 1 : StoredWrapRows(record);
}

void CEditCtrl::UpdateWrapRows(BOOL all, int firstLine, int count)
{
    int lineCount = m_pData->GetLineCount();
    CEditDispData& disp = m_pData->m_disp;
    CDispRowTable& table = disp.m_rowTable;
    // An edit moves the rows after its first one: those still waiting are looked for from there.
    if (!all && disp.m_widthsPendingFrom != kAllWidthsMeasured)
        disp.m_widthsPendingFrom = std::clamp(firstLine, 0, disp.m_widthsPendingFrom);
    // Comes after the pending mark was moved back, so rows removed at the end of the text still
    // adjust it.
    if (firstLine >= lineCount)
        return;
    firstLine = std::max(0, firstLine);
    // Rows wrap only in a window with a wrap width; otherwise the table stores nothing.
    const bool wraps = disp.m_wrapWidth != kNoWrap && m_hWnd != nullptr;
    // Wrap counts kept in the rows may be older than the unwrapped layout: measure them all.
    if (wraps && table.IsIdentity()) {
        all = TRUE;
        firstLine = 0;
    }
    if (all) {
        m_widthWork.Stop();
        disp.m_widthsPendingFrom = kAllWidthsMeasured;
        // A long text without wrapping is not measured in one go: the visible rows are done now
        // and the rest in steps. Any step work still running for the old layout was stopped just
        // above.
        if (!wraps && lineCount > kEditMeasureStepRows && m_hWnd != nullptr) {
            LayoutUnwrappedRows();
            return;
        }
    }
    // One measuring context for every row: making one per row cost more than the measuring.
    std::unique_ptr<CMeasureDC> dc = m_hWnd != nullptr ? NewMeasureDC() : nullptr;
    if (wraps) {
        if (!LayoutWrappedRows(all, firstLine, count, dc.get()))
            return;
    } else {
        table.SetIdentity();
        // Unless all is set, only count rows from firstLine are measured; the others keep their
        // widths.
        for (int i = firstLine; i < lineCount && (all || count > 0); ++i, --count)
            CalcLineWrap(i, dc.get());
        disp.m_rowCount = lineCount;
    }
    m_pData->RefreshWidestLine();
}

BOOL CEditCtrl::LayoutWrappedRows(BOOL all, int firstLine, int count, CMeasureDC* dc)
{
    const int lineCount = m_pData->GetLineCount();
    CEditDispData& disp = m_pData->m_disp;
    CDispRowTable& table = disp.m_rowTable;
    const bool wasIdentity = table.IsIdentity();
    table.SetExplicit();
    // The rows before the first kept place keep their display rows: the layout starts there.
    const int start = wasIdentity ? 0 : std::min({firstLine, lineCount, table.GetKeptLines()});
    int sum = start > 0 ? table.GetFirstRow(start) : 0;
    table.SetLaidOut(start, sum);
    bool ok = table.Reserve(lineCount);
    for (int i = start; ok && i < lineCount; ++i) {
        // Rows outside the edited range keep the count of their last wrap and just move. Rows of
        // 1, 3 and 2 display rows start at 0, 1 and 4, and the table then reads 0, 1, 1, 1, 2, 2.
        int rows = StoredWrapRows(m_pData->GetLine(i));
        if (i >= firstLine && (all || count > 0)) {
            rows = CalcLineWrap(i, dc);
            --count;
        }
        rows = std::max(1, rows);
        if (!table.Reserve(sum + rows)) {
            ok = false;
            break;
        }
        table.SetFirstRow(i, sum);
        for (int r = 0; r < rows; ++r)
            table.Set(sum + r, i);
        sum += rows;
        // Advanced row by row, so if memory runs out the table still knows how far it is valid.
        table.SetLaidOut(i + 1, sum);
    }
    if (!ok) {
        MessageBox(m_hWnd, u"メモリが確保できません", u"メッセージ", MB_OK | MB_ICONINFORMATION);
        // A table that never held this text's rows falls back to one display row per row.
        if (wasIdentity) {
            table.SetIdentity();
            disp.m_rowCount = lineCount;
        } else {
            disp.m_rowCount = std::max(disp.m_rowCount, sum);
        }
        return FALSE;
    }
    disp.m_rowCount = sum;
    return TRUE;
}

// Expects a window and at least one row, which UpdateWrapRows has checked: the clamps below need
// lineCount - 1 not to be negative.
void CEditCtrl::LayoutUnwrappedRows()
{
    const int lineCount = m_pData->GetLineCount();
    CEditDispData& disp = m_pData->m_disp;
    disp.m_rowTable.SetIdentity();
    // The only write to every row before the first paint: the width it shows is not known yet.
    for (int i = 0; i < lineCount; ++i)
        m_pData->GetLine(i)->m_width = kRowWidthUnmeasured;
    disp.m_rowCount = lineCount;
    // The screen's rows and the caret's decide the scroll range until the rest is measured.
    CalcVisibleRows();
    const int top = std::clamp(GetScrollPosEx(SB_VERT), 0, lineCount - 1);
    const int bottom = std::min(lineCount - 1, top + m_visibleRows);
    std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
    // Starts the search for the widest row afresh from the screen; CalcLineWrap raises it as wider
    // rows turn up.
    m_pData->SetWidestLine(top);
    for (int i = top; i <= bottom; ++i)
        CalcLineWrap(i, dc.get());
    const int caretLine = std::clamp(static_cast<int>(m_pData->m_caret.y), 0, lineCount - 1);
    if (m_pData->GetLine(caretLine)->m_width == kRowWidthUnmeasured)
        CalcLineWrap(caretLine, dc.get());
    // Starting at 0 costs little, because the step skips rows that already have a width.
    disp.m_widthsPendingFrom = 0;
    m_widthWork.Start([this] { return MeasureWidthStep() != FALSE; });
}

BOOL CEditCtrl::MeasureWidthStep()
{
    CEditDispData& disp = m_pData->m_disp;
    const int lineCount = m_pData->GetLineCount();
    // The text may have become shorter since the last step, so the mark is held to the present row
    // count.
    int row = std::min(disp.m_widthsPendingFrom, lineCount);
    const int end = row + std::min(kEditMeasureStepRows, lineCount - row);
    std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
    for (; row < end; ++row) {
        if (m_pData->GetLine(row)->m_width == kRowWidthUnmeasured)
            CalcLineWrap(row, dc.get());
    }
    // FALSE asks for another step, which goes on from the mark saved here.
    if (row < lineCount) {
        disp.m_widthsPendingFrom = row;
        return FALSE;
    }
    disp.m_widthsPendingFrom = kAllWidthsMeasured;
    // Only the end of the horizontal range moves: what is shown stays where it is.
    UpdateScrollBars();
    BroadcastToViews(WM_EDIT_SYNC_RELAYOUT, FALSE, 0);
    return TRUE;
}

void CEditCtrl::RecalcLayoutEx(BOOL scrollCaret, BOOL rewrap, int commentFrom, int commentTo)
{
    if (m_hWnd == nullptr)
        return;
    // Cached rows were built for the old layout and must go before anything is drawn again.
    m_pData->m_disp.m_lineCache.Invalidate();
    CalcTextOrigin();
    if (rewrap) {
        UpdateWrapRows(TRUE, 0, 0);
        if (!(m_options & EOPT_NOCOMMENTSTATE)) {
            int changed = 0;
            const int last = m_pData->GetLineCount() - 1;
            // A negative commentTo means up to the last row; a larger one is cut to it.
            m_pData->RecalcCommentState(commentFrom,
                                        commentTo < 0 ? last : std::min(commentTo, last),
                                        static_cast<int>(m_options), &changed);
            if (changed)
                RedrawAllViews();
        }
    }
    // The scroll bars use the visible row count and the caret may scroll within their range, hence
    // this order.
    CalcVisibleRows();
    UpdateScrollBars();
    UpdateCaret(scrollCaret, FALSE);
    CalcTextRect();
    Redraw(TRUE);
}

void CEditCtrl::RecalcAllViews(BOOL scrollCaret)
{
    RecalcLayoutEx(scrollCaret, TRUE);
    // The row table is shared and was just laid out, so the other views only adjust to it; their
    // handler passes FALSE for rewrap.
    BroadcastToViews(WM_EDIT_SYNC_RELAYOUT, static_cast<WPARAM>(scrollCaret), 0);
}

void CEditCtrl::RedrawAllViews()
{
    BroadcastToViews(WM_EDIT_SYNC_REDRAW, 1, 0);
    Redraw(TRUE);
}

void CEditCtrl::Redraw(BOOL erase)
{
    if (m_hWnd == nullptr)
        return;
    Invalidate(erase);
    NotifyParent(WM_EDIT_UPDATED);
}

// ---- geometry for CScrollWnd

int CEditCtrl::ClientWidth()
{
    CRect client;
    GetViewClientRect(&client);
    return client.Width();
}

int CEditCtrl::ClientHeight()
{
    CRect client;
    GetViewClientRect(&client);
    return client.Height();
}

int CEditCtrl::GetHPageCount()
{
    return (ClientWidth() - m_rightMargin - m_textLeft) / m_charWidth + 1;
}

int CEditCtrl::GetVPageCount()
{
    return m_visibleRows;
}

int CEditCtrl::GetHScrollMax()
{
    // The widest row's width in columns, plus one for the remainder, but no more than the wrap
    // column: 805 pixels at 8 give 101, cut to 80 when wrapping at 80.
    return std::min(m_pData->m_widestWidth / m_charWidth + 1, m_pData->m_disp.m_wrapCols);
}

int CEditCtrl::GetTotalWidth()
{
    // Computed in long long and cut to INT_MAX, since a very long row would overflow an int.
    long long width = (static_cast<long long>(GetHScrollMax()) + 1) * m_charWidth + m_textLeft;
    return static_cast<int>(std::min<long long>(width, INT_MAX));
}

int CEditCtrl::GetTotalHeight()
{
    int rows = m_pData->m_disp.m_rowCount + ((m_options & EOPT_EXTRAROW) ? 1 : 0);
    long long height = static_cast<long long>(m_lineHeight) * rows + m_textTop;
    return static_cast<int>(std::min<long long>(height, INT_MAX));
}

int CEditCtrl::GetVScrollMax()
{
    int rows = m_pData->m_disp.m_rowCount;
    // The highest row index: 9 for ten rows, or 10 when the option allows one empty row after the
    // text.
    return (m_options & EOPT_EXTRAROW) ? rows : rows - 1;
}

void CEditCtrl::OnScrolled(int dx, int, BOOL)
{
    // Views under the same parent bars share the horizontal position, so a sideways scroll has to
    // be drawn in the others as well.
    if (m_useParentBars && dx != 0)
        BroadcastToViews(WM_EDIT_SYNC_REDRAW, 1, 0);
    UpdateCaret(FALSE, FALSE);
    NotifyParent(WM_EDIT_SCROLLED);
}

// ---- messages

LRESULT CEditCtrl::NotifyParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    return parent != nullptr ? parent->SendMessage(message, wParam, lParam) : 0;
}

void CEditCtrl::BroadcastToViews(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Views without shared parent bars are on their own and send nothing.
    if (!m_useParentBars || m_pData == nullptr)
        return;
    for (HWND view : m_pData->m_disp.m_views)
        if (view != nullptr && view != m_hWnd)
            ::SendMessage(view, message, wParam, lParam);
}

BOOL CEditCtrl::HasFocus() const
{
    return m_hWnd != nullptr && CWnd::GetFocus() == this;
}

LRESULT CEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        // Closes the current undo recording at both ends of a composition, so the composed text
        // does not run together with the typing around it. The message still goes on to the base
        // class.
        m_pData->EndUndoRecording();
        break;
    case WM_IME_NOTIFY:
        if (wParam == IMN_SETOPENSTATUS && (m_options & EOPT_IMECARET) && HasFocus())
            CreateEditCaret(TRUE);
        break;
    case WM_IME_CHAR:
        // Returning 0 keeps the message from the default handling, which would turn it into
        // WM_CHAR and type the character a second time.
        TypeChar(static_cast<WCHAR>(wParam));
        return 0;
    case WM_IME_REQUEST:
        return OnImeRequest(wParam, lParam);
    case WM_EDIT_PASTESTRING:
        PasteString(reinterpret_cast<const WCHAR*>(wParam), FALSE);
        return 0;
    case WM_EDIT_SYNC_REDRAW:
        Redraw(static_cast<BOOL>(wParam));
        return 0;
    case WM_EDIT_SYNC_CHANGED: {
        // The pointer belongs to the sender and is valid just during the call, so this message
        // must be sent, not posted.
        const auto* change = reinterpret_cast<const EditTextChange*>(wParam);
        if (change != nullptr)
            OnTextChanged(change->lineCountBefore, change->rowsBefore, change->firstLine, FALSE);
        return 0;
    }
    case WM_EDIT_SYNC_REDRAWLINE:
        RedrawLine(static_cast<int>(wParam));
        return 0;
    case WM_EDIT_SYNC_REDRAWROWS:
        RedrawLines(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case WM_EDIT_SYNC_REDRAWMARGIN:
        RedrawMarginRow(static_cast<int>(wParam));
        return 0;
    case WM_EDIT_SYNC_REDRAWRULER:
        RedrawRulerCell(static_cast<int>(wParam));
        return 0;
    case WM_EDIT_SYNC_RELAYOUT:
        RecalcLayoutEx(static_cast<BOOL>(wParam), FALSE);
        return 0;
    case WM_EDIT_SYNC_RECALC:
        // Passes on WM_EDIT_SYNC_RELAYOUT rather than this message, so two views cannot keep
        // asking each other to recalculate.
        RecalcAllViews(static_cast<BOOL>(wParam));
        return 0;
    default:
        break;
    }
    return CScrollWnd::WindowProc(message, wParam, lParam);
}
