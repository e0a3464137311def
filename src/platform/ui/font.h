// Fonts described the platform's way (LOGFONT) and measured the platform's way (TEXTMETRIC),
// on Qt fonts. Windows face names the program names ("ＭＳ ゴシック", "Terminal", ...) map to
// the CJK fonts of this system through fontconfig. A CFont is owned by whoever made it.
// UI thread only.
#pragma once

#include "platform/ui/gdi.h"

#include <memory>

class QFont;

inline constexpr int LF_FACESIZE = 32;
// The resolution of windows and bitmaps, in dots per inch.
inline constexpr int kScreenDpi = 96;

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_MODERN = 0x30;
// In TEXTMETRIC::tmPitchAndFamily the bit is set for variable-pitch fonts, as on the platform.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;

struct LOGFONT {
    LONG lfHeight = 0; // < 0: character height in pixels; > 0: cell height; 0: default
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = DEFAULT_CHARSET;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = DEFAULT_PITCH;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};
using LPLOGFONT = LOGFONT*;

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using LPTEXTMETRIC = TEXTMETRIC*;

class CFont : public CGdiObject {
public:
    CFont();
    ~CFont() override;
    BOOL CreateFontIndirect(const LOGFONT* logFont);
    // pointSize in tenths of a point, at the context's resolution (no context: the screen's).
    BOOL CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc = nullptr);
    BOOL DeleteObject() override;
    int GetLogFont(LOGFONT* logFont) const;
    bool IsCreated() const { return m_font != nullptr; }
    // The Qt font, for the window layer.
    const QFont& GetQFont() const;

private:
    LOGFONT m_logFont;
    std::unique_ptr<QFont> m_font;
};

// The font a context uses before one is selected (the application's GUI font).
const CFont& DefaultGuiFont();
// The Qt font for a LOGFONT, with the face-name mapping applied.
QFont QFontFromLogFont(const LOGFONT& logFont);
// Text metrics of a Qt font, filled the platform's way.
void FillTextMetrics(const QFont& font, TEXTMETRIC* metrics);
