#include "shell/StepButton.h"

#include <QPushButton>
#include <QStyle>

namespace {

const char* kStepStyle =
    "QPushButton { color: rgb(0,0,160); background-color: rgb(163,188,255);"
    " border: 1px solid rgb(0,0,160); border-radius: 0px; padding: 2px; }"
    "QPushButton:hover { background-color: rgb(183,226,239); }"
    "QPushButton:disabled { background-color: rgb(208,208,208); border-color: rgb(128,128,128);"
    " color: rgb(128,128,128); }"
    "QPushButton[stepPushed=\"true\"] { background-color: rgb(255,226,239); border: 3px solid rgb(0,0,160); }";

}  // namespace

QAbstractButton* MakeStepButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setStyleSheet(QString::fromLatin1(kStepStyle));
    return button;
}

void SetStepButtonPushed(QAbstractButton* button, bool pushed)
{
    if (IsStepButtonPushed(button) == pushed)
        return;
    button->setProperty("stepPushed", pushed);
    button->style()->unpolish(button);
    button->style()->polish(button);
}

bool IsStepButtonPushed(const QAbstractButton* button) { return button->property("stepPushed").toBool(); }
