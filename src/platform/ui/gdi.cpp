// Pens, brushes and bitmaps as plain values.
#include "platform/ui/gdi.h"

#include "platform/ui/dc_state.h"

#include <QImage>

// Pens and brushes are a created flag plus their attributes, while a bitmap owns a QImage and has
// the context holding it call SelectBitmap(nullptr) before its pixels are replaced or freed.
BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    m_created = true;
    m_style = style;
    // A width of 0 or -3 is stored as 1.
    m_width = width < 1 ? 1 : width;
    m_color = color;
    return TRUE;
}

BOOL CPen::DeleteObject()
{
    BOOL was = m_created;
    m_created = false;
    return was;
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    m_created = true;
    // A brush copied from Hollow() would otherwise stay hollow despite its new color.
    m_hollow = false;
    m_color = color;
    return TRUE;
}

BOOL CBrush::DeleteObject()
{
    BOOL was = m_created;
    m_created = false;
    return was;
}

CBrush CBrush::Hollow()
{
    CBrush brush;
    brush.m_created = true;
    brush.m_hollow = true;
    return brush;
}

CBitmap::CBitmap() = default;
CBitmap::~CBitmap()
{
    if (m_selectedIn != nullptr)
        m_selectedIn->SelectBitmap(nullptr);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    if (width <= 0 || height <= 0)
        return FALSE;
    if (m_selectedIn != nullptr)
        m_selectedIn->SelectBitmap(nullptr);
    auto image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    // On a failed allocation the old pixels stay in m_image, but the context has already been told
    // to deselect them.
    if (image->isNull())
        return FALSE;
    image->fill(Qt::black);
    m_image = std::move(image);
    return TRUE;
}

BOOL CBitmap::DeleteObject()
{
    if (m_selectedIn != nullptr)
        m_selectedIn->SelectBitmap(nullptr);
    BOOL was = m_image != nullptr;
    m_image.reset();
    return was;
}

CSize CBitmap::GetSize() const
{
    return m_image ? CSize(m_image->width(), m_image->height()) : CSize();
}

QImage& CBitmap::GetImage()
{
    // This null image still counts as present, so a later DeleteObject returns TRUE.
    if (!m_image)
        m_image = std::make_unique<QImage>();
    return *m_image;
}

const QImage& CBitmap::GetImage() const
{
    // Static, so the returned reference outlives the call.
    static const QImage kEmpty;
    return m_image ? *m_image : kEmpty;
}
