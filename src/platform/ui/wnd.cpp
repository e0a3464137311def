// CWnd: handles, creation and destruction, placement, painting bookkeeping, focus, capture,
// standard scroll bars and timers. Qt event translation lives in wnd_widgets.cpp, message
// cracking in wnd_dispatch.cpp.
#include "platform/ui/wnd.h"

#include "platform/base/large_region.h"

#include "platform/ui/caret.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/dc_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint_pacing.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/scroll_bar_widget.h"
#include "platform/ui/typed_ahead.h"
#include "platform/ui/wnd_impl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

// Gives a CWnd a pair of Qt widgets, an outer frame and an inner client, and drives them with
// Windows-style messages. The state of a created window sits in its WndImpl, a global table maps
// handles to windows, and DispatchToWindow hands messages to WindowProc. Geometry changes run
// through Layout, which places the client and the bars, records the new surface size and sends
// WM_SIZE. Drawing goes to an in-memory image: Invalidate gathers a region and PaintInvalid turns
// it into WM_PAINT. A message handler may destroy its own window, so several methods look at the
// handle again after a dispatch.
int g_wnd_event_depth = 0;

namespace {

// Guards the handle table and the next handle value. The mutex is not recursive, so no message may
// be dispatched while it is held: a handler that looked up a handle would deadlock.
std::mutex g_handles_lock;
std::unordered_map<HWND, CWnd*> g_handles;
UINT_PTR g_next_handle = 0x10;

// Neither pointer owns its window; DestroyWindow clears both when the window they name goes away.
CWnd* g_focus = nullptr;
CWnd* g_capture = nullptr;

// Pixels of this many bytes and more come in whole huge pages.
constexpr size_t kHugeSurfaceBytes = size_t{1} << 20;

// A window's pixels. A large window's take whole huge pages (at most twice the memory): fresh
// memory page by page is what making the pixels of an editor or a frame costs most.
QImage NewSurface(QSize size)
{
    const size_t bytes = static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * 4;
    // At four bytes a pixel, 512 x 512 is exactly 1048576 bytes and takes the huge-page path,
    // while 400 x 300 is 480000 bytes and does not. A failed allocation falls through to an
    // ordinary image. The pixels are not initialised on either path, so the caller has to fill
    // them.
    if (bytes >= kHugeSurfaceBytes)
        if (void* memory = AllocHugeAligned(RoundUpToLargeRegion(bytes)))
            return QImage(
                static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4,
                QImage::Format_RGB32, [](void* pixels) { std::free(pixels); }, memory);
    return QImage(size, QImage::Format_RGB32);
}

HWND AllocateHandle(CWnd* wnd)
{
    std::lock_guard<std::mutex> guard(g_handles_lock);
    // Handles are never reused, so a stale one stays invalid.
    HWND hwnd = reinterpret_cast<HWND>(g_next_handle);
    // Handles run 0x10, 0x20, 0x30 and so on, starting above zero so that a null handle can stand
    // for no window.
    g_next_handle += 0x10;
    g_handles[hwnd] = wnd;
    return hwnd;
}

void FreeHandle(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(g_handles_lock);
    g_handles.erase(hwnd);
}

// Records the new focus window before any message goes out, so a handler that asks for the focus
// already sees the new one. Asking for the window that has the focus sends nothing.
void ChangeFocus(CWnd* to)
{
    CWnd* from = g_focus;
    if (from == to)
        return;
    g_focus = to;
    if (from != nullptr && from->m_hWnd != nullptr)
        DispatchToWindow(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to ? to->m_hWnd : nullptr),
                         0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed the new window, and
    // DestroyWindow clears g_focus. Testing g_focus first therefore keeps the code from reading a
    // window that is gone and from announcing a focus that was taken back.
    if (to != nullptr && g_focus == to && to->m_hWnd != nullptr)
        DispatchToWindow(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from ? from->m_hWnd : nullptr),
                         0);
}

// Moves the rectangle as mapPoint moves its top-left corner; its size stays.
template <class MapPoint> void MoveRect(RECT* rect, MapPoint mapPoint)
{
    // For example, a rectangle (10, 20, 110, 70) whose corner maps to (210, 320) is shifted by 200
    // and 300 and becomes (210, 320, 310, 370).
    CPoint topLeft(rect->left, rect->top);
    mapPoint(&topLeft);
    CRect moved(*rect);
    moved.OffsetRect(topLeft.x - rect->left, topLeft.y - rect->top);
    *rect = moved;
}

// A pop-up with a caption is a dialog the window manager frames, moves and closes; one without
// is a frameless helper (lists, tips) that never takes a place among the desktop's windows.
Qt::WindowFlags TopLevelFlags(DWORD style)
{
    if (!(style & WS_POPUP))
        return Qt::Window;
    // Compared with the whole mask, so a style that holds only part of the WS_CAPTION bits counts
    // as having no caption.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return Qt::Tool | Qt::FramelessWindowHint;
    // CustomizeWindowHint turns off Qt's default title bar buttons, which leaves the close button
    // to depend on WS_SYSMENU alone.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

} // namespace

// The windows whose parent this is. Frames, splitters and bars place some of their children
// inside Qt containers (MDI area, dock widgets, splitters), so any depth counts.
std::vector<CWnd*> ChildWindows(const WndImpl& impl)
{
    std::vector<CWnd*> children;
    // The search is recursive, so it also meets grandchildren; the parent test drops those. Owned
    // pop-ups hang below the frame as well and have this window as their parent, so they are in
    // the result.
    for (QWidget* widget : impl.frame->findChildren<QWidget*>())
        if (auto* frame = dynamic_cast<WndFrameWidget*>(widget))
            if (frame->wnd() != nullptr && ImplOf(frame->wnd())->parent == impl.owner)
                children.push_back(frame->wnd());
    return children;
}

