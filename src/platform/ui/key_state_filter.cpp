// Feeds the key table before any widget sees the event, so a key handler that asks for Shift
// or Ctrl sees the state of the key it is handling.
#include "platform/ui/key_state_filter.h"

#include "platform/base/key_state.h"
#include "platform/ui/key_map.h"
#include "platform/ui/message_queue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

void SetMouseButtons(Qt::MouseButtons buttons)
{
    key_state_set(VK_LBUTTON, buttons & Qt::LeftButton);
    key_state_set(VK_RBUTTON, buttons & Qt::RightButton);
    key_state_set(VK_MBUTTON, buttons & Qt::MiddleButton);
}

bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

class KeyStateFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            bool down = event->type() == QEvent::KeyPress;
            if (UINT vk = VirtualKeyFromEvent(*key))
                key_state_set(vk, down);
            if (UINT sided = SidedModifierKey(*key))
                key_state_set(sided, down);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            SetMouseButtons(static_cast<QMouseEvent*>(event)->buttons());
            break;
        case QEvent::ApplicationStateChange:
            // Keys released while another program has the keyboard never reach us.
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                key_state_clear();
            break;
        default:
            break;
        }
        if (InInputOnlyPump() && IsInputEvent(event->type()))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallKeyStateFilter()
{
    static KeyStateFilter* filter = nullptr;
    if (filter != nullptr)
        return;
    filter = new KeyStateFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}
