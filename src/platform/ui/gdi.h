// Drawing objects a device context selects: pens, brushes and bitmaps (fonts are in font.h).
// Plain values owned by whoever made them; a context only borrows what is selected into it.
// UI thread only (bitmaps may be filled on any thread while no context uses them).
#pragma once

#include "platform/ui/geometry.h"

#include <memory>

class QImage;

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    virtual BOOL DeleteObject() = 0;
};

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL DeleteObject() override;
    bool IsCreated() const { return m_created; }
    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Color() const { return m_color; }

private:
    bool m_created = false;
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL DeleteObject() override;
    bool IsCreated() const { return m_created; }
    // A hollow brush paints nothing (the NULL_BRUSH stock object).
    bool IsHollow() const { return m_hollow; }
    COLORREF Color() const { return m_color; }
    static CBrush Hollow();

private:
    bool m_created = false;
    bool m_hollow = false;
    COLORREF m_color = 0;
};

class CDC;
struct DCState;

class CBitmap : public CGdiObject {
public:
    CBitmap();
    ~CBitmap() override;
    // Black pixels of the given size, drawable through a memory context.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL DeleteObject() override;
    CSize GetSize() const;
    // The pixels (32-bit RGB), for the window layer and for tests.
    QImage& GetImage();
    const QImage& GetImage() const;

private:
    friend struct DCState;
    std::unique_ptr<QImage> m_image;
    // The memory context the bitmap is selected into: it stops drawing when the bitmap goes.
    DCState* m_selectedIn = nullptr;
};

// Stock objects for SelectStockObject.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
