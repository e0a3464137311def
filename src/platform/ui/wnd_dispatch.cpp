// The window procedure of CWnd: cracking messages into the On... handlers, and the platform's
// default processing for the messages whose defaults the program relies on.
#include "platform/base/key_state.h"
#include "platform/ui/context_menu_anchor.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/wnd.h"
#include "platform/ui/sys_color.h"
#include "platform/ui/wnd_impl.h"

namespace {

// Unpacks the coordinates as sent and converts nothing: button and move messages carry client
// coordinates, wheel and context menu messages screen coordinates.
CPoint PointOf(LPARAM lParam)
{
    return CPoint(lParam);
}

// Low word of a key message's lParam. The WM_CHAR made from an input method result has lParam 1,
// so it reads as repeat count 1 with flags 0.
UINT RepeatOf(LPARAM lParam)
{
    return LOWORD(static_cast<DWORD_PTR>(lParam));
}

// High word of a key message's lParam: 0x20000001 gives flags 0x2000 and, through RepeatOf, a
// count of 1.
UINT KeyFlagsOf(LPARAM lParam)
{
    return HIWORD(static_cast<DWORD_PTR>(lParam));
}

// Null when the handle names no live window, so handlers that receive the result must accept null.
CWnd* WndOf(WPARAM handle)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(handle));
}

} // namespace

// Default processing is reached in two ways: here, when OnWndMsg answers FALSE, or from a base
// On... handler through Default. An override that does not call its base handler therefore
// suppresses the default for that message.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// TRUE means a handler was called, even one that did nothing. Handlers without a return value
// leave the result at 0.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    UINT low = LOWORD(wParam);
    UINT high = HIWORD(wParam);
    switch (message) {
    case WM_CREATE:
        *result = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)),
               HIWORD(static_cast<DWORD_PTR>(lParam)));
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_ERASEBKGND:
        *result = OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
        return TRUE;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return TRUE;
    case WM_CLOSE:
        OnClose();
        return TRUE;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), RepeatOf(lParam), KeyFlagsOf(lParam));
        return TRUE;
    case WM_KEYUP:
        OnKeyUp(static_cast<UINT>(wParam), RepeatOf(lParam), KeyFlagsOf(lParam));
        return TRUE;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(static_cast<UINT>(wParam), RepeatOf(lParam), KeyFlagsOf(lParam));
        return TRUE;
    case WM_SYSKEYUP:
        OnSysKeyUp(static_cast<UINT>(wParam), RepeatOf(lParam), KeyFlagsOf(lParam));
        return TRUE;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), RepeatOf(lParam), KeyFlagsOf(lParam));
        return TRUE;
    case WM_SYSCHAR:
        OnSysChar(static_cast<UINT>(wParam), RepeatOf(lParam), KeyFlagsOf(lParam));
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam));
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
        return TRUE;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
        return TRUE;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
        return TRUE;
    case WM_RBUTTONDOWN:
        OnRButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
        return TRUE;
    case WM_RBUTTONUP:
        OnRButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
        return TRUE;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
        return TRUE;
    case WM_MBUTTONDOWN:
        OnMButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
        return TRUE;
    case WM_MBUTTONUP:
        OnMButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
        return TRUE;
    case WM_MBUTTONDBLCLK:
        OnMButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
        return TRUE;
    // The high word is a signed distance: wParam 0xFF880008 gives flags 8 and 0xFF88, which the
    // cast to short turns into -120. Without the cast it would read as 65416.
    case WM_MOUSEWHEEL:
        *result = OnMouseWheel(low, static_cast<short>(high), PointOf(lParam));
        return TRUE;
    case WM_MOUSEHWHEEL:
        OnMouseHWheel(low, static_cast<short>(high), PointOf(lParam));
        return TRUE;
    case WM_SETFOCUS:
        OnSetFocus(WndOf(wParam));
        return TRUE;
    case WM_KILLFOCUS:
        OnKillFocus(WndOf(wParam));
        return TRUE;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return TRUE;
    // lParam is the handle of a bar control, or 0 for the window's standard bar, whose handler
    // then gets a null bar. The position has only 16 bits here; a larger one has to be read with
    // GetScrollInfo.
    case WM_HSCROLL:
        OnHScroll(low, high,
                  dynamic_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))));
        return TRUE;
    case WM_VSCROLL:
        OnVScroll(low, high,
                  dynamic_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))));
        return TRUE;
    case WM_CONTEXTMENU:
        OnContextMenu(WndOf(wParam), PointOf(lParam));
        return TRUE;
    case WM_SETCURSOR:
        *result = OnSetCursor(WndOf(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)),
                              HIWORD(static_cast<DWORD_PTR>(lParam)));
        return TRUE;
    case WM_MOUSEACTIVATE:
        *result = OnMouseActivate(WndOf(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)),
                                  HIWORD(static_cast<DWORD_PTR>(lParam)));
        return TRUE;
    case WM_GETDLGCODE:
        *result = OnGetDlgCode();
        return TRUE;
    // The other window's handle travels in lParam here, not in wParam as for the focus messages.
    case WM_CAPTURECHANGED:
        OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
        return TRUE;
    case WM_COMMAND:
        // OnCommand's own answer decides whether default processing follows. It sets no result,
        // and DefWindowProc has no case for WM_COMMAND, so the sender gets 0 either way.
        return OnCommand(wParam, lParam);
    default:
        return FALSE;
    }
}

