// Test measurer: every character is `narrow` pixels wide, East Asian wide characters (and
// pictographs) twice that, or 2 x narrow - 1 with `odd_wide`. Counts the characters it was
// asked to measure, so tests can see what a cache measured again.
#pragma once

#include "text/measure_dc.h"

#include <vector>

class FixedWidthMeasurer : public CMeasureDC {
public:
    explicit FixedWidthMeasurer(int narrow = 8, bool odd_wide = false, bool fixed_pitch = true)
        : m_narrow(narrow), m_oddWide(odd_wide), m_fixedPitch(fixed_pitch)
    {
    }

    int MeasureChar(unsigned cp) override;
    bool IsFixedPitch() override { return m_fixedPitch; }

    static bool IsWide(unsigned cp);
    int WideWidth() const { return m_oddWide ? 2 * m_narrow - 1 : 2 * m_narrow; }

    std::vector<unsigned> measured;

private:
    int m_narrow;
    bool m_oddWide;
    bool m_fixedPitch;
};
