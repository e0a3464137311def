// The combo box: its list and item values, selection, the drop-down's edit part, the list
// opened by a click, arrow keys, painting of the selected text and the subclass hook.
#include "platform/ui/combo_box.h"

#include "platform/base/virtual_keys.h"
#include "platform/ui/dc.h"
#include "platform/ui/edit.h"
#include "platform/ui/font.h"
#include "platform/ui/sys_color.h"
#include "platform/ui/wnd_impl.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {

// Folds only A to Z; accented and other letters must match exactly.
char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// The length test must come first, since std::equal reads prefix.size() characters from text. An
// empty prefix matches every text unless whole is set.
bool StartsWithNoCase(const std::u16string& text, std::u16string_view prefix, bool whole)
{
    if (text.size() < prefix.size() || (whole && text.size() != prefix.size()))
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char16_t a, char16_t b) { return LowerAscii(a) == LowerAscii(b); });
}

constexpr int kButtonWidth = 16;

constexpr int kBoxFrameHeight = 8;

constexpr int kFrame = 1;

// The drop-down arrow: a small triangle pointing down, centred in the button.
void DrawDropArrow(CDC& dc, const CRect& button, COLORREF color)
{
    // Four rows of widths 7, 5, 3 and 1, each one pixel further in, so all are centred on x.
    constexpr int kHalfWidth = 4;
    const int x = button.left + button.Width() / 2;
    const int y = button.top + (button.Height() - kHalfWidth) / 2;
    for (int row = 0; row < kHalfWidth; ++row)
        dc.FillSolidRect(x - kHalfWidth + row + 1, y + row, 2 * (kHalfWidth - row) - 1, 1, color);
}

} // namespace

// One line of text plus the frame: a font 16 pixels high gives a box of 24.
int ComboBoxClosedHeight(const CFont& font)
{
    return QFontMetrics(font.GetQFont()).height() + kBoxFrameHeight;
}

CComboBox::CComboBox() = default;

CComboBox::~CComboBox()
{
    // Done here and not left to a base destructor, because virtual calls made while the window
    // goes still reach this class and its members.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", style | WS_CHILD, rect, parent, id);
}

// The height follows the font, whatever height was asked for; only the simple style keeps its own.
// Run at creation and again on WM_SETFONT.
void CComboBox::KeepBoxOneRowHigh()
{
    if ((GetStyle() & 0x3) == CBS_SIMPLE)
        return;
    WndImpl& impl = *ImplOf(this);
    impl.closedHeight = ComboBoxClosedHeight(*GetFont());
    if (impl.frame->height() != impl.closedHeight) {
        impl.frame->resize(impl.frame->width(), impl.closedHeight);
        impl.Layout();
    }
}

int CComboBox::OnCreate(LPCREATESTRUCT cs)
{
    // A template's scroll styles are for the opened list, never bars on the box itself.
    WndImpl& impl = *ImplOf(this);
    impl.style &= ~(WS_VSCROLL | WS_HSCROLL);
    impl.Layout();
    KeepBoxOneRowHigh();
    if ((cs->style & 0x3) == CBS_DROPDOWN || (cs->style & 0x3) == CBS_SIMPLE) {
        m_edit = std::make_unique<CEdit>();
        // The size given here does not matter, as OnSize places the edit part. Returning -1 makes
        // the creation of the box fail.
        if (!m_edit->Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 1, 1), this, kComboEditId))
            return -1;
        // The focus given to the box goes on to its edit part, where the typing goes.
        GetClientWidget()->setFocusProxy(m_edit->GetClientWidget());
    }
    return 0;
}

void CComboBox::OnSize(UINT, int cx, int cy)
{
    // The edit part sits inside the box's frame, left of the arrow button.
    if (m_edit)
        m_edit->MoveWindow(kFrame + 1, kFrame, std::max(1, cx - kButtonWidth - 2 * kFrame - 1),
                           std::max(1, cy - 2 * kFrame));
}

int CComboBox::AddString(const WCHAR* text)
{
    std::u16string value = text ? text : u"";
    return InsertString(StringItemAddPosition(m_items, value, GetStyle() & CBS_SORT),
                        value.c_str());
}

int CComboBox::InsertString(int index, const WCHAR* text)
{
    // m_cur goes along with the items because it is an index into them, and an insertion at or
    // before it shifts the item it names. The index returned is the one really used.
    index = StringItemInsert(m_items, m_cur, index, text);
    Invalidate();
    return index;
}

int CComboBox::DeleteString(int index)
{
    if (!Valid(index))
        return CB_ERR;
    StringItemErase(m_items, m_cur, index);
    Invalidate();
    return GetCount();
}

