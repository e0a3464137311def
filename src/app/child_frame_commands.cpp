// The document window's commands that move the focus between its panes and maximise the
// editor or the grid.
#include "app/child_frame.h"
#include "document/view_hints.h"
#include "platform/ui/command_ids.h"

#include "platform/ui/view.h"

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_COMMAND(ID_ACTIVATE_EDITOR, OnActivateEditor)
ON_COMMAND(ID_ACTIVATE_RESULT_TEXT, OnActivateResultText)
ON_COMMAND(ID_ACTIVATE_RESULT_GRID, OnActivateResultGrid)
ON_COMMAND(ID_ACTIVATE_RESULT_PANE, OnActivateResultPane)
ON_COMMAND(ID_SWITCH_ACTIVE_PANE, OnSwitchActivePane)
ON_COMMAND(ID_MAXIMIZE_EDITOR, OnMaximizeEditor)
ON_COMMAND(ID_MAXIMIZE_GRID, OnMaximizeGrid)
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
    if (GetActiveView() == EditorPane())
        OnActivateResultPane();
    else
        Activate(EditorPane());
}

void CChildFrame::OnMaximizeEditor()
{
    Activate(EditorPane());
    if (RowHeight(1) > 0)
        CollapseRow(1, RowHeight(0));
    else
        RestoreRows();
}

void CChildFrame::OnMaximizeGrid()
{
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
