// Window tracking sizes as Qt size constraints of the window's frame widget, which also bound
// the sizes that code gives the window, as the platform does for a sizable window.
#include "platform/ui/track_size.h"

#include "platform/ui/wnd.h"

#include <QWidget>

void SetWindowTrackSize(CWnd* wnd, CSize minSize, CSize maxSize)
{
    QWidget* frame = wnd->GetWidget();
    if (frame == nullptr)
        return;
    frame->setMinimumSize(minSize.cx, minSize.cy);
    frame->setMaximumSize(maxSize.cx > 0 ? maxSize.cx : QWIDGETSIZE_MAX,
                          maxSize.cy > 0 ? maxSize.cy : QWIDGETSIZE_MAX);
}
