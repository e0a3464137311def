// CGridView: a pane of the result grid, a grid control over the document's active grid table
// (the result or its transposed form). It follows the document's hints (new result, swap,
// settings, splits), keeps the status texts, sorts by a column, searches cells and column
// names, and offers the cell under the cursor in its context menu. A document may show up to
// four of them over the same table. UI thread only; the worker of a run fills datasets of its
// own and hands them over (CPevraneDoc::m_results), so the shown one is never written.
#pragma once

#include "controls/grid/grid_ctrl.h"
#include "document/grid_statements.h"
#include "oracle/oci_result.h"
#include "platform/base/cstring.h"
#include "platform/ui/view.h"

#include <chrono>
#include <string>
#include <vector>

class CMenu;
class CPevraneDoc;
struct oci_lob_info;

// Sent by the column-name find dialog, like WM_SEARCH_FIND.
inline constexpr UINT WM_FIND_COLUMN = 0x04C9;

// "%dk" of n / 1024 from 1024 on, else "%d".
CString FormatSizeText(long long n);

class CGridView : public CView {
public:
    CGridView() = default;

    CPevraneDoc* GetDocument() const;
    void OnUpdate(CView* sender, LPARAM hint, void* hintObject) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    // The editing commands go to a focused filter box of the object bars first.
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;

    // Colours, marks and modes of the grid from the settings.
    void ApplySettings();
    // Which headers the pane shows depends on its place in a split grid.
    void UpdatePaneHeaders();
    // The result message while the frame shows the grid, else nothing, as the idle message.
    void UpdateStatusText();
    // The first grid view of the document is the one a run fits.
    bool IsFirstGridView() const;
    // Fits the columns to the data (and their names unless the option says not), when shown.
    void FitColumnsToData(const oci_cancel_flag* cancel);
    // Switches between the result and its transposed form, keeping cursor and selection.
    void ToggleRowColSwap();
    // Sorts the result by the cursor's column; repeated on the same column the order flips.
    void SortByCurrentColumn();
    void OnFindColumn();
    // Fills the long-value viewer with the cursor cell's whole value and shows it.
    void ShowDataReference();
    // The stored length of a CLOB (characters), BLOB or BFILE cell of the result.
    long long GetLobCellSize(int col, int row);
    // Puts the cursor cell's items on top of the context menu's popup.
    void InsertCellMenuItems(CMenu* popup);

    // INSERT, UPDATE or DELETE statements for the selected result rows, into the SQL editor.
    void MakeInsertStatements();
    void MakeUpdateStatements();
    void MakeDeleteStatements();

    CGridCtrl m_grid;
    CString m_resultSql;
    CString m_resultMessage;
    int m_sortColumn = -1;
    int m_sortOrder = 1;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnNewResult(const WCHAR* sql);
    // The grid lays out and paints a result at once; a script's later results within the same
    // display frame only when the frame is over, the last of them.
    void LayoutNewResult();
    void OnHeaderDblClk(int first, int last);
    // The result column the cursor names (its row while transposed); -1 outside the data or
    // with a selection of several cells.
    int CursorResultColumn();
    // The status text of a search in the frame's message pane.
    void ShowSearchStatus(const CString& status);
    LRESULT FindInGrid(UINT message);

    void OnCopy();

    // A result of a running script whose layout waits for the next display frame; the timer
    // that ends the frame runs while it waits.
    bool m_resultLayoutDue = false;
    bool m_resultTimerSet = false;
    std::chrono::steady_clock::time_point m_lastResultLayout;
    void OnCopyLayout(UINT id);
    void OnUpdateCopy(CCmdUI* ui);
    void OnMakeInsert();
    void OnMakeUpdate();
    void OnMakeDelete();
    void OnUpdateMakeStatements(CCmdUI* ui);
    // The selected cells in result rows and columns (the swap undone), both ascending.
    GridCopyRange GetResultRange();
    // The statements of kind for the selected rows into the editor, after telling what was
    // refused or left out.
    void MakeStatements(GridStatementKind kind);
    // The statements go to the editor as one undo group; the grid keeps the focus.
    void SendStatements(const std::u16string& text);
    void OnSelectAll();
    void OnFind();
    void FindAgain(int direction);
    void OnFindNext();
    void OnFindPrev();
    void OnClearSearchMarks();
    void OnSortCurrentColumn();
    void OnGridSort();
    void OnDataReference();
    void OnUpdateEndModePane(CCmdUI* ui);
    // The LOB header of the cursor cell, null outside the data or off a LOB.
    oci_lob_info* CursorLob();
    void OnLobDownload();
    void OnClobDownload();
    void OnUpdateDataReference(CCmdUI* ui);
    void OnUpdateLobDownload(CCmdUI* ui);
    void OnUpdateClobDownload(CCmdUI* ui);
    // The cursor cell (no range selected) is a CLOB, or a BLOB or BFILE, of non-zero length.
    bool CursorLobOfType(bool clob);

    DECLARE_MESSAGE_MAP()
};
