// Full-width and half-width forms: the one-character folding of width-insensitive matching and
// the whole-string conversions of the editor's width commands. Stateless; any thread.
#pragma once

#include "platform/base/win_types.h"

#include <cstdint>

// U+FF01..U+FF5D to U+0021..U+007D and six symbols to their ASCII forms; all else unchanged.
uint32_t width_fold_char(uint32_t cp);

// First position holding the code point, stepping over pairs; null when absent.
const WCHAR* wstr_find_cp(const WCHAR* s, uint32_t cp);

// Both write a terminated result into destination and return 1 when a character fell into a
// converted range. The destination needs room for the source length (full width) or twice it
// (half width, voiced letters split) plus the terminator.
int wstr_to_fullwidth(const WCHAR* source, WCHAR* destination, int ascii, int kana);
int wstr_to_halfwidth(const WCHAR* source, WCHAR* destination, int ascii, int kana);

// The common signature through which a caller holds either conversion.
using wstr_width_convert_fn = int (*)(const WCHAR* source, WCHAR* destination, int ascii, int kana);
