// Static text, buttons, progress bar and colour button drawn by the window layer's own
// painting, and the dialog keys a control hands to its dialog.
#include "platform/ui/dlg_controls.h"

#include "platform/base/virtual_keys.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/draw_frame.h"
#include "platform/ui/font.h"
#include "platform/ui/mnemonic_text.h"
#include "platform/ui/sys_color.h"
#include "platform/ui/wnd_impl.h"

#include <algorithm>

namespace {

// The dialog's own face, which the controls paint under their text.
COLORREF FaceColor()
{
    return GetSysColor(COLOR_BTNFACE);
}

// This grey also fills a pushed button and draws the "partly" mark, so changing it alters more
// than the outlines.
constexpr COLORREF kEdgeColor = RGB(160, 160, 160);
constexpr COLORREF kBarColor = RGB(6, 176, 37);
constexpr COLORREF kMarkColor = RGB(0, 0, 0);
// PaintCheckable derives the mark and the text offset from this side length: insetting the box by
// 3 on each side leaves a mark 7 pixels square, and the text starts 4 pixels after the box.
constexpr int kBoxSize = 13;

constexpr int kFocusInset = 3;

// The dotted frame of the control that has the keys.
void DrawFocusMark(CDC& dc, const CRect& rect)
{
    CPen dots(PS_DOT, 1, kMarkColor);
    CPen* oldPen = dc.SelectObject(&dots);
    // With no fill, Rectangle draws only the outline, so what is already painted inside stays.
    // This brush is still selected when the function returns.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&rect);
    // The pen is a local object, so the old one must be selected again before it goes out of
    // scope.
    dc.SelectObject(oldPen);
}

// Whether the control itself is enabled: a dialog disabled under a nested modal one leaves
// its controls' look alone, as only a control's own state greys it.
bool IsOwnEnabled(CWnd* control)
{
    const QWidget* frame = ImplOf(control)->frame;
    // isEnabledTo looks at the disabled state from this widget up to, but not including, the
    // widget it is given. Naming the direct parent therefore leaves only the control's own state.
    // A frame without a parent counts as enabled.
    return frame->parentWidget() == nullptr || frame->isEnabledTo(frame->parentWidget());
}

// A control's text colour: grey while it is disabled, so that a button that does nothing
// does not look like one that acts.
COLORREF TextColorOf(CWnd* control, int enabledColor)
{
    return GetSysColor(IsOwnEnabled(control) ? enabledColor : COLOR_GRAYTEXT);
}

// A tick filling area: down from the left, then up to the top right corner.
void DrawCheckMark(CDC& dc, const CRect& area, COLORREF color)
{
    CPen tick(PS_SOLID, 2, color);
    CPen* oldPen = dc.SelectObject(&tick);
    const int low = area.bottom - 1;
    // For the 7-pixel mark of a box at the top of its control (3,3 to 10,10), the knee is at 3 + 7
    // / 3 = 5 and low is 9, so the strokes run (3,6) to (5,9) to (10,3).
    const int knee = area.left + area.Width() / 3;
    dc.MoveTo(area.left, area.top + area.Height() / 2);
    dc.LineTo(knee, low);
    dc.LineTo(area.right, area.top);
    dc.SelectObject(oldPen);
}

// The push buttons of a dialog (its pages' too) show the default frame by where the keys are.
void RepaintPushButtons(CWnd* parent)
{
    // The focus handlers pass on whatever OwningDialog returns, so a button outside any dialog
    // arrives here as null and there is nothing to repaint.
    if (parent == nullptr || parent->m_hWnd == nullptr)
        return;
    for (CWnd* child : ChildWindows(*ImplOf(parent))) {
        if (dynamic_cast<CDialog*>(child) != nullptr)
            RepaintPushButtons(child);
        else if (auto* button = dynamic_cast<CButton*>(child); button && button->IsPushButton())
            button->Invalidate(FALSE);
    }
}

bool IsDialogKey(WPARAM vk)
{
    return vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB;
}

bool IsRadio(CWnd* wnd)
{
    // The cast also gives null for a null pointer or another kind of control, so any sibling can
    // be tested without checking its type first.
    auto* button = dynamic_cast<CButton*>(wnd);
    if (button == nullptr)
        return false;
    DWORD kind = button->GetStyle() & BS_TYPEMASK;
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

void DrawCenteredText(CDC& dc, const RECT& rect, const std::u16string& text)
{
    // The size is taken from the text after the mnemonic marker is removed; measuring the raw text
    // would push the caption off centre. In a rectangle 80 wide, a text 30 wide starts 25 from the
    // left; a text wider than the rectangle sticks out about equally on both sides.
    const MnemonicText shown = SplitMnemonic(text);
    CSize size = dc.GetTextExtent(shown.shown.c_str(), static_cast<int>(shown.shown.size()));
    int x = rect.left + (rect.right - rect.left - size.cx) / 2;
    int y = rect.top + (rect.bottom - rect.top - size.cy) / 2;
    DrawMnemonicText(dc, x, y, shown);
}

} // namespace

void CDlgControl::SetFont(CFont* font, BOOL redraw)
{
    // Only the pointer is kept, so the font must outlive its use here. Null returns the control to
    // the default GUI font through GetFont.
    m_font = font;
    // Controls that draw through a widget of their own take the font from here.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    if (redraw)
        Invalidate();
}

CFont* CDlgControl::GetFont() const
{
    // The default font is shared, and the cast only serves the return type; callers must not
    // change the font they get.
    return m_font ? m_font : const_cast<CFont*>(&DefaultGuiFont());
}

LRESULT CDlgControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && IsDialogKey(wParam))
        if (CDialog* dialog = OwningDialog(this)) {
            // The dialog gets the key first. If it takes it, the control's own key handler never
            // runs; if not, the key goes on to CWnd::WindowProc like any other message.
            MSG key{m_hWnd, message, wParam, lParam};
            if (dialog->IsDialogMessage(&key))
                return 0;
        }
    // A control draws its own text: a new one, or its grey while disabled, must be painted,
    // also while it is shown.
    if ((message == WM_SETTEXT || message == WM_ENABLE) && m_hWnd != nullptr)
        Invalidate(FALSE);
    return CWnd::WindowProc(message, wParam, lParam);
}

