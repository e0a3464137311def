// The SQL editor view's context menu: the editing commands of the document menu's edit popup,
// registered once as a menu resource on first use.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/menu.h"

#include <vector>

inline constexpr UINT IDR_SQL_EDIT_CONTEXT_MENU = 151;

// The block-editing, width-conversion and bookmark popups, shared with the document menu.
std::vector<MenuTemplateItem> SqlEditBlockMenus();
void RegisterSqlEditContextMenu();
