// How the resizable dialogs remember their size between runs: the WIDTH and HEIGHT entries of
// their own profile section, and a floor under what was stored. UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CWnd;

// A stored size is taken only above its minimum; both compare as unsigned, as stored, so a
// negative value falls back to the minimum too.
int StoredAtLeast(int stored, int minimum);

// Gives the window the size stored in WIDTH and HEIGHT of section when both are larger than
// smallest; otherwise the window keeps the size it has.
void RestoreWindowSize(CWnd* window, LPCWSTR section, int smallest);

// Writes the window's outer width and height to WIDTH and HEIGHT of section.
void SaveWindowSize(const CWnd* window, LPCWSTR section);
