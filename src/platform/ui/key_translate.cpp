// The application event filter that offers key presses to PreTranslateMessage.
#include "platform/ui/key_translate.h"

#include "platform/ui/key_map.h"
#include "platform/ui/key_state_filter.h"
#include "platform/ui/modal_block.h"
#include "platform/ui/wnd_impl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

// The nearest window of the program at or above widget, within widget's own top-level window:
// a toolkit dialog (a file dialog, say) is not a part of the window that owns it, and a window
// under a modal dialog takes no keys.
CWnd* WindowAt(QWidget* widget)
{
    if (IsBlockedByModal(widget))
        return nullptr;
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (CWnd* wnd = WndFromWidget(widget))
            return wnd;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

// The key of a press as the program's windows see it; false when it has no virtual key.
bool MakeKeyMessage(CWnd* target, const QKeyEvent& key, MSG* msg)
{
    const UINT vk = VirtualKeyFromEvent(key);
    if (target == nullptr || vk == 0)
        return false;
    const bool alt = key.modifiers() & Qt::AltModifier;
    msg->hwnd = target->m_hWnd;
    msg->message = (alt || vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg->wParam = vk;
    msg->lParam = 1 | (alt ? KF_ALTDOWN_BIT : 0) | (key.isAutoRepeat() ? KF_REPEAT_BIT : 0);
    return true;
}

// A key that a window of the program claims is not a shortcut of the toolkit (the MDI area's
// Ctrl+W, Ctrl+F4, Ctrl+Tab...): the press then reaches the window, which translates it.
bool ClaimedByProgram(QWidget* widget, const QKeyEvent& key)
{
    CWnd* target = WindowAt(widget);
    MSG msg;
    if (!MakeKeyMessage(target, key, &msg))
        return false;
    for (CWnd* wnd = target; wnd != nullptr; wnd = wnd->GetParent()) {
        if (wnd->ClaimsKey(&msg))
            return true;
        if (!(wnd->GetStyle() & WS_CHILD))
            break;
    }
    return false;
}

class KeyTranslationFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            if (!ClaimedByProgram(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event)))
                return false;
            event->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // An ignored key travels up the parents as the same event: offer it once.
        if (key == m_lastEvent && m_lastWidget != nullptr && widget != m_lastWidget &&
            widget->isAncestorOf(m_lastWidget))
            return false;
        m_lastEvent = key;
        m_lastWidget = widget;
        CWnd* target = WindowAt(widget);
        MSG msg;
        if (!MakeKeyMessage(target, *key, &msg))
            return false;
        return WalkPreTranslateTree(target, &msg) != FALSE;
    }

private:
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastWidget;
};

} // namespace

BOOL WalkPreTranslateTree(CWnd* target, MSG* msg)
{
    for (CWnd* wnd = target; wnd != nullptr; wnd = wnd->GetParent()) {
        HWND hwnd = wnd->m_hWnd;
        bool topLevel = !(wnd->GetStyle() & WS_CHILD);
        if (wnd->PreTranslateMessage(msg))
            return TRUE;
        // The handler may have closed the window on the way.
        if (!IsWindow(hwnd) || topLevel)
            break;
    }
    return FALSE;
}

void InstallKeyTranslation()
{
    static KeyTranslationFilter* filter = nullptr;
    if (filter != nullptr || QApplication::instance() == nullptr)
        return;
    filter = new KeyTranslationFilter;
    InstallFilterBelowKeyState(filter);
}
