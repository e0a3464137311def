// DrawTextRun: draws a run of one line's text with the advances of the width cache, so that
// painted positions match the measured ones exactly; tabs to tab stops or as one space. Shared
// by the editor's painter, the grid and printing. UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CCharWidthCache;
class CDC;
class CMeasureDC;

// Tab rules
inline constexpr int kTabToStops = 0;
inline constexpr int kTabAsSpace = 1;
// At most this many units go to one text call.
inline constexpr int kTextRunChunk = 100;

// True when the rectangle lies (partly) in the context's clip area.
bool RectVisibleIn(const CDC* dc, const RECT& rect);

// Draws n units of text into rect (clipped to it) at rect.top + yOffset, starting at
// rect.left + xOffset; tab stops count from tabOrigin. Returns the x where the run ended.
// clipDc decides which parts are drawn at all (the paint DC when drawing into a memory DC).
int DrawTextRun(int tabRule, CDC* dc, const CDC* clipDc, const WCHAR* text, int n, const RECT& rect,
                CCharWidthCache& cache, CMeasureDC* measure, int tabOrigin, UINT options,
                int yOffset, int xOffset);
