// Menu models behind HMENU handles, the registered menu resources, and CMenu's operations on
// items by command or by position.
#include "platform/ui/menu.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Holds each menu as a list of items found through its handle, with sub-menus as separate models
// that their parent item refers to by handle. Templates registered under a resource id are
// expanded into fresh menus on loading. CMenu's methods look the model up again on each call and
// mostly go through FindItem, so a destroyed handle makes them fail rather than touch freed items.
// A CMenu either owns its handle through Attach or is the unowned wrapper stored in the model.
struct MenuModel {
    std::vector<MenuItemData> items;
    std::unique_ptr<CMenu> wrapper; // what FromHandle hands out
};

// Map entries stay at their address when others are added, so a MenuModel pointer holds until its
// own menu is destroyed. Pointers to items are shorter-lived: inserting into or erasing from the
// vector can invalidate them.
std::map<HMENU, MenuModel>& Menus()
{
    static std::map<HMENU, MenuModel> menus;
    return menus;
}

std::map<UINT, std::vector<MenuTemplateItem>>& Resources()
{
    static std::map<UINT, std::vector<MenuTemplateItem>> resources;
    return resources;
}

// Handles are plain keys and not addresses: the first menu gets 0x1000, the next 0x1010.
UINT_PTR g_next_menu = 0x1000;

MenuModel* ModelOf(HMENU menu)
{
    auto it = Menus().find(menu);
    return it == Menus().end() ? nullptr : &it->second;
}

HMENU NewMenu()
{
    // Handles are never reused, so a stale one stays invalid.
    auto menu = reinterpret_cast<HMENU>(g_next_menu);
    g_next_menu += 0x10;
    // Indexing creates the empty model, which makes the handle valid from here on.
    Menus()[menu];
    return menu;
}

void AppendTemplate(HMENU menu, const std::vector<MenuTemplateItem>& items)
{
    // Stays usable although NewMenu adds further entries to the map during the loop.
    MenuModel* model = ModelOf(menu);
    for (const MenuTemplateItem& item : items) {
        MenuItemData data;
        data.text = item.text;
        // Tested before the separator case, because a pop-up has id 0 as well.
        if (!item.popup.empty()) {
            data.flags = MF_POPUP;
            data.popup = NewMenu();
            AppendTemplate(data.popup, item.popup);
        } else if (item.id == 0 && item.text.empty()) {
            data.flags = MF_SEPARATOR;
        } else {
            data.id = item.id;
        }
        model->items.push_back(std::move(data));
    }
}

// The item an MF_BYCOMMAND or MF_BYPOSITION reference names, searching sub-menus by command as
// the platform does; null when there is none.
MenuItemData* FindItem(HMENU menu, UINT item, UINT flags)
{
    MenuModel* model = ModelOf(menu);
    if (model == nullptr)
        return nullptr;
    // A position counts within this menu only and never reaches into sub-menus.
    if (flags & MF_BYPOSITION)
        return item < model->items.size() ? &model->items[item] : nullptr;
    for (MenuItemData& data : model->items) {
        // The search goes depth first and the first match wins. An item that opens a sub-menu is
        // never matched itself by command; only its contents are.
        if (data.popup != nullptr) {
            if (MenuItemData* inner = FindItem(data.popup, item, flags))
                return inner;
        } else if (!(data.flags & MF_SEPARATOR) && data.id == item) {
            return &data;
        }
    }
    return nullptr;
}

MenuItemData MakeItem(UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    MenuItemData data;
    // Keeps just the state and type bits, so the reference mode passed in the same argument is not
    // stored with the item.
    data.flags =
        flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MFT_RADIOCHECK);
    // The one argument is a sub-menu handle with MF_POPUP and a command id otherwise; a separator
    // takes neither it nor the text.
    if (flags & MF_POPUP)
        data.popup = reinterpret_cast<HMENU>(idOrPopup);
    else if (!(flags & MF_SEPARATOR))
        data.id = static_cast<UINT>(idOrPopup);
    if (text != nullptr && !(flags & MF_SEPARATOR))
        data.text = text;
    return data;
}

} // namespace

MenuTemplateItem MenuPopup(std::u16string text, std::vector<MenuTemplateItem> items)
{
    return MenuTemplateItem{0, std::move(text), std::move(items)};
}

