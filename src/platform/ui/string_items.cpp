// The shared item list of list boxes and combo boxes.
#include "platform/ui/string_items.h"

#include <algorithm>

// Keeps a list of texts and the index of its selected item in step: inserting or erasing shifts
// the index so that it stays on the same item. For a sorted list the insert position is found
// first, then passed to the insert.
int StringItemAddPosition(const std::vector<StringItem>& items, const std::u16string& text,
                          bool sorted)
{
    if (!sorted)
        return static_cast<int>(items.size());
    auto after = std::upper_bound(
        items.begin(), items.end(), text,
        [](const std::u16string& v, const StringItem& item) { return v < item.text; });
    return static_cast<int>(after - items.begin());
}

int StringItemInsert(std::vector<StringItem>& items, int& cur, int index, const WCHAR* text)
{
    int count = static_cast<int>(items.size());
    if (index < 0 || index > count)
        index = count;
    items.insert(items.begin() + index, StringItem{text ? text : u"", 0});
    // With cur 2, an insert at 2 moves the selected item to 3; a cur of -1 stays, as index is at
    // least 0 here.
    if (cur >= index)
        ++cur;
    return index;
}

void StringItemErase(std::vector<StringItem>& items, int& cur, int index)
{
    items.erase(items.begin() + index);
    if (cur == index)
        cur = -1;
    else if (cur > index)
        --cur;
}
