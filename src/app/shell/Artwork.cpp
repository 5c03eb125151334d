/*
 * Paints every picture in code: small helpers in the unnamed namespace draw a trace, a spectrum
 * curve, a chart frame, an arrow or the emblem, and the public functions compose them. Each public
 * function except PaintLogo creates a QImage, paints it back to front, ends the painter and
 * converts the result to a pixmap. Layout is mostly given as fractions of the target rectangle, so
 * pictures scale with the requested size, while many pen widths and small margins are fixed. The
 * helpers change the painter's pen and brush without restoring them, so the code after a helper
 * call sets its own; only PaintLogo saves and restores the state.
 */
#include "shell/Artwork.h"

#include "platform/Numbers.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace artwork {
namespace {

// These colours are shared between pictures, so changing one recolours several: kRed, for example,
// serves the emblem's trace, the fault lines and the main spectrum curve.
const QColor kNavy(0x1c, 0x3f, 0x7a);
const QColor kBlue(0x2f, 0x6f, 0xc4);
const QColor kSky(0xe6, 0xf0, 0xfb);
const QColor kRed(0xd0, 0x3a, 0x2f);
const QColor kConcrete(0xc9, 0xcc, 0xd1);
const QColor kGreen(0x6d, 0x9a, 0x5b);
const QColor kGreenDark(0x4f, 0x7c, 0x45);

// The size is in pixels, so text keeps its proportion to the picture whatever the screen's dpi. It
// is held at 1 or more because QFont does not accept a pixel size of 0 or less.
QFont SansFont(double pixelSize, bool bold)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, zplat::ClampToInt(std::round(pixelSize))));
    font.setBold(bold);
    return font;
}

// A deterministic ground-motion-like trace: a few sines under a build-up/decay envelope.
double Trace(double t)
{
    // Both branches give 1 at t = 0.18, so the envelope has no jump there. Halfway up the
    // build-up, at t = 0.09, it is 0.25, and at t = 1 it has decayed to about 0.07.
    const double envelope = (t < 0.18) ? std::pow(t / 0.18, 2.0) : std::exp(-(t - 0.18) * 3.2);
    // The three weights add up to 1, which keeps the result within -1 to 1; PaintTrace relies on
    // this to stay inside its rectangle.
    const double s = std::sin(t * 97.0) * 0.55 + std::sin(t * 151.0 + 1.3) * 0.3 +
                     std::sin(t * 233.0 + 0.4) * 0.15;
    return envelope * s;
}

// Draws Trace over the full width of `r`, with zero on the horizontal centre line. It sets its own
// pen and switches the brush off, since a brush left over from the caller would fill the open
// path.
void PaintTrace(QPainter& p, const QRectF& r, const QColor& colour, double width)
{
    QPainterPath path;
    // Two segments per unit of width, but at least 60: a width of 300 gives 600 segments, a width
    // of 20 gives 60.
    const int n = std::max(60, zplat::ClampToInt(r.width() * 2));
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        // The y axis points down, so the value is subtracted. Half the height is the largest
        // swing, so the curve, apart from its pen width, does not leave `r`.
        const QPointF pt(r.left() + t * r.width(), r.center().y() - Trace(t) * r.height() * 0.5);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A response-spectrum-like curve over the period axis of a chart rectangle.
QPainterPath SpectrumPath(const QRectF& r, double peak, double shift, double ripple)
{
    QPainterPath path;
    const int n = 80;
    for (int i = 0; i <= n; ++i) {
        const double x = static_cast<double>(i) / n;
        // The curve rises in a straight line from 0.25 to 1 at x = 0.25 + shift, then decays. With
        // shift 0 the top is at x = 0.25 and the right end is at about 0.14; shift -0.05 moves the
        // top to x = 0.20.
        double y = (x < 0.25 + shift) ? 0.25 + 0.75 * x / (0.25 + shift)
                                       : std::exp(-(x - 0.25 - shift) * 2.6);
        // The ripple follows the unscaled height, so it fades with the curve and is not multiplied
        // by `peak`. The highest possible value is peak + ripple, which must stay at or below 1 to
        // keep the path inside `r`; 0.90 with 0.025 reaches at most 0.925.
        y = y * peak + ripple * std::sin(x * 40.0) * y;
        const QPointF pt(r.left() + x * r.width(), r.bottom() - y * r.height());
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    return path;
}

// Leaves a white brush set. Callers must switch the brush off before drawing a spectrum path on
// the frame, or the area under the curve would be filled.
void PaintChartFrame(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(0xb8, 0xc2, 0xcf), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(0xe4, 0xe9, 0xef), 1));
    // Three lines each way, at the quarters; they stop one unit short of the border so that they
    // do not paint over it.
    for (int i = 1; i < 4; ++i) {
        const double y = r.top() + r.height() * i / 4.0;
        p.drawLine(QPointF(r.left() + 1, y), QPointF(r.right() - 1, y));
        const double x = r.left() + r.width() * i / 4.0;
        p.drawLine(QPointF(x, r.top() + 1), QPointF(x, r.bottom() - 1));
    }
}

void PaintArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    // Two equal points have no direction, and the division below would be by zero, so no head is
    // drawn.
    if (len <= 0)
        return;
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    QPolygonF head;
    // The tip lies 4 units beyond `to` and the base 7 units before it, 12 wide. For an arrow from
    // (0, 0) to (10, 0) the corners are (14, 0), (3, 6) and (3, -6), so callers end the arrow
    // short of the object it points at.
    head << to + u * 4 << to - u * 7 + n * 6 << to - u * 7 - n * 6;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

// The emblem: a rounded square with a gravity dam and a ground-motion trace.
void PaintEmblem(QPainter& p, const QRectF& r)
{
    // The emblem is a square on the shorter side, centred in `r`: a 30 by 20 rectangle gives a 20
    // by 20 box starting 5 from the left. All parts below are fractions of that side.
    const double s = std::min(r.width(), r.height());
    const QRectF box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0.0, kBlue);
    g.setColorAt(1.0, kNavy);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(box, s * 0.2, s * 0.2);

    // Dam body: a trapezoid standing on the lower edge.
    QPolygonF dam;
    // The left face is vertical at 0.30 and the right one slopes out to 0.80 at the foot.
    dam << QPointF(box.left() + s * 0.30, box.top() + s * 0.22)
        << QPointF(box.left() + s * 0.44, box.top() + s * 0.22)
        << QPointF(box.left() + s * 0.80, box.top() + s * 0.80)
        << QPointF(box.left() + s * 0.30, box.top() + s * 0.80);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPolygon(dam);
    // Water behind the dam.
    p.setBrush(QColor(0x8c, 0xc4, 0xf2));
    // The water ends exactly at the dam's vertical face (0.12 + 0.18 = 0.30) and at its foot (0.34
    // + 0.46 = 0.80); moving the dam means changing these numbers too.
    p.drawRect(QRectF(box.left() + s * 0.12, box.top() + s * 0.34, s * 0.18, s * 0.46));

    // Painted last so that it runs over the foot of the dam. The width is held at 1 or more
    // because 4.5% of a 16-pixel icon would be only 0.72.
    PaintTrace(p, QRectF(box.left() + s * 0.08, box.top() + s * 0.70, s * 0.84, s * 0.22), kRed,
               std::max(1.0, s * 0.045));
}

QImage Greyed(const QImage& src)
{
    // The pictures arrive premultiplied. ARGB32 holds plain colour values in 32-bit pixels, which
    // the QRgb access below needs, and the conversion gives a separate image, so `src` stays as it
    // was.
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            const int grey = qGray(c);
            // Keeps 55% of the distance to white, which makes the picture pale as well as grey:
            // black (0) becomes 115, and white stays 255. Alpha is carried over unchanged.
            const int light = 255 - (255 - grey) * 55 / 100;
            line[x] = qRgba(light, light, light, qAlpha(c));
        }
    }
    return img;
}

