// CGridCtrl structure: creation, the data it shows, styles, colours, fonts, layout, geometry
// and the repaint notices between the windows of one data. Input is in grid_ctrl_input.cpp,
// the in-place editor in grid_ctrl_edit.cpp.
#include "controls/grid/grid_ctrl.h"

#include "controls/common/wnd_measure_dc.h"
#include "controls/edit/edit_ctrl.h"
#include "platform/ui/context_menu_anchor.h"
#include "platform/ui/dc.h"
#include "platform/ui/ime.h"
#include "platform/ui/message_queue.h"

#include <algorithm>
#include <climits>

namespace {

// Pixels added to the measured or computed text width of the row headers, the same in both
// branches of UpdateHeaderSizes.
constexpr int kRowHeaderPadding = 5;
// Pixels a row gets beyond tmHeight. Column header lines are multiples of the row height, so they
// grow with it.
constexpr int kRowExtraHeight = 3;

} // namespace

// The function-local static is built on first use and lives until the program ends. The
// constructor and SetGridData fall back to it, so neither leaves m_pGridData null. Grids showing
// it share its cursor and selection as well.
CGridData* CGridCtrl::SharedBaseModel()
{
    static CGridData model;
    return &model;
}

// The data pointer has to be set in the initializer, because ResetCursor writes through it.
CGridCtrl::CGridCtrl() : m_pGridData(SharedBaseModel())
{
    ResetCursor();
}

CGridCtrl::~CGridCtrl()
{
    // The data outlives the window: its view slot must not keep a dead handle.
    if (m_hWnd != nullptr)
        DestroyWindow();
    // The editor is deleted before the text object it works on. Both pointers are null if no
    // editor was ever made, which delete accepts.
    delete m_pEdit;
    delete m_pEditData;
    m_font.DeleteObject();
}

BOOL CGridCtrl::Create(LPCWSTR, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       UINT id, LPVOID params)
{
    return CScrollWnd::Create(u"MIRET_GridCtrl", windowName, style, rect, parent, id, params);
}

int CGridCtrl::OnCreate(LPCREATESTRUCT cs)
{
    if (CScrollWnd::OnCreate(cs) == -1)
        return -1;
    m_pGridData->AttachWindow(m_hWnd);
    if (m_pGridData->IsEditable())
        CreateInPlaceEditor();
    // Creation installs this fixed-pitch font whatever m_font held before, so an owner that wants
    // another font has to call SetGridFont once the window exists. The negative height asks for an
    // 18-unit character height, not a cell height.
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
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    // Runs last because it needs the window, the new font and, for editable data, the editor that
    // is to receive that font. It also does the first Relayout.
    UpdateFontMetrics();
    return 0;
}

void CGridCtrl::OnDestroy()
{
    CScrollWnd::OnDestroy();
    m_pGridData->DetachWindow(m_hWnd);
    // The tip window keeps a pointer to the grid's font.
    if (m_pGridData->m_dispData->m_tip.m_font == &m_font)
        m_pGridData->m_dispData->m_tip.m_font = nullptr;
    // Freed only after the tip has dropped its pointer to it.
    m_font.DeleteObject();
}

// Since Relayout calls EndEdit, resizing the window also closes an open cell editor and stores its
// text.
void CGridCtrl::OnSize(UINT type, int cx, int cy)
{
    CScrollWnd::OnSize(type, cx, cy);
    Relayout();
}

// The order matters: this window leaves the old data, lets go of its tip and ends the edit while
// m_pGridData still names the old data; only then does it switch and attach to the new one.
int CGridCtrl::SetGridData(CGridData* data)
{
    if (m_hWnd != nullptr)
        m_pGridData->DetachWindow(m_hWnd);
    if (m_pGridData->m_dispData->m_tip.m_font == &m_font)
        m_pGridData->m_dispData->m_tip.m_font = nullptr;
    // A window that ends its edit on another data would store the text into the wrong table.
    if (IsEditing())
        EndEdit();
    m_pGridData = data != nullptr ? data : SharedBaseModel();
    if (m_hWnd != nullptr)
        m_pGridData->AttachWindow(m_hWnd);
    // Cursor and selection belong to the data, so taking over data that another window already
    // shows resets them for that window too.
    ResetCursor();
    if (m_pGridData->GetRowCount() > 0 && m_pGridData->GetColCount() > 0 && m_hWnd != nullptr) {
        POINT first = {0, 0};
        SetCursorCell(&first, FALSE, FALSE);
    }
    if (m_hWnd == nullptr)
        return 0;
    if (m_pGridData->IsEditable())
        CreateInPlaceEditor();
    return Relayout();
}

