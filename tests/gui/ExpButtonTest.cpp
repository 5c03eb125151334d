/*
 * Checks how the custom button paints itself and when it counts a press. Painting is tested by
 * setting public fields, taking a picture with Shot and comparing single pixels with the colours
 * converted by Rgb. Presses are tested by sending mouse and key events and counting the clicked
 * signal with a QSignalSpy. The fields keep their values between steps of a test, so later checks
 * build on the state left by earlier ones.
 */
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "controls/ExpButton.h"
#include "gui/GuiTestApp.h"

namespace {

class ExpButtonTest : public zentrel_test::CGuiTest {};

// qRgb sets alpha to 255, which is also what pixel() gives for a Format_RGB32 image, so the two
// values can be compared directly.
QRgb Rgb(COLORREF c)
{
    return qRgb(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c)));
}

// grab() paints the widget even if it was not shown, so the colour tests need no window.
QImage Shot(CExpButton& b)
{
    return b.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(ExpButtonTest, FlatStyleFramesAndDisabledLook)
{
    CExpButton b(QStringLiteral("次へ"));
    b.resize(80, 30);
    b.Style = 3;
    // The colours all differ, so a pixel tells which field painted it.
    b.FaceColor = MakeRgb(10, 20, 200);
    b.FaceColor2 = MakeRgb(250, 240, 0);
    b.HighlightColor = MakeRgb(200, 200, 200);
    b.DarkShadowColor = MakeRgb(30, 30, 30);
    b.PushedFaceColor2 = MakeRgb(0, 200, 0);

    QImage img = Shot(b);
    EXPECT_EQ(img.pixel(0, 0), Rgb(b.FaceColor2));
    EXPECT_EQ(img.pixel(1, 1), Rgb(b.FaceColor)) << "one-pixel frame when not pushed";

    b.Pushed = true;
    img = Shot(b);
    // Pushed, the frame is three pixels wide: x = 0 to 2 have the frame colour and x = 3 is the
    // face. Row 15 is halfway down the 30-pixel button, clear of the top and bottom frame.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(img.pixel(i, 15), Rgb(b.FaceColor2)) << i;
    EXPECT_EQ(img.pixel(3, 15), Rgb(b.FaceColor));

    // Pushed is still true here, and the two flags together select the second pushed face colour.
    // Pixel (3, 3) is the first one inside the frame.
    b.Hot = true;
    EXPECT_EQ(Shot(b).pixel(3, 3), Rgb(b.PushedFaceColor2));

    b.Pushed = false;
    b.Hot = false;
    b.setEnabled(false);
    img = Shot(b);
    EXPECT_EQ(img.pixel(0, 0), Rgb(b.DarkShadowColor));
    EXPECT_EQ(img.pixel(3, 3), Rgb(b.HighlightColor));
    // Embossed text: both passes leave their colour somewhere on the face.
    bool light = false, shadow = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            light |= img.pixel(x, y) == Rgb(b.LightColor);
            shadow |= img.pixel(x, y) == Rgb(b.ShadowColor);
        }
    EXPECT_TRUE(light);
    EXPECT_TRUE(shadow);
}

TEST_F(ExpButtonTest, PictureToggleFlipsOnlyOnReleaseInside)
{
    CExpButton b;
    b.resize(20, 20);
    b.Style = 7;
    b.ToggleMode = true;
    QPixmap normal(20, 20), pushed(20, 20);
    normal.fill(Qt::red);
    pushed.fill(Qt::blue);
    b.NormalBitmap = normal;
    b.PushedBitmap = pushed;
    b.show();
    QSignalSpy clicked(&b, &QPushButton::clicked);

    EXPECT_EQ(Shot(b).pixel(10, 10), qRgb(255, 0, 0));
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(b.Pushed);
    EXPECT_EQ(Shot(b).pixel(10, 10), qRgb(0, 0, 255));
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(b.Pushed);
    EXPECT_EQ(clicked.count(), 2);

    // The release at (40, 40) lies outside the 20 by 20 button, so it neither flips Pushed nor
    // emits clicked.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_FALSE(b.Pushed);
    EXPECT_EQ(clicked.count(), 2);

    // A picture larger than the button shows its centre.
    QPixmap big(60, 60);
    big.fill(Qt::black);
    {
        QPainter p(&big);
        p.fillRect(QRect(20, 20, 20, 20), Qt::green);
    }
    b.NormalBitmap = big;
    // The cut starts at (60 - 20) / 2 = 20, so the button shows exactly the green square. Green in
    // both corners rules out scaling and drawing from the top left, which would put black there.
    const QImage img = Shot(b);
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(19, 19), qRgb(0, 255, 0));
}

