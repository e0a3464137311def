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
        if (key->response_type & kSentEvent)
            return CameBack(*key);
        if (m_held.empty() && m_onTheirWay == 0 && !WouldBeDropped(*key))
            return false;
        Hold(*key, m_held.size());
        return true;
    }

private:
    // One of ours back from the server. The window it went to may have gone or been covered
    // while it travelled (the key before it answered a question, and the next one shows): then
    // it waits again, ahead of the keys held since, and so do the rest of its batch.
    bool CameBack(const xcb_key_press_event_t& key)
    {
        if (m_onTheirWay == 0)
            return false; // not one of ours
        --m_onTheirWay;
        const bool waitAgain = !m_batchGaveUp && (m_backInLine > 0 || WouldBeDropped(key));
        if (waitAgain)
            Hold(key, m_backInLine++);
        if (m_onTheirWay == 0) {
            m_backInLine = 0;
            SendBack(false);
        }
        return waitAgain;
    }

    void Hold(const xcb_key_press_event_t& key, std::size_t at)
    {
        m_held.insert(m_held.begin() + static_cast<std::ptrdiff_t>(at), key);
        if (!m_giveUp.isActive())
            m_giveUp.start(kGiveUpMs);
    }

    // The window the toolkit gives the key to: the one with the keyboard, else the one it was
    // typed into. It drops the key when that window is gone, hidden (a question already
    // answered) or covered by a shown modal dialog.
    static bool WouldBeDropped(const xcb_key_press_event_t& key)
    {
        QWindow* typedInto = WindowOf(key.event);
        if (typedInto == nullptr)
            return true;
        QWindow* target = QGuiApplication::focusWindow();
        if (target == nullptr)
            target = typedInto;
        if (!target->isVisible())
            return true;
        QWidget* widget = WidgetOf(target);
        return QApplication::activeModalWidget() != nullptr && widget != nullptr &&
               IsBlockedByModal(widget);
    }

    // Where a key typed into a window gone or hidden since goes: the window that takes the keys
    // now, a shown modal dialog above all.
    static QWindow* WindowTakingKeys()
    {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal->windowHandle();
        if (QWindow* focus = QGuiApplication::focusWindow())
            return focus;
        if (QWidget* active = QApplication::activeWindow())
            return active->windowHandle();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowType() != Qt::Popup &&
                top->windowType() != Qt::ToolTip)
                return top->windowHandle();
        return nullptr;
    }

    void SendBack(bool givingUp)
    {
        if (givingUp) {
            // Sent ones the server never returned (their window went first) are not waited for.
            m_onTheirWay = 0;
            m_backInLine = 0;
        }
        if (m_held.empty() || m_onTheirWay > 0)
            return;
        QWindow* heir = WindowTakingKeys();
        for (xcb_key_press_event_t& key : m_held) {
            QWindow* typedInto = WindowOf(key.event);
            if ((typedInto == nullptr || !typedInto->isVisible()) && heir != nullptr &&
                heir->handle() != nullptr)
                key.event = static_cast<xcb_window_t>(heir->winId());
        }
        if (!givingUp && WouldBeDropped(m_held.front()))
            return;
        m_batchGaveUp = givingUp;
        for (const xcb_key_press_event_t& key : m_held) {
            // With no event mask the server sends it to the client that made the window: us.
            xcb_send_event(m_connection, false, key.event, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&key));
            ++m_onTheirWay;
        }
        m_held.clear();
        xcb_flush(m_connection);
        m_giveUp.start(kGiveUpMs);
    }

    xcb_connection_t* m_connection;
    std::deque<xcb_key_press_event_t> m_held;
    int m_onTheirWay = 0;
    std::size_t m_backInLine = 0; // of the batch on its way, those waiting again
    bool m_batchGaveUp = false;   // the batch on its way goes on as the toolkit takes it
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
