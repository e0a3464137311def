// CDC: drawing and measuring the platform's way on QPainter and QFontMetrics. A window context
// (CPaintDC inside WM_PAINT, CClientDC or GetDC elsewhere) draws into the window's retained
// client pixels; a memory context (CreateCompatibleDC) draws into the bitmap selected into it;
// a printer context (CreateDC) draws the pages of a print job (printer.h names the printers).
// Objects selected into a context stay owned by the caller and must outlive the selection.
// UI thread only.
#pragma once

#include "platform/ui/font.h"
#include "platform/ui/gdi.h"

#include <memory>

class CWnd;
class QRegion;
struct DCState;
struct DEVMODE;

// Background modes
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
// ExtTextOut options
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
// Pen mixes (SetROP2)
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_WHITE = 16;
// Raster operations (BitBlt, PatBlt)
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
// Clip results
inline constexpr int ERROR_REGION = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// Device capabilities (GetDeviceCaps)
inline constexpr int HORZSIZE = 4; // millimetres
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8; // pixels
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
// Mapping modes: only device pixels are offered.
inline constexpr int MM_TEXT = 1;
// The failure value of the print job calls.
inline constexpr int SP_ERROR = -1;

struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    LPCWSTR lpszDocName = nullptr;
    // A file to print into (as PDF) instead of the printer; null: the printer itself.
    LPCWSTR lpszOutput = nullptr;
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context; draws nothing until a bitmap is selected.
    BOOL CreateCompatibleDC(CDC* dc);
    // A printer context for the printer named device (driver and output are not used) with
    // its settings merged from devMode (null: the printer's defaults). FALSE, with the last
    // error set, when no printer has the name.
    BOOL CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODE* devMode);

    // Sizes and resolution: a printer's printable area in its pixels; a window or bitmap at
    // the screen's 96 dots per inch, with no physical sheet.
    int GetDeviceCaps(int index) const;
    // MM_TEXT (the only mode) gives MM_TEXT back; any other mode is refused with 0.
    int SetMapMode(int mode);

    // Print jobs on a printer context. StartDoc answers a job number above 0; each call
    // answers SP_ERROR (with the last error set) when the job failed, was cancelled (a PDF
    // printer asks for the file to write when the document names none), or could not be
    // written. Drawing shows only between StartPage and EndPage. EndDoc's answer is the
    // job's: a job whose pages failed, or whose file could not be completed, fails there too.
    int StartDoc(const DOCINFO* info);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    CFont* SelectObject(CFont* font);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    // Memory contexts only; returns the bitmap selected before (null at first).
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectStockObject(int index);
    CFont* GetCurrentFont() const;

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int SetROP2(int mode);

    // Clipping, in the context's coordinates (client coordinates for a window).
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT* rect);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(const RECT* rect);
    int GetClipBox(RECT* rect) const;
    // TRUE when some part of rect lies in the clipping region itself, not only in its box.
    BOOL RectVisible(const RECT* rect) const;
    int SaveDC();
    BOOL RestoreDC(int saved);

    // Text: (x, y) is the top left of the text cell. With dx, character i advances dx[i]
    // pixels (a surrogate pair advances by the sum of its two entries).
    BOOL TextOut(int x, int y, LPCWSTR text, int count);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                    const int* dx);
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
    CSize GetTextExtent(LPCWSTR text, int count) const;
    BOOL GetTextExtentPoint32(LPCWSTR text, int count, SIZE* size) const;
    // Widths of the characters first..last (code points; above U+FFFF as surrogate pairs).
    BOOL GetCharWidth32(UINT first, UINT last, int* widths) const;

    // Filling sets the background colour, as on the platform.
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillRect(const RECT* rect, CBrush* brush);
    void InvertRect(const RECT* rect);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
    CPoint MoveTo(int x, int y);
    // Draws with the current pen and mix up to, not including, the end point.
    BOOL LineTo(int x, int y);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    // Filled with the current brush (alternate fill) and outlined with the current pen.
    BOOL Polygon(const POINT* points, int count);
    // The ellipse inside the rectangle, filled and outlined the same way.
    BOOL Ellipse(const RECT* rect);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;

protected:
    friend void AttachDCToWindow(CDC& dc, CWnd* wnd, const QRegion* baseClip);
    std::unique_ptr<DCState> m_state;
};

struct PAINTSTRUCT {
    BOOL fErase = FALSE;
    RECT rcPaint = {0, 0, 0, 0};
};

// The context of WM_PAINT: clipped to the region being repainted, which it validates.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    PAINTSTRUCT m_ps;
};

// A context on the whole client area, outside WM_PAINT.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
};
