// Small pieces both object bars share: where their filter histories live, moving a child only
// when its place changes, the hook through which the main frame writes the assigned keys
// into the bars' context menus, and the name filter's pass over a bar's rows. UI thread only.
#pragma once

#include "platform/base/cstring.h"

#include <functional>
#include <vector>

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

// The texts of one row the name filter looks at; a null comment is not searched.
struct FilterTexts {
    const WCHAR* name;
    const WCHAR* comment;
};

// Which of count rows the name filter keeps: a row stays when its lower-cased name or comment
// matches anywhere. The pass runs on the window thread, so it has one step budget for all its
// rows (each text searched earns a little, as each start of a search does) and stops when Esc
// is down; a stopped pass keeps every row and leaves RX_TOO_COMPLEX or RX_CANCELLED in *stop
// (0 otherwise). A null regex keeps every row.
std::vector<bool> FilterRows(rx_pattern* regex, int count,
                             const std::function<FilterTexts(int row)>& textsOf, int* stop);
// Puts why a filter pass stopped into the status bar of the bar's frame.
void ReportFilterStop(CWnd& bar, int stop);

// The index of the dataset's column named name, or -1.
int ColumnIndex(const oci_dataset* ds, const WCHAR* name);
