// The application event filter that offers key presses to PreTranslateMessage.
#include "platform/ui/key_translate.h"

#include "platform/ui/key_map.h"
#include "platform/ui/wnd_impl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

// The nearest window of the program at or above widget.
CWnd* WindowAt(QWidget* widget)
{
    for (; widget != nullptr; widget = widget->parentWidget())
        if (CWnd* wnd = WndFromWidget(widget))
            return wnd;
    return nullptr;
}

class KeyTranslationFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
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
        UINT vk = VirtualKeyFromEvent(*key);
        if (target == nullptr || vk == 0)
            return false;
        bool alt = key->modifiers() & Qt::AltModifier;
        MSG msg;
        msg.hwnd = target->m_hWnd;
        msg.message = (alt || vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.wParam = vk;
        msg.lParam = 1 | (alt ? KF_ALTDOWN_BIT : 0) | (key->isAutoRepeat() ? KF_REPEAT_BIT : 0);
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
    filter->setParent(QApplication::instance());
    QApplication::instance()->installEventFilter(filter);
}
