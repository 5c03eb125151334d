#pragma once
// The one custom button of the program. It draws itself in one of eight styles chosen by its
// owner (framed 3D, cut corners, gradient, flat, slanted, slanted with marker, gradient framed,
// two pictures), can keep a pushed state that the owner sets or a click toggles, and shows an
// under-the-mouse face that the owner sets through Hot. Owners set the public fields after
// construction and call update() when they change them later.
#include <QPixmap>
#include <QPushButton>

#include "platform/Values.h"

class CExpButton : public QPushButton {
    Q_OBJECT
public:
    // Text format flags (the values of the Windows DrawText flags they stand for).
    static constexpr int DT_LEFT = 0x0;
    static constexpr int DT_CENTER = 0x1;
    static constexpr int DT_RIGHT = 0x2;
    static constexpr int DT_TOP = 0x0;
    static constexpr int DT_VCENTER = 0x4;
    static constexpr int DT_BOTTOM = 0x8;

    explicit CExpButton(QWidget* parent = nullptr);
    explicit CExpButton(const QString& text, QWidget* parent = nullptr);

    int Style = 0;
    bool ToggleMode = false;
    bool Pushed = false;
    bool Hot = false;
    int TextAlign = DT_CENTER;
    int TextVAlign = DT_VCENTER;
    bool MultiLine = false;  // text broken at its line feeds, placed by TextVAlign
    COLORREF TextColor;
    COLORREF FaceColor;
    COLORREF FaceColor2;
    COLORREF PushedFaceColor;
    COLORREF PushedFaceColor2;
    COLORREF HighlightColor;
    COLORREF LightColor;
    COLORREF ShadowColor;
    COLORREF DarkShadowColor;
    QPixmap NormalBitmap;
    QPixmap PushedBitmap;

    // Style 7 with the two pictures of a picture pair (see ButtonBitmap).
    void SetBitmaps(int normalId, int pushedId);

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Init();
    void PaintFace(QPainter& p);
};

// The button pictures of the program, drawn by us: 378/377 help (normal/pushed),
// 383/415 chart copy, 385/384 drawing settings, 414 a small colour swatch. Unknown ids give
// an empty pixmap.
QPixmap ButtonBitmap(int id);
