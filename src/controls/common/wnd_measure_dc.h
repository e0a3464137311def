// CWndMeasureDC: the measuring context on the window layer: a window's DC (taken on first use)
// with a font selected, measuring through the font's Qt metrics. Giving it back restores the
// previous font and releases the DC. Used by the editor, the grid and the demo views.
// The window and font stay owned by the caller and must outlive this context. UI thread only.
#pragma once

#include "platform/ui/dc.h"
#include "text/measure_dc.h"

#include <memory>

class CWnd;

class CWndMeasureDC : public CMeasureDC {
public:
    // wnd null: a context with no window (measuring only). font null: the DC's own font.
    CWndMeasureDC(CWnd* wnd, CFont* font);
    ~CWndMeasureDC() override;
    CWndMeasureDC(const CWndMeasureDC&) = delete;
    CWndMeasureDC& operator=(const CWndMeasureDC&) = delete;

    int MeasureChar(unsigned cp) override;
    bool IsFixedPitch() override;
    void MeasureAscii(int* widths) override;
    // Restores the previous font and gives the DC back; the next measure takes it again.
    void Release();

private:
    CDC* Dc();

    CWnd* m_wnd;
    CFont* m_font;
    CDC* m_dc = nullptr;
    std::unique_ptr<CDC> m_ownDc;
    CFont* m_previousFont = nullptr;
};
