// The measuring context: how the text model, the width cache and printing ask a font for
// character widths without a window. The window layer implements it on its font metrics;
// tests use a fixed-width measurer. Owned by whoever creates it; one thread at a time.
#pragma once

class CMeasureDC {
public:
    virtual ~CMeasureDC() = default;

    // Pixel width of one character; a code point above U+FFFF is measured as its pair.
    virtual int MeasureChar(unsigned cp) = 0;
    // True for a font whose characters all share one pitch.
    virtual bool IsFixedPitch() = 0;
    // Widths of U+0020..U+007E in one call (95 entries); a font may answer them at once.
    virtual void MeasureAscii(int* widths)
    {
        for (unsigned c = 0x20; c <= 0x7E; ++c)
            widths[c - 0x20] = MeasureChar(c);
    }
};
