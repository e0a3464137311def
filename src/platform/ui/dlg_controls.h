// The plain dialog controls the program's dialogs make in code: static text, buttons (push,
// check box, radio button, group box), progress bar and colour button. Each is a child window
// that paints itself with the parent's font; a button click reaches the parent as WM_COMMAND
// with BN_CLICKED and the button's id. Enter, Esc and Tab in a control that does not want
// them go to its dialog's keys (CDialog::IsDialogMessage). The parent owns the control
// objects. UI thread only.
#pragma once

#include "platform/ui/notify.h"
#include "platform/ui/wnd.h"

#include <vector>

class CFont;

inline constexpr UINT BN_CLICKED = 0;
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_3STATE = 0x5;
inline constexpr DWORD BS_AUTO3STATE = 0x6;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_OWNERDRAW = 0xB;
inline constexpr DWORD BS_TYPEMASK = 0xF;
inline constexpr DWORD PBS_SMOOTH = 0x1;
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;

// What a control wants of the keys a dialog otherwise takes (WM_GETDLGCODE).
inline constexpr UINT DLGC_WANTARROWS = 0x1;
inline constexpr UINT DLGC_WANTTAB = 0x2;
inline constexpr UINT DLGC_DEFPUSHBUTTON = 0x10;
inline constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x20;
inline constexpr UINT DLGC_RADIOBUTTON = 0x40;
inline constexpr UINT DLGC_WANTCHARS = 0x80;
inline constexpr UINT DLGC_BUTTON = 0x2000;

// The font a control draws with: set by its owner, else the GUI font. Borrowed.
class CDlgControl : public CWnd {
public:
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Tells the parent: WM_COMMAND with code and this control's id.
    void NotifyCommand(UINT code);

private:
    CFont* m_font = nullptr;
};

inline constexpr DWORD SS_RIGHT = 0x2;
inline constexpr DWORD SS_NOPREFIX = 0x80;
inline constexpr DWORD SS_NOTIFY = 0x100;

// SS_RIGHT draws the text against the right edge; "&" marks the mnemonic unless SS_NOPREFIX.
// Without SS_NOTIFY a static lets the mouse through to its parent, which then sees the moves and
// clicks over it (as a dialog drawing a link in a static needs).
// Before painting, the parent gets WM_CTLCOLORSTATIC (wParam: the CDC*, lParam: the static's
// handle) and may set the text colour; a non-zero answer is the CBrush* of the background.
class CStatic : public CDlgControl {
public:
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

protected:
    void OnPaint() override;
};

// With BS_OWNERDRAW the button is painted by DrawItem (item state ODS_SELECTED while pushed).
// Auto check boxes toggle on a click; an auto radio button checks itself and clears the other
// radio buttons of its group (from the sibling with WS_GROUP to the next one). Space clicks;
// the arrows move through a radio group and click the button they reach.
// The button with the keys shows a focus mark; in a dialog, the push button Enter would press
// shows the default frame: the one with the keys, else the dialog's default button.
class CButton : public CDlgControl {
public:
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // BST_* state of a check box or radio button; 0 for other buttons.
    int GetCheck() const { return m_check; }
    void SetCheck(int check);
    // Clicks the button as the user would (state change, then BN_CLICKED).
    void Click();
    // A check box or radio button (it has a check state of its own).
    bool IsCheckable() const;
    // A button that acts when pushed and keeps no state (plain, default or owner-drawn).
    bool IsPushButton() const;

protected:
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    void OnPaint() override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    void OnKeyUp(UINT nChar, UINT repCnt, UINT flags) override;
    UINT OnGetDlgCode() override;

private:
    DWORD Kind() const { return GetStyle() & BS_TYPEMASK; }
    bool ShowsDefaultFrame();
    void PaintPushButton(CDC& dc, const CRect& client);
    void PaintCheckable(CDC& dc, const CRect& client);
    bool m_pressed = false;
    int m_check = BST_UNCHECKED;
};

// The radio buttons of the group that starts at first (WS_GROUP ends it), in order.
std::vector<CButton*> RadioGroupOf(CWnd* first);

// A push button filled with one colour inside a bump edge (the colour choices of the option
// pages); the parent hears BN_CLICKED and usually asks a colour dialog.
class CColorButton : public CButton {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }

protected:
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    COLORREF m_color = 0;
};

class CProgressCtrl : public CDlgControl {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange32(int lower, int upper);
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
