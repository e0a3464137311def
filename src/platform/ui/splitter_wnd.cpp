// CSplitterWnd on nested QSplitters: pane placement by id, ideal and current sizes, shared
// scroll bars, dynamic split and join, the active pane.
#include "platform/ui/splitter_wnd.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/runtime_class_create.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/view.h"

#include <QEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

// Lays child windows out in a grid: an outer vertical splitter holds one horizontal splitter per
// row, and a pane's control id alone says which slot it belongs to. Creating a pane, resizing the
// window and splitting or joining lead to RecalcLayout, which puts the panes in their slots,
// applies newly set ideal sizes once and then places the shared scroll bars beside the tracks.
// Dragging a bar goes through OnBarMoved instead, which may join a dynamic splitter's panes. The
// window must exist before panes are made, and the row and column counts must already include a
// slot before CreateView fills it.
constexpr int kPaneIdStride = 16;

// Calls back when the watched widget has been resized (its panes then have their sizes).
class ResizeWatcher : public QObject {
public:
    // The watcher is a child of parent and goes with it at the latest; resized must stay callable
    // until then.
    ResizeWatcher(QObject* parent, std::function<void()> resized)
        : QObject(parent), m_resized(std::move(resized))
    {
    }

protected:
    // Returning false lets the event go on to the splitter, which still has to lay itself out. The
    // delayed call has the watcher as its context, so deleting the watcher also cancels a call
    // that is still waiting.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            m_resized();
            // The splitter lays its rows out only after the filters saw the event: once
            // more when it has.
            QTimer::singleShot(0, this, m_resized);
        }
        return false;
    }

private:
    std::function<void()> m_resized;
};
constexpr int kSplitBoxSize = 8;

// Sizes for count tracks filling total: ideal sizes where given, the last track the rest.
QList<int> FitSizes(const std::vector<int>& ideals, int total)
{
    QList<int> sizes;
    int used = 0;
    for (size_t i = 0; i < ideals.size(); ++i) {
        bool last = i + 1 == ideals.size();
        int size = last ? std::max(0, total - used) : std::max(0, ideals[i]);
        if (!last && ideals[i] < 0)
            size = std::max(0, (total - used) / static_cast<int>(ideals.size() - i));
        sizes.append(size);
        used += size;
    }
    return sizes;
}

} // namespace

CSplitterWnd::CSplitterWnd() = default;

// The window is destroyed here because once the base destructor runs, this class's members are
// gone and virtual calls no longer reach its OnDestroy.
CSplitterWnd::~CSplitterWnd()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// Makes only the empty grid; the panes come from later CreateView calls. Neither count may exceed
// the id stride, or a column number would run into the next row's ids. The scroll styles are kept
// in m_dwScrollStyle and taken off the window, since the bars are separate child windows placed
// beside the panes.
BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id)
{
    if (rows < 1 || cols < 1 || rows > kPaneIdStride || cols > kPaneIdStride)
        return FALSE;
    m_nRows = m_nMaxRows = rows;
    m_nCols = m_nMaxCols = cols;
    // Set before the window is created, because OnCreate builds the splitters and reads it to
    // decide on split boxes.
    m_dynamic = false;
    m_dwScrollStyle = style & (WS_VSCROLL | WS_HSCROLL);
    return CWnd::Create(nullptr, nullptr, style & ~(WS_VSCROLL | WS_HSCROLL | SPLS_DYNAMIC_SPLIT),
                        CRect(0, 0, 0, 0), parent, id);
}

