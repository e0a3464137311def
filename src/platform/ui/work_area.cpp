// Work area from Qt's available screen geometry.
#include "platform/ui/work_area.h"

#include <QGuiApplication>
#include <QScreen>

// Looks the screen up on each call and keeps nothing between calls.
RECT GetWorkAreaAt(POINT point)
{
    QScreen* screen = QGuiApplication::screenAt(QPoint(point.x, point.y));
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return RECT{0, 0, 0, 0};
    const QRect area = screen->availableGeometry();
    // RECT edges are exclusive: left 0 and width 1920 give 1920, where QRect::right() gives 1919.
    return RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}
