#pragma once
// Windows on small or scaled screens: a window larger than the screen's free area takes that
// area, lies within it, and its content scrolls, so that every control stays within reach.
// On a screen that holds the window it keeps its own size and place.

#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

namespace zgui {

// The border the desktop draws around `window`, as the frame and the dialogs are placed by it:
// as measured once the desktop has framed the window (a title bar, side borders or none);
// before that, a title bar of the style's height (none for a frameless window). The second
// form is the rule itself, from the difference between the window's frame and its own
// geometry (`measured`) and the height of a title bar (`titleBarHeight`).
QSize WindowBorder(const QWidget* window);
QSize WindowBorder(const QSize& measured, int titleBarHeight);

// Where a window goes on a screen whose free area is `available`, `decoration` being the
// border the desktop draws around it: the window's own `size`, centred in the area; on a
// smaller area only as much as the area holds, never off it. Returns the border's top-left
// corner and the window's size.
QRect FitFrameToArea(const QRect& available, const QSize& size, const QSize& decoration);

enum class FitMode {
    Scroll,  // the content keeps its size and scrolls inside the smaller dialog
    Shrink,  // the dialog only becomes smaller: it draws its picture to its own size
};

// Keeps `dialog` within reach: each time it is shown it is fitted to the free area of the
// screen it opens on (FitDialogToArea). Called once, in the dialog's constructor.
void KeepDialogOnScreen(QDialog* dialog, FitMode mode = FitMode::Scroll);

// Fits `dialog` to the free area `available`. Its designed size is the size it was given, else
// the one its layout asks for. When the area does not hold the dialog at that size with its
// border, the dialog takes the area and is placed within it, its content keeping the designed
// size and scrolling (FitMode::Scroll); otherwise it takes its designed size and keeps its
// place (a dialog fitted before gets its full size back).
void FitDialogToArea(QDialog* dialog, const QRect& available, FitMode mode = FitMode::Scroll);

}  // namespace zgui
