// The result grid view's context menu "グリッド": the grid view's own commands, registered once
// as a menu resource on first use; the view puts the cell's items on top when it opens it.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/menu.h"

inline constexpr UINT IDR_GRID_CONTEXT_MENU = 153;

// The copy-layout submenu, shared by the grid's context menu and the Edit menu.
MenuTemplateItem GridCopyFormatMenu();
void RegisterGridContextMenu();
