// The result grid view's commands, its window messages (cursor, selection, header double
// click, searches) and its context menu with the items of the cursor cell.
#include "controls/common/editor_font.h"
#include "controls/common/filter_box_commands.h"
#include "controls/common/status_texts.h"
#include "controls/search/search_commands.h"
#include "controls/search/search_param.h"
#include "controls/search/search_result.h"
#include "document/copy_name.h"
#include "document/grid_context_menu.h"
#include "document/grid_sort_dlg.h"
#include "document/grid_view.h"
#include "document/lob_download.h"
#include "document/pevrane_doc.h"
#include "document/show_clob_dlg.h"
#include "document/view_hints.h"
#include "oracle/dictionary.h"
#include "oracle/main_session.h"
#include "oracle/oci_abi.h"
#include "oracle/oci_dataset.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/ui/cursor.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"

#include <algorithm>

// Ties the result grid's menu commands and grid messages to the grid control m_grid and the
// document's data. The document holds the result as m_gridData and, while m_swapRowCol is set, is
// shown through the transposed m_swapGridData, so code here that needs a result row or column
// first exchanges the cursor's x and y. The cell commands go through CursorResultColumn, which
// refuses when a range is selected; their update handlers and the context menu use the same test.
// Searches, whether from the dialog's messages or from find next and previous, end in
// ShowSearchStatus.
BEGIN_MESSAGE_MAP(CGridView, CView)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCopy)
ON_COMMAND_RANGE(ID_COPY_TAB, ID_COPY_IN_CLAUSE, OnCopyLayout)
ON_UPDATE_COMMAND_UI_RANGE(ID_COPY_TAB, ID_COPY_IN_CLAUSE, OnUpdateCopy)
ON_COMMAND_RANGE(ID_COPY_COLUMN_NAMES, ID_COPY_COLUMN_NAMES, OnCopyLayout)
ON_UPDATE_COMMAND_UI(ID_COPY_COLUMN_NAMES, OnUpdateCopy)
ON_COMMAND(ID_GRID_MAKE_INSERT, OnMakeInsert)
ON_COMMAND(ID_GRID_MAKE_UPDATE, OnMakeUpdate)
ON_COMMAND(ID_GRID_MAKE_DELETE, OnMakeDelete)
ON_UPDATE_COMMAND_UI(ID_GRID_MAKE_INSERT, OnUpdateMakeStatements)
ON_UPDATE_COMMAND_UI(ID_GRID_MAKE_UPDATE, OnUpdateMakeStatements)
ON_UPDATE_COMMAND_UI(ID_GRID_MAKE_DELETE, OnUpdateMakeStatements)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
ON_COMMAND(ID_EDIT_FIND, OnFind)
ON_COMMAND(ID_EDIT_FIND_NEXT, OnFindNext)
ON_COMMAND(ID_EDIT_FIND_PREV, OnFindPrev)
ON_COMMAND(ID_GRID_FIND_COLUMN, OnFindColumn)
ON_COMMAND(ID_CLEAR_SEARCH_MARKS, OnClearSearchMarks)
ON_COMMAND(ID_GRID_SORT_CURRENT_COLUMN, OnSortCurrentColumn)
ON_COMMAND(ID_GRID_SORT, OnGridSort)
ON_COMMAND(ID_GRID_DATA_REFERENCE, OnDataReference)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_END, OnUpdateEndModePane)
ON_COMMAND(ID_GRID_LOB_DOWNLOAD, OnLobDownload)
ON_COMMAND(ID_GRID_CLOB_DOWNLOAD, OnClobDownload)
ON_UPDATE_COMMAND_UI(ID_GRID_DATA_REFERENCE, OnUpdateDataReference)
ON_UPDATE_COMMAND_UI(ID_GRID_LOB_DOWNLOAD, OnUpdateLobDownload)
ON_UPDATE_COMMAND_UI(ID_GRID_CLOB_DOWNLOAD, OnUpdateClobDownload)
END_MESSAGE_MAP()