MenuTemplateItem MenuItem(UINT id, std::u16string text)
{
    return MenuTemplateItem{id, std::move(text), {}};
}

MenuTemplateItem MenuSeparator()
{
    // Without id, text and sub-items, which is how AppendTemplate recognises a separator.
    return MenuTemplateItem{};
}

void RegisterMenuResource(UINT id, std::vector<MenuTemplateItem> popups)
{
    // Registering an id again replaces its template; menus already loaded from it keep their own
    // items.
    Resources()[id] = std::move(popups);
}

HMENU CreateMenu()
{
    return NewMenu();
}

HMENU CreatePopupMenu()
{
    return NewMenu();
}

BOOL DestroyMenu(HMENU menu)
{
    MenuModel* model = ModelOf(menu);
    if (model == nullptr)
        return FALSE;
    // The sub-menu handles are collected first, since erasing the model frees the items that hold
    // them. It also frees the wrapper, so pointers from FromHandle end here.
    std::vector<HMENU> popups;
    for (const MenuItemData& item : model->items)
        if (item.popup != nullptr)
            popups.push_back(item.popup);
    Menus().erase(menu);
    for (HMENU popup : popups)
        DestroyMenu(popup);
    return TRUE;
}

HMENU LoadMenuResource(UINT id)
{
    auto it = Resources().find(id);
    if (it == Resources().end())
        return nullptr;
    // Each load builds a separate menu, so checking or removing items in one leaves the template
    // and other loads alone.
    HMENU menu = NewMenu();
    AppendTemplate(menu, it->second);
    return menu;
}

const std::vector<MenuItemData>* GetMenuItems(HMENU menu)
{
    MenuModel* model = ModelOf(menu);
    // Points into the live model: it shows later changes and must not be used after the menu is
    // destroyed.
    return model ? &model->items : nullptr;
}

// ---- CMenu ----

CMenu::~CMenu()
{
    if (m_owned)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    MenuModel* model = ModelOf(menu);
    if (model == nullptr)
        return nullptr;
    // Created on first request and then reused, so the same handle gives the same pointer while
    // the menu lives.
    if (!model->wrapper) {
        model->wrapper = std::make_unique<CMenu>();
        // Set directly because Attach would mark the wrapper as owner, and it would then destroy
        // the menu when it goes.
        model->wrapper->m_hMenu = menu;
    }
    return model->wrapper.get();
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT resourceId)
{
    return Attach(LoadMenuResource(resourceId));
}

BOOL CMenu::Attach(HMENU menu)
{
    // An object that already holds a menu takes no second one; Detach or DestroyMenu must come
    // first.
    if (m_hMenu != nullptr || menu == nullptr)
        return FALSE;
    m_hMenu = menu;
    m_owned = true;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    m_owned = false;
    return menu;
}

BOOL CMenu::DestroyMenu()
{
    // Detaching first clears the ownership, so the destructor does not destroy the menu a second
    // time.
    HMENU menu = Detach();
    return menu ? ::DestroyMenu(menu) : FALSE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    MenuModel* model = ModelOf(m_hMenu);
    if (model == nullptr)
        return FALSE;
    model->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    MenuModel* model = ModelOf(m_hMenu);
    if (model == nullptr)
        return FALSE;
    auto& items = model->items;
    size_t index = items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end appends: 5 in a menu of three items becomes index 3.
        index = std::min<size_t>(position, items.size());
    } else {
        // By command only this level is searched, unlike FindItem, and the new item goes before
        // the match.
        auto it = std::find_if(items.begin(), items.end(), [position](const MenuItemData& item) {
            return item.popup == nullptr && item.id == position;
        });
        if (it == items.end())
            return FALSE;
        index = static_cast<size_t>(it - items.begin());
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index),
                 MakeItem(flags & ~MF_BYPOSITION, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    // The item is replaced whole, so checked or greyed state survives only if the new flags carry
    // it.
    MenuItemData* item = FindItem(m_hMenu, position, flags);
    if (item == nullptr)
        return FALSE;
    *item = MakeItem(flags & ~MF_BYPOSITION, idOrPopup, text);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    MenuModel* model = ModelOf(m_hMenu);
    MenuItemData* item = FindItem(m_hMenu, position, flags);
    if (model == nullptr || item == nullptr)
        return FALSE;
    for (auto it = model->items.begin(); it != model->items.end(); ++it) {
        // Compared by address, because FindItem may have returned an item that lives in a
        // sub-menu's list.
        if (&*it == item) {
            model->items.erase(it);
            return TRUE;
        }
    }
    // Found by command inside a sub-menu: remove it there.
    for (MenuItemData& data : model->items)
        if (data.popup != nullptr && FromHandle(data.popup)->RemoveMenu(position, flags))
            return TRUE;
    return FALSE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    MenuItemData* item = FindItem(m_hMenu, position, flags);
    if (item == nullptr)
        return FALSE;
    // Read before the removal, after which the item pointer is no longer valid. RemoveMenu itself
    // leaves a sub-menu alive; destroying it is what this method adds.
    HMENU popup = item->popup;
    if (!RemoveMenu(position, flags))
        return FALSE;
    if (popup != nullptr)
        ::DestroyMenu(popup);
    return TRUE;
}

