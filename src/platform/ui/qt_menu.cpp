// Menu models shown as QMenu and QMenuBar, and TrackPopupMenu.
#include "platform/ui/qt_menu.h"

#include "platform/base/modal.h"
#include "platform/ui/frame_messages.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/wnd.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace {

// Turns menu models into Qt menus and carries what the user does back to the owner window as
// messages. BindQMenu ties a QMenu to a model and fills it; FillQMenu calls BindQMenu for each
// sub-menu, so the two recurse down the whole tree. When a bound menu opens, the owner first gets
// WM_INITMENUPOPUP and may change the model, then the items are built again from it. A chosen id
// leaves through the MenuChoice callback: the menu bar posts it, while TrackPopupMenu keeps it
// until exec returns.
QString ToQ(const std::u16string& text)
{
    return ToQString(text.c_str(), static_cast<int>(text.size()));
}

LPARAM HandleParam(HMENU menu)
{
    return reinterpret_cast<LPARAM>(menu);
}

// The sub-menus of a menu or menu bar about to be filled again go with their actions.
void DropSubMenus(const QWidget* menu)
{
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu())
            sub->deleteLater();
}

} // namespace

void FillQMenu(QMenu* qmenu, HMENU menu, CWnd* owner, const MenuChoice& choose)
{
    // Must come before clear(), which empties the action list the sub-menus are found by. clear()
    // does not delete the sub-menus itself, because a sub-menu's action belongs to the sub-menu
    // and not to qmenu.
    DropSubMenus(qmenu);
    qmenu->clear();
    const std::vector<MenuItemData>* items = GetMenuItems(menu);
    if (items == nullptr)
        return;
    HWND ownerHandle = owner ? owner->m_hWnd : nullptr;
    for (size_t i = 0; i < items->size(); ++i) {
        const MenuItemData& item = (*items)[i];
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
            continue;
        }
        bool enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        if (item.popup != nullptr) {
            auto* sub = new QMenu(ToQ(item.text), qmenu);
            BindQMenu(sub, item.popup, static_cast<UINT>(i), owner, choose);
            QAction* action = qmenu->addMenu(sub);
            action->setEnabled(enabled);
            continue;
        }
        QAction* action = qmenu->addAction(ToQ(item.text));
        action->setEnabled(enabled);
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
            if (item.flags & MFT_RADIOCHECK) {
                // A one-member group draws the radio bullet.
                auto* group = new QActionGroup(action);
                // The group is a child of the action, so it goes when clear() deletes the action.
                group->addAction(action);
            }
        }
        UINT id = item.id;
        QObject::connect(action, &QAction::triggered, qmenu, [choose, id] { choose(id); });
        // Tells the owner which item is highlighted: the id in the low word, cut to 16 bits, and
        // no flags in the high word.
        QObject::connect(action, &QAction::hovered, qmenu, [ownerHandle, id, menu] {
            SendMessage(ownerHandle, WM_MENUSELECT, MAKELONG(static_cast<WORD>(id), 0),
                        HandleParam(menu));
        });
    }
}

void BindQMenu(QMenu* qmenu, HMENU menu, UINT index, CWnd* owner, const MenuChoice& choose)
{
    HWND ownerHandle = owner ? owner->m_hWnd : nullptr;
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [qmenu, menu, index, ownerHandle, choose] {
        SendMessage(ownerHandle, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                    MAKELONG(static_cast<WORD>(index), 0));
        // The owner is looked up again from its handle, since the message just handled may have
        // changed or destroyed the window; the lambda therefore keeps the handle and not the CWnd
        // pointer.
        FillQMenu(qmenu, menu, CWnd::FromHandle(ownerHandle), choose);
    });
    QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [ownerHandle] {
        // MF_MENU_CLOSED in the high word with a null menu is the platform's sign that the menu
        // has closed, so the owner can drop the prompt.
        SendMessage(ownerHandle, WM_MENUSELECT, MAKELONG(0, static_cast<WORD>(MF_MENU_CLOSED)), 0);
    });
    // Filled now as well, so that the menu already has items before it is first shown.
    FillQMenu(qmenu, menu, owner, choose);
}

void FillQMenuBar(QMenuBar* bar, HMENU menu, CWnd* owner)
{
    DropSubMenus(bar);
    bar->clear();
    const std::vector<MenuItemData>* items = GetMenuItems(menu);
    if (items == nullptr)
        return;
    HWND ownerHandle = owner ? owner->m_hWnd : nullptr;
    MenuChoice post = [ownerHandle](UINT id) { PostChosenCommand(ownerHandle, id); };
    for (size_t i = 0; i < items->size(); ++i) {
        const MenuItemData& item = (*items)[i];
        if (item.popup == nullptr) {
            if (item.flags & MF_SEPARATOR)
                continue;
            QAction* action = bar->addAction(ToQ(item.text));
            UINT id = item.id;
            QObject::connect(action, &QAction::triggered, bar, [post, id] { post(id); });
            continue;
        }
        auto* sub = new QMenu(ToQ(item.text), bar);
        // The bar's own WM_INITMENU comes before the first popup of the bar opens.
        QObject::connect(sub, &QMenu::aboutToShow, sub, [ownerHandle, menu] {
            SendMessage(ownerHandle, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        });
        // Qt runs slots in the order they were connected, so this call has to follow the
        // connection above for WM_INITMENU to reach the owner before WM_INITMENUPOPUP. The index
        // counts separators too: in File, separator, Help, the Help popup is 2.
        BindQMenu(sub, item.popup, static_cast<UINT>(i), owner, post);
        bar->addMenu(sub)->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    }
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*)
{
    if (GetMenuItems(m_hMenu) == nullptr || owner == nullptr || owner->m_hWnd == nullptr)
        return FALSE;
    HWND ownerHandle = owner->m_hWnd;
    int chosen = 0;
    ModalRequest request;
    request.kind = "TrackPopupMenu";
    if (AskModalAnswerer(request, &chosen)) {
        // The answerer sees the menu as it would open: after the owner's update handlers.
        owner->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), 0);
    } else {
        UINT picked = 0;
        QMenu popup;
        // The callback may hold a reference to the local because exec blocks until the menu
        // closes. An unpicked menu leaves 0, which is treated as no choice below.
        BindQMenu(&popup, m_hMenu, 0, owner, [&picked](UINT id) { picked = id; });
        popup.exec(QPoint(x, y));
        chosen = static_cast<int>(picked);
    }
    if (chosen == 0)
        return FALSE;
    // With TPM_RETURNCMD the id is the result and nothing is posted: choosing 120 returns 120.
    // Without it, 120 is posted to the owner and the result is TRUE.
    if (flags & TPM_RETURNCMD)
        return chosen;
    // The owner may have been destroyed while the menu was open.
    if (IsWindow(ownerHandle))
        PostChosenCommand(ownerHandle, static_cast<UINT>(chosen));
    return TRUE;
}