TEST_F(ExpButtonTest, DoubleClickCountsTwiceOnlyInToggleMode)
{
    for (bool toggle : {false, true}) {
        CExpButton b(QStringLiteral("A"));
        b.resize(40, 20);
        b.ToggleMode = toggle;
        b.show();
        QSignalSpy clicked(&b, &QPushButton::clicked);
        // What the window system delivers for a double click.
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), b.mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&b, &dbl);
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
        // The double click event stands in for the second press. In toggle mode it counts, so two
        // quick clicks flip the button twice; otherwise the pair gives a single click.
        EXPECT_EQ(clicked.count(), toggle ? 2 : 1) << toggle;
    }
}

// Every style shows that the button has the focus, the picture buttons of the charts and the
// help marks included; a focused button presses with Enter as with Space, outside a dialog too.
TEST_F(ExpButtonTest, EveryStyleShowsTheFocusAndPressesWithEnterAndSpace)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* b = new CExpButton(QStringLiteral("決定"), &window);
    b->setFixedSize(120, 36);
    layout->addWidget(before);
    layout->addWidget(b);
    window.show();
    window.activateWindow();
    // A widget has the focus only while its window is active, so the focus checks below depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicked(b, &QPushButton::clicked);
    for (int style = 0; style <= 7; ++style) {
        SCOPED_TRACE(style);
        b->Style = style;
        if (style == 7) b->SetBitmaps(383, 415);  // a chart's picture button at its own size
        // The size hint is read after the bitmaps are set, so that it can follow the picture.
        if (style == 7) b->setFixedSize(b->sizeHint());
        before->setFocus();
        // Taken after style and size are final, so that the focus is the one thing that differs
        // between the two pictures.
        const QImage unfocused = Shot(*b);
        b->setFocus();
        ASSERT_TRUE(b->hasFocus());
        EXPECT_NE(Shot(*b), unfocused) << "the focus shows";
        const struct {
            Qt::Key Key;
            Qt::KeyboardModifiers Mods;
        } keys[] = {{Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier},
                    {Qt::Key_Enter, Qt::KeypadModifier}};
        for (const auto& k : keys) {
            clicked.clear();
            QTest::keyClick(b, k.Key, k.Mods);
            EXPECT_EQ(clicked.count(), 1) << k.Key;
        }
        clicked.clear();
        QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(clicked.count(), 0) << "Ctrl+Enter is not a press";
    }
}

TEST_F(ExpButtonTest, ProgramPicturesExistInPairs)
{
    // Both pictures of a pair must have the same size, so that pressing does not shift the image,
    // but different pixels, so that it shows.
    for (auto [normal, pushed] : {std::pair{378, 377}, std::pair{383, 415}, std::pair{385, 384}}) {
        const QImage a = ButtonBitmap(normal).toImage();
        const QImage b = ButtonBitmap(pushed).toImage();
        EXPECT_FALSE(a.isNull()) << normal;
        EXPECT_EQ(a.size(), b.size());
        EXPECT_NE(a, b) << normal;
    }
    // A number without a picture gives a null pixmap.
    EXPECT_TRUE(ButtonBitmap(1).isNull());
}

}  // namespace
