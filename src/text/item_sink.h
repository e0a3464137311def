// Small interfaces through which the text layer fills lists that windows show: the encoding
// and line-end combo boxes of file dialogs. A window class adapts them to its control; tests
// record. Called on the thread that owns the list.
#pragma once

#include "platform/base/win_types.h"

class ComboItemSink {
public:
    virtual ~ComboItemSink() = default;
    // Appends an item and returns its index.
    virtual int AddItem(const WCHAR* text, DWORD_PTR data) = 0;
    virtual void SetCurSel(int index) = 0;
};
