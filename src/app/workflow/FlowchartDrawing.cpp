/*
 * Draws the procedure flowchart and the pictures built from it with QPainter. Its geometry has two
 * sources: boxes, frames and labels are held in dialog units and converted by Dx and Dy, while
 * connectors and the button rectangle are plain client pixels, so after moving a box in kBoxes the
 * lines that meet it must be adjusted by hand. Each box goes through PaintBox, which picks shape
 * and colour and lets PaintBoxText find the largest font that fits. FlowBoxPicture and
 * FlowchartModePicture reuse these routines, so the pictures match the chart.
 */
#include "workflow/FlowchartDrawing.h"

#include "charts/ChartPanel.h"
#include "platform/Numbers.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Dialog units of the page forms to client pixels.
int Dx(int dlu) { return zplat::ClampToInt(dlu * 1.5 + 0.5); }
// With the added 0.5, 60 units become 97.5 + 0.5 = 98, the y at which the first arrow meets the
// top box.
int Dy(int dlu) { return zplat::ClampToInt(dlu * 1.625 + 0.5); }
// Both corners are converted and the size follows from them, so rectangles that share an edge in
// dialog units meet without gap or overlap. The -1 is there because a QRect built from two points
// includes its bottom right pixel.
QRect DluRect(int x, int y, int w, int h) { return QRect(QPoint(Dx(x), Dy(y)), QPoint(Dx(x + w) - 1, Dy(y + h) - 1)); }

// One box in dialog units. Diamond selects the outline and also the narrower line widths for the
// text; Text is UTF-8 and is decoded when the box is drawn.
struct SBoxDef {
    int X, Y, W, H;
    bool Diamond;
    const char* Text;
};

// Indexed by EFlowBox, so the rows must keep the order of that enum. A missing row would compile
// and leave a null Text and an empty rectangle.
const SBoxDef kBoxes[kFlowBoxTotal] = {
    {180, 60, 155, 75, true, "対象ダムに地震計は設置されているか？"},
    {180, 155, 155, 75, true, "地震計は加速度波形を記録しているか？"},
    {180, 250, 155, 75, true, "震度4以上，もしくはダム基礎地盤及び堤体底部で最大25gal以上の加速度波形が得られているか？"},
    {15, 170, 130, 55, false, "ダム周辺の断層及び過去の地震動に関する資料収集"},
    {343, 140, 110, 55, false, "ダムの距離減衰式による加速度応答スペクトル"},
    {457, 140, 105, 55, false, "近隣の既往地震動の加速度応答スペクトル"},
    {190, 345, 135, 55, false, "得られた各加速度波形を原種波形とし，加速度応答スペクトルを作成する。"},
    {567, 140, 95, 55, false, "照査下限加速度応答スペクトル"},
    {455, 235, 115, 60, false, "各加速度スペクトルを比較し，最も影響が大きいものを想定地震の加速度応答スペクトルとする。"},
};

const char* kReferenceText = "参考：国営造成農業用ダム耐震性能マニュアル（平成24年3月）　P.17";

QColor StateColor(EFlowBoxState state)
{
    // Grey leaves the switch and shares the last return with any value outside the enum.
    switch (state) {
    case EFlowBoxState::Red: return QColor::fromRgb(kFlowRed);
    case EFlowBoxState::Blue: return QColor::fromRgb(kFlowBlue);
    case EFlowBoxState::Grey: break;
    }
    return QColor::fromRgb(kFlowGrey);
}

// Characters that must not begin a line.
bool NoLineStart(QChar c)
{
    static const QString kSet = QStringLiteral("，。、？）」．,.?)");
    return kSet.contains(c);
}

