/*
 * Runs short jobs behind the progress dialogs and checks when a dialog may end, which outcome
 * comes back and that the window keeps answering meanwhile. RunWorkerWithProgress takes a dialog
 * and a job and returns an SWorkerOutcome once the job is over; single-shot timers set beforehand
 * act while that call's event loop runs. Slow jobs spin on an atomic flag that such a timer sets,
 * so those tests can finish only if events are served during the wait. The last test runs a dialog
 * by itself, with no job.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <gtest/gtest.h>

#include "controls/ProgressDialogs.h"
#include "gui/GuiTestApp.h"
#include "gui/QtMessageLog.h"

namespace {

class ProgressDialogsTest : public zentrel_test::CGuiTest {};

TEST_F(ProgressDialogsTest, CaptionsAndTexts)
{
    CDlgNowCalc a;
    CDlgNowCalcAccSpec b;
    CDlgNowGetFault c;
    EXPECT_EQ(a.windowTitle(), QStringLiteral("計算中"));
    EXPECT_EQ(a.Text(), QStringLiteral("振幅調整の計算中です。"));
    EXPECT_EQ(b.windowTitle(), QStringLiteral("計算中"));
    EXPECT_EQ(b.Text(), QStringLiteral("加速度応答スペクトルの計算中です。"));
    EXPECT_EQ(c.windowTitle(), QStringLiteral("断層データの取得中"));
    EXPECT_EQ(c.Text(), QStringLiteral("J-SHISから断層データの取得中です。"));
    EXPECT_FALSE(a.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(ProgressDialogsTest, WorkerFinishedBeforeTheDialogShowsStillEndsIt)
{
    CDlgNowCalcAccSpec dialog;
    int job = 0;
    QElapsedTimer clock;
    clock.start();
    // The job ends almost at once. job is read only after the call returns, so 42 there shows that
    // the call waited for it.
    const SWorkerOutcome outcome = RunWorkerWithProgress(
        dialog, [&job] { job = 42; return true; }, SWorkerSettings{0});
    EXPECT_TRUE(outcome.Success);
    EXPECT_FALSE(outcome.Threw);
    EXPECT_EQ(job, 42);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_LT(clock.elapsed(), 5000);

    // The same dialog serves the next run.
    const SWorkerOutcome again = RunWorkerWithProgress(dialog, [] { return false; }, SWorkerSettings{0});
    EXPECT_FALSE(again.Success);
}

TEST_F(ProgressDialogsTest, AJobStartedWhileTheDialogWaitsGetsADialogOfItsOwn)
{
    // A timer of the page fires inside the dialog's event loop and starts a second job on the
    // same dialog: both jobs run behind a shown dialog, neither blocks the window.
    zentrel_test::CQtMessageLog log;

    CDlgNowCalcAccSpec dialog;
    // Set by a timer on the GUI thread and read in the outer job's loop, hence atomic.
    std::atomic<bool> release{false};
    int nestedVisibleDialogs = 0;
    SWorkerOutcome nested;
    QElapsedTimer nestedWait;
    qint64 nestedMs = -1;
    QTimer::singleShot(100, &dialog, [&] {
        // Armed before the nested call, because this lambda does not go on until the nested job is
        // over. It fires after 100 ms, inside the job's 300 ms sleep, when both dialogs should be
        // up.
        QTimer::singleShot(100, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<CDlgProgress*>(w) != nullptr && w->isVisible()) ++nestedVisibleDialogs;
        });
        nestedWait.start();
        nested = RunWorkerWithProgress(
            dialog, [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); return true; },
            SWorkerSettings{0});
        nestedMs = nestedWait.elapsed();
        // Released only after the nested call has returned, so the outer job outlasts the nested
        // one and the two dialogs overlap.
        release = true;
    });
    const SWorkerOutcome outer = RunWorkerWithProgress(
        dialog,
        [&release] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return true;
        },
        SWorkerSettings{0});

    EXPECT_TRUE(outer.Success);
    EXPECT_TRUE(nested.Success);
    EXPECT_GE(nestedMs, 300) << "the nested job waited behind its dialog";
    EXPECT_EQ(nestedVisibleDialogs, 2) << "the waiting dialog and the nested job's own";
    EXPECT_FALSE(dialog.isVisible());
    // Qt logs a "Recursive call" warning when exec() is entered on a dialog that is already
    // executing.
    EXPECT_FALSE(log.Contains(QStringLiteral("Recursive"))) << log.Messages.join(u'\n').toStdString();
}

TEST_F(ProgressDialogsTest, ThrowingWorkerIsAFailureAndEndsTheDialog)
{
    CDlgNowGetFault dialog;
    // The exception does not leave the call: it comes back as Threw, with its what() text in
    // Error.
    const SWorkerOutcome outcome = RunWorkerWithProgress(
        dialog, []() -> bool { throw std::runtime_error("接続できません"); }, SWorkerSettings{0});
    EXPECT_FALSE(outcome.Success);
    EXPECT_TRUE(outcome.Threw);
    EXPECT_EQ(outcome.Error, "接続できません");
    EXPECT_TRUE(dialog.IsDone());
}

TEST_F(ProgressDialogsTest, KeysCloseAndOtherMessagesDoNotEndASlowWorkersDialog)
{
    CDlgNowCalc dialog;
    std::atomic<bool> release{false};
    bool visibleWhileWorking = false;
    QTimer::singleShot(250, &dialog, [&] {
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &press);
        }
        dialog.close();
        dialog.OnCompletion(0);
        // The second 250 ms give a wrongly accepted key, close or message time to take effect
        // before the visibility is read. Only then may the job end.
        QTimer::singleShot(250, &dialog, [&] {
            visibleWhileWorking = dialog.isVisible();
            release = true;
        });
    });
    const SWorkerOutcome outcome = RunWorkerWithProgress(
        dialog,
        [&release] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return true;
        },
        SWorkerSettings{50});
    EXPECT_TRUE(visibleWhileWorking);
    EXPECT_TRUE(outcome.Success);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ProgressDialogsTest, CompletionMessageEndsTheDialogAtTheNextTick)
{
    CDlgNowCalc dialog;
    dialog.ResetDone();
    // With no job behind the dialog, this message is what ends exec(); the value 0 did not end it
    // in the test above.
    QTimer::singleShot(150, &dialog, [&] { dialog.OnCompletion(1); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_GE(clock.elapsed(), 150);
}

}  // namespace
