// The application's resources, registered once at start-up on the UI thread: the main frame's
// menu, toolbar and title (128), the document menu and template strings (129), the status-bar
// calculation menu (165), the status panes' texts and every command's prompt and short name.
#pragma once

#include "platform/base/win_types.h"

inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDR_SQLTYPE = 129;
inline constexpr UINT IDR_GRID_CALC_MENU = 165;

// Everything below.
void RegisterAppResources();
// Menus 128, 129 and 165, the toolbar 128, the title and template strings, the pane texts.
void RegisterAppMenus();
// The prompt and short name of every command.
void RegisterCommandTexts();