// Starts with a single pane and allows at most two rows and two columns. The view class is
// remembered from context, since later splits create further views of the same class after context
// has gone.
BOOL CSplitterWnd::Create(CWnd* parent, int maxRows, int maxCols, SIZE sizeMin,
                          CCreateContext* context, DWORD style, UINT id)
{
    if (maxRows < 1 || maxCols < 1 || maxRows > 2 || maxCols > 2 || context == nullptr)
        return FALSE;
    m_nRows = m_nCols = 1;
    m_nMaxRows = maxRows;
    m_nMaxCols = maxCols;
    m_sizeMin = sizeMin;
    m_dynamic = true;
    m_pDynamicViewClass = context->m_pNewViewClass;
    m_dwScrollStyle = style & (WS_VSCROLL | WS_HSCROLL);
    if (!CWnd::Create(nullptr, nullptr, style & ~(WS_VSCROLL | WS_HSCROLL | SPLS_DYNAMIC_SPLIT),
                      CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    // A dynamic splitter without its first view is of no use, so the window is taken down again
    // and the caller sees one failure.
    if (!CreateView(0, 0, m_pDynamicViewClass, CSize(0, 0), context)) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

int CSplitterWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    EnsureSplitters();
    return 0;
}

// Does its work once; RecalcLayout calls it as well as OnCreate, so the outer splitter exists
// whichever comes first.
void CSplitterWnd::EnsureSplitters()
{
    if (m_rows != nullptr)
        return;
    m_rows = new QSplitter(Qt::Vertical, GetClientWidget());
    m_rows->setHandleWidth(kSplitterBarWidth);
    // Lets the user drag a track down to nothing, which OnBarMoved takes as a join in a dynamic
    // splitter.
    m_rows->setChildrenCollapsible(true);
    QObject::connect(m_rows, &QSplitter::splitterMoved, m_rows, [this] { OnBarMoved(); });
    // The shared bars follow the rows once the splitter has really been laid out.
    m_barWatcher = new ResizeWatcher(m_rows, [this] { PlaceBars(); });
    m_rows->installEventFilter(m_barWatcher);
    m_rows->show();
    // The boxes are buttons that split the window in the middle; PlaceBars decides where they
    // stand and when they show.
    if (m_dynamic) {
        m_rowSplitBox = new QToolButton(GetClientWidget());
        m_colSplitBox = new QToolButton(GetClientWidget());
        QObject::connect(m_rowSplitBox, &QToolButton::clicked, m_rowSplitBox, [this] {
            CRect client;
            GetClientRect(&client);
            SplitRow(client.Height() / 2);
        });
        QObject::connect(m_colSplitBox, &QToolButton::clicked, m_colSplitBox, [this] {
            CRect client;
            GetClientRect(&client);
            SplitColumn(client.Width() / 2);
        });
    }
}

// Null for a row past the end. The cast holds because PlacePanes adds nothing but QSplitter
// objects to m_rows. The caller makes sure that m_rows exists and that row is not negative.
QSplitter* CSplitterWnd::RowSplitter(int row) const
{
    return row < m_rows->count() ? static_cast<QSplitter*>(m_rows->widget(row)) : nullptr;
}

// Ids run row by row with room for 16 columns, whatever the real column count: row 1, column 1 is
// AFX_IDW_PANE_FIRST + 17. A pane's id therefore stays the same when a column is added.
UINT CSplitterWnd::IdFromRowCol(int row, int col) const
{
    return AFX_IDW_PANE_FIRST + static_cast<UINT>(row * kPaneIdStride + col);
}

// No table of panes is kept: the child that has the slot's id is the pane. Giving a window another
// id is thus enough to assign it to another slot.
CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols)
        return nullptr;
    return GetDlgItem(static_cast<int>(IdFromRowCol(row, col)));
}

// Undoes IdFromRowCol: an offset of 17 gives 17 / 16 = row 1 and 17 % 16 = column 1. Only direct
// children count, not windows inside a pane. row and col may be null and are written only on
// success.
BOOL CSplitterWnd::IsChildPane(const CWnd* wnd, int* row, int* col) const
{
    if (wnd == nullptr || wnd->GetParent() != this)
        return FALSE;
    UINT id = wnd->GetDlgCtrlID();
    if (id < AFX_IDW_PANE_FIRST || id > AFX_IDW_PANE_LAST)
        return FALSE;
    int index = static_cast<int>(id - AFX_IDW_PANE_FIRST);
    int paneRow = index / kPaneIdStride;
    int paneCol = index % kPaneIdStride;
    if (paneRow >= m_nRows || paneCol >= m_nCols)
        return FALSE;
    if (row != nullptr)
        *row = paneRow;
    if (col != nullptr)
        *col = paneCol;
    return TRUE;
}

