// The installed-face check over Qt's font database.
#include "app/font_face.h"

#include "platform/ui/font.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <string_view>

// Compares the name, letter case aside, with the families Qt lists for Japanese. Null, empty and
// overlong names give false; the limit is LF_FACESIZE - 1 characters, as a face-name field also
// holds the terminator.
bool IsJapaneseFontInstalled(const WCHAR* face)
{
    if (!face)
        return false;
    std::u16string_view name(face);
    if (name.empty() || name.size() >= static_cast<size_t>(LF_FACESIZE))
        return false;
    const QString wanted = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    for (const QString& family : families)
        if (family.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