// The description is read before the old font is deleted, so the argument may even be the grid's
// own m_font.
BOOL CGridCtrl::SetGridFont(CFont* font)
{
    LOGFONT lf;
    font->GetLogFont(&lf);
    m_font.DeleteObject();
    if (!m_font.CreateFontIndirect(&lf))
        return FALSE;
    UpdateFontMetrics();
    return TRUE;
}

std::unique_ptr<CMeasureDC> CGridCtrl::NewMeasureDC()
{
    // Auto-fit may run on the SQL worker, which must not take the window's DC.
    return std::make_unique<CWndMeasureDC>(IsUiThread() ? this : nullptr, &m_font);
}

void CGridCtrl::GetFontMetrics(TEXTMETRIC* metrics)
{
    CClientDC dc(this);
    CFont* previous = dc.SelectObject(&m_font);
    dc.GetTextMetrics(metrics);
    // The old font goes back first: a font must not be deleted while it is still selected into a
    // device context.
    dc.SelectObject(previous);
}

// Recomputes everything that depends on m_font, then lays out again. The width cache is the
// data's, so it is refilled for the other views as well. Without a window nothing is measured;
// OnCreate calls this later.
void CGridCtrl::UpdateFontMetrics()
{
    if (m_hWnd == nullptr)
        return;
    CCharWidthCache& cache = m_pGridData->m_dispData->m_widthCache;
    TEXTMETRIC tm;
    {
        std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
        GetFontMetrics(&tm);
        cache.Reset(dc.get());
        int zero = cache.GetWidth(dc.get(), u'0');
        int spacing = cache.m_spacing;
        // Character spacing counts once for a narrow glyph and twice for a wide one. With a
        // spacing of 1 and a threshold of 12, a zero of 8 pixels gives 9, and one of 14 gives 16.
        m_digitWidth = zero + (zero >= cache.m_wideThreshold ? 2 * spacing : spacing);
        // Rows divide every pixel computation: never let a font make them 0.
        m_lineHeight = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
        m_rowHeight = std::max(1, static_cast<int>(tm.tmHeight) + kRowExtraHeight);
        m_avgCharWidth =
            std::max(1, static_cast<int>(tm.tmAveCharWidth) +
                            (m_digitWidth >= cache.m_wideThreshold ? 2 * spacing : spacing));
    }
    UpdateHeaderSizes();
    if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr)
        m_pEdit->SetFontObject(&m_font);
    // Gives the input method the cell font, so that text being composed looks like the cell's
    // text. The context is null when the window has none, and one that was obtained must be
    // released.
    if (HIMC imc = ImmGetContext(m_hWnd)) {
        LOGFONT lf;
        m_font.GetLogFont(&lf);
        ImmSetCompositionFontW(imc, &lf);
        ImmReleaseContext(m_hWnd, imc);
    }
    CTipWindow& tip = m_pGridData->m_dispData->m_tip;
    // The tip is shared through the data, so it points to the font of whichever view came here
    // last. That is why OnDestroy and SetGridData compare before they clear the pointer.
    tip.m_font = &m_font;
    tip.RecalcSize();
    Relayout();
}

// Needs m_rowHeight and m_digitWidth to be current, so UpdateFontMetrics sets those first. A
// header that is switched off gets size 0, and the geometry code then needs no style test.
void CGridCtrl::UpdateHeaderSizes()
{
    m_headerHeight = (m_style & GS_COLHEADER) ? m_headerLines * m_rowHeight : 0;
    if (!(m_style & GS_ROWHEADER)) {
        m_rowHeaderWidth = 0;
    } else if ((m_style & GS_TRANSPOSED) && m_hWnd != nullptr) {
        // Transposed row headers hold texts of differing width, so each one is measured and the
        // cost grows with the row count. Without a window the branch below estimates from a
        // character count instead.
        std::unique_ptr<CMeasureDC> dc = NewMeasureDC();
        int widest = 0;
        for (int row = 0, rows = m_pGridData->GetRowCount(); row < rows; ++row)
            widest = std::max(widest, m_pGridData->MeasureText(m_pGridData->GetRowHeaderText(row),
                                                               INT_MAX, dc.get()));
        m_rowHeaderWidth = widest + kRowHeaderPadding;
    } else {
        // Four characters of 8 pixels give 4 * 8 + 5 = 37.
        m_rowHeaderWidth = m_pGridData->GetRowHeaderChars() * m_digitWidth + kRowHeaderPadding;
    }
}