// Updates the recorded focus and sends the focus messages, but does not move Qt's own focus;
// CWnd::SetFocus does both.
void WndFocusChanged(CWnd* to)
{
    ChangeFocus(to);
}

// Knows only the two widget classes that carry a CWnd. A standard scroll bar, though it sits
// inside the frame, gives null, and so does a null widget.
CWnd* WndFromWidget(const QWidget* widget)
{
    if (auto* client = dynamic_cast<const WndClientWidget*>(widget))
        return client->wnd();
    if (auto* frame = dynamic_cast<const WndFrameWidget*>(widget))
        return frame->wnd();
    return nullptr;
}

UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// The pointer is borrowed from the window. It is null until CreateEx gets past PreCreateWindow,
// and it outlives DestroyWindow, which empties the WndImpl but does not free it.
WndImpl* ImplOf(const CWnd* wnd)
{
    return wnd->m_impl.get();
}

// Keeps the messages in progress as a stack, so a handler that sends another message finds its own
// on top again afterwards. A window without a handle gets nothing and the result is 0.
LRESULT DispatchToWindow(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Copied now because the window may not be readable after WindowProc returns. As handles are
    // not reused, looking this one up again tells whether the same window is still there.
    HWND hwnd = wnd->m_hWnd;
    if (hwnd == nullptr)
        return 0;
    WndImpl* impl = wnd->m_impl.get();
    impl->messages.push_back({message, wParam, lParam});
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // The handler may have destroyed (and deleted) the window.
    if (CWnd::FromHandle(hwnd) == wnd)
        impl->messages.pop_back();
    return result;
}

void RepaintHeldWindows()
{
    // The list is copied under the lock and walked without it, so that nothing called from the
    // loop can block on the handle table.
    std::vector<CWnd*> windows;
    {
        std::lock_guard<std::mutex> guard(g_handles_lock);
        for (auto& [hwnd, wnd] : g_handles)
            windows.push_back(wnd);
    }
    // A window in the table still has its client widget, because DestroyWindow removes the handle
    // before it lets the widgets go. The invalid region stays as it is; Qt is only asked for
    // another paint pass.
    for (CWnd* wnd : windows)
        if (!ImplOf(wnd)->invalid.isEmpty())
            ImplOf(wnd)->client->update(ImplOf(wnd)->invalid);
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return 0;
        QRect r = screen->geometry();
        return index == SM_CXSCREEN ? r.width() : r.height();
    }
    case SM_CYCAPTION:
        return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // Estimates a one-line menu bar from the font and the style's spacing. With a font height of
    // 16, a margin of 2, a panel width of 1 and no item spacing the result is 16 + 2 * 3 = 22.
    case SM_CYMENU: {
        QStyle* style = QApplication::style();
        return QFontMetrics(QApplication::font()).height() +
               2 * (style->pixelMetric(QStyle::PM_MenuBarVMargin) +
                    style->pixelMetric(QStyle::PM_MenuBarPanelWidth) +
                    style->pixelMetric(QStyle::PM_MenuBarItemSpacing));
    }
    default:
        return 0;
    }
}

BOOL IsWindow(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(g_handles_lock);
    return g_handles.count(hwnd) ? TRUE : FALSE;
}

