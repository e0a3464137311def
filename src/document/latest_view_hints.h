// What a running script asks of its document's views where only the last request counts: the
// lower pane to show and the status-bar text. The execution dialog holds them and shows the
// last ones once per display frame, before any hint whose reaction may depend on them, and at
// the end of the run, so a script of many statements does not switch and lay out the lower
// pane for each. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CDocument;

class LatestViewHints {
public:
    // Holds a pane switch (not a toggle) or a status text; false for any other hint.
    bool Hold(LPARAM hint, void* object);
    // Whether a hint's reaction is the same whatever pane or status text is held: what only
    // adds to the result text, the grid's message and result.
    static bool PassesHeld(LPARAM hint);
    // Whether a hint's reaction writes the status bar: a grid result writes its message there,
    // so a status text held before it must reach the views first.
    static bool WritesStatus(LPARAM hint);
    // Dispatches a held status text alone; a held pane switch stays held.
    void ShowStatus(CDocument* doc);
    // Dispatches what is held to doc in the order it came, then holds nothing.
    void Show(CDocument* doc);

private:
    int m_pane = 0; // 0: none held
    bool m_hasStatus = false;
    bool m_statusAfterPane = false;
    CString m_status;
};
