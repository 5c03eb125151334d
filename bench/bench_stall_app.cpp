// How long the window stops answering while a long record is worked on: a project with one
// 200 000-sample wave (100 Hz, 33 minutes) in the spectrum-adjustment mode is opened and its
// seed-wave page shown, the chart switched to the response spectrum, the wave adjusted (the
// result page entered and shown), and last the chart switched to the Fourier spectrum. A 5 ms
// timer runs on the UI thread throughout; the longest gap between its ticks during a step is
// that step's stall. Goal: below 100 ms.
//
//   bench_stall_app [--samples N] [--adjust-first]
//   bench_stall_app --read-csv LINES [--first-mode]
//
// --adjust-first adjusts before switching the graph (the switch then happens on the result
// page), so that the result page is first drawn while the seed wave has no spectrum yet.
// --read-csv writes a wave CSV of LINES lines (the name line and LINES - 1 samples) and reads
// it through the seed-wave page of the spectrum-adjustment mode, or with --first-mode through
// the registration page, as the read button does; the step lasts until the wait cursor is
// gone and the grid holds the samples. Every stall over 50 ms is listed with the cursor shown
// meanwhile.
// Run it on a real display (e.g. Xvfb) or with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "charts/WavePanel.h"
#include "controls/Dialogs.h"
#include "document/TessvanDoc.h"
#include "pages/FrmOrigSeismicWave.h"
#include "pages/FrmRespOrigSeismicWave.h"
#include "pages/FrmRespVisualization.h"
#include "platform/Numbers.h"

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
        m_last = m_start = m_clock.nsecsElapsed();
        m_longest = 0;
    }
    // Milliseconds; the gap still open counts too.
    double Longest()
    {
        Tick();
        return static_cast<double>(m_longest) / 1e6;
    }
    // With a list, every gap over 50 ms is noted: when it ended (ms from the restart), how
    // long it was and whether the wait cursor was up when it ended.
    struct SGap {
        double EndMs, LengthMs;
        bool Busy;
    };
    std::vector<SGap>* Gaps = nullptr;

private:
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (now - m_last > m_longest) m_longest = now - m_last;
        if (Gaps != nullptr && now - m_last > 50000000) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            Gaps->push_back({static_cast<double>(now - m_start) / 1e6, static_cast<double>(now - m_last) / 1e6,
                             cursor != nullptr && cursor->shape() == Qt::WaitCursor});
        }
        m_last = now;
    }
    qint64 m_start = 0;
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

// The file dialog answers with one path; every message box with OK.
class CChosenFile final : public zgui::IDialogService {
public:
    explicit CChosenFile(QString path) : m_path(std::move(path)) { m_previous = zgui::SetDialogService(this); }
    ~CChosenFile() override { zgui::SetDialogService(m_previous); }
    zgui::MsgResult ShowMessage(QWidget*, const QString& text, const QString&, zgui::MsgIcon, zgui::MsgButtons) override
    {
        std::printf("  message: %s\n", text.toStdString().c_str());
        return zgui::MsgResult::Ok;
    }
    std::optional<zgui::SFileAnswer> PickOpenPath(QWidget*, const zgui::SFileRequest&) override
    {
        return zgui::SFileAnswer{m_path, 0};
    }
    std::optional<zgui::SFileAnswer> PickSavePath(QWidget*, const zgui::SFileRequest&) override { return std::nullopt; }

private:
    QString m_path;
    zgui::IDialogService* m_previous = nullptr;
};

// Reads a wave CSV of `lines` lines through the page of either mode, as its read button does.
int ReadCsvBench(std::size_t lines, bool firstMode)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + QStringLiteral("/wave.csv")).toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        out << "long, 0.01, 1\r\n";
        std::string chunk;
        for (std::size_t i = 1; i < lines; ++i) {
            chunk += zplat::FormatG(static_cast<double>(i) * 0.01) + ", " +
                     zplat::FormatG(300.0 * std::sin(0.001 * static_cast<double>(i))) + "\r\n";
            if (chunk.size() > (1u << 20)) {
                out << chunk;
                chunk.clear();
            }
        }
        out << chunk;
    }
    std::printf("%zu lines (%.1f MB), %s mode\n", lines, static_cast<double>(std::filesystem::file_size(path)) / 1e6,
                firstMode ? "first" : "second");
    CTessvanDoc doc;
    doc.WorkMode = firstMode;
    CFrmOrigSeismicWave registration;
    CFrmRespOrigSeismicWave seed;
    CChartPage& page = firstMode ? static_cast<CChartPage&>(registration) : static_cast<CChartPage&>(seed);
    CWavePanel& panel = firstMode ? registration.Chart : seed.Wave();
    registration.SetDocument(&doc);
    seed.SetDocument(&doc);
    page.InitPage();
    page.RefreshPage();
    page.resize(1200, 800);
    page.show();
    CStallMeter meter;
    std::vector<CStallMeter::SGap> gaps;
    Step(meter, "show the page", [] {}, [&page] { return page.isVisible(); });

    CChosenFile chosen(QString::fromStdString(path));
    const int rows = static_cast<int>(lines - 1);
    meter.Gaps = &gaps;
    Step(
        meter, "read the wave CSV",
        [&] {
            if (firstMode)
                registration.OnReadWaveCsv();
            else
                seed.OnReadWaveCsv();
        },
        [&] {
            return panel.GetDataGrid()->MaxRows() == rows && QGuiApplication::overrideCursor() == nullptr &&
                   QApplication::activeModalWidget() == nullptr;
        });
    meter.Gaps = nullptr;
    for (const CStallMeter::SGap& gap : gaps)
        std::printf("  stall of %7.1f ms ending at %7.1f ms, %s\n", gap.LengthMs, gap.EndMs,
                    gap.Busy ? "wait cursor" : "arrow");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t samples = 200000;
    bool adjustFirst = false;
    std::size_t csvLines = 0;
    bool firstMode = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc) samples = std::stoul(argv[++i]);
        if (std::strcmp(argv[i], "--adjust-first") == 0) adjustFirst = true;
        if (std::strcmp(argv[i], "--read-csv") == 0 && i + 1 < argc) csvLines = std::stoul(argv[++i]);
        if (std::strcmp(argv[i], "--first-mode") == 0) firstMode = true;
    }
    QApplication app(argc, argv);
    if (csvLines > 1) return ReadCsvBench(csvLines, firstMode);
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