// Refuses a slot outside the current counts or one already taken. The size argument is not used;
// sizes come from SetRowInfo and SetColumnInfo. The final RecalcLayout moves the new window into
// its row's splitter.
BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE,
                              CCreateContext* context)
{
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols || GetPane(row, col) != nullptr)
        return FALSE;
    auto* wnd = CreateObjectAs<CWnd>(viewClass);
    if (wnd == nullptr)
        return FALSE;
    if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                     IdFromRowCol(row, col), context)) {
        // Views delete themselves when their window goes; other windows are deleted here.
        if (dynamic_cast<CView*>(wnd) == nullptr)
            delete wnd;
        return FALSE;
    }
    RecalcLayout();
    return TRUE;
}

// Only notes the sizes; they take effect at the next RecalcLayout. The limit is the highest row
// count, not the current one, so a row can be described before it exists.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nMaxRows)
        return;
    m_rowInfo.resize(static_cast<size_t>(m_nMaxRows));
    m_rowInfo[static_cast<size_t>(row)] = TrackInfo{cyIdeal, cyMin};
    m_sizesPending = true;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nMaxCols)
        return;
    m_colInfo.resize(static_cast<size_t>(m_nMaxCols));
    m_colInfo[static_cast<size_t>(col)] = TrackInfo{cxIdeal, cxMin};
    m_sizesPending = true;
}

std::vector<int> CSplitterWnd::CurrentRowSizes() const
{
    std::vector<int> sizes;
    if (m_rows != nullptr)
        for (int size : m_rows->sizes())
            sizes.push_back(size);
    return sizes;
}

// The first row speaks for the rest, since the columns are kept in line across the rows. Empty
// before the splitters or the first row exist.
std::vector<int> CSplitterWnd::CurrentColumnSizes() const
{
    std::vector<int> sizes;
    if (QSplitter* row = m_rows ? RowSplitter(0) : nullptr)
        for (int size : row->sizes())
            sizes.push_back(size);
    return sizes;
}

// A row that does not exist yields 0 as its current height, and a row without its own entry yields
// the splitter-wide minimum.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    std::vector<int> sizes = CurrentRowSizes();
    cyCur =
        row >= 0 && static_cast<size_t>(row) < sizes.size() ? sizes[static_cast<size_t>(row)] : 0;
    cyMin = row >= 0 && static_cast<size_t>(row) < m_rowInfo.size()
                ? m_rowInfo[static_cast<size_t>(row)].min
                : m_sizeMin.cy;
}

// Null when the splitter was made without that scroll style, or when PlaceBars has not yet made a
// bar for this row or column. The splitter keeps ownership of the bar.
CScrollBar* CSplitterWnd::GetSharedScrollBar(int bar, int row, int col) const
{
    if (bar == SB_VERT && (m_dwScrollStyle & WS_VSCROLL) && row >= 0 &&
        static_cast<size_t>(row) < m_vBars.size())
        return m_vBars[static_cast<size_t>(row)].get();
    if (bar == SB_HORZ && (m_dwScrollStyle & WS_HSCROLL) && col >= 0 &&
        static_cast<size_t>(col) < m_hBars.size())
        return m_hBars[static_cast<size_t>(col)].get();
    return nullptr;
}