// Header sizes come first because the scroll ranges and the visible row count subtract them. An
// open edit is ended on the way, so a caller must not expect the editor to stay open.
BOOL CGridCtrl::Relayout()
{
    if (m_hWnd == nullptr)
        return FALSE;
    UpdateHeaderSizes();
    UpdateScrollBars();
    // Counts whole rows only: a client height of 200 with a header of 21 and rows of 21 gives 179
    // / 21 = 8, leaving 11 pixels of a ninth row. The Invalidate methods therefore accept one row
    // more than this. A header taller than the view gives 0.
    m_visibleRows = std::max(0, (ClientHeight() - m_headerHeight) / m_rowHeight);
    CTipWindow& tip = m_pGridData->m_dispData->m_tip;
    if (tip.m_shown)
        tip.Hide();
    EndEdit();
    UpdateEditorPos();
    Invalidate(TRUE);
    UpdateWindow();
    return TRUE;
}

// The siblings answer the notice with plain Relayout, so it is not sent back and forth.
void CGridCtrl::RelayoutAllViews()
{
    SendToSiblings(WM_GRID_RELAYOUT);
    Relayout();
}

// Replaces the whole style word; bits to be kept must be passed again. With relayout FALSE, header
// sizes stay as they were until the next Relayout.
int CGridCtrl::SetGridStyle(UINT style, BOOL relayout)
{
    m_style = style;
    if (relayout)
        Relayout();
    if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr) {
        DWORD options = EOPT_FIELDMODE | EOPT_NOCOMMENTSTATE;
        if (style & GS_EOLMARK)
            options |= EOPT_SHOWLINEFEED;
        if (style & GS_TABMARK)
            options |= EOPT_SHOWTAB;
        if (style & GS_ZENSPACEMARK)
            options |= EOPT_SHOWWIDESPACE;
        if (style & GS_SPACEMARK)
            options |= EOPT_SHOWSPACE;
        // The sense is reversed here: the option is set when the style bit is absent.
        if (!(style & GS_INVERTSELTEXT))
            options |= EOPT_KEEPSELCOLOR;
        if (style & GS_EDITIME)
            options |= EOPT_IMECARET;
        if (style & GS_CTRLKEYS)
            options |= EOPT_CTRLKEYS;
        m_pEdit->SetOptions(options);
    }
    return 0;
}

// Colours are stored in the data and nothing is repainted here; that is left to the caller.
// Setting GCI_TEXT also overwrites GCI_CURROWTEXT, so a separate current-row colour has to be set
// after the text colour.
void CGridCtrl::SetColor(int index, COLORREF color)
{
    if (index < 0 || index >= GRID_COLOR_COUNT)
        return;
    COLORREF* colors = m_pGridData->m_dispData->m_colors;
    colors[index] = color;
    if (index == GCI_TEXT) {
        m_pGridData->m_defTextColor = color;
        colors[GCI_CURROWTEXT] = color;
        m_curRowTextColor = FALSE;
    } else if (index == GCI_CURROWTEXT) {
        m_curRowTextColor = color != colors[GCI_TEXT];
    }
}

// The entry packs a shown bit with the width. A hidden column yields 0 here, so the sums over
// columns below need no special case for it.
int CGridCtrl::GetColWidth(int col)
{
    WORD entry = m_pGridData->GetColWidthEntry(col);
    return (entry & GRID_COL_SHOWN) ? entry & GRID_COL_WIDTH_MASK : 0;
}

int CGridCtrl::ClientWidth()
{
    CRect client;
    GetViewClientRect(&client);
    return client.Width();
}

int CGridCtrl::ClientHeight()
{
    CRect client;
    GetViewClientRect(&client);
    return client.Height();
}

// FALSE while the in-place editor has the focus, as that is a different window.
BOOL CGridCtrl::HasFocus() const
{
    return m_hWnd != nullptr && CWnd::GetFocus() == this;
}