int CMenu::GetMenuItemCount() const
{
    MenuModel* model = ModelOf(m_hMenu);
    return model ? static_cast<int>(model->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const
{
    MenuItemData* item = FindItem(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
    // A negative position turns into a huge unsigned one, which finds nothing.
    if (item == nullptr || position < 0)
        return 0;
    return item->popup ? static_cast<UINT>(-1) : item->id;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    MenuItemData* data = FindItem(m_hMenu, item, flags);
    // A missing item empties the text and so gives length 0, the same result as an item without
    // text.
    text = data ? CString(data->text) : CString();
    return text.GetLength();
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    MenuItemData* data = FindItem(m_hMenu, item, flags);
    if (data == nullptr)
        return static_cast<UINT>(-1);
    if (data->popup != nullptr) {
        // The platform puts the sub-menu's item count into the high byte.
        MenuModel* sub = ModelOf(data->popup);
        // A sub-menu with three items adds 0x300 to the low flag byte; a stale sub-menu handle
        // adds nothing.
        return (data->flags & 0xFF) | (sub ? static_cast<UINT>(sub->items.size()) << 8 : 0);
    }
    return data->flags;
}

CMenu* CMenu::GetSubMenu(int position) const
{
    if (position < 0)
        return nullptr;
    MenuItemData* item = FindItem(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
    return item && item->popup ? FromHandle(item->popup) : nullptr;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check)
{
    // The argument carries both the way to find the item and its new state. The earlier state is
    // returned, or -1 when there is no such item.
    MenuItemData* data = FindItem(m_hMenu, item, check);
    if (data == nullptr)
        return static_cast<UINT>(-1);
    UINT previous = data->flags & MF_CHECKED;
    // The radio mark goes too, so an item once set by CheckMenuRadioItem becomes an ordinary check
    // item.
    data->flags = (data->flags & ~(MF_CHECKED | MFT_RADIOCHECK)) | (check & MF_CHECKED);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable)
{
    MenuItemData* data = FindItem(m_hMenu, item, enable);
    if (data == nullptr)
        return static_cast<UINT>(-1);
    UINT previous = data->flags & (MF_GRAYED | MF_DISABLED);
    // Passing neither bit enables the item; its check mark and type stay as they were.
    data->flags = (data->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags)
{
    MenuModel* model = ModelOf(m_hMenu);
    if (model == nullptr)
        return FALSE;
    BOOL found = FALSE;
    for (size_t i = 0; i < model->items.size(); ++i) {
        MenuItemData& data = model->items[i];
        // Both ends of the range are included. With first 10, last 12 and item 11, commands 10 and
        // 12 lose their check and 11 gains it with the radio mark. Sub-menus are skipped and not
        // searched.
        UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : data.id;
        if (data.popup != nullptr || key < first || key > last)
            continue;
        bool on = key == item;
        data.flags = (data.flags & ~MF_CHECKED) | (on ? (MF_CHECKED | MFT_RADIOCHECK) : 0);
        found = found || on;
    }
    // FALSE when the item was not met in the range, though the others there have been unchecked by
    // then.
    return found;
}
