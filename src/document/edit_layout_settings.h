// The text layout settings that every editor pane of a document takes from the options: the tab
// stop, row and character spacing and the margins. UI thread only.
#pragma once

class CEditCtrl;
class CEditData;

// Applies TABSTOP (0 means 4), ROW_SPACE, CHAR_SPACE, TOP_SPACE and LEFT_SPACE to edit over text;
// a spacing or margin change scrolls the pane back to its start.
void ApplyEditLayoutSettings(CEditCtrl* edit, CEditData* text);
