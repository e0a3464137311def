// The grid builtins, on the active document's result (counts and column names in the fetched
// orientation) and on its grid control (cursor, cells and selection as the control shows them,
// transposed after the row/column swap), and the session and tab-colour builtins.
#include "controls/grid/grid_ctrl.h"
#include "document/pevrane_doc.h"
#include "document/tab_bar.h"
#include "oracle/connection_state.h"
#include "platform/ui/sys_color.h"
#include "script/app_builtins.h"
#include "script/app_targets.h"

namespace {

// Gives scripts the active result grid by row and column, both counted from 0. Builtins that work
// on the shown grid fetch its data through ShownData, which turns a missing control into null, and
// those that take a cell then ask Inside, so no grid and a bad index end in the same #f before the
// control is touched. Row and column counts come from the document's data instead. The session and
// tab-colour builtins use the connection's globals and the tab bar, and need no document.
CGridData* ShownData(CGridCtrl* grid)
{
    return grid ? grid->GetGridData() : nullptr;
}

// The limits are those of the data as shown. After a swap, 10 fetched rows of 3 columns appear as
// 3 rows of 10, so row 5 is refused although grid-get-row-cnt still answers 10.
bool Inside(CGridData* data, int row, int col)
{
    return data != nullptr && row >= 0 && col >= 0 && col < data->GetColCount() &&
           row < data->GetRowCount();
}

} // namespace

scm_cell* scm_grid_get_row_cnt(scm_ctx* ctx, scm_cell**, int)
{
    CPevraneDoc* doc = GetActiveSqlDoc();
    return doc ? mk_integer(ctx, doc->m_gridData.GetRowCount()) : ctx->F;
}

scm_cell* scm_grid_get_col_cnt(scm_ctx* ctx, scm_cell**, int)
{
    CPevraneDoc* doc = GetActiveSqlDoc();
    return doc ? mk_integer(ctx, doc->m_gridData.GetColCount()) : ctx->F;
}

scm_cell* scm_grid_get_column_name(scm_ctx* ctx, scm_cell** argv, int)
{
    CPevraneDoc* doc = GetActiveSqlDoc();
    const int col = scm_ival(argv[0]);
    if (doc == nullptr || col < 0 || col >= doc->m_gridData.GetColCount())
        return ctx->F;
    // The column index refers to the fetched result, so it keeps its meaning when the grid is
    // shown swapped.
    return scm_app_string(ctx, doc->m_gridData.GetColName(col));
}

scm_cell* scm_grid_get_cur_row(scm_ctx* ctx, scm_cell**, int)
{
    CGridData* data = ShownData(GetActiveGridCtrl());
    return data ? mk_integer(ctx, data->m_cursor.y) : ctx->F;
}

scm_cell* scm_grid_get_cur_col(scm_ctx* ctx, scm_cell**, int)
{
    CGridData* data = ShownData(GetActiveGridCtrl());
    return data ? mk_integer(ctx, data->m_cursor.x) : ctx->F;
}

scm_cell* scm_grid_set_row_col(scm_ctx* ctx, scm_cell** argv, int)
{
    CGridCtrl* grid = GetActiveGridCtrl();
    const int row = scm_ival(argv[0]);
    const int col = scm_ival(argv[1]);
    if (!Inside(ShownData(grid), row, col))
        return ctx->F;
    // Column first: x is the column and y the row, the reverse of the script's argument order.
    POINT cell = {col, row};
    grid->SetCursorCell(&cell, FALSE, FALSE);
    return ctx->T;
}

scm_cell* scm_grid_get_cell_string(scm_ctx* ctx, scm_cell** argv, int)
{
    CGridData* data = ShownData(GetActiveGridCtrl());
    const int row = scm_ival(argv[0]);
    const int col = scm_ival(argv[1]);
    if (!Inside(data, row, col))
        return ctx->F;
    return scm_app_string(ctx, data->GetCellText(row, col));
}

scm_cell* scm_grid_get_selected_area(scm_ctx* ctx, scm_cell**, int)
{
    CGridCtrl* grid = GetActiveGridCtrl();
    if (grid == nullptr || !grid->HasSelection())
        return ctx->F;
    const CGridData* data = grid->GetGridData();
    const POINT anchor = data->m_selAnchor;
    // The corner opposite the anchor is wanted: the end if the selection starts at the anchor,
    // otherwise the start. Anchor and end at row 5 column 3 with the start at row 2 column 1 make
    // the start the far corner.
    const bool anchorFirst = data->m_selStart.x == anchor.x && data->m_selStart.y == anchor.y;
    const POINT far = anchorFirst ? data->m_selEnd : data->m_selStart;
    const int noCollect = ctx->no_collect;
    ctx->no_collect = 1;
    scm_cell* list = ctx->NIL;
    // Each value goes to the front, so they are taken in reverse: the list reads anchor row,
    // anchor column, far row, far column, such as 5 3 2 1. That is the argument order of
    // grid-set-select-area.
    for (LONG value : {far.x, far.y, anchor.x, anchor.y})
        list = scm_cons(ctx, mk_integer(ctx, value), list);
    ctx->no_collect = noCollect;
    return list;
}

scm_cell* scm_grid_set_select_area(scm_ctx* ctx, scm_cell** argv, int)
{
    CGridCtrl* grid = GetActiveGridCtrl();
    CGridData* data = ShownData(grid);
    const int row1 = scm_ival(argv[0]);
    const int col1 = scm_ival(argv[1]);
    const int row2 = scm_ival(argv[2]);
    const int col2 = scm_ival(argv[3]);
    // This also covers a missing grid, whose data is null, so the call below needs no test of its
    // own.
    if (!Inside(data, row1, col1) || !Inside(data, row2, col2))
        return ctx->F;
    // The first cell a script names is passed as the leading point as well as the first corner;
    // the corners are handed on unsorted.
    grid->SelectRange({col1, row1}, col1, row1, col2, row2);
    return ctx->T;
}

scm_cell* scm_grid_select_all(scm_ctx* ctx, scm_cell**, int)
{
    // Unlike its neighbours, this answers #t even when there is no grid to select in.
    if (CGridCtrl* grid = GetActiveGridCtrl())
        grid->SelectAll();
    return ctx->T;
}

scm_cell* scm_app_get_session_info(scm_ctx* ctx, scm_cell**, int)
{
    // Without a connection the answer is an empty string, not #f; otherwise it is the user and the
    // TNS name joined by @.
    if (g_connected != 1)
        return scm_app_string(ctx, u"");
    return scm_app_string(ctx, g_user + u"@" + g_tns);
}

scm_cell* scm_app_set_activetab_color(scm_ctx* ctx, scm_cell** argv, int argc)
{
    CFileTabCtrl* tabs = g_tab_bar.m_tabCtrl.get();
    if (tabs != nullptr) {
        // Called without an argument, it returns the tab to the system's button face colour. A
        // number is taken as the rgb builtin makes it, so 255 is pure red.
        tabs->m_activeTabColor =
            argc > 0 ? static_cast<COLORREF>(scm_ival(argv[0])) : GetSysColor(COLOR_BTNFACE);
        // The colour is stored even before the tab control has a window; only the repaint needs
        // one.
        if (tabs->GetSafeHwnd())
            tabs->Invalidate();
    }
    return ctx->T;
}
