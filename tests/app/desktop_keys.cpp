// The window manager's part and a person's keys for the running program's tests.
#include "desktop_keys.h"

#include "support/pump_events.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

void Activate(QWidget* window)
{
    window->activateWindow();
    // Activation arrives as an event, so events are pumped until it has; after five seconds the
    // wait ends without failing the test.
    PumpEventsUntil([window] { return window->isActiveWindow(); }, std::chrono::seconds(5));
}

WhenShown::WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
{
    QObject::connect(&m_poll, &QTimer::timeout, [this, find, act] {
        QWidget* shown = find();
        if (shown == nullptr || !shown->isVisible())
            return;
        // Stopped before act, which may pump events itself: a tick in there would run act a second
        // time.
        m_poll.stop();
        Activate(shown);
        act(shown);
    });
    m_poll.start(1);
}

EachShown::EachShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
{
    QObject::connect(&m_poll, &QTimer::timeout, [this, find, act] {
        QWidget* shown = find();
        // m_last is a QPointer and turns null when its window is destroyed, so a new window at the
        // same address still counts as new.
        if (shown == nullptr || !shown->isVisible() || shown == m_last)
            return;
        // Both are set before act, so nested ticks skip this window and act reads a count of 1 for
        // the first.
        m_last = shown;
        ++m_count;
        Activate(shown);
        act(shown);
    });
    m_poll.start(1);
}

std::function<QWidget*()> ModalTitled(const char16_t* title)
{
    // Only the pointer is captured: the title must outlive the returned function.
    return [title] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr && (*title == 0 || modal->windowTitle() == QString::fromUtf16(title))
                   ? modal
                   : nullptr;
    };
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    // A failure here returns from PressKey only; the caller runs on.
    ASSERT_NE(focus, nullptr) << "no widget has the keys";
    QTest::keyClick(focus, key, modifiers);
}

bool HasKeys(CWnd* wnd)
{
    if (wnd == nullptr || wnd->m_hWnd == nullptr)
        return false;
    QWidget* client = wnd->GetClientWidget();
    // Qt passes focus given to a widget on to its focus proxy.
    QWidget* keys = client->focusProxy() != nullptr ? client->focusProxy() : client;
    return QApplication::focusWidget() == keys;
}

CWnd* RunningDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowTitle() == QString::fromUtf16(u"実行中"))
            return WndFromWidget(top);
    return nullptr;
}