void PaintModeAnalysis(QPainter& p, const QRectF& area)
{
    const double w = area.width();
    const double h = area.height();
    // Site map with the dam and the fault traces around it.
    const QRectF map(area.left() + w * 0.05, area.top() + h * 0.08, w * 0.38, h * 0.46);
    p.setPen(QPen(QColor(0xb8, 0xc2, 0xcf), 1));
    p.setBrush(QColor(0xe8, 0xf3, 0xe2));
    p.drawRect(map);
    QPainterPath river;
    river.moveTo(map.left(), map.top() + map.height() * 0.75);
    river.cubicTo(map.left() + map.width() * 0.35, map.top() + map.height() * 0.55,
                  map.left() + map.width() * 0.55, map.top() + map.height() * 0.95,
                  map.right(), map.top() + map.height() * 0.62);
    p.setPen(QPen(QColor(0x6a, 0xa8, 0xe0), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(river);
    p.setPen(QPen(kRed, 2, Qt::DashLine));
    p.drawLine(QPointF(map.left() + map.width() * 0.08, map.top() + map.height() * 0.15),
               QPointF(map.left() + map.width() * 0.55, map.top() + map.height() * 0.40));
    p.drawLine(QPointF(map.left() + map.width() * 0.60, map.top() + map.height() * 0.10),
               QPointF(map.left() + map.width() * 0.92, map.top() + map.height() * 0.35));
    const QPointF site(map.left() + map.width() * 0.52, map.top() + map.height() * 0.66);
    QPolygonF marker;
    // The marker's offsets are in painter units, not fractions, so it keeps its size when the
    // picture grows.
    marker << site + QPointF(0, -8) << site + QPointF(7, 5) << site + QPointF(-7, 5);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(kNavy);
    p.drawPolygon(marker);

    // Candidate spectra and the chosen base spectrum.
    const QRectF chart(area.left() + w * 0.57, area.top() + h * 0.08, w * 0.38, h * 0.46);
    PaintChartFrame(p, chart);
    // The inset keeps the curves off the frame.
    const QRectF inner = chart.adjusted(4, 6, -4, -4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x7f, 0xa7, 0xd9), 1.5));
    p.drawPath(SpectrumPath(inner, 0.55, 0.02, 0.05));
    p.setPen(QPen(QColor(0x8f, 0xc0, 0x7a), 1.5));
    p.drawPath(SpectrumPath(inner, 0.70, -0.05, 0.04));
    p.setPen(QPen(kRed, 2.5));
    // The chosen spectrum has no ripple and a wider pen, and comes last so that it lies on top of
    // the two candidates.
    p.drawPath(SpectrumPath(inner, 0.85, 0.0, 0.0));

    PaintArrow(p, QPointF(map.right() + 6, map.center().y()), QPointF(chart.left() - 6, chart.center().y()),
               kBlue);
    PaintArrow(p, QPointF(chart.center().x(), chart.bottom() + 4),
               QPointF(chart.center().x(), area.top() + h * 0.66), kBlue);

    // The resulting analysis waveform.
    const QRectF wave(area.left() + w * 0.05, area.top() + h * 0.68, w * 0.90, h * 0.27);
    PaintChartFrame(p, wave);
    PaintTrace(p, wave.adjusted(4, 3, -4, -3), kNavy, 1.4);
}

// Uses the same top-to-bottom scheme as PaintModeAnalysis, with one wide chart above and the
// waveform below.
void PaintModeResponse(QPainter& p, const QRectF& area)
{
    const double w = area.width();
    const double h = area.height();
    const QRectF chart(area.left() + w * 0.05, area.top() + h * 0.06, w * 0.90, h * 0.52);
    PaintChartFrame(p, chart);
    const QRectF inner = chart.adjusted(6, 8, -6, -4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xa0, 0xa8, 0xb2), 1.5, Qt::DashLine));
    p.drawPath(SpectrumPath(inner, 0.55, 0.08, 0.10));
    p.setPen(QPen(kRed, 3));
    p.drawPath(SpectrumPath(inner, 0.90, 0.0, 0.0));
    p.setPen(QPen(kBlue, 1.5));
    // Same peak and shift as the red curve, with a small ripple, so the thinner blue line weaves
    // closely around the wider red one, which stays visible beneath it.
    p.drawPath(SpectrumPath(inner, 0.90, 0.0, 0.025));

    PaintArrow(p, QPointF(area.left() + w * 0.5, chart.bottom() + 4),
               QPointF(area.left() + w * 0.5, area.top() + h * 0.68), kBlue);

    const QRectF wave(area.left() + w * 0.05, area.top() + h * 0.70, w * 0.90, h * 0.25);
    PaintChartFrame(p, wave);
    PaintTrace(p, wave.adjusted(4, 3, -4, -3), kNavy, 1.4);
}

// A QPixmap needs a running QGuiApplication, so the functions that return pixmaps or icons can be
// called only once it exists.
QPixmap ToPixmap(const QImage& image) { return QPixmap::fromImage(image); }

}  // namespace

