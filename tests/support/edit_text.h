// Test helpers for text models: the whole text with rows joined by LF, and a fresh model
// holding a given text with its undo history emptied.
#pragma once

#include "text/edit_data.h"

#include <string>

std::u16string AllText(const CEditData& data);
void LoadText(CEditData& data, const std::u16string& text);
