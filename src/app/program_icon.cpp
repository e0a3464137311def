// The program icon: a database drum on a rounded tile with a caret line across it.
#include "app/program_icon.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>

namespace {

// Paints the same vector drawing into a transparent pixmap at each listed size and gathers the
// results into one QIcon, which is then set on the application. Each size is drawn afresh instead
// of being scaled from a bitmap, so edges are antialiased for 16 pixels as well as for 128. The
// QApplication must exist first, since QPixmap needs it.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128};
const QColor kTileColor(0x1F, 0x4E, 0x79);
const QColor kDrumColor(0xF2, 0xF5, 0xF8);
const QColor kBandColor(0x1F, 0x4E, 0x79);
const QColor kCaretColor(0xF5, 0xB8, 0x2E);

QPixmap DrawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything in a 64-unit square, scaled to the size asked for.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTileColor);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    const QRectF top(14, 10, 36, 12);
    const QRectF bottom(14, 42, 36, 12);
    QPainterPath drum;
    drum.moveTo(top.left(), top.center().y());
    drum.lineTo(bottom.left(), bottom.center().y());
    // Angles run counterclockwise from the right end, so this goes from the left end along the
    // lower half to the right; the last arc returns over the top and closes the outline.
    drum.arcTo(bottom, 180, 180);
    drum.lineTo(top.right(), top.center().y());
    drum.arcTo(top, 0, 180);
    painter.setBrush(kDrumColor);
    painter.drawPath(drum);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kBandColor, 2.5));
    painter.drawEllipse(top);
    // drawArc counts in sixteenths of a degree, unlike arcTo above: 180 * 16 is a half turn.
    painter.drawArc(QRectF(14, 21, 36, 12), 180 * 16, 180 * 16);
    painter.drawArc(QRectF(14, 31, 36, 12), 180 * 16, 180 * 16);

    painter.setPen(QPen(kCaretColor, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(44, 38), QPointF(56, 56));
    return pixmap;
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : kIconSizes)
        icon.addPixmap(DrawIcon(size));
    return icon;
}

void InstallProgramIcon()
{
    QApplication::setWindowIcon(ProgramIcon());
}