// The emblem takes a square at the left with the height of `rect`, and the word takes the rest.
// The painter's state is saved and restored, so a caller can go on with its own pen, font and
// hints.
void PaintLogo(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double h = rect.height();
    const QRectF emblem(rect.left(), rect.top(), h, h);
    PaintEmblem(painter, emblem);
    // The type size depends on the height alone; a rectangle that is too narrow does not make the
    // word smaller, so callers must pass a suitable width.
    QFont font = SansFont(h * 0.62, true);
    font.setLetterSpacing(QFont::PercentageSpacing, 102);
    painter.setFont(font);
    painter.setPen(kNavy);
    // For a rectangle 430 wide and 100 high starting at x = 0, the emblem ends at 100 and the text
    // starts at 122 with a width of 308.
    const QRectF text(emblem.right() + h * 0.22, rect.top(), rect.right() - emblem.right() - h * 0.22, h);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zentrel"));
    painter.restore();
}

QPixmap SplashPicture(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(0xd6, 0xe7, 0xf8));
    sky.setColorAt(0.6, QColor(0xf7, 0xfb, 0xff));
    sky.setColorAt(1.0, Qt::white);
    // A new QImage has undefined pixels. This opaque fill covers the whole picture, so no separate
    // clear is needed, but it has to come first.
    p.fillRect(image.rect(), sky);

    // Mountains and the reservoir.
    QPolygonF far;
    // From here on the order of painting is the depth: far hills, water, dam, near slopes, then
    // the ground.
    far << QPointF(0, h * 0.70) << QPointF(w * 0.18, h * 0.52) << QPointF(w * 0.34, h * 0.62)
        << QPointF(w * 0.52, h * 0.47) << QPointF(w * 0.72, h * 0.60) << QPointF(w * 0.88, h * 0.50)
        << QPointF(w, h * 0.58) << QPointF(w, h * 0.80) << QPointF(0, h * 0.80);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xa9, 0xc4, 0xa0));
    p.drawPolygon(far);
    p.setBrush(QColor(0x7f, 0xb8, 0xe6));
    // The water runs to 0.52 of the width, slightly past the dam's face at 0.50; the dam is
    // painted over the overlap, so no gap can show.
    p.drawRect(QRectF(0, h * 0.66, w * 0.52, h * 0.14));
    // Gravity dam across the valley.
    QPolygonF dam;
    dam << QPointF(w * 0.50, h * 0.60) << QPointF(w * 0.56, h * 0.60) << QPointF(w * 0.70, h * 0.80)
        << QPointF(w * 0.50, h * 0.80);
    p.setBrush(kConcrete);
    p.drawPolygon(dam);
    p.setBrush(QColor(0xa6, 0xab, 0xb3));
    // The crest slab stands out 0.005 of the width on either side of the dam's top, which spans
    // 0.50 to 0.56.
    p.drawRect(QRectF(w * 0.495, h * 0.585, w * 0.07, h * 0.02));
    QPolygonF near;
    // Both near slopes reach down to 0.82, below the ground line at 0.80; the ground strip painted
    // afterwards cuts them off level.
    near << QPointF(w * 0.62, h * 0.80) << QPointF(w * 0.80, h * 0.66) << QPointF(w, h * 0.72)
         << QPointF(w, h * 0.82) << QPointF(w * 0.62, h * 0.82);
    p.setBrush(kGreen);
    p.drawPolygon(near);
    QPolygonF nearLeft;
    nearLeft << QPointF(0, h * 0.74) << QPointF(w * 0.10, h * 0.70) << QPointF(w * 0.30, h * 0.80)
             << QPointF(0, h * 0.82);
    p.setBrush(kGreenDark);
    p.drawPolygon(nearLeft);

    // Ground and the record.
    p.fillRect(QRectF(0, h * 0.80, w, h * 0.20), QColor(0xf4, 0xf6, 0xf9));
    p.setPen(QPen(QColor(0xd4, 0xdb, 0xe4), 1));
    // This baseline is at 0.90, the vertical centre of the trace's rectangle (0.82 + 0.16 / 2), so
    // the record swings around it. The two must move together.
    p.drawLine(QPointF(w * 0.06, h * 0.90), QPointF(w * 0.94, h * 0.90));
    PaintTrace(p, QRectF(w * 0.06, h * 0.82, w * 0.88, h * 0.16), kRed, 1.6);

    PaintLogo(p, QRectF(w * 0.17, h * 0.13, w * 0.70, h * 0.17));
    p.setPen(QColor(0x4a, 0x5b, 0x73));
    p.setFont(SansFont(h * 0.045, false));
    // The version is a literal, so it changes only when this line is edited.
    p.drawText(QRectF(0, h * 0.33, w, h * 0.07), Qt::AlignCenter, QStringLiteral("Version 1.04"));

    p.setPen(QPen(QColor(0x9a, 0xa8, 0xba), 1));
    p.setBrush(Qt::NoBrush);
    // A 1-wide pen is centred on its path, so the half-unit offset puts the border exactly on the
    // outermost pixels. At a width of 400 it runs from 0.5 to 399.5 and fills columns 0 and 399
    // without blurring.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    // The painter is still active on the image in this scope, so it is ended before the image is
    // read for the conversion.
    p.end();
    return ToPixmap(image);
}

