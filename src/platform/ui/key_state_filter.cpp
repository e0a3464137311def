// Feeds the key table before any widget sees the event, so a key handler that asks for Shift
// or Ctrl sees the state of the key it is handling.
#include "platform/ui/key_state_filter.h"

#include "platform/base/key_state.h"
#include "platform/ui/key_map.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/typed_ahead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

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

// The keys a window saw go down may come up where no window hears them: a dialog or a pop-up
// that closes on the press leaves no window with the keyboard for the release. So a key is
// down only while the window that got its press has the keyboard. The modifiers stay: held
// across the change they still mean what they meant, and the next input puts them right.
bool IsModifierKey(UINT vk)
{
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU ||
           (vk >= VK_LSHIFT && vk <= VK_RMENU);
}

// Qt drops the input of a window a modal dialog blocks: a Ctrl let go while the dialog that
// Ctrl+O opened was coming up never reaches the table, and Ctrl would stay down after it (the
// next S typed would save). Input from the window system carries the modifiers held, so each
// such event puts Ctrl, Shift and Alt right, and so does a held key handed back, with those held
// when it was typed; a modifier key's own event keeps its press or release, since X reports the
// state from before it.
struct ModifierKeys {
    Qt::KeyboardModifier flag;
    UINT key, left, right;
};
constexpr ModifierKeys kModifierKeys[] = {
    {Qt::ControlModifier, VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {Qt::ShiftModifier, VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {Qt::AltModifier, VK_MENU, VK_LMENU, VK_RMENU},
};

void TakeModifiersOf(const QInputEvent& event, UINT ownKey)
{
    if (!event.spontaneous() && !IsHeldKeyHandedBack(&event))
        return;
    for (const ModifierKeys& modifier : kModifierKeys) {
        if (modifier.key == ownKey)
            continue;
        const bool held = event.modifiers().testFlag(modifier.flag);
        if (held == ((GetKeyState(static_cast<int>(modifier.key)) & 0x8000) != 0))
            continue;
        key_state_set(modifier.key, held);
        if (!held) {
            key_state_set(modifier.left, false);
            key_state_set(modifier.right, false);
        }
    }
}

void ForgetKeysOfTheLastWindow()
{
    for (UINT vk = 0; vk < kVirtualKeyCount; ++vk)
        if (!IsModifierKey(vk))
            key_state_set(vk, false);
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
            const UINT vk = VirtualKeyFromEvent(*key);
            TakeModifiersOf(*key, vk);
            if (vk != 0)
                key_state_set(vk, down);
            // Ctrl may come up before Break: either release ends the cancel key.
            if (!down && (vk == VK_PAUSE || vk == VK_CANCEL)) {
                key_state_set(VK_PAUSE, false);
                key_state_set(VK_CANCEL, false);
            }
            if (UINT sided = SidedModifierKey(*key))
                key_state_set(sided, down);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            TakeModifiersOf(*static_cast<QMouseEvent*>(event), 0);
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
        if (InInputOnlyPump() && IsInputEvent(event->type())) {
            // Keys wait for the window they were typed into; a click is for what is under the
            // mouse now and is dropped, with the keys typed after it.
            HoldTypedKey(watched, event);
            return true;
        }
        if (HoldKeyBehindWaitingOnes(watched, event))
            return true;
        // Nor does a window close in the middle of the long work: it may use what the window
        // holds. The close is refused as under a modal dialog.
        if (InInputOnlyPump() && event->type() == QEvent::Close && watched->isWindowType()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallKeyStateFilter()
{
    static KeyStateFilter* filter = nullptr;
    // Installing again puts it before the filters installed since, which may take a key.
    if (filter != nullptr) {
        QCoreApplication::instance()->installEventFilter(filter);
        return;
    }
    filter = new KeyStateFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(gui, &QGuiApplication::focusWindowChanged, filter,
                         [] { ForgetKeysOfTheLastWindow(); });
}

void InstallFilterBelowKeyState(QObject* filter)
{
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
    InstallKeyStateFilter();
}
