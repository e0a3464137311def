// The window brought onto the screen before start-up goes on.
#include "platform/ui/paint_on_screen.h"

#include "platform/ui/wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

void PaintOnScreenNow(CWnd* wnd, int limitMs)
{
    if (wnd == nullptr || wnd->GetWidget() == nullptr)
        return;
    QWidget* window = wnd->GetWidget()->window();
    const auto exposed = [window] {
        return window->windowHandle() != nullptr && window->windowHandle()->isExposed();
    };
    // Wakes the wait below at the limit when the window system sends nothing.
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(limitMs);
    QElapsedTimer clock;
    clock.start();
    while (window->isVisible() && !exposed() && !clock.hasExpired(limitMs))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    if (!window->isVisible() || !exposed())
        return;
    window->repaint();
    // What the paint left to do (the flush, calls queued after it) before start-up goes on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
