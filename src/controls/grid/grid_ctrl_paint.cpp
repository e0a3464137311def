// CGridCtrl painting: onto the window's retained surface, in the order corner, column headers,
// row headers, cells, grid lines, cursor frame, with the data's colour table; cell texts through
// DrawTextRun with the data's width cache, numbers right-aligned, marks for blanks, tabs and
// line breaks.
#include "controls/common/draw_text_run.h"
#include "controls/edit/edit_ctrl.h"
#include "controls/grid/grid_ctrl.h"
#include "platform/ui/dc.h"
#include "text/regex/regex.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// Factor for the header of the cursor's column and row under GS_CURCOLHEADER. Being below 1 it
// darkens: a grey of 240 in each channel becomes 192.
constexpr double kHeaderTint = 0.8;

// A COLORREF is laid out as 0x00BBGGRR, so shift 0 yields red, 8 green and 16 blue.
int Channel(COLORREF c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

// The fraction is cut off and the result capped at 255. Without the cap a factor above 1 would
// wrap in the caller's BYTE cast: 240 * 1.2 = 288 would end up as 32.
int Scaled(int channel, double factor)
{
    return std::min(255, static_cast<int>(channel * factor));
}

// LineTo leaves out its end point, so the pixel at (x2, y2) is not drawn. Callers pass an end one
// past the last pixel they want.
void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

} // namespace

// Greys scale in all three channels and stay grey. A colour with one strongest channel keeps that
// channel and scales the other two, so darkening deepens the hue instead of muddying it: (200,
// 220, 240) at 0.8 gives (160, 176, 240).
COLORREF TintColor(COLORREF color, double factor)
{
    int r = Channel(color, 0);
    int g = Channel(color, 8);
    int b = Channel(color, 16);
    int nr = Scaled(r, factor);
    int ng = Scaled(g, factor);
    int nb = Scaled(b, factor);
    if (r == g && g == b)
        return RGB(static_cast<BYTE>(nr), static_cast<BYTE>(ng), static_cast<BYTE>(nb));
    if (r > g && r > b)
        return RGB(static_cast<BYTE>(r), static_cast<BYTE>(ng), static_cast<BYTE>(nb));
    if (g > r && g > b)
        return RGB(static_cast<BYTE>(nr), static_cast<BYTE>(g), static_cast<BYTE>(nb));
    return RGB(static_cast<BYTE>(nr), static_cast<BYTE>(ng), static_cast<BYTE>(b));
}

// Zero reports the background as not erased, and nothing is filled here. The paint methods
// therefore have to cover the client area themselves, which is why they also fill the strips
// beyond the last column and row.
BOOL CGridCtrl::OnEraseBkgnd(CDC*)
{
    return 0;
}

void CGridCtrl::OnPaint()
{
    // Created before the early return below, because it is the paint DC that validates the update
    // region. Returning without it would bring WM_PAINT back again and again.
    CPaintDC paintDc(this);
    CRect client;
    GetViewClientRect(&client);
    if (!RectVisibleIn(&paintDc, client))
        return;
    // The window's surface is kept between paints and shown only once the paint is over, so it
    // is the back buffer: drawing there, clipped to what was exposed, never flickers, and a
    // scroll moves its pixels instead of drawing them again.
    paintDc.SetBkMode(TRANSPARENT);
    // The first DC receives the drawing, the second is the one asked what is exposed. Here both
    // are the same.
    DrawAll(&paintDc, &paintDc);
}

