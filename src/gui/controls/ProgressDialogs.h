#pragma once
// Small modal dialogs shown while a worker thread computes, and the hand-off that runs a
// worker behind one of them. The dialogs have no buttons and no close box; Enter, Escape and
// the window manager's close do not end them. A 100 ms timer ends the dialog once the worker
// has signalled completion, even when that happened before the dialog was shown.
#include <QDialog>
#include <QTimer>
#include <atomic>
#include <functional>
#include <string>

class QLabel;

class CDlgProgress : public QDialog {
    Q_OBJECT
public:
    CDlgProgress(const QString& caption, const QString& text, QWidget* parent = nullptr);

    QString Text() const;
    // The launching page clears the done state before it starts the worker.
    void ResetDone() { m_done.store(false, std::memory_order_release); }
    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    // From any thread: set the done state and post the completion message (lParam 1).
    void SignalDone();
    // The completion message: lParam 1 sets the done state, anything else changes nothing.
    void OnCompletion(int lParam);

public slots:
    void reject() override {}  // only the timer ends the dialog

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnTick();

    std::atomic<bool> m_done{false};
    QTimer m_timer;
    QLabel* m_label;
};

// "振幅調整の計算中です。"
class CDlgNowCalc final : public CDlgProgress {
    Q_OBJECT
public:
    explicit CDlgNowCalc(QWidget* parent = nullptr);
};

// "加速度応答スペクトルの計算中です。"
class CDlgNowCalcAccSpec final : public CDlgProgress {
    Q_OBJECT
public:
    explicit CDlgNowCalcAccSpec(QWidget* parent = nullptr);
};

// "フーリエスペクトルの計算中です。"
class CDlgNowCalcFourier final : public CDlgProgress {
    Q_OBJECT
public:
    explicit CDlgNowCalcFourier(QWidget* parent = nullptr);
};

// "J-SHISから断層データの取得中です。"
class CDlgNowGetFault final : public CDlgProgress {
    Q_OBJECT
public:
    explicit CDlgNowGetFault(QWidget* parent = nullptr);
};

// "波形データの読込中です。"
class CDlgNowReadWave final : public CDlgProgress {
    Q_OBJECT
public:
    explicit CDlgNowReadWave(QWidget* parent = nullptr);
};

// How the hand-off runs one worker.
struct SWorkerSettings {
    // Pause of the worker after its computation, before it reports (the spectrum and
    // adjustment workers keep the dialog up at least this long; 0 in tests).
    int PauseMs = 1000;
};

// What came back from the worker.
struct SWorkerOutcome {
    bool Success = false;   // what `work` returned; false when it threw
    bool Threw = false;
    std::string Error;      // the exception's text when it threw
};

// Runs `work` on the calling thread: what it returned or, when it threw, a failure with the
// exception's text. The worker of RunWorkerWithProgress runs its work through it.
SWorkerOutcome RunCatchingExceptions(const std::function<bool()>& work);

// Runs `work` on a std::thread while `dialog` is shown modally, then joins the thread. `work`
// must compute on copies owned by the caller's job and touch no widget or document; the caller
// applies the results on the UI thread after the return. An exception in `work` is caught and
// reported as failure. The dialog's done state is set on every path out of the worker.
SWorkerOutcome RunWorkerWithProgress(CDlgProgress& dialog, const std::function<bool()>& work,
                                     const SWorkerSettings& settings = SWorkerSettings());
// Whether a RunWorkerWithProgress has not returned yet: its caller has still to apply the
// results, even once the dialog has gone.
bool WorkerWithProgressRunning();
