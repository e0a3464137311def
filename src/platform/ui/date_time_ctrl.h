// CDateTimeCtrl: a date picker showing one day as "yyyy/MM/dd". Up and Down (and the wheel) move
// it a day, Page Up and Page Down a month; a change by the person tells the parent WM_NOTIFY
// DTN_DATETIMECHANGE. The value is a SYSTEMTIME with the date fields set. The parent owns the
// control. UI thread only.
#pragma once

#include "platform/ui/dlg_controls.h"
#include "platform/ui/notify.h"

inline constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

class CDateTimeCtrl : public CDlgControl {
public:
    // Shows today until SetTime.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // FALSE for a date that does not exist (the value stays).
    BOOL SetTime(const SYSTEMTIME& time);
    void GetTime(SYSTEMTIME* time) const;
    // Moves the date by days and months as the person's keys do, telling the parent.
    void Step(int days, int months);
    // Sets the date as the person would pick it, telling the parent when it changed.
    BOOL PickTime(const SYSTEMTIME& time);

protected:
    void OnPaint() override;
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    UINT OnGetDlgCode() override;

private:
    void NotifyChange();

    SYSTEMTIME m_time;
};

// Today in local time (date fields and the weekday).
SYSTEMTIME GetLocalDate();
