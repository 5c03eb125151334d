/*
 * Paints a push button by hand in the look its Style number selects, and adds toggling and the
 * Enter key to what QPushButton does. The event handlers change Pushed or the button's down state;
 * a paint then reads these with Style, Hot and the colour fields, and draws the face, the label
 * unless the style is a picture, and last the focus frame. The drawing helpers share a rectangle
 * form that the styles shrink or shift to place frames and text.
 */
#include "controls/ExpButton.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {

QColor Q(COLORREF c)
{
    return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c)));
}

COLORREF Ref(const QColor& c)
{
    return MakeRgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                   static_cast<unsigned>(c.blue()));
}

// A rectangle in the left/top/right/bottom form, right and bottom exclusive.
struct SRect {
    int l, t, r, b;
    // Positive values move the edges inward. Negative right and bottom values move them outward,
    // so Inset(1, 1, -1, -1) shifts a rectangle by a pixel without resizing it: {0, 0, 80, 24}
    // becomes {1, 1, 81, 25}.
    SRect Inset(int dl, int dt, int dr, int db) const { return {l + dl, t + dt, r - dr, b - db}; }
    QRect ToQRect() const { return QRect(l, t, std::max(0, r - l), std::max(0, b - t)); }
};

void Line(QPainter& p, COLORREF color, std::initializer_list<QPoint> points)
{
    p.setPen(QPen(Q(color), 1));
    const std::vector<QPoint> v(points);
    for (std::size_t i = 0; i + 1 < v.size(); ++i) p.drawLine(v[i], v[i + 1]);
}

void FrameRect(QPainter& p, const SRect& r, COLORREF color)
{
    if (r.r - r.l < 1 || r.b - r.t < 1) return;
    p.setPen(QPen(Q(color), 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one column and one row beyond the given width and height, hence the -
    // 1: for 0 to 80, the outline runs through columns 0 to 79.
    p.drawRect(QRect(r.l, r.t, r.r - r.l - 1, r.b - r.t - 1));
}

// The four edge lines; `raised` chooses the colour order.
void Edges(QPainter& p, const SRect& r, const CExpButton& b, bool raised, bool twoLine)
{
    const COLORREF outerBR = raised ? b.DarkShadowColor : b.HighlightColor;
    const COLORREF innerBR = raised ? b.ShadowColor : b.LightColor;
    const COLORREF outerTL = raised ? b.LightColor : b.ShadowColor;
    const COLORREF innerTL = raised ? b.HighlightColor : b.DarkShadowColor;
    Line(p, outerBR, {QPoint(r.l, r.b - 1), QPoint(r.r - 1, r.b - 1), QPoint(r.r - 1, r.t)});
    if (!twoLine) Line(p, innerBR, {QPoint(r.l + 1, r.b - 2), QPoint(r.r - 2, r.b - 2), QPoint(r.r - 2, r.t + 1)});
    // Drawn after the bottom and right edge, so the top right corner takes this colour; starting
    // at b - 2 leaves the bottom left corner to the other one.
    Line(p, outerTL, {QPoint(r.l, r.b - 2), QPoint(r.l, r.t), QPoint(r.r - 1, r.t)});
    if (!twoLine) Line(p, innerTL, {QPoint(r.l + 1, r.b - 3), QPoint(r.l + 1, r.t + 1), QPoint(r.r - 2, r.t + 1)});
}

// The two-line frame of the gradient styles: `bottomRight` and `topLeft` colours.
void TwoLines(QPainter& p, const SRect& r, COLORREF bottomRight, COLORREF topLeft)
{
    Line(p, bottomRight, {QPoint(r.l, r.b - 1), QPoint(r.r - 1, r.b - 1), QPoint(r.r - 1, r.t)});
    Line(p, topLeft, {QPoint(r.l, r.b - 2), QPoint(r.l, r.t), QPoint(r.r - 1, r.t)});
}

// Vertical blend from `start` at the bottom to `finish` at the top.
void Gradient(QPainter& p, const SRect& r, COLORREF start, COLORREF finish)
{
    QLinearGradient g(QPointF(0, r.b), QPointF(0, r.t));
    g.setColorAt(0.0, Q(start));
    g.setColorAt(1.0, Q(finish));
    p.fillRect(r.ToQRect(), g);
}

// A dotted frame just inside `f`.
void FocusRect(QPainter& p, const SRect& f, const QColor& color)
{
    if (f.r - f.l < 2 || f.b - f.t < 2) return;
    QPen pen(color, 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(f.l, f.t, f.r - f.l - 1, f.b - f.t - 1));
}

}  // namespace

CExpButton::CExpButton(QWidget* parent) : QPushButton(parent)
{
    Init();
}

CExpButton::CExpButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    Init();
}

