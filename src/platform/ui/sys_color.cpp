// System colours from the Qt palette.
#include "platform/ui/sys_color.h"

#include <QApplication>
#include <QPalette>

// Maps each index it knows to a role of the application's Qt palette and packs the red, green and
// blue of that colour into a COLORREF, leaving out its alpha. The palette is read again on each
// call, so a changed one shows at the next call.
COLORREF GetSysColor(int index)
{
    const QPalette palette = QApplication::palette();
    QColor color;
    switch (index) {
    case COLOR_WINDOW:
        color = palette.color(QPalette::Base);
        break;
    case COLOR_WINDOWTEXT:
        color = palette.color(QPalette::WindowText);
        break;
    case COLOR_HIGHLIGHT:
        color = palette.color(QPalette::Highlight);
        break;
    case COLOR_HIGHLIGHTTEXT:
        color = palette.color(QPalette::HighlightedText);
        break;
    case COLOR_BTNFACE:
        color = palette.color(QPalette::Button);
        break;
    case COLOR_BTNSHADOW:
        color = palette.color(QPalette::Dark);
        break;
    case COLOR_GRAYTEXT:
        // Grey text is the window text role of the Disabled group; the other cases take the
        // palette's current group.
        color = palette.color(QPalette::Disabled, QPalette::WindowText);
        break;
    case COLOR_BTNTEXT:
        color = palette.color(QPalette::ButtonText);
        break;
    case COLOR_BTNHIGHLIGHT:
        color = palette.color(QPalette::Light);
        break;
    default:
        return 0;
    }
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()),
               static_cast<BYTE>(color.blue()));
}
