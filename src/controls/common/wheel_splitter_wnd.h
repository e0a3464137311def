// CWheelSplitterWnd: the splitter of the document windows. The wheel scrolls the active pane
// by one line a notch; a pane made by splitting starts at the scroll positions of the pane it
// came from; after panes are joined the document's views get the owner's join hint; and only
// the splitter's own shared bars scroll its panes. UI thread only; the owner sets m_joinHint
// before panes can be joined.
#pragma once

#include "platform/ui/splitter_wnd.h"

class CWheelSplitterWnd : public CSplitterWnd {
public:
    // Hint sent with UpdateAllViews after a row or column was deleted; 0 sends none.
    int m_joinHint = 0;

    BOOL SplitRow(int cyBefore) override;
    BOOL SplitColumn(int cxBefore) override;
    void DeleteRow(int row) override;
    void DeleteColumn(int col) override;

protected:
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

private:
    void SendJoinHint();
};
