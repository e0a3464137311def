// CSplitterWnd: panes in rows and columns on nested QSplitters (a vertical one holding one
// horizontal splitter per row), each pane a child window whose id names its place
// (AFX_IDW_PANE_FIRST + row * 16 + column). A static splitter has fixed panes made by
// CreateView; a dynamic one splits and joins (at most its maximum rows and columns), making new
// panes of its view class over the same document, and shows shared scroll bars for its rows
// and columns that the panes scroll by. Row and column sizes: ideal sizes applied by
// RecalcLayout, current sizes read back. The splitter's parent destroys it; panes are destroyed
// with it. UI thread only.
#pragma once

#include "platform/ui/wnd.h"

#include <memory>
#include <vector>

class CScrollBar;
class QObject;
class QSplitter;
class QToolButton;
struct CCreateContext;
struct CRuntimeClass;

inline constexpr DWORD SPLS_DYNAMIC_SPLIT = 0x0001;

class CSplitterWnd : public CWnd {
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    // A plain window whose panes its owner places itself.
    using CWnd::Create;
    BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = 0xE900);
    // A dynamic splitter with one pane of the context's view class.
    BOOL Create(CWnd* parent, int maxRows, int maxCols, SIZE sizeMin, CCreateContext* context,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                UINT id = 0xE900);
    // A pane of viewClass at (row, col), showing the context's document.
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE initSize,
                            CCreateContext* context);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    CWnd* GetPane(int row, int col) const;
    UINT IdFromRowCol(int row, int col) const;
    BOOL IsChildPane(const CWnd* wnd, int* row, int* col) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);

    // WS_VSCROLL and WS_HSCROLL: which shared bars the splitter shows.
    DWORD GetScrollStyle() const { return m_dwScrollStyle; }
    void SetScrollStyle(DWORD style) { m_dwScrollStyle = style & (WS_VSCROLL | WS_HSCROLL); }
    // The shared bar of the pane's row (SB_VERT) or column (SB_HORZ); null when none is shown.
    CScrollBar* GetSharedScrollBar(int bar, int row, int col) const;
    // Places panes and shared bars after a change of size, panes or scroll style.
    virtual void RecalcLayout();

    // The active pane: the frame's active view when it is a pane here, else the pane with the
    // focus; null when neither.
    virtual CWnd* GetActivePane(int* row = nullptr, int* col = nullptr);
    virtual void SetActivePane(int row, int col, CWnd* wnd = nullptr);

    // Dynamic splitting: a new row below cyBefore pixels (a new column right of cxBefore);
    // FALSE when the maximum is reached or the pane cannot be made.
    virtual BOOL SplitRow(int cyBefore);
    virtual BOOL SplitColumn(int cxBefore);
    virtual void DeleteRow(int row);
    virtual void DeleteColumn(int col);

    // The width of the bar between panes.
    static constexpr int kSplitterBarWidth = 6;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDestroy() override;
    // The user moved a bar: a pane squeezed below its minimum joins.
    virtual void OnBarMoved();

    int m_nRows = 1;
    int m_nCols = 1;
    int m_nMaxRows = 1;
    int m_nMaxCols = 1;
    DWORD m_dwScrollStyle = 0;
    CSize m_sizeMin{0, 0};
    bool m_dynamic = false;
    const CRuntimeClass* m_pDynamicViewClass = nullptr;

private:
    struct TrackInfo {
        int ideal = -1;
        int min = 0;
    };
    void EnsureSplitters();
    void PlacePanes();
    void PlaceBars();
    QSplitter* RowSplitter(int row) const;
    std::vector<int> CurrentRowSizes() const;
    std::vector<int> CurrentColumnSizes() const;
    BOOL MakeDynamicPane(int row, int col);
    void RenumberPanes();

    QSplitter* m_rows = nullptr;
    QObject* m_barWatcher = nullptr; // places the shared bars when the rows resize
    std::vector<TrackInfo> m_rowInfo;
    std::vector<TrackInfo> m_colInfo;
    bool m_sizesPending = false;
    std::vector<std::unique_ptr<CScrollBar>> m_vBars;
    std::vector<std::unique_ptr<CScrollBar>> m_hBars;
    QToolButton* m_rowSplitBox = nullptr;
    QToolButton* m_colSplitBox = nullptr;
    bool m_syncing = false;
};