void CDlgControl::NotifyCommand(UINT code)
{
    // The id travels in the low word and the code in the high word, so only the lower 16 bits of
    // the id reach the parent. SendMessage returns after the parent's handler has run, and that
    // handler may close the dialog; callers therefore make this their last step and touch no
    // member afterwards.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(GetDlgCtrlID()), code),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

// Works from any member of the group, not just its first. The result is empty when member is null,
// has no parent or is not among the parent's children.
std::vector<CButton*> RadioGroupOf(CWnd* member)
{
    std::vector<CButton*> group;
    CWnd* parent = member ? member->GetParent() : nullptr;
    if (parent == nullptr)
        return group;
    std::vector<CWnd*> siblings = ChildWindows(*ImplOf(parent));
    auto at = std::find(siblings.begin(), siblings.end(), member);
    if (at == siblings.end())
        return group;
    // Back to the member that starts the group, then forward to the next group.
    auto first = at;
    // If no sibling up to here has WS_GROUP, the group starts at the first child. Any kind of
    // control can carry the style, so a label or push button with WS_GROUP also bounds a group.
    while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP))
        --first;
    for (auto it = first; it != siblings.end(); ++it) {
        if (it != first && ((*it)->GetStyle() & WS_GROUP))
            break;
        // Other controls between the radio buttons are skipped without ending the group. IsRadio
        // has proved the type, which makes the static_cast valid.
        if (IsRadio(*it))
            group.push_back(static_cast<CButton*>(*it));
    }
    return group;
}

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(nullptr, text, style | WS_CHILD, rect, parent, id))
        return FALSE;
    // The style is read once, at creation, and the attribute needs the frame that CWnd::Create has
    // just made.
    if (!(style & SS_NOTIFY))
        ImplOf(this)->frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return TRUE;
}

void CStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.SelectObject(GetFont());
    // The colour is set before the parent is asked, so that a colour the parent sets in
    // WM_CTLCOLORSTATIC replaces this one.
    dc.SetTextColor(TextColorOf(this, COLOR_WINDOWTEXT));
    // The parent may colour the text and give the background brush.
    CBrush* background = nullptr;
    if (CWnd* parent = GetParent())
        background = reinterpret_cast<CBrush*>(parent->SendMessage(
            WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(m_hWnd)));
    if (background != nullptr)
        dc.FillRect(&client, background);
    else
        dc.FillSolidRect(&client, FaceColor());
    dc.SetBkMode(TRANSPARENT);
    const std::u16string text = GetWindowText();
    MnemonicText shown;
    if (GetStyle() & SS_NOPREFIX)
        shown.shown = text;
    else
        shown = SplitMnemonic(text);
    const int length = static_cast<int>(shown.shown.size());
    // Right alignment measures the text as shown, without its marker: in a client area 200 wide, a
    // text 60 wide starts at 140. A text wider than the area gets a negative start and loses its
    // beginning, not its end.
    const int x = (GetStyle() & SS_RIGHT)
                      ? client.right - dc.GetTextExtent(shown.shown.c_str(), length).cx
                      : 0;
    DrawMnemonicText(dc, x, 0, shown);
}

BOOL CButton::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(nullptr, text, style | WS_CHILD, rect, parent, id))
        return FALSE;
    if ((style & BS_TYPEMASK) == BS_GROUPBOX) {
        // A group box frames the controls inside it: it stands behind them and lets their
        // clicks through, whichever was made first.
        ImplOf(this)->frame->lower();
        ImplOf(this)->frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return TRUE;
}

// An owner-drawn button whose class does not override this shows nothing but its focus mark.
void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CButton::SetCheck(int check)
{
    // Setting the same state again causes no repaint. The parent is not told of a change made
    // here; only Click notifies it.
    if (m_check == check)
        return;
    m_check = check;
    Invalidate();
}

bool CButton::IsPushButton() const
{
    // This and IsCheckable never both hold, and a group box satisfies neither, which is why the
    // painting and click code tests for it separately.
    const DWORD kind = Kind();
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW;
}

