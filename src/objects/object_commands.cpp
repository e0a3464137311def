// The object bars' commands in the main frame's routing.
#include "objects/object_commands.h"

#include "document/pevrane_doc.h"
#include "document/view_hints.h"
#include "objects/object_bar.h"
#include "objects/object_bar_menu.h"
#include "objects/object_detail_bar.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/edit.h"
#include "settings/option_data.h"

namespace {

// The text a statement command inserts.
void MakeStatement(UINT id, CString& text)
{
    // All texts come from the detail bar, not from the object list, so they describe the object
    // that the detail bar currently holds.
    const CObjectDetailBar& bar = g_object_detail_bar;
    // The semicolon option affects only the two select commands; the other statements do not
    // receive it.
    const bool semicolon = g_option.SELECT_SQL_USE_SEMICOLON != 0;
    switch (id) {
    case ID_MAKE_SELECT:
        text = bar.MakeSelectStatement(false, semicolon);
        return;
    case ID_MAKE_SELECT_ALL:
        text = bar.MakeSelectStatement(true, semicolon);
        return;
    case ID_MAKE_INSERT:
        text = bar.MakeInsertStatement(false);
        return;
    case ID_MAKE_INSERT_ALL:
        text = bar.MakeInsertStatement(true);
        return;
    case ID_MAKE_UPDATE:
        text = bar.MakeUpdateStatement();
        return;
    case ID_MAKE_DELETE:
        // The condition is left blank for the user to type before the semicolon. Run unedited, the
        // statement is a syntax error and deletes no rows.
        text = u"delete from " + bar.MakeQualifiedObjectName() + u"\nwhere ;\n";
        return;
    case ID_MAKE_CREATE_INDEX:
        text = bar.MakeCreateIndexStatement();
        return;
    case ID_MAKE_ANALYZE_ESTIMATE:
        text = bar.MakeAnalyzeStatement(u"estimate statistics");
        return;
    case ID_MAKE_ANALYZE_COMPUTE:
        text = bar.MakeAnalyzeStatement(u"compute statistics");
        return;
    case ID_MAKE_TABLE_STATS_INDEXED:
        text = bar.MakeGatherTableStatsStatement(u"FOR ALL INDEXED COLUMNS SIZE AUTO");
        return;
    case ID_MAKE_TABLE_STATS_ALL:
        text = bar.MakeGatherTableStatsStatement(u"FOR ALL COLUMNS SIZE AUTO");
        return;
    case ID_MAKE_INDEX_STATS:
        text = bar.MakeGatherIndexStatsStatement();
        return;
    case ID_MAKE_SNAPSHOT_COMPLETE:
        text = bar.MakeSnapshotRefreshStatement(u"C");
        return;
    case ID_MAKE_SNAPSHOT_FAST:
        text = bar.MakeSnapshotRefreshStatement(u"F");
        return;
    default:
        // An id without a case leaves text as the caller passed it, which is empty in
        // RouteObjectCommand.
        return;
    }
}

bool IsStatementCommand(UINT id)
{
    // This list and the switch in MakeStatement must hold the same ids. An id only in the switch
    // is never routed here, and one only in this list would insert an empty text.
    static constexpr UINT kIds[] = {ID_MAKE_SELECT,
                                    ID_MAKE_SELECT_ALL,
                                    ID_MAKE_INSERT,
                                    ID_MAKE_INSERT_ALL,
                                    ID_MAKE_UPDATE,
                                    ID_MAKE_DELETE,
                                    ID_MAKE_CREATE_INDEX,
                                    ID_MAKE_ANALYZE_ESTIMATE,
                                    ID_MAKE_ANALYZE_COMPUTE,
                                    ID_MAKE_TABLE_STATS_ALL,
                                    ID_MAKE_TABLE_STATS_INDEXED,
                                    ID_MAKE_INDEX_STATS,
                                    ID_MAKE_SNAPSHOT_COMPLETE,
                                    ID_MAKE_SNAPSHOT_FAST};
    for (UINT known : kIds)
        if (known == id)
            return true;
    return false;
}

// These statements need rows selected in the detail bar's column list. The _ALL variants are not
// included, so they stay enabled without a selection.
bool IsColumnListCommand(UINT id)
{
    return id == ID_MAKE_SELECT || id == ID_MAKE_INSERT || id == ID_MAKE_UPDATE;
}

// The filter whose edit box has the keyboard focus, or null.
CFilterEditCtrl* FocusedFilter()
{
    CWnd* focus = CWnd::GetFocus();
    // With a null focus handle ruled out here, a bar whose m_hFilterEdit is still null cannot
    // match by accident.
    if (focus == nullptr || focus->m_hWnd == nullptr)
        return nullptr;
    if (g_object_bar.m_hWnd != nullptr && focus->m_hWnd == g_object_bar.m_hFilterEdit)
        return &g_object_bar.m_filter;
    if (g_object_detail_bar.m_hWnd != nullptr && focus->m_hWnd == g_object_detail_bar.m_hFilterEdit)
        return &g_object_detail_bar.m_filter;
    return nullptr;
}

// TRUE means that the command belongs here and routing stops, even if nothing was done; FALSE lets
// RouteObjectCommand try the next group.
BOOL RouteFilterCommand(UINT id, int code, void* extra)
{
    if (id != ID_FILTER_ADD_HISTORY && id != ID_FILTER_REMOVE_HISTORY && id != ID_FILTER_CLEAR)
        return FALSE;
    // Update and query calls are answered before any filter is touched, so merely asking about a
    // command never changes the text or the history.
    if (code == CN_UPDATE_COMMAND_UI || extra == kCmdQueryOnly)
        return TRUE;
    CFilterEditCtrl* filter = FocusedFilter();
    // Without a focused filter the command has no target, but it still counts as handled.
    if (filter == nullptr)
        return TRUE;
    const CString text = filter->GetWindowText().c_str();
    if (id == ID_FILTER_ADD_HISTORY) {
        filter->AddHistory(text);
    } else if (id == ID_FILTER_REMOVE_HISTORY) {
        filter->RemoveHistory(text);
    } else if (filter->m_edit != nullptr) {
        // The range 0 to -1 selects the whole text, so the replacement covers all of it. The
        // filter's history is not changed.
        filter->m_edit->SetSel(0, -1);
        filter->m_edit->ReplaceSel(u"");
    }
    return TRUE;
}

BOOL RouteActivateCommand(UINT id, int code, void* extra)
{
    // The cast gives both branches the common base pointer that the conditional needs. A null bar
    // marks an id that is not an activate command.
    CSizingControlBar* bar = id == ID_ACTIVATE_OBJECT_LIST
                                 ? static_cast<CSizingControlBar*>(&g_object_bar)
                             : id == ID_ACTIVATE_OBJECT_DETAIL ? &g_object_detail_bar
                                                               : nullptr;
    if (bar == nullptr)
        return FALSE;
    if (code == CN_UPDATE_COMMAND_UI || extra == kCmdQueryOnly)
        return TRUE;
    // A hidden or not yet created bar is not opened; the command is taken and the focus stays
    // where it was.
    if (bar->m_hWnd == nullptr || !bar->IsVisible())
        return TRUE;
    CListCtrl& list =
        id == ID_ACTIVATE_OBJECT_LIST ? g_object_bar.m_list : g_object_detail_bar.m_list;
    if (list.m_hWnd != nullptr)
        list.SetFocus();
    return TRUE;
}

} // namespace

