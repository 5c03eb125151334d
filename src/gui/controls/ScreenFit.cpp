#include "controls/ScreenFit.h"

#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

namespace zgui {

namespace {

// Holds a fitted dialog's content. Keys pass on to the dialog (its Enter, Escape and any
// keys of its own); Tab still brings the control it reaches into view.
class CDialogScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

// What a dialog had before it was first fitted, and the scroll area once it has one.
class CDialogFit : public QObject {
public:
    CDialogFit(QDialog* dialog, FitMode mode) : QObject(dialog), Dialog(dialog), Mode(mode)
    {
        setObjectName(QStringLiteral("DialogFit"));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Dialog && event->type() == QEvent::Show && !static_cast<QShowEvent*>(event)->spontaneous()) {
            // A dialog opens over its owner's window, on that window's screen.
            const QWidget* owner = Dialog->parentWidget() != nullptr ? Dialog->parentWidget()->window() : Dialog;
            if (const QScreen* screen = owner->screen())
                FitDialogToArea(Dialog, screen->availableGeometry(), Mode);
        }
        return false;
    }

    QDialog* Dialog;
    FitMode Mode;
    bool Known = false;
    QSize Full;
    QSize Minimum;
    QSize Maximum;
    QScrollArea* Scroll = nullptr;
};

CDialogFit* FitState(const QDialog* dialog)
{
    return dialog->findChild<CDialogFit*>(QStringLiteral("DialogFit"), Qt::FindDirectChildrenOnly);
}

// Moves everything the dialog holds into a scroll area that fills it. The content keeps the
// dialog's full size, its layout and its tab order (it stays in the same window).
QScrollArea* WrapContent(QDialog* dialog, const QSize& full)
{
    auto* scroll = new CDialogScroll(dialog);
    scroll->setObjectName(QStringLiteral("DialogScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("DialogContent"));
    scroll->setWidget(content);
    if (QLayout* layout = dialog->layout())
        content->setLayout(layout);
    const auto children = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child == scroll || child->isWindow()) continue;
        const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        child->setParent(content);
        if (!hidden) child->show();
    }
    content->setMinimumSize(full);
    auto* frame = new QVBoxLayout(dialog);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);
    scroll->show();
    return scroll;
}

// The size the dialog is designed to have: the size it was given, else the size its layout
// asks for. Not Qt's own first size of a window, which takes at most two thirds of the
// screen and so squeezes a taller layout below what its widgets need.
QSize DesignedSize(QDialog* dialog)
{
    if (dialog->testAttribute(Qt::WA_Resized)) return dialog->size();
    QLayout* layout = dialog->layout();
    if (layout == nullptr) return dialog->size();
    layout->activate();
    return layout->totalSizeHint().expandedTo(dialog->minimumSize()).boundedTo(dialog->maximumSize());
}

// The least size the dialog's widgets need. Qt's minimum of a window leaves out the height that
// wrapped text takes (a label's height for its width): the dialog is never shorter than its
// layout needs at its least width.
QSize MinimumSize(QDialog* dialog)
{
    QSize minimum = dialog->minimumSize();
    if (const QLayout* layout = dialog->layout(); layout != nullptr && layout->hasHeightForWidth())
        minimum.setHeight(std::max(minimum.height(), layout->totalHeightForWidth(minimum.width())));
    return minimum;
}

}  // namespace

QSize WindowBorder(const QSize& measured, int titleBarHeight)
{
    // A desktop that has framed the window reports at least its title bar; side borders may
    // well be none.
    if (measured.height() > 0) return measured.expandedTo(QSize(0, 0));
    return {std::max(0, measured.width()), titleBarHeight};
}

QSize WindowBorder(const QWidget* window)
{
    const bool frameless = window->windowFlags().testFlag(Qt::FramelessWindowHint);
    const int titleBar = frameless ? 0 : window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return WindowBorder(window->frameGeometry().size() - window->geometry().size(), titleBar);
}

QRect FitFrameToArea(const QRect& available, const QSize& size, const QSize& decoration)
{
    const int width = std::max(1, std::min(size.width(), available.width() - decoration.width()));
    const int height = std::max(1, std::min(size.height(), available.height() - decoration.height()));
    const int x = available.x() + std::max(0, (available.width() - width - decoration.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - height - decoration.height()) / 2);
    return {x, y, width, height};
}

void KeepDialogOnScreen(QDialog* dialog, FitMode mode)
{
    if (FitState(dialog) != nullptr) return;
    dialog->installEventFilter(new CDialogFit(dialog, mode));
}

void FitDialogToArea(QDialog* dialog, const QRect& available, FitMode mode)
{
    CDialogFit* state = FitState(dialog);
    if (state == nullptr) state = new CDialogFit(dialog, mode);
    if (!state->Known) {
        state->Full = DesignedSize(dialog);
        state->Minimum = MinimumSize(dialog);
        state->Maximum = dialog->maximumSize();
        state->Known = true;
    }

    const QSize decoration = WindowBorder(dialog);
    QRect placed = FitFrameToArea(available, state->Full, decoration);
    if (mode == FitMode::Scroll && placed.size() != state->Full) {
        // Room for the scroll bar that a cut side brings, where the other side has it.
        const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dialog);
        QSize wanted = state->Full;
        if (placed.height() < wanted.height()) wanted.rwidth() += bar;
        if (placed.width() < wanted.width()) wanted.rheight() += bar;
        placed = FitFrameToArea(available, wanted, decoration);
    }
    const bool fixed = state->Minimum == state->Maximum;
    if (placed.size() == state->Full) {
        // The area holds the dialog: its own size, and its place unless it was fitted before.
        dialog->setMinimumSize(state->Minimum);
        dialog->setMaximumSize(state->Maximum);
        if (dialog->size() != state->Full) dialog->resize(state->Full);
        return;
    }
    if (mode == FitMode::Scroll && state->Scroll == nullptr) state->Scroll = WrapContent(dialog, state->Full);
    dialog->setMinimumSize(state->Minimum.boundedTo(placed.size()));
    dialog->setMaximumSize(fixed ? placed.size() : state->Maximum);
    dialog->resize(placed.size());
    dialog->move(placed.topLeft());
}

}  // namespace zgui
