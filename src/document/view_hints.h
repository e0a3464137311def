// The view update hints: every number by which documents, frames, bars and the execution engine
// tell a document's views what changed (UpdateAllViews), the pane codes some of them carry, and
// the dispatch of a worker's hint or hint batch. Views react in OnUpdate and ignore the rest.
// A text a hint points at lives only during the call. UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CDocument;

inline constexpr LPARAM HINT_FRAME_MOVED = 115;
inline constexpr LPARAM HINT_FONT_CHANGED = 1001;
inline constexpr LPARAM HINT_RELAYOUT = 1002;
inline constexpr LPARAM HINT_DOC_SAVED = 1003;
inline constexpr LPARAM HINT_RESULT_PANE_CHANGED = 1004;
inline constexpr LPARAM HINT_CLEAR_SELECTION = 1006;
inline constexpr LPARAM HINT_GRID_RESULT = 1007;
inline constexpr LPARAM HINT_GRID_MESSAGE = 1008;
inline constexpr LPARAM HINT_GRID_CALC_CHANGED = 1010;
inline constexpr LPARAM HINT_CHILD_FOCUSED = 1011;
inline constexpr LPARAM HINT_SAVE_SCROLL = 1020;
inline constexpr LPARAM HINT_RESTORE_SCROLL = 1021;
inline constexpr LPARAM HINT_CHILD_MDIACTIVATE = 1022;
inline constexpr LPARAM HINT_FIND_TEXT = 1101;
inline constexpr LPARAM HINT_INSERT_STATEMENT = 1102;
inline constexpr LPARAM HINT_PASTE_TEXT = 1103;
inline constexpr LPARAM HINT_INSERT_NAMES = 1110;
inline constexpr LPARAM HINT_SHOW_RESULT_PANE = 1200;
inline constexpr LPARAM HINT_SHOW_ERROR_POS = 1201;
inline constexpr LPARAM HINT_ACTIVATE_GRID = 1202;
inline constexpr LPARAM HINT_OUTPUT_APPEND = 1301;
inline constexpr LPARAM HINT_OUTPUT_BEGIN = 1302;
inline constexpr LPARAM HINT_OUTPUT_CLEAR = 1303;
inline constexpr LPARAM HINT_OUTPUT_SEPARATOR = 1304;
inline constexpr LPARAM HINT_STATUS_TEXT = 1305;
// Around a run of queued output: the result text may gather the appends and show them at once.
inline constexpr LPARAM HINT_OUTPUT_HOLD = 1306;
inline constexpr LPARAM HINT_OUTPUT_RELEASE = 1307;
inline constexpr LPARAM HINT_GRID_SWAPPED = 1401;
inline constexpr LPARAM HINT_GRID_CHANGED = 1402;
// After a run: the document's first grid view fits its columns to the data when it is shown;
// the object is the run's cancel flag (const oci_cancel_flag*), which stops the fit.
inline constexpr LPARAM HINT_GRID_AUTOFIT = 1403;
inline constexpr LPARAM HINT_APPLY_SETTINGS = 1500;
inline constexpr LPARAM HINT_WORD_WRAP_CHANGED = 1501;
inline constexpr LPARAM HINT_CLOSE_POPUPS = 1600;
inline constexpr LPARAM HINT_GRID_SPLIT = 2000;
inline constexpr LPARAM HINT_EDITOR_SPLIT = 2001;
inline constexpr LPARAM HINT_SET_TITLE = 2010;
inline constexpr LPARAM HINT_BATCH = 2100;
inline constexpr LPARAM HINT_BATCH_END = 2101;

// Pane codes of HINT_SHOW_RESULT_PANE, HINT_ACTIVATE_GRID and HINT_GRID_SWAPPED, passed as the
// hint pointer's value.
inline constexpr int RESULT_PANE_TEXT = 102;
inline constexpr int RESULT_PANE_GRID = 103;
inline constexpr int RESULT_PANE_TOGGLE = 199;

// A pane code as the hint pointer carries it.
inline void* ResultPaneHint(int pane)
{
    return reinterpret_cast<void*>(static_cast<INT_PTR>(pane));
}
inline int ResultPaneOf(void* hintObject)
{
    return static_cast<int>(reinterpret_cast<INT_PTR>(hintObject));
}

// One entry of a hint batch; an array of them ends with {HINT_BATCH_END, null}.
struct ViewHint {
    LPARAM hint;
    void* object;
};

// UpdateAllViews(null, hint, object) on doc; a HINT_BATCH walks its array in order and
// dispatches each pair as if it came alone (a nested batch included). A HINT_SHOW_ERROR_POS
// may carry the message whose position it shows: it becomes this thread's g_msg_buf first.
// Nothing for a null doc.
void DispatchViewHint(CDocument* doc, LPARAM hint, void* object);

// A hint's text argument: the views read it and never write through it.
inline WCHAR* HintText(const WCHAR* text)
{
    return const_cast<WCHAR*>(text);
}
