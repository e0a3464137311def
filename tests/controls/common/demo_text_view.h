// A small text view for tests and for looking at: the lines of a CEditData with line numbers
// in a fixed band, in a CScrollWnd that scrolls by rows and by the width of "x". It measures
// through the width cache of the text's display data, as the editor does.
// The text stays owned by the caller. UI thread only.
#pragma once

#include "controls/common/scroll_wnd.h"
#include "platform/ui/font.h"

class CEditData;

class DemoTextView : public CScrollWnd {
public:
    explicit DemoTextView(CEditData& data);
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    int RowHeight() const { return m_rowHeight; }
    int CharWidth() const { return m_charWidth; }
    int MarginWidth() const { return m_marginWidth; }

    int GetHPageCount() override;
    int GetVPageCount() override;
    int GetFixedWidth() override { return m_marginWidth; }
    int GetFixedHeight() override { return 0; }
    int GetTotalWidth() override;
    int GetTotalHeight() override;
    int GetHPixelDelta(int from, int to) override { return (from - to) * m_charWidth; }
    int GetVPixelDelta(int from, int to) override { return (from - to) * m_rowHeight; }
    int GetVScrollMax() override;
    int GetVScrollPage() override { return GetVPageCount(); }
    int GetHScrollMax() override;
    int GetHScrollPage() override { return GetHPageCount(); }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;

private:
    void PaintRow(CDC& dc, int row, int y, int clientWidth);

    CEditData& m_data;
    CFont m_font;
    int m_rowHeight = 1;
    int m_charWidth = 1;
    int m_marginWidth = 0;
    int m_widest = 0;
};
