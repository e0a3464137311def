// The document window's commands that move the focus between its panes and maximise the
// editor or the grid, and the column widths of the result grid.
#include "app/child_frame.h"
#include "document/grid_view.h"
#include "document/view_hints.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/cursor.h"
#include "platform/ui/view.h"
#include "settings/option_data.h"

// Routes the pane and column-width commands to handlers built on the frame's row and pane helpers.
// The handlers for the text and the grid first make their pane the shown one and then give it the
// focus. The maximise handlers work as toggles that read the current row heights to choose between
// collapsing a row and restoring both. The width commands act on the grid only while it is the
// lower pane.
BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_COMMAND(ID_ACTIVATE_EDITOR, OnActivateEditor)
ON_COMMAND(ID_ACTIVATE_RESULT_TEXT, OnActivateResultText)
ON_COMMAND(ID_ACTIVATE_RESULT_GRID, OnActivateResultGrid)
ON_COMMAND(ID_ACTIVATE_RESULT_PANE, OnActivateResultPane)
ON_COMMAND(ID_SWITCH_ACTIVE_PANE, OnSwitchActivePane)
// With the editor above and one result pane below, the next and the previous pane are the same.
ON_COMMAND(ID_NEXT_PANE, OnSwitchActivePane)
ON_COMMAND(ID_PREV_PANE, OnSwitchActivePane)
ON_COMMAND(ID_MAXIMIZE_EDITOR, OnMaximizeEditor)
ON_COMMAND(ID_MAXIMIZE_GRID, OnMaximizeGrid)
ON_COMMAND_RANGE(ID_GRID_FIT, ID_GRID_FIT, OnGridWidths)
ON_COMMAND_RANGE(ID_GRID_FIT_DATA, ID_GRID_FIT_DATA_AND_NAMES, OnGridWidths)
ON_COMMAND_RANGE(ID_GRID_EQUAL_WIDTHS, ID_GRID_EQUAL_WIDTHS, OnGridWidths)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRID_FIT, ID_GRID_FIT, OnUpdateGridWidths)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRID_FIT_DATA, ID_GRID_FIT_DATA_AND_NAMES, OnUpdateGridWidths)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRID_EQUAL_WIDTHS, ID_GRID_EQUAL_WIDTHS, OnUpdateGridWidths)
END_MESSAGE_MAP()

void CChildFrame::OnActivateEditor()
{
    Activate(EditorPane());
}

void CChildFrame::OnActivateResultText()
{
    ShowResultPane(RESULT_PANE_TEXT);
    Activate(m_pResultTextView);
}

void CChildFrame::OnActivateResultGrid()
{
    ShowResultPane(RESULT_PANE_GRID);
    Activate(GridPane());
}

void CChildFrame::OnActivateResultPane()
{
    if (CView* lower = LowerPane(); lower != GetActiveView())
        Activate(lower);
}

void CChildFrame::OnSwitchActivePane()
{
    // Only pane (0, 0) counts as the editor, so from a second editor pane the focus goes to the
    // first one.
    if (GetActiveView() == EditorPane())
        OnActivateResultPane();
    else
        Activate(EditorPane());
}

void CChildFrame::OnMaximizeEditor()
{
    Activate(EditorPane());
    // From a maximised grid, row 0 is 0 high; that 0 is remembered, and the next restore falls
    // back to the option's share.
    if (RowHeight(1) > 0)
        CollapseRow(1, RowHeight(0));
    else
        RestoreRows();
}

void CChildFrame::OnMaximizeGrid()
{
    // Read before ShowResultPane, which may reopen a collapsed lower row and change it. With an
    // editor maximised to 600, 600 is remembered and the restore brings the maximised editor back.
    if (const int editorHeight = RowHeight(0); editorHeight > 0) {
        // The height to come back to is the editor's as it stood, maximised or not.
        ShowResultPane(RESULT_PANE_GRID);
        Activate(GridPane());
        CollapseRow(0, editorHeight);
        return;
    }
    Activate(EditorPane());
    RestoreRows();
}

void CChildFrame::OnGridWidths(UINT id)
{
    auto* view = dynamic_cast<CGridView*>(GridPane());
    if (m_resultPane != RESULT_PANE_GRID || view == nullptr || !view->IsWindowVisible())
        return;
    CGridCtrl& grid = view->m_grid;
    CGridData* data = grid.GetGridData();
    if (data == nullptr)
        return;
    CWaitCursor wait;
    if (id == ID_GRID_EQUAL_WIDTHS) {
        constexpr int kEqualWidth = 100;
        for (int col = 0; col < data->GetColCount(); ++col) {
            // Read before the width is set, so that a hidden column can be hidden again
            // afterwards.
            const bool shown = (data->GetColWidthEntry(col) & GRID_COL_SHOWN) != 0;
            data->SetColWidth(col, kEqualWidth);
            if (!shown)
                data->SetColVisible(col, FALSE);
        }
        grid.RelayoutAllViews();
        return;
    }
    GridAutoFit fit;
    // Column names count for the data-and-names command, and for the plain fit unless the option
    // is 1.
    fit.useHeader = id == ID_GRID_FIT_DATA_AND_NAMES ||
                    (id == ID_GRID_FIT && g_option.ADJUST_COL_WIDTH_NO_USE_COLNAME != 1);
    grid.AutoFitColumns(fit);
}

void CChildFrame::OnUpdateGridWidths(CCmdUI* ui)
{
    ui->Enable(m_resultPane == RESULT_PANE_GRID ? TRUE : FALSE);
}