void CComboBox::ResetContent()
{
    m_items.clear();
    m_cur = -1;
    if (m_edit)
        SetWindowText(u"");
    Invalidate();
}

// An index out of range clears the selection, and the -1 returned equals CB_ERR. No notification
// is sent; ChooseFromList and OnKeyDown send theirs themselves, so a selection made by code stays
// silent.
int CComboBox::SetCurSel(int index)
{
    m_cur = Valid(index) ? index : -1;
    ShowSelectionInEdit();
    Invalidate();
    return m_cur;
}

void CComboBox::ShowSelectionInEdit()
{
    if (!m_edit || m_cur < 0)
        return;
    SetWindowText(m_items[m_cur].text.c_str());
    // A box that has the keys (or gets them when its window shows) offers the chosen text
    // selected, so that typing replaces it.
    QWidget* keys = GetWidget()->window()->focusWidget();
    // focusWidget names the child that has or will get the keys, even while the window is
    // inactive. It may be a widget inside the edit part, hence the ancestor test. SetSel(0, -1)
    // selects everything.
    if (keys != nullptr && (keys == m_edit->GetWidget() || m_edit->GetWidget()->isAncestorOf(keys)))
        m_edit->SetSel(0, -1);
}

std::u16string CComboBox::GetLBText(int index) const
{
    return Valid(index) ? m_items[index].text : std::u16string();
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    if (!Valid(index))
        return CB_ERR;
    m_items[index].data = data;
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    // The error value has all bits set, so it cannot be told from an item whose data is -1.
    return Valid(index) ? m_items[index].data : static_cast<DWORD_PTR>(CB_ERR);
}

// The search begins after start, wraps round and tests start itself last: with 5 items and start 3
// the order is 4, 0, 1, 2, 3. A start of -1 searches from the top. An empty list never enters the
// loop, so there is no division by zero.
int CComboBox::FindString(int start, const WCHAR* prefix) const
{
    std::u16string_view wanted = prefix ? prefix : u"";
    for (int step = 1; step <= GetCount(); ++step) {
        int index = (start + step) % GetCount();
        if (StartsWithNoCase(m_items[index].text, wanted, false))
            return index;
    }
    return CB_ERR;
}

int CComboBox::FindStringExact(int start, const WCHAR* text) const
{
    std::u16string_view wanted = text ? text : u"";
    for (int step = 1; step <= GetCount(); ++step) {
        int index = (start + step) % GetCount();
        if (StartsWithNoCase(m_items[index].text, wanted, true))
            return index;
    }
    return CB_ERR;
}

// When nothing matches, the current selection stays as it was.
int CComboBox::SelectString(int start, const WCHAR* prefix)
{
    int found = FindString(start, prefix);
    if (found != CB_ERR)
        SetCurSel(found);
    return found;
}

std::u16string CComboBox::GetText() const
{
    return m_edit ? GetWindowText() : GetLBText(m_cur);
}

// Ends every opening of the list; index -1 means it was dismissed and sends only CBN_CLOSEUP.
// Choosing the current item again sends CBN_SELENDOK and CBN_CLOSEUP, but no CBN_SELCHANGE.
void CComboBox::ChooseFromList(int index)
{
    // A notification handler may destroy the box, so the handle is copied and tested before each
    // further step. changed is also taken now, because SetCurSel overwrites m_cur.
    HWND hwnd = m_hWnd;
    const bool changed = Valid(index) && index != m_cur;
    if (Valid(index)) {
        SetCurSel(index);
        NotifyCommand(CBN_SELENDOK);
    }
    if (changed && IsWindow(hwnd))
        NotifyCommand(CBN_SELCHANGE);
    if (IsWindow(hwnd))
        NotifyCommand(CBN_CLOSEUP);
}

void CComboBox::OnLButtonDown(UINT, CPoint)
{
    if (GetCount() == 0)
        return;
    HWND hwnd = m_hWnd;
    // Sent before the menu is built, so changes the handler makes to the items show in the list.
    NotifyCommand(CBN_DROPDOWN);
    if (!IsWindow(hwnd))
        return;
    // A list, not a menu of options: the current item is highlighted, as wide as the box.
    QMenu menu;
    QAction* current = nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        QAction* action = menu.addAction(QString::fromStdU16String(m_items[i].text));
        // The index travels with the action, which keeps items of equal text apart.
        action->setData(i);
        if (i == m_cur)
            current = action;
    }
    CRect window;
    GetWindowRect(&window);
    menu.setMinimumWidth(window.Width());
    if (current != nullptr)
        menu.setActiveAction(current);
    // exec runs its own event loop until the list closes, and the box may be destroyed meanwhile;
    // it is touched again only if its window still exists.
    QAction* chosen = menu.exec(QPoint(window.left, window.bottom));
    if (IsWindow(hwnd))
        ChooseFromList(chosen ? chosen->data().toInt() : -1);
}

