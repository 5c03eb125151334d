// How long the window stops answering while a long record is worked on: a project with one
// 200 000-sample wave (100 Hz, 33 minutes) in the spectrum-adjustment mode is opened and its
// seed-wave page shown, the chart switched to the response spectrum, the wave adjusted (the
// result page entered and shown), and last the chart switched to the Fourier spectrum. A 5 ms
// timer runs on the UI thread throughout; the longest gap between its ticks during a step is
// that step's stall. Goal: below 100 ms.
//
//   bench_stall_app [--samples N] [--adjust-first]
//
// --adjust-first adjusts before switching the graph (the switch then happens on the result
// page), so that the result page is first drawn while the seed wave has no spectrum yet.
// Run it on a real display (e.g. Xvfb) or with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "charts/WavePanel.h"
#include "document/TessvanDoc.h"
#include "pages/FrmRespOrigSeismicWave.h"
#include "pages/FrmRespVisualization.h"

namespace {

// The longest gap between the ticks of a 5 ms timer on the UI thread.
class CStallMeter {
public:
    CStallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_clock.start();
        m_timer.start();
    }
    void Restart()
    {
        m_last = m_clock.nsecsElapsed();
        m_longest = 0;
    }
    // Milliseconds; the gap still open counts too.
    double Longest()
    {
        Tick();
        return static_cast<double>(m_longest) / 1e6;
    }

private:
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (now - m_last > m_longest) m_longest = now - m_last;
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// A record of `n` samples at 0.01 s: a few decaying tones over a deterministic noise.
std::vector<double> LongRecord(std::size_t n)
{
    std::vector<double> s(n);
    unsigned state = 12345u;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 0.01 * static_cast<double>(i);
        state = state * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 40.0;
        const double envelope = std::exp(-std::fmod(t, 200.0) / 60.0);
        s[i] = envelope * (150.0 * std::sin(2 * M_PI * 1.3 * t) + 80.0 * std::sin(2 * M_PI * 4.7 * t)) + noise;
    }
    return s;
}

// Runs `act` inside the event loop, then keeps the loop running until `done` holds and for a
// quarter of a second more (paints and queued work that follow the step); prints the stall.
void Step(CStallMeter& meter, const char* name, const std::function<void()>& act,
          const std::function<bool()>& done)
{
    bool acted = false;
    QElapsedTimer clock;
    clock.start();
    meter.Restart();
    QTimer::singleShot(0, [&] {
        act();
        acted = true;
    });
    while (!(acted && done()) && clock.elapsed() < 900000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const qint64 finished = clock.elapsed();
    while (clock.elapsed() < finished + 250)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    std::printf("%-34s longest stall %8.1f ms   (step took %7.1f s)%s\n", name, meter.Longest(),
                static_cast<double>(finished) / 1000.0, done() ? "" : "  NOT DONE");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t samples = 200000;
    bool adjustFirst = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc) samples = std::stoul(argv[++i]);
        if (std::strcmp(argv[i], "--adjust-first") == 0) adjustFirst = true;
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string path = (dir.path() + QStringLiteral("/long.tsv")).toStdString();

    // The project: one long seed wave and a target a little above its spectrum's level. The
    // tolerance lets the fit stop after its first pass: the bench is about the window, not
    // about how long the fit takes.
    {
        CTessvanDoc doc;
        doc.WorkMode = false;
        doc.Waves.Add("long");
        doc.Waves.SetTimeStep("long", 0.01);
        doc.Waves.SetSamples("long", LongRecord(samples));
        doc.TargetSpectra.AddSpectrum("target", {5.0, 2.0, 1.0, 0.5, 0.2, 0.1, 0.05, 0.02},
                                      {100.0, 250.0, 500.0, 700.0, 800.0, 700.0, 500.0, 400.0});
        doc.IterationCount = 100;
        doc.Tolerance = 1e9;
        doc.ShowSeedWave = 1;
        doc.ShowAdjustedWave = 1;
        if (!doc.OnSaveDocument(path)) {
            std::fprintf(stderr, "could not write the project\n");
            return 1;
        }
    }

    CTessvanDoc doc;
    CFrmRespOrigSeismicWave seed;
    CFrmRespVisualization result;
    seed.SetDocument(&doc);
    result.SetDocument(&doc);
    seed.InitPage();
    result.InitPage();
    seed.resize(1400, 900);
    result.resize(1400, 900);

    CStallMeter meter;
    std::printf("%zu samples, %s\n", samples, adjustFirst ? "adjusted before the graph switch" : "graph switched, then adjusted");
    Step(
        meter, "open and show the project",
        [&] {
            doc.OnOpenDocument(path);
            seed.RefreshPage();
            seed.show();
        },
        [&] { return seed.isVisible(); });

    const auto adjust = [&] {
        Step(
            meter, "adjust (enter the result page)",
            [&] {
                if (!result.CanEnterPage()) return;
                seed.hide();
                result.show();
                result.repaint();
            },
            [&] { return doc.GetWaveAdjusted("long") && result.isVisible(); });
    };
    const auto switchGraph = [&] {
        QWidget& page = result.isVisible() ? static_cast<QWidget&>(result) : static_cast<QWidget&>(seed);
        QRadioButton* radio = result.isVisible() ? result.Wave().GraphTypeRadios[1] : seed.Wave().GraphTypeRadios[1];
        Step(
            meter, "switch to the response spectrum", [&] { radio->click(); },
            [&] { return doc.Waves.GetSpectrumComputed("long") && page.isVisible(); });
    };
    if (adjustFirst) {
        adjust();
        switchGraph();
    } else {
        switchGraph();
        adjust();
    }
    // The Fourier chart of the page shown (its spectrum is computed for the chart alone).
    QRadioButton* fourier = result.isVisible() ? result.Wave().GraphTypeRadios[2] : seed.Wave().GraphTypeRadios[2];
    Step(meter, "switch to the Fourier spectrum", [&] { fourier->click(); }, [] { return true; });
    return 0;
}
