// Password scrambling: each UTF-16 unit mixed with its position, written as four hex digits.
#include "app/password_scramble.h"

namespace {

// Turns a password into hexadecimal text and back by XOR with a mask that depends on the position;
// applying the same mask twice restores the unit.
constexpr int kDigitsPerUnit = 4;

WCHAR mask_of(int position)
{
    // Position 0 gives 5A3C and position 1 gives 5C2F, so "AA" is stored as 5A7D5C6E. The cast
    // keeps the low 16 bits.
    return static_cast<WCHAR>(0x5A3C + 0x1F3 * position);
}

int hex_value(WCHAR ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    // Lower-case digits are refused, matching the upper-case %04X output.
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

} // namespace

CString scramble_password(const CString& plain)
{
    CString stored;
    for (int i = 0; i < plain.GetLength(); ++i)
        stored.AppendFormat(u"%04X", static_cast<unsigned>(plain[i] ^ mask_of(i)));
    return stored;
}

CString unscramble_password(const CString& stored)
{
    // Malformed and empty text both give an empty result.
    if (stored.GetLength() % kDigitsPerUnit != 0)
        return CString();
    CString plain;
    for (int i = 0; i * kDigitsPerUnit < stored.GetLength(); ++i) {
        unsigned unit = 0;
        for (int d = 0; d < kDigitsPerUnit; ++d) {
            const int digit = hex_value(stored[i * kDigitsPerUnit + d]);
            if (digit < 0)
                return CString();
            unit = unit * 16 + static_cast<unsigned>(digit);
        }
        plain += static_cast<WCHAR>(unit ^ mask_of(i));
    }
    return plain;
}

CString unscramble_password_legacy(const CString& stored)
{
    return stored;
}
