// The caret's state and blinking. Drawing inverts over the shown pixels only, never into the
// window's retained pixels, so painting code never has to hide the caret first.
#include "platform/ui/caret.h"

#include "platform/ui/gdi.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/wnd.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

// The platform's usual blink time.
constexpr UINT kDefaultBlinkTime = 530;

// The one caret of the program. owner is null while no caret exists; hideCount counts outstanding
// hides, and the caret can show only at 0. bitmap is borrowed, not owned.
struct Caret {
    CWnd* owner = nullptr;
    CaretShape shape = CaretShape::Solid;
    CBitmap* bitmap = nullptr;
    CRect rect;
    int hideCount = 1;
    bool blinkOn = true;
    UINT blinkTime = kDefaultBlinkTime;
    QTimer* timer = nullptr;
};

Caret g_caret;

// Only schedules a repaint of the caret's rectangle; the pixels change when the window is next
// painted and DrawCaretOver decides whether to invert. So callers may update the state before or
// after this call, as long as owner and rect still name the area meant.
void UpdateCaretArea()
{
    if (g_caret.owner != nullptr && g_caret.owner->GetClientWidget() != nullptr)
        g_caret.owner->GetClientWidget()->update(ToQRect(g_caret.rect));
}

// Puts the blink phase back to on and starts a full interval, or stops the timer when there is no
// visible caret. Call it after changing owner, hideCount or blinkTime, since it reads all three.
void RestartBlink()
{
    g_caret.blinkOn = true;
    // The timer is made and connected once, then reused. A second connection would flip blinkOn
    // twice per timeout and the caret would stop blinking.
    if (g_caret.timer == nullptr) {
        g_caret.timer = new QTimer;
        QObject::connect(g_caret.timer, &QTimer::timeout, [] {
            g_caret.blinkOn = !g_caret.blinkOn;
            UpdateCaretArea();
        });
    }
    // QTimer takes a signed int, so larger times are clamped: 0xFFFFFFFF becomes 0x7FFFFFFF ms,
    // about 24 days, which in practice means no blinking.
    if (g_caret.owner != nullptr && g_caret.hideCount == 0)
        g_caret.timer->start(static_cast<int>(std::min<UINT>(g_caret.blinkTime, 0x7FFFFFFF)));
    else
        g_caret.timer->stop();
}

} // namespace

BOOL CreateCaret(CWnd* owner, CaretShape shape, CBitmap* bitmap, int width, int height)
{
    if (owner == nullptr || owner->m_hWnd == nullptr)
        return FALSE;
    // The old caret goes first, so that its pixels in the previous owner's window are repainted
    // while its rectangle is still known.
    DestroyCaret();
    if (shape == CaretShape::Bitmap) {
        if (bitmap == nullptr)
            return FALSE;
        CSize size = bitmap->GetSize();
        width = size.cx;
        height = size.cy;
    }
    g_caret.owner = owner;
    g_caret.shape = shape;
    g_caret.bitmap = bitmap;
    // The new caret keeps the last position and takes only a new size, until SetCaretPos moves it.
    g_caret.rect = CRect(g_caret.rect.left, g_caret.rect.top, g_caret.rect.left + width,
                         g_caret.rect.top + height);
    g_caret.hideCount = 1;
    RestartBlink();
    return TRUE;
}

BOOL DestroyCaret()
{
    if (g_caret.owner == nullptr)
        return FALSE;
    // Must come before owner is cleared, because the repaint goes through the owner's widget.
    UpdateCaretArea();
    g_caret.owner = nullptr;
    g_caret.bitmap = nullptr;
    g_caret.hideCount = 1;
    RestartBlink();
    return TRUE;
}

BOOL ShowCaret(CWnd* wnd)
{
    if (g_caret.owner == nullptr || (wnd != nullptr && wnd != g_caret.owner))
        return FALSE;
    // Extra shows are not saved up, so hideCount never drops below 0. After creation (1) and one
    // HideCaret (2), two ShowCaret calls are needed.
    if (g_caret.hideCount == 0)
        return TRUE;
    if (--g_caret.hideCount == 0) {
        RestartBlink();
        UpdateCaretArea();
    }
    return TRUE;
}

BOOL HideCaret(CWnd* wnd)
{
    if (g_caret.owner == nullptr || (wnd != nullptr && wnd != g_caret.owner))
        return FALSE;
    if (g_caret.hideCount++ == 0) {
        UpdateCaretArea();
        RestartBlink();
    }
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (g_caret.owner == nullptr)
        return FALSE;
    // Repaints the old place, then the new one below. The blink restarts in between, so a caret
    // that keeps moving stays visible.
    UpdateCaretArea();
    g_caret.rect = CRect(CPoint(x, y), g_caret.rect.Size());
    RestartBlink();
    UpdateCaretArea();
    return TRUE;
}

BOOL GetCaretPos(POINT* point)
{
    *point = g_caret.rect.TopLeft();
    return g_caret.owner != nullptr;
}

UINT GetCaretBlinkTime()
{
    return g_caret.blinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds)
{
    g_caret.blinkTime = milliseconds == 0 ? kDefaultBlinkTime : milliseconds;
    RestartBlink();
    return TRUE;
}

CWnd* GetCaretOwner()
{
    return g_caret.owner;
}

bool IsCaretShown()
{
    return g_caret.owner != nullptr && g_caret.hideCount == 0 && g_caret.blinkOn;
}

CRect GetCaretRect()
{
    return g_caret.rect;
}

// Called while the window's pixels are being shown. XOR with white flips every colour bit; XOR
// with 128 flips only the top bit of each channel, so 255 becomes 127, a fainter mark.
void DrawCaretOver(CWnd* wnd, QPainter& painter, const QRect& exposed)
{
    if (wnd != g_caret.owner || !IsCaretShown())
        return;
    QRect area = ToQRect(g_caret.rect);
    if (!area.intersects(exposed))
        return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    switch (g_caret.shape) {
    case CaretShape::Solid:
        painter.fillRect(area, Qt::white);
        break;
    case CaretShape::Gray:
        painter.fillRect(area, QColor(128, 128, 128));
        break;
    case CaretShape::Bitmap:
        painter.drawImage(area.topLeft(), g_caret.bitmap->GetImage());
        break;
    }
    painter.restore();
}

void CaretScrolled(CWnd* wnd, int dx, int dy, const QRect& area)
{
    // The top-left corner alone decides whether the caret lies in the scrolled area and moves with
    // it.
    if (wnd != g_caret.owner || !area.contains(ToQRect(g_caret.rect).topLeft()))
        return;
    g_caret.rect.OffsetRect(dx, dy);
    UpdateCaretArea();
}

void CaretWindowGone(CWnd* wnd)
{
    if (wnd == g_caret.owner)
        DestroyCaret();
}
