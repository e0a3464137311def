#include "support/u16.h"

#include <QString>

std::string to_utf8(const std::u16string& s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}
