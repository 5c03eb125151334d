#pragma once
// Notes the text of every progress dialog shown while it lives: the proof that a computation
// ran on a worker behind its dialog and not on the UI thread.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

#include "controls/ProgressDialogs.h"

namespace zentrel_test {

class CProgressWatch final : public QObject {
public:
    CProgressWatch() { qApp->installEventFilter(this); }
    ~CProgressWatch() override { qApp->removeEventFilter(this); }

    // One entry per showing, in order.
    QStringList Shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<CDlgProgress*>(watched)) Shown << dialog->Text();
        return false;
    }
};

}  // namespace zentrel_test
