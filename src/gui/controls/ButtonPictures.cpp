// The small pictures of the picture buttons, drawn here so that no image files are needed.
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

#include "controls/ExpButton.h"

namespace {

// Side of a button face in pixels, so its last row and column are 19. The symbols use fixed
// coordinates and do not scale with it.
constexpr int kSize = 20;

// A square button face, raised or sunken, on which the symbol is drawn (moved one pixel right
// and down when sunken).
QPixmap Face(bool pushed, const std::function<void(QPainter&)>& symbol)
{
    QPixmap pm(kSize, kSize);
    pm.fill(QColor(236, 233, 216));
    QPainter p(&pm);
    const QColor light(255, 255, 255), shadow(128, 128, 128), dark(64, 64, 64);
    // Light on the top and left edges with dark on the bottom and right looks raised; swapping the
    // two looks sunken. The inner shadow line changes sides in the same way.
    p.setPen(pushed ? dark : light);
    p.drawLine(0, 0, kSize - 1, 0);
    p.drawLine(0, 0, 0, kSize - 1);
    p.setPen(pushed ? light : dark);
    p.drawLine(kSize - 1, 0, kSize - 1, kSize - 1);
    p.drawLine(0, kSize - 1, kSize - 1, kSize - 1);
    p.setPen(shadow);
    if (pushed) {
        p.drawLine(1, 1, kSize - 2, 1);
        p.drawLine(1, 1, 1, kSize - 2);
    } else {
        p.drawLine(kSize - 2, 1, kSize - 2, kSize - 2);
        p.drawLine(1, kSize - 2, kSize - 2, kSize - 2);
    }
    // Switched on only after the edges, which stay sharp one-pixel lines while the symbol's curves
    // are smoothed.
    p.setRenderHint(QPainter::Antialiasing, true);
    if (pushed) p.translate(1, 1);
    symbol(p);
    return pm;
}

void Help(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 200));
    p.drawEllipse(QRectF(3, 3, 13, 13));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 3, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
}

void Copy(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    // The half-pixel offsets centre the one-pixel outline on whole pixels. The second sheet is
    // drawn later and its white fill covers part of the first, so the order makes it the front
    // one.
    p.drawRect(QRectF(3.5, 3.5, 9, 11));
    p.drawRect(QRectF(7.5, 6.5, 9, 11));
    p.setPen(QPen(QColor(50, 50, 255), 1.2));
    QPainterPath wave;
    wave.moveTo(9, 12);
    // One point per pixel from x = 10 to 15, swinging at most 3 pixels around y = 12. For i = 1
    // the point is about (10, 9.2).
    for (int i = 1; i <= 6; ++i) wave.lineTo(9 + i, 12 - 3 * std::sin(i * 1.2));
    // The white brush of the sheets is still set and would fill the area under the curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

void Settings(QPainter& p)
{
    // Axes with a curve and a pencil: the drawing settings.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(4, 3), QPointF(4, 15.5));
    p.drawLine(QPointF(4, 15.5), QPointF(16, 15.5));
    p.setPen(QPen(QColor(200, 40, 40), 1.2));
    QPainterPath curve;
    curve.moveTo(5, 13);
    curve.cubicTo(8, 3, 11, 3, 15, 12);
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(QPen(QColor(30, 120, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(16, 5));
}

}  // namespace

// Each symbol has one id for the raised face and one for the sunken face. An unknown id gives a
// null pixmap.
QPixmap ButtonBitmap(int id)
{
    switch (id) {
    case 378: return Face(false, Help);
    case 377: return Face(true, Help);
    case 383: return Face(false, Copy);
    case 415: return Face(true, Copy);
    case 385: return Face(false, Settings);
    case 384: return Face(true, Settings);
    case 414: {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        const QColor colors[4] = {QColor(255, 0, 0), QColor(0, 160, 0), QColor(50, 50, 255), QColor(255, 200, 0)};
        // Fills a 2 x 2 board row by row: i = 2 gives column 0 and row 1, the square at (0, 8).
        for (int i = 0; i < 4; ++i) p.fillRect(QRect((i % 2) * 8, (i / 2) * 8, 8, 8), colors[i]);
        return pm;
    }
    default: return QPixmap();
    }
}
