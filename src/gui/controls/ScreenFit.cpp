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

}  // namespace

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
        // The size the dialog has, or would take when shown.
        if (QLayout* layout = dialog->layout()) layout->activate();
        if (!dialog->testAttribute(Qt::WA_Resized)) dialog->adjustSize();
        state->Full = dialog->size();
        state->Minimum = dialog->minimumSize();
        state->Maximum = dialog->maximumSize();
        state->Known = true;
    }

    // The border is known once the desktop has framed the dialog; before, a title bar.
    const QSize border = dialog->frameGeometry().size() - dialog->geometry().size();
    QSize decoration(std::max(0, border.width()), std::max(0, border.height()));
    if (!dialog->isVisible() || decoration.height() == 0) {
        const bool frameless = dialog->windowFlags().testFlag(Qt::FramelessWindowHint);
        decoration.setHeight(frameless ? 0 : dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog));
    }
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
        if (dialog->size() != state->Full) {
            dialog->setMinimumSize(state->Minimum);
            dialog->setMaximumSize(state->Maximum);
            dialog->resize(state->Full);
        }
        return;
    }
    if (mode == FitMode::Scroll && state->Scroll == nullptr) state->Scroll = WrapContent(dialog, state->Full);
    dialog->setMinimumSize(state->Minimum.boundedTo(placed.size()));
    dialog->setMaximumSize(fixed ? placed.size() : state->Maximum);
    dialog->resize(placed.size());
    dialog->move(placed.topLeft());
}

}  // namespace zgui
