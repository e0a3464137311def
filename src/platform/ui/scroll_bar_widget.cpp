// Qt moves a slider itself; the platform's bars only report. Each action is reported and the
// slider put back where the state says, so only the handler's SetScrollPos moves it.
#include "platform/ui/scroll_bar_widget.h"

#include "platform/ui/messages.h"
#include "platform/ui/wnd_impl.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Joins a QScrollBar to a ScrollBarState in both directions. User actions become scroll codes for
// the notify callback, and SyncScrollBarWidget copies the state back to the widget with its
// signals blocked, so that a copy is not reported as a user action. The state must outlive the
// connections, which keep a pointer to it.
UINT CodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return SB_ENDSCROLL;
    }
}

} // namespace

void ConnectScrollBarWidget(QScrollBar* widget, ScrollBarState* state,
                            std::function<void(UINT code, int pos)> notify)
{
    QObject::connect(widget, &QAbstractSlider::actionTriggered, widget,
                     [widget, state, notify](int action) {
                         WndEventScope scope;
                         if (action == QAbstractSlider::SliderMove) {
                             // sliderPosition already holds the dragged place here, while the
                             // widget's value may still be the old one.
                             state->BeginTrack(widget->sliderPosition());
                             notify(SB_THUMBTRACK, state->TrackPos());
                             return;
                         }
                         if (action == QAbstractSlider::SliderNoAction)
                             return;
                         {
                             // Qt takes the slider position as its value after this signal, so
                             // resetting it cancels Qt's own step. From 20, a line step is put
                             // back to 20 and reported; a handler that sets 25 leaves the bar at
                             // 25.
                             QSignalBlocker block(widget);
                             widget->setSliderPosition(state->Pos());
                         }
                         // The position travels only with the thumb codes.
                         notify(CodeOfAction(action), 0);
                         notify(SB_ENDSCROLL, 0);
                     });
    QObject::connect(widget, &QAbstractSlider::sliderReleased, widget, [widget, state, notify] {
        WndEventScope scope;
        // Tracking ends only after SB_THUMBPOSITION, so a handler asking for SIF_TRACKPOS still
        // gets the released place. The final sync moves the slider to the position the handler
        // stored, or back if it stored none.
        int track = state->TrackPos();
        notify(SB_THUMBPOSITION, track);
        state->EndTrack();
        notify(SB_ENDSCROLL, 0);
        SyncScrollBarWidget(widget, *state);
    });
}

void SyncScrollBarWidget(QScrollBar* widget, const ScrollBarState& state)
{
    if (widget == nullptr)
        return;
    QSignalBlocker block(widget);
    // The range goes first because setValue clamps to it. Its end is the largest position and not
    // the range maximum: 0 to 100 with a page of 10 ends at 91.
    widget->setRange(state.Min(), state.Limit());
    widget->setPageStep(static_cast<int>(std::max<UINT>(state.Page(), 1)));
    widget->setSingleStep(1);
    // During a drag the slider stays under the user's hand.
    if (!widget->isSliderDown())
        widget->setValue(state.Pos());
    widget->setEnabled(state.DisabledArrows() != ESB_DISABLE_BOTH);
}
