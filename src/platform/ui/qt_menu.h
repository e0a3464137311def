// Menus on Qt: a QMenu shows a menu model and is rebuilt each time it opens, after its owner
// window has handled WM_INITMENUPOPUP (update handlers, shortcut texts). A chosen item is
// posted to the owner as WM_COMMAND; a highlighted item is told with WM_MENUSELECT so that the
// frame shows the command's prompt. Used by the frames' menu bars and by TrackPopupMenu.
// UI thread only.
#pragma once

#include "platform/ui/menu.h"

#include <functional>

class QMenu;
class QMenuBar;

// What happens to the command id of a chosen item.
using MenuChoice = std::function<void(UINT id)>;

// Makes qmenu show menu (index: its position in the parent menu) for owner.
void BindQMenu(QMenu* qmenu, HMENU menu, UINT index, CWnd* owner, const MenuChoice& choose);
// Rebuilds qmenu's items from the model now (no WM_INITMENUPOPUP).
void FillQMenu(QMenu* qmenu, HMENU menu, CWnd* owner, const MenuChoice& choose);
// Rebuilds a menu bar's popups from menu (null: no menu).
void FillQMenuBar(QMenuBar* bar, HMENU menu, CWnd* owner);
