// The Qt widgets of a window: Qt events in, the platform's messages out. The order follows the
// platform: key down then its characters, button down/up then the double click, WM_SETCURSOR
// before each mouse message, the context menu from the default processing of a right click.
#include "platform/ui/caret.h"
#include "platform/ui/context_menu_anchor.h"
#include "platform/ui/cursor.h"
#include "platform/ui/font.h"
#include "platform/ui/key_map.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal_block.h"
#include "platform/ui/paint_pacing.h"
#include "platform/ui/sys_command.h"
#include "platform/ui/wnd_impl.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

LPARAM PackPoint(int x, int y)
{
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// The characters a key produces (what TranslateMessage makes of it).
std::u16string CharactersOf(const QKeyEvent& event, UINT vk)
{
    Qt::KeyboardModifiers mods = event.modifiers();
    bool ctrl = mods & Qt::ControlModifier;
    bool alt = mods & Qt::AltModifier;
    if (ctrl && !alt) {
        if (vk >= 'A' && vk <= 'Z')
            return std::u16string(1, static_cast<char16_t>(vk - 'A' + 1));
        switch (vk) {
        case VK_OEM_4:
            return u"\x1B";
        case VK_OEM_5:
            return u"\x1C";
        case VK_OEM_6:
            return u"\x1D";
        case VK_RETURN:
            return u"\n";
        case VK_BACK:
            return u"\x7F";
        default:
            return {};
        }
    }
    switch (vk) {
    case VK_BACK:
        return u"\b";
    case VK_TAB:
        return u"\t";
    case VK_RETURN:
        return u"\r";
    case VK_ESCAPE:
        return u"\x1B";
    default:
        break;
    }
    QString text = event.text();
    std::u16string units;
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            units.push_back(c.unicode());
    return units;
}

// The message for the left, right or middle button; 0 for any other button.
UINT ButtonMessage(Qt::MouseButton button, UINT left, UINT right, UINT middle)
{
    switch (button) {
    case Qt::LeftButton:
        return left;
    case Qt::RightButton:
        return right;
    case Qt::MiddleButton:
        return middle;
    default:
        return 0;
    }
}

} // namespace

// ---- WndFrameWidget ----

WndFrameWidget::WndFrameWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_wnd(wnd)
{
}

bool WndFrameWidget::event(QEvent* event)
{
    WndEventScope scope;
    // A window with no focused control (a dialog that chose none) still gets its keys, as the
    // window itself holds the focus then: Esc and Enter must reach a dialog.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && isWindow() && focusWidget() == nullptr && m_wnd != nullptr &&
        ImplOf(m_wnd)->client != nullptr) {
        ImplOf(m_wnd)->client->TakeKey(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void WndFrameWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_wnd != nullptr && ImplOf(m_wnd)->client != nullptr)
        ImplOf(m_wnd)->Layout();
}

void WndFrameWidget::closeEvent(QCloseEvent* event)
{
    // The window decides in WM_CLOSE; by default it destroys itself. One being destroyed
    // already is past asking.
    event->ignore();
    if (m_wnd != nullptr && !ImplOf(m_wnd)->destroying)
        DispatchToWindow(m_wnd, WM_CLOSE, 0, 0);
}

void WndFrameWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_wnd == nullptr || !isWindow())
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (isMinimized() && !(change->oldState() & Qt::WindowMinimized))
        DispatchToWindow(m_wnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void WndFrameWidget::paintEvent(QPaintEvent*)
{
    if (m_wnd == nullptr)
        return;
    WndImpl* impl = ImplOf(m_wnd);
    QPainter painter(this);
    int border = impl->BorderWidth();
    if (border > 0) {
        painter.setPen(QPen(QColor(128, 128, 128), border));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            rect().adjusted(border / 2, border / 2, -(border + 1) / 2, -(border + 1) / 2));
    }
    if ((impl->style & WS_VSCROLL) && (impl->style & WS_HSCROLL)) {
        QRect client = impl->client->geometry();
        painter.fillRect(QRect(client.right() + 1, client.bottom() + 1,
                               GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)),
                         palette().window());
    }
}

// ---- WndClientWidget ----