// Breaks `text` into lines whose widths fit `widthOf(line, lineCount)`; empty when it does
// not fit in `maxLines`.
template <class WidthFn>
std::vector<QString> BreakLines(const QString& text, const QFontMetricsF& fm, int maxLines, WidthFn widthOf)
{
    // The line count is fixed before breaking because widthOf may depend on it: in a diamond,
    // three centred lines sit at other heights than two. The smallest count that takes the whole
    // text wins.
    for (int count = 1; count <= maxLines; ++count) {
        std::vector<QString> lines;
        int pos = 0;
        bool fits = true;
        for (int line = 0; line < count && pos < text.size(); ++line) {
            const double available = widthOf(line, count);
            int end = pos;
            // Fills the line greedily, character by character and without looking for word ends.
            // The whole piece is measured each time, not the sum of single characters.
            while (end < text.size() && fm.horizontalAdvance(text.mid(pos, end - pos + 1)) <= available)
                ++end;
            // Not even one character fits, as near the tip of a diamond, where the width can be
            // negative. This count is given up and the next one tried.
            if (end == pos) {
                fits = false;
                break;
            }
            // Keep closing punctuation on the line it closes.
            while (end < text.size() && NoLineStart(text.at(end)))
                ++end;
            // Punctuation taken in by the loop above was not measured, so a line can be wider than
            // widthOf allowed; the margins in PaintBoxText leave some room for that.
            lines.push_back(text.mid(pos, end - pos));
            pos = end;
        }
        if (fits && pos >= text.size())
            return lines;
    }
    return {};
}

// Tries pixel sizes from 14 down to 7 and draws with the first whose lines all fit. The painter's
// font and pen stay changed afterwards; PaintBox restores them.
void PaintBoxText(QPainter& p, const QRectF& r, const QString& text, bool diamond)
{
    QFont font = p.font();
    for (int px = 14; px >= 7; --px) {
        font.setPixelSize(px);
        const QFontMetricsF fm(font);
        const double lineHeight = fm.height();
        const int maxLines = std::max(1, zplat::ClampToInt((r.height() - 6) / lineHeight));
        auto widthOf = [&](int line, int count) {
            if (!diamond)
                return r.width() - 10;
            // The diamond is narrower away from its middle: the line's band must fit.
            const double top = (r.height() - count * lineHeight) / 2 + line * lineHeight;
            // The edge of the band farther from the middle decides the width. In a 240 x 120
            // diamond with three lines of 20, the first band runs from 30 to 50, is at most 30
            // from the middle and gets 240 * (1 - 60 / 120) - 8 = 112; the second gets 192.
            const double farthest = std::max(std::abs(top - r.height() / 2), std::abs(top + lineHeight - r.height() / 2));
            return r.width() * (1.0 - 2.0 * farthest / r.height()) - 8;
        };
        const std::vector<QString> lines = BreakLines(text, fm, maxLines, widthOf);
        if (lines.empty())
            continue;
        p.setFont(font);
        p.setPen(Qt::black);
        // Centred by the number of lines really produced, not by the count that was tried.
        const double top = r.top() + (r.height() - static_cast<double>(lines.size()) * lineHeight) / 2;
        for (size_t i = 0; i < lines.size(); ++i) {
            const QRectF band(r.left(), top + static_cast<double>(i) * lineHeight, r.width(), lineHeight);
            p.drawText(band, Qt::AlignCenter, lines[i]);
        }
        return;
    }
    // Nothing fits: the smallest font, wrapped by Qt.
    font.setPixelSize(7);
    // The pen is still the caller's here, black from PaintBox, because setPen above runs only when
    // a size fits.
    p.setFont(font);
    p.drawText(r.adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWrapAnywhere, text);
}

// `box` indexes kBoxes unchecked: callers pass enum constants or, like FlowBoxPicture, test the
// range first. Save and restore keep the fill, font and hints from reaching whatever is drawn
// next.
void PaintBox(QPainter& p, const QRectF& r, int box, EFlowBoxState state)
{
    const SBoxDef& def = kBoxes[box];
    p.save();
    p.setRenderHint(QPainter::Antialiasing, def.Diamond);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(StateColor(state));
    // Moved in by half a pixel so that the one-pixel stroke lies inside `r` instead of straddling
    // its edge.
    const QRectF outline = r.adjusted(0.5, 0.5, -0.5, -0.5);
    if (def.Diamond) {
        const QPolygonF diamond{QPointF(outline.center().x(), outline.top()), QPointF(outline.right(), outline.center().y()),
                                QPointF(outline.center().x(), outline.bottom()), QPointF(outline.left(), outline.center().y())};
        p.drawPolygon(diamond);
    } else {
        p.drawRect(outline);
    }
    PaintBoxText(p, r, QString::fromUtf8(def.Text), def.Diamond);
    p.restore();
}

