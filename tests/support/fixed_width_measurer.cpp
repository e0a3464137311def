/*
 * Gives each code point a width by looking it up in a table of wide ranges, and logs each request,
 * repeats included.
 */
#include "support/fixed_width_measurer.h"

bool FixedWidthMeasurer::IsWide(unsigned cp)
{
    struct Range {
        unsigned first;
        unsigned last;
    };
    static const Range kWide[] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},  {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},  {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x20000, 0x3FFFD}};
    for (const Range& r : kWide)
        if (cp >= r.first && cp <= r.last)
            return true;
    return false;
}

int FixedWidthMeasurer::MeasureChar(unsigned cp)
{
    measured.push_back(cp);
    // The low half of a surrogate pair adds no width. A high half is in no wide range, so it
    // counts as narrow.
    if (cp >= 0xDC00 && cp <= 0xDFFF)
        return 0;
    return IsWide(cp) ? WideWidth() : m_narrow;
}
