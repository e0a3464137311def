// The focus places of the running program and what each offers.
#include "focus_places.h"

#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "document/grid_context_menu.h"
#include "document/grid_view.h"
#include "document/pevrane_doc.h"
#include "document/sql_explain_view.h"
#include "document/tab_bar.h"
#include "editor/filter_edit_ctrl.h"
#include "editor/sql_edit_context_menu.h"
#include "editor/sql_edit_view.h"
#include "objects/object_bar.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/accel_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/edit.h"
#include "platform/ui/first_view.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

namespace {

// Works out which commands can be reached from a focus place, and moves the focus there.
// OfferedCommands starts from the place's context menu, whose id ContextMenuOf supplies, then adds
// the fixed menus, the toolbar buttons and those default keys that KeyWorksAt lets through; the
// set folds duplicates together. Menus are walked here recursively: a pop-up contributes its items
// but not itself, and ids 0 and -1, which separators and pop-ups report, are dropped. QtKeyOf and
// ModifiersOf turn a key table entry into what Qt needs to send it.
void CollectMenuIds(CMenu* menu, std::set<UINT>* ids)
{
    for (int i = 0; menu != nullptr && i < menu->GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu->GetSubMenu(i)) {
            CollectMenuIds(sub, ids);
            continue;
        }
        const UINT id = menu->GetMenuItemID(i);
        if (id != 0 && id != static_cast<UINT>(-1))
            ids->insert(id);
    }
}

// Three of the menus are registered here just before their id is handed out, so they can be loaded
// even if no right click has happened yet. The filter box's id is returned as it is, so its menu
// has to be registered elsewhere beforehand.
UINT ContextMenuOf(FocusPlace place)
{
    switch (place) {
    case FocusPlace::Editor:
        RegisterSqlEditContextMenu();
        return IDR_SQL_EDIT_CONTEXT_MENU;
    case FocusPlace::ResultText:
        RegisterResultTextMenu();
        return IDR_RESULT_TEXT_MENU;
    case FocusPlace::ResultGrid:
        RegisterGridContextMenu();
        return IDR_GRID_CONTEXT_MENU;
    case FocusPlace::FilterBox:
        return IDR_FILTER_EDIT_MENU;
    }
    return 0;
}

} // namespace

const char* FocusPlaceName(FocusPlace place)
{
    switch (place) {
    case FocusPlace::Editor:
        return "editor";
    case FocusPlace::ResultText:
        return "result text";
    case FocusPlace::ResultGrid:
        return "result grid";
    case FocusPlace::FilterBox:
        return "filter box";
    }
    return "";
}

CWnd* PutFocusOn(CMainFrame* frame, CPevraneDoc* doc, FocusPlace place)
{
    switch (place) {
    case FocusPlace::Editor: {
        // The command goes to the frame and acts on its active document, while the view is looked
        // up in doc. If the two differ, the focus lands in a pane that was not activated. The view
        // is used unchecked, so doc must already have one of this class.
        frame->SendMessage(WM_COMMAND, ID_ACTIVATE_EDITOR, 0);
        CSQLEditView* editor = FirstViewOf<CSQLEditView>(doc);
        editor->m_edit.SetFocus();
        return &editor->m_edit;
    }
    case FocusPlace::ResultText: {
        frame->SendMessage(WM_COMMAND, ID_ACTIVATE_RESULT_TEXT, 0);
        CSQLExplainView* text = FirstViewOf<CSQLExplainView>(doc);
        text->m_edit.SetFocus();
        return &text->m_edit;
    }
    case FocusPlace::ResultGrid: {
        frame->SendMessage(WM_COMMAND, ID_ACTIVATE_RESULT_GRID, 0);
        CGridView* grid = FirstViewOf<CGridView>(doc);
        grid->m_grid.SetFocus();
        return &grid->m_grid;
    }
    case FocusPlace::FilterBox:
        // The object bar is global, so this place needs neither the frame nor the document.
        g_object_bar.m_filter.m_edit->SetFocus();
        return g_object_bar.m_filter.m_edit;
    }
    return nullptr;
}

bool KeyWorksAt(FocusPlace place, const ACCEL& entry)
{
    if (place == FocusPlace::Editor || place == FocusPlace::ResultText)
        return true;
    // Only the key code is compared here, so a modifier makes no difference: Ctrl+Left is withheld
    // just like Left. Tab is the one exception.
    switch (entry.key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_BACK:
    case VK_DELETE:
        return false;
    case VK_TAB:
        // Ctrl+Tab and Ctrl+Shift+Tab stay in force because the control bit is set in both; plain
        // Tab and Shift+Tab do not.
        return (entry.fVirt & FCONTROL) != 0;
    default:
        return true;
    }
}

std::set<UINT> MenuResourceCommands(UINT resourceId)
{
    std::set<UINT> ids;
    CMenu menu;
    // A menu that fails to load yields an empty set rather than an error, so a caller that relies
    // on its commands should check for that.
    if (menu.LoadMenu(resourceId))
        CollectMenuIds(&menu, &ids);
    return ids;
}

std::set<UINT> ContextMenuCommands(FocusPlace place)
{
    return MenuResourceCommands(ContextMenuOf(place));
}

std::set<UINT> OfferedCommands(FocusPlace place)
{
    std::set<UINT> offered = ContextMenuCommands(place);
    // These menus are added whatever the place is; merge moves over only the ids not already
    // present.
    for (const UINT menu : {static_cast<UINT>(IDR_SQLTYPE), static_cast<UINT>(IDR_TAB_MENU),
                            static_cast<UINT>(IDR_GRID_CALC_MENU)})
        offered.merge(MenuResourceCommands(menu));
    std::vector<UINT> buttons;
    if (LoadToolBarResource(IDR_MAINFRAME, &buttons))
        for (const UINT button : buttons)
            if (button != ID_SEPARATOR)
                offered.insert(button);
    // One command may have several keys. It is offered as soon as one of them works here, even if
    // another is withheld.
    for (const ACCEL& entry : g_default_accel_table)
        if (KeyWorksAt(place, entry))
            offered.insert(entry.cmd);
    return offered;
}

Qt::Key QtKeyOf(WORD vk)
{
    // Virtual key codes of letters and digits equal their ASCII codes, and so do Qt's key values,
    // so the number carries over: 'S' is 0x53 in both.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return static_cast<Qt::Key>(vk);
    constexpr WORD kFunctionKeys = 12;
    // Function keys are consecutive in both numberings, so the offset is enough: VK_F5 is 4 above
    // VK_F1 and gives Qt::Key_F5. F13 and higher fall through to the switch and come out as
    // unknown.
    if (vk >= VK_F1 && vk < VK_F1 + kFunctionKeys)
        return static_cast<Qt::Key>(Qt::Key_F1 + (vk - VK_F1));
    switch (vk) {
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_SPACE:
        return Qt::Key_Space;
    default:
        return Qt::Key_unknown;
    }
}

// Each flag is tested on its own, so combinations add up: FCONTROL with FSHIFT gives Ctrl+Shift.
// Other bits, such as FVIRTKEY, are ignored.
Qt::KeyboardModifiers ModifiersOf(BYTE fVirt)
{
    Qt::KeyboardModifiers modifiers;
    if (fVirt & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (fVirt & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (fVirt & FALT)
        modifiers |= Qt::AltModifier;
    return modifiers;
}
