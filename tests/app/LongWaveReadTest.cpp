// Reading waveform and target files on the pages that take them in: a file of a million lines
// is read and shown within ten times its size, and every read shows the wait cursor and paints
// the window again before it starts, not only once it is over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <string>

#include "TestPaths.h"
#include "controls/CsvDialogs.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "gui/GuiTestApp.h"
#include "gui/ProgressWatch.h"
#include "gui/ScriptedDialogs.h"
#include "pages/FrmOrigSeismicWave.h"
#include "pages/FrmRespAdjustSpectrum.h"
#include "pages/FrmRespOrigSeismicWave.h"
#include "platform/Numbers.h"

using namespace zentrel_test;

namespace {

// A file of `points` lines "x, y" after the line "name, 0.01, 1", numbers as the export writes them.
std::string WriteSeries(const std::filesystem::path& path, const char* name, std::size_t points)
{
    std::ofstream out(path, std::ios::binary);
    out << name << ", 0.01, 1\r\n";
    std::string lines;
    for (std::size_t i = 0; i < points; ++i) {
        lines += zplat::FormatG(static_cast<double>(i + 1) * 0.01) + ", " + zplat::FormatG(static_cast<double>(i % 997) - 498.5) + "\r\n";
        if (lines.size() > (1u << 20)) {
            out << lines;
            lines.clear();
        }
    }
    out << lines;
    return path.string();
}

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Records, for every paint of a widget of `window` while it is installed, whether the wait
// cursor was up and what `state` said then.
class CPaintWatch final : public QObject {
public:
    CPaintWatch(QWidget& window, std::function<bool()> state) : m_window(window), m_state(std::move(state))
    {
        qApp->installEventFilter(this);
    }
    ~CPaintWatch() override { qApp->removeEventFilter(this); }

    struct SPaint {
        bool Busy;
        bool State;
    };
    std::vector<SPaint> Paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget != nullptr && (widget == &m_window || m_window.isAncestorOf(widget))) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            Paints.push_back({cursor != nullptr && cursor->shape() == Qt::WaitCursor, m_state()});
        }
        return false;
    }

private:
    QWidget& m_window;
    std::function<bool()> m_state;
};

class LongWaveRead : public CGuiTest {
protected:
    void SetUp() override { CGuiTest::SetUp(); }

    // A wave page on the document, set up and filled as the frame does when it shows it.
    template <class Page>
    QWidget* NewWavePage()
    {
        auto* p = new Page;
        p->SetDocument(&Doc);
        p->InitPage();
        p->RefreshPage();
        return p;
    }

    CTempDir Dir;
    CTessvanDoc Doc;
};

}  // namespace

TEST_F(LongWaveRead, EveryPageShowsTheBusyStateAndRepaintsBeforeItReads)
{
    const std::string wave = WriteSeries(Dir / "wave.csv", "long", 20000);
    const std::string target = WriteSeries(Dir / "target.csv", "goal", 2000);
    struct SCase {
        const char* Page;
        std::function<QWidget*()> Make;
        std::function<void(QWidget*)> Read;
        std::function<bool()> ReadYet;
        std::string File;
    };
    const SCase cases[] = {
        {"registration",
         [this] { return NewWavePage<CFrmOrigSeismicWave>(); },
         [](QWidget* p) { static_cast<CFrmOrigSeismicWave*>(p)->OnReadWaveCsv(); },
         [&] { return Doc.Waves.Size() > 0; }, wave},
        {"seed wave",
         [this] { return NewWavePage<CFrmRespOrigSeismicWave>(); },
         [](QWidget* p) { static_cast<CFrmRespOrigSeismicWave*>(p)->OnReadWaveCsv(); },
         [&] { return Doc.GetWaveNameAt(0) == "long"; }, wave},
        {"target spectrum",
         [&] {
             auto* p = new CFrmRespAdjustSpectrum;
             p->SetDocument(&Doc);
             p->InitPage();
             p->PreparePage();
             return static_cast<QWidget*>(p);
         },
         [](QWidget* p) { static_cast<CFrmRespAdjustSpectrum*>(p)->ReadTargetSpectrumCsv(); },
         [&] { return Doc.GetTargetSpectrumName() == "goal"; }, target},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Page);
        Doc.Waves = CWaveList();
        std::unique_ptr<QWidget> page(c.Make());
        page->resize(1000, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        QApplication::processEvents();

        CScriptedDialogs dialogs;
        dialogs.ChooseFile(QString::fromStdString(c.File));
        std::vector<CPaintWatch::SPaint> paints;
        {
            CPaintWatch watch(*page, c.ReadYet);
            c.Read(page.get());
            paints = watch.Paints;
        }
        ASSERT_TRUE(c.ReadYet()) << "the file was taken in";
        // The window was painted, with the wait cursor up, before the file's data arrived.
        bool paintedBusyBeforeTheRead = false;
        for (const auto& paint : paints) paintedBusyBeforeTheRead = paintedBusyBeforeTheRead || (paint.Busy && !paint.State);
        EXPECT_TRUE(paintedBusyBeforeTheRead) << paints.size() << " paints, none busy before the file was read";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        page->hide();  // the focus leaves the page's edits while the page is whole
    }
}