// Replays the innermost recorded message, not the arguments the handler was given: an override
// that passes a changed point or delta to its base handler does not change what the default does.
// A handler called while no message is recorded gets 0.
LRESULT CWnd::Default()
{
    if (m_hWnd == nullptr || m_impl->messages.empty())
        return 0;
    // Copied because default processing can send further messages, which grow and shrink the list,
    // or destroy the window.
    const WndImpl::Msg msg = m_impl->messages.back();
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler may have destroyed the window before asking for the default.
    if (m_hWnd == nullptr)
        return 0;
    // A pop-up may have a parent too, but without WS_CHILD it does not pass messages up to it.
    bool child = (m_impl->style & WS_CHILD) && m_impl->parent != nullptr;
    switch (message) {
    case WM_PAINT:
        // Even a window that draws nothing must go through BeginPaint, which erases when wanted
        // and validates the region; otherwise the region would stay invalid.
        m_impl->BeginPaint();
        return 0;
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        CRect box;
        // Only the clip box is filled, so an erase for a small invalid region leaves the other
        // pixels alone.
        dc->GetClipBox(&box);
        // Dialogs and bars stand on the face colour their controls paint, other windows on white.
        const bool face = dynamic_cast<CDialog*>(this) != nullptr ||
                          dynamic_cast<CControlBar*>(this) != nullptr;
        dc->FillSolidRect(&box, face ? GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255));
        return 1;
    }
    case WM_CLOSE:
        // PostNcDestroy may delete the object during this call, so no member may be touched after
        // it.
        DestroyWindow();
        return 0;
    // The parent's whole procedure runs, so its handler comes first and its default climbs
    // further, until a window that is not a child answers 0. The point is in screen coordinates
    // and needs no conversion on the way.
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
        // Unhandled, they travel up to the parent.
        return child ? m_impl->parent->SendMessage(message, wParam, lParam) : 0;
    // The context menu comes from the button's release: an OnRButtonUp override that skips its
    // base gets no WM_CONTEXTMENU. The client point becomes a screen point first, and each
    // coordinate keeps its low 16 bits, so -5 is packed as 0xFFFB.
    case WM_RBUTTONUP: {
        CPoint point(lParam);
        ClientToScreen(&point);
        return SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                           MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    }
    // Any nonzero answer from the parent wins. MA_ACTIVATE is used at the top of the chain or when
    // the parent answers 0.
    case WM_MOUSEACTIVATE:
        if (child)
            if (LRESULT answer = m_impl->parent->SendMessage(WM_MOUSEACTIVATE, wParam, lParam))
                return answer;
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        // The parent decides first; otherwise the arrow.
        if (child && m_impl->parent->SendMessage(WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // Other hit tests leave the cursor as it is. The answer stays FALSE even after the arrow
        // is set, so a child whose parent took this default sets the arrow again itself.
        if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT)
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    case WM_IME_COMPOSITION:
        if (lParam & GCS_RESULTSTR) {
            // A copy, since handling one character may start a new composition or destroy the
            // window while the loop still runs.
            std::u16string result = m_impl->compositionResult;
            HWND hwnd = m_hWnd;
            // One message for each UTF-16 unit: U+20000 arrives as two, 0xD840 and then 0xDC00.
            for (char16_t unit : result) {
                // Checked through the saved handle before each character, because the previous one
                // may have closed the window and deleted this object.
                if (!IsWindow(hwnd))
                    break;
                SendMessage(WM_IME_CHAR, unit, 1);
            }
        }
        return 0;
    case WM_IME_CHAR:
        return SendMessage(WM_CHAR, wParam, lParam);
    // F10 arrives as a system key even without Alt, so the test belongs here and not under
    // WM_KEYDOWN. Bit 0x8000 of the key state means the key is down; with Control held nothing is
    // sent.
    case WM_SYSKEYDOWN:
        // Shift+F10 opens the context menu of the window with the keys, as the Menu key does.
        if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000) &&
            !(GetKeyState(VK_CONTROL) & 0x8000)) {
            const CPoint at = KeyboardMenuPoint(this);
            SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                        MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
        }
        return 0;
    default:
        return 0;
    }
}

// FALSE leaves the notification to the parent, whose OnCommand then goes on to OnCmdMsg.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

// Works only while the parent is handling a message: it takes the parent's innermost one, so it
// must be called before the parent returns from that handler.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* result)
{
    CWnd* parent = GetParent();
    if (parent == nullptr || parent->m_impl->messages.empty())
        return FALSE;
    const WndImpl::Msg msg = parent->m_impl->messages.back();
    LRESULT ignored = 0;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, result ? result : &ignored);
}

// The default is 0, which lets creation go on; an override answers -1 to cancel it.
int CWnd::OnCreate(LPCREATESTRUCT)
{
    return static_cast<int>(Default());
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnPaint()
{
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}

// The default destroys the window, so an override keeps it open by not calling this.
void CWnd::OnClose()
{
    Default();
}

// DefWindowProc has no case for WM_KEYDOWN, so the default does nothing and the key does not
// travel to the parent.
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnSysKeyUp(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnSysChar(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnMButtonDblClk(UINT, CPoint)
{
    Default();
}

// For a child window this is the parent's answer, cut to BOOL.
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnMouseHWheel(UINT, short, CPoint)
{
    Default();
}

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}

void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}

void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}

int CWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    return static_cast<int>(Default());
}

// The default is 0, which asks for no special keys; a control that wants them overrides this.
UINT CWnd::OnGetDlgCode()
{
    return static_cast<UINT>(Default());
}

void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