namespace {

bool IsLobType(int type)
{
    // The type 0 that callers substitute for a missing dataset or column matches none of these, so
    // such a cell is treated as plain text.
    return type == SQLT_CLOB || type == SQLT_BLOB || type == SQLT_BFILE;
}

struct GridCopyCommand {
    UINT id;
    int format;
};

// OnCopyLayout looks the command up here by id, so neither the ids nor the formats need to run in
// parallel order. A command added to the message map's range also needs a row here, or choosing it
// copies nothing.
const GridCopyCommand kGridCopyCommands[] = {
    {ID_COPY_TAB, GCF_TAB},
    {ID_COPY_TAB_WITH_NAMES, GCF_TAB_HEADER},
    {ID_COPY_CSV, GCF_CSV},
    {ID_COPY_CSV_WITH_NAMES, GCF_CSV_HEADER},
    {ID_COPY_FIXED, GCF_FIXED},
    {ID_COPY_FIXED_WITH_NAMES, GCF_FIXED_HEADER},
    {ID_COPY_WHERE_CLAUSE, GCF_WHERE},
    {ID_COPY_IN_CLAUSE, GCF_QUOTED_LIST5},
    {ID_COPY_COLUMN_NAMES, GCF_NAMES},
};

} // namespace

// The grid's own notifications are handled and then still passed to the base class; the two search
// messages return early, because their sender needs the search result and not the base class's
// answer.
LRESULT CGridView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GRID_CURSORMOVED:
        // The grid counts from 0 and the caret globals from 1: a cursor at column 0, row 4 is
        // stored as column 1, row 5.
        g_caret_col = static_cast<int>(wParam) + 1;
        g_caret_row = static_cast<int>(lParam) + 1;
        // An open viewer follows the cursor. ShowDataReference ends by showing the dialog, so
        // without the visibility test moving the cursor would pop it up.
        if (g_clob_dialog != nullptr && g_clob_dialog->IsWindowVisible())
            ShowDataReference();
        break;
    case WM_GRID_SELCLEARED:
        GetDocument()->CalcGridSelection();
        break;
    case WM_GRID_HEADERDBLCLK:
        OnHeaderDblClk(static_cast<int>(wParam), static_cast<int>(lParam));
        break;
    case WM_SEARCH_FIND:
    case WM_FIND_COLUMN:
        return FindInGrid(message);
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

// Sends one insert hint per header from first to last, both included, so a double click on a span
// of headers inserts several names. The guard lives across the loop to keep these inserts in one
// undo group of the SQL text.
void CGridView::OnHeaderDblClk(int first, int last)
{
    if (g_option.COL_HEADER_DBL_CLK_PASTE != 1)
        return;
    CPevraneDoc* doc = GetDocument();
    const bool transposed = doc->m_swapRowCol != 0;
    CUndoGroupGuard group(doc->m_sqlText.GetUndoList(), 0);
    for (int i = first; i <= last; ++i) {
        // While transposed, the result's column names stand in the row headers of the swapped
        // grid, so first and last are row indexes there.
        const WCHAR* name =
            transposed ? doc->m_swapGridData.GetRowHeaderText(i) : doc->m_gridData.GetColName(i);
        CString text = FormatCopyName(name);
        // The hint carries a raw pointer into text, which is destroyed at the end of this pass, so
        // a receiver must take the characters before the call returns.
        doc->UpdateAllViews(this, HINT_INSERT_NAMES, const_cast<WCHAR*>(text.GetString()));
    }
}

void CGridView::ShowSearchStatus(const CString& status)
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetMessageText(status);
}

// WM_SEARCH_FIND searches the cells and gets its status text from the search itself. The other
// message, WM_FIND_COLUMN, searches column names, and the status is built here from the hit and
// the wrapped flag. The result goes back to the sender through WindowProc.
LRESULT CGridView::FindInGrid(UINT message)
{
    CString status;
    LRESULT result = 0;
    if (message == WM_SEARCH_FIND) {
        result = SearchFindInGrid(&m_grid, g_search_param, &status);
    } else {
        int wrapped = 0;
        const SearchParam& p = g_search_param;
        result = m_grid.FindColumn(p.find_text, p.direction, p.match_case, p.match_width,
                                   p.use_regex, 0, &wrapped);
        status = search_result_message(result != 0 ? 1 : 0, p.direction, wrapped);
    }
    ShowSearchStatus(status);
    return result;
}

void CGridView::OnFind()
{
    RunSearchDialog(this, nullptr, g_option.SEARCH_DLG_CLOSE_AT_FOUND);
}

void CGridView::OnFindColumn()
{
    // The dialog is given WM_FIND_COLUMN, the message that WindowProc hands to FindInGrid for a
    // search of the column names instead of the cells.
    RunSearchDialogAs(this, WM_FIND_COLUMN, u"カラム名を検索", 0);
}

// Find next and previous repeat the last search one way, leaving its direction as it was.
void CGridView::FindAgain(int direction)
{
    SearchParam param = g_search_param;
    param.direction = direction;
    CString status;
    SearchFindInGrid(&m_grid, param, &status);
    ShowSearchStatus(status);
}

