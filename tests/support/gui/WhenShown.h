#pragma once
// Answers a modal dialog that a call about to be made will open and wait on.
#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace zentrel_test {

// Runs `act` once on the modal dialog of type D as soon as it is shown and active, while the
// returned timer lives; `shown`, when given, counts the dialogs seen.
template <class D>
std::unique_ptr<QTimer> WhenShown(std::function<void(D*)> act, int* shown = nullptr)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, t, [t, act, shown] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isActiveWindow())
            return;
        t->stop();
        if (shown != nullptr)
            ++*shown;
        act(dialog);
    });
    timer->start();
    return timer;
}

}  // namespace zentrel_test