// Paints a title band and one of the two illustrations below it. Any `workMode` other than 1 gives
// the spectrum adjustment.
QPixmap ModePicture(int workMode, bool colour, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double w = size.width();
    const double h = size.height();
    // The title band takes 14% of the height but at least 18, so that its text stays readable: a
    // height of 200 gives 28, a height of 100 gives 18 instead of 14.
    const double band = std::max(18.0, h * 0.14);

    QLinearGradient g(0, 0, 0, band);
    g.setColorAt(0.0, kBlue);
    g.setColorAt(1.0, kNavy);
    p.fillRect(QRectF(0, 0, w, band), g);
    p.setPen(Qt::white);
    p.setFont(SansFont(band * 0.52, true));
    p.drawText(QRectF(0, 0, w, band), Qt::AlignCenter,
               workMode == 1 ? QStringLiteral("解析波形作成") : QStringLiteral("加速度応答スペクトルへの調整"));

    p.fillRect(QRectF(0, band, w, h - band), kSky);
    // The illustrations get only the part below the band, and their fractions refer to this
    // rectangle, not to the whole picture.
    const QRectF area(0, band, w, h - band);
    if (workMode == 1)
        PaintModeAnalysis(p, area);
    else
        PaintModeResponse(p, area);
    p.end();
    // The picture is always painted in colour and greyed as a whole afterwards, title band
    // included, so both variants have the same layout.
    return ToPixmap(colour ? image : Greyed(image));
}