void CGridView::OnFindNext()
{
    FindAgain(1);
}

void CGridView::OnFindPrev()
{
    FindAgain(-1);
}

void CGridView::OnClearSearchMarks()
{
    // With the marks already off there is nothing to take away, so the repaint of the views is
    // skipped.
    if (!m_grid.m_searchCache.m_marksOn)
        return;
    m_grid.m_searchCache.m_marksOn = FALSE;
    m_grid.InvalidateAllViews(TRUE);
}

void CGridView::OnCopy()
{
    m_grid.Copy(GCF_TAB, 0);
}

void CGridView::OnCopyLayout(UINT id)
{
    for (const GridCopyCommand& command : kGridCopyCommands) {
        if (command.id != id)
            continue;
        int flags = 0;
        // The WHERE layout is the one format here that takes flags: line breaks as CHR calls
        // regardless of settings, quoted names if the option asks for them. The other layouts are
        // copied with 0.
        if (command.format == GCF_WHERE)
            flags = GCF_FLAG_CHR_LINE_BREAKS |
                    (g_option.COPY_QUOTED_NAME != 0 ? GCF_FLAG_QUOTE_NAMES : 0);
        m_grid.Copy(command.format, flags);
        return;
    }
}

void CGridView::OnMakeInsert()
{
    MakeInsertStatements();
}

void CGridView::OnMakeUpdate()
{
    MakeUpdateStatements();
}

void CGridView::OnMakeDelete()
{
    MakeDeleteStatements();
}

void CGridView::OnUpdateMakeStatements(CCmdUI* ui)
{
    // Rows are enough and no selection is required, since GetResultRange falls back to the cursor
    // cell.
    ui->Enable(GetDocument()->GetActiveGridData()->GetRowCount() > 0);
}

void CGridView::OnUpdateCopy(CCmdUI* ui)
{
    ui->Enable(m_grid.CanCopy());
}

void CGridView::OnSelectAll()
{
    m_grid.SelectAll();
}

void CGridView::OnSortCurrentColumn()
{
    SortByCurrentColumn();
}

// Presets the sort dialog from the selection or cursor, then sorts m_gridData by what the dialog
// leaves in the arrays. The sort works on the untransposed data, so the indexes must be result
// columns even while the grid is shown transposed.
void CGridView::OnGridSort()
{
    CPevraneDoc* doc = GetDocument();
    // The result columns to preset: the selected ones (rows while transposed), else the cursor's.
    CGridData* shown =
        doc->m_swapRowCol != 0 ? static_cast<CGridData*>(&doc->m_swapGridData) : &doc->m_gridData;
    const bool transposed = doc->m_swapRowCol != 0;
    // Picks the coordinate that counts result columns: x normally, y while transposed.
    auto along = [transposed](POINT p) { return transposed ? p.y : p.x; };
    int first = along(shown->m_cursor);
    int last = first;
    const POINT start = shown->m_selStart;
    const POINT end = shown->m_selEnd;
    // A start.y of -1 means no selection, and a selection of one cell counts as none, so both keep
    // the cursor's column. Otherwise the ends may come in either order: one dragged from column 5
    // back to column 2 gives first 2 and last 5, four preset columns.
    if (start.y != -1 && (start.x != end.x || start.y != end.y)) {
        first = std::min(along(start), along(end));
        last = std::max(along(start), along(end));
    }
    int columns[kGridSortPresetMax];
    int orders[kGridSortPresetMax];
    int count = 0;
    // Columns beyond kGridSortPresetMax are left out, which keeps the writes inside the two
    // arrays; count ends as the number of slots filled.
    for (int column = first; column <= last && count < kGridSortPresetMax; ++column, ++count) {
        columns[count] = column;
        orders[count] = 1;
    }
    // Marks the unused slots as holding no column.
    for (int i = count; i < kGridSortPresetMax; ++i)
        columns[i] = -1;
    // SortRows below reads the same arrays and count that the dialog is given here, so they must
    // outlive it.
    CGridSortDlg dlg(&doc->m_gridData, columns, orders, &count);
    if (dlg.DoModal() != IDOK)
        return;
    {
        CWaitCursor wait;
        doc->m_gridData.SortRows(columns, orders, count);
    }
    // No sender is named, so this view receives the hint as well.
    doc->UpdateAllViews(nullptr, HINT_GRID_CHANGED, nullptr);
}

void CGridView::OnDataReference()
{
    ShowDataReference();
}

