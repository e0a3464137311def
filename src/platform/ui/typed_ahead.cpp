// The keys held while the program is busy and their hand-back, as the window system would have
// delivered them: the shortcut check first, then the key to the window it was typed into, or to
// the modal dialog or pop-up menu that has the keys since.
#include "platform/ui/typed_ahead.h"

#include "platform/ui/message_queue.h"
#include "platform/ui/modal_block.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <vector>

// The toolkit's entry for a key a program sends (its test library types keys through it): the
// shortcut map sees the key as it sees one from the window system.
bool qt_sendShortcutOverrideEvent(QObject* receiver, ulong timestamp, int key,
                                  Qt::KeyboardModifiers modifiers, const QString& text,
                                  bool autoRepeat, ushort count);

namespace {

struct HeldKey {
    QPointer<QObject> target; // the window or widget the key was typed into
    bool forHeir;             // typed into an answered dialog: for the window after it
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

int g_handed_on = 0;             // key messages the program posted and the queue still holds
int g_handed_on_running = 0;     // of those, the ones being handled now
int g_handed_on_released = 0;    // of the running ones, those that opened a modal loop
bool g_drop_after_click = false; // a click was dropped: the keys after it go with it
int g_own_shortcut_check = 0;    // the hand-back is making a held key's shortcut check
const QEvent* g_handed_back = nullptr; // the held key the hand-back is sending

// A window shown to take the keyboard, until it has it and no key waits for it; when it showed.
QPointer<QWidget> g_shown_window;
QElapsedTimer g_shown_at;
// A window the window manager never gives the keyboard does not take the keys for ever.
constexpr int kShownWindowGiveUpMs = 3000;

// A modal dialog whose answer is given, while it goes, and the keys whose press was held for the
// window after it (their releases follow them there).
QPointer<QWidget> g_answered_dialog;
QElapsedTimer g_answered_at;
std::vector<int> g_pressed_for_heir;

// The window after an answered dialog is known once the dialog has gone and a window has the
// keyboard again (a window without it does not take keys), or the window manager gave up.
bool HeirKnown()
{
    const QWindow* keyboard = QGuiApplication::focusWindow();
    const bool answeredGone = g_answered_dialog == nullptr || !g_answered_dialog->isVisible();
    return (answeredGone && keyboard != nullptr &&
            (g_answered_dialog == nullptr || keyboard != g_answered_dialog->windowHandle())) ||
           g_answered_at.elapsed() > kShownWindowGiveUpMs;
}

bool IsKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride;
}

bool IsClick(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::ContextMenu;
}

QWidget* WidgetOf(QObject* target)
{
    if (target->isWidgetType())
        return static_cast<QWidget*>(target);
    if (target->isWindowType())
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == target)
                return top;
    return nullptr;
}

// The window still owed the keys: not once it has the keyboard and nothing is held for it, nor
// when it is hidden, a modal loop has the keys, or the window manager never gave it the keyboard.
QWidget* ShownWindowAwaitingKeys()
{
    QWidget* window = g_shown_window;
    if (window == nullptr)
        return nullptr;
    const bool hasKeyboard = window->windowHandle() != nullptr &&
                             QGuiApplication::focusWindow() == window->windowHandle();
    if (!window->isVisible() || (hasKeyboard && Held().empty()) || AnyModalLoop() ||
        g_shown_at.elapsed() > kShownWindowGiveUpMs) {
        g_shown_window = nullptr;
        return nullptr;
    }
    return window;
}

// The key was typed into another of the program's windows than the one shown to take them.
bool TypedBesideShownWindow(QObject* target)
{
    QWidget* shown = ShownWindowAwaitingKeys();
    QWidget* typedInto = WidgetOf(target);
    return shown != nullptr && typedInto != nullptr && typedInto->window() != shown;
}

bool HandedOnKeysWait()
{
    return g_handed_on > 0 || g_handed_on_running > g_handed_on_released;
}

bool HiddenModalLoop()
{
    return AnyModalLoop() && QApplication::activeModalWidget() == nullptr;
}

// The key cannot reach its window yet: long work samples the keys, or a modal loop whose dialog
// is not shown covers the window.
bool MustWait(QObject* target)
{
    if (InInputOnlyPump() || HandedOnKeysWait())
        return true;
    return HiddenModalLoop() && IsBlockedByModal(WidgetOf(target));
}

// Where a held key goes now: a pop-up menu opened since (by a key held before it) takes the
// keys typed after that key, as does a modal dialog shown since over the window; else the
// window or widget it was typed into.
QObject* ReceiverNow(QObject* target)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    if (QWidget* modal = QApplication::activeModalWidget())
        if (IsBlockedByModal(WidgetOf(target)))
            return modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
    if (TypedBesideShownWindow(target)) {
        QWidget* shown = g_shown_window;
        return shown->focusWidget() != nullptr ? shown->focusWidget() : shown;
    }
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

// The window that takes the keys now, for a key typed into a dialog answered since: as the window
// system's key, it goes to the window, which gives it to its control with the keys.
QObject* WindowTakingKeysNow()
{
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr)
        window = QApplication::activeWindow();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (window == nullptr && top->isVisible() && top->windowType() != Qt::Popup &&
            top->windowType() != Qt::ToolTip)
            window = top;
    return window != nullptr ? window->windowHandle() : nullptr;
}

