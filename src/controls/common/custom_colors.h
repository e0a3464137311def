// The colour dialog's sixteen custom colours kept in the settings store (section "COLOR_DLG",
// keys CUSTOM_COLOR_00 .. CUSTOM_COLOR_15, each 0x00BBGGRR). Callers load them into the
// dialog's array before showing a colour dialog and save the array after it. UI thread.
#pragma once

#include "platform/base/win_types.h"

inline constexpr int kCustomColorCount = 16;
inline constexpr COLORREF kDefaultCustomColor = 0xFFFFFF;

// Fills the kCustomColorCount entries; white for a colour never stored.
void LoadCustomColors(COLORREF* customColors);
void SaveCustomColors(const COLORREF* customColors);
