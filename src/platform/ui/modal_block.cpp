// The modal loops of the program's dialogs, and the guard that keeps mouse, keys and closes from
// the windows below a modal dialog that is not shown: the toolkit guards only shown ones.
#include "platform/ui/modal_block.h"

#include "platform/ui/key_state_filter.h"
#include "platform/ui/typed_ahead.h"
#include "platform/ui/window_system_input.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

std::vector<QPointer<QWidget>>& ModalLoops()
{
    static std::vector<QPointer<QWidget>> loops;
    return loops;
}

QWidget* TopModalWindow()
{
    if (QWidget* shown = QApplication::activeModalWidget())
        return shown;
    auto& loops = ModalLoops();
    for (auto it = loops.rbegin(); it != loops.rend(); ++it)
        if (!it->isNull())
            return it->data();
    return nullptr;
}

bool IsPersonInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

bool IsModalLoopDialog(const QObject* watched)
{
    const auto& loops = ModalLoops();
    return std::any_of(loops.begin(), loops.end(),
                       [watched](const QPointer<QWidget>& loop) { return loop == watched; });
}

// A close of a top-level window reaches its native window first, from the window manager (the
// close box, Alt+F4) as from the program; the toolkit refuses it there under a shown modal window
// only. Null when the event is no such close.
QWidget* ClosingTopLevel(QObject* watched, const QEvent* event)
{
    if (event->type() != QEvent::Close || !watched->isWindowType())
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == watched)
            return top;
    return nullptr;
}

// Key releases are held with the presses, so that a window hears them in their order.
class HiddenModalGuard : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Shown, the dialog takes the keys typed while it was coming up.
        if (event->type() == QEvent::Show && IsModalLoopDialog(watched))
            HandBackTypedKeys();
        if (QApplication::activeModalWidget() != nullptr)
            return false;
        if (QWidget* closing = ClosingTopLevel(watched, event)) {
            if (!IsBlockedByModal(closing))
                return false;
            // A close event left accepted would still close the window.
            event->ignore();
            return true;
        }
        if (!watched->isWidgetType() || !IsPersonInput(event->type()) ||
            !IsBlockedByModal(static_cast<QWidget*>(watched)))
            return false;
        // Keys wait for the window they were typed into; a click is for what is under the mouse
        // now and is dropped, with the keys typed after it.
        HoldTypedKey(watched, event);
        return true;
    }
};

void InstallHiddenModalGuard()
{
    static HiddenModalGuard* guard = nullptr;
    if (guard != nullptr || QApplication::instance() == nullptr)
        return;
    guard = new HiddenModalGuard;
    InstallFilterBelowKeyState(guard);
}

} // namespace

void ModalLoopStarted(QWidget* dialog)
{
    InstallHiddenModalGuard();
    // A dialog answered before is no longer the one that answered (it may be this one again).
    KeysAfterAnswer(nullptr);
    ModalLoops().emplace_back(dialog);
    HandedOnKeysOpenedModalLoop();
    // Keys typed with the key that asked for the dialog may still wait in the window system's
    // queue for the window it covers. Once it shows, the toolkit drops them there; taken now,
    // the guard holds them and the dialog gets them.
    DeliverQueuedWindowSystemEvents();
}

void ModalLoopEnded(QWidget* dialog)
{
    auto& loops = ModalLoops();
    auto it = std::find(loops.begin(), loops.end(), dialog);
    if (it != loops.end())
        loops.erase(it);
    HandBackTypedKeys();
}

int ExecAsModalLoop(QDialog& dialog)
{
    ModalLoopStarted(&dialog);
    const QMetaObject::Connection answered =
        QObject::connect(&dialog, &QDialog::finished, [&dialog] { KeysAfterAnswer(&dialog); });
    const int result = dialog.exec();
    QObject::disconnect(answered);
    ModalLoopEnded(&dialog);
    return result;
}

bool AnyModalLoop()
{
    const auto& loops = ModalLoops();
    return std::any_of(loops.begin(), loops.end(), [](const QPointer<QWidget>& loop) {
        return !loop.isNull();
    });
}

bool IsBlockedByModal(const QWidget* widget)
{
    const QWidget* top = TopModalWindow();
    if (top == nullptr || widget == nullptr)
        return false;
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (w == top)
            return false;
    return true;
}
