// DrawTextRun: tabs one call each, other text in chunks of at most 100 units with width arrays.
#include "controls/common/draw_text_run.h"

#include "platform/ui/dc.h"
#include "text/char_width_cache.h"

#include <algorithm>
#include <vector>

// Draws one line's text piece by piece with explicit advances, so the position x kept here, not
// the device's, decides where the next piece starts. A pass of the loop takes either one tab or a
// chunk of tab-free units, clips it to the part of rect it covers and moves x on, held at
// rect.right. RectVisibleIn lets a text chunk skip its output call when the clip box misses it; a
// null context counts as visible, and rectangles that merely touch do not overlap.
bool RectVisibleIn(const CDC* dc, const RECT& rect)
{
    if (dc == nullptr)
        return true;
    CRect clip;
    if (dc->GetClipBox(&clip) == NULLREGION)
        return false;
    return std::max(clip.left, rect.left) < std::min(clip.right, rect.right) &&
           std::max(clip.top, rect.top) < std::min(clip.bottom, rect.bottom);
}

int DrawTextRun(int tabRule, CDC* dc, const CDC* clipDc, const WCHAR* text, int n, const RECT& rect,
                CCharWidthCache& cache, CMeasureDC* measure, int tabOrigin, UINT options,
                int yOffset, int xOffset)
{
    if (rect.right < rect.left)
        return rect.left;
    const int y = rect.top + yOffset;
    int x = rect.left + xOffset;
    const int spacing = cache.m_spacing;
    // At least 1, because the tab branch takes a remainder by it and a zero width or tab size
    // would divide by zero.
    const int tabStop = std::max(1, (cache.GetWidth(measure, u'x') + spacing) * cache.m_tabSize);
    std::vector<int> widths;
    int i = 0;
    while (i < n) {
        if (text[i] == u'\t') {
            // Adding tabStop before the second remainder keeps the result non-negative when x is
            // left of tabOrigin. With tabStop 32, a distance of -10 gives 22 and an advance of 10;
            // a distance of 40 gives 8 and an advance of 24.
            int advance = tabRule == kTabAsSpace
                              ? cache.GetAdvance(measure, u' ')
                              : tabStop - ((x - tabOrigin) % tabStop + tabStop) % tabStop;
            CRect clip(std::max(x, static_cast<int>(rect.left)), rect.top,
                       std::min(x + advance, static_cast<int>(rect.right)), rect.bottom);
            const WCHAR space = u' ';
            dc->ExtTextOut(x, y, options, &clip, &space, 1, &advance);
            x = std::min(static_cast<int>(rect.right), x + advance);
            ++i;
            continue;
        }
        int count = 0;
        while (i + count < n && count < kTextRunChunk && text[i + count] != u'\t')
            ++count;
        // Never split a surrogate pair between two calls.
        if (count == kTextRunChunk && i + count < n && IS_LOW_SURROGATE(text[i + count]) &&
            IS_HIGH_SURROGATE(text[i + count - 1]))
            --count;
        // Zero-filled because the loop skips the second unit of a surrogate pair, which leaves the
        // pair's whole advance on the first.
        widths.assign(static_cast<std::size_t>(count), 0);
        int total = 0;
        for (int k = 0; k < count; ++k) {
            WCHAR c = text[i + k];
            unsigned cp = c;
            if (IS_HIGH_SURROGATE(c) && k + 1 < count && IS_LOW_SURROGATE(text[i + k + 1]))
                cp = 0x10000 + ((c - 0xD800u) << 10) + (text[i + k + 1] - 0xDC00u);
            else if (IS_LOW_SURROGATE(c) && k > 0 && IS_HIGH_SURROGATE(text[i + k - 1]))
                continue;
            widths[static_cast<std::size_t>(k)] = cache.GetAdvance(measure, cp);
            total += widths[static_cast<std::size_t>(k)];
        }
        CRect clip(std::max(x, static_cast<int>(rect.left)), rect.top,
                   std::min(x + total, static_cast<int>(rect.right)), rect.bottom);
        if (std::min(x + total, static_cast<int>(rect.right)) > 0 && RectVisibleIn(clipDc, clip))
            dc->ExtTextOut(x, y, options, &clip, text + i, static_cast<UINT>(count), widths.data());
        x = std::min(static_cast<int>(rect.right), x + total);
        i += count;
    }
    return x;
}
