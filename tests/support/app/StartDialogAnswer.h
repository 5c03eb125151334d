#pragma once
// Answers the program's start dialog, which starting the program or a new project opens and
// waits on.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

#include "gui/WhenShown.h"
#include "shell/StartDialogs.h"

namespace zentrel_test {

// Answers the start dialog as soon as it is shown, while the returned timer lives: `before`,
// when given, sees it first; then mode 1 presses its left picture, 0 its right, and either
// "OK"; -1 closes it.
inline std::unique_ptr<QTimer> AnswerStartDialog(int mode, std::function<void(CDlgTop*)> before = {})
{
    return WhenShown<CDlgTop>([mode, before](CDlgTop* top) {
        if (before)
            before(top);
        if (mode < 0) {
            top->reject();
            return;
        }
        const QPointF at((mode == 1 ? top->LeftPictureRect() : top->RightPictureRect()).center());
        QMouseEvent press(QEvent::MouseButtonPress, at, top->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(top, &press);
        top->OkButton()->click();
    });
}

}  // namespace zentrel_test
