// The main frame's keys: the accelerator tables built from the key assignments, the shortcut
// texts written into menus, and the dispatch that offers every key to the script bindings
// before the accelerators.
#include "app/main_frame.h"

#include "platform/base/key_state.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/command_ids.h"

#include <vector>

namespace {

ScriptKeyHandler& script_key_handler()
{
    // The handler is constructed on first use, so SetScriptKeyHandler also works during static
    // initialisation.
    static ScriptKeyHandler handler;
    return handler;
}

// Keys that belong to the focused control unless an editor has the focus.
bool is_editing_key(const ACCEL& entry)
{
    const WORD key = entry.key;
    if (key == VK_BACK || key == VK_RETURN || key == VK_ESCAPE || key == VK_DELETE)
        return true;
    // VK_PRIOR to VK_DOWN is one run of codes, 0x21 to 0x28: Page Up, Page Down, End, Home and the
    // four arrows. Modifiers are not looked at, so Ctrl+Left counts too; only for Tab below does
    // Ctrl take the key out.
    if (key >= VK_PRIOR && key <= VK_DOWN)
        return true;
    return key == VK_TAB && !(entry.fVirt & FCONTROL);
}

bool is_edit_command(WORD cmd)
{
    return cmd == ID_EDIT_UNDO || cmd == ID_EDIT_REDO || cmd == ID_EDIT_COPY ||
           cmd == ID_EDIT_PASTE || cmd == ID_EDIT_CUT;
}

HACCEL make_table(const std::vector<ACCEL>& entries)
{
    return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}

bool is_down(int vk)
{
    // The high bit tells that the key is down now; the mask drops the rest.
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

} // namespace

void SetScriptKeyHandler(ScriptKeyHandler handler)
{
    script_key_handler() = std::move(handler);
}

void CMainFrame::DestroyAccelerators()
{
    for (HACCEL* table : {&m_hAccelFull, &m_hAccelNoEdit, &g_edit_accel}) {
        if (*table != nullptr)
            DestroyAcceleratorTable(*table);
        *table = nullptr;
    }
    // This handle is a second reference to one of the tables just destroyed, so it is cleared and
    // not destroyed again.
    m_hAccelTable = nullptr;
}

// Must run again after each change to m_accelTable. One entry can land in several tables: a copy
// command on Ctrl+C goes into all three, while a cut command on Shift+Delete stays out of
// m_hAccelNoEdit because Delete is an editing key.
void CMainFrame::BuildAccelerators()
{
    DestroyAccelerators();
    std::vector<ACCEL> noEdit;
    std::vector<ACCEL> edit;
    for (int i = 0; i < m_accelTable.GetCount(); ++i) {
        const ACCEL& entry = m_accelTable.GetEntry(i);
        if (!is_editing_key(entry))
            noEdit.push_back(entry);
        if (is_edit_command(entry.cmd))
            edit.push_back(entry);
    }
    m_hAccelNoEdit = make_table(noEdit);
    m_hAccelFull = CreateAcceleratorTable(m_accelTable.GetEntries(), m_accelTable.GetCount());
    g_escape_cmd = m_accelTable.FindKey(u"ESCAPE");
    g_edit_accel = make_table(edit);
    // DestroyAccelerators cleared m_hAccelTable, so the current mode has to pick its table again
    // from the new handles.
    SetAccelMode(m_accelMode);
}

void CMainFrame::SetAccelMode(int mode)
{
    m_accelMode = mode;
    m_hAccelTable = mode == ACCEL_MODE_FULL ? m_hAccelFull : m_hAccelNoEdit;
}

void CMainFrame::UpdateMenuShortcutText(CMenu* menu)
{
    if (menu == nullptr)
        return;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        const UINT id = menu->GetMenuItemID(i);
        // Separators report 0 and submenus -1; neither has a command to look up.
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        const UINT position = static_cast<UINT>(i);
        CString text;
        menu->GetMenuString(position, text, MF_BYPOSITION);
        if (text.IsEmpty())
            continue;
        CString updated = text;
        // The old shortcut text is cut off first, or a changed key would be appended behind it.
        if (int tab = updated.Find(u'\t'); tab >= 0)
            updated = updated.Left(tab);
        CString keys;
        if (m_accelTable.GetKeyTextList(static_cast<WORD>(id), keys) == 0) {
            updated += u"\t";
            updated += keys;
        }
        if (updated == text)
            continue;
        // ModifyMenu sets the item's flags anew, so the check, radio and grey states are read
        // first and passed back in.
        const UINT state = menu->GetMenuState(position, MF_BYPOSITION) &
                           (MF_CHECKED | MF_GRAYED | MF_DISABLED | MFT_RADIOCHECK);
        menu->ModifyMenu(position, MF_BYPOSITION | MF_STRING | state, id, updated);
    }
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && script_key_handler()) {
        BYTE fVirt = kAccelBaseVirt;
        if (is_down(VK_MENU))
            fVirt |= FALT;
        if (is_down(VK_CONTROL))
            fVirt |= FCONTROL;
        if (is_down(VK_SHIFT))
            fVirt |= FSHIFT;
        // The code packs key and modifiers together: Ctrl+Shift+F5 becomes VK_F5 with
        // kAccelBaseVirt, FCONTROL and FSHIFT.
        const DWORD code = ACCEL_KEY_CODE(static_cast<WORD>(msg->wParam & 0xFFFF), fVirt);
        // A bound key is the script's alone: no accelerator, no character.
        if (script_key_handler()(code))
            return TRUE;
    }
    return CMDIFrameWnd::PreTranslateMessage(msg);
}

void CMainFrame::OnInitMenu(CMenu* menu)
{
    CMDIFrameWnd::OnInitMenu(menu);
    UpdateMenuShortcutText(menu);
}

void CMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
    UpdateMenuShortcutText(popup);
}
