// CSpinButtonCtrl: the up-down arrows beside a number. A press on the upper half steps up, on
// the lower half down (the arrow keys too); the parent is first asked with WM_NOTIFY
// UDN_DELTAPOS (answering non-zero refuses the step), then the position changes, the buddy
// shows it (UDS_SETBUDDYINT) and the parent hears WM_VSCROLL SB_THUMBPOSITION. The position
// stays in the range, or wraps with UDS_WRAP. The parent owns the control. UI thread only.
#pragma once

#include "platform/ui/dlg_controls.h"
#include "platform/ui/notify.h"

inline constexpr DWORD UDS_WRAP = 0x1;
inline constexpr DWORD UDS_SETBUDDYINT = 0x2;
inline constexpr DWORD UDS_ARROWKEYS = 0x20;
inline constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

class CSpinButtonCtrl : public CDlgControl {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // lower may be above upper: the arrows then count down.
    void SetRange32(int lower, int upper);
    int SetPos32(int pos);
    // The position; with a buddy that shows it, the buddy's number when it is a valid one.
    int GetPos32() const;
    CWnd* SetBuddy(CWnd* buddy);
    // What a press on the upper (delta 1) or lower (delta -1) arrow does.
    void Step(int delta);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    UINT OnGetDlgCode() override;

private:
    int Clamp(int pos) const;
    void ShowInBuddy();

    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    CWnd* m_buddy = nullptr;
};
