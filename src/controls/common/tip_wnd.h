// CTipWindow: the small pop-up that shows the whole text of a grid cell, header or tab whose
// text does not fit, right over it, while the mouse stays there. The grid model's display data
// holds one for all grid windows of that data; the file tabs and other bars own their own.
// Ownership: the object owns its pop-up window; the font is borrowed from the owner.
// Threads: UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <memory>

class CFont;
class CWnd;

inline constexpr UINT_PTR TIP_TIMER_ID = 32867;
inline constexpr UINT kTipHideCheckMs = 200;
inline constexpr COLORREF kTipBackColor = 0xE0FFFF;

class CTipWindow {
public:
    CTipWindow();
    ~CTipWindow();
    CTipWindow(const CTipWindow&) = delete;
    CTipWindow& operator=(const CTipWindow&) = delete;

    // Makes the hidden pop-up: 1, or 0 when it cannot be created (the tip then never shows).
    int Create(HANDLE instance);
    // Hides and destroys the pop-up; Create may make a new one.
    void Destroy();
    void SetText(const CString& text);
    // Measures the text with the tip's font: width + 3 and height + 2 pixels.
    void RecalcSize();
    // Shows the tip over cell (screen coordinates) when the mouse is inside it and the text is
    // wider than it: non-zero when shown.
    int Show(int ownerId, const RECT* cell);
    // 1 when it was not shown.
    int Hide();

    // The pop-up's message handling (paint, hide check, click pass-through); the pop-up calls
    // it for every message before its default processing.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    CWnd* GetWnd() const { return m_window.get(); }

    CString m_text;
    RECT m_cellRect = {0, 0, 0, 0};
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_textWidth = 0;
    int m_textHeight = 0;
    COLORREF m_bkColor = kTipBackColor;
    COLORREF m_textColor = 0;
    CFont* m_font = nullptr;
    BOOL m_shown = FALSE;
    int m_ownerId = 0;

private:
    void Paint();
    void HideWindow();

    std::unique_ptr<CWnd> m_window;
};