WndClientWidget::WndClientWidget(CWnd* wnd, QWidget* parent) : QWidget(parent), m_wnd(wnd)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool WndClientWidget::event(QEvent* event)
{
    WndEventScope scope;
    // A window that hosts toolkit widgets (menu bar, tool bar, splitter, dock titles) is not
    // focused by a click on them: the toolkit would hand the click's focus up to it, and the
    // keys would leave the pane that had them. Its own controls take the focus they want. A
    // control whose toolkit editor takes its focus (an edit box) keeps its policy: the toolkit
    // hands a policy on to that editor, which a click must focus.
    if (event->type() == QEvent::ChildPolished && focusProxy() == nullptr) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow() &&
            WndFromWidget(static_cast<QWidget*>(child)) == nullptr)
            setFocusPolicy(Qt::NoFocus);
    }
    // Tab is a key like any other for the program's windows; dialogs do their own navigation.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void WndClientWidget::paintEvent(QPaintEvent* event)
{
    if (m_wnd == nullptr)
        return;
    HWND hwnd = m_wnd->m_hWnd;
    ImplOf(m_wnd)->EnsureSurface();
    if (!InInputOnlyPump() && !HoldPaintForFrame(*ImplOf(m_wnd)))
        ImplOf(m_wnd)->PaintInvalid();
    if (m_wnd == nullptr || CWnd::FromHandle(hwnd) != m_wnd)
        return;
    const QImage& surface = ImplOf(m_wnd)->surface;
    QPainter painter(this);
    // Clipped to one rectangle the copy is a plain blit; under a clip of several rectangles Qt
    // blends it line by line on its pooled threads.
    for (const QRect& rect : event->region()) {
        painter.setClipRect(rect);
        painter.drawImage(rect.topLeft(), surface, rect);
    }
    painter.setClipping(false);
    DrawCaretOver(m_wnd, painter, event->rect());
}

void WndClientWidget::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (m_wnd == nullptr)
        return;
    UINT vk = VirtualKeyFromEvent(*event);
    bool alt = event->modifiers() & Qt::AltModifier;
    LPARAM lParam = 1 | (IsExtendedKey(*event) ? KF_EXTENDED_BIT : 0) | (alt ? KF_ALTDOWN_BIT : 0) |
                    (event->isAutoRepeat() ? KF_REPEAT_BIT : 0);
    bool sys = alt || vk == VK_F10;
    if (vk != 0)
        DispatchToWindow(m_wnd, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lParam);
    for (char16_t unit : CharactersOf(*event, vk)) {
        if (m_wnd == nullptr)
            return;
        DispatchToWindow(m_wnd, sys ? WM_SYSCHAR : WM_CHAR, unit, lParam);
    }
}

void WndClientWidget::TakeKey(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        keyPressEvent(event);
    else
        keyReleaseEvent(event);
}

void WndClientWidget::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (m_wnd == nullptr)
        return;
    UINT vk = VirtualKeyFromEvent(*event);
    if (vk == 0)
        return;
    bool alt = event->modifiers() & Qt::AltModifier;
    // Previous state down and key-up transition bits.
    LPARAM lParam = 1 | (IsExtendedKey(*event) ? KF_EXTENDED_BIT : 0) | (alt ? KF_ALTDOWN_BIT : 0) |
                    KF_REPEAT_BIT | (LPARAM(1) << 31);
    DispatchToWindow(m_wnd, (alt || vk == VK_F10) ? WM_SYSKEYUP : WM_KEYUP, vk, lParam);
}

void WndClientWidget::SendMouse(UINT message, QMouseEvent* event)
{
    event->accept();
    if (m_wnd == nullptr)
        return;
    SetCursorWindow(m_wnd);
    if (CWnd::GetCapture() == nullptr)
        DispatchToWindow(m_wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_wnd->m_hWnd),
                         MAKELONG(HTCLIENT, static_cast<WORD>(message)));
    if (m_wnd == nullptr)
        return;
    QPoint p = event->position().toPoint();
    DispatchToWindow(m_wnd, message, MouseKeyFlags(event->buttons(), event->modifiers()),
                     PackPoint(p.x(), p.y()));
}

void WndClientWidget::mousePressEvent(QMouseEvent* event)
{
    const UINT message =
        ButtonMessage(event->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
    if (message == 0) {
        event->ignore();
        return;
    }
    if (m_wnd != nullptr) {
        // The window and its parents hear of the press first: a view clicked anywhere, on one of
        // its controls too, becomes the active one before the control sees the button.
        CWnd* top = m_wnd;
        while (top->GetParent() != nullptr && (top->GetStyle() & WS_CHILD))
            top = top->GetParent();
        const LRESULT answer =
            DispatchToWindow(m_wnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->m_hWnd),
                             MAKELONG(HTCLIENT, static_cast<WORD>(message)));
        if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) {
            event->accept();
            return;
        }
    }
    SendMouse(message, event);
}

void WndClientWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (UINT message = ButtonMessage(event->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP))
        SendMouse(message, event);
    else
        event->ignore();
}

void WndClientWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (UINT message =
            ButtonMessage(event->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK))
        SendMouse(message, event);
    else
        event->ignore();
}

void WndClientWidget::mouseMoveEvent(QMouseEvent* event)
{
    SendMouse(WM_MOUSEMOVE, event);
}