// Sets up the state the other drawing methods rely on: m_paintMeasure exists just for the length
// of this call, and the text and mark methods pass it on for measuring. They must be reached
// through here.
void CGridCtrl::DrawAll(CDC* dc, CDC* clipDc)
{
    m_paintMeasure = NewMeasureDC();
    CGridData* data = m_pGridData;
    const COLORREF* colors = data->m_dispData->m_colors;
    int h = FirstCol();
    int v = FirstRow();
    int cols = data->GetColCount();
    int rows = data->GetRowCount();
    // One more than the page count, for the column or row cut off at the edge, but no more than
    // remain from the first visible one. With 20 columns, a page of 5 and column 17 first, min(6,
    // 3) gives 3. A first index beyond the count would give a negative number, which the clamp to
    // 0 turns into nothing to draw.
    int nc = GetHPageCount() + 1 < cols - h ? GetHPageCount() + 1 : cols - h;
    int nr = m_visibleRows + 1 < rows - v ? m_visibleRows + 1 : rows - v;
    nc = std::max(0, nc);
    nr = std::max(0, nr);

    CFont* oldFont = dc->SelectObject(&m_font);
    // The headers change the DC's background colour, so it is saved here and put back before the
    // cells are drawn.
    COLORREF background = dc->GetBkColor();
    if ((m_style & GS_COLHEADER) && (m_style & GS_ROWHEADER)) {
        RECT corner = {0, 0, m_rowHeaderWidth, m_headerHeight};
        if (RectVisibleIn(clipDc, corner)) {
            // The corner doubles as the focus indicator. The grid still counts as focused while
            // its cell editor holds the focus.
            bool focus = (m_style & GS_ALWAYSFOCUSCOLOR) || HasFocus() ||
                         (IsEditing() && CWnd::GetFocus() == m_pEdit);
            // With m_useParentBars the views listed in the data share one focus state: the corner
            // lights up when the focused window, or its parent, is any of them. The parent test
            // covers a child of a view, such as an editor.
            if (!focus && m_useParentBars) {
                CWnd* focused = CWnd::GetFocus();
                for (HWND view : data->m_views)
                    focus = focus ||
                            (view != nullptr && focused != nullptr &&
                             (focused->m_hWnd == view || (focused->GetParent() != nullptr &&
                                                          focused->GetParent()->m_hWnd == view)));
            }
            // An entry of -1 means no focus colour is set, and the grid background stands in for
            // it.
            COLORREF focusColor = colors[GCI_FOCUSCORNER] == static_cast<COLORREF>(-1)
                                      ? colors[GCI_BACKGROUND]
                                      : colors[GCI_FOCUSCORNER];
            dc->FillSolidRect(&corner, focus ? focusColor : colors[GCI_HEADER]);
        }
    }
    DrawColHeaders(dc, clipDc, nc);
    DrawRowHeaders(dc, clipDc, nr);
    dc->SetBkColor(background);
    DrawCells(dc, clipDc, nc, nr);
    dc->SelectObject(oldFont);
    DrawGridLines(dc, clipDc, nc, nr);

    // The frame comes after the grid lines because it runs along the same edges and would be
    // overdrawn by them. With GS_ROWSELECT there is no frame, since IsCellSelected already colours
    // the whole cursor row.
    POINT cursor = data->m_cursor;
    if (!(m_style & GS_ROWSELECT) && cursor.x >= h && cursor.x <= h + nc && cursor.y >= v &&
        cursor.y <= v + nr) {
        RECT r;
        GetCellRect(&cursor, &r);
        CPen pen(PS_SOLID, 0, colors[GCI_CURSOR]);
        CPen* oldPen = dc->SelectObject(&pen);
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.top);
        dc->LineTo(r.right, r.bottom);
        dc->LineTo(r.left, r.bottom);
        dc->LineTo(r.left, r.top);
        // The pen is a local object, so it must be out of the DC before it is destroyed. The other
        // methods here restore the old pen for the same reason.
        dc->SelectObject(oldPen);
    }
    m_paintMeasure.reset();
}

