// The control and punctuation characters the text model and the SQL scanners test for by name.
#pragma once

#include "platform/base/win_types.h"

inline constexpr WCHAR kCR = u'\r';
inline constexpr WCHAR kLF = u'\n';
inline constexpr WCHAR kTab = u'\t';
inline constexpr WCHAR kSpace = u' ';
inline constexpr WCHAR kApostrophe = u'\'';
// The ideographic (full-width) space.
inline constexpr WCHAR kWideSpace = 0x3000;
