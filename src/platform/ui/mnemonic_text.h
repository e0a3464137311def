// Control texts with mnemonics: "&F" shows F underlined, "&&" shows one "&".
// UI thread only (drawing).
#pragma once

#include <string>
#include <string_view>

class CDC;

struct MnemonicText {
    std::u16string shown;
    int underline = -1; // index in shown of the underlined character, -1 for none
};

MnemonicText SplitMnemonic(std::u16string_view text);

// Draws the text as shown at x, y (top) in the DC's font and colour, its mnemonic underlined.
void DrawMnemonicText(CDC& dc, int x, int y, const MnemonicText& text);
