// The filter box's side of the editing commands.
#include "controls/common/filter_box_commands.h"

#include "platform/ui/cmd_target.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/edit.h"

// Applies editing commands to the focused edit box in place of the view that received them.
// RouteToFocusedFilterBox first rejects foreign ids and codes, then asks this function, whose cast
// yields null when no window or another kind of window has the focus, and finally passes the id to
// RunFilterEditCommand.
CEdit* FocusedFilterEdit()
{
    return dynamic_cast<CEdit*>(CWnd::GetFocus());
}

bool RunFilterEditCommand(CEdit& edit, UINT id)
{
    switch (id) {
    case ID_EDIT_COPY:
        edit.Copy();
        return true;
    case ID_EDIT_SELECT_ALL:
        edit.SetSel(0, -1);
        return true;
    case ID_EDIT_CUT: {
        int start = 0;
        int end = 0;
        edit.GetSel(start, end);
        if (start == end)
            edit.SetSel(0, -1);
        edit.Cut();
        return true;
    }
    case ID_EDIT_PASTE:
        edit.Paste();
        return true;
    case ID_EDIT_DELETE:
        // TRUE makes the deletion undoable, so ID_EDIT_UNDO can bring the text back.
        edit.ReplaceSel(u"", TRUE);
        return true;
    case ID_EDIT_UNDO:
        edit.Undo();
        return true;
    default:
        return false;
    }
}

BOOL RouteToFocusedFilterBox(UINT id, int code, void* extra)
{
    const bool editing = id == ID_EDIT_COPY || id == ID_EDIT_SELECT_ALL || id == ID_EDIT_CUT ||
                         id == ID_EDIT_PASTE || id == ID_EDIT_DELETE || id == ID_EDIT_UNDO;
    if ((!editing && id != ID_EDIT_REDO) || (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI))
        return FALSE;
    CEdit* filter = FocusedFilterEdit();
    if (filter == nullptr)
        return FALSE;
    if (code == CN_UPDATE_COMMAND_UI) {
        if (extra != nullptr)
            static_cast<CCmdUI*>(extra)->Enable(editing ? TRUE : FALSE);
        return TRUE;
    }
    // Redo and pure queries run nothing here but still return TRUE, which keeps them from reaching
    // the view behind the box.
    if (extra != kCmdQueryOnly && editing)
        RunFilterEditCommand(*filter, id);
    return TRUE;
}
