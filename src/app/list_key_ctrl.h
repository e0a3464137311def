// CListKeyCtrl: a report list that hands Enter, Esc, Tab and Backspace to its dialog as
// WM_LIST_KEY (the key code in wParam), so the dialog decides what they do in the list
// (open an entry, go up a folder) instead of the dialog's default buttons. UI thread only.
#pragma once

#include "platform/ui/list_ctrl.h"

inline constexpr UINT WM_LIST_KEY = 0x8001;

class CListKeyCtrl : public CListCtrl {
protected:
    UINT OnGetDlgCode() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
