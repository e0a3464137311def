// Holding the last pane switch and status text of a run, and showing them.
#include "document/latest_view_hints.h"

#include "document/view_hints.h"

// Keeps the newest pane switch and the newest status text, plus which of the two came last, and
// sends them to the views later. Hold takes in those two kinds of hint and overwrites what it
// held; Show sends both in that order, ShowStatus the text alone.
bool LatestViewHints::Hold(LPARAM hint, void* object)
{
    if (hint == HINT_SHOW_RESULT_PANE && ResultPaneOf(object) != RESULT_PANE_TOGGLE) {
        m_pane = ResultPaneOf(object);
        m_statusAfterPane = false;
        return true;
    }
    if (hint == HINT_STATUS_TEXT) {
        m_status = object != nullptr ? static_cast<const WCHAR*>(object) : u"";
        m_hasStatus = true;
        m_statusAfterPane = true;
        return true;
    }
    return false;
}

bool LatestViewHints::PassesHeld(LPARAM hint)
{
    switch (hint) {
    case HINT_OUTPUT_APPEND:
    case HINT_OUTPUT_BEGIN:
    case HINT_OUTPUT_SEPARATOR:
    case HINT_OUTPUT_HOLD:
    case HINT_OUTPUT_RELEASE:
    case HINT_GRID_MESSAGE:
    case HINT_GRID_RESULT:
        return true;
    default:
        return false;
    }
}

bool LatestViewHints::WritesStatus(LPARAM hint)
{
    return hint == HINT_GRID_RESULT;
}

void LatestViewHints::ShowStatus(CDocument* doc)
{
    if (!m_hasStatus)
        return;
    m_hasStatus = false;
    // A copy is sent, so a new text held while the views react cannot change the one being
    // delivered.
    const CString text = m_status;
    DispatchViewHint(doc, HINT_STATUS_TEXT, HintText(text));
}

void LatestViewHints::Show(CDocument* doc)
{
    const int pane = m_pane;
    const bool status = m_hasStatus;
    const bool statusLast = m_statusAfterPane;
    const CString text = m_status;
    // The state is emptied before anything is dispatched, so what a view's reaction causes to be
    // held stays for the next Show.
    m_pane = 0;
    m_hasStatus = false;
    if (status && !statusLast)
        DispatchViewHint(doc, HINT_STATUS_TEXT, HintText(text));
    if (pane != 0)
        DispatchViewHint(doc, HINT_SHOW_RESULT_PANE, ResultPaneHint(pane));
    if (status && statusLast)
        DispatchViewHint(doc, HINT_STATUS_TEXT, HintText(text));
}