void CComboBox::OnKeyDown(UINT nChar, UINT, UINT)
{
    int next = m_cur;
    if (nChar == VK_DOWN)
        next = std::min(m_cur + 1, GetCount() - 1);
    else if (nChar == VK_UP)
        next = std::max(m_cur - 1, 0);
    // Covers both ends of the list and the empty one. With no selection (-1) either arrow picks
    // item 0; in an empty list Down stays at -1 and Up gives 0, which is not valid.
    if (next == m_cur || !Valid(next))
        return;
    SetCurSel(next);
    NotifyCommand(CBN_SELCHANGE);
}

UINT CComboBox::OnGetDlgCode()
{
    // Tells the dialog to leave the arrow keys to the box instead of moving the focus with them.
    return DLGC_WANTARROWS;
}

// Installs proc and returns the one it replaces, which is empty if there was none. Passing that
// back restores the earlier state.
CComboBox::SubclassProc CComboBox::Subclass(SubclassProc proc)
{
    std::swap(m_subclass, proc);
    return proc;
}

// The box's own handling. It is separate from WindowProc so that a subclass procedure can pass a
// message on without being called again itself.
LRESULT CComboBox::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFONT) {
        KeepBoxOneRowHigh();
        if (m_edit)
            m_edit->SetFont(reinterpret_cast<CFont*>(wParam), static_cast<BOOL>(lParam));
    }
    if (message == WM_SETTEXT && m_edit) {
        const WCHAR* text = reinterpret_cast<const WCHAR*>(lParam);
        // Setting the edit's text makes it report EN_CHANGE as typing does. The flag lets the
        // branch below tell the two apart, so CBN_EDITCHANGE is sent only for the user's edits.
        m_settingEdit = true;
        m_edit->SetWindowText(text);
        m_settingEdit = false;
        // The drop-down's text is its edit part's: a text set by code (a chosen item too) is
        // what GetWindowText reads next.
        ImplOf(this)->text = text != nullptr ? text : u"";
        return TRUE;
    }
    // A list box shows that it has the keys by its highlighted choice.
    if ((message == WM_SETFOCUS || message == WM_KILLFOCUS) && !m_edit)
        Invalidate();
    // The user edited the drop-down's text.
    if (message == WM_COMMAND && m_edit && LOWORD(wParam) == kComboEditId &&
        HIWORD(wParam) == EN_CHANGE) {
        if (!m_settingEdit) {
            // Stored before the notification, so a handler that calls GetWindowText reads the new
            // text.
            ImplOf(this)->text = m_edit->GetWindowText();
            NotifyCommand(CBN_EDITCHANGE);
        }
        return 0;
    }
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
    const COLORREF edge = GetSysColor(COLOR_BTNSHADOW);
    // The areas are painted over one another: the edge colour fills everything and stays visible
    // as a one-pixel frame. In a client area 100 wide the button covers 83 to 98, with the
    // dividing line at 82.
    dc.FillSolidRect(&client, edge);
    CRect inside = client;
    inside.DeflateRect(kFrame, kFrame);
    dc.FillSolidRect(&inside, GetSysColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
    CRect button(inside.right - kButtonWidth, inside.top, inside.right, inside.bottom);
    dc.FillSolidRect(&button, GetSysColor(COLOR_BTNFACE));
    dc.FillSolidRect(button.left - 1, button.top, 1, button.Height(), edge);
    DrawDropArrow(dc, button, GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
    // The edit part draws its own text, so only the frame and button are needed.
    if (m_edit)
        return;
    dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    const CRect textArea(inside.left + 2, inside.top, button.left - 1, inside.bottom);
    const bool keys = GetClientWidget()->hasFocus() && IsWindowEnabled();
    if (keys) {
        CRect mark = textArea;
        mark.DeflateRect(0, 1);
        dc.FillSolidRect(&mark, GetSysColor(COLOR_HIGHLIGHT));
    }
    dc.SetTextColor(GetSysColor(keys ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::u16string text = GetLBText(m_cur);
    const int count = static_cast<int>(text.size());
    const CSize extent = dc.GetTextExtent(text.c_str(), count);
    // Centred vertically and clipped to the text area, so a long item does not run over the
    // button. With no selection the text is empty, and only the background or highlight shows.
    dc.ExtTextOut(textArea.left, textArea.top + (textArea.Height() - extent.cy) / 2, ETO_CLIPPED,
                  &textArea, text.c_str(), static_cast<UINT>(count), nullptr);
}