void CExpButton::Init()
{
    const QPalette pal = QApplication::palette();
    // The colours are copies of the palette as it stands when the button is built; writing to the
    // fields afterwards changes this button alone.
    TextColor = Ref(pal.color(QPalette::Active, QPalette::ButtonText));
    FaceColor = Ref(pal.color(QPalette::Active, QPalette::Button));
    FaceColor2 = MakeRgb(255, 255, 255);
    PushedFaceColor = FaceColor;
    PushedFaceColor2 = MakeRgb(255, 255, 255);
    HighlightColor = Ref(pal.color(QPalette::Active, QPalette::Light));
    LightColor = Ref(pal.color(QPalette::Active, QPalette::Midlight));
    ShadowColor = Ref(pal.color(QPalette::Active, QPalette::Dark));
    DarkShadowColor = Ref(pal.color(QPalette::Active, QPalette::Shadow));
    // Otherwise a button in a dialog would become the default button on taking focus. Enter on the
    // focused button is handled in keyPressEvent instead.
    setAutoDefault(false);
}

void CExpButton::SetBitmaps(int normalId, int pushedId)
{
    Style = 7;
    NormalBitmap = ButtonBitmap(normalId);
    PushedBitmap = ButtonBitmap(pushedId);
    update();
}

QSize CExpButton::sizeHint() const
{
    // The normal picture sets the size, in logical pixels: a 200 by 100 pixmap with a device pixel
    // ratio of 2 asks for 102 by 52. The pushed picture does not count.
    if (Style == 7 && !NormalBitmap.isNull()) return NormalBitmap.deviceIndependentSize().toSize() + QSize(2, 2);
    return QPushButton::sizeHint();
}

// Qt sends this event in place of the second press. Passing it on as a press lets the release that
// follows complete a second click and toggle again. Without toggle mode no press is taken, so that
// release clicks nothing.
void CExpButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is a second click only in toggle mode; otherwise it does nothing.
    if (ToggleMode) {
        mousePressEvent(event);
        return;
    }
    event->accept();
}

void CExpButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (ToggleMode && (Style == 0 || Style == 7) && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        // Flipped before the base class handles the release, because that emits clicked: a slot
        // reading Pushed sees the new state. A release outside the button leaves it unchanged.
        Pushed = !Pushed;
        update();
    }
    QPushButton::mouseReleaseEvent(event);
}

void CExpButton::keyPressEvent(QKeyEvent* event)
{
    // A focused button presses with Enter as with Space, on a page as in a dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, so that one is masked out; with Ctrl,
    // Shift or Alt the key goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CExpButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    PaintFace(p);
    if (!hasFocus()) return;
    // Every style shows the focus: a dotted frame inside the face, along the edge of a picture
    // (which fills its button), clear of the slant and the marker of the slanted styles.
    const SRect item{0, 0, width(), height()};
    const int h = item.b - item.t;
    SRect mark = item.Inset(4, 4, 4, 4);
    if (Style == 7) mark = item;
    // Style 5 starts the frame at 14, past the marker, whose last column is 11; the right side
    // gives up half the height for the slant. On a 100 by 24 button of style 5 the frame is {14,
    // 4, 84, 20}.
    if (Style == 4 || Style == 5) mark = item.Inset(Style == 5 ? 14 : 4, 4, h / 2 + 4, 4);
    const QColor color = Style == 3 ? Q(TextColor) : QApplication::palette().color(QPalette::WindowText);
    FocusRect(p, mark, color);
}

