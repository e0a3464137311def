// CSplitterWnd: what the panes of a splitter rely on: its row and column counts and the style
// of its shared scroll bars, which a pane may change and have the splitter lay out again.
// The concrete splitter (panes, shared bars, dragging) derives from it. UI thread only.
#pragma once

#include "platform/ui/wnd.h"

class CSplitterWnd : public CWnd {
public:
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    // WS_VSCROLL and WS_HSCROLL: which shared bars the splitter shows.
    DWORD GetScrollStyle() const { return m_dwScrollStyle; }
    void SetScrollStyle(DWORD style) { m_dwScrollStyle = style & (WS_VSCROLL | WS_HSCROLL); }
    // Places panes and shared bars after a change of size or scroll style.
    virtual void RecalcLayout() = 0;

protected:
    int m_nRows = 1;
    int m_nCols = 1;
    DWORD m_dwScrollStyle = 0;
};
