#include "shell/OnlineProbe.h"

#include "controls/Dialogs.h"
#include "controls/WaitCursor.h"
#include "platform/Http.h"
#include "platform/Paths.h"
#include "site/OnlineProbe.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace {

std::atomic<bool> g_abort{false};

constexpr QEventLoop::ProcessEventsFlags kWaitFlags = QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents;

// Runs `work` on a worker thread and handles the UI thread's events until it is done.
bool RunOnWorker(const std::function<bool()>& work)
{
    QObject waker;  // lives on the UI thread: a call queued to it ends the wait below
    std::atomic<bool> done{false};
    bool result = false;
    const zgui::CWaitCursor wait;
    std::thread worker([&] {
        result = work();
        done.store(true);
        QMetaObject::invokeMethod(&waker, [] {}, Qt::QueuedConnection);
    });
    while (!done.load())
        QCoreApplication::processEvents(kWaitFlags);
    worker.join();
    return result;
}

// Handles the UI thread's events for `milliseconds`; false when the probes were aborted.
bool Pause(int milliseconds)
{
    bool elapsed = false;
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may end the pause early by a twentieth of it.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&elapsed] { elapsed = true; });
    timer.start(milliseconds);
    while (!elapsed && !g_abort.load())
        QCoreApplication::processEvents(kWaitFlags);
    return !g_abort.load();
}

bool Probe(const std::string& url)
{
    const auto folder = zplat::WorkFolder();
    return RunOnWorker([url, folder] { return DownloadProbeFile(url, folder, &g_abort); });
}

void Warn(std::string_view text)
{
    zgui::ShowMessage(QString::fromUtf8(text.data(), static_cast<int>(text.size())), zgui::MsgIcon::Warning);
}

}  // namespace

bool RunOnlineProbes()
{
    g_abort = false;
    const bool tiles = Probe(zplat::TileBaseUrl() + std::string(kTileProbePath));
    if (g_abort) return false;
    if (!tiles) Warn(kTileOfflineMessage);
    if (!Pause(500)) return false;
    const bool jshis = Probe(zplat::JshisBaseUrl() + std::string(kJshisProbePath));
    if (g_abort) return false;
    if (!jshis) Warn(kJshisOfflineMessage);
    return tiles && jshis;
}

void AbortOnlineProbes() { g_abort = true; }
