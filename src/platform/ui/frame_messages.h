// Window messages of menus, MDI and the frame machinery, beside the basic ones in messages.h.
// Header-only.
#pragma once

#include "platform/base/win_types.h"

inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_MDICREATE = 0x0220;
inline constexpr UINT WM_MDIDESTROY = 0x0221;
inline constexpr UINT WM_MDIACTIVATE = 0x0222;
inline constexpr UINT WM_MDINEXT = 0x0224;
inline constexpr UINT WM_MDITILE = 0x0226;
inline constexpr UINT WM_MDICASCADE = 0x0227;
inline constexpr UINT WM_MDIGETACTIVE = 0x0229;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
// The class library's own: status-bar message text by string id, idle update of the control
// bars, and the initial update of a frame's views.
inline constexpr UINT WM_SETMESSAGESTRING = 0x0362;
inline constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
inline constexpr UINT WM_INITIALUPDATE = 0x0364;

// WM_MENUSELECT: the menu closed (flags 0xFFFF, no menu).
inline constexpr UINT MF_MENU_CLOSED = 0xFFFF;
