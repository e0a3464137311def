// Row swap of a list view.
#include "controls/common/list_row_swap.h"

#include "platform/ui/list_ctrl.h"

#include <string>

// Exchanges two rows cell by cell over the columns the list has, then lets the selection follow
// the entry that was in row a.
void SwapListRows(CListCtrl* list, int a, int b)
{
    const int count = list->GetItemCount();
    if (a < 0 || a >= count || b < 0 || b >= count)
        return;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        // Both texts are copied before either cell is written, so the first write cannot lose one.
        const std::u16string textA = list->GetItemText(a, column);
        const std::u16string textB = list->GetItemText(b, column);
        list->SetItemText(a, column, textB.c_str());
        list->SetItemText(b, column, textA.c_str());
    }
    list->SetItemState(b, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list->EnsureVisible(b, FALSE);
}