// A column left of the first scrolled one gives 0 and 0, which InvalidateColHeader takes as "not
// in view". There is no clipping on the right side.
void CGridCtrl::GetColExtent(int col, RECT* out)
{
    int h = FirstCol();
    if (col < h) {
        out->left = 0;
        out->right = 0;
        return;
    }
    int left = m_rowHeaderWidth;
    for (int c = h; c < col; ++c)
        left += GetColWidth(c);
    int right = left + GetColWidth(col);
    // Neighbours share a border line. With a row header of 37 and widths 50 and 60, the first
    // column spans 36 to 86 and the second 86 to 146.
    out->left = left != 0 ? left - 1 : 0;
    out->right = right - 1;
}

// Cells scrolled off above or to the left give an all-zero rectangle. With header and rows of 21,
// the second visible row spans 41 to 62, and the next one starts at 62 on the shared line.
void CGridCtrl::GetCellRect(const POINT* cell, RECT* out)
{
    int v = FirstRow();
    if (cell->x < FirstCol() || cell->y < v) {
        *out = RECT{0, 0, 0, 0};
        return;
    }
    int top = (cell->y - v) * m_rowHeight + m_headerHeight;
    out->bottom = top + m_rowHeight - 1;
    GetColExtent(cell->x, out);
    out->top = top != 0 ? top - 1 : 0;
}

// Columns that fit whole, counted from the first scrolled one; hidden ones count too. In a width
// of 200 with a row header of 40 and columns of 70, x reaches 110, 180 and 250, so the third is
// taken off again and the result is 2.
int CGridCtrl::GetHPageCount()
{
    int width = ClientWidth();
    int cols = m_pGridData->GetColCount();
    int x = GetFixedWidth();
    int count = 0;
    for (int c = FirstCol(); x < width && c < cols; ++c) {
        x += GetColWidth(c);
        ++count;
    }
    if (x > width && count > 0)
        --count;
    return count;
}

int CGridCtrl::GetTotalWidth()
{
    long long total = m_rowHeaderWidth;
    for (int c = 0, cols = m_pGridData->GetColCount(); c < cols; ++c)
        total += GetColWidth(c);
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

int CGridCtrl::GetTotalHeight()
{
    // The cast comes before the multiplication so that a huge table cannot overflow int: 200
    // million rows of 21 pixels exceed INT_MAX and are clamped.
    long long total =
        m_headerHeight + static_cast<long long>(m_pGridData->GetRowCount()) * m_rowHeight;
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

// Positive when going back to a lower column, like GetVPixelDelta. With columns 1 and 2 of 50 and
// 60 pixels, from 3 to 1 gives 110 and from 1 to 3 gives -110.
int CGridCtrl::GetHPixelDelta(int from, int to)
{
    int sum = 0;
    if (to < from) {
        for (int c = to; c < from; ++c)
            sum += GetColWidth(c);
        return sum;
    }
    for (int c = from; c < to; ++c)
        sum += GetColWidth(c);
    return -sum;
}

int CGridCtrl::GetVScrollMax()
{
    return std::max(0, m_pGridData->GetRowCount() - 1);
}

// Computed afresh because Relayout refreshes m_visibleRows only after UpdateScrollBars.
int CGridCtrl::GetVScrollPage()
{
    return std::max(0, (ClientHeight() - m_headerHeight) / m_rowHeight);
}

// Skips leading hidden columns. With no shown column the result is the column count, one past the
// last index.
int CGridCtrl::GetHScrollMin()
{
    int cols = m_pGridData->GetColCount();
    for (int c = 0; c < cols; ++c)
        if (GetColWidth(c) > 0)
            return c;
    return cols;
}

int CGridCtrl::GetHScrollMax()
{
    return std::max(0, m_pGridData->GetColCount() - 1);
}

// Counts back from the last column, so unlike GetHPageCount the result does not depend on the
// scroll position. With room for 200 and widths of 60, 60 and 100 from the end, the sums 60, 120
// and 220 give 2.
int CGridCtrl::GetHScrollPage()
{
    int room = ClientWidth() - GetFixedWidth();
    int sum = 0;
    int count = 0;
    for (int c = m_pGridData->GetColCount() - 1; c >= 0; --c) {
        sum += GetColWidth(c);
        if (sum >= room)
            break;
        ++count;
    }
    // A last column wider than the view still makes a page of one.
    return std::max(1, count);
}

// While the thumb is being dragged the siblings are not repainted; the cursor cell and the editor
// of this window follow at every step.
void CGridCtrl::OnScrolled(int, int, BOOL thumbTracking)
{
    if (!thumbTracking)
        SendToSiblings(WM_GRID_REPAINT);
    POINT cursor = m_pGridData->m_cursor;
    InvalidateCell(&cursor);
    UpdateEditorPos();
}

LRESULT CGridCtrl::SendToParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    return parent != nullptr ? parent->SendMessage(message, wParam, lParam) : 0;
}

void CGridCtrl::PostToParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(message, wParam, lParam);
}

