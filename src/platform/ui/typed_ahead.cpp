// The keys held while the program is busy and their hand-back, as the window system would have
// delivered them: the shortcut check first, then the key to the window it was typed into.
#include "platform/ui/typed_ahead.h"

#include "platform/ui/message_queue.h"
#include "platform/ui/modal_block.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>

// The toolkit's entry for a key a program sends (its test library types keys through it): the
// shortcut map sees the key as it sees one from the window system.
bool qt_sendShortcutOverrideEvent(QObject* receiver, ulong timestamp, int key,
                                  Qt::KeyboardModifiers modifiers, const QString& text,
                                  bool autoRepeat, ushort count);

namespace {

struct HeldKey {
    QPointer<QObject> target; // the window or widget the key was typed into
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode, virtualKey, nativeModifiers;
    QString text;
    bool autoRepeat;
    ushort count;
};

std::deque<HeldKey>& Held()
{
    static std::deque<HeldKey> held;
    return held;
}

bool Busy()
{
    return InInputOnlyPump() || AnyModalLoop() || QApplication::activeModalWidget() != nullptr;
}

// Where a held key goes now: a pop-up menu opened since (by a key held before it) takes the
// keys typed after that key, else the window or widget it was typed into.
QObject* ReceiverNow(QObject* target)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    return target;
}

// The object whose shortcut check a key makes: a window's focus.
QObject* ShortcutReceiver(QObject* receiver)
{
    if (receiver->isWindowType())
        if (QObject* focus = static_cast<QWindow*>(receiver)->focusObject())
            return focus;
    return receiver;
}

constexpr int kRetryMs = 50;

void HandBack();

// One hand-back waits at a time.
void ScheduleHandBack(int delayMs)
{
    static bool scheduled = false;
    if (scheduled)
        return;
    scheduled = true;
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
        scheduled = false;
        HandBack();
    });
}

void HandBack()
{
    while (!Held().empty()) {
        if (Busy()) {
            ScheduleHandBack(kRetryMs);
            return;
        }
        HeldKey key = Held().front();
        Held().pop_front();
        // A key typed into a window that is gone since goes nowhere.
        if (key.target == nullptr)
            continue;
        QObject* receiver = ReceiverNow(key.target);
        if (key.type == QEvent::KeyPress &&
            qt_sendShortcutOverrideEvent(ShortcutReceiver(receiver), 0, key.key, key.modifiers,
                                         key.text, key.autoRepeat, key.count))
            continue;
        QKeyEvent event(key.type, key.key, key.modifiers, key.scanCode, key.virtualKey,
                        key.nativeModifiers, key.text, key.autoRepeat, key.count);
        QCoreApplication::sendEvent(receiver, &event);
    }
}

} // namespace

bool HoldTypedKey(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The key itself comes next and is held; its shortcut acts when it is handed back.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    ScheduleHandBack(kRetryMs);
    Held().push_back({watched, key->type(), key->key(), key->modifiers(),
                      key->nativeScanCode(), key->nativeVirtualKey(), key->nativeModifiers(),
                      key->text(), key->isAutoRepeat(), static_cast<ushort>(key->count())});
    return true;
}

void DropTypedKeys()
{
    Held().clear();
}

void HandBackTypedKeys()
{
    if (!Held().empty())
        ScheduleHandBack(0);
}
