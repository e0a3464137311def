// Conversions between the platform's rectangles and text and Qt's, for the files of the window
// layer only. Header-only and stateless; any thread.
#pragma once

#include "platform/ui/geometry.h"

#include <QRect>
#include <QString>

inline QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

inline CRect ToRect(const QRect& r)
{
    return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

// count < 0: up to the terminator. A null text is the empty string.
inline QString ToQString(const WCHAR* text, int count = -1)
{
    if (text == nullptr)
        return QString();
    if (count < 0)
        return QString::fromUtf16(text);
    return QString::fromUtf16(text, count);
}
