// CEditDispGdi: the window objects that the edit controls showing one text share beside its
// display data: the painter's pens and the IME caret bitmap. Kept in the text's
// CEditDispData::m_windowData and deleted with it. UI thread only.
#pragma once

#include "platform/ui/gdi.h"
#include "text/edit_disp_data.h"

class CEditDispGdi final : public CEditDispWindowData {
public:
    ~CEditDispGdi() override;

    // The IME caret bitmap of that size and IME state, built anew when either changed: colour
    // 11 XOR colour 3 of disp, as a caret is drawn by inverting. Null when it cannot be made.
    // Owned here.
    CBitmap* GetCaretBitmap(const CEditDispData& disp, int width, int height, int key);

    CPen m_markPen;  // colour 4, made by the painter on first use
    CPen m_rulerPen; // colour 8, made by the painter on first use
    CBitmap m_caretBitmap;
    SIZE m_caretBitmapSize = {-1, -1};
    int m_caretBitmapKey = 0;
};

// The window objects of disp's text, made on first use.
CEditDispGdi& EditDispGdi(CEditDispData& disp);
