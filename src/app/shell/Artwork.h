#pragma once
// The program's own pictures, painted with QPainter so they stay sharp at any size:
// the product logo, the splash picture, the two work-mode illustrations of the start
// dialog, the about-box illustration, the program icon and the tool-bar icons.

#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSize>

class QPainter;

namespace artwork {

// The "Zentrel" word mark with its emblem, fitted into `rect`.
void PaintLogo(QPainter& painter, const QRectF& rect);

// The splash picture (logo over an illustration of a dam and a ground-motion record).
QPixmap SplashPicture(const QSize& size);

// Illustration of a work mode: 1 = analysis waveforms, 0 = adjustment to a spectrum.
// `colour` false gives the greyed picture of the mode that is not chosen.
QPixmap ModePicture(int workMode, bool colour, const QSize& size);

// The dam illustration of the about box.
QPixmap DamPicture(const QSize& size);
// The logo alone on a white ground.
QPixmap LogoPicture(const QSize& size);

// The program icon (several sizes).
QIcon ProgramIcon();

enum class ToolIcon { New, Open, Save, About };
QIcon ToolBarIcon(ToolIcon which);

}  // namespace artwork