void CGridCtrl::DrawColHeaders(CDC* dc, CDC* clipDc, int nc)
{
    if (!(m_style & GS_COLHEADER))
        return;
    const COLORREF* colors = m_pGridData->m_dispData->m_colors;
    int width = ClientWidth();
    int x = m_rowHeaderWidth;
    // x adds up the widths from the row header on; a hidden column has width 0 and leaves x where
    // it was.
    for (int col = FirstCol(), n = 0; n < nc; ++col, ++n) {
        int w = GetColWidth(col);
        DrawColHeader(dc, clipDc, col, RECT{x, 0, x + w, m_headerHeight});
        x += w;
    }
    if (x < width) {
        dc->FillSolidRect(x, 0, width - x, m_headerHeight, colors[GCI_BACKGROUND]);
        int cols = m_pGridData->GetColCount();
        // A hidden column is normally marked on the left edge of the header after it, in
        // DrawColHeader. The last column has no such neighbour, so its mark is drawn here, at the
        // start of the empty strip.
        if (cols > 0 && GetColWidth(cols - 1) == 0) {
            CPen mark(PS_SOLID, 0, colors[GCI_HIDDENCOLMARK]);
            CPen* old = dc->SelectObject(&mark);
            Line(dc, x, 0, x, m_headerHeight);
            dc->SelectObject(old);
        }
    }
    CPen pen(PS_SOLID, 0, colors[GCI_HEADERLINE]);
    CPen* old = dc->SelectObject(&pen);
    // Drawn after the headers, whose opaque text boxes would cover it. It starts at 0 and so
    // underlines the corner too.
    Line(dc, 0, m_headerHeight - 1, width, m_headerHeight - 1);
    dc->SelectObject(old);
}

void CGridCtrl::DrawColHeader(CDC* dc, CDC* clipDc, int col, const RECT& rect)
{
    if (!RectVisibleIn(clipDc, rect))
        return;
    CGridData* data = m_pGridData;
    const COLORREF* colors = data->m_dispData->m_colors;
    CString text(data->GetColHeaderText(col));
    // The marker is added to a local copy, so the data's header text stays as it is.
    if ((m_style & GS_NOTNULLMARK) && !data->IsColNullable(col))
        text += u"(*)";
    COLORREF bk = colors[GCI_HEADER];
    if ((m_style & GS_CURCOLHEADER) && col == data->m_cursor.x)
        bk = TintColor(bk, kHeaderTint);
    dc->SetBkColor(bk);
    dc->SetTextColor(data->GetColHeaderTextColor(col));
    // The views point into text, which has to stay alive and unchanged until the loop ends.
    std::u16string_view rest(text.GetString(), static_cast<size_t>(text.GetLength()));
    // Runs for the full m_headerLines even when the text has fewer, because the opaque boxes are
    // what paints the header background. "A\nB" with three lines draws "A", "B" and an empty box;
    // lines beyond the count are dropped.
    for (int k = 0; k < m_headerLines; ++k) {
        size_t lf = rest.find(u'\n');
        std::u16string_view line = rest.substr(0, lf);
        rest = lf == std::u16string_view::npos ? std::u16string_view() : rest.substr(lf + 1);
        RECT box = {rect.left, rect.top + k * m_rowHeight, rect.right,
                    rect.top + (k + 1) * m_rowHeight};
        dc->ExtTextOut(rect.left + 2, rect.top + 1 + k * m_rowHeight, ETO_OPAQUE | ETO_CLIPPED,
                       &box, line.data(), static_cast<UINT>(line.size()), nullptr);
    }
    CPen pen(PS_SOLID, 0, colors[GCI_HEADERLINE]);
    CPen* old = dc->SelectObject(&pen);
    // The separator takes the last pixel column inside the header and follows the text, whose
    // opaque boxes would wipe it out.
    Line(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom);
    dc->SelectObject(old);
    if (col > 0 && GetColWidth(col - 1) == 0) {
        CPen mark(PS_SOLID, 0, colors[GCI_HIDDENCOLMARK]);
        old = dc->SelectObject(&mark);
        Line(dc, rect.left, rect.top, rect.left, rect.bottom);
        dc->SelectObject(old);
    }
}

