// The platform's frame and state drawing that owner-drawn controls use: edges, push-button
// frames and a monochrome bitmap drawn through a context. UI thread only.
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/geometry.h"

class CDC;

inline constexpr UINT EDGE_ETCHED = 0x6;
inline constexpr UINT EDGE_BUMP = 0x9;
inline constexpr UINT BF_RECT = 0xF;
inline constexpr UINT DFC_BUTTON = 4;
inline constexpr UINT DFCS_BUTTONPUSH = 0x10;
inline constexpr UINT DFCS_PUSHED = 0x200;

// An etched (grooved) edge round the rectangle; other edges draw the same.
BOOL DrawEdge(CDC* dc, RECT* rect, UINT edge, UINT flags);
// A push-button frame, sunken when DFCS_PUSHED; only DFC_BUTTON with DFCS_BUTTONPUSH.
BOOL DrawFrameControl(CDC* dc, RECT* rect, UINT type, UINT state);
// A monochrome bitmap of width x rows, one 16-bit row each (the first byte's bits from the
// left, then the second's); 0 bits are drawn in the context's text colour, 1 bits are left.
void DrawMonoBitmap(CDC* dc, int x, int y, const BYTE* rows, int width, int height);
