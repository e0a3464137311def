// Whether a font face can be the editor font: the "-FONT=" switch of the command line names one
// for the run. UI thread only (asks the toolkit's font database).
#pragma once

#include "platform/base/win_types.h"

// True when an installed font family of that name (letter case aside) has Japanese glyphs, the
// platform's Shift_JIS character set. A name too long for a face-name field (32 characters or
// more) names no font.
bool IsJapaneseFontInstalled(const WCHAR* face);