// Puts the cursor cell's value into the viewer dialog and shows it, both on command and as the
// cursor moves while the viewer is open. A LOB not yet read in full is fetched from the session;
// other cells use the text the grid already has. A cursor outside the grid, as with an empty
// result, leaves the viewer untouched.
void CGridView::ShowDataReference()
{
    CPevraneDoc* doc = GetDocument();
    CGridData* shown = m_grid.GetGridData();
    const POINT cursor = shown->m_cursor;
    if (cursor.x < 0 || cursor.y < 0 || cursor.x >= shown->GetColCount() ||
        cursor.y >= shown->GetRowCount())
        return;
    const bool transposed = doc->m_swapRowCol != 0;
    // From here on row and column are those of the result: a cursor at x 3, y 1 in the transposed
    // grid means row 3, column 1.
    const int row = transposed ? cursor.x : cursor.y;
    const int column = transposed ? cursor.y : cursor.x;
    CShowCLobDlg* viewer = get_clob_dialog();
    if (viewer == nullptr)
        return;
    // The old text goes before the new value is read, so a failed fetch does not leave another
    // cell's value in the viewer.
    viewer->m_text.m_disp.ResetSelection();
    viewer->m_text.ClearText();
    viewer->m_text.ResetUndo();
    const oci_dataset* dataset = doc->m_dataset;
    // The column is checked against the dataset before cols is indexed; without a match the type
    // is 0 and the cell's text is used.
    const int type =
        dataset != nullptr && column < dataset->col_cnt ? dataset->cols[column].data_type : 0;
    oci_lob_info* lob = IsLobType(type) ? oci_get_lob_info(doc->m_dataset, row, column) : nullptr;
    if (lob != nullptr && !lob->fully_read) {
        // The text is read straight into the viewer. On failure g_msg_buf holds the message, and
        // the return skips the set-up and showing of the dialog.
        if (fetch_clob_text(g_session, &viewer->m_text, lob, g_msg_buf) != 0) {
            CWnd* main = AfxGetMainWnd();
            MessageBox(main != nullptr ? main->m_hWnd : nullptr, g_msg_buf, u"メッセージ",
                       MB_OK | MB_ICONINFORMATION);
            return;
        }
    } else {
        // Reads m_gridData even while transposed, because row and column were already turned back
        // into result coordinates.
        viewer->m_text.InsertText(doc->m_gridData.GetCellText(row, column));
    }
    viewer->m_font = g_editor_font.IsCreated() ? &g_editor_font : nullptr;
    viewer->m_hasText = 1;
    viewer->SetUp();
    viewer->UpdateData(FALSE);
    viewer->ShowWindow(SW_SHOWNORMAL);
}

void CGridView::OnUpdateEndModePane(CCmdUI* ui)
{
    ui->SetText(m_grid.m_endMode ? u"END" : u"");
}

// Gives the result column under the cursor, or -1 if the cursor is outside the grid or a selection
// exists, which makes the cell commands unavailable. The bounds are tested in the shown grid's
// coordinates, before the exchange: a transposed cursor at x 4, y 2 gives column 2.
int CGridView::CursorResultColumn()
{
    CGridData* shown = m_grid.GetGridData();
    const POINT cursor = shown->m_cursor;
    if (cursor.x < 0 || cursor.y < 0 || cursor.x >= shown->GetColCount() ||
        cursor.y >= shown->GetRowCount() || m_grid.HasSelection())
        return -1;
    return GetDocument()->m_swapRowCol != 0 ? cursor.y : cursor.x;
}

// Takes the column first, while oci_get_lob_info takes the row first. A cell without LOB
// information counts as size 0.
long long CGridView::GetLobCellSize(int col, int row)
{
    const oci_lob_info* lob = oci_get_lob_info(GetDocument()->m_dataset, row, col);
    return lob != nullptr ? lob->length : 0;
}

// Pairs the column from CursorResultColumn with the row taken from the cursor's other coordinate.
// It does not look at the column's type; CursorLobOfType does that for the update handlers.
oci_lob_info* CGridView::CursorLob()
{
    const int column = CursorResultColumn();
    if (column < 0)
        return nullptr;
    const POINT cursor = m_grid.GetGridData()->m_cursor;
    const int row = GetDocument()->m_swapRowCol != 0 ? cursor.x : cursor.y;
    return oci_get_lob_info(GetDocument()->m_dataset, row, column);
}