void CGridCtrl::SendToSiblings(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_useParentBars && m_hWnd != nullptr)
        m_pGridData->SendToViews(m_hWnd, message, wParam, lParam);
}

void CGridCtrl::InvalidateWithin(RECT rect)
{
    if (m_hWnd != nullptr)
        InvalidateRect(&rect, TRUE);
}

void CGridCtrl::InvalidateCell(const POINT* cell)
{
    int v = FirstRow();
    // The row just past the whole ones is let through because it may be partly visible. A negative
    // column means there is no cursor.
    if (cell->y < v || cell->y > v + m_visibleRows || cell->x < 0)
        return;
    RECT rect;
    GetCellRect(cell, &rect);
    // GetCellRect ends on the border line itself, whereas InvalidateRect leaves out the right and
    // bottom edges; without the extra pixel the line would stay stale.
    rect.right += 1;
    rect.bottom += 1;
    if (m_style & GS_ROWSELECT) {
        rect.left = 0;
        rect.right = ClientWidth();
    }
    InvalidateWithin(rect);
}

void CGridCtrl::InvalidateRow(int row)
{
    int v = FirstRow();
    if (row < v || row > v + m_visibleRows)
        return;
    int top = (row - v) * m_rowHeight + m_headerHeight;
    // One pixel more on each side takes in the border lines shared with the neighbours.
    InvalidateWithin(RECT{-1, top - 1, ClientWidth() + 1, top + m_rowHeight + 1});
}

void CGridCtrl::InvalidateRowHeader(int row)
{
    int v = FirstRow();
    if (row < v || row > v + m_visibleRows)
        return;
    int top = (row - v) * m_rowHeight + m_headerHeight;
    InvalidateWithin(RECT{0, top, m_rowHeaderWidth, top + m_rowHeight});
}

// The first visible row is passed only so that GetCellRect does not reject the cell; just the left
// and right edges are used.
void CGridCtrl::InvalidateColHeader(int col)
{
    POINT cell = {col, FirstRow()};
    RECT rect;
    GetCellRect(&cell, &rect);
    if (rect.right == 0)
        return;
    InvalidateWithin(RECT{rect.left, 0, rect.right + 1, m_headerHeight + 1});
}

// The corners may come in any order. Clipping to the view keeps the loop short for selections of
// very many rows, and the upper limits include a partly visible last row and column. Two corners
// of -1 leave the loop empty.
void CGridCtrl::InvalidateRange(const POINT* p1, const POINT* p2)
{
    int v = FirstRow();
    int h = FirstCol();
    int firstRow = std::max(std::min(p1->y, p2->y), v);
    int lastRow = std::min(std::max(p1->y, p2->y), v + m_visibleRows);
    int firstCol = std::max(std::min(p1->x, p2->x), h);
    int lastCol = std::min(std::max(p1->x, p2->x), h + GetHPageCount());
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = firstCol; col <= lastCol; ++col) {
            POINT cell = {col, row};
            InvalidateCell(&cell);
        }
}

void CGridCtrl::InvalidateCorner()
{
    if (m_rowHeaderWidth != 0 || m_headerHeight != 0)
        InvalidateWithin(RECT{0, 0, m_rowHeaderWidth, m_headerHeight});
}

void CGridCtrl::InvalidateAllViews(BOOL self)
{
    SendToSiblings(WM_GRID_REPAINT);
    if (self && m_hWnd != nullptr)
        Invalidate(TRUE);
}

// The row index is sent, not a rectangle, since each view works out the position from its own
// scroll state. The receiver calls the single-view method, so no notice comes back; the other
// AllViews methods work alike.
void CGridCtrl::InvalidateRowAllViews(int row)
{
    SendToSiblings(WM_GRID_REDRAWROW, static_cast<WPARAM>(row));
    InvalidateRow(row);
}

