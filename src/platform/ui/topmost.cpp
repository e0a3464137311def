// Topmost, non-activating pop-ups on Qt: window flags on the frame widget.
#include "platform/ui/topmost.h"

#include "platform/ui/wnd.h"

#include <QWidget>

void MakeTopmostNoActivate(CWnd* wnd)
{
    QWidget* frame = wnd != nullptr ? wnd->GetWidget() : nullptr;
    if (frame == nullptr || !frame->isWindow() || frame->isVisible())
        return;
    frame->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    frame->setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    // Shown as the window system's tips and menus are, past the window manager: on X11 it
    // paints as soon as it is mapped instead of after the manager's round trip, which on a busy
    // machine made the completion list late by a scheduler slice or more.
    frame->setWindowFlag(Qt::BypassWindowManagerHint, true);
    frame->setAttribute(Qt::WA_ShowWithoutActivating, true);
}
