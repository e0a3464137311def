// The views' find, replace and filter commands.
#include "controls/search/search_commands.h"

#include "controls/edit/edit_ctrl.h"
#include "controls/search/filter_dlg.h"
#include "controls/search/replace_dlg.h"
#include "controls/search/search_dlg.h"

// Each dialog is built on the stack, given the owner view, message and record through its public
// members, and run in DoModal, which returns only once it has closed. The members must be set
// before DoModal, because the find dialog reads them while it initialises.
void TakeFindTextFromSelection(CEditCtrl* edit)
{
    // Otherwise the record keeps its last find text, which the dialog then offers again.
    if (edit->HasSelection() && !edit->IsMultiLineSelection())
        g_search_param.find_text = edit->GetSelectedString();
}

void RunSearchDialogAs(CWnd* view, UINT message, const WCHAR* caption, int closeOnFound)
{
    CSearchDlg dlg;
    dlg.m_pOwner = view;
    dlg.m_message = message;
    dlg.m_pParam = &g_search_param;
    dlg.m_closeOnFound = closeOnFound;
    dlg.m_caption = caption;
    dlg.DoModal();
}

void RunSearchDialog(CWnd* view, CEditCtrl* edit, int closeOnFound)
{
    if (edit != nullptr)
        TakeFindTextFromSelection(edit);
    RunSearchDialogAs(view, WM_SEARCH_FIND, u"", closeOnFound);
}

void RunReplaceDialog(CWnd* view, CEditCtrl* edit)
{
    TakeFindTextFromSelection(edit);
    // Written on each run, 0 included, so a range flag from an earlier replace does not carry
    // over.
    g_search_param.in_selection = edit->IsMultiLineSelection() ? 1 : 0;
    CReplaceDlg dlg;
    dlg.m_pOwner = view;
    dlg.m_findMessage = WM_SEARCH_FIND;
    dlg.m_replaceMessage = WM_SEARCH_REPLACE;
    dlg.m_pParam = &g_search_param;
    dlg.m_noSelection = edit->HasSelection() ? 0 : 1;
    dlg.DoModal();
}

void RunFilterDialog(CWnd* view, CEditCtrl* edit)
{
    TakeFindTextFromSelection(edit);
    CFilterDlg dlg;
    dlg.m_pOwner = view;
    dlg.m_findMessage = WM_SEARCH_FIND;
    dlg.m_filterMessage = WM_SEARCH_FILTER;
    dlg.m_pParam = &g_search_param;
    dlg.DoModal();
}
