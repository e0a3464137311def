// Test helpers for text models: the whole text with rows joined by LF, a fresh model holding a
// given text with its undo history emptied, and typing a text one character at a time.
#pragma once

#include "text/edit_data.h"

#include <string>
#include <string_view>

std::u16string AllText(const CEditData& data);
void LoadText(CEditData& data, const std::u16string& text);
void TypeAll(CEditData& data, std::u16string_view text);