BOOL CGridView::OnCmdMsg(UINT id, int code, void* extra)
{
    // A filter box with the focus gets the command first, so a command such as copy can act on the
    // box before the grid's own handler sees it.
    if (RouteToFocusedFilterBox(id, code, extra))
        return TRUE;
    return CView::OnCmdMsg(id, code, extra);
}

void CGridView::OnUpdateDataReference(CCmdUI* ui)
{
    const int column = CursorResultColumn();
    const POINT cursor = m_grid.GetGridData()->m_cursor;
    // The column test comes first so that IsCellNull is not asked about a cursor outside the grid.
    // It takes the shown grid's coordinates, hence no exchange here.
    ui->Enable(column >= 0 && !m_grid.GetGridData()->IsCellNull(cursor.y, cursor.x));
}

// With clob true it accepts CLOB columns, with false BLOB and BFILE columns. A cell without LOB
// information or with length 0 is refused too, so its download command stays disabled.
bool CGridView::CursorLobOfType(bool clob)
{
    const int column = CursorResultColumn();
    const oci_dataset* dataset = GetDocument()->m_dataset;
    if (column < 0 || dataset == nullptr || column >= dataset->col_cnt)
        return false;
    const int type = dataset->cols[column].data_type;
    if (clob ? type != SQLT_CLOB : (type != SQLT_BLOB && type != SQLT_BFILE))
        return false;
    const oci_lob_info* lob = CursorLob();
    return lob != nullptr && lob->length != 0;
}

void CGridView::OnUpdateLobDownload(CCmdUI* ui)
{
    ui->Enable(CursorLobOfType(false) ? TRUE : FALSE);
}

void CGridView::OnUpdateClobDownload(CCmdUI* ui)
{
    ui->Enable(CursorLobOfType(true) ? TRUE : FALSE);
}

void CGridView::OnLobDownload()
{
    // DownloadLobToFile passes its pointer on untested, so a null is stopped here.
    if (oci_lob_info* lob = CursorLob())
        DownloadLobToFile(lob);
}

void CGridView::OnClobDownload()
{
    // Needs no test, as SaveClobToFile returns at once for a null pointer or a NULL value.
    SaveClobToFile(CursorLob());
}

// Puts the cursor cell's items above the loaded ones, closed by a separator. The positions count
// up from 0, so the items appear in the order they are inserted. With a selection or no valid
// cursor cell the menu stays as loaded.
void CGridView::InsertCellMenuItems(CMenu* popup)
{
    const int column = CursorResultColumn();
    if (column < 0)
        return;
    CPevraneDoc* doc = GetDocument();
    CGridData* shown = m_grid.GetGridData();
    const POINT cursor = shown->m_cursor;
    const oci_dataset* dataset = doc->m_dataset;
    const int type =
        dataset != nullptr && column < dataset->col_cnt ? dataset->cols[column].data_type : 0;
    const int resultRow = doc->m_swapRowCol != 0 ? cursor.x : cursor.y;
    CString text;
    if (type == SQLT_CLOB) {
        // The size texts are temporaries that live to the end of the whole call, long enough for
        // Format to read their pointers.
        text.Format(u"CLOB参照(文字数:%s)",
                    FormatSizeText(GetLobCellSize(column, resultRow)).GetString());
        popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_GRID_DATA_REFERENCE, text);
        popup->InsertMenu(1, MF_BYPOSITION | MF_STRING, ID_GRID_CLOB_DOWNLOAD, u"LOB Download...");
        popup->InsertMenu(2, MF_BYPOSITION | MF_SEPARATOR);
    } else if (IsLobType(type)) {
        popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_GRID_LOB_DOWNLOAD, u"LOB Download...");
        popup->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
    } else {
        const CString cell = shown->GetCellText(cursor.y, cursor.x);
        // Counts two bytes per UTF-16 unit, so a cell of 10 units is labelled as 20; the 2LL makes
        // the product 64 bits wide.
        text.Format(u"データ参照(%sbyte)", FormatSizeText(2LL * cell.GetLength()).GetString());
        popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_GRID_DATA_REFERENCE, text);
        popup->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
    }
}

void CGridView::OnContextMenu(CWnd*, CPoint point)
{
    RegisterGridContextMenu();
    CMenu menu;
    // The menu is loaded afresh on each call, so the items inserted for one cell do not pile up in
    // the next menu.
    if (!menu.LoadMenu(IDR_GRID_CONTEXT_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    InsertCellMenuItems(popup);
    CWnd* owner = AfxGetMainWnd();
    // The chosen command goes to the menu's owner: the main window, or this view if there is none.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y,
                          owner != nullptr ? owner : this);
}