void Arrow(QPainter& p, int x1, int y1, int x2, int y2) { DrawArrowLine(p, x1, y1, x2, y2, 10); }

// A titled group frame in the manner of a dialog group box.
void GroupFrame(QPainter& p, const QRect& r, const QString& title)
{
    const QFontMetrics fm(p.font());
    // With a title the top line runs through the middle of the text: for a font 16 high it lies 8
    // below r.top().
    const int lineY = title.isEmpty() ? r.top() : r.top() + fm.height() / 2;
    const QRect frame(QPoint(r.left(), lineY), r.bottomRight());
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    // The white rectangle is the grey one moved by one pixel to the right and down, which makes
    // the line look etched.
    p.setPen(Qt::white);
    p.drawRect(frame.adjusted(1, 1, 0, 0));
    if (!title.isEmpty()) {
        const int w = fm.horizontalAdvance(title) + 6;
        const QRect back(r.left() + 8, r.top(), w, fm.height());
        // Interrupts the frame line behind the title, so it must come after both rectangles and
        // before the text.
        p.fillRect(back, p.background());
        p.setPen(Qt::black);
        p.drawText(back, Qt::AlignCenter, title);
    }
    p.restore();
}

void Label(QPainter& p, int x, int y, const QString& text)
{
    const QFontMetrics fm(p.font());
    // drawText at a point takes the baseline; adding the ascent makes (x, y) the top left of the
    // text.
    p.drawText(QPoint(Dx(x), Dy(y) + fm.ascent()), text);
}

}  // namespace

QRect FlowBoxRect(int box)
{
    // Guards the table: a number outside it gives a null rectangle.
    if (box < 0 || box >= kFlowBoxTotal)
        return {};
    const SBoxDef& d = kBoxes[box];
    return DluRect(d.X, d.Y, d.W, d.H);
}

const char* FlowBoxText(int box) { return (box >= 0 && box < kFlowBoxTotal) ? kBoxes[box].Text : ""; }

// In client pixels, tied to the last two arrows of DrawFlowchart: (772, 592) is the middle of its
// top edge and (705, 607) the middle of its left edge.
QRect FlowButtonRect() { return QRect(705, 592, 134, 30); }

// Repeats the outer frame's 5 + 665 and 5 + 405 from DrawFlowchart plus four pixels of margin;
// change both together.
QSize FlowchartSize() { return {Dx(5 + 665) + 4, Dy(5 + 405) + 4}; }