// Brings the widgets in line with m_nRows, m_nCols and the pane ids. It can run again at any time:
// a pane already in its slot is left alone, and a slot without a pane is skipped.
void CSplitterWnd::PlacePanes()
{
    // One horizontal splitter per row; each slot holds the pane whose id names it.
    while (m_rows->count() < m_nRows) {
        auto* row = new QSplitter(Qt::Horizontal);
        row->setHandleWidth(kSplitterBarWidth);
        row->setChildrenCollapsible(true);
        QObject::connect(row, &QSplitter::splitterMoved, row, [this, row] {
            // Guards against answering moves that come from setting the other rows' sizes below;
            // one drag is copied once and then handled by a single OnBarMoved.
            if (m_syncing)
                return;
            // Columns line up across the rows.
            m_syncing = true;
            for (int r = 0; r < m_rows->count(); ++r)
                if (RowSplitter(r) != row)
                    RowSplitter(r)->setSizes(row->sizes());
            m_syncing = false;
            OnBarMoved();
        });
        m_rows->addWidget(row);
    }
    while (m_rows->count() > m_nRows)
        delete m_rows->widget(m_rows->count() - 1);
    for (int r = 0; r < m_nRows; ++r) {
        QSplitter* row = RowSplitter(r);
        for (int c = 0; c < m_nCols; ++c) {
            CWnd* pane = GetPane(r, c);
            QWidget* widget = pane ? pane->GetWidget() : nullptr;
            if (widget == nullptr)
                continue;
            if (row->indexOf(widget) != c) {
                // Moving a widget to another parent can change whether it shows, so its state is
                // saved and put back. isHidden asks about the widget itself; a pane in a frame
                // that is not on screen yet is not mistaken for a hidden one.
                bool visible = !widget->isHidden();
                row->insertWidget(c, widget);
                widget->setVisible(visible);
            }
        }
        // Whatever else sits in the row (a pane that gave up its id) leaves it.
        for (int i = row->count() - 1; i >= 0; --i) {
            CWnd* owner = nullptr;
            for (int c = 0; c < m_nCols; ++c)
                if (CWnd* pane = GetPane(r, c); pane && pane->GetWidget() == row->widget(i))
                    owner = pane;
            if (owner == nullptr) {
                QWidget* stray = row->widget(i);
                bool visible = !stray->isHidden();
                // The window is not destroyed, only handed back to the splitter's client area, so
                // its owner can go on using it, for instance to give it a pane id again later.
                stray->setParent(GetClientWidget());
                stray->setVisible(visible);
            }
        }
    }
}

// Makes as many bars as there are rows and columns, then lines each up with its track. It reads
// the sizes the splitters have now, so it must run after they were laid out; the watcher calls it
// again for that reason.
void CSplitterWnd::PlaceBars()
{
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    bool vertical = m_dwScrollStyle & WS_VSCROLL;
    bool horizontal = m_dwScrollStyle & WS_HSCROLL;
    int barWidth = vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int barHeight = horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    auto makeBars = [this](std::vector<std::unique_ptr<CScrollBar>>& bars, int count, UINT first,
                           DWORD style) {
        while (static_cast<int>(bars.size()) < count) {
            auto bar = std::make_unique<CScrollBar>();
            UINT id = first + static_cast<UINT>(bars.size());
            // A bar that cannot be created ends the filling early, which is why the placing loops
            // below also stop at the number of bars.
            if (!bar->Create(WS_CHILD | style, CRect(0, 0, 0, 0), this, id))
                return;
            // A new row or column starts where the first one stands.
            if (!bars.empty()) {
                SCROLLINFO info;
                bars.front()->GetScrollInfo(&info, SIF_ALL);
                bar->SetScrollInfo(&info, FALSE);
            }
            bars.push_back(std::move(bar));
        }
        while (static_cast<int>(bars.size()) > count)
            bars.pop_back();
    };
    makeBars(m_vBars, vertical ? m_nRows : 0, AFX_IDW_VSCROLL_FIRST, SBS_VERT);
    makeBars(m_hBars, horizontal ? m_nCols : 0, AFX_IDW_HSCROLL_FIRST, SBS_HORZ);
    // Room at the start of each bar for the split box of a dynamic splitter.
    bool rowBox = m_dynamic && vertical && m_nMaxRows > 1 && m_nRows == 1;
    bool colBox = m_dynamic && horizontal && m_nMaxCols > 1 && m_nCols == 1;
    std::vector<int> rows = CurrentRowSizes();
    int y = 0;
    for (size_t r = 0; r < m_vBars.size() && r < rows.size(); ++r) {
        // With a split box and a first row 200 high, the bar starts at 8 and is 192 high. The next
        // row's bar starts one splitter handle below the end of this row.
        int top = y + (r == 0 && rowBox ? kSplitBoxSize : 0);
        m_vBars[r]->MoveWindow(client.Width() - barWidth, top, barWidth,
                               std::max(0, y + rows[r] - top));
        m_vBars[r]->ShowWindow(SW_SHOWNA);
        y += rows[r] + kSplitterBarWidth;
    }
    std::vector<int> cols = CurrentColumnSizes();
    int x = 0;
    for (size_t c = 0; c < m_hBars.size() && c < cols.size(); ++c) {
        int left = x + (c == 0 && colBox ? kSplitBoxSize : 0);
        m_hBars[c]->MoveWindow(left, client.Height() - barHeight, std::max(0, x + cols[c] - left),
                               barHeight);
        m_hBars[c]->ShowWindow(SW_SHOWNA);
        x += cols[c] + kSplitterBarWidth;
    }
    if (m_rowSplitBox != nullptr) {
        m_rowSplitBox->setGeometry(client.Width() - barWidth, 0, barWidth, kSplitBoxSize);
        m_rowSplitBox->setVisible(rowBox);
    }
    if (m_colSplitBox != nullptr) {
        m_colSplitBox->setGeometry(0, client.Height() - barHeight, kSplitBoxSize, barHeight);
        m_colSplitBox->setVisible(colBox);
    }
}

