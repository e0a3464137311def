// The document's modified flag and the grid calculation of the status bar, which the views
// renew after edits, caret moves and grid selections.
#include "app/option_data.h"
#include "app/status_texts.h"
#include "document/pevrane_doc.h"

void CPevraneDoc::UpdateModifiedState()
{
    SetModifiedFlag(m_sqlText.IsModified() ? TRUE : FALSE);
}

void CPevraneDoc::CalcGridSelection()
{
    g_grid_calc_status_text.Empty();
    if (IsRunning())
        return;
    CGridData* data = GetActiveGridData();
    if (data->m_selStart.y < 0 || data->m_selEnd.y < 0)
        return;
    g_grid_calc_status_text =
        data->GetStatisticsText(g_option.GRID_CALC_TYPE, data->m_selStart, data->m_selEnd);
}
