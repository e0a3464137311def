// Small pieces both object bars share: where their filter histories live, moving a child only
// when its place changes, and the hook through which the main frame writes the assigned keys
// into the bars' context menus. UI thread only.
#pragma once

#include "platform/base/cstring.h"

class CMenu;
class CWnd;
struct oci_dataset;
struct rx_pattern;

// "data/<fileName>" in the program's folder.
CString FilterHistoryPath(const WCHAR* fileName);
// Moves and sizes child (client coordinates of its parent) and repaints it, only on a change.
void PlaceChild(CWnd& child, int x, int y, int cx, int cy);
// The bottom of child in its parent's client coordinates.
int BottomOf(const CWnd& child);

// The main frame installs the writer of its key texts; without one the menus show none.
using MenuShortcutTextWriter = void (*)(CMenu* menu);
void SetMenuShortcutTextWriter(MenuShortcutTextWriter writer);
void ApplyMenuShortcutTexts(CMenu* menu);

// Whether the lower-cased text matches the bars' name filter anywhere.
bool FilterMatches(rx_pattern* regex, const WCHAR* text);

// The index of the dataset's column named name, or -1.
int ColumnIndex(const oci_dataset* ds, const WCHAR* name);