void CExpButton::PaintFace(QPainter& p)
{
    const SRect item{0, 0, width(), height()};
    const bool pressed = isDown();
    const bool disabled = !isEnabled();
    const QColor sysFace = QApplication::palette().color(QPalette::Active, QPalette::Button);
    SRect textRect = item;

    switch (Style) {
    case 0: {
        p.fillRect(item.ToQRect(), sysFace);
        p.fillRect(item.ToQRect(), Q(FaceColor));
        Edges(p, item, *this, !(pressed || Pushed), false);
        textRect = (pressed || Pushed) ? item.Inset(1, 1, -1, -1) : item.Inset(0, 0, 1, 1);
        break;
    }
    case 1: {
        p.fillRect(item.ToQRect(), sysFace);
        auto hexagon = [](const SRect& r) {
            return QPolygon({QPoint(r.l, r.t + 3), QPoint(r.l + 3, r.t), QPoint(r.r - 4, r.t),
                             QPoint(r.r - 1, r.t + 3), QPoint(r.r - 1, r.b - 1), QPoint(r.l, r.b - 1)});
        };
        // Two hexagons a pixel apart make the depth: the second covers all but a rim of the first.
        // Raised, the dark rim shows at the right and bottom; pressed, the face moves to the lower
        // right and the rim shows at the top left.
        if (pressed || Pushed) {
            p.setPen(Q(DarkShadowColor));
            p.setBrush(Q(ShadowColor));
            p.drawPolygon(hexagon(item.Inset(0, 0, 1, 1)));
            p.setPen(Q(ShadowColor));
            p.setBrush(Q(PushedFaceColor));
            p.drawPolygon(hexagon(item.Inset(1, 1, 0, 0)));
        } else {
            p.setPen(Q(DarkShadowColor));
            p.setBrush(Q(DarkShadowColor));
            p.drawPolygon(hexagon(item.Inset(1, 1, 0, 0)));
            p.setPen(Q(ShadowColor));
            p.setBrush(Q(FaceColor));
            p.drawPolygon(hexagon(item.Inset(0, 0, 1, 1)));
        }
        textRect = (pressed || Pushed) ? item.Inset(1, 1, -1, -1) : item.Inset(0, 0, 1, 1);
        break;
    }
    case 2:
    case 6: {
        if (Style == 2 && Pushed) {
            Gradient(p, item, PushedFaceColor2, PushedFaceColor);
        } else {
            Gradient(p, item, FaceColor2, FaceColor);
        }
        if (Style == 6 && Pushed) {
            FrameRect(p, item.Inset(1, 1, 1, 1), HighlightColor);
            FrameRect(p, item.Inset(2, 2, 2, 2), HighlightColor);
        }
        if (pressed) {
            TwoLines(p, item, LightColor, ShadowColor);
        } else {
            TwoLines(p, item, ShadowColor, LightColor);
        }
        textRect = pressed ? item.Inset(1, 1, -1, -1) : item;
        textRect = textRect.Inset(4, 4, 4, 4);
        break;
    }
    case 3: {
        // Clearing Hot before the face colour is chosen takes the hot colour away in this very
        // paint. update queues another paint, which finds Hot false and asks for no more.
        if (pressed && Hot) {
            Hot = false;
            update();
        }
        const COLORREF face = disabled ? HighlightColor : (Hot ? PushedFaceColor2 : FaceColor);
        p.fillRect(item.ToQRect(), Q(face));
        FrameRect(p, item, disabled ? DarkShadowColor : FaceColor2);
        if (Pushed) {
            FrameRect(p, item.Inset(1, 1, 1, 1), FaceColor2);
            FrameRect(p, item.Inset(2, 2, 2, 2), FaceColor2);
        }
        textRect = item.Inset(0, 0, 1, 1);
        // Pressing moves left and top by two and leaves right and bottom, so centred text moves by
        // one pixel: on an 80 by 24 button, {4, 4, 75, 19} becomes {6, 6, 75, 19}.
        textRect = pressed ? textRect.Inset(6, 6, 4, 4) : textRect.Inset(4, 4, 4, 4);
        break;
    }
    case 4:
    case 5: {
        const int h = item.b - item.t;
        const COLORREF first = pressed ? LightColor : ShadowColor;
        const COLORREF second = pressed ? ShadowColor : LightColor;
        p.setPen(Q(first));
        p.setBrush(Q(Pushed ? PushedFaceColor : FaceColor));
        // The bottom edge stops half the height short of the right side, which gives the slant: on
        // a 100 by 24 button it runs from (99, 0) to (88, 23).
        p.drawPolygon(QPolygon({QPoint(item.l, item.b - 1), QPoint(item.l, item.t), QPoint(item.r - 1, item.t),
                                QPoint(item.r - h / 2, item.b - 1)}));
        Line(p, second, {QPoint(item.l, item.b - 2), QPoint(item.l, item.t), QPoint(item.r - 1, item.t)});
        if (Style == 5) {
            FrameRect(p, SRect{item.l + 3, item.t + 3, item.l + 12, item.b - 3}, DarkShadowColor);
            p.setPen(Q(HighlightColor));
            p.setBrush(Q(Hot ? PushedFaceColor2 : FaceColor2));
            p.drawRect(QRect(item.l + 4, item.t + 4, 6, std::max(0, item.b - 5 - (item.t + 4) - 1)));
        }
        textRect = pressed ? item.Inset(1, 1, -1, -1) : item;
        textRect = textRect.Inset(Style == 5 ? 15 : 4, 4, h / 2 + 4, 4);
        break;
    }
    case 7: {
        const QPixmap& pic = (pressed || Pushed) ? PushedBitmap : NormalBitmap;
        if (!pic.isNull()) {
            const QSize size = pic.deviceIndependentSize().toSize();
            // Centred; a larger picture is cropped around its centre.
            p.setClipRect(rect());
            p.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), pic);
        }
        return;
    }
    default:
        p.fillRect(item.ToQRect(), sysFace);
        break;
    }

    const QString label = text();
    if (label.isEmpty()) return;
    int flags = Qt::TextShowMnemonic;
    flags |= (TextAlign & DT_RIGHT) ? Qt::AlignRight : (TextAlign & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    QRect r = textRect.ToQRect();
    if (MultiLine) {
        const int lineHeight = QFontMetrics(font()).height();
        // For multi-line text these are fixed starts, not measured from the number of lines: with
        // a line height of 16, centring starts 8 pixels down, and bottom alignment starts 16
        // pixels above the lower edge.
        if (TextVAlign & DT_VCENTER) {
            r.setTop(r.top() + lineHeight / 2);
        } else if (TextVAlign & DT_BOTTOM) {
            r.setTop(r.bottom() + 1 - lineHeight);
        }
        flags |= Qt::AlignTop;
    } else {
        flags |= (TextVAlign & DT_BOTTOM) ? Qt::AlignBottom : (TextVAlign & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    }
    p.setFont(font());
    if (disabled) {
        p.setPen(Q(LightColor));
        // The light copy goes first, a pixel to the lower right, so the shadow-coloured text lies
        // over it and looks engraved.
        p.drawText(r.translated(1, 1), flags, label);
        p.setPen(Q(ShadowColor));
        p.drawText(r, flags, label);
    } else {
        p.setPen(Q(TextColor));
        p.drawText(r, flags, label);
    }
}