void CGridCtrl::InvalidateRowHeaderAllViews(int row)
{
    SendToSiblings(WM_GRID_REDRAWROWHEADER, static_cast<WPARAM>(row));
    InvalidateRowHeader(row);
}

void CGridCtrl::InvalidateColHeaderAllViews(int col)
{
    SendToSiblings(WM_GRID_REDRAWCOLHEADER, static_cast<WPARAM>(col));
    InvalidateColHeader(col);
}

void CGridCtrl::InvalidateCellAllViews(const POINT* cell)
{
    // Row in wParam and column in lParam, the order in which WindowProc unpacks them.
    SendToSiblings(WM_GRID_REDRAWCELL, static_cast<WPARAM>(cell->y), cell->x);
    InvalidateCell(cell);
}

void CGridCtrl::InvalidateRangeAllViews(const POINT* p1, const POINT* p2)
{
    // The notice carries the addresses of the caller's points, so it must be delivered before this
    // call returns. It cannot be turned into a posted message.
    SendToSiblings(WM_GRID_REDRAWRANGE, reinterpret_cast<WPARAM>(p1), reinterpret_cast<LPARAM>(p2));
    InvalidateRange(p1, p2);
}

// Sets "no cell" as -1 in the shared data and drops a column resize in progress in this window. It
// neither repaints nor notifies; that is left to the caller.
void CGridCtrl::ResetCursor()
{
    CGridData* data = m_pGridData;
    data->m_cursor = {-1, -1};
    m_restoreEditFocus = FALSE;
    m_resizeState = GRID_RESIZE_NONE;
    data->m_selKind = GRID_SEL_CELLS;
    data->m_mouseSelState = GRID_MOUSE_SEL_NONE;
    data->m_selStart = {-1, -1};
    data->m_selEnd = {-1, -1};
}

// The editor window can exist while hidden between edits, so only its visibility tells that a cell
// is being edited.
BOOL CGridCtrl::IsEditing()
{
    return m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr && m_pEdit->IsWindowVisible();
}

// Notices from siblings and the editor are handled and then still passed to CScrollWnd; only the
// menu anchor query returns early.
LRESULT CGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GRID_RELAYOUT:
        Relayout();
        break;
    case WM_GRID_REPAINT:
        Invalidate(TRUE);
        break;
    case WM_GRID_REDRAWCELL: {
        POINT cell = {static_cast<LONG>(lParam), static_cast<LONG>(wParam)};
        InvalidateCell(&cell);
        break;
    }
    case WM_GRID_REDRAWROW:
        InvalidateRow(static_cast<int>(wParam));
        break;
    case WM_GRID_REDRAWROWHEADER:
        InvalidateRowHeader(static_cast<int>(wParam));
        break;
    case WM_GRID_REDRAWRANGE:
        InvalidateRange(reinterpret_cast<const POINT*>(wParam),
                        reinterpret_cast<const POINT*>(lParam));
        break;
    case WM_GRID_REDRAWCORNER:
        InvalidateCorner();
        break;
    case WM_GRID_REDRAWCOLHEADER:
        InvalidateColHeader(static_cast<int>(wParam));
        break;
    case WM_GRID_OTHERFOCUS:
        m_viewFocused = FALSE;
        break;
    case WM_EDIT_KILLFOCUS:
        OnEditKillFocus(reinterpret_cast<CWnd*>(wParam));
        break;
    case WM_GRID_EDITKEY:
        OnEditKey(static_cast<UINT>(wParam), lParam);
        break;
    case WM_QUERY_MENU_ANCHOR: {
        // A menu opened from the keyboard opens at the cursor's cell while it is in view.
        CGridData* data = GetGridData();
        if (data == nullptr || data->GetRowCount() == 0)
            return FALSE;
        const POINT cell = data->m_cursor;
        CRect rect;
        GetCellRect(&cell, &rect);
        CRect client;
        GetClientRect(&client);
        // Tests the cell's lower left corner, one pixel up because the bottom edge may coincide
        // with the client's. A cell scrolled off above or to the left has a zero rectangle, so the
        // point is (0, -1) and the query is declined.
        if (!client.PtInRect(CPoint(rect.left, rect.bottom - 1)))
            return FALSE;
        *reinterpret_cast<POINT*>(lParam) = {rect.left, rect.bottom};
        return TRUE;
    }
    default:
        break;
    }
    return CScrollWnd::WindowProc(message, wParam, lParam);
}