void CGridCtrl::DrawRowHeaders(CDC* dc, CDC* clipDc, int nr)
{
    if (!(m_style & GS_ROWHEADER))
        return;
    CGridData* data = m_pGridData;
    const COLORREF* colors = data->m_dispData->m_colors;
    CPen pen(PS_SOLID, 0, colors[GCI_HEADERLINE]);
    CPen* old = dc->SelectObject(&pen);
    int top = m_headerHeight;
    // top advances in the loop header, so a row skipped as not exposed still moves the next one
    // down.
    for (int row = FirstRow(), n = 0; n < nr; ++row, ++n, top += m_rowHeight) {
        RECT rect = {0, top, m_rowHeaderWidth, top + m_rowHeight};
        if (!RectVisibleIn(clipDc, rect))
            continue;
        const WCHAR* text = data->GetRowHeaderText(row);
        COLORREF bk = colors[GCI_HEADER];
        if ((m_style & GS_CURCOLHEADER) && row == data->m_cursor.y)
            bk = TintColor(bk, kHeaderTint);
        // Leading blanks become an indent of one digit width each, which lines up padded numbers
        // even where a blank is narrower than a digit. With a digit width of 8, "  7" is drawn as
        // "7" at x = 2 * 8 + 2 = 18.
        int blanks = 0;
        while (text[blanks] == u' ')
            ++blanks;
        dc->SetTextColor(colors[GCI_TEXT]);
        dc->FillSolidRect(&rect, bk);
        std::u16string_view rest(text + blanks);
        dc->ExtTextOut(blanks * m_digitWidth + 2, top + 1, ETO_CLIPPED, &rect, rest.data(),
                       static_cast<UINT>(rest.size()), nullptr);
        Line(dc, 0, rect.bottom - 1, rect.right, rect.bottom - 1);
    }
    int bottom = ClientHeight();
    if (top < bottom)
        dc->FillSolidRect(0, top, m_rowHeaderWidth, bottom - top, colors[GCI_BACKGROUND]);
    // Runs the full height, corner included, and comes last because the row fills cover the same
    // pixel column.
    Line(dc, m_rowHeaderWidth - 1, 0, m_rowHeaderWidth - 1, bottom);
    dc->SelectObject(old);
}

void CGridCtrl::DrawCells(CDC* dc, CDC* clipDc, int nc, int nr)
{
    const COLORREF* colors = m_pGridData->m_dispData->m_colors;
    int width = ClientWidth();
    int top = m_headerHeight;
    for (int row = FirstRow(), n = 0; n < nr; ++row, ++n, top += m_rowHeight) {
        int x = m_rowHeaderWidth;
        for (int col = FirstCol(), k = 0; k < nc; ++col, ++k) {
            int w = GetColWidth(col);
            DrawCell(dc, clipDc, RECT{x, top, x + w, top + m_rowHeight}, row, col);
            x += w;
        }
        // Each row fills its own remainder to the right of the last column; the area below the
        // last row is filled once after the loop, across the whole width from x = 0.
        if (x < width)
            dc->FillSolidRect(x, top, width - x, m_rowHeight, colors[GCI_BACKGROUND]);
    }
    int height = ClientHeight();
    if (top < height)
        dc->FillSolidRect(0, top, width, height - top, colors[GCI_BACKGROUND]);
}

void CGridCtrl::DrawCell(CDC* dc, CDC* clipDc, const RECT& rect, int row, int col)
{
    // The last pixel column and row are left to DrawGridLines. A column at 50 that is 80 wide gets
    // its background on 50 to 128 and its text within 52 to 127. Widths of 0 and 1 leave nothing
    // to fill and are skipped.
    RECT inner = {rect.left, rect.top, rect.right - 1, rect.bottom - 1};
    if (inner.right <= inner.left || !RectVisibleIn(clipDc, inner))
        return;
    dc->FillSolidRect(&inner, GetCellBackground(row, col));
    DrawCellText(dc, clipDc, rect.left + 2, rect.top + 1, rect.right - 2, rect.bottom - 1, row,
                 col);
}

