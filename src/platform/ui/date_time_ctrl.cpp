// The date picker: its value, key and wheel steps, the change notice and painting.
#include "platform/ui/date_time_ctrl.h"

#include "platform/base/virtual_keys.h"
#include "platform/base/wformat.h"
#include "platform/ui/dc.h"
#include "platform/ui/sys_color.h"

#include <QDate>

namespace {

// Keeps one calendar day in m_time and leaves validity and date arithmetic to QDate. Keys and the
// wheel go through Step and PickTime to SetTime; PickTime notifies the parent when the day
// changed, while a direct SetTime stays silent.
constexpr int kTextMargin = 3;

QDate ToQDate(const SYSTEMTIME& time)
{
    return QDate(time.wYear, time.wMonth, time.wDay);
}

SYSTEMTIME FromQDate(const QDate& date)
{
    SYSTEMTIME time;
    time.wYear = static_cast<WORD>(date.year());
    time.wMonth = static_cast<WORD>(date.month());
    time.wDay = static_cast<WORD>(date.day());
    // QDate numbers Monday 1 to Sunday 7; the remainder makes Sunday 0 and keeps the others.
    time.wDayOfWeek = static_cast<WORD>(date.dayOfWeek() % 7);
    return time;
}

} // namespace

SYSTEMTIME GetLocalDate()
{
    return FromQDate(QDate::currentDate());
}

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    m_time = GetLocalDate();
    return CWnd::Create(nullptr, u"", style | WS_CHILD, rect, parent, id);
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME& time)
{
    const QDate date = ToQDate(time);
    if (!date.isValid())
        return FALSE;
    // Rebuilt from the date: the time of day becomes zero and the weekday is worked out anew,
    // whatever the caller passed.
    m_time = FromQDate(date);
    Invalidate();
    return TRUE;
}

void CDateTimeCtrl::GetTime(SYSTEMTIME* time) const
{
    *time = m_time;
}

BOOL CDateTimeCtrl::PickTime(const SYSTEMTIME& time)
{
    const QDate before = ToQDate(m_time);
    if (!SetTime(time))
        return FALSE;
    // Compared as dates, so other hours on the same day send no notice.
    if (ToQDate(m_time) != before)
        NotifyChange();
    return TRUE;
}

void CDateTimeCtrl::Step(int days, int months)
{
    // Months are added before days, and QDate clamps to the month's end: 31 March less one month
    // is 28 or 29 February.
    PickTime(FromQDate(ToQDate(m_time).addMonths(months).addDays(days)));
}

void CDateTimeCtrl::NotifyChange()
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    NMHDR notice;
    notice.hwndFrom = m_hWnd;
    notice.idFrom = GetDlgCtrlID();
    notice.code = DTN_DATETIMECHANGE;
    // The notice lives on this stack frame, so the parent may use the pointer only during the
    // call.
    parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&notice));
}

void CDateTimeCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    switch (nChar) {
    case VK_UP:
        Step(1, 0);
        break;
    case VK_DOWN:
        Step(-1, 0);
        break;
    case VK_PRIOR:
        Step(0, 1);
        break;
    case VK_NEXT:
        Step(0, -1);
        break;
    default:
        break;
    }
}

BOOL CDateTimeCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    // Only the sign counts: a large delta still moves one day.
    if (delta != 0)
        Step(delta > 0 ? 1 : -1, 0);
    return TRUE;
}

UINT CDateTimeCtrl::OnGetDlgCode()
{
    // Keeps a dialog from taking the arrows to move the focus.
    return DLGC_WANTARROWS;
}

void CDateTimeCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    dc.SelectObject(GetFont());
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkMode(TRANSPARENT);
    WCHAR text[16] = {};
    wfmt_snprintf(text, 16, u"%.4d/%.2d/%.2d", static_cast<int>(m_time.wYear),
                  static_cast<int>(m_time.wMonth), static_cast<int>(m_time.wDay));
    dc.TextOut(kTextMargin, kTextMargin, text,
               static_cast<int>(std::char_traits<char16_t>::length(text)));
    // The hollow brush lets the frame go round the text without filling over it.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&client);
}
