// The SQL editor view's context menu: the editing commands of the document menu's edit popup,
// registered once as a menu resource on first use.
#pragma once

#include "platform/base/win_types.h"

inline constexpr UINT IDR_SQL_EDIT_CONTEXT_MENU = 151;

void RegisterSqlEditContextMenu();