// The first match wins: selection, then colours supplied by the data, then the edit state, then
// null. Data with its own cell colours therefore shows no edit states or null colour.
COLORREF CGridCtrl::GetCellBackground(int row, int col)
{
    CGridData* data = m_pGridData;
    const COLORREF* colors = data->m_dispData->m_colors;
    if (IsCellSelected(row, col))
        return colors[GCI_SELECT];
    if (data->HasCellBkColors())
        return data->GetCellBkColor(row, col);
    if (data->IsEditable()) {
        // In a transposed grid the records run across, so the column is the record index. The row
        // state calls take that index, while the cell calls keep the row and column on screen.
        int r = (m_style & GS_TRANSPOSED) ? col : row;
        if (data->IsRowDeleted(r))
            return colors[GCI_DELETED];
        // Cells of an inserted row are not shown as modified. They go on to the read-only test,
        // which comes before the inserted colour, so a locked cell in a new row still looks
        // locked.
        if (data->IsCellModified(row, col) && !data->IsRowInserted(r))
            return colors[GCI_MODIFIED];
        if (!data->IsCellEditable(row, col))
            return colors[GCI_READONLY];
        if (data->IsRowInserted(r))
            return colors[GCI_INSERTED];
    }
    if (!(m_style & GS_NULLCOLOR))
        return colors[GCI_BACKGROUND];
    return data->IsCellNull(row, col) ? colors[GCI_NULLCELL] : colors[GCI_BACKGROUND];
}

BOOL CGridCtrl::IsCellSelected(int row, int col)
{
    CGridData* data = m_pGridData;
    POINT cursor = data->m_cursor;
    if (m_style & GS_ROWSELECT) {
        if (row == cursor.y)
            return TRUE;
        // A start of -1 means there is no selected range. The test expects the start row not to
        // lie below the end row.
        if ((m_style & GS_MULTISELECT) && data->m_selStart.y != -1 && row >= data->m_selStart.y &&
            row <= data->m_selEnd.y)
            return TRUE;
    } else if ((m_style & GS_MULTISELECT) && data->IsInSelection(row, col) &&
               !(row == cursor.y && col == cursor.x)) {
        return TRUE;
    }
    // In a view without the focus that uses the parent's bars, the cursor cell is coloured as
    // selected, which keeps the position visible there.
    return row == cursor.y && col == cursor.x && m_useParentBars && !m_viewFocused;
}

// Returns the x that drawing ended at. Null cells show the placeholder text, others their display
// text in a colour settled in steps: the cell's own, then the current row's, then the inversion
// for selected cells, which applies to whichever came before.
int CGridCtrl::DrawCellText(CDC* dc, CDC* clipDc, int left, int top, int right, int bottom, int row,
                            int col)
{
    CGridData* data = m_pGridData;
    const COLORREF* colors = data->m_dispData->m_colors;
    RECT rect = {left, top, right, bottom};
    if (m_nullTextLen > 0 && data->IsCellNull(row, col)) {
        dc->SetTextColor(colors[GCI_MARK]);
        return DrawTextHighlighted(dc, clipDc, m_nullText.GetString(),
                                   std::min(m_nullTextLen, m_nullText.GetLength()), rect, 0);
    }
    const WCHAR* text = data->GetCellDispText(row, col);
    COLORREF color = data->GetCellTextColor(row, col);
    bool cursorLine = (m_style & GS_TRANSPOSED) ? col == data->m_cursor.x : row == data->m_cursor.y;
    if (m_curRowTextColor && cursorLine)
        color = colors[GCI_CURROWTEXT];
    if ((m_style & GS_INVERTSELTEXT) && IsCellSelected(row, col))
        color = 0xFFFFFF - color;
    dc->SetTextColor(color);

    if (data->GetCellType(row, col) != GRID_CELL_NUMBER) {
        // Text cells show their first line only, so n stops at the first CR or LF. A nonzero
        // text[n] afterwards means a break was hit, and that is what the line feed mark reports if
        // there is room left.
        int n = 0;
        while (text[n] != 0 && text[n] != u'\r' && text[n] != u'\n')
            ++n;
        int end = DrawTextHighlighted(dc, clipDc, text, n, rect, 0);
        if (m_style & (GS_SPACEMARK | GS_ZENSPACEMARK | GS_TABMARK))
            DrawSpaceMarks(dc, text, n, rect);
        if (text[n] != 0 && (m_style & GS_EOLMARK) && end < right)
            DrawLineFeedMark(dc, end, top);
        return end;
    }
    int n = 0;
    while (text[n] != 0)
        ++n;
    // The room left over becomes the offset that pushes the number to the right edge: a 30 pixel
    // text in a 76 pixel cell starts 46 in.
    int w = data->MeasureText(text, right - left, m_paintMeasure.get());
    return DrawTextHighlighted(dc, clipDc, text, n, rect, right - left - w);
}