BOOL ReleaseCapture()
{
    CWnd* old = g_capture;
    if (old == nullptr)
        return TRUE;
    // Cleared before the message, so the handler sees no capture and a nested ReleaseCapture
    // returns at once.
    g_capture = nullptr;
    if (old->GetClientWidget() != nullptr)
        old->GetClientWidget()->releaseMouse();
    DispatchToWindow(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// ---- WndImpl ----

WndImpl::~WndImpl()
{
    // The painter has to go before the image it draws on, and this body runs ahead of the members'
    // destructors. DestroyWindow leaves a null painter and an empty timer list, so nothing is
    // deleted twice.
    delete surfacePainter;
    for (WndTimer* timer : timers)
        delete timer;
}

int WndImpl::BorderWidth() const
{
    // A framed top-level window's border is the window manager's.
    if (frame->isWindow() && !(frame->windowFlags() & Qt::FramelessWindowHint))
        return 0;
    // The client edge wins: a window with both WS_EX_CLIENTEDGE and WS_BORDER gets 2 pixels, not
    // 3.
    if (exStyle & WS_EX_CLIENTEDGE)
        return 2;
    return (style & WS_BORDER) ? 1 : 0;
}

// Pins a framed pop-up without a sizing border to one size. Qt holds a widget's geometry within
// its minimum and maximum size, so this has to run before setGeometry when the size changes, or
// the old fixed size would win.
void WndImpl::KeepFixedSize(QSize size)
{
    if (frame->isWindow() && !(frame->windowFlags() & Qt::FramelessWindowHint) &&
        (style & WS_POPUP) && !(style & WS_THICKFRAME))
        frame->setFixedSize(size);
}

// Divides the frame between border, client and bars. A 200 x 100 frame with a border of 1 and a 16
// pixel vertical bar has an inner area of 198 x 98 at (1, 1); the client gets 182 x 98 and the bar
// starts at x = 183. With both bars shown, the corner where they would meet belongs to neither.
void WndImpl::Layout()
{
    QRect area = frame->rect();
    int border = BorderWidth();
    area.adjust(border, border, -border, -border);
    bool v = style & WS_VSCROLL;
    bool h = style & WS_HSCROLL;
    int barWidth = v ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int barHeight = h ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    QRect clientRect(area.x(), area.y(), std::max(0, area.width() - barWidth),
                     std::max(0, area.height() - barHeight));
    client->setGeometry(clientRect);
    QScrollBar* vbar = bars[SB_VERT].widget;
    QScrollBar* hbar = bars[SB_HORZ].widget;
    vbar->setVisible(v);
    hbar->setVisible(h);
    if (v)
        vbar->setGeometry(clientRect.right() + 1, area.y(), barWidth, clientRect.height());
    if (h)
        hbar->setGeometry(area.x(), clientRect.bottom() + 1, clientRect.width(), barHeight);
    // The surface size comes before WM_SIZE because Invalidate clips to it: a handler that
    // invalidates the new area would otherwise lose the part beyond the old size.
    ResizeSurface(clientRect.size());
    SendSizeIfChanged();
    // Qt holds back resize events from hidden widgets, so children below a hidden client are laid
    // out by hand. The handle is tested first: it is null during the first layout in CreateEx, and
    // after DestroyWindow, when the client pointer is null too.
    if (owner->m_hWnd != nullptr && !client->isVisible())
        PlaceHiddenChildren();
}

void WndImpl::PlaceHiddenChildren()
{
    // A Qt layout does not run by itself while its widget is hidden. It goes first because it
    // sizes the children's frames, and each child's Layout starts from its frame's size.
    if (QLayout* layout = client->layout())
        layout->setGeometry(client->rect());
    for (CWnd* child : ChildWindows(*this))
        if (child->m_hWnd != nullptr)
            ImplOf(child)->Layout();
}

void WndImpl::SendSizeIfChanged()
{
    // Sizes reached while WM_CREATE is being handled are not reported; CreateEx calls this again
    // once the window counts as created.
    if (!created)
        return;
    CSize size(client->width(), client->height());
    if (size == lastClientSize)
        return;
    // Stored before the dispatch, so a WM_SIZE handler that causes another layout at the same size
    // does not get the message again. The width travels in the low word and the height in the high
    // word: 640 x 480 is sent as 0x01E00280.
    lastClientSize = size;
    DispatchToWindow(owner, WM_SIZE, SIZE_RESTORED,
                     MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}

void WndImpl::ResizeSurface(QSize size)
{
    // The pixels follow when the window is painted or drawn on: a window laid out several times
    // in a row (start-up, a child frame maximised) makes them once, at the end, and a window
    // that its children cover all over never makes them.
    surfaceSize = size;
    const QRect area(QPoint(0, 0), size);
    invalid &= QRegion(area);
    // Shrinks to what has stayed inside the window, so that pixels cut off once are not trusted
    // again, even if the old image still holds them. A window that goes from 100 wide to 60 and
    // back to 100 before it is painted has a kept width of 60, and columns 60 to 99 are
    // invalidated.
    keptArea &= area;
    Invalidate(QRegion(area) - QRegion(keptArea & surface.rect()), true);
    keptArea = area;
}

// Brings the image to the size recorded by ResizeSurface, keeping the old pixels at the top left.
// An empty size leaves a null image, which callers have to test for.
void WndImpl::EnsureSurface()
{
    const QSize size = surfaceSize;
    if (surface.size() == size)
        return;
    bool hadPainter = surfacePainter != nullptr;
    if (hadPainter) {
        // A QPainter must end before its image is replaced. The one opened further down starts
        // with Qt's default state, and the use count is left alone because its users have not
        // released it.
        delete surfacePainter;
        surfacePainter = nullptr;
    }
    // Growing from 100 x 50 to 150 x 50 leaves the strip from x = 100 to 149; shrinking leaves
    // nothing.
    QRegion uncovered = QRegion(QRect(QPoint(0, 0), size)) - QRegion(surface.rect());
    QImage next;
    if (!size.isEmpty() && surface.isNull()) {
        // A first surface is all new: one plain fill, far cheaper than the painter's spans.
        next = NewSurface(size);
        next.fill(Qt::white);
    } else if (!size.isEmpty()) {
        next = NewSurface(size);
        QPainter copy(&next);
        // Source mode writes the pixels as they are, with no blending against the uninitialised
        // memory of the new image.
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        if (!surface.isNull())
            copy.drawImage(0, 0, surface);
        // Only what the old pixels do not cover is new; it is painted again before it shows.
        for (const QRect& rect : uncovered)
            copy.fillRect(rect, Qt::white);
    }
    surface = next;
    // What is new was invalidated when the size changed, unless the window has been validated
    // since: then it stays white, as it would have stayed had its pixels been made at once.
    invalid &= QRegion(surface.rect());
    if (hadPainter && !surface.isNull())
        surfacePainter = new QPainter(&surface);
}

// All users of the window's image share one painter, counted by surfacePainterUses. Each non-null
// result needs one ReleasePainter; a null result, for an empty window, is not counted and must not
// be released.
QPainter* WndImpl::AcquirePainter()
{
    EnsureSurface();
    if (surface.isNull())
        return nullptr;
    if (surfacePainter == nullptr)
        surfacePainter = new QPainter(&surface);
    ++surfacePainterUses;
    return surfacePainter;
}

void WndImpl::ReleasePainter()
{
    // The last user out closes the painter, and the next AcquirePainter opens a fresh one.
    if (--surfacePainterUses == 0) {
        delete surfacePainter;
        surfacePainter = nullptr;
    }
}

void WndImpl::Invalidate(const QRegion& region, bool erase)
{
    // Clipped to the recorded size rather than to the image, which may not have been made or
    // resized yet.
    QRegion clipped = region & QRegion(QRect(QPoint(0, 0), surfaceSize));
    if (clipped.isEmpty())
        return;
    invalid |= clipped;
    // Once set, the flag holds until BeginPaint: a later call without erasing does not take back
    // an earlier request.
    eraseNeeded = eraseNeeded || erase;
    client->update(clipped);
}

// Hands the pending region over to the WM_PAINT being handled and erases the background if that
// was asked for. A second call within the same WM_PAINT does nothing.
void WndImpl::BeginPaint()
{
    if (paintBegun)
        return;
    paintBegun = true;
    // Taken again here, since the handler may have invalidated or validated something after
    // PaintInvalid set it. The pending region is emptied before the erase message, so whatever is
    // invalidated from then on waits for the next paint.
    paintRegion = invalid;
    invalid = QRegion();
    if (eraseNeeded) {
        eraseNeeded = false;
        CDC erase;
        AttachDCToWindow(erase, owner, &paintRegion);
        DispatchToWindow(owner, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&erase), 0);
    }
}

void WndImpl::PaintInvalid()
{
    // The painting flag stops a nested WM_PAINT when the handler itself asks for an update.
    if (invalid.isEmpty() || painting)
        return;
    EnsureSurface();
    if (surface.isNull())
        return;
    HWND hwnd = owner->m_hWnd;
    painting = true;
    paintBegun = false;
    paintRegion = invalid;
    DispatchToWindow(owner, WM_PAINT, 0, 0);
    // The window, and this WndImpl with it, may be gone, so no member is touched on this path.
    if (CWnd::FromHandle(hwnd) != owner)
        return;
    painting = false;
    // A handler that never began painting would be asked again and again.
    if (!paintBegun)
        invalid -= paintRegion;
    paintBegun = false;
}

// Showing or hiding a bar changes the client size, so a real change ends in Layout and may send
// WM_SIZE. Repeating the current state does nothing.
void WndImpl::ApplyBarVisibility(int bar, bool show)
{
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    DWORD next = show ? (style | bit) : (style & ~bit);
    if (next == style)
        return;
    style = next;
    Layout();
}

void WndImpl::SyncBarWidget(int bar)
{
    SyncScrollBarWidget(bars[bar].widget, bars[bar].state);
}

// ---- CWnd ----

CWnd::CWnd() = default;

// The derived parts are already destroyed here, so virtual calls made from DestroyWindow reach
// CWnd's versions. A derived class that has to handle WM_DESTROY needs its window destroyed before
// this point.
CWnd::~CWnd()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// Gives null for a null, unknown or destroyed handle. The lock covers only the lookup; it does not
// keep the window alive afterwards.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (hwnd == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(g_handles_lock);
    auto it = g_handles.find(hwnd);
    return it == g_handles.end() ? nullptr : it->second;
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID params)
{
    return CreateEx(0, className, windowName, style, rect, parent, id, params);
}

// Builds the widgets, lays them out while no message can be delivered, then takes a handle and
// sends WM_CREATE, WM_SIZE and, if the style asks for it, the show message, in that order. A
// second call on a live window fails, as does one made before the QApplication exists or with a
// parent that has no window.
BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID params)
{
    if (m_hWnd != nullptr || QApplication::instance() == nullptr)
        return FALSE;
    if (parent != nullptr && parent->m_hWnd == nullptr)
        return FALSE;
    InitWindowLayer();
    CREATESTRUCT cs;
    cs.lpCreateParams = params;
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    cs.id = id;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = style;
    cs.dwExStyle = exStyle;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    // The hook may change the structure, so from here on style, id, text and position are read
    // from cs and not from the arguments. Refusing costs nothing, as nothing has been built yet.
    if (!PreCreateWindow(cs))
        return FALSE;

    m_impl = std::make_unique<WndImpl>();
    WndImpl& impl = *m_impl;
    impl.owner = this;
    impl.parent = parent;
    impl.style = cs.style;
    impl.exStyle = cs.dwExStyle;
    impl.id = cs.id;
    impl.text = cs.lpszName ? cs.lpszName : u"";

    // WS_CHILD without a parent is not enough: such a window becomes a top-level one.
    bool child = (cs.style & WS_CHILD) && parent != nullptr;
    QWidget* qparent = nullptr;
    Qt::WindowFlags flags = Qt::Widget;
    if (child) {
        qparent = parent->m_impl->client;
    } else {
        // Owned pop-ups stay above their owner and never get a taskbar entry.
        qparent = parent ? parent->m_impl->frame : nullptr;
        flags = TopLevelFlags(cs.style);
    }
    // Qt ownership holds the pieces together: the client and both bars are children of the frame,
    // so deleting the frame deletes them all.
    impl.frame = new WndFrameWidget(this, qparent, flags);
    impl.frame->hide();
    impl.frame->setEnabled(!(cs.style & WS_DISABLED));
    impl.client = new WndClientWidget(this, impl.frame);
    for (int bar : {SB_HORZ, SB_VERT}) {
        auto* widget = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, impl.frame);
        widget->setObjectName(bar == SB_VERT ? "SB_VERT" : "SB_HORZ");
        widget->setFocusPolicy(Qt::NoFocus);
        impl.bars[bar].widget = widget;
        ConnectScrollBarWidget(widget, &impl.bars[bar].state, [this, bar](UINT code, int pos) {
            // The scroll code fills the low word and the position the high word, so only 16 bits
            // of the position fit: 70000 would arrive as 4464.
            DispatchToWindow(this, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                             MAKELONG(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
        });
        impl.SyncBarWidget(bar);
    }
    if (!child && !impl.text.empty())
        impl.frame->setWindowTitle(QString::fromUtf16(impl.text.data(), impl.text.size()));
    impl.KeepFixedSize(QSize(std::max(0, cs.cx), std::max(0, cs.cy)));
    impl.frame->setGeometry(cs.x, cs.y, std::max(0, cs.cx), std::max(0, cs.cy));
    // There is no handle yet and created is still false, so this first layout sends no message.
    impl.Layout();

    // Has to come before WM_CREATE, because DispatchToWindow ignores a window without a handle.
    m_hWnd = AllocateHandle(this);
    // A result of -1 cancels the creation. The handler gets a pointer to the local structure,
    // which is valid only during the message.
    if (DispatchToWindow(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // The handler may have destroyed the window and still returned something other than -1.
    if (m_hWnd == nullptr)
        return FALSE;
    impl.created = true;
    impl.SendSizeIfChanged();
    if (impl.style & WS_VISIBLE)
        ShowWindow(SW_SHOWNA);
    return TRUE;
}

// Takes the window down from the outside in: its own WM_DESTROY goes out while children and
// widgets still exist, then the children go, then the handle, then the widgets. The destroying
// flag turns a nested call from a handler into a plain FALSE.
BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr || m_impl->destroying)
        return FALSE;
    HWND hwnd = m_hWnd;
    WndImpl& impl = *m_impl;
    impl.destroying = true;
    // Done while the handle is still valid, so that the window receives WM_CAPTURECHANGED.
    if (g_capture == this)
        ReleaseCapture();
    CaretWindowGone(this);
    CursorWindowGone(this);
    DispatchToWindow(this, WM_DESTROY, 0, 0);
    if (CWnd::FromHandle(hwnd) != this)
        return TRUE;
    // A child's destruction may take siblings with it: go by handle.
    std::vector<HWND> children;
    for (CWnd* child : ChildWindows(impl))
        children.push_back(child->m_hWnd);
    for (HWND child : children)
        if (CWnd* wnd = CWnd::FromHandle(child))
            wnd->DestroyWindow();
    // Only the record is cleared; the window gets no WM_KILLFOCUS here.
    if (g_focus == this)
        g_focus = nullptr;
    for (WndTimer* timer : impl.timers)
        delete timer;
    impl.timers.clear();
    delete impl.surfacePainter;
    impl.surfacePainter = nullptr;
    impl.surfacePainterUses = 0;
    // From here on lookups fail and DispatchToWindow drops messages for this window, so Qt events
    // raised by the teardown below cannot reach WindowProc through it.
    FreeHandle(hwnd);
    m_hWnd = nullptr;

    impl.client->Detach();
    impl.frame->Detach();
    impl.frame->hide();
    // Inside an event the frame is first taken from its Qt parent, so that deleting the parent
    // before the deferred deletion runs does not take this frame with it.
    if (g_wnd_event_depth > 0) {
        // One of the window's widgets may be inside its own event: delete it afterwards.
        impl.frame->setParent(nullptr);
        impl.frame->deleteLater();
    } else {
        delete impl.frame;
    }
    impl.frame = nullptr;
    impl.client = nullptr;
    impl.bars[SB_HORZ].widget = nullptr;
    impl.bars[SB_VERT].widget = nullptr;
    PostNcDestroy();
    return TRUE;
}

// Runs at the start of CreateEx, before the window has a handle or widgets. An override may edit
// the structure, or return FALSE to make the creation fail.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

// The last step of DestroyWindow, with the handle and the widget pointers already null.
// DestroyWindow touches no member after it, so an override may delete the object.
void CWnd::PostNcDestroy()
{
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// For a top-level window this is the owner passed to CreateEx, not null.
CWnd* CWnd::GetParent() const
{
    return m_hWnd ? m_impl->parent : nullptr;
}

UINT CWnd::GetDlgCtrlID() const
{
    return m_hWnd ? m_impl->id : 0;
}

// Looks at direct children only and takes the first match, so with duplicate ids the result
// depends on the order in which Qt lists the widgets.
CWnd* CWnd::GetDlgItem(int id) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    for (CWnd* child : ChildWindows(*m_impl))
        if (child->GetDlgCtrlID() == static_cast<UINT>(id))
            return child;
    return nullptr;
}

DWORD CWnd::GetStyle() const
{
    if (m_hWnd == nullptr)
        return 0;
    // The visible and disabled bits come from the widget, because showing and enabling change the
    // widget and not the stored style. A window shown inside a hidden parent still reports
    // WS_VISIBLE, since isHidden() looks only at the window's own state.
    DWORD style = m_impl->style & ~(WS_VISIBLE | WS_DISABLED);
    if (!m_impl->frame->isHidden())
        style |= WS_VISIBLE;
    if (!m_impl->frame->isEnabled())
        style |= WS_DISABLED;
    return style;
}

// A bit named in both remove and add ends up set. FALSE means that nothing changed or that there
// is no window.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    if (m_hWnd == nullptr)
        return FALSE;
    DWORD before = GetStyle();
    DWORD after = (before & ~remove) | add;
    if (after == before)
        return FALSE;
    // The two bits held by the widget are kept out of the stored style; EnableWindow and
    // ShowWindow apply them and send their messages.
    m_impl->style = after & ~(WS_VISIBLE | WS_DISABLED);
    if ((after ^ before) & WS_DISABLED)
        EnableWindow(!(after & WS_DISABLED));
    if ((after ^ before) & WS_VISIBLE)
        ShowWindow((after & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    if ((after ^ before) & (WS_VSCROLL | WS_HSCROLL | WS_BORDER))
        m_impl->Layout();
    return TRUE;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_hWnd && m_impl->frame->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_hWnd && m_impl->frame->isEnabled() ? TRUE : FALSE;
}

// The result tells whether the window was disabled before, not whether the call worked.
BOOL CWnd::EnableWindow(BOOL enable)
{
    if (m_hWnd == nullptr)
        return FALSE;
    BOOL wasDisabled = !m_impl->frame->isEnabled();
    // Qt sets WA_ForceDisabled on a widget that was disabled itself, while isEnabled() also turns
    // false under a disabled parent. Comparing the attribute means WM_ENABLE is sent for a change
    // of the window's own state only.
    const bool ownBefore = !m_impl->frame->testAttribute(Qt::WA_ForceDisabled);
    m_impl->frame->setEnabled(enable != FALSE);
    // A window whose own state changed hears of it, as controls that draw a disabled look do.
    if (m_hWnd != nullptr && ownBefore != (enable != FALSE))
        DispatchToWindow(this, WM_ENABLE, enable != FALSE, 0);
    return wasDisabled;
}

// Returns whether the window was shown before. WM_SHOWWINDOW goes out before the widget changes,
// and only if the window really goes from hidden to shown or back.
BOOL CWnd::ShowWindow(int cmd)
{
    if (m_hWnd == nullptr)
        return FALSE;
    QWidget* frame = m_impl->frame;
    BOOL wasVisible = !frame->isHidden();
    // These commands have their own meaning for top-level windows only; for a child they act as a
    // plain show. A top-level window that is already visible still changes state here, without the
    // message.
    if (frame->isWindow() && (cmd == SW_SHOWMAXIMIZED || cmd == SW_MINIMIZE || cmd == SW_RESTORE)) {
        if (!wasVisible)
            DispatchToWindow(this, WM_SHOWWINDOW, TRUE, 0);
        // The handler may have destroyed the window, which makes the local frame pointer unusable.
        if (m_hWnd == nullptr)
            return wasVisible;
        if (cmd == SW_SHOWMAXIMIZED)
            frame->showMaximized();
        else if (cmd == SW_MINIMIZE)
            frame->showMinimized();
        else
            frame->showNormal();
        return wasVisible;
    }
    bool show = cmd != SW_HIDE;
    // No change, no action: SW_SHOW on a visible window does not activate it either.
    if (show == static_cast<bool>(wasVisible))
        return wasVisible;
    DispatchToWindow(this, WM_SHOWWINDOW, show, 0);
    if (m_hWnd == nullptr)
        return wasVisible;
    if (show) {
        const bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE;
        // The attribute stays on the widget between calls, so it is set or cleared on each show.
        frame->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
        frame->show();
        // A framed window shown for the user takes the keyboard, as the platform's do.
        if (activate && frame->isWindow() && !(frame->windowFlags() & Qt::FramelessWindowHint)) {
            frame->raise();
            frame->activateWindow();
            KeysFollowShownWindow(frame);
        }
    } else {
        frame->hide();
    }
    return wasVisible;
}

BOOL CWnd::IsZoomed() const
{
    return m_hWnd != nullptr && m_impl->frame->isWindow() && m_impl->frame->isMaximized();
}

BOOL CWnd::IsIconic() const
{
    return m_hWnd != nullptr && m_impl->frame->isWindow() && m_impl->frame->isMinimized();
}

// Null text counts as empty. Only a top-level window passes it on to Qt as a title. The handler
// gets a pointer into the stored string, valid until the text changes again.
void CWnd::SetWindowText(LPCWSTR text)
{
    if (m_hWnd == nullptr)
        return;
    m_impl->text = text ? text : u"";
    if (m_impl->frame->isWindow())
        m_impl->frame->setWindowTitle(QString::fromUtf16(m_impl->text.data(), m_impl->text.size()));
    // Controls that show their text in a widget of their own take it from here.
    DispatchToWindow(this, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_impl->text.c_str()));
}

std::u16string CWnd::GetWindowText() const
{
    return m_hWnd ? m_impl->text : std::u16string();
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    SetWindowPos(nullptr, x, y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

// Builds the wanted geometry from the current one, so a part excluded by SWP_NOMOVE or SWP_NOSIZE
// keeps its value. Layout runs when the geometry differs or SWP_FRAMECHANGED asks for it.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (m_hWnd == nullptr)
        return FALSE;
    QWidget* frame = m_impl->frame;
    QRect geometry = frame->geometry();
    if (!(flags & SWP_NOMOVE))
        geometry.moveTopLeft(QPoint(BoundedWindowCoordinate(x), BoundedWindowCoordinate(y)));
    // A positive closedHeight overrides the height asked for; the width is still taken from the
    // call.
    if (!(flags & SWP_NOSIZE))
        geometry.setSize(QSize(BoundedWindowSize(cx), m_impl->closedHeight > 0
                                                          ? m_impl->closedHeight
                                                          : BoundedWindowSize(cy)));
    if (geometry != frame->geometry()) {
        m_impl->KeepFixedSize(geometry.size());
        frame->setGeometry(geometry);
        m_impl->Layout();
    } else if (flags & SWP_FRAMECHANGED) {
        m_impl->Layout();
    }
    // Only a null insertAfter has an effect, raising the window to the top; any other window given
    // here leaves the order as it is.
    if (!(flags & SWP_NOZORDER) && insertAfter == nullptr)
        frame->raise();
    if (flags & SWP_SHOWWINDOW)
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

// Covers the frame widget in screen coordinates, with border and scroll bars but without the frame
// a window manager draws around it.
void CWnd::GetWindowRect(RECT* rect) const
{
    if (m_hWnd == nullptr) {
        *rect = CRect();
        return;
    }
    QWidget* frame = m_impl->frame;
    QPoint origin = frame->mapToGlobal(QPoint(0, 0));
    *rect = CRect(CPoint(origin.x(), origin.y()), CSize(frame->width(), frame->height()));
}

void CWnd::GetClientRect(RECT* rect) const
{
    *rect = m_hWnd ? CRect(0, 0, m_impl->client->width(), m_impl->client->height()) : CRect();
}

void CWnd::ClientToScreen(POINT* point) const
{
    if (m_hWnd == nullptr)
        return;
    QPoint p = m_impl->client->mapToGlobal(QPoint(point->x, point->y));
    *point = CPoint(p.x(), p.y());
}

// Without a window the point version leaves its point alone, so the rectangle stays unchanged too.
void CWnd::ClientToScreen(RECT* rect) const
{
    MoveRect(rect, [this](POINT* p) { ClientToScreen(p); });
}

void CWnd::ScreenToClient(POINT* point) const
{
    if (m_hWnd == nullptr)
        return;
    QPoint p = m_impl->client->mapFromGlobal(QPoint(point->x, point->y));
    *point = CPoint(p.x(), p.y());
}

void CWnd::ScreenToClient(RECT* rect) const
{
    MoveRect(rect, [this](POINT* p) { ScreenToClient(p); });
}

// Goes through screen coordinates. If this client starts at (100, 50) on the screen and the
// target's at (30, 20), the point (5, 5) becomes (105, 55) and then (75, 35). A null target leaves
// the points in screen coordinates.
void CWnd::MapWindowPoints(const CWnd* to, POINT* points, UINT count) const
{
    for (UINT i = 0; i < count; ++i) {
        ClientToScreen(&points[i]);
        if (to != nullptr)
            to->ScreenToClient(&points[i]);
    }
}

void CWnd::MapWindowPoints(const CWnd* to, RECT* rect) const
{
    // Treats the rectangle as two points, top left and bottom right, which relies on RECT having
    // the layout of two consecutive POINTs.
    MapWindowPoints(to, reinterpret_cast<POINT*>(rect), 2);
}

void CWnd::Invalidate(BOOL erase)
{
    InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase)
{
    if (m_hWnd == nullptr)
        return;
    QRegion region =
        rect ? QRegion(ToQRect(*rect)) : QRegion(QRect(QPoint(0, 0), m_impl->surfaceSize));
    m_impl->Invalidate(region, erase != FALSE);
}

// Takes area out of the pending region without painting it; a null rectangle clears the whole
// region.
void CWnd::ValidateRect(const RECT* rect)
{
    if (m_hWnd == nullptr)
        return;
    if (rect == nullptr)
        m_impl->invalid = QRegion();
    else
        m_impl->invalid -= QRegion(ToQRect(*rect));
}

// Reports the bounding box, which may include valid parts: pending areas (0, 0, 10, 10) and (50,
// 50, 60, 60) give (0, 0, 60, 60). The rectangle may be null when only the answer matters.
BOOL CWnd::GetUpdateRect(RECT* rect, BOOL)
{
    if (m_hWnd == nullptr || m_impl->invalid.isEmpty()) {
        if (rect != nullptr)
            *rect = CRect();
        return FALSE;
    }
    if (rect != nullptr)
        *rect = ToRect(m_impl->invalid.boundingRect());
    return TRUE;
}

void CWnd::UpdateWindow()
{
    if (m_hWnd == nullptr || m_impl->invalid.isEmpty() || m_impl->painting)
        return;
    // WM_PAINT now, as the platform does; the screen shows the pixels on its next pass.
    if (m_impl->client->isVisible() && !HoldPaintForFrame(*m_impl)) {
        // Copied first, because painting empties the pending region and the screen update needs to
        // know what was painted. A hidden or held window skips this block and keeps its region for
        // later.
        QRegion region = m_impl->invalid;
        m_impl->PaintInvalid();
        if (m_hWnd != nullptr)
            m_impl->client->update(region);
    }
}

// The caller owns the result and gives it back through ReleaseDC, which deletes it.
CDC* CWnd::GetDC()
{
    if (m_hWnd == nullptr)
        return nullptr;
    return new CClientDC(this);
}

int CWnd::ReleaseDC(CDC* dc)
{
    delete dc;
    return 1;
}

// Moves pixels within the image and repaints only what the move uncovers. Scrolling a whole 100 x
// 100 client by dy = -10 copies rows 10 to 99 onto rows 0 to 89 and invalidates rows 90 to 99.
void CWnd::ScrollWindow(int dx, int dy, const RECT* rect, const RECT* clip)
{
    if (m_hWnd == nullptr)
        return;
    m_impl->EnsureSurface();
    if (m_impl->surface.isNull())
        return;
    WndImpl& impl = *m_impl;
    QImage& surface = impl.surface;
    QRect bounds = surface.rect();
    QRect area = (rect ? ToQRect(*rect) : bounds) & bounds;
    QRect clipRect = (clip ? ToQRect(*clip) : bounds) & bounds;
    // Pixels come from the scrolled rectangle and land wherever the clip lets them.
    QRect dst = area.translated(dx, dy) & clipRect;
    // Worked back from the clipped target, so source and target have the same size and both lie
    // inside the image.
    QRect src = dst.translated(-dx, -dy);
    if (!dst.isEmpty()) {
        // Four bytes for each RGB32 pixel. Within a row source and target may overlap when
        // scrolling sideways, which memmove allows.
        int bytes = dst.width() * 4;
        auto copyRow = [&](int row) {
            std::memmove(surface.scanLine(dst.y() + row) + dst.x() * 4,
                         surface.constScanLine(src.y() + row) + src.x() * 4, bytes);
        };
        // Copy rows in the order that never overwrites a row before it is read.
        if (dy > 0)
            for (int row = dst.height() - 1; row >= 0; --row)
                copyRow(row);
        else
            for (int row = 0; row < dst.height(); ++row)
                copyRow(row);
    }
    // Areas still waiting for a paint travel with their pixels, since the stale content was copied
    // too. In the example above, pending rows 50 to 59 become rows 40 to 49.
    QRegion moved = (impl.invalid & QRegion(src)).translated(dx, dy) & QRegion(dst);
    QRegion uncovered = QRegion(area & clipRect) - QRegion(dst);
    impl.invalid = (impl.invalid - QRegion(dst)) | moved;
    impl.Invalidate(uncovered, true);
    impl.client->update(dst);
    CaretScrolled(this, dx, dy, area & clipRect);
}

CWnd* CWnd::SetFocus()
{
    CWnd* old = g_focus;
    if (m_hWnd == nullptr)
        return old;
    // Runs before Qt's setFocus, so that a WndFocusChanged for this same window finds the focus
    // already recorded and sends no second pair of messages.
    ChangeFocus(this);
    // The focus messages may have destroyed the window, and then there is no client widget to
    // focus.
    if (m_hWnd != nullptr)
        m_impl->client->setFocus(Qt::OtherFocusReason);
    return old;
}

CWnd* CWnd::GetFocus()
{
    return g_focus;
}

// Returns the previous holder and tells it, through the handle in lParam, who took over. The Qt
// grab is made only for a visible client, as Qt does not let a hidden widget grab the mouse.
CWnd* CWnd::SetCapture()
{
    CWnd* old = g_capture;
    if (m_hWnd == nullptr || old == this)
        return old;
    g_capture = this;
    if (m_impl->client->isVisible())
        m_impl->client->grabMouse();
    if (old != nullptr)
        DispatchToWindow(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return old;
}

CWnd* CWnd::GetCapture()
{
    return g_capture;
}

// Like the other scroll methods, first offers the call to a control from GetScrollBarCtrl and uses
// the standard bars only if there is none. Standard bars refresh their widget whatever redraw
// says.
BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw)
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->SetScrollInfo(info, redraw);
    // The bar number indexes the bars array, so any value other than these two has to be turned
    // away first.
    if (m_hWnd == nullptr || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    m_impl->bars[bar].state.SetInfo(*info);
    m_impl->SyncBarWidget(bar);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask)
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->GetScrollInfo(info, mask);
    if (m_hWnd == nullptr || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    // The mask argument replaces whatever the caller had put in the structure.
    info->fMask = mask;
    m_impl->bars[bar].state.GetInfo(info);
    return TRUE;
}

int CWnd::GetScrollPos(int bar) const
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->GetScrollPos();
    if (m_hWnd == nullptr || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    return m_impl->bars[bar].state.Pos();
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw)
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->SetScrollPos(pos, redraw);
    if (m_hWnd == nullptr || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    int previous = m_impl->bars[bar].state.SetPos(pos);
    m_impl->SyncBarWidget(bar);
    return previous;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO info;
    // Marks only the range as valid; page and position are not filled in.
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    SetScrollInfo(bar, &info, redraw);
}

int CWnd::GetScrollLimit(int bar)
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->GetScrollLimit();
    if (m_hWnd == nullptr || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    return m_impl->bars[bar].state.Limit();
}

void CWnd::ShowScrollBar(UINT bar, BOOL show)
{
    if (m_hWnd == nullptr)
        return;
    if (bar == static_cast<UINT>(SB_BOTH)) {
        // Each bar is laid out on its own, so the window may get two WM_SIZE messages.
        ShowScrollBar(SB_HORZ, show);
        ShowScrollBar(SB_VERT, show);
        return;
    }
    if (bar == static_cast<UINT>(SB_HORZ) || bar == static_cast<UINT>(SB_VERT))
        m_impl->ApplyBarVisibility(static_cast<int>(bar), show != FALSE);
}

BOOL CWnd::EnableScrollBar(int bar, UINT arrows)
{
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->EnableScrollBar(arrows);
    if (m_hWnd == nullptr)
        return FALSE;
    // Stops at the first failure: if the horizontal bar refuses, the vertical one is not touched.
    if (bar == SB_BOTH)
        return EnableScrollBar(SB_HORZ, arrows) && EnableScrollBar(SB_VERT, arrows);
    if (bar != SB_HORZ && bar != SB_VERT)
        return FALSE;
    m_impl->bars[bar].state.SetDisabledArrows(arrows);
    m_impl->SyncBarWidget(bar);
    return TRUE;
}

// The hook that sends the scroll methods above to a separate control. The base version has none,
// so the standard bars are used.
CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    return nullptr;
}

// Setting an id that is already running restarts that timer with the new interval instead of
// adding another.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse)
{
    if (m_hWnd == nullptr)
        return 0;
    auto& timers = m_impl->timers;
    auto it =
        std::find_if(timers.begin(), timers.end(), [id](const WndTimer* t) { return t->id == id; });
    WndTimer* timer = it != timers.end() ? *it : timers.emplace_back(new WndTimer);
    timer->id = id;
    // Qt takes the interval as a signed int, so 0xFFFFFFFF is cut to 0x7FFFFFFF instead of turning
    // negative. The timer events go to the client widget.
    timer->timer.start(static_cast<int>(std::min<UINT>(elapse, 0x7FFFFFFF)), m_impl->client);
    // Zero is the failure result, so a timer started with id 0 reports 1.
    return id == 0 ? 1 : id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    if (m_hWnd == nullptr)
        return FALSE;
    auto& timers = m_impl->timers;
    auto it =
        std::find_if(timers.begin(), timers.end(), [id](const WndTimer* t) { return t->id == id; });
    if (it == timers.end())
        return FALSE;
    delete *it;
    timers.erase(it);
    return TRUE;
}

void CWnd::CreateSolidCaret(int width, int height)
{
    ::CreateCaret(this, CaretShape::Solid, nullptr, width, height);
}

void CWnd::CreateGrayCaret(int width, int height)
{
    ::CreateCaret(this, CaretShape::Gray, nullptr, width, height);
}

void CWnd::CreateCaret(CBitmap* bitmap)
{
    ::CreateCaret(this, CaretShape::Bitmap, bitmap, 0, 0);
}

void CWnd::ShowCaret()
{
    ::ShowCaret(this);
}

void CWnd::HideCaret()
{
    ::HideCaret(this);
}

// Passes no window along: the call acts on the current caret, whichever window created it.
void CWnd::SetCaretPos(POINT point)
{
    ::SetCaretPos(point.x, point.y);
}

CPoint CWnd::GetCaretPos()
{
    CPoint point;
    ::GetCaretPos(&point);
    return point;
}

// The outer widget, with border and scroll bars; GetClientWidget gives the inner one that is drawn
// on. Both are null without a window.
QWidget* CWnd::GetWidget() const
{
    return m_hWnd ? m_impl->frame : nullptr;
}

QWidget* CWnd::GetClientWidget() const
{
    return m_hWnd ? m_impl->client : nullptr;
}