void WndClientWidget::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (m_wnd == nullptr)
        return;
    UINT flags = MouseKeyFlags(event->buttons(), event->modifiers());
    QPoint global = event->globalPosition().toPoint();
    LPARAM where = PackPoint(global.x(), global.y());
    QPoint delta = event->angleDelta();
    auto packed = [flags](int value) {
        auto d = static_cast<short>(std::clamp(value, -32768, 32767));
        return static_cast<WPARAM>(MAKELONG(static_cast<WORD>(flags), static_cast<WORD>(d)));
    };
    if (delta.y() != 0)
        DispatchToWindow(m_wnd, WM_MOUSEWHEEL, packed(delta.y()), where);
    // Tilting right is positive for the platform, negative for Qt.
    if (delta.x() != 0 && m_wnd != nullptr)
        DispatchToWindow(m_wnd, WM_MOUSEHWHEEL, packed(-delta.x()), where);
}

void WndClientWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_wnd != nullptr)
        WndFocusChanged(m_wnd);
}

void WndClientWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_wnd == nullptr || CWnd::GetFocus() != m_wnd)
        return;
    // Another of our windows takes it in its own focus-in event.
    CWnd* next = WndFromWidget(QApplication::focusWidget());
    if (next == nullptr || next == m_wnd)
        WndFocusChanged(nullptr);
}

void WndClientWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // A right click reaches WM_CONTEXTMENU through WM_RBUTTONUP; only the menu key comes here.
    if (m_wnd == nullptr || event->reason() != QContextMenuEvent::Keyboard)
        return;
    const CPoint at = KeyboardMenuPoint(m_wnd);
    DispatchToWindow(m_wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_wnd->m_hWnd),
                     PackPoint(at.x, at.y));
}

void WndClientWidget::timerEvent(QTimerEvent* event)
{
    // Under a modal dialog a timer waits for its next tick after the dialog: one that opens or
    // shows a window (the execution dialog's) must not put it over the dialog.
    if (m_wnd == nullptr || InInputOnlyPump())
        return;
    for (WndTimer* timer : ImplOf(m_wnd)->timers) {
        if (timer->timer.timerId() == event->timerId()) {
            if (!timer->underModal && IsBlockedByModal(this))
                return;
            DispatchToWindow(m_wnd, WM_TIMER, timer->id, 0);
            return;
        }
    }
    if (IsBlockedByModal(this))
        return;
    QWidget::timerEvent(event);
}

void WndClientWidget::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
    if (m_wnd == nullptr)
        return;
    HWND hwnd = m_wnd->m_hWnd;
    WndImpl* impl = ImplOf(m_wnd);
    QString commit = event->commitString();
    QString preedit = event->preeditString();
    auto alive = [&] { return CWnd::FromHandle(hwnd) == m_wnd && m_wnd != nullptr; };
    if (!impl->composing && (!commit.isEmpty() || !preedit.isEmpty())) {
        impl->composing = true;
        DispatchToWindow(m_wnd, WM_IME_STARTCOMPOSITION, 0, 0);
        if (!alive())
            return;
    }
    if (!commit.isEmpty()) {
        impl->compositionResult.assign(reinterpret_cast<const char16_t*>(commit.utf16()),
                                       commit.size());
        DispatchToWindow(m_wnd, WM_IME_COMPOSITION, impl->compositionResult.back(), GCS_RESULTSTR);
        if (!alive())
            return;
        impl->compositionResult.clear();
    }
    impl->composition.assign(reinterpret_cast<const char16_t*>(preedit.utf16()), preedit.size());
    impl->compositionCursor = static_cast<int>(preedit.size());
    for (const auto& attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor)
            impl->compositionCursor = attribute.start;
    if (!preedit.isEmpty()) {
        DispatchToWindow(m_wnd, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
        if (!alive())
            return;
    }
    if (impl->composing && preedit.isEmpty()) {
        impl->composing = false;
        DispatchToWindow(m_wnd, WM_IME_ENDCOMPOSITION, 0, 0);
    }
}

QVariant WndClientWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (m_wnd == nullptr)
        return QWidget::inputMethodQuery(query);
    const WndImpl* impl = ImplOf(m_wnd);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        // Where the composition window was placed, else at the caret.
        if (impl->compositionPos.x >= 0)
            return QRect(impl->compositionPos.x, impl->compositionPos.y, 1,
                         std::max(1, GetCaretRect().Height()));
        if (GetCaretOwner() == m_wnd) {
            CRect caret = GetCaretRect();
            return QRect(caret.left, caret.top, caret.Width(), caret.Height());
        }
        return QRect();
    }
    case Qt::ImInputItemClipRectangle:
        // The area the composition window was confined to.
        if (!impl->compositionArea.IsRectEmpty()) {
            const CRect& area = impl->compositionArea;
            return QRect(area.left, area.top, area.Width(), area.Height());
        }
        return QWidget::inputMethodQuery(query);
    case Qt::ImFont:
        if (impl->hasCompositionFont)
            return QFontFromLogFont(impl->compositionFont);
        return QWidget::inputMethodQuery(query);
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void KeepTimerUnderModal(CWnd* wnd, UINT_PTR id)
{
    if (wnd == nullptr || wnd->m_hWnd == nullptr)
        return;
    for (WndTimer* timer : ImplOf(wnd)->timers)
        if (timer->id == id)
            timer->underModal = true;
}
