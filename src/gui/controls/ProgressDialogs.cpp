/*
 * Runs a job on a worker thread while a modal dialog keeps the window responsive, then hands back
 * the result or the error it threw. The worker stores its outcome and sets a flag through
 * SignalDone; a 100 ms timer on the UI thread polls the flag and closes the dialog, after which
 * the thread is joined. Keys and close requests are ignored, so the user cannot end the wait
 * early.
 */
#include "controls/ProgressDialogs.h"

#include "controls/ScreenFit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <chrono>
#include <exception>
#include <thread>

CDlgProgress::CDlgProgress(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(text, this);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    setMinimumSize(200, 60);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &CDlgProgress::OnTick);
    zgui::KeepDialogOnScreen(this);
}

QString CDlgProgress::Text() const
{
    return m_label->text();
}

void CDlgProgress::SignalDone()
{
    m_done.store(true, std::memory_order_release);
    // The queued call runs on the dialog's thread and sets the same flag; closing is left to
    // OnTick.
    QMetaObject::invokeMethod(this, [this] { OnCompletion(1); }, Qt::QueuedConnection);
}

void CDlgProgress::OnCompletion(int lParam)
{
    if (lParam == 1) m_done.store(true, std::memory_order_release);
}

void CDlgProgress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A job that finishes before the dialog is shown is not missed: the first tick finds the flag
    // set.
    m_timer.start();
}

void CDlgProgress::OnTick()
{
    if (!IsDone()) return;
    m_timer.stop();
    done(0);
}

void CDlgProgress::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Escape would otherwise end exec() with the job still running, and the join would freeze the
    // window.
    case Qt::Key_Escape: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void CDlgProgress::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

CDlgNowCalc::CDlgNowCalc(QWidget* parent)
    : CDlgProgress(QStringLiteral("計算中"), QStringLiteral("振幅調整の計算中です。"), parent)
{
}

CDlgNowCalcAccSpec::CDlgNowCalcAccSpec(QWidget* parent)
    : CDlgProgress(QStringLiteral("計算中"), QStringLiteral("加速度応答スペクトルの計算中です。"), parent)
{
}

CDlgNowCalcFourier::CDlgNowCalcFourier(QWidget* parent)
    : CDlgProgress(QStringLiteral("計算中"), QStringLiteral("フーリエスペクトルの計算中です。"), parent)
{
}

CDlgNowGetFault::CDlgNowGetFault(QWidget* parent)
    : CDlgProgress(QStringLiteral("断層データの取得中"), QStringLiteral("J-SHISから断層データの取得中です。"), parent)
{
}

// An exception leaving a std::thread function terminates the program, so it is turned into an
// outcome here. Error is filled only from a std::exception.
SWorkerOutcome RunCatchingExceptions(const std::function<bool()>& work)
{
    SWorkerOutcome outcome;
    try {
        outcome.Success = work();
    } catch (const std::exception& e) {
        outcome.Success = false;
        outcome.Threw = true;
        outcome.Error = e.what();
    } catch (...) {
        outcome.Success = false;
        outcome.Threw = true;
    }
    return outcome;
}

namespace {

int g_workersRunning = 0;  // UI thread only

}  // namespace

bool WorkerWithProgressRunning() { return g_workersRunning > 0; }

CDlgNowReadWave::CDlgNowReadWave(QWidget* parent)
    : CDlgProgress(QStringLiteral("読込中"), QStringLiteral("波形データの読込中です。"), parent)
{
}

SWorkerOutcome RunWorkerWithProgress(CDlgProgress& dialog, const std::function<bool()>& work,
                                     const SWorkerSettings& settings)
{
    // A dialog already waiting on a worker cannot wait on a second one (a nested exec returns at
    // once and the join would block the window): the nested job gets a dialog of its own.
    if (dialog.isVisible()) {
        CDlgProgress nested(dialog.windowTitle(), dialog.Text(), dialog.parentWidget());
        return RunWorkerWithProgress(nested, work, settings);
    }
    // Restored on return: a job started during another takes the count from 1 to 2 and back.
    const QScopedValueRollback<int> running(g_workersRunning, g_workersRunning + 1);
    SWorkerOutcome outcome;
    dialog.ResetDone();
    // The captured references stay valid because the join comes before the return. SignalDone
    // comes last, so a pause keeps the dialog open that much longer.
    std::thread worker([&outcome, &dialog, &work, pause = settings.PauseMs] {
        outcome = RunCatchingExceptions(work);
        if (pause > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        dialog.SignalDone();
    });
    dialog.exec();
    // The join also makes the worker's write to outcome visible to this thread.
    worker.join();
    return outcome;
}
