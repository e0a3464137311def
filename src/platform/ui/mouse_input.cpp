// Mouse position and synthesised clicks on Qt: the cursor position is QCursor's, and a
// synthesised press is posted to the widget under the cursor so that it arrives like input.
#include "platform/ui/mouse_input.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

// Answers Win32 mouse calls from Qt: the position from the cursor, clicks as posted Qt events, the
// double-click time from the application. A synthesised click is built from a table of flags and
// goes to the widget found under the cursor at the call. A click meant for another place therefore
// needs SetCursorPos first.
BOOL GetCursorPos(POINT* point)
{
    const QPoint pos = QCursor::pos();
    point->x = pos.x();
    point->y = pos.y();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    QCursor::setPos(x, y);
    return TRUE;
}

namespace {

struct ButtonStep {
    DWORD flag;
    QEvent::Type type;
    Qt::MouseButton button;
};

// Each press stands before its release, and events are posted in this order: MOUSEEVENTF_LEFTDOWN
// | MOUSEEVENTF_LEFTUP (0x0006) gives press, then release.
constexpr ButtonStep kSteps[] = {
    {MOUSEEVENTF_LEFTDOWN, QEvent::MouseButtonPress, Qt::LeftButton},
    {MOUSEEVENTF_LEFTUP, QEvent::MouseButtonRelease, Qt::LeftButton},
    {MOUSEEVENTF_RIGHTDOWN, QEvent::MouseButtonPress, Qt::RightButton},
    {MOUSEEVENTF_RIGHTUP, QEvent::MouseButtonRelease, Qt::RightButton},
    {MOUSEEVENTF_MIDDLEDOWN, QEvent::MouseButtonPress, Qt::MiddleButton},
    {MOUSEEVENTF_MIDDLEUP, QEvent::MouseButtonRelease, Qt::MiddleButton},
};

} // namespace

void mouse_event(DWORD flags, DWORD, DWORD, DWORD, UINT_PTR)
{
    const QPoint global = QCursor::pos();
    QWidget* target = QApplication::widgetAt(global);
    if (target == nullptr)
        return;
    const QPointF local = target->mapFromGlobal(QPointF(global));
    for (const ButtonStep& step : kSteps) {
        if (!(flags & step.flag))
            continue;
        // Qt's buttons() is the state after the event, so a release reports none held.
        const Qt::MouseButtons held =
            step.type == QEvent::MouseButtonPress ? Qt::MouseButtons(step.button) : Qt::NoButton;
        // The event queue takes ownership of the event and deletes it.
        QCoreApplication::postEvent(target,
                                    new QMouseEvent(step.type, local, QPointF(global), step.button,
                                                    held, QApplication::keyboardModifiers()));
    }
}

UINT GetDoubleClickTime()
{
    // Without an application object there is no interval to ask for, so 500 ms is used.
    return QApplication::instance() != nullptr
               ? static_cast<UINT>(QApplication::doubleClickInterval())
               : 500u;
}
