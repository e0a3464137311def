// The view hints the frames send and the result pane codes of a document window. The values
// are the document views' hint numbers. Header-only.
#pragma once

#include "platform/base/win_types.h"

inline constexpr LPARAM HINT_FRAME_MOVED = 115;
inline constexpr LPARAM HINT_RESULT_PANE_CHANGED = 1004;
inline constexpr LPARAM HINT_GRID_CALC_CHANGED = 1010;
inline constexpr LPARAM HINT_CHILD_FOCUSED = 1011;
inline constexpr LPARAM HINT_CHILD_MDIACTIVATE = 1022;
inline constexpr LPARAM HINT_GRID_SPLIT = 2000;
inline constexpr LPARAM HINT_EDITOR_SPLIT = 2001;

inline constexpr int RESULT_PANE_TEXT = 102;
inline constexpr int RESULT_PANE_GRID = 103;
inline constexpr int RESULT_PANE_TOGGLE = 199;