int CGridCtrl::DrawTextHighlighted(CDC* dc, CDC* clipDc, const WCHAR* text, int n, const RECT& rect,
                                   int xOffset)
{
    CCharWidthCache& cache = m_pGridData->m_dispData->m_widthCache;
    const COLORREF* colors = m_pGridData->m_dispData->m_colors;
    // Every run is placed relative to the same cell edge and returns the x where the next one
    // starts, so plain and marked pieces join up.
    auto draw = [&](int from, int count, UINT options, int x) {
        return DrawTextRun(kTabAsSpace, dc, clipDc, text + from, count, rect, cache,
                           m_paintMeasure.get(), rect.left, options, 0, x - rect.left);
    };
    rx_pattern* rx = m_searchCache.m_compiled;
    // A search colour equal to the background would not show, so the text is then drawn in one
    // piece without searching.
    if (!m_searchCache.m_marksOn || rx == nullptr || colors[GCI_SEARCH] == colors[GCI_BACKGROUND])
        return draw(0, n, ETO_CLIPPED, rect.left + xOffset);

    // The pattern sees only the drawn part, so anchors match at its ends.
    std::u16string part(text, static_cast<size_t>(n));
    int x = rect.left + xOffset;
    int done = 0;
    int index = 0;
    int length = 0;
    // Alternates plain and marked runs. For "a1b22" and a pattern matching digits, it draws "a",
    // marks "1", draws "b" and marks "22". An empty match ends the loop, since done would not move
    // forward and the search would repeat forever.
    while (done < n && rx_search_string(rx, part.c_str(), done, &index, &length) == RX_FOUND &&
           length > 0) {
        x = draw(done, index - done, ETO_CLIPPED, x);
        COLORREF previous = dc->SetBkColor(colors[GCI_SEARCH]);
        // Opaque output paints the search colour behind the match; the plain runs leave the cell's
        // own fill untouched.
        x = draw(index, length, ETO_OPAQUE | ETO_CLIPPED, x);
        dc->SetBkColor(previous);
        done = index + length;
    }
    return draw(done, n - done, ETO_CLIPPED, x);
}

