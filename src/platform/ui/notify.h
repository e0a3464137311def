// The header every WM_NOTIFY record starts with, and the owner-draw record a control hands to
// the code that paints its items. Plain records; UI thread only. Header-only.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/geometry.h"

class CDC;

struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
using LPNMHDR = NMHDR*;

inline constexpr UINT ODT_TAB = 101;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x1;
inline constexpr UINT ODS_SELECTED = 0x1;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    CDC* hDC = nullptr; // the context to draw with, borrowed for the call
    RECT rcItem = {0, 0, 0, 0};
    UINT_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
