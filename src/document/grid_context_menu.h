// The result grid view's context menu "グリッド": the grid view's own commands, registered once
// as a menu resource on first use; the view puts the cell's items on top when it opens it.
#pragma once

#include "platform/base/win_types.h"

inline constexpr UINT IDR_GRID_CONTEXT_MENU = 153;

void RegisterGridContextMenu();