void DrawFlowchart(QPainter& p, const FlowBoxStates& states, bool clickPage)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);

    // 1. Labels in the page's own font.
    GroupFrame(p, DluRect(5, 5, 665, 405), QString());
    GroupFrame(p, DluRect(10, 45, 327, 360), QStringLiteral("位相特性"));
    GroupFrame(p, DluRect(340, 45, 325, 290), QStringLiteral("振幅特性"));
    p.setPen(Qt::black);
    Label(p, 345, 15, QStringLiteral("スタート"));
    for (const QPoint& at : {QPoint(160, 80), QPoint(160, 175), QPoint(160, 300)})
        Label(p, at.x(), at.y(), QStringLiteral("NO"));
    for (const QPoint& at : {QPoint(265, 140), QPoint(265, 236), QPoint(266, 330)})
        Label(p, at.x(), at.y(), QStringLiteral("YES"));
    {
        QFont small = p.font();
        small.setPixelSize(11);
        p.save();
        p.setFont(small);
        p.drawText(DluRect(345, 396, 315, 8), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(kReferenceText));
        p.restore();
    }

    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // 2. From the start to the two groups.
    p.drawLine(550, 45, 550, 70);
    // 386 is the middle of the question column, (180 + 155 / 2) * 1.5 = 386.25.
    Arrow(p, 386, 70, 386, 98);
    p.drawLine(386, 70, 772, 70);
    Arrow(p, 772, 70, 772, 228);

    // 3. The phase boxes.
    for (int box : {kBoxPhaseQ1, kBoxPhaseQ2, kBoxPhaseQ3, kBoxMaterials})
        PaintBox(p, FlowBoxRect(box), box, states[static_cast<size_t>(box)]);
    // `states` ends at B5, so the colour of this box, like that of kBoxLowerLimit and kBoxFinal,
    // is given here and not looked up.
    PaintBox(p, FlowBoxRect(kBoxPhaseResult), kBoxPhaseResult, EFlowBoxState::Red);

    // 4. Phase connectors.
    p.setPen(QPen(Qt::black, 1));
    Arrow(p, 386, 220, 386, 252);
    Arrow(p, 386, 373, 386, 406);
    Arrow(p, 386, 527, 386, 560);
    // The NO exit of the second question into the materials box. The next three lines join the
    // left corners of the first and third questions at x = 235, where they cross this arrow, so
    // all three NO exits share it.
    Arrow(p, 270, 312, 218, 312);
    p.drawLine(270, 158, 235, 158);
    p.drawLine(235, 158, 235, 466);
    p.drawLine(270, 466, 235, 466);
    // From under the materials box down and across to the left edge of the phase result.
    p.drawLine(115, 365, 115, 607);
    Arrow(p, 115, 607, 285, 607);

    // 5. The amplitude boxes.
    for (int box : {kBoxFaultSpectra, kBoxSiteWaves})
        PaintBox(p, FlowBoxRect(box), box, states[static_cast<size_t>(box)]);
    PaintBox(p, FlowBoxRect(kBoxLowerLimit), kBoxLowerLimit, EFlowBoxState::Red);
    PaintBox(p, FlowBoxRect(kBoxFinal), kBoxFinal, EFlowBoxState::Red);

    // 6. Amplitude connectors, and on the click page the two that lead to its button.
    p.setPen(QPen(Qt::black, 1));
    Arrow(p, 600, 180, 600, 228);
    // Crosses the arrow at x = 772 from step 2, so the start branches to all three spectrum boxes.
    p.drawLine(600, 180, 930, 180);
    Arrow(p, 930, 180, 930, 228);
    Arrow(p, 772, 317, 772, 383);
    p.drawLine(600, 318, 600, 347);
    // Collects the two outer boxes from below and meets the arrow at x = 772 into the final box.
    p.drawLine(600, 347, 930, 347);
    p.drawLine(930, 347, 930, 318);
    if (clickPage) {
        Arrow(p, 772, 480, 772, 592);
        Arrow(p, 488, 607, 705, 607);
    }
    p.restore();
}

QPixmap FlowBoxPicture(int box, EFlowBoxState state, const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor(240, 240, 240));
    // An unknown box yields the plain background in the requested size.
    if (box < 0 || box >= kFlowBoxTotal)
        return pixmap;
    QPainter p(&pixmap);
    PaintBox(p, QRectF(QPointF(0, 0), QSizeF(size)), box, state);
    return pixmap;
}

