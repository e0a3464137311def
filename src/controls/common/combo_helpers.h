// Small routines around standard controls for the application's dialogs and bars: prefix
// type-ahead with one delayed selection notice for drop-down list combo boxes, finding and
// reading combo items, and putting a text on the clipboard. UI thread only.
#pragma once

#include "platform/base/win_types.h"

#include <string>

class CComboBox;

inline constexpr UINT_PTR kComboKeyTimer = 1122;
inline constexpr UINT_PTR kComboWheelTimer = 1123;
inline constexpr UINT kComboNoticeDelayMs = 200;
inline constexpr int kComboMaxPrefix = 20;

// The state of one subclassed combo, reached through its user-data slot; owned by the
// subclass procedure and freed when the combo is destroyed.
struct ComboTypeAhead {
    std::u16string prefix;              // lower case, at most kComboMaxPrefix characters
    unsigned long long lastKeyTime = 0; // milliseconds; 0 while no prefix is being typed
    int notifiedSel = -1;
    CComboBox* combo = nullptr;
};

void AttachComboTypeAhead(CComboBox* combo);
// Index of the first item equal to text (letter case counts), or -1.
int FindComboString(CComboBox* combo, const WCHAR* text);
// The selected item's text; empty when none is selected.
std::u16string GetComboSelText(CComboBox* combo);
// 1 when the text is on the clipboard as CF_UNICODETEXT, else 0.
int CopyTextToClipboard(const WCHAR* text);
