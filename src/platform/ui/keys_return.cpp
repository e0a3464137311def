// A dialog's end gives the keys back to the window and control that had them.
#include "platform/ui/keys_return.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

struct KeysReturn::Noted {
    QPointer<QWidget> window;
    QPointer<QWidget> keys;
    bool open = false;
};

KeysReturn::KeysReturn() : m_noted(std::make_unique<Noted>())
{
}

KeysReturn::~KeysReturn() = default;

void KeysReturn::Note()
{
    // No window is active between a hide that gave the keys back and the window system's answer
    // (a dialog shown again at once): the keys are on their way to the window they went back to.
    if (QApplication::activeWindow() != nullptr) {
        m_noted->window = QApplication::activeWindow();
        m_noted->keys = QApplication::focusWidget();
    }
    m_noted->open = !m_noted->window.isNull();
}

bool KeysReturn::IsNoted() const
{
    return m_noted->open;
}

bool KeysReturn::IsDue(const QWidget* dialog) const
{
    const QWidget* window = m_noted->window;
    const QWidget* active = QApplication::activeWindow();
    // A window the person chose meanwhile keeps the keys; one never left needs nothing.
    return m_noted->open && window != nullptr && window != dialog && window->isVisible() &&
           (active == nullptr || active == dialog);
}

void KeysReturn::GiveBack()
{
    QWidget* window = m_noted->window;
    QWidget* keys = m_noted->keys;
    m_noted->open = false;
    if (window == nullptr || !window->isVisible())
        return;
    if (keys != nullptr && keys->window() == window && window->focusWidget() == nullptr &&
        keys->isVisible() && keys->isEnabled())
        keys->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
}
