#pragma once
// The large step buttons of the flow panels (also used by the question dialogs).

#include <QAbstractButton>

// A step button in the flat look of the flow panels: dark-blue text on a light-blue face,
// a hand cursor, another face under the mouse, grey when disabled.
QAbstractButton* MakeStepButton(const QString& text, QWidget* parent);
// Draws the button pushed (the current step: a three-pixel frame in the border colour).
void SetStepButtonPushed(QAbstractButton* button, bool pushed);
bool IsStepButtonPushed(const QAbstractButton* button);
