// The private side of CWnd, shared by the files of the window layer only: the Qt widgets of a
// window (a frame holding the standard scroll bars around the client area), the client area's
// retained pixels, the pending update region, timers and the message being handled.
// UI thread only.
#pragma once

#include "platform/ui/font.h"
#include "platform/ui/wnd.h"

#include <QBasicTimer>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <chrono>
#include <map>
#include <vector>

class QScrollBar;
class QPainter;

// The whole window: client widget, standard bars and border.
class WndFrameWidget : public QWidget {
public:
    WndFrameWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags);
    CWnd* wnd() const { return m_wnd; }
    void Detach() { m_wnd = nullptr; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CWnd* m_wnd;
};

// The client area: turns Qt input into messages and shows the retained pixels.
class WndClientWidget : public QWidget {
public:
    WndClientWidget(CWnd* wnd, QWidget* parent);
    CWnd* wnd() const { return m_wnd; }
    void Detach() { m_wnd = nullptr; }
    // A key pressed or released while its window has no focused widget.
    void TakeKey(QKeyEvent* event);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void SendMouse(UINT message, QMouseEvent* event);
    CWnd* m_wnd;
};

struct WndTimer {
    QBasicTimer timer;
    UINT_PTR id = 0;
    bool underModal = false; // ticks on under a modal dialog (KeepTimerUnderModal)
};

// The state of one scroll bar of a window: its numbers and the Qt bar that shows them.
struct StandardBar {
    ScrollBarState state;
    QScrollBar* widget = nullptr;
};

struct WndImpl {
    CWnd* owner = nullptr;
    WndFrameWidget* frame = nullptr;
    WndClientWidget* client = nullptr;
    CWnd* parent = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    bool created = false; // WM_CREATE has run: WM_SIZE may follow
    // DestroyWindow has begun: a second one (a close asked for meanwhile) does nothing.
    bool destroying = false;
    // Above 0: the frame's height whatever height is asked (a closed drop-down's box).
    int closedHeight = 0;
    std::u16string text;
    StandardBar bars[2]; // SB_HORZ, SB_VERT

    // Retained pixels of the client area and what of them is out of date; surfaceSize is the
    // client's size, which the surface takes at the latest when it is painted or drawn on.
    QImage surface;
    QSize surfaceSize;
    QRegion invalid;
    // The part of the client that every size since the last resize kept: what a smaller size
    // cut off missed the invalidations made meanwhile (a pane hidden at no width).
    QRect keptArea;
    bool eraseNeeded = false;
    // One painter on the surface, shared by every context drawing on it at a time.
    QPainter* surfacePainter = nullptr;
    int surfacePainterUses = 0;
    // Set while WM_PAINT runs: the region being painted, and whether BeginPaint took it.
    bool painting = false;
    QRegion paintRegion;
    bool paintBegun = false;
    // Paint pacing (paint_pacing.h): whether the window takes part, its last WM_PAINT pass
    // under pacing, and whether a repaint waits for the frame's end.
    bool paced = false;
    std::chrono::steady_clock::time_point lastPaint;
    bool frameRepaintQueued = false;

    CSize lastClientSize{-1, -1};
    std::vector<WndTimer*> timers;

    // Input method: the composition being typed and the last result, read through ime.h.
    bool composing = false;
    std::u16string composition;
    std::u16string compositionResult;
    int compositionCursor = 0;
    bool imeOpen = false;
    CPoint compositionPos{-1, -1}; // (-1, -1): at the caret
    CRect compositionArea;
    LOGFONT compositionFont;
    bool hasCompositionFont = false;

    struct Msg {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Msg> messages; // the message being handled, innermost last

    ~WndImpl();
    // Lays out client and bars inside the frame; sends WM_SIZE when the client size changed.
    void Layout();
    void SendSizeIfChanged();
    // A window not on the screen gets no resize events from Qt: applies its Qt layout, if any,
    // and lays out its child windows now, as code reads their sizes before the window shows.
    void PlaceHiddenChildren();
    void ApplyBarVisibility(int bar, bool show);
    void SyncBarWidget(int bar);
    void Invalidate(const QRegion& region, bool erase);
    // BeginPaint of a WM_PAINT pass: erases when wanted, validates the region being painted.
    void BeginPaint();
    // Runs WM_PAINT for the invalid region into the surface.
    void PaintInvalid();
    void ResizeSurface(QSize size);
    // Gives the surface the client's size now, keeping the pixels it had.
    void EnsureSurface();
    int BorderWidth() const;
    // A framed pop-up without a sizing border keeps the size the program gives it: the window
    // manager then offers no resize handle along its edge.
    void KeepFixedSize(QSize size);
    QPainter* AcquirePainter();
    void ReleasePainter();
};

// The private side of a window; valid while the CWnd object lives.
WndImpl* ImplOf(const CWnd* wnd);

// Runs the message through the window's procedure with it recorded as the current message.
LRESULT DispatchToWindow(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);

// The child windows of a window, in the order they were made.
std::vector<CWnd*> ChildWindows(const WndImpl& impl);

// Moves the focus as the platform does: WM_KILLFOCUS to the old window, WM_SETFOCUS to the new.
void WndFocusChanged(CWnd* to);

// After an input-only pump: WM_PAINT for what was invalidated while it ran.
void RepaintHeldWindows();

// Window widgets being deleted inside one of their own events are deleted later instead.
extern int g_wnd_event_depth;
struct WndEventScope {
    WndEventScope() { ++g_wnd_event_depth; }
    ~WndEventScope() { --g_wnd_event_depth; }
    WndEventScope(const WndEventScope&) = delete;
    WndEventScope& operator=(const WndEventScope&) = delete;
};

// Key flags of a mouse message from the state Qt reports.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The CWnd whose whole-window widget or client widget this is; null for other widgets.
CWnd* WndFromWidget(const QWidget* widget);
