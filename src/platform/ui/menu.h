// Menus: HMENU handles to menu models (items with ids, texts, state flags and sub-menus), the
// CMenu wrapper the window code uses, menu resources registered by id in code, and
// TrackPopupMenu. A frame shows its menu on a Qt menu bar (frame_menu_bar.h); the model stays
// the truth, so update handlers and shortcut texts change the model before a menu shows.
// UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <initializer_list>
#include <string>
#include <vector>

class CWnd;
struct HMENU__;
using HMENU = HMENU__*;

// Item flags (AppendMenu, InsertMenu, ModifyMenu, GetMenuState)
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MFT_RADIOCHECK = 0x0200;
// TrackPopupMenu
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// A menu resource written in code: items and popups nest; an item with id 0 and no text is a
// separator.
struct MenuTemplateItem {
    UINT id = 0;
    std::u16string text;
    std::vector<MenuTemplateItem> popup; // non-empty: the item opens this sub-menu
};
// A popup with its items.
MenuTemplateItem MenuPopup(std::u16string text, std::vector<MenuTemplateItem> items);
MenuTemplateItem MenuItem(UINT id, std::u16string text);
MenuTemplateItem MenuSeparator();

// Registers the menu resource id (a bar of popups); a later registration replaces it.
void RegisterMenuResource(UINT id, std::vector<MenuTemplateItem> popups);

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the sub-menus it holds.
BOOL DestroyMenu(HMENU menu);
// A new menu built from a registered resource; null when none is registered under id.
HMENU LoadMenuResource(UINT id);

class CMenu {
public:
    CMenu() = default;
    // Destroys the menu it owns (one it made, loaded or attached).
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    // A wrapper of the handle that does not own it, valid until the menu is destroyed; null
    // for a null or destroyed handle.
    static CMenu* FromHandle(HMENU menu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT resourceId);
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCWSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCWSTR text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCWSTR text = nullptr);
    // RemoveMenu keeps a sub-menu alive; DeleteMenu destroys it.
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);

    int GetMenuItemCount() const;
    // The command id at a position; -1 for a sub-menu, 0 for a separator or no item.
    UINT GetMenuItemID(int position) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    // The item's MF_* state (-1 when there is no such item).
    UINT GetMenuState(UINT item, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    // Both return the previous state, -1 when there is no such item.
    UINT CheckMenuItem(UINT item, UINT check);
    UINT EnableMenuItem(UINT item, UINT enable);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);

    // Shows the popup at the screen point; the chosen command goes to owner as WM_COMMAND, or
    // with TPM_RETURNCMD is returned. The owner first gets WM_INITMENUPOPUP. A test's modal
    // answerer chooses ("TrackPopupMenu": the answer is the command id, 0 for none).
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

private:
    bool m_owned = false;
};

// The model behind a handle, for the layers that show menus.
struct MenuItemData {
    UINT flags = 0; // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, MFT_RADIOCHECK
    UINT id = 0;
    std::u16string text;
    HMENU popup = nullptr;
};
// The items of a live menu; null for a destroyed or null handle.
const std::vector<MenuItemData>* GetMenuItems(HMENU menu);
