// Mnemonic prefixes of control texts, and drawing them as the platform shows them.
#include "platform/ui/mnemonic_text.h"

#include "platform/ui/dc.h"

// Parses a control text into its shown characters and the mnemonic's index, which the drawing
// turns into a one-pixel bar under that character.
MnemonicText SplitMnemonic(std::u16string_view text)
{
    MnemonicText result;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone "&" at the end is shown as typed.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            // The first mark wins and "&&" marks nothing: "R&&D &F&G" shows "R&D FG" with
            // underline 4.
            if (text[i] != u'&' && result.underline < 0)
                result.underline = static_cast<int>(result.shown.size());
        }
        result.shown.push_back(text[i]);
    }
    return result;
}

void DrawMnemonicText(CDC& dc, int x, int y, const MnemonicText& text)
{
    const int length = static_cast<int>(text.shown.size());
    dc.TextOut(x, y, text.shown.c_str(), length);
    if (text.underline < 0 || text.underline >= length)
        return;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int left = x + dc.GetTextExtent(text.shown.c_str(), text.underline).cx;
    const int right = x + dc.GetTextExtent(text.shown.c_str(), text.underline + 1).cx;
    const int line = y + tm.tmAscent + 1;
    CRect bar(left, line, right, line + 1);
    // FillSolidRect changes the DC's background colour, so the old one is kept and put back for
    // later text.
    const COLORREF background = dc.GetBkColor();
    dc.FillSolidRect(&bar, dc.GetTextColor());
    dc.SetBkColor(background);
}