// Built up like the splash picture: an opaque sky first, then the layers from back to front, with
// the border last.
QPixmap DamPicture(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(0xd6, 0xe7, 0xf8));
    sky.setColorAt(1.0, Qt::white);
    p.fillRect(image.rect(), sky);
    QPolygonF hills;
    hills << QPointF(0, h * 0.55) << QPointF(w * 0.35, h * 0.38) << QPointF(w * 0.7, h * 0.50)
          << QPointF(w, h * 0.40) << QPointF(w, h) << QPointF(0, h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xa9, 0xc4, 0xa0));
    p.drawPolygon(hills);
    p.setBrush(QColor(0x7f, 0xb8, 0xe6));
    // As in the splash picture, the water goes a little under the dam (0.42 against a face at
    // 0.40), and the dam painted next hides the overlap.
    p.drawRect(QRectF(0, h * 0.58, w * 0.42, h * 0.25));
    QPolygonF dam;
    dam << QPointF(w * 0.40, h * 0.50) << QPointF(w * 0.50, h * 0.50) << QPointF(w * 0.82, h * 0.86)
        << QPointF(w * 0.40, h * 0.86);
    p.setBrush(kConcrete);
    p.drawPolygon(dam);
    p.fillRect(QRectF(0, h * 0.86, w, h * 0.14), kGreenDark);
    // The trace lies in the sky, between 0.05 and 0.27 of the height, clear of the hills, whose
    // highest point is at 0.38.
    PaintTrace(p, QRectF(w * 0.05, h * 0.05, w * 0.9, h * 0.22), kRed, 1.5);
    p.setPen(QPen(QColor(0x9a, 0xa8, 0xba), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.end();
    return ToPixmap(image);
}

QPixmap LogoPicture(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    const double h = size.height() * 0.5;
    // The logo takes half the height and is at most 4.3 times as wide as it is high, within 94% of
    // the picture. A size of 600 by 200 gives a 430 by 100 logo at (85, 50); at 400 by 200 the
    // width limit makes it 376 wide.
    const double w = std::min<double>(size.width() * 0.94, h * 4.3);
    PaintLogo(p, QRectF((size.width() - w) / 2, (size.height() - h) / 2, w, h));
    p.end();
    return ToPixmap(image);
}

QIcon ProgramIcon()
{
    QIcon icon;
    // Each size is painted afresh instead of being scaled from one picture, so line widths suit
    // it, and QIcon picks the one that fits the place of use.
    for (int s : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
        // The emblem leaves its rounded corners unpainted, so the undefined pixels of the new
        // image must be cleared to transparent first.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        PaintEmblem(p, QRectF(0, 0, s, s));
        p.end();
        icon.addPixmap(ToPixmap(image));
    }
    return icon;
}

QIcon ToolBarIcon(ToolIcon which)
{
    QIcon icon;
    for (int s : {16, 24, 32, 48}) {
        QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // All shapes below are given on a 32 by 32 grid. The 16-pixel icon is scaled by 0.5, which
        // makes the 2-unit outline 1 pixel wide, and the 48-pixel one by 1.5, which makes it 3.
        // Dividing by 32.0 matters, because an integer division would give 0 for the smaller
        // sizes.
        p.scale(s / 32.0, s / 32.0);
        const QPen outline(QColor(0x3a, 0x4a, 0x60), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // There is no default branch: a new ToolIcon value needs its own case here, or its icon
        // stays fully transparent.
        switch (which) {
        case ToolIcon::New: {
            QPolygonF sheet;
            sheet << QPointF(7, 3) << QPointF(20, 3) << QPointF(26, 9) << QPointF(26, 29) << QPointF(7, 29);
            p.setPen(outline);
            p.setBrush(Qt::white);
            p.drawPolygon(sheet);
            p.setBrush(QColor(0xdc, 0xe6, 0xf2));
            QPolygonF fold;
            // The fold fills in the sheet's cut corner, sharing the points (20, 3) and (26, 9)
            // with it.
            fold << QPointF(20, 3) << QPointF(20, 9) << QPointF(26, 9);
            p.drawPolygon(fold);
            p.setPen(QPen(QColor(0xf2, 0xb1, 0x1d), 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(23, 17), QPointF(23, 27));
            p.drawLine(QPointF(18, 22), QPointF(28, 22));
            break;
        }
        case ToolIcon::Open: {
            p.setPen(outline);
            p.setBrush(QColor(0xf2, 0xc9, 0x4c));
            QPolygonF back;
            // The back goes first and the front panel covers its lower part. Both share the bottom
            // corners (3, 27) and (27, 27), while the front's upper edge is shifted to the right,
            // which makes the folder look open.
            back << QPointF(3, 7) << QPointF(12, 7) << QPointF(15, 10) << QPointF(27, 10) << QPointF(27, 27)
                 << QPointF(3, 27);
            p.drawPolygon(back);
            p.setBrush(QColor(0xf8, 0xdc, 0x7a));
            QPolygonF front;
            front << QPointF(3, 27) << QPointF(8, 15) << QPointF(31, 15) << QPointF(27, 27);
            p.drawPolygon(front);
            break;
        }
        case ToolIcon::Save: {
            p.setPen(outline);
            p.setBrush(kBlue);
            QPolygonF disk;
            disk << QPointF(4, 4) << QPointF(24, 4) << QPointF(28, 8) << QPointF(28, 28) << QPointF(4, 28);
            p.drawPolygon(disk);
            // Only the disk's body has an outline; the parts on it are plain fills, each painted
            // over the one it lies on.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(9, 5, 13, 8));
            p.setBrush(QColor(0xe8, 0xee, 0xf6));
            p.drawRect(QRectF(8, 17, 16, 10));
            p.setBrush(kNavy);
            p.drawRect(QRectF(17, 6, 3, 6));
            break;
        }
        case ToolIcon::About: {
            p.setPen(QPen(kNavy, 2.0));
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(3, 3, 26, 26));
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            // The dot and the bar below it share the centre line x = 16.1 and together form the
            // letter i, nearly central in the circle around (16, 16).
            p.drawEllipse(QRectF(14, 7.5, 4.2, 4.2));
            p.drawRoundedRect(QRectF(14.1, 13.5, 4, 12), 1.5, 1.5);
            break;
        }
        }
        p.end();
        icon.addPixmap(ToPixmap(image));
    }
    return icon;
}

}  // namespace artwork