TEST_F(LongWaveRead, AMillionSamplesAreReadAndShownWithinTenTimesTheFileSize)
{
    const std::string path = WriteSeries(Dir / "million.csv", "million", 1000000);
    const auto fileKb = static_cast<long>(std::filesystem::file_size(path) / 1024);
    CFrmRespOrigSeismicWave page;
    page.SetDocument(&Doc);
    page.InitPage();
    page.RefreshPage();
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QApplication::processEvents();

    // The peak resident size from here on: reset to what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS:");
    const long resetPeak = StatusKb("VmHWM:");
    ASSERT_GT(before, 0);
    ASSERT_LE(resetPeak, before + 1024) << "the peak could not be reset";

    CScriptedDialogs dialogs;
    dialogs.ChooseFile(QString::fromStdString(path));
    page.OnReadWaveCsv();
    page.repaint();
    QApplication::processEvents();
    const long peak = StatusKb("VmHWM:") - before;

    ASSERT_EQ(Doc.Waves.GetSamples("million").size(), 1000000u);
    EXPECT_EQ(page.Wave().GetDataGrid()->MaxRows(), 1000000);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's own bookkeeping is resident too
    EXPECT_LE(peak, 10 * fileKb) << "file " << fileKb << " kB, peak " << peak << " kB";
#endif
    page.hide();  // the focus leaves the page's edits while the page is whole
}

// A long record is read on a worker behind the reading dialog: while the file is read, and
// then while the grid takes in its rows, the window's event loop keeps turning (a timer of the
// UI thread fires, the window can paint), the wait cursor stays up until the grid shows the
// wave, and the wave arrives whole.
TEST_F(LongWaveRead, ALongRecordIsReadBehindTheReadingDialogWhileTheWindowKeepsAnswering)
{
    const std::size_t points = 450000;
    const std::string path = WriteSeries(Dir / "long.csv", "long", points);
    ASSERT_GE(std::filesystem::file_size(path), kWaveCsvWorkerBytes);
    struct SCase {
        const char* Page;
        std::function<QWidget*()> Make;
        std::function<void(QWidget*)> Read;
        std::function<CSpread7*(QWidget*)> Grid;
        std::function<std::string()> ReadName;
    };
    const SCase cases[] = {
        {"registration", [this] { return NewWavePage<CFrmOrigSeismicWave>(); },
         [](QWidget* p) { static_cast<CFrmOrigSeismicWave*>(p)->OnReadWaveCsv(); },
         [](QWidget* p) { return static_cast<CFrmOrigSeismicWave*>(p)->DataGrid; },
         [this] { return Doc.Waves.Size() > 0 ? Doc.GetWaveNameAt(0) : std::string(); }},
        {"seed wave", [this] { return NewWavePage<CFrmRespOrigSeismicWave>(); },
         [](QWidget* p) { static_cast<CFrmRespOrigSeismicWave*>(p)->OnReadWaveCsv(); },
         [](QWidget* p) { return static_cast<CFrmRespOrigSeismicWave*>(p)->Wave().GetDataGrid(); },
         [this] { return Doc.GetWaveNameAt(0); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Page);
        Doc.Waves = CWaveList();
        std::unique_ptr<QWidget> page(c.Make());
        page->resize(1000, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        QApplication::processEvents();

        // Ticks of a UI-thread timer while the reading dialog is up, with the cursor then.
        // Then the same while the grid shows fewer rows than the wave has.
        int ticksWhileReading = 0, ticksWhileGrowing = 0;
        bool arrowWhileReading = false, arrowWhileGrowing = false;
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            const bool arrow = cursor == nullptr || cursor->shape() != Qt::WaitCursor;
            const auto* dialog = qobject_cast<CDlgProgress*>(QApplication::activeModalWidget());
            if (dialog != nullptr && dialog->isVisible()) {
                ++ticksWhileReading;
                arrowWhileReading = arrowWhileReading || arrow;
            } else if (c.ReadName() == "long" && c.Grid(page.get())->model()->rowCount() < static_cast<int>(points)) {
                ++ticksWhileGrowing;
                arrowWhileGrowing = arrowWhileGrowing || arrow;
            }
        });
        timer.start();
        CScriptedDialogs dialogs;
        dialogs.ChooseFile(QString::fromStdString(path));
        CProgressWatch watch;
        c.Read(page.get());
        timer.stop();

        EXPECT_EQ(watch.Shown, QStringList{QString::fromUtf8("波形データの読込中です。")});
        EXPECT_GT(ticksWhileReading, 0) << "the event loop stood still while the file was read";
        EXPECT_FALSE(arrowWhileReading);
        EXPECT_GT(ticksWhileGrowing, 0) << "the event loop stood still while the grid took in the rows";
        EXPECT_FALSE(arrowWhileGrowing);
        EXPECT_EQ(c.ReadName(), "long");
        EXPECT_EQ(Doc.Waves.GetSamples("long").size(), points);
        EXPECT_EQ(c.Grid(page.get())->MaxRows(), static_cast<int>(points));
        EXPECT_EQ(c.Grid(page.get())->model()->rowCount(), static_cast<int>(points));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(dialogs.Shown.empty());
        page->hide();
    }
}