QPixmap QaModePicture(const QSize& size)
{
    // All coordinates below belong to this 400 x 260 canvas, which is stretched to `size` at the
    // end; the flow-check page asks for 390 x 260, so the width shrinks slightly. The inner block
    // ends the painter before the image is read.
    QImage image(400, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        auto bubble = [&p](const QRectF& r, const QColor& fill, const QPointF& tail) {
            QPainterPath path;
            path.addRoundedRect(r, 18, 18);
            QPolygonF t{QPointF(r.left() + 30, r.bottom() - 2), tail, QPointF(r.left() + 60, r.bottom() - 2)};
            QPainterPath tp;
            tp.addPolygon(t);
            // United into one path so that no outline runs between bubble and tail. The tail
            // starts 2 pixels above the bottom edge to make the two shapes overlap.
            path = path.united(tp);
            p.setPen(QPen(fill.darker(140), 2));
            p.setBrush(fill);
            p.drawPath(path);
        };
        bubble(QRectF(20, 16, 250, 92), QColor(205, 225, 250), QPointF(36, 128));
        bubble(QRectF(130, 136, 250, 92), QColor(255, 228, 228), QPointF(146, 248));
        QFont big = p.font();
        big.setPixelSize(46);
        big.setBold(true);
        p.setFont(big);
        p.setPen(QColor(30, 70, 160));
        p.drawText(QRectF(30, 16, 60, 92), Qt::AlignCenter, QStringLiteral("Q"));
        p.setPen(QColor(190, 40, 40));
        p.drawText(QRectF(140, 136, 60, 92), Qt::AlignCenter, QStringLiteral("A"));
        // Lines of a question.
        p.setPen(QPen(QColor(90, 110, 150), 5, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(100, 42 + i * 20), QPointF(i == 2 ? 200 : 250, 42 + i * 20));
        // Two answer buttons.
        QFont small = p.font();
        small.setPixelSize(20);
        p.setFont(small);
        const QRectF yes(210, 160, 70, 40), no(292, 160, 70, 40);
        for (const auto& [r, text] : {std::pair{yes, "YES"}, std::pair{no, "NO"}}) {
            p.setPen(QPen(QColor(0, 0, 160), 2));
            p.setBrush(QColor(163, 188, 255));
            p.drawRoundedRect(r, 4, 4);
            p.setPen(QColor(0, 0, 160));
            p.drawText(r, Qt::AlignCenter, QString::fromLatin1(text));
        }
    }
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QPixmap FlowchartModePicture(const QSize& size)
{
    // Painted at full chart size and shrunk afterwards, so the page's pixel coordinates hold
    // unchanged.
    const QSize chart = FlowchartSize();
    QImage image(chart, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(240, 240, 240));
    {
        QPainter p(&image);
        // GroupFrame fills the gaps behind its titles with this colour; it must equal the image
        // fill or the titles would sit on visible patches.
        p.setBackground(QColor(240, 240, 240));
        const FlowBoxStates states{EFlowBoxState::Red, EFlowBoxState::Red, EFlowBoxState::Grey,
                                   EFlowBoxState::Red, EFlowBoxState::Red, EFlowBoxState::Grey};
        DrawFlowchart(p, states, true);
        // The confirm button the two last arrows lead to.
        const QRect button = FlowButtonRect();
        p.setPen(QColor(0, 0, 160));
        p.setBrush(QColor(163, 188, 255));
        p.drawRect(button.adjusted(0, 0, -1, -1));
        p.drawText(button, Qt::AlignCenter, QStringLiteral("作業手順の確定"));
        // A mouse pointer over the box being clicked.
        const QRect target = FlowBoxRect(kBoxSiteWaves);
        const QPointF tip(target.center().x() + 10, target.center().y() + 14);
        // Enlarges the pointer to outlast the shrinking: its left edge is 17 * 2.6 = 44 pixels
        // long here and about 17 in a 390 x 260 picture.
        const double s = 2.6;
        const QPolygonF cursor{tip,
                               tip + QPointF(0, 17 * s),
                               tip + QPointF(4 * s, 13 * s),
                               tip + QPointF(7 * s, 20 * s),
                               tip + QPointF(10 * s, 19 * s),
                               tip + QPointF(7 * s, 12 * s),
                               tip + QPointF(12 * s, 12 * s)};
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(Qt::white);
        p.drawPolygon(cursor);
    }
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Keeps the proportions, unlike the other illustrations; what remains of `size` stays white
    // around the centred chart.
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
    return pixmap;
}

QPixmap QuestionPicture(const QSize& size)
{
    QImage image(120, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // A seismograph trace under a question mark.
        p.setPen(QPen(QColor(0, 0, 160), 3));
        p.setBrush(QColor(163, 188, 255));
        p.drawEllipse(QRectF(30, 6, 60, 60));
        QFont font = p.font();
        font.setPixelSize(44);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0, 0, 160));
        p.drawText(QRectF(30, 6, 60, 60), Qt::AlignCenter, QStringLiteral("?"));
        QPainterPath trace;
        trace.moveTo(6, 84);
        const double amps[] = {0, 2, -3, 5, -9, 14, -12, 8, -6, 4, -3, 2, -1, 0};
        // The bound must match the number of amplitudes. x runs from 6 to 6 + 13 * 8 = 110, and y
        // from 84 - 14 = 70 to 84 + 12 = 96, so the trace stays below the circle and inside the
        // canvas.
        for (int i = 0; i < 14; ++i)
            trace.lineTo(6 + i * 8, 84 - amps[i]);
        p.setPen(QPen(QColor(200, 40, 40), 2));
        // The circle's brush is still set and would fill the trace.
        p.setBrush(Qt::NoBrush);
        p.drawPath(trace);
    }
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
