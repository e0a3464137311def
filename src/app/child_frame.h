// CChildFrame: the window of one SQL document. Its client is split in two rows: the SQL editor
// above (a splitter of at most two editor views) and below it either the result text view or
// the result grid (a splitter of at most 2 x 2 grid views), never both. It switches the lower
// pane, keeps the rows' heights, moves the focus between its panes on command and tells its
// document's views when it gains the focus or the activation. Made by the document template;
// the frame owns its splitters and views and deletes itself with its window. UI thread only.
#pragma once

#include "controls/common/wheel_splitter_wnd.h"
#include "document/result_pane_host.h"
#include "platform/ui/mdi_frame_wnd.h"

class CView;
struct CRuntimeClass;

class CChildFrame : public CMDIChildWnd, public CResultPaneHost {
public:
    // The view classes of the grid panes and of the result text pane, set by the application
    // before the first document opens (the editor's class is the template's).
    static void SetPaneViewClasses(const CRuntimeClass* gridView, const CRuntimeClass* textView);

    // RESULT_PANE_TEXT, RESULT_PANE_GRID, or RESULT_PANE_TOGGLE for the one not shown; a
    // collapsed lower row comes back when a height was remembered.
    void ShowResultPane(int pane) override;
    int GetResultPane() const override { return m_resultPane; }
    // Row 0 gets height, row 1 the rest of the client; a negative height means the
    // EDITOR_HEIGHT_RATE share.
    void SetRowHeights(int height);
    // Row 0's current height.
    int GetEditorHeight() const;
    // The document's tab is selected, its format shown, and its views hear that this frame has
    // the focus.
    void SyncTabBar();

    void ActivateFrame(int cmdShow = -1) override;

    CWheelSplitterWnd m_wndSplitter;       // 2 x 1, static
    CWheelSplitterWnd m_wndGridSplitter;   // dynamic, grid views
    CWheelSplitterWnd m_wndEditorSplitter; // dynamic, editor views
    CView* m_pResultTextView = nullptr;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    BOOL CreatePanes(CCreateContext* context);
    CView* EditorPane() const;
    CView* GridPane() const;
    // The view shown in the lower row.
    CView* LowerPane() const;
    void Activate(CView* view);
    int RowHeight(int row) const;
    int ClientHeight() const;
    // Row 1 (the editor takes the client) or row 0 (the grid does) gets no height;
    // rememberedHeight is what a restore gives row 0 back.
    void CollapseRow(int row, int rememberedHeight);
    void RestoreRows();

    void OnActivateEditor();
    void OnActivateResultText();
    void OnActivateResultGrid();
    void OnActivateResultPane();
    void OnSwitchActivePane();
    void OnMaximizeEditor();
    void OnMaximizeGrid();
    void OnGridWidths(UINT id);
    void OnUpdateGridWidths(CCmdUI* ui);

    bool m_firstActivate = true;
    int m_resultPane = 0;
    int m_editorHeight = 0;
    // Row heights asked for before the frame had a height, applied once it has one.
    bool m_rowHeightsPending = false;
    int m_pendingRowHeight = -1;
    DECLARE_MESSAGE_MAP()
};
