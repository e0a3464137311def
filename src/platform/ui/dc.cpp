// CDC on QPainter. Several contexts may draw on one window at a time, so each operation sets
// the painter up from its own context's state (mix, clip, pen, font) before drawing.
#include "platform/ui/dc.h"

#include "platform/ui/dc_state.h"
#include "platform/ui/printer_device.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/wnd_impl.h"

#include <QFontMetrics>
#include <QImage>
#include <QPolygon>

#include <algorithm>

namespace {

// Draws on windows, memory bitmaps and printer pages along one path: a drawing call gets a freshly
// reset painter from DCState::Begin, applies its own mix, pen or brush, and reports with Done.
// Colours, clip, position and selected tools sit in the state's attributes, which SaveDC and
// RestoreDC copy as a whole. Pens, brushes, fonts and bitmaps are held by pointer, so they must
// live as long as they stay selected. A window's painter is taken at the first drawing and given
// back by the state's destructor, which also schedules the repaint.
QPainter::CompositionMode ModeOfRop2(int rop2)
{
    switch (rop2) {
    case R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN:
        return QPainter::RasterOp_NotSourceXorDestination;
    case R2_NOT:
        return QPainter::RasterOp_NotDestination;
    // R2_BLACK and R2_WHITE also land here; LineTo gets their effect by replacing the colour.
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Stands in while no pen is selected, as DefaultBrush does for brushes.
CPen& DefaultPen()
{
    static CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    return pen;
}

CBrush& DefaultBrush()
{
    static CBrush brush(RGB(255, 255, 255));
    return brush;
}

} // namespace

QColor QColorFromRef(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// ---- DCState ----

DCState::~DCState()
{
    // Ends the memory painter and clears the bitmap's back pointer, which would otherwise lead to
    // a dead context.
    SelectBitmap(nullptr);
    if (kind == Kind::Window && wnd->m_hWnd != nullptr) {
        WndImpl* impl = ImplOf(wnd);
        // Balances the one AcquirePainter in Begin; a context that only measured text took none
        // and gives none back.
        if (acquired)
            impl->ReleasePainter();
        // What WM_PAINT draws inside its own region is shown by the pass that runs it.
        if (touched && !(baseClip && impl->painting))
            impl->client->update();
    }
}

void DCState::EndMemoryPainter()
{
    delete memoryPainter;
    memoryPainter = nullptr;
}

CBitmap* DCState::SelectBitmap(CBitmap* next)
{
    CBitmap* previous = bitmap;
    // The painter goes first: a QPainter must end before its image is replaced or destroyed.
    EndMemoryPainter();
    if (previous != nullptr)
        previous->m_selectedIn = nullptr;
    bitmap = next;
    if (next == nullptr)
        return previous;
    // A bitmap is selected in one context at a time, since an image takes only one active painter.
    // The context that held it loses it and its painter. Selecting the same bitmap again does not
    // recurse, because its back pointer was cleared above.
    if (next->m_selectedIn != nullptr)
        next->m_selectedIn->SelectBitmap(nullptr);
    next->m_selectedIn = this;
    // A bitmap without pixels gets no painter, so Begin returns null and drawing on it fails.
    if (!next->GetImage().isNull())
        memoryPainter = new QPainter(&next->GetImage());
    return previous;
}

// The pixels for BitBlt and GetPixel to read. A window's surface is made here if needed; a printer
// has no image, so it gives null and cannot be a source.
QImage* DCState::Image() const
{
    if (kind == Kind::Window) {
        if (wnd->m_hWnd == nullptr)
            return nullptr;
        ImplOf(wnd)->EnsureSurface();
        return &ImplOf(wnd)->surface;
    }
    if (kind == Kind::Memory && bitmap != nullptr)
        return &bitmap->GetImage();
    return nullptr;
}

QRect DCState::Bounds() const
{
    // Moved to the origin: drawing coordinates count from the corner of the printable rectangle.
    if (kind == Kind::Printer)
        return QRect(QPoint(0, 0), printer->PaintRect().size());
    // A window's size, without making the pixels of one that was never drawn on.
    if (kind == Kind::Window)
        return wnd->m_hWnd ? QRect(QPoint(0, 0), ImplOf(wnd)->surfaceSize) : QRect();
    QImage* image = Image();
    return image ? image->rect() : QRect();
}

// Intersects up to three limits: the target's bounds, the paint region of a paint context, and the
// clip the caller has set. A missing one sets no limit, so a caller can narrow the area but not
// draw outside the region being painted.
QRegion DCState::EffectiveClip() const
{
    QRegion region(Bounds());
    if (baseClip)
        region &= *baseClip;
    if (attributes.clip)
        region &= *attributes.clip;
    return region;
}

const QFont& DCState::Font() const
{
    return (attributes.font ? *attributes.font : DefaultGuiFont()).GetQFont();
}

// Gives the painter with this context's clip, plain mixing, no antialiasing, pen or brush, so
// settings left by another context or an earlier call do not leak in. Callers must set their mix
// after this call, not before. Null means there is nothing to draw on.
QPainter* DCState::Begin()
{
    QPainter* painter = nullptr;
    if (kind == Kind::Window && wnd->m_hWnd != nullptr) {
        // Taken at the first drawing: a context made only to measure text needs no pixels.
        if (!acquired)
            acquired = ImplOf(wnd)->AcquirePainter() != nullptr;
        painter = ImplOf(wnd)->surfacePainter;
    } else if (kind == Kind::Memory)
        painter = memoryPainter;
    else if (kind == Kind::Printer)
        painter = printer->PagePainter();
    if (painter == nullptr)
        return nullptr;
    painter->setClipRegion(EffectiveClip());
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(Qt::NoPen);
    return painter;
}

// Records that a window's surface changed, which the destructor needs to schedule an update. Paths
// that draw nothing because of an error return without it.
void DCState::Done()
{
    if (kind == Kind::Window)
        touched = true;
}

void AttachDCToWindow(CDC& dc, CWnd* wnd, const QRegion* baseClip)
{
    dc.m_state->kind = DCState::Kind::Window;
    dc.m_state->wnd = wnd;
    // Copied, so the context's limit does not follow later changes to the window's region.
    if (baseClip != nullptr)
        dc.m_state->baseClip = *baseClip;
}

// ---- CDC ----

CDC::CDC() : m_state(std::make_unique<DCState>())
{
}

CDC::~CDC() = default;

BOOL CDC::CreateCompatibleDC(CDC*)
{
    // A context gets its kind once. A new memory context has no bitmap, and drawing on it fails
    // until one is selected.
    if (m_state->kind != DCState::Kind::None)
        return FALSE;
    m_state->kind = DCState::Kind::Memory;
    return TRUE;
}

// Returns null when no font was selected before; selecting that null again brings back the default
// font, so the usual save and restore by the caller works. The same holds for pens and brushes.
CFont* CDC::SelectObject(CFont* font)
{
    CFont* previous = m_state->attributes.font;
    m_state->attributes.font = font;
    return previous;
}

CPen* CDC::SelectObject(CPen* pen)
{
    CPen* previous = m_state->attributes.pen;
    m_state->attributes.pen = pen;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* previous = m_state->attributes.brush;
    m_state->attributes.brush = brush;
    return previous;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    // Windows and printers bring their own surface, so only a memory context takes a bitmap.
    if (m_state->kind != DCState::Kind::Memory)
        return nullptr;
    return m_state->SelectBitmap(bitmap);
}

// The stock objects are function statics, so they may stay selected in a context of any lifetime.
// Null comes back for an unknown index, but also when nothing was selected before.
CGdiObject* CDC::SelectStockObject(int index)
{
    static CBrush white(RGB(255, 255, 255));
    static CBrush black(RGB(0, 0, 0));
    static CBrush hollow = CBrush::Hollow();
    static CPen whitePen(PS_SOLID, 1, RGB(255, 255, 255));
    static CPen blackPen(PS_SOLID, 1, RGB(0, 0, 0));
    static CPen nullPen(PS_NULL, 1, 0);
    switch (index) {
    case WHITE_BRUSH:
        return SelectObject(&white);
    case BLACK_BRUSH:
        return SelectObject(&black);
    case NULL_BRUSH:
        return SelectObject(&hollow);
    case WHITE_PEN:
        return SelectObject(&whitePen);
    case BLACK_PEN:
        return SelectObject(&blackPen);
    case NULL_PEN:
        return SelectObject(&nullPen);
    default:
        return nullptr;
    }
}

CFont* CDC::GetCurrentFont() const
{
    return m_state->attributes.font;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    return std::exchange(m_state->attributes.textColor, color);
}

COLORREF CDC::GetTextColor() const
{
    return m_state->attributes.textColor;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    return std::exchange(m_state->attributes.bkColor, color);
}

COLORREF CDC::GetBkColor() const
{
    return m_state->attributes.bkColor;
}

int CDC::SetBkMode(int mode)
{
    return std::exchange(m_state->attributes.bkMode, mode);
}

int CDC::SetROP2(int mode)
{
    return std::exchange(m_state->attributes.rop2, mode);
}

namespace {

int RegionKind(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive on the platform while QRect takes a size: left 10 and right
    // 30 give width 20, pixels 10 to 29.
    QRegion rect(QRect(left, top, right - left, bottom - top));
    auto& clip = m_state->attributes.clip;
    clip = clip ? (*clip & rect) : rect;
    // The answer describes the clip that drawing will meet, not the stored one: a rectangle wholly
    // outside the window gives NULLREGION.
    return RegionKind(m_state->EffectiveClip());
}

int CDC::IntersectClipRect(const RECT* rect)
{
    return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    QRegion rect(QRect(left, top, right - left, bottom - top));
    auto& clip = m_state->attributes.clip;
    // With no clip set there is nothing to subtract from, so the full bounds serve as the start.
    // From then on the clip is fixed to those bounds less the rectangle.
    clip = (clip ? *clip : QRegion(m_state->Bounds())) - rect;
    return RegionKind(m_state->EffectiveClip());
}

int CDC::ExcludeClipRect(const RECT* rect)
{
    return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom);
}

int CDC::GetClipBox(RECT* rect) const
{
    QRegion region = m_state->EffectiveClip();
    // QRect's own right and bottom are inclusive, so the result is built from position and size: x
    // 10 with width 20 gives right 30.
    QRect box = region.boundingRect();
    *rect = CRect(box.x(), box.y(), box.x() + box.width(), box.y() + box.height());
    return RegionKind(region);
}

BOOL CDC::RectVisible(const RECT* rect) const
{
    // This constructor takes inclusive corners, hence the minus one. A rectangle of zero width or
    // height comes out empty and is reported as not visible.
    const QRect box(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    return !box.isEmpty() && m_state->EffectiveClip().intersects(box) ? TRUE : FALSE;
}

int CDC::SaveDC()
{
    // The new depth is the handle for RestoreDC, starting at 1. The selected bitmap is not among
    // the attributes, so a restore leaves it selected.
    m_state->saved.push_back(m_state->attributes);
    return static_cast<int>(m_state->saved.size());
}

BOOL CDC::RestoreDC(int saved)
{
    auto& stack = m_state->saved;
    int count = static_cast<int>(stack.size());
    // Negative: relative to the latest save, as on the platform.
    int index = saved < 0 ? count + saved + 1 : saved;
    // With three saves, -1 means index 3 and -3 means index 1; 0, 4 and -4 fail and change
    // nothing.
    if (index < 1 || index > count)
        return FALSE;
    m_state->attributes = stack[index - 1];
    // Drops the restored save and those made after it: restoring 2 of 3 leaves one.
    stack.resize(index - 1);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, LPCWSTR text, int count)
{
    return ExtTextOut(x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

// Places text by its top left corner, painting backgrounds before characters. The ROP2 mix is not
// applied. When dx is given it must hold one advance for each UTF-16 unit, count in all.
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                     const int* dx)
{
    QPainter* painter = m_state->Begin();
    if (painter == nullptr)
        return FALSE;
    const auto& attr = m_state->attributes;
    // Narrows the painter only, not the context's clip; the next Begin sets the full clip again.
    if ((options & ETO_CLIPPED) && rect != nullptr)
        painter->setClipRegion(m_state->EffectiveClip() & QRegion(ToQRect(*rect)));
    // Done even without text, which FillSolidRect relies on.
    if ((options & ETO_OPAQUE) && rect != nullptr)
        painter->fillRect(ToQRect(*rect), QColorFromRef(attr.bkColor));
    if (text != nullptr && count > 0) {
        const QFont& font = m_state->Font();
        QFontMetrics metrics(font);
        QString string = ToQString(text, static_cast<int>(count));
        int width = 0;
        // The caller's advances decide where the characters go, so their sum, not the font's
        // width, is what the background must cover.
        if (dx != nullptr)
            for (UINT i = 0; i < count; ++i)
                width += dx[i];
        else
            width = metrics.horizontalAdvance(string);
        int height = metrics.ascent() + metrics.descent();
        // With ETO_OPAQUE the caller's rectangle is the background, so the text gets no box of its
        // own.
        if (attr.bkMode == OPAQUE && !(options & ETO_OPAQUE))
            painter->fillRect(QRect(x, y, width, height), QColorFromRef(attr.bkColor));
        painter->setFont(font);
        painter->setPen(QColorFromRef(attr.textColor));
        int baseline = y + metrics.ascent();
        if (dx == nullptr) {
            painter->drawText(QPoint(x, baseline), string);
        } else {
            // Characters whose advance is the font's own are drawn as one run (kerning is
            // off); one the caller moves differently (a tab, a rounded wide character, extra
            // spacing) is drawn on its own at its place.
            int pen = x;
            int runStart = 0;
            int runPen = x;
            // Draws the pending run from runStart up to end at runPen, where its first character
            // belongs; an empty run draws nothing.
            auto flush = [&](int end) {
                if (end > runStart)
                    painter->drawText(QPoint(runPen, baseline),
                                      string.mid(runStart, end - runStart));
            };
            for (int i = 0; i < static_cast<int>(count);) {
                // A surrogate pair is one character: split in two it could not be drawn, so both
                // units move together and their advances are added.
                int units = (IS_HIGH_SURROGATE(text[i]) && i + 1 < static_cast<int>(count) &&
                             IS_LOW_SURROGATE(text[i + 1]))
                                ? 2
                                : 1;
                int advance = dx[i] + (units == 2 ? dx[i + 1] : 0);
                int natural = units == 2 ? metrics.horizontalAdvance(string.mid(i, 2))
                                         : metrics.horizontalAdvance(string.at(i));
                // With a natural advance of 7 and dx 7, 7, 10, 7, the first two characters are
                // drawn as a run at x, the third alone at x + 14, and a new run starts at x + 24.
                if (advance != natural) {
                    flush(i);
                    painter->drawText(QPoint(pen, baseline), string.mid(i, units));
                    runStart = i + units;
                    runPen = pen + advance;
                }
                pen += advance;
                i += units;
            }
            // The last run has no differing character after it to trigger its drawing.
            flush(static_cast<int>(count));
        }
    }
    m_state->Done();
    return TRUE;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const
{
    FillTextMetrics(m_state->Font(), metrics);
    return TRUE;
}

// The height is ascent plus descent, the same as the background box in ExtTextOut, so a measured
// rectangle fits the text drawn.
CSize CDC::GetTextExtent(LPCWSTR text, int count) const
{
    QFontMetrics metrics(m_state->Font());
    return CSize(metrics.horizontalAdvance(ToQString(text, count < 0 ? 0 : count)),
                 metrics.ascent() + metrics.descent());
}

BOOL CDC::GetTextExtentPoint32(LPCWSTR text, int count, SIZE* size) const
{
    *size = GetTextExtent(text, count);
    return TRUE;
}

BOOL CDC::GetCharWidth32(UINT first, UINT last, int* widths) const
{
    if (last < first)
        return FALSE;
    QFontMetrics metrics(m_state->Font());
    // Last is included: 65 to 70 writes six widths, so the caller's array needs last - first + 1
    // entries.
    for (UINT cp = first; cp <= last; ++cp) {
        char32_t point = cp;
        *widths++ = metrics.horizontalAdvance(QString::fromUcs4(&point, 1));
    }
    return TRUE;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color)
{
    // The colour stays set as the background colour afterwards; callers that draw opaque text
    // later must set their own again.
    SetBkColor(color);
    ExtTextOut(0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    CRect rect(x, y, x + cx, y + cy);
    FillSolidRect(&rect, color);
}

// Uses the brush passed in, not the selected one; a null or hollow brush paints nothing.
void CDC::FillRect(const RECT* rect, CBrush* brush)
{
    QPainter* painter = m_state->Begin();
    if (painter == nullptr || brush == nullptr || brush->IsHollow())
        return;
    painter->fillRect(ToQRect(*rect), QColorFromRef(brush->Color()));
    m_state->Done();
}

void CDC::InvertRect(const RECT* rect)
{
    // Inverting the same rectangle twice restores the pixels.
    PatBlt(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    QPainter* painter = m_state->Begin();
    if (painter == nullptr)
        return FALSE;
    QRect area(x, y, width, height);
    CBrush* brush = m_state->attributes.brush ? m_state->attributes.brush : &DefaultBrush();
    QColor pattern = QColorFromRef(brush->Color());
    switch (rop) {
    case DSTINVERT:
        // This mode ignores the source, so the black below is only there to cover the area.
        painter->setCompositionMode(QPainter::RasterOp_NotDestination);
        painter->fillRect(area, Qt::black);
        break;
    case BLACKNESS:
        painter->fillRect(area, Qt::black);
        break;
    case WHITENESS:
        painter->fillRect(area, Qt::white);
        break;
    case PATINVERT:
        painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter->fillRect(area, pattern);
        break;
    case PATCOPY:
        painter->fillRect(area, pattern);
        break;
    default:
        // Leaves before Done, so an unsupported code does not mark the window as drawn on.
        return FALSE;
    }
    m_state->Done();
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    // A null source serves the codes that need only the destination or the brush, which PatBlt
    // handles; a code such as SRCCOPY then returns FALSE.
    if (source == nullptr || source == this)
        return PatBlt(x, y, width, height, rop);
    QImage* image = source->m_state->Image();
    if (image == nullptr)
        return FALSE;
    QPainter* painter = m_state->Begin();
    if (painter == nullptr)
        return FALSE;
    QPainter::CompositionMode mode;
    switch (rop) {
    case SRCCOPY:
        // Replaces the destination pixels outright, where SourceOver would blend by alpha.
        mode = QPainter::CompositionMode_Source;
        break;
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SRCINVERT:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case NOTSRCCOPY:
        mode = QPainter::RasterOp_NotSource;
        break;
    default:
        return FALSE;
    }
    painter->setCompositionMode(mode);
    // Both rectangles have the same size, so pixels are copied without scaling.
    painter->drawImage(QRect(x, y, width, height), *image, QRect(xSrc, ySrc, width, height));
    m_state->Done();
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y)
{
    return std::exchange(m_state->attributes.current, CPoint(x, y));
}

BOOL CDC::LineTo(int x, int y)
{
    CPoint from = m_state->attributes.current;
    // Moved before anything can fail or return early, so the next LineTo continues from here even
    // with a null pen.
    m_state->attributes.current = CPoint(x, y);
    const CPen& pen = m_state->attributes.pen ? *m_state->attributes.pen : DefaultPen();
    if (pen.Style() == PS_NULL)
        return TRUE;
    QPainter* painter = m_state->Begin();
    if (painter == nullptr)
        return FALSE;
    painter->setCompositionMode(ModeOfRop2(m_state->attributes.rop2));
    QColor color = QColorFromRef(pen.Color());
    if (m_state->attributes.rop2 == R2_NOT)
        color = Qt::black;
    if (m_state->attributes.rop2 == R2_BLACK)
        color = Qt::black;
    if (m_state->attributes.rop2 == R2_WHITE)
        color = Qt::white;
    QPen qpen(color, pen.Width());
    // Flat caps keep a wide line from reaching past its ends.
    qpen.setCapStyle(Qt::FlatCap);
    if (pen.Style() == PS_DASH)
        qpen.setStyle(Qt::DashLine);
    else if (pen.Style() == PS_DOT)
        qpen.setStyle(Qt::DotLine);
    // The end point is not drawn: stop one pixel short along the line.
    int ex = x - (x > from.x) + (x < from.x);
    // From (10,5) to (20,5) the last pixel is x 19; from (20,5) to (10,5) it is x 11. An axis
    // without movement is left as it is.
    int ey = y - (y > from.y) + (y < from.y);
    if (pen.Width() == 1 && (from.x == x || from.y == y)) {
        // A line to its own start has no pixels, since the end point is left out.
        if (from == CPoint(x, y)) {
            m_state->Done();
            return TRUE;
        }
        QRect line = QRect(QPoint(std::min(from.x, ex), std::min(from.y, ey)),
                           QPoint(std::max(from.x, ex), std::max(from.y, ey)));
        // Solid one-pixel lines along an axis are filled as rectangles to hit exact pixels: (10,5)
        // to (20,5) fills ten. Dashed, wide and slanting lines go on to drawLine.
        if (pen.Style() == PS_SOLID) {
            painter->fillRect(line, color);
            m_state->Done();
            return TRUE;
        }
    }
    painter->setPen(qpen);
    painter->drawLine(QPoint(from.x, from.y), QPoint(ex, ey));
    m_state->Done();
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    QPainter* painter = m_state->Begin();
    if (painter == nullptr)
        return FALSE;
    const CPen& pen = m_state->attributes.pen ? *m_state->attributes.pen : DefaultPen();
    const CBrush& brush = m_state->attributes.brush ? *m_state->attributes.brush : DefaultBrush();
    painter->setCompositionMode(ModeOfRop2(m_state->attributes.rop2));
    QRect area(left, top, right - left, bottom - top);
    if (!brush.IsHollow())
        painter->fillRect(area, QColorFromRef(brush.Color()));
    if (pen.Style() != PS_NULL && area.width() > 0 && area.height() > 0) {
        QColor color = QColorFromRef(pen.Color());
        // The border lies inside the rectangle, and its width is capped at the shorter side so
        // that it cannot spill out.
        int w = std::min(pen.Width(), std::min(area.width(), area.height()));
        painter->fillRect(QRect(area.left(), area.top(), area.width(), w), color);
        painter->fillRect(QRect(area.left(), area.bottom() - w + 1, area.width(), w), color);
        // The side bars leave out the corners that the top and bottom bars filled; under R2_XORPEN
        // a second pass would undo the first. A 10 by 8 rectangle with a one-pixel pen gets sides
        // 6 high.
        painter->fillRect(QRect(area.left(), area.top() + w, w, area.height() - 2 * w), color);
        painter->fillRect(QRect(area.right() - w + 1, area.top() + w, w, area.height() - 2 * w),
                          color);
    }
    m_state->Done();
    return TRUE;
}

BOOL CDC::Rectangle(const RECT* rect)
{
    return Rectangle(rect->left, rect->top, rect->right, rect->bottom);
}

namespace {

// Begins a shape filled with the current brush and outlined with the current pen; null when
// the context cannot draw.
QPainter* BeginFilledShape(DCState& state)
{
    QPainter* painter = state.Begin();
    if (painter == nullptr)
        return nullptr;
    const CPen& pen = state.attributes.pen ? *state.attributes.pen : DefaultPen();
    const CBrush& brush = state.attributes.brush ? *state.attributes.brush : DefaultBrush();
    painter->setCompositionMode(ModeOfRop2(state.attributes.rop2));
    // Set after Begin, which cleared both; the next Begin clears them again.
    painter->setPen(pen.Style() == PS_NULL ? QPen(Qt::NoPen)
                                           : QPen(QColorFromRef(pen.Color()), pen.Width()));
    painter->setBrush(brush.IsHollow() ? QBrush(Qt::NoBrush)
                                       : QBrush(QColorFromRef(brush.Color())));
    return painter;
}

} // namespace

BOOL CDC::Polygon(const POINT* points, int count)
{
    QPainter* painter = BeginFilledShape(*m_state);
    // Fewer than two points draw nothing but count as success; only a missing painter returns
    // FALSE.
    if (painter == nullptr || count < 2) {
        if (painter != nullptr)
            m_state->Done();
        return painter == nullptr ? FALSE : TRUE;
    }
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    // The outline closes from the last point to the first. Where it crosses itself, areas enclosed
    // an even number of times stay unfilled.
    painter->drawPolygon(polygon, Qt::OddEvenFill);
    m_state->Done();
    return TRUE;
}

BOOL CDC::Ellipse(const RECT* rect)
{
    QPainter* painter = BeginFilledShape(*m_state);
    if (painter == nullptr)
        return FALSE;
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The outline runs inside the rectangle, as the platform draws it.
    const qreal inset = painter->pen().style() == Qt::NoPen ? 0 : painter->pen().widthF() / 2;
    // Qt centres the outline on the path. With a pen of width 2, the rectangle 0, 0, 20, 10 gives
    // an inset of 1 and an ellipse 18 by 8, whose outline just reaches the edges.
    painter->drawEllipse(QRectF(rect->left + inset, rect->top + inset,
                                rect->right - rect->left - 2 * inset,
                                rect->bottom - rect->top - 2 * inset));
    painter->setRenderHint(QPainter::Antialiasing, false);
    m_state->Done();
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    QPainter* painter = m_state->Begin();
    // The failure value has its top byte set, so it differs from colours made with RGB.
    if (painter == nullptr)
        return static_cast<COLORREF>(-1);
    painter->fillRect(QRect(x, y, 1, 1), QColorFromRef(color));
    m_state->Done();
    return color;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    // Read straight from the image, so the clip does not matter; points outside the image and
    // printer contexts give the failure value.
    QImage* image = m_state->Image();
    if (image == nullptr || !image->rect().contains(x, y))
        return static_cast<COLORREF>(-1);
    QRgb pixel = image->pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(pixel)), static_cast<BYTE>(qGreen(pixel)),
               static_cast<BYTE>(qBlue(pixel)));
}

CPaintDC::CPaintDC(CWnd* wnd)
{
    // The context is then attached to nothing, and its drawing calls find no painter.
    if (wnd == nullptr || wnd->m_hWnd == nullptr)
        return;
    WndImpl* impl = ImplOf(wnd);
    if (!impl->painting)
        impl->paintBegun = false;
    // Taken before BeginPaint, so the caller sees the erase flag as it stood when painting began.
    m_ps.fErase = impl->eraseNeeded;
    impl->BeginPaint();
    // Outside a running paint pass the flag is cleared before and after BeginPaint, so none of it
    // carries over; inside one it is left for the pass.
    if (!impl->painting)
        impl->paintBegun = false;
    QRect box = impl->paintRegion.boundingRect();
    m_ps.rcPaint = CRect(box.x(), box.y(), box.x() + box.width(), box.y() + box.height());
    // The exact region becomes the base clip, so drawing may be limited more tightly than the
    // bounding box in rcPaint suggests.
    AttachDCToWindow(*this, wnd, &impl->paintRegion);
}

CClientDC::CClientDC(CWnd* wnd)
{
    // No base clip: drawing may reach the whole client area, and the destructor schedules an
    // update even during a paint pass.
    if (wnd != nullptr && wnd->m_hWnd != nullptr)
        AttachDCToWindow(*this, wnd, nullptr);
}
