// A dialog's end gives the keys back to the window and control that had them.
#include "platform/ui/keys_return.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

struct KeysReturn::Noted {
    QPointer<QWidget> window;
    QPointer<QWidget> keys;
};

KeysReturn::KeysReturn() : m_noted(std::make_unique<Noted>())
{
}

KeysReturn::~KeysReturn() = default;

void KeysReturn::Note()
{
    m_noted->window = QApplication::activeWindow();
    m_noted->keys = QApplication::focusWidget();
}

bool KeysReturn::IsNoted() const
{
    return !m_noted->window.isNull();
}

bool KeysReturn::IsDue(const QWidget* dialog) const
{
    const QWidget* window = m_noted->window;
    const QWidget* active = QApplication::activeWindow();
    // A window the person chose meanwhile keeps the keys; one never left needs nothing.
    return window != nullptr && window != dialog && window->isVisible() &&
           (active == nullptr || active == dialog);
}

void KeysReturn::GiveBack()
{
    QWidget* window = m_noted->window;
    QWidget* keys = m_noted->keys;
    m_noted->window = nullptr;
    m_noted->keys = nullptr;
    if (window == nullptr || !window->isVisible())
        return;
    if (keys != nullptr && keys->window() == window && window->focusWidget() == nullptr &&
        keys->isVisible() && keys->isEnabled())
        keys->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
}
