// A person's keys and the window manager's part, for tests of the running program: a window
// shown gets activated, a modal dialog is played inside its own loop once it shows, and keys go
// through the toolkit to whatever has the keyboard.
#pragma once

#include "platform/ui/wnd_impl.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// What the window manager does on a desktop: the window shown or left on top gets the keys.
void Activate(QWidget* window);

// Runs act once inside the loop of the first window find() names (a modal dialog, a pop-up
// menu) once it shows; the timer goes with the object.
class WhenShown {
public:
    WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act);

private:
    QTimer m_poll;
};

// Runs act inside the loop of each window find() names, once per window, as each shows.
class EachShown {
public:
    EachShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act);
    int count() const { return m_count; }

private:
    QTimer m_poll;
    QPointer<QWidget> m_last;
    int m_count = 0;
};

// The modal window the toolkit shows on top, when its title is title (any title when empty).
std::function<QWidget*()> ModalTitled(const char16_t* title = u"");

// A key as the toolkit delivers it to the widget that has the focus (none: the test fails).
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

// True when wnd's window has the keyboard (its editor, for a window that edits through one).
bool HasKeys(CWnd* wnd);

// The execution dialog (実行中) while a run works; null when none is made.
CWnd* RunningDialog();

// The first window of type T among widget and its children; null when none.
template <class T> T* FindWnd(QWidget* widget)
{
    if (auto* wnd = dynamic_cast<T*>(WndFromWidget(widget)))
        return wnd;
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (auto* wnd = dynamic_cast<T*>(WndFromWidget(child)))
            return wnd;
    return nullptr;
}
