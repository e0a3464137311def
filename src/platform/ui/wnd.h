// CWnd: a window of the program on Qt. Qt events become the Windows messages the window classes
// handle; WindowProc cracks them into the virtual On... handlers, whose defaults do the
// platform's default processing. A window owns its Qt widgets; the program owns the CWnd object
// (PostNcDestroy may delete it). UI thread only, except ::SendMessage / ::PostMessage by handle,
// which workers may call (message_queue.h).
#pragma once

#include "platform/base/win_types.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/geometry.h"
#include "platform/ui/messages.h"
#include "platform/ui/scroll_info.h"

#include <memory>
#include <string>

class CDC;
class CFrameWnd;
class CScrollBar;
class CBitmap;
class QWidget;
struct WndImpl;

struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    UINT id = 0;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    DWORD style = 0;
    LPCWSTR lpszName = nullptr;
    LPCWSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// A message as the loop sees it before dispatch (key messages offered to PreTranslateMessage).
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class CWnd : public CCmdTarget {
public:
    CWnd();
    // Destroys the window when it still exists (the subclass's OnDestroy no longer runs then:
    // owners that need it call DestroyWindow first).
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The window behind a handle; null for a handle of no live window.
    static CWnd* FromHandle(HWND hwnd);

    // Creation and destruction. Create sends WM_CREATE, then WM_SIZE; FALSE when OnCreate
    // answers -1 (the window is destroyed again).
    virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID params = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id, LPVOID params = nullptr);
    virtual BOOL DestroyWindow();

    // Messages to this window from its own thread (cross-thread: the ::free functions).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Relations and state
    CWnd* GetParent() const;
    UINT GetDlgCtrlID() const;
    // The previous id.
    UINT SetDlgCtrlID(UINT id);
    CWnd* GetDlgItem(int id) const;
    DWORD GetStyle() const;
    // Changing WS_VSCROLL or WS_HSCROLL shows or hides the standard bar at once.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    // SW_SHOWMAXIMIZED, SW_MINIMIZE and SW_RESTORE change a top-level window's state.
    BOOL ShowWindow(int cmd);
    // A top-level window shown maximised, minimised.
    BOOL IsZoomed() const;
    BOOL IsIconic() const;
    void SetWindowText(LPCWSTR text);
    std::u16string GetWindowText() const;

    // Placement: window rectangles in parent client coordinates (screen for top-level windows)
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    // Client coordinates of this window to those of another (the screen when to is null).
    void MapWindowPoints(const CWnd* to, POINT* points, UINT count) const;
    void MapWindowPoints(const CWnd* to, RECT* rect) const;

    // Painting. The client area keeps its pixels between paints: WM_PAINT repaints only what
    // was invalidated, and ScrollWindow moves pixels like the platform does.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void ValidateRect(const RECT* rect);
    BOOL GetUpdateRect(RECT* rect, BOOL erase = FALSE);
    void UpdateWindow();
    // A context that draws on the client area now; the caller gives it back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    // Moves the pixels of rect (the client area when null) by dx, dy inside clip (the client
    // area when null) and invalidates what the move uncovered.
    void ScrollWindow(int dx, int dy, const RECT* rect = nullptr, const RECT* clip = nullptr);

    // Focus and capture
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();

    // Standard scroll bars (SB_HORZ, SB_VERT). Where GetScrollBarCtrl names a bar control,
    // all but ShowScrollBar act on that control instead.
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
    int GetScrollPos(int bar) const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    int GetScrollLimit(int bar);
    void ShowScrollBar(UINT bar, BOOL show = TRUE);
    BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH);
    // The bar control that stands for this window's bar; null for the window's own bar.
    virtual CScrollBar* GetScrollBarCtrl(int bar) const;

    // Timers: WM_TIMER with the id every elapse milliseconds until killed.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse);
    BOOL KillTimer(UINT_PTR id);

    // The caret (one for the whole program; see caret.h)
    void CreateSolidCaret(int width, int height);
    void CreateGrayCaret(int width, int height);
    void CreateCaret(CBitmap* bitmap);
    void ShowCaret();
    void HideCaret();
    static void SetCaretPos(POINT point);
    static CPoint GetCaretPos();

    // Key messages are offered here before the focused window gets them, from the focused window
    // up to its top-level window; TRUE consumes the message (an accelerator ran, for instance).
    virtual BOOL PreTranslateMessage(MSG* msg);
    // TRUE when PreTranslateMessage would take this key: the toolkit's own shortcuts then leave
    // it to the program (nothing runs here).
    virtual BOOL ClaimsKey(const MSG* msg);
    // The nearest frame window above this one, null when none; the outermost one.
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;

    // Offers the message its parent is handling now to this control (reflection); TRUE when
    // the control handled it.
    BOOL SendChildNotifyLastMsg(LRESULT* result = nullptr);

    // The Qt widget of the whole window (frame, bars and client area), for embedding.
    QWidget* GetWidget() const;
    // The widget of the client area; painting and input go through it.
    QWidget* GetClientWidget() const;

protected:
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PostNcDestroy();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Cracks the message into its handler; FALSE when no handler takes it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled now.
    LRESULT Default();
    // A control's chance to handle a notification it sent to its parent (reflection).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // WM_COMMAND: a control's notification is offered to the control first (reflection), then
    // goes through OnCmdMsg with its code; a menu or accelerator command whose update handler
    // disables it is not run.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnClose();
    virtual void OnKeyDown(UINT nChar, UINT repCnt, UINT flags);
    virtual void OnKeyUp(UINT nChar, UINT repCnt, UINT flags);
    virtual void OnSysKeyDown(UINT nChar, UINT repCnt, UINT flags);
    virtual void OnSysKeyUp(UINT nChar, UINT repCnt, UINT flags);
    virtual void OnChar(UINT nChar, UINT repCnt, UINT flags);
    virtual void OnSysChar(UINT nChar, UINT repCnt, UINT flags);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMButtonUp(UINT flags, CPoint point);
    virtual void OnMButtonDblClk(UINT flags, CPoint point);
    // The point is in screen coordinates, as the platform gives it.
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnMouseHWheel(UINT flags, short delta, CPoint point);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnContextMenu(CWnd* wnd, CPoint point);
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    // A button press is coming; the default asks the parent first (a view activates itself
    // whichever of its controls was clicked), then MA_ACTIVATE.
    virtual int OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message);
    virtual UINT OnGetDlgCode();
    virtual void OnCaptureChanged(CWnd* wnd);

private:
    friend struct WndImpl;
    friend class WndClientWidget;
    friend class WndFrameWidget;
    friend LRESULT DispatchToWindow(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
    friend WndImpl* ImplOf(const CWnd* wnd);
    std::unique_ptr<WndImpl> m_impl;
};

// GetSystemMetrics for the sizes window code lays out with (scroll-bar width and height, screen).
int GetSystemMetrics(int index);
BOOL IsWindow(HWND hwnd);
BOOL ReleaseCapture();
