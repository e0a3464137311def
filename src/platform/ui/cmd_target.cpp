// Command tables: the look-up of a handler along a class's table and its bases', and the
// update-handler state of CCmdUI.
#include "platform/ui/cmd_target.h"

namespace {

// Just the end mark, so the root class has a valid table to walk that matches nothing.
const CommandEntry kNoEntries[] = {CommandEntry{}};

} // namespace

const CommandMap* CCmdTarget::GetThisMessageMap()
{
    static const CommandMap map{nullptr, kNoEntries};
    return &map;
}

// Tables are walked from the object's own class to the root, and the first match ends the search.
// A derived class thus overrides its base's handler for the same id and code.
BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra)
{
    for (const CommandMap* map = GetMessageMap(); map != nullptr;
         map = map->base ? map->base() : nullptr) {
        for (const CommandEntry* entry = map->entries; entry->invoke != nullptr; ++entry) {
            if (entry->code != code || id < entry->first || id > entry->last)
                continue;
            if (code == CN_UPDATE_COMMAND_UI) {
                auto* ui = static_cast<CCmdUI*>(extra);
                ui->m_bEnableChanged = TRUE;
                ui->m_bContinueRouting = FALSE;
                entry->invoke(this, id, ui);
                // ContinueRouting makes this look like no match, so the caller can ask its next
                // target. The base tables of this object are not searched further.
                return ui->m_bContinueRouting ? FALSE : TRUE;
            }
            if (extra != kCmdQueryOnly)
                entry->invoke(this, id, nullptr);
            return TRUE;
        }
    }
    return FALSE;
}

void CCmdUI::Enable(BOOL on)
{
    m_bEnabled = on ? TRUE : FALSE;
    m_bEnableSet = true;
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check)
{
    m_nCheck = check;
    m_bCheckSet = true;
    m_bRadio = false;
}

void CCmdUI::SetRadio(BOOL on)
{
    m_nCheck = on ? 1 : 0;
    m_bCheckSet = true;
    m_bRadio = true;
}

void CCmdUI::SetText(LPCWSTR text)
{
    m_strText = text ? text : u"";
    m_bTextSet = true;
}

// A handler that ran but asked for more routing yields FALSE with m_bEnableChanged set, and its
// decision then stands. Otherwise the item is enabled just when a command handler exists, which is
// asked without running it.
BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
    // A command that no one would run shows greyed.
    if (!handled && disableIfNoHandler && !m_bEnableChanged)
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, kCmdQueryOnly));
    return handled;
}
