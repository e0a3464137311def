// The combo box: its list, selection, painting of the selected text and the subclass hook.
#include "platform/ui/combo_box.h"

#include "platform/ui/dc.h"
#include "platform/ui/sys_color.h"

CComboBox::~CComboBox()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", style | WS_CHILD, rect, parent, id);
}

int CComboBox::AddString(const WCHAR* text)
{
    m_items.emplace_back(text ? text : u"");
    return GetCount() - 1;
}

int CComboBox::SetCurSel(int index)
{
    m_cur = index >= 0 && index < GetCount() ? index : -1;
    Invalidate();
    return m_cur;
}

std::u16string CComboBox::GetLBText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[index] : std::u16string();
}

CComboBox::SubclassProc CComboBox::Subclass(SubclassProc proc)
{
    std::swap(m_subclass, proc);
    return proc;
}

LRESULT CComboBox::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CDlgControl::WindowProc(message, wParam, lParam);
}

LRESULT CComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_subclass) {
        // The procedure may remove itself (WM_DESTROY): keep it alive for this call.
        SubclassProc proc = m_subclass;
        return proc(message, wParam, lParam);
    }
    return CallPrevious(message, wParam, lParam);
}

void CComboBox::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    const std::u16string text = GetLBText(m_cur);
    dc.TextOut(2, 2, text.c_str(), static_cast<int>(text.size()));
}
