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
    frame->setAttribute(Qt::WA_ShowWithoutActivating, true);
}
