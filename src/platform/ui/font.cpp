// LOGFONT to QFont. Heights follow the platform: negative means the em height in pixels,
// positive the whole cell (ascent + descent).
#include "platform/ui/font.h"

#include "platform/ui/dc.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>

namespace {

// Pixel height of a font whose LOGFONT leaves the height to the system.
constexpr int kDefaultPixelHeight = 12;

const char* const kMonospaceCjk = "Noto Sans Mono CJK JP";
const char* const kProportionalCjk = "Noto Sans CJK JP";

struct FaceMapping {
    const char16_t* windowsName;
    const char* family;
};

const FaceMapping kFaces[] = {
    {u"ＭＳ ゴシック", kMonospaceCjk},
    {u"MS Gothic", kMonospaceCjk},
    {u"ＭＳ 明朝", kMonospaceCjk},
    {u"MS Mincho", kMonospaceCjk},
    {u"Terminal", kMonospaceCjk},
    {u"FixedSys", kMonospaceCjk},
    {u"Courier", kMonospaceCjk},
    {u"Courier New", kMonospaceCjk},
    {u"ＭＳ Ｐゴシック", kProportionalCjk},
    {u"MS PGothic", kProportionalCjk},
    {u"MS UI Gothic", kProportionalCjk},
    {u"MS Shell Dlg", kProportionalCjk},
    {u"MS Shell Dlg 2", kProportionalCjk},
    {u"MS Sans Serif", kProportionalCjk},
    {u"System", kProportionalCjk},
    {u"Tahoma", kProportionalCjk},
    {u"メイリオ", kProportionalCjk},
    {u"Meiryo", kProportionalCjk},
};

QStringList FamiliesFor(const QString& face, bool fixed)
{
    QStringList families;
    for (const auto& mapping : kFaces)
        if (face.compare(QString::fromUtf16(mapping.windowsName), Qt::CaseInsensitive) == 0)
            families << QString::fromLatin1(mapping.family);
    if (families.isEmpty() && !face.isEmpty())
        families << face;
    // Japanese glyphs must come from a CJK font whatever face was asked for.
    families << QString::fromLatin1(fixed ? kMonospaceCjk : kProportionalCjk);
    return families;
}

} // namespace

QFont QFontFromLogFont(const LOGFONT& lf)
{
    int length = 0;
    while (length < LF_FACESIZE && lf.lfFaceName[length] != 0)
        ++length;
    QString face = QString::fromUtf16(lf.lfFaceName, length);
    bool fixed =
        (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN;
    QStringList families = FamiliesFor(face, fixed);
    fixed = fixed || families.first() == QString::fromLatin1(kMonospaceCjk);

    QFont font;
    font.setFamilies(families);
    font.setStyleHint(fixed ? QFont::TypeWriter : QFont::AnyStyle);
    font.setKerning(false);
    // Whole-pixel advances: a run is then exactly as wide as its characters measured one by
    // one, so text laid out token by token meets without gaps or overlaps.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setWeight(static_cast<QFont::Weight>(
        std::clamp<int>(lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfHeight < 0) {
        font.setPixelSize(-lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        // A cell height: shrink the em until ascent + descent fit it.
        font.setPixelSize(lf.lfHeight);
        int cell = QFontMetrics(font).height();
        if (cell > lf.lfHeight)
            font.setPixelSize(std::max(1, lf.lfHeight * lf.lfHeight / cell));
    } else {
        font.setPixelSize(kDefaultPixelHeight);
    }
    return font;
}

void FillTextMetrics(const QFont& font, TEXTMETRIC* tm)
{
    QFontMetrics fm(font);
    QFontInfo info(font);
    *tm = TEXTMETRIC{};
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmHeight = fm.ascent() + fm.descent();
    tm->tmInternalLeading = std::max(0, tm->tmHeight - info.pixelSize());
    tm->tmExternalLeading = std::max(0, fm.leading());
    // The platform's average width is that of "x"; a CJK font averages over its full-width
    // glyphs, which would halve every column count taken from it.
    tm->tmAveCharWidth = fm.horizontalAdvance(QLatin1Char('x'));
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = info.weight();
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = info.italic() ? 1 : 0;
    tm->tmUnderlined = font.underline() ? 1 : 0;
    tm->tmStruckOut = font.strikeOut() ? 1 : 0;
    // CJK monospace fonts are "dual spaced" for fontconfig, which Qt reports as not fixed;
    // what counts here is that the narrow characters share one width.
    bool fixed =
        info.fixedPitch() ||
        (fm.horizontalAdvance(QLatin1Char('i')) == fm.horizontalAdvance(QLatin1Char('W')) &&
         fm.horizontalAdvance(QLatin1Char('i')) == fm.horizontalAdvance(QLatin1Char('x')));
    tm->tmPitchAndFamily = fixed ? 0 : TMPF_FIXED_PITCH;
    tm->tmCharSet = SHIFTJIS_CHARSET;
}

CFont::CFont() = default;
CFont::~CFont() = default;

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    if (logFont == nullptr)
        return FALSE;
    m_logFont = *logFont;
    m_font = std::make_unique<QFont>(QFontFromLogFont(m_logFont));
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc)
{
    LOGFONT lf;
    // Tenths of a point at the context's resolution: pixels = points * dpi / 72.
    const int dpi = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : kScreenDpi;
    lf.lfHeight = -((pointSize * dpi + 360) / 720);
    for (int i = 0; faceName != nullptr && i < LF_FACESIZE - 1 && faceName[i] != 0; ++i)
        lf.lfFaceName[i] = faceName[i];
    return CreateFontIndirect(&lf);
}

BOOL CFont::DeleteObject()
{
    BOOL was = m_font != nullptr;
    m_font.reset();
    return was;
}

int CFont::GetLogFont(LOGFONT* logFont) const
{
    if (!m_font)
        return 0;
    *logFont = m_logFont;
    return sizeof(LOGFONT);
}

const QFont& CFont::GetQFont() const
{
    static const QFont kEmpty;
    return m_font ? *m_font : kEmpty;
}

const CFont& DefaultGuiFont()
{
    static CFont font;
    if (!font.IsCreated()) {
        LOGFONT lf;
        lf.lfHeight = -kDefaultPixelHeight;
        font.CreateFontIndirect(&lf);
    }
    return font;
}
