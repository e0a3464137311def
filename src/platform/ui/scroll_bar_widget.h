// The Qt side of a scroll bar: shows a ScrollBarState in a QScrollBar and turns what the user
// does with it into scroll codes, leaving the position to whoever handles them, as the
// platform's bars do. Used by CWnd's standard bars and by CScrollBar. UI thread only.
#pragma once

#include "platform/ui/scroll_info.h"

#include <functional>

class QScrollBar;

// notify(code, position): SB_* code and, for SB_THUMBTRACK and SB_THUMBPOSITION, the thumb's
// position (the track position is also in the state for SIF_TRACKPOS).
void ConnectScrollBarWidget(QScrollBar* widget, ScrollBarState* state,
                            std::function<void(UINT code, int pos)> notify);
void SyncScrollBarWidget(QScrollBar* widget, const ScrollBarState& state);
