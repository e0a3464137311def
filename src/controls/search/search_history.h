// The search histories the find, replace and filter dialogs keep in the settings store: one
// profile section per history, entries "0".."9" newest first, each text once, with the options
// of its last use at "status_0".."status_9" where the history keeps them; and the exchange of
// a text with a history combo box. UI thread only.
#pragma once

#include "platform/base/cstring.h"

class CComboBox;

inline constexpr int SEARCH_HISTORY_MAX = 10;
inline constexpr int HISTORY_BIT_REGEX = 1;
inline constexpr int HISTORY_BIT_CASE = 2;
inline constexpr int HISTORY_BIT_WIDTH = 4;

// The find texts of the three dialogs (with option bits) and the replacement texts (without).
inline constexpr const WCHAR* kSearchTextSection = u"SEARCH_TEXT";
inline constexpr const WCHAR* kReplaceTextSection = u"REPLACE_TEXT";

int search_history_bits(int useRegex, int matchCase, int matchWidth);

// Empties the combo's list and fills it with the section's entries up to the first missing
// one; with bits (an array of count ints) also their option bits.
void load_search_history(const WCHAR* section, int* bits, CComboBox* combo, int count);
// Puts text at the top of the section's history (its bits with withBits), dropping an older
// equal entry, the empty ones and those past count. Nothing is written when entry 0 is already
// text with the same bits. A store that cannot be written keeps the history as it was.
void save_search_history(const WCHAR* section, const WCHAR* text, int bits, int count,
                         BOOL withBits);

enum ComboExchange { COMBO_GET_TEXT, COMBO_PUT_TEXT };
// Get: text := what the combo shows. Put: selects the entry equal to text (letter case counts),
// or inserts a non-empty text as entry 0 and selects it.
void exchange_combo_text(ComboExchange mode, CComboBox* combo, CString& text);
