// Column sorting of report lists under the wait cursor.
#include "objects/list_sort.h"

#include "platform/ui/cursor.h"
#include "platform/ui/list_ctrl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A leading decimal integer with an optional sign; no digits gives 0. Wide enough that the
// comparison of two texts never overflows.
int64_t leading_integer(const std::u16string& text)
{
    // Text after the digits is ignored: "  -12 KB" gives -12 and "1,234" gives 1.
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    // Digits are taken only while the value is below 2^53, so it stays under about 9.1e16, well
    // inside int64_t, however long the text is.
    constexpr int64_t kLimit = INT64_C(1) << 53;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        if (value < kLimit)
            value = value * 10 + (text[i] - u'0');
    return negative ? -value : value;
}

int compare_texts(const std::u16string& a, const std::u16string& b, bool numeric)
{
    if (numeric) {
        int64_t x = leading_integer(a);
        int64_t y = leading_integer(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Compares code units, so "B" comes before "a".
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// The column's texts by row value, read before the rows start moving.
struct SortContext {
    const ListSortParam* param;
    bool numeric;
    std::vector<std::u16string> texts;
};

int compare_rows(LPARAM row1, LPARAM row2, LPARAM data)
{
    const auto* context = reinterpret_cast<const SortContext*>(data);
    const auto& texts = context->texts;
    auto text = [&texts](LPARAM row) {
        // A row value without a text counts as empty, which sorts as 0 in a numeric column.
        return row >= 0 && static_cast<size_t>(row) < texts.size() ? texts[row] : std::u16string();
    };
    int result = compare_texts(text(row1), text(row2), context->numeric);
    return context->param->direction > 0 ? result : -result;
}

} // namespace

void sort_list_ctrl(CListCtrl* list, int column, int direction)
{
    CWaitCursor wait;
    ListSortParam param{list, column, direction};
    // A right-aligned column is taken as numeric, so a column's format in its definition also
    // decides how it sorts.
    SortContext context{&param, list->GetColumnFormat(column) == LVCFMT_RIGHT, {}};
    context.texts.resize(static_cast<size_t>(list->GetItemCount()));
    for (int row = 0; row < list->GetItemCount(); ++row) {
        // The row's value, not its position, is what compare_rows receives, so the texts are filed
        // under it.
        size_t value = list->GetItemData(row);
        if (value < context.texts.size())
            context.texts[value] = list->GetItemText(row, column);
    }
    // The context lives on this stack frame, which is enough because SortItems returns only when
    // the sort is done.
    list->SortItems(compare_rows, reinterpret_cast<LPARAM>(&context));
    // Values move with their rows: after a sort they may read 2, 0, 1 from the top, and are set
    // back to 0, 1, 2.
    for (int row = 0; row < list->GetItemCount(); ++row)
        list->SetItemData(row, static_cast<UINT_PTR>(row));
}
