// CResultPaneHost: what the views of an SQL document ask of the frame that holds them about its
// lower pane (the result text or the result grid): which one it shows, and to show another.
// The child frame implements it; a view whose frame does not simply does without. UI thread.
#pragma once

class CResultPaneHost {
public:
    virtual ~CResultPaneHost() = default;
    // RESULT_PANE_TEXT, RESULT_PANE_GRID or RESULT_PANE_TOGGLE (view_hints.h).
    virtual void ShowResultPane(int pane) = 0;
    virtual int GetResultPane() const = 0;
};
