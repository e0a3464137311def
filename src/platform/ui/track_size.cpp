// Window tracking sizes as Qt size constraints of the window's frame widget, which also bound
// the sizes that code gives the window, as the platform does for a sizable window. A dialog on
// Qt layouts is never made smaller than its controls need.
#include "platform/ui/track_size.h"

#include "platform/ui/wnd_impl.h"

#include <QLayout>
#include <QWidget>

void SetWindowTrackSize(CWnd* wnd, CSize minSize, CSize maxSize)
{
    QWidget* frame = wnd->GetWidget();
    if (frame == nullptr)
        return;
    // Never below what a laid-out dialog's controls need.
    QSize least(minSize.cx, minSize.cy);
    if (QLayout* layout = wnd->GetClientWidget()->layout())
        least = least.expandedTo(layout->totalMinimumSize() + frame->size() -
                                 wnd->GetClientWidget()->size());
    frame->setMinimumSize(least);
    frame->setMaximumSize(maxSize.cx > 0 ? maxSize.cx : QWIDGETSIZE_MAX,
                          maxSize.cy > 0 ? maxSize.cy : QWIDGETSIZE_MAX);
    // A hidden window the constraints resized gets no resize event: lay it out now.
    ImplOf(wnd)->Layout();
}
