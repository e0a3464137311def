// The item list that list boxes and combo boxes share: texts with their item data, and the
// current selection kept on its item as items come and go. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win_types.h"

struct StringItem {
    std::u16string text;
    DWORD_PTR data = 0;
};

// Where AddString puts a text: at the end, or after its equals when the list is sorted.
int StringItemAddPosition(const std::vector<StringItem>& items, const std::u16string& text,
                          bool sorted);
// Inserts at index (the end when out of range) and returns where it went.
int StringItemInsert(std::vector<StringItem>& items, int& cur, int index, const WCHAR* text);
// Removes a valid index; the selection follows its item or is cleared with it.
void StringItemErase(std::vector<StringItem>& items, int& cur, int index);
