// The text layout settings that every editor pane of a document takes from the options: the tab
// stop, row and character spacing and the margins; the options sheet's preview editor takes its
// own values the same way. UI thread only.
#pragma once

class CEditCtrl;
class CEditData;

struct EditLayout {
    int tabStop = 4;
    int rowSpace = 0;
    int charSpace = 0;
    int topSpace = 0;
    int leftSpace = 0;
};

// Applies layout to edit over text; a spacing or margin change scrolls the pane back to its start
// and measures the font again.
void ApplyEditLayout(CEditCtrl* edit, CEditData* text, const EditLayout& layout);
// Applies TABSTOP (0 means 4), ROW_SPACE, CHAR_SPACE, TOP_SPACE and LEFT_SPACE.
void ApplyEditLayoutSettings(CEditCtrl* edit, CEditData* text);
