// The command side of CWnd: WM_COMMAND into the command tables, key messages offered before
// dispatch, and the frames around a window.
#include "platform/ui/frame_wnd.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wnd_impl.h"

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::ClaimsKey(const MSG*)
{
    return FALSE;
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* wnd = GetParent(); wnd != nullptr; wnd = wnd->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(wnd))
            return frame;
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* top = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    for (CFrameWnd* frame = GetParentFrame(); frame != nullptr; frame = frame->GetParentFrame())
        top = frame;
    return top;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    int code = static_cast<short>(HIWORD(wParam));
    if (lParam != 0) {
        // A control's notification: the control may handle it itself.
        if (CWnd* control = CWnd::FromHandle(reinterpret_cast<HWND>(lParam))) {
            LRESULT ignored = 0;
            if (control->SendChildNotifyLastMsg(&ignored))
                return TRUE;
        }
        return OnCmdMsg(id, code, nullptr);
    }
    CCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state);
    if (!state.m_bEnabled)
        return TRUE;
    return OnCmdMsg(id, CN_COMMAND, nullptr);
}

UINT CWnd::SetDlgCtrlID(UINT id)
{
    if (m_hWnd == nullptr)
        return 0;
    UINT previous = m_impl->id;
    m_impl->id = id;
    return previous;
}
