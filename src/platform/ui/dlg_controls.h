// The plain dialog controls the program's dialogs make in code: static text, push button and
// progress bar. Each is a child window that paints itself with the parent's font; a button
// click reaches the parent as WM_COMMAND with BN_CLICKED and the button's id. The parent owns
// the control objects. UI thread only.
#pragma once

#include "platform/ui/notify.h"
#include "platform/ui/wnd.h"

class CFont;

inline constexpr UINT BN_CLICKED = 0;
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_OWNERDRAW = 0xB;
inline constexpr DWORD PBS_SMOOTH = 0x1;

// The font a control draws with: set by its owner, else the GUI font. Borrowed.
class CDlgControl : public CWnd {
public:
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

private:
    CFont* m_font = nullptr;
};

class CStatic : public CDlgControl {
public:
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

protected:
    void OnPaint() override;
};

// With BS_OWNERDRAW the button is painted by DrawItem (item state ODS_SELECTED while pushed).
class CButton : public CDlgControl {
public:
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

protected:
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    bool m_pressed = false;
};

class CProgressCtrl : public CDlgControl {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const { return m_pos; }
    int SetStep(int step);
    // Advances by the step, starting over at the lower bound once past the upper one.
    int StepIt();

protected:
    void OnPaint() override;

private:
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    int m_step = 10;
};
