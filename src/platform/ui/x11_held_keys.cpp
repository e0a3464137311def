// The keys are held as the X protocol's own events and sent back with SendEvent to the window
// they were typed into: the toolkit then translates them as it translated the rest, to the
// window that has the keyboard by then. Keys arriving while some are held or on their way back
// are held behind them, so that none overtakes another.
#include "platform/ui/x11_held_keys.h"

#include "platform/ui/modal_block.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <deque>

namespace {

// A dialog the window manager never gives the keyboard does not keep the keys for ever: they
// go on as they would have gone.
constexpr int kGiveUpMs = 3000;
constexpr std::uint8_t kSentEvent = 0x80;

QWidget* WidgetOf(const QWindow* window)
{
    if (window == nullptr)
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            return top;
    return nullptr;
}

QWindow* WindowOf(xcb_window_t id)
{
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() != nullptr && window->winId() == id)
            return window;
    return nullptr;
}

class X11HeldKeys : public QAbstractNativeEventFilter {
public:
    explicit X11HeldKeys(xcb_connection_t* connection) : m_connection(connection)
    {
        m_giveUp.setSingleShot(true);
        QObject::connect(&m_giveUp, &QTimer::timeout, [this] { SendBack(true); });
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged,
                         [this] { SendBack(false); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* key = static_cast<xcb_key_press_event_t*>(message);
        const std::uint8_t kind = key->response_type & ~kSentEvent;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        if (key->response_type & kSentEvent) {
            if (m_onTheirWay > 0 && --m_onTheirWay == 0)
                SendBack(false);
            return false;
        }
        if (m_held.empty() && m_onTheirWay == 0 && !WouldBeDropped(*key))
            return false;
        m_held.push_back(*key);
        if (!m_giveUp.isActive())
            m_giveUp.start(kGiveUpMs);
        return true;
    }

private:
    // The toolkit gives the key to the window with the keyboard, else to the one it was typed
    // into, and drops it there when a shown modal dialog covers that window.
    static bool WouldBeDropped(const xcb_key_press_event_t& key)
    {
        if (QApplication::activeModalWidget() == nullptr)
            return false;
        QWindow* target = QGuiApplication::focusWindow();
        if (target == nullptr)
            target = WindowOf(key.event);
        QWidget* widget = WidgetOf(target);
        return widget != nullptr && IsBlockedByModal(widget);
    }

    void SendBack(bool givingUp)
    {
        if (m_held.empty() || m_onTheirWay > 0)
            return;
        if (!givingUp && WouldBeDropped(m_held.front()))
            return;
        m_giveUp.stop();
        for (const xcb_key_press_event_t& key : m_held) {
            // With no event mask the server sends it to the client that made the window: us.
            xcb_send_event(m_connection, false, key.event, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&key));
            ++m_onTheirWay;
        }
        m_held.clear();
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    std::deque<xcb_key_press_event_t> m_held;
    int m_onTheirWay = 0;
    QTimer m_giveUp;
};

} // namespace

void InstallX11HeldKeys()
{
    static X11HeldKeys* held = nullptr;
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (held != nullptr || x11 == nullptr || x11->connection() == nullptr)
        return;
    held = new X11HeldKeys(x11->connection());
    qGuiApp->installNativeEventFilter(held);
}