// The filter and activate groups come first because they work without an open document. The
// remaining commands act on the active SQL document, and unknown ids return FALSE so that routing
// goes on.
BOOL RouteObjectCommand(UINT id, int code, void* extra)
{
    if (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI)
        return FALSE;
    if (RouteFilterCommand(id, code, extra) || RouteActivateCommand(id, code, extra))
        return TRUE;
    if (!IsStatementCommand(id) && id != ID_FIND_DETAIL_NAME && id != ID_RUN_SIBLING_GRID)
        return FALSE;
    CPevraneDoc* doc = GetActiveSqlDoc();
    if (id == ID_RUN_SIBLING_GRID) {
        // What extra points to depends on code: for CN_UPDATE_COMMAND_UI it is a CCmdUI, otherwise
        // it may be the kCmdQueryOnly marker. The code must be tested before the cast.
        if (code == CN_UPDATE_COMMAND_UI)
            static_cast<CCmdUI*>(extra)->Enable(TRUE);
        else if (extra != kCmdQueryOnly && doc != nullptr)
            doc->LaunchBrelmoor(g_object_detail_bar.MakeSelectStatement(true, false));
        return TRUE;
    }
    if (code == CN_UPDATE_COMMAND_UI) {
        // With a document open but no column row selected, ID_MAKE_UPDATE is disabled while
        // ID_MAKE_DELETE is enabled.
        bool enabled = doc != nullptr;
        if (IsColumnListCommand(id))
            enabled = enabled && g_object_detail_bar.m_listKind == DETAIL_LIST_COLUMNS &&
                      g_object_detail_bar.m_list.m_hWnd != nullptr &&
                      g_object_detail_bar.m_list.GetSelectedCount() > 0;
        static_cast<CCmdUI*>(extra)->Enable(enabled ? TRUE : FALSE);
        return TRUE;
    }
    // A query gets TRUE even without a document, since it asks only whether the command is handled
    // here.
    if (extra == kCmdQueryOnly || doc == nullptr)
        return TRUE;
    if (id == ID_FIND_DETAIL_NAME) {
        const CString name = g_object_detail_bar.GetSelectedText();
        // The views receive a pointer into the local string, valid only during this call, so a
        // view that needs the name later has to copy it. The cast only fits the hint parameter;
        // the text is not meant to be written to.
        doc->UpdateAllViews(nullptr, HINT_FIND_TEXT, const_cast<WCHAR*>(name.GetString()));
        return TRUE;
    }
    CString text;
    MakeStatement(id, text);
    // A null sender means that no view is skipped. As above, text must outlive the call and its
    // pointer must not be kept.
    doc->UpdateAllViews(nullptr, HINT_INSERT_STATEMENT, const_cast<WCHAR*>(text.GetString()));
    return TRUE;
}
