// The result grid's statement commands: INSERT, UPDATE and DELETE statements for the selected
// result rows of a single-table query, written into the SQL editor (grid_statements.h says how
// each value is written); a refusal or the rows left out are told in a message box.
#include "document/grid_statements.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "platform/base/message_box.h"
#include "platform/ui/win_app.h"
#include "text/edit_data.h"

#include <algorithm>

namespace {

void WarnStatement(const WCHAR* text)
{
    CWnd* main = AfxGetMainWnd();
    MessageBox(main != nullptr ? main->m_hWnd : nullptr, text, u"Error", MB_OK | MB_ICONWARNING);
}

} // namespace

GridCopyRange CGridView::GetResultRange()
{
    const CGridData* shown = m_grid.GetGridData();
    POINT from = shown->m_cursor;
    POINT to = shown->m_cursor;
    if (m_grid.HasSelection()) {
        from = shown->m_selStart;
        to = shown->m_selEnd;
    }
    int rows[2] = {std::min(from.y, to.y), std::max(from.y, to.y)};
    int cols[2] = {std::min(from.x, to.x), std::max(from.x, to.x)};
    if (GetDocument()->m_swapRowCol != 0)
        std::swap(rows, cols);
    return {rows[0], rows[1], cols[0], cols[1]};
}

void CGridView::SendStatements(const std::u16string& text)
{
    // Through a scratch text, so that the editor gets the statements with its own line ends.
    CEditData scratch;
    scratch.InsertLines(text);
    const CString all = scratch.GetAllText();
    GetDocument()->UpdateAllViews(this, HINT_INSERT_STATEMENT, const_cast<WCHAR*>(all.GetString()));
    SetFocus();
}

void CGridView::MakeInsertStatements()
{
    MakeStatements(GridStatementKind::Insert);
}

void CGridView::MakeUpdateStatements()
{
    MakeStatements(GridStatementKind::Update);
}

void CGridView::MakeDeleteStatements()
{
    MakeStatements(GridStatementKind::Delete);
}

void CGridView::MakeStatements(GridStatementKind kind)
{
    CPevraneDoc* doc = GetDocument();
    const GridStatementText made = MakeGridStatements(
        {kind, &doc->m_gridData, doc->m_dataset, m_resultSql, GetResultRange(), g_connected == 1});
    if (!made.message.empty())
        WarnStatement(made.message.c_str());
    if (!made.text.empty())
        SendStatements(made.text);
}
