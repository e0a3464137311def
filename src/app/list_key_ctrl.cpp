// The list that passes its dialog keys to the dialog.
#include "app/list_key_ctrl.h"

#include "platform/base/virtual_keys.h"
#include "platform/ui/messages.h"

// DLGC_WANTALLKEYS makes the dialog leave its keys to the list, so their WM_KEYDOWN reaches
// WindowProc, which posts four of them to the parent and returns 0 without calling the base list.
UINT CListKeyCtrl::OnGetDlgCode()
{
    return DLGC_WANTALLKEYS;
}

LRESULT CListKeyCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN &&
        (wParam == VK_BACK || wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_LIST_KEY, wParam, lParam);
        return 0;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