// The order matters: the splitters must exist before panes go into them, and the outer splitter
// needs its new geometry before sizes are shared out, as those are worked out from its height and
// width. Does nothing without a window.
void CSplitterWnd::RecalcLayout()
{
    if (m_hWnd == nullptr)
        return;
    EnsureSplitters();
    PlacePanes();
    CRect client;
    GetClientRect(&client);
    int barWidth = (m_dwScrollStyle & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int barHeight = (m_dwScrollStyle & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    m_rows->setGeometry(0, 0, std::max(0, client.Width() - barWidth),
                        std::max(0, client.Height() - barHeight));
    // Ideal sizes are applied once after they were set. Applying them on each resize would undo
    // what the user has dragged since.
    if (m_sizesPending) {
        m_sizesPending = false;
        std::vector<int> rowIdeals;
        for (int r = 0; r < m_nRows; ++r)
            rowIdeals.push_back(static_cast<size_t>(r) < m_rowInfo.size()
                                    ? m_rowInfo[static_cast<size_t>(r)].ideal
                                    : -1);
        // The handles between tracks take room too: three rows have two handles, and only the rest
        // is shared out among the rows.
        int height = m_rows->height() - kSplitterBarWidth * (m_nRows - 1);
        m_rows->setSizes(FitSizes(rowIdeals, height));
        std::vector<int> colIdeals;
        for (int c = 0; c < m_nCols; ++c)
            colIdeals.push_back(static_cast<size_t>(c) < m_colInfo.size()
                                    ? m_colInfo[static_cast<size_t>(c)].ideal
                                    : -1);
        int width = m_rows->width() - kSplitterBarWidth * (m_nCols - 1);
        // Each row gets the same column sizes, so the columns start out in line.
        for (int r = 0; r < m_nRows; ++r)
            RowSplitter(r)->setSizes(FitSizes(colIdeals, width));
    }
    PlaceBars();
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

// In a dynamic splitter, dragging a track below its minimum removes it. The limit is at least 1,
// so a track dragged to 0 goes even when the minimum is 0. The last remaining row or column is
// never removed.
void CSplitterWnd::OnBarMoved()
{
    if (m_dynamic) {
        std::vector<int> rows = CurrentRowSizes();
        for (int r = m_nRows - 1; r >= 0 && m_nRows > 1; --r)
            if (rows[static_cast<size_t>(r)] < std::max(1, static_cast<int>(m_sizeMin.cy))) {
                DeleteRow(r);
                // Deleting has already laid everything out again and placed the bars, and the
                // sizes read above no longer match.
                return;
            }
        std::vector<int> cols = CurrentColumnSizes();
        for (int c = m_nCols - 1; c >= 0 && m_nCols > 1; --c)
            if (cols[static_cast<size_t>(c)] < std::max(1, static_cast<int>(m_sizeMin.cx))) {
                DeleteColumn(c);
                return;
            }
    }
    PlaceBars();
}

// The sender is found by comparing pointers; a bar that is not one of the shared ones reaches no
// pane. Code and position are passed on unchanged with the shared bar's handle.
void CSplitterWnd::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // A shared bar scrolls every pane of its column.
    for (size_t c = 0; c < m_hBars.size(); ++c)
        if (m_hBars[c].get() == bar)
            for (int r = 0; r < m_nRows; ++r)
                if (CWnd* pane = GetPane(r, static_cast<int>(c)))
                    pane->SendMessage(WM_HSCROLL, MAKELONG(code, pos),
                                      reinterpret_cast<LPARAM>(bar->m_hWnd));
}

void CSplitterWnd::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    for (size_t r = 0; r < m_vBars.size(); ++r)
        if (m_vBars[r].get() == bar)
            for (int c = 0; c < m_nCols; ++c)
                if (CWnd* pane = GetPane(static_cast<int>(r), c))
                    pane->SendMessage(WM_VSCROLL, MAKELONG(code, pos),
                                      reinterpret_cast<LPARAM>(bar->m_hWnd));
}

// The frame's active view comes first, if it is a direct pane. Otherwise the search climbs from
// the focus window to the child of this splitter that contains it; with a nested splitter, that is
// the nested splitter itself. On null, row and col are left as they were.
CWnd* CSplitterWnd::GetActivePane(int* row, int* col)
{
    CWnd* pane = nullptr;
    if (CFrameWnd* frame = GetParentFrame())
        if (CWnd* view = frame->GetActiveView(); IsChildPane(view, row, col))
            pane = view;
    if (pane == nullptr) {
        CWnd* focus = CWnd::GetFocus();
        // The focus may sit in a window inside a pane.
        for (; focus != nullptr && focus->GetParent() != this; focus = focus->GetParent()) {
        }
        if (IsChildPane(focus, row, col))
            pane = focus;
    }
    return pane;
}

// A given wnd wins over row and col. Views go through the frame so that its record of the active
// view changes too; other windows simply take the focus.
void CSplitterWnd::SetActivePane(int row, int col, CWnd* wnd)
{
    CWnd* pane = wnd ? wnd : GetPane(row, col);
    if (pane == nullptr)
        return;
    auto* view = dynamic_cast<CView*>(pane);
    CFrameWnd* frame = GetParentFrame();
    if (view != nullptr && frame != nullptr)
        frame->SetActiveView(view);
    else
        pane->SetFocus();
}

// The new view shares the first pane's document, so both show the same content. OnInitialUpdate is
// called here because CreateView does not do it.
BOOL CSplitterWnd::MakeDynamicPane(int row, int col)
{
    CCreateContext context;
    context.m_pNewViewClass = m_pDynamicViewClass;
    if (auto* first = dynamic_cast<CView*>(GetPane(0, 0)))
        context.m_pCurrentDoc = first->GetDocument();
    if (!CreateView(row, col, m_pDynamicViewClass, CSize(0, 0), &context))
        return FALSE;
    if (auto* view = dynamic_cast<CView*>(GetPane(row, col)))
        view->OnInitialUpdate();
    return TRUE;
}

BOOL CSplitterWnd::SplitRow(int cyBefore)
{
    if (!m_dynamic || m_nRows >= m_nMaxRows || m_pDynamicViewClass == nullptr)
        return FALSE;
    // Read before the new row changes the layout, since the ideal sizes below divide the height as
    // it was.
    int height = m_rows ? m_rows->height() : 0;
    // The count goes up first, because CreateView refuses a slot outside it. If a view cannot be
    // made, DeleteRow takes the new row back, with the views already created in it.
    ++m_nRows;
    PlacePanes();
    for (int c = 0; c < m_nCols; ++c)
        if (!MakeDynamicPane(m_nRows - 1, c)) {
            DeleteRow(m_nRows - 1);
            return FALSE;
        }
    SetRowInfo(0, cyBefore, m_sizeMin.cy);
    SetRowInfo(1, std::max(0, height - cyBefore - kSplitterBarWidth), m_sizeMin.cy);
    RecalcLayout();
    return TRUE;
}

// Works like SplitRow, but needs no PlacePanes beforehand: the row splitters already exist, and
// CreateView's layout adds the new panes to them.
BOOL CSplitterWnd::SplitColumn(int cxBefore)
{
    if (!m_dynamic || m_nCols >= m_nMaxCols || m_pDynamicViewClass == nullptr)
        return FALSE;
    int width = m_rows ? m_rows->width() : 0;
    ++m_nCols;
    for (int r = 0; r < m_nRows; ++r)
        if (!MakeDynamicPane(r, m_nCols - 1)) {
            DeleteColumn(m_nCols - 1);
            return FALSE;
        }
    SetColumnInfo(0, cxBefore, m_sizeMin.cx);
    SetColumnInfo(1, std::max(0, width - cxBefore - kSplitterBarWidth), m_sizeMin.cx);
    RecalcLayout();
    return TRUE;
}

void CSplitterWnd::DeleteRow(int row)
{
    if (row < 0 || row >= m_nRows || m_nRows < 2)
        return;
    CWnd* active = GetActivePane();
    for (int c = 0; c < m_nCols; ++c)
        if (CWnd* pane = GetPane(row, c)) {
            // Checked before the window goes, as a view deletes itself with its window and the
            // pointer would then be left dangling.
            if (pane == active)
                active = nullptr;
            pane->DestroyWindow();
        }
    // The rows below move up one place.
    for (int r = row + 1; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (CWnd* pane = GetPane(r, c))
                pane->SetDlgCtrlID(IdFromRowCol(r - 1, c));
    // Lowered only after the ids have changed, because GetPane finds nothing in rows at or past
    // m_nRows.
    --m_nRows;
    RenumberPanes();
    if (active == nullptr)
        SetActivePane(0, 0);
}

void CSplitterWnd::DeleteColumn(int col)
{
    if (col < 0 || col >= m_nCols || m_nCols < 2)
        return;
    CWnd* active = GetActivePane();
    for (int r = 0; r < m_nRows; ++r)
        if (CWnd* pane = GetPane(r, col)) {
            if (pane == active)
                active = nullptr;
            pane->DestroyWindow();
        }
    // Goes from left to right so that each id is free before it is given again. After column 0 of
    // two is deleted, the pane with offset 1 gets offset 0.
    for (int c = col + 1; c < m_nCols; ++c)
        for (int r = 0; r < m_nRows; ++r)
            if (CWnd* pane = GetPane(r, c))
                pane->SetDlgCtrlID(IdFromRowCol(r, c - 1));
    --m_nCols;
    RenumberPanes();
    if (active == nullptr)
        SetActivePane(0, 0);
}

// The ids are already changed by the callers; this drops the ideal sizes, which belonged to the
// old numbering. With no entries left, each ideal counts as -1 and the remaining tracks share the
// room evenly.
void CSplitterWnd::RenumberPanes()
{
    m_rowInfo.clear();
    m_colInfo.clear();
    m_sizesPending = true;
    RecalcLayout();
}

void CSplitterWnd::OnDestroy()
{
    // Its pending placement goes with it; the rows' widgets may outlive this object.
    delete m_barWatcher;
    m_barWatcher = nullptr;
    // The vectors own the bar objects, whose windows are children of this one, so they are
    // released before the base class finishes the destruction.
    m_vBars.clear();
    m_hBars.clear();
    CWnd::OnDestroy();
}