bool CButton::IsCheckable() const
{
    const DWORD kind = Kind();
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

void CButton::Click()
{
    // The state changes before the parent is told, so a BN_CLICKED handler that calls GetCheck
    // reads the new value. Kinds without "AUTO" keep their state here and leave it to the parent
    // to call SetCheck.
    HWND hwnd = m_hWnd;
    switch (Kind()) {
    case BS_AUTOCHECKBOX:
        // A box in the "partly" state becomes checked, as only a checked one is cleared.
        SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked (0), checked (1), partly (2) and back to unchecked.
        SetCheck((m_check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        for (CButton* other : RadioGroupOf(this))
            other->SetCheck(other == this ? BST_CHECKED : BST_UNCHECKED);
        break;
    default:
        break;
    }
    // A button that has no window still changes its state but sends no notification.
    if (IsWindow(hwnd))
        NotifyCommand(BN_CLICKED);
}

UINT CButton::OnGetDlgCode()
{
    // None of the DLGC_WANT flags is returned, so a button does not claim Tab, characters or
    // arrows for itself. A group box answers plain DLGC_BUTTON.
    if (IsPushButton())
        return DLGC_BUTTON |
               (Kind() == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    return DLGC_BUTTON |
           (Kind() == BS_RADIOBUTTON || Kind() == BS_AUTORADIOBUTTON ? DLGC_RADIOBUTTON : 0);
}

bool CButton::ShowsDefaultFrame()
{
    CDialog* dialog = OwningDialog(this);
    if (dialog == nullptr)
        return Kind() == BS_DEFPUSHBUTTON;
    auto* focus = dynamic_cast<CButton*>(CWnd::GetFocus());
    // A focused push button of the same dialog takes the frame from the default one, so at most
    // that button shows it. With the keys in an edit or a check box, the frame returns to the
    // button whose id is the dialog's default.
    if (focus != nullptr && focus->IsPushButton() && OwningDialog(focus) == dialog)
        return focus == this;
    return static_cast<UINT>(GetDlgCtrlID()) == dialog->GetDefID();
}

void CButton::OnSetFocus(CWnd* oldWnd)
{
    CDlgControl::OnSetFocus(oldWnd);
    // Moving the focus can change the frame of a button that neither gained nor lost it, namely
    // the default one, so all push buttons are repainted. The Invalidate after it covers check
    // boxes and radio buttons, which that pass skips.
    RepaintPushButtons(OwningDialog(this));
    Invalidate();
}

void CButton::OnKillFocus(CWnd* newWnd)
{
    CDlgControl::OnKillFocus(newWnd);
    RepaintPushButtons(OwningDialog(this));
    Invalidate();
}

void CButton::OnKeyDown(UINT nChar, UINT, UINT)
{
    // The platform's dialog manager walks a radio group with the arrows, around at its ends,
    // over the buttons that can take the keys, and chooses the one it reaches.
    const bool back = nChar == VK_LEFT || nChar == VK_UP;
    if (!IsRadio(this) || (!back && nChar != VK_RIGHT && nChar != VK_DOWN))
        return;
    std::vector<CButton*> group;
    // This button stays in the list even if it is disabled or hidden, because its position is
    // where the step starts.
    for (CButton* member : RadioGroupOf(this))
        if (member == this || (member->IsWindowEnabled() && !member->GetWidget()->isHidden()))
            group.push_back(member);
    const auto at = std::find(group.begin(), group.end(), this);
    if (group.size() < 2 || at == group.end())
        return;
    const size_t count = group.size();
    const size_t index = static_cast<size_t>(at - group.begin());
    // Stepping back adds count - 1 instead of subtracting 1, which keeps the unsigned index from
    // going below zero: in a group of 3, back from 0 gives (0 + 2) % 3 = 2.
    CButton* next = group[(index + (back ? count - 1 : 1)) % count];
    next->SetFocus();
    // The click comes last because it runs the parent's handler; by then the focus has already
    // been moved.
    next->Click();
}

void CButton::OnKeyUp(UINT nChar, UINT, UINT)
{
    // Space acts when released. The pushed look belongs to the mouse alone, as m_pressed is not
    // set here.
    if (nChar == VK_SPACE && Kind() != BS_GROUPBOX)
        Click();
}

void CButton::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const DWORD kind = Kind();
    // These kinds return early because PaintCheckable draws the focus mark itself, around the text
    // instead of inside the button's edge.
    if (IsCheckable() || kind == BS_GROUPBOX) {
        PaintCheckable(dc, client);
        return;
    }
    if (kind == BS_OWNERDRAW) {
        // The structure and the DC it points to live only for this paint, so a DrawItem override
        // must not keep them.
        DRAWITEMSTRUCT draw;
        draw.CtlType = ODT_BUTTON;
        draw.CtlID = GetDlgCtrlID();
        draw.itemState = m_pressed ? ODS_SELECTED : 0;
        draw.hwndItem = m_hWnd;
        draw.hDC = &dc;
        draw.rcItem = client;
        DrawItem(&draw);
    } else {
        PaintPushButton(dc, client);
    }
    // Drawn last so that neither the face nor an override's own painting covers it.
    if (GetFocus() == this) {
        CRect mark = client;
        mark.DeflateRect(kFocusInset, kFocusInset);
        DrawFocusMark(dc, mark);
    }
}

void CButton::PaintPushButton(CDC& dc, const CRect& client)
{
    dc.FillSolidRect(&client, m_pressed ? kEdgeColor : FaceColor());
    CPen pen(PS_SOLID, 1, kEdgeColor);
    CPen* oldPen = dc.SelectObject(&pen);
    // The face is already filled, so the frames must be outlines only; a filling brush would paint
    // over it.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&client);
    if (ShowsDefaultFrame()) {
        CPen frame(PS_SOLID, 1, kMarkColor);
        dc.SelectObject(&frame);
        dc.Rectangle(&client);
        CRect inner = client;
        inner.DeflateRect(1, 1);
        dc.Rectangle(&inner);
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(TextColorOf(this, COLOR_BTNTEXT));
    DrawCenteredText(dc, client, GetWindowText());
}

void CButton::PaintCheckable(CDC& dc, const CRect& client)
{
    dc.FillSolidRect(&client, FaceColor());
    dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    const bool enabled = IsOwnEnabled(this);
    dc.SetTextColor(TextColorOf(this, COLOR_BTNTEXT));
    const MnemonicText text = SplitMnemonic(GetWindowText());
    if (Kind() == BS_GROUPBOX) {
        CRect frame = client;
        // Half a line down, the top edge runs through the middle of the caption: with text 16 high
        // it lies at 8.
        frame.top += dc.GetTextExtent(u"A", 1).cy / 2;
        DrawEdge(&dc, &frame, EDGE_ETCHED, BF_RECT);
        if (!text.shown.empty()) {
            // The caption interrupts the top edge.
            const CSize extent =
                dc.GetTextExtent(text.shown.c_str(), static_cast<int>(text.shown.size()));
            // The cleared strip leaves 2 pixels on either side of the caption: a text 50 wide
            // occupies 8 to 58, and the strip 6 to 60.
            dc.FillSolidRect(6, 0, extent.cx + 4, extent.cy, FaceColor());
            DrawMnemonicText(dc, 8, 0, text);
        }
        return;
    }
    // Centres the box in the height: in a control 20 high it runs from 3 to 16. The text is
    // centred separately by its own height.
    const int top = (client.Height() - kBoxSize) / 2;
    CRect box(0, top, kBoxSize, top + kBoxSize);
    CRect mark = box;
    mark.DeflateRect(3, 3);
    CPen pen(PS_SOLID, 1, kEdgeColor);
    CPen* oldPen = dc.SelectObject(&pen);
    if (IsRadio(this)) {
        // A round box, so that a choice of one reads apart from a check box.
        CBrush face(GetSysColor(COLOR_WINDOW));
        CBrush* oldBrush = dc.SelectObject(&face);
        dc.Ellipse(&box);
        // Both states other than unchecked draw the dot; only its colour tells them apart.
        if (m_check != BST_UNCHECKED) {
            CBrush dot(m_check == BST_INDETERMINATE ? kEdgeColor : kMarkColor);
            dc.SelectObject(&dot);
            dc.SelectStockObject(NULL_PEN);
            dc.Ellipse(&mark);
        }
        dc.SelectObject(oldBrush);
    } else {
        // A disabled box takes the face and a grey tick, as its text is grey.
        dc.FillSolidRect(&box, enabled ? GetSysColor(COLOR_WINDOW) : FaceColor());
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&box);
        // A filled square is the look of "partly": a check is a tick.
        if (m_check == BST_INDETERMINATE)
            dc.FillSolidRect(&mark, kEdgeColor);
        else if (m_check == BST_CHECKED)
            DrawCheckMark(dc, mark, enabled ? kMarkColor : GetSysColor(COLOR_GRAYTEXT));
    }
    dc.SelectObject(oldPen);
    const int textTop = (client.Height() - dc.GetTextExtent(u"A", 1).cy) / 2;
    DrawMnemonicText(dc, kBoxSize + 4, textTop, text);
    if (GetFocus() == this && !text.shown.empty()) {
        const CSize extent =
            dc.GetTextExtent(text.shown.c_str(), static_cast<int>(text.shown.size()));
        // The text starts at kBoxSize + 4, so the frame stands 2 pixels clear of it left and right
        // and 1 above and below. Clipping it to the client area keeps its edges visible when the
        // text fills the control.
        CRect around(kBoxSize + 2, textTop - 1, kBoxSize + 6 + extent.cx, textTop + extent.cy + 1);
        around.IntersectRect(around, client);
        DrawFocusMark(dc, around);
    }
}

void CButton::OnLButtonDown(UINT, CPoint)
{
    m_pressed = true;
    // With the capture, the release arrives here even when the pointer has left the button, so
    // OnLButtonUp can clear the pushed state.
    SetCapture();
    Invalidate();
}

void CButton::OnLButtonUp(UINT, CPoint point)
{
    // A release whose press did not start on this button is ignored.
    if (!m_pressed)
        return;
    m_pressed = false;
    // The capture may have passed to another window since the press, and must not be taken from
    // that one.
    if (GetCapture() == this)
        ReleaseCapture();
    Invalidate();
    CRect client;
    GetClientRect(&client);
    // Releasing outside the button cancels the click. The pushed state and the capture are cleared
    // first, so a handler that opens a modal dialog does not find the mouse still held.
    if (client.PtInRect(point) && Kind() != BS_GROUPBOX)
        Click();
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", style | WS_CHILD, rect, parent, id);
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    // std::clamp needs its bounds in order, so they are sorted in case lower exceeds upper. A
    // position outside the new range moves to its nearest end: 80 becomes 50 when the range
    // shrinks to 0 to 50.
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
    Invalidate();
}

int CProgressCtrl::SetPos(int pos)
{
    int old = m_pos;
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    Invalidate();
    return old;
}

int CProgressCtrl::SetStep(int step)
{
    int old = m_step;
    m_step = step;
    return old;
}

int CProgressCtrl::StepIt()
{
    int old = m_pos;
    // The sum is formed in a wider type so that a position near the limit of int cannot overflow
    // before it is compared.
    long long next = static_cast<long long>(m_pos) + m_step;
    // The upper bound itself is still shown: with 0 to 100 and a step of 10, 90 goes to 100 and
    // the next call to 0. A negative step that passes the lower bound also ends there.
    if (next > m_upper || next < m_lower)
        next = m_lower;
    m_pos = static_cast<int>(next);
    Invalidate();
    return old;
}

void CProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, FaceColor());
    long long span = static_cast<long long>(m_upper) - m_lower;
    // An empty range would divide by zero, and a reversed one has no length to show; both leave
    // just the background. Otherwise the bar takes its share of the width: position 30 of 0 to 100
    // in 200 pixels gives 60.
    if (span > 0) {
        CRect bar = client;
        bar.right = bar.left + static_cast<int>(client.Width() * (m_pos - m_lower) / span);
        dc.FillSolidRect(&bar, kBarColor);
    }
}

BOOL CColorButton::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The caller's kind bits are cleared first, because combining them could give another value:
    // 0x4 with 0xB makes 0xF, which is no button kind, and DrawItem would not be called.
    return CButton::Create(u"", (style & ~BS_TYPEMASK) | BS_OWNERDRAW, rect, parent, id);
}

void CColorButton::SetColor(COLORREF color)
{
    m_color = color;
    Invalidate();
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CRect rect = item->rcItem;
    DrawEdge(item->hDC, &rect, EDGE_BUMP, BF_RECT);
    // The fill stays inside the 2-pixel bump edge. While pushed it moves one pixel right and down:
    // in a 40 by 20 button it goes from (2,2)-(38,18) to (3,3)-(39,19).
    rect.DeflateRect(2, 2);
    if (item->itemState & ODS_SELECTED)
        rect.OffsetRect(1, 1);
    item->hDC->FillSolidRect(&rect, m_color);
}