// Walks the text again from rect.left, adding up the same cached widths, to find where each blank
// sits. This fits only text drawn without an offset, so number cells do not come here.
void CGridCtrl::DrawSpaceMarks(CDC* dc, const WCHAR* text, int n, const RECT& rect)
{
    CCharWidthCache& cache = m_pGridData->m_dispData->m_widthCache;
    CMeasureDC* measure = m_paintMeasure.get();
    CPen pen(PS_SOLID, 0, m_pGridData->m_dispData->m_colors[GCI_MARK]);
    CPen* old = dc->SelectObject(&pen);
    int w = cache.GetAdvance(measure, u'x');
    int mid = rect.top + m_lineHeight / 2;
    int x = rect.left;
    for (int i = 0; i < n && x <= rect.right; ++i) {
        WCHAR c = text[i];
        // A tab counts as one blank, matching the kTabAsSpace mode used for the text; any other
        // width would shift the marks after it.
        int advance = c == u'\t' ? cache.GetAdvance(measure, u' ') : cache.GetAdvance(measure, c);
        if (c == u'\t' && (m_style & GS_TABMARK)) {
            // An arrowhead pointing right, drawn only if its tip fits in the cell. With w = 8 the
            // tip is at x + 5 and the arms reach back to x + 2.
            if (x + w - w / 4 - 1 <= rect.right) {
                Line(dc, x + w - w / 4 - 1, mid, x + w / 4, mid + m_lineHeight / 4);
                Line(dc, x + w - w / 4 - 1, mid, x + w / 4, mid - m_lineHeight / 4);
            }
        } else if (c == u' ' && (m_style & GS_SPACEMARK)) {
            int b = rect.top + m_lineHeight - 1;
            // Ends two pixels short of the advance, which keeps the marks of neighbouring blanks
            // apart. If the blank is cut off, the base line stops at the cell edge and the right
            // tick is left out.
            int x2 = x + advance - 2;
            dc->MoveTo(x, b - 1);
            dc->LineTo(x, b);
            if (x2 > rect.right) {
                dc->LineTo(rect.right, b);
            } else {
                dc->LineTo(x2, b);
                dc->LineTo(x2, b - 2);
            }
        } else if (c == 0x3000 && (m_style & GS_ZENSPACEMARK)) {
            int x1 = x + 1;
            int x2 = x1 + advance - 3;
            int y1 = rect.top + 2;
            int y2 = rect.top + m_lineHeight - 2;
            if (x2 > rect.right) {
                Line(dc, x1, y1, x1, y2);
                Line(dc, x1, y2, rect.right, y2);
                Line(dc, rect.right - 1, y1, x1, y1);
            } else {
                dc->MoveTo(x1, y1);
                dc->LineTo(x1, y2);
                dc->LineTo(x2, y2);
                dc->LineTo(x2, y1);
                dc->LineTo(x1, y1);
            }
        }
        x += advance;
    }
    dc->SelectObject(old);
}

// Draws an arrow pointing down just after the text. With a line height of 16 and an x width of 8,
// the shaft stands at x + 5 from top + 4 to top + 12, and the arms rise 4 pixels to either side.
void CGridCtrl::DrawLineFeedMark(CDC* dc, int x, int top)
{
    CCharWidthCache& cache = m_pGridData->m_dispData->m_widthCache;
    CPen pen(PS_SOLID, 0, m_pGridData->m_dispData->m_colors[GCI_MARK]);
    CPen* old = dc->SelectObject(&pen);
    int w2 = cache.GetAdvance(m_paintMeasure.get(), u'x') / 2;
    int xm = x + w2 + 1;
    int y3 = top + m_lineHeight - m_lineHeight / 8 - 2;
    Line(dc, xm, top + m_lineHeight / 8 + 2, xm, y3);
    Line(dc, xm, y3, xm + w2, y3 - m_lineHeight / 4);
    Line(dc, xm, y3, xm - w2, y3 - m_lineHeight / 4);
    dc->SelectObject(old);
}

void CGridCtrl::DrawGridLines(CDC* dc, CDC*, int nc, int nr)
{
    CPen pen(PS_SOLID, 0, m_pGridData->m_dispData->m_colors[GCI_GRIDLINE]);
    CPen* old = dc->SelectObject(&pen);
    int width = ClientWidth();
    int bottom = m_headerHeight + nr * m_rowHeight;
    for (int n = 1; n <= nr; ++n) {
        // The last pixel row of each grid row, which DrawCell left unfilled: with a header of 20
        // and rows of 18, the first line is at y = 37. These lines run on to the client edge,
        // while the vertical ones stop below the last row drawn.
        int y = m_headerHeight + n * m_rowHeight - 1;
        Line(dc, m_rowHeaderWidth, y, width, y);
    }
    int x = m_rowHeaderWidth;
    for (int col = FirstCol(), k = 0; k < nc; ++col, ++k) {
        x += GetColWidth(col);
        Line(dc, x - 1, m_headerHeight, x - 1, bottom);
    }
    dc->SelectObject(old);
}