void HandBack()
{
    while (!Held().empty()) {
        if (Held().front().forHeir) {
            if (!HeirKnown()) {
                ScheduleHandBack(kRetryMs);
                return;
            }
            Held().front().target = WindowTakingKeysNow();
            Held().front().forHeir = false;
        }
        // A key typed into a window that is gone since goes nowhere.
        if (Held().front().target == nullptr) {
            Held().pop_front();
            continue;
        }
        if (MustWait(Held().front().target)) {
            // A handed-on key's turn calls again when it is done.
            if (!HandedOnKeysWait())
                ScheduleHandBack(kRetryMs);
            return;
        }
        // Taken while the key is still held: the window shown to take it counts it as its own.
        QObject* receiver = ReceiverNow(Held().front().target);
        HeldKey key = Held().front();
        Held().pop_front();
        if (key.type == QEvent::KeyPress) {
            ++g_own_shortcut_check;
            const bool shortcut =
                qt_sendShortcutOverrideEvent(ShortcutReceiver(receiver), 0, key.key, key.modifiers,
                                             key.text, key.autoRepeat, key.count);
            --g_own_shortcut_check;
            if (shortcut)
                continue;
        }
        QKeyEvent event(key.type, key.key, key.modifiers, key.scanCode, key.virtualKey,
                        key.nativeModifiers, key.text, key.autoRepeat, key.count);
        g_handed_back = &event;
        QCoreApplication::sendEvent(receiver, &event);
        g_handed_back = nullptr;
    }
    ShownWindowAwaitingKeys();
    if (!g_drop_after_click)
        return;
    // The keys after a dropped click are dropped until the program takes input again.
    if (InInputOnlyPump() || HiddenModalLoop())
        ScheduleHandBack(kRetryMs);
    else
        g_drop_after_click = false;
}

void Hold(QObject* watched, const QKeyEvent& key, bool forHeir = false)
{
    ScheduleHandBack(kRetryMs);
    Held().push_back({watched, forHeir, key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                      key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                      static_cast<ushort>(key.count())});
}

// A key on its way to a modal dialog answered since is for the window that takes the keys after
// it (the next question, or the window below), as the window system would have sent it there.
bool TakeKeyOfAnsweredDialog(QObject* watched, QEvent* event)
{
    QWidget* typedInto = g_answered_dialog != nullptr ? WidgetOf(watched) : nullptr;
    if (typedInto == nullptr || typedInto->window() != g_answered_dialog)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        if (g_own_shortcut_check > 0)
            return false;
        // The key itself comes next and is held; its shortcut acts where it is handed.
        event->accept();
        return true;
    }
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
        !event->spontaneous())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto pressed = std::find(g_pressed_for_heir.begin(), g_pressed_for_heir.end(), key->key());
    if (key->type() == QEvent::KeyPress) {
        g_pressed_for_heir.push_back(key->key());
    } else if (pressed != g_pressed_for_heir.end()) {
        g_pressed_for_heir.erase(pressed);
    } else {
        return true; // its press went with the dialog: a release alone would act elsewhere
    }
    Hold(nullptr, *key, true);
    return true;
}

} // namespace

bool HoldTypedKey(QObject* watched, QEvent* event)
{
    if (IsClick(event->type())) {
        g_drop_after_click = true;
        ScheduleHandBack(kRetryMs);
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The key itself comes next and is held; its shortcut acts when it is handed back.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // A release still goes to the window that saw its key go down.
    if (g_drop_after_click && event->type() == QEvent::KeyPress)
        return true;
    Hold(watched, *static_cast<QKeyEvent*>(event));
    return true;
}

bool HoldKeyBehindWaitingOnes(QObject* watched, QEvent* event)
{
    if (TakeKeyOfAnsweredDialog(watched, event))
        return true;
    // A click in another window chooses that one over the window shown to take the keys.
    if (IsClick(event->type()) && event->spontaneous() && g_shown_window != nullptr) {
        QWidget* clicked = WidgetOf(watched);
        if (clicked != nullptr && clicked->window() != g_shown_window)
            g_shown_window = nullptr;
    }
    if (!IsKeyEvent(event->type()) ||
        (Held().empty() && !HandedOnKeysWait() && !TypedBesideShownWindow(watched)))
        return false;
    // The hand-back's own shortcut check and keys goes through.
    if (event->type() == QEvent::ShortcutOverride ? g_own_shortcut_check > 0
                                                  : !event->spontaneous())
        return false;
    return HoldTypedKey(watched, event);
}

void HandedOnKeyQueued()
{
    ++g_handed_on;
}

void HandedOnKeyRuns()
{
    if (g_handed_on > 0)
        --g_handed_on;
    ++g_handed_on_running;
}

void HandedOnKeyDone(bool handBackNow)
{
    if (g_handed_on_running == 0)
        return;
    --g_handed_on_running;
    g_handed_on_released = std::min(g_handed_on_released, g_handed_on_running);
    if (HandedOnKeysWait())
        return;
    if (handBackNow)
        HandBack();
    else
        HandBackTypedKeys();
}

void HandedOnKeyDropped()
{
    if (g_handed_on > 0)
        --g_handed_on;
    if (!HandedOnKeysWait())
        HandBackTypedKeys();
}

void HandedOnKeysOpenedModalLoop()
{
    g_handed_on_released = g_handed_on_running;
}

bool IsHeldKeyHandedBack(const QEvent* event)
{
    return event != nullptr && event == g_handed_back;
}

void HandBackTypedKeys()
{
    if (!Held().empty() || g_drop_after_click)
        ScheduleHandBack(0);
}

void KeysAfterAnswer(QWidget* dialog)
{
    if (dialog == nullptr) {
        g_answered_dialog = nullptr;
        return;
    }
    if (g_answered_dialog == nullptr)
        g_pressed_for_heir.clear();
    g_answered_dialog = dialog;
    g_answered_at.start();
}

void KeysFollowShownWindow(QWidget* window)
{
    static bool watching = false;
    if (!watching) {
        watching = true;
        // Once it has the keyboard, the window system sends it the keys itself.
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged,
                         [] { ShownWindowAwaitingKeys(); });
    }
    g_shown_window = window;
    g_shown_at.start();
}
