/*
 * Exercises the chart panel inside a plain widget page and judges the result by its pixels. A test
 * gives the page a paint callback, renders the page into an image, then counts colours there or
 * reads the ranges the paint left in the panel's painters. Settings, painters and the Fourier
 * cache live in the panel and outlast a render, so a test can change one of them and render again.
 * Painting only looks spectra up in that cache, so a test that wants a Fourier curve has to store
 * the spectrum first. The other tests cover the clipboard copy, the hit test, the redraw callback
 * and two free drawing functions, and a last one saves pictures to look at.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <malloc.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>

#include "TestPaths.h"
#include "charts/ChartPanel.h"
#include "compute/ResponseSpectrum.h"
#include "controls/ExpButton.h"
#include "gui/GuiTestApp.h"

namespace {

// The colour of the grid lines, so a count of 0 in this grey means that no grid was drawn.
const QRgb kGrey = qRgb(160, 160, 160);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// A page with a chart frame at (20, 30), 400 x 300; its paint handler runs `paint`.
class CTestPage : public QWidget {
public:
    CTestPage()
    {
        // The pixel positions in the tests build on these numbers: a point of the chart is found
        // on the page by adding (20, 30).
        resize(600, 400);
        // The page owns Frame as its Qt parent and deletes it in the QWidget destructor. Panel is
        // a member and is destroyed before that, so the frame outlives the panel that points to
        // it.
        Frame = new QWidget(this);
        Frame->setGeometry(20, 30, 400, 300);
        Panel.SetOwner(this);
        Panel.SetChartWindow(Frame);
    }
    // Paints into an image and not on the screen, so the page need not be shown. The background is
    // a grey other than white, which lets a test tell the chart's white area from pixels nobody
    // touched. Without a callback the image stays plain grey.
    QImage Render()
    {
        QImage img(size(), QImage::Format_RGB32);
        img.fill(qRgb(236, 236, 236));
        QPainter dc(&img);
        if (Paint) Paint(dc);
        return img;
    }
    QWidget* Frame;
    CChartPanel Panel;
    // The tests' lambdas capture locals by reference, so a later render sees their current values.
    // Those locals must live as long as the callback can still be called.
    std::function<void(QPainter&)> Paint;

protected:
    // Runs the same callback as Render(), so a picture taken of the widget itself shows what
    // Render() shows.
    void paintEvent(QPaintEvent*) override
    {
        QPainter dc(this);
        if (Paint) Paint(dc);
    }
};

// Counts exact matches only, so blended edge pixels of text or smoothed lines are not included.
// QRect's right() and bottom() are the last column and row inside the area, hence the <= in both
// loops. The area must lie within the image.
int Count(const QImage& img, QRgb c, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += img.pixel(x, y) == c;
    return n;
}

// An earthquake-like record: filtered noise under a rise, hold and decay envelope.
std::vector<double> QuakeRecord(std::size_t n, double dt, double peak, unsigned seed)
{
    // The seed alone decides the noise: the same seed repeats the record in each run, and
    // different seeds give the different waves the cache tests need.
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    const double wg = 4.0 * M_PI, hg = 0.6;  // ground filter: 2 Hz, damping 0.6
    double x = 0.0, v = 0.0;
    std::vector<double> a(n);
    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * dt;
        // Rises with the square of time to 1 at 3 s (0.25 at 1.5 s), stays at 1 until 12 s, then
        // decays: at 16 s the factor is exp(-1), about 0.37.
        const double env = t < 3.0 ? (t / 3.0) * (t / 3.0) : t < 12.0 ? 1.0 : std::exp(-0.25 * (t - 12.0));
        const double w = noise(rng) * env;
        const double acc = -2.0 * hg * wg * v - wg * wg * x - w;
        // The velocity is advanced first and the displacement then uses the new velocity. This
        // order keeps the oscillation from growing by itself at these time steps, as it would if
        // both used the old values.
        v += acc * dt;
        x += v * dt;
        a[i] = -(2.0 * hg * wg * v + wg * wg * x);
        largest = std::max(largest, std::fabs(a[i]));
    }
    // Scales the record so that its largest absolute value equals peak. The envelope is 0 at t =
    // 0, so the first sample is 0 and a record of one sample would have nothing to divide by;
    // callers need at least two.
    for (double& s : a) s *= peak / largest;
    return a;
}

void SaveShot(const QImage& img, const QRect& chart, const char* name)
{
    // The folder lies beside the program's own directory and is made on first use. The result of
    // save() is not looked at, so it has no say in whether a test passes.
    const std::filesystem::path dir = zentrel_test::ProgramDir().parent_path() / "chart-shots";
    std::filesystem::create_directories(dir);
    img.copy(chart).save(QString::fromStdString((dir / name).string()));
}

class ChartPanelTest : public zentrel_test::CGuiTest {};

}  // namespace

TEST_F(ChartPanelTest, EmptyChartsShowTheWhiteAreaAndAtMostTheFrame)
{
    CTestPage page;
    const QRect chart(20, 30, 400, 300);
    // The margins are 44 on the left and 28 at the top, 60 in all each way. The frame's right and
    // bottom lines lie one pixel past this rectangle: plot.bottom() is 297, the bottom line is row
    // 298, and the text check below starts at row 299.
    const QRect plot(20 + 44, 30 + 28, 400 - 60, 300 - 60);
    const QRect inside = plot.adjusted(1, 1, -1, -1);

    page.Paint = [&](QPainter& dc) { page.Panel.DrawSpectrum(dc); };
    QImage img = page.Render();
    EXPECT_EQ(page.Panel.ChartRect, chart);
    EXPECT_EQ(Count(img, kWhite, inside), inside.width() * inside.height());
    // The left frame line includes both corners, rows 58 to 298, which makes 241 pixels for a plot
    // height of 240.
    EXPECT_EQ(Count(img, kBlack, QRect(plot.left(), plot.top(), 1, plot.height() + 1)),
              plot.height() + 1);  // frame
    EXPECT_EQ(Count(img, kGrey, chart), 0);  // no axes
    // Text would be dark grey anti-aliased pixels below the plot: none.
    EXPECT_EQ(Count(img, kWhite, QRect(chart.left() + 1, plot.bottom() + 2, 398, 28)), 398 * 28);

    // With an empty list of series, this call leaves even the frame out, unlike DrawSpectrum()
    // above.
    page.Paint = [&](QPainter& dc) { page.Panel.DrawVisualization(EGraphType::ResponseSpectrum, dc, {}); };
    img = page.Render();
    const QRect inner = chart.adjusted(1, 1, -1, -1);
    EXPECT_EQ(Count(img, kWhite, inner), inner.width() * inner.height());  // no frame either
    // Outside the chart nothing is touched.
    EXPECT_EQ(img.pixel(10, 10), qRgb(236, 236, 236));
    EXPECT_EQ(img.pixel(chart.right() + 1, chart.bottom() + 1), qRgb(236, 236, 236));
}

// The largest value of both series is 75. Result spectra treat a peak below 100 as 100, so the
// axis ends at 1.2 x 100 = 120; plain spectra take the peak as it is, 1.2 x 75 = 90.
TEST_F(ChartPanelTest, ResultSpectraHaveTheTimeChartFloorButPlainSpectraDoNot)
{
    CTestPage page;
    CChartSeries a, b;
    a.XValues = {5.0, 2.0, 1.0, 0.5, 0.1};
    a.YValues = {10.0, 30.0, 70.0, 60.0, 20.0};
    b.XValues = a.XValues;
    b.YValues = {5.0, 20.0, 50.0, 75.0, 30.0};
    a.Color = MakeRgb(255, 0, 0);
    b.Color = MakeRgb(0, 128, 0);
    const std::vector<CChartSeries> series{a, b};

    page.Paint = [&](QPainter& dc) { page.Panel.DrawVisualization(EGraphType::ResponseSpectrum, dc, series); };
    QImage img = page.Render();
    EXPECT_DOUBLE_EQ(page.Panel.SpectrumPainter.ShownYMax, 120.0);
    EXPECT_EQ(page.Panel.SpectrumPainter.ShownYMin, 0.0);
    EXPECT_GT(Count(img, qRgb(255, 0, 0), QRect(0, 0, 600, 400)), 50);

    page.Paint = [&](QPainter& dc) { page.Panel.DrawSpectra(dc, series); };
    img = page.Render();
    EXPECT_DOUBLE_EQ(page.Panel.SpectrumPainter.ShownYMax, 90.0);
    EXPECT_GT(Count(img, qRgb(0, 128, 0), QRect(0, 0, 600, 400)), 50);

    page.Panel.Settings.AutoRange = 0;  // manual: the spectrum settings
    page.Paint = [&](QPainter& dc) { page.Panel.DrawVisualization(EGraphType::ResponseSpectrum, dc, series); };
    // The image is not needed here; the paint is run for the range it leaves in SpectrumPainter.
    // 1200 shows that the data no longer decide it.
    page.Render();
    EXPECT_EQ(page.Panel.SpectrumPainter.ShownYMax, 1200.0);
}

// The range comes from both series together: 30 s from the longer one, 1.2 x 150 = 180 at the top,
// and 1.2 x -40 = -48 at the bottom from the shorter one. The blank sample must not count, as it
// is infinite.
TEST_F(ChartPanelTest, ResultTimeHistoriesShareOneRangeAndLaterSeriesLieOnTop)
{
    CTestPage page;
    CChartSeries a, b;
    a.TimeStep = b.TimeStep = 0.01;
    a.Samples.assign(3000, 150.0);  // 30 s
    b.Samples.assign(1000, 150.0);
    b.Samples[10] = kBlankSample;
    b.Samples[20] = -40.0;
    a.Color = MakeRgb(255, 0, 0);
    b.Color = MakeRgb(0, 0, 255);
    page.Paint = [&](QPainter& dc) { page.Panel.DrawVisualization(EGraphType::TimeHistory, dc, {a, b}); };
    const QImage img = page.Render();
    const CDrawTimeAccGal& t = page.Panel.TimePainter;
    EXPECT_DOUBLE_EQ(t.XMax, 30.0);
    EXPECT_DOUBLE_EQ(t.ShownYMax, 180.0);
    EXPECT_DOUBLE_EQ(t.ShownYMin, -48.0);
    // Both lie on the 150 gal line for the first 10 s; the later one is on top there.
    const int y150 = t.YPixel(150.0);
    EXPECT_EQ(img.pixel(t.LinearXPixel(5.0), y150), qRgb(0, 0, 255));
    // At 20 s the second series has ended, so the first one's red shows again.
    EXPECT_EQ(img.pixel(t.LinearXPixel(20.0), y150), qRgb(255, 0, 0));
}

// The Fourier spectrum of a wave as the pages compute it for the chart: blank samples as 0.
CFourierCache::SSpectrum FourierOf(const std::vector<double>& wave, double dt)
{
    CFourierCache::SSpectrum f;
    ComputeFourierSpectrum(SamplesForComputing(wave), dt, f.Periods, f.Amplitudes);
    return f;
}

// The paint callback reads shown and shownStep by reference, so assigning to them is enough to
// present another wave at the next render.
TEST_F(ChartPanelTest, FourierChartDrawsTheStoredSpectrumAndComputesNothing)
{
    CTestPage page;
    std::vector<double> wave = QuakeRecord(2000, 0.01, 200.0, 3);
    wave[100] = kBlankSample;
    std::vector<double> shown = wave;
    double shownStep = 0.01;
    page.Paint = [&](QPainter& dc) { page.Panel.DrawWave(true, dc, shown, shownStep); };
    const CDrawFourier& f = page.Panel.FourierPainter;
    const QRect chart(0, 0, 600, 400);
    const QRgb blue = qRgb(50, 50, 255);

    // Nothing stored: the paint draws an empty spectrum (axes 0 to 600, no line).
    QImage img = page.Render();
    EXPECT_EQ(f.FourierPeriods, std::vector<double>{0.0});
    EXPECT_EQ(f.Amplitudes, std::vector<double>{500.0});
    EXPECT_EQ(Count(img, blue, chart), 0);

    page.Panel.Fourier.Store(wave, 0.01, FourierOf(wave, 0.01));
    img = page.Render();
    // The numbers fit 2000 samples extended to 2048, the next power of two: half as many periods,
    // the longest being 2048 x 0.01 = 20.48 s.
    ASSERT_EQ(f.FourierPeriods.size(), 1024u);
    EXPECT_NEAR(f.FourierPeriods.front(), 20.48, 1e-9);
    // An infinite sample taken into the transform would spoil the amplitudes, so finite values
    // show that the blank at index 100 went in as 0.
    for (double a : f.Amplitudes) ASSERT_TRUE(std::isfinite(a));
    EXPECT_GT(f.ShownYMax, 0.0);
    EXPECT_GT(Count(img, blue, chart), 100);

    // A changed wave or time step is another wave: empty again until its spectrum is stored.
    for (const auto& [samples, dt] : {std::pair{std::vector<double>(wave.begin(), wave.begin() + 500), 0.01},
                                      std::pair{wave, 0.02}}) {
        shown = samples;
        shownStep = dt;
        EXPECT_EQ(Count(page.Render(), blue, chart), 0);
        EXPECT_EQ(f.Amplitudes, std::vector<double>{500.0});
    }
}

TEST_F(ChartPanelTest, FourierCacheKnowsAWaveByItsSamplesWithEveryNonFiniteSampleAsZero)
{
    // The chart follows the rule of the computed spectra: not only the blank (+Infinity) but
    // any value that is not a number counts as 0.
    CFourierCache cache;
    std::vector<double> wave = QuakeRecord(600, 0.01, 200.0, 4);
    // The entry is stored with a real 0 here, so each odd value tried below has to lead to this
    // very entry.
    wave[50] = 0.0;
    cache.Store(wave, 0.01, FourierOf(wave, 0.01));
    const CFourierCache::SSpectrum* stored = cache.Find(wave, 0.01);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Amplitudes.size(), 512u);
    for (double odd : {kBlankSample, -kBlankSample, std::nan("")}) {
        SCOPED_TRACE(odd);
        wave[50] = odd;
        // Comparing pointers shows that the same entry is found, not just an equal one. The
        // pointer is last used before the cache is filled up further down, where this entry is
        // dropped.
        EXPECT_EQ(cache.Find(wave, 0.01), stored);
        EXPECT_EQ(FourierOf(wave, 0.01).Amplitudes, stored->Amplitudes);
    }
    // A tiny finite value is not taken for 0; samples are told apart without a tolerance.
    wave[50] = 1e-12;
    EXPECT_EQ(cache.Find(wave, 0.01), nullptr);
    wave[50] = 0.0;
    // Any other change of the samples is another wave too: the last one, two swapped.
    std::vector<double> changed = wave;
    // Moves the last sample to the next representable number, the smallest change there is.
    changed.back() = std::nextafter(changed.back(), 1e9);
    EXPECT_EQ(cache.Find(changed, 0.01), nullptr);
    changed = wave;
    // The same values in another order must not match, so the cache cannot identify a wave by
    // something like a plain sum.
    std::swap(changed[10], changed[11]);
    EXPECT_EQ(cache.Find(changed, 0.01), nullptr);
    ASSERT_EQ(cache.Find(wave, 0.01), stored);

    // Bounded: the oldest spectrum makes room for a new one; storing one again renews it.
    std::vector<std::vector<double>> waves;
    // Storing this many new waves fills the cache and pushes out the first one. The seeds run from
    // 20 up and must not reach 99, the seed of the extra wave below, or two of the waves would be
    // the same.
    for (unsigned i = 0; i < CFourierCache::kMaxEntries; ++i) waves.push_back(QuakeRecord(64, 0.01, 100.0, 20 + i));
    for (const auto& w : waves) cache.Store(w, 0.01, FourierOf(w, 0.01));
    EXPECT_EQ(cache.Find(wave, 0.01), nullptr);
    // waves[0] is the oldest entry at this point. Storing it again makes waves[1] the oldest, so
    // the extra wave displaces waves[1] and not waves[0].
    cache.Store(waves[0], 0.01, FourierOf(waves[0], 0.01));
    const std::vector<double> extra = QuakeRecord(64, 0.01, 100.0, 99);
    cache.Store(extra, 0.01, FourierOf(extra, 0.01));
    EXPECT_NE(cache.Find(waves[0], 0.01), nullptr);
    EXPECT_EQ(cache.Find(waves[1], 0.01), nullptr);
    EXPECT_NE(cache.Find(extra, 0.01), nullptr);
}

TEST_F(ChartPanelTest, FourierCacheKeepsNoCopyOfTheWaves)
{
    // A chart of a wave of a million samples: the cache keeps its spectrum, not the samples
    // again (8 MB for each wave it knows).
    std::vector<double> wave = QuakeRecord(1 << 20, 0.01, 200.0, 6);
    // Adds the blocks in the ordinary heap to those mapped on their own, because large vectors are
    // usually mapped and would be missing from the first figure. The result is signed, so a drop
    // in use would come out negative and not wrap round.
    const auto heapInUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return static_cast<long long>(m.uordblks + m.hblkhd);
    };
    CFourierCache cache;
    const long long before = heapInUse();
    // The spectrum is left empty, so any growth measured is what the cache keeps about the wave
    // itself. A copy of the samples would take 8 MB against the limit of 256 KB. The wave was
    // allocated before the first reading and does not count.
    cache.Store(wave, 0.01, {});
    EXPECT_LT(heapInUse() - before, 256 * 1024);
    ASSERT_NE(cache.Find(wave, 0.01), nullptr);
    // A change in the middle must be noticed too, which a check of the length and the end samples
    // alone would miss.
    wave[wave.size() / 2] += 1.0;
    EXPECT_EQ(cache.Find(wave, 0.01), nullptr);
}

TEST_F(ChartPanelTest, CopyChartPutsTheChartLessItsEdgesOnTheClipboard)
{
    CTestPage page;
    const std::vector<double> quake = QuakeRecord(3000, 0.01, 250.0, 5);
    page.Paint = [&](QPainter& dc) { page.Panel.DrawWave(false, dc, quake, 0.01); };
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();

    // The test has not rendered the page yet, so the copy cannot depend on an earlier Render().
    page.Panel.CopyChart();
    const QImage copied = clipboard->image();
    // Two pixels are cut off at the left and right and four at the top and bottom: 400 - 4 = 396
    // and 300 - 8 = 292.
    ASSERT_EQ(copied.size(), QSize(396, 292));
    // Copied from the chart at (2, 4): the frame's top-left corner (44, 28) lands at (42, 24).
    const QImage drawn = page.Render();
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32).pixel(42, 24), kBlack);
    EXPECT_EQ(drawn.pixel(20 + 44, 30 + 28), kBlack);
    // One pixel up and left of the corner is still white; together with the black corner this
    // fixes the offset exactly.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32).pixel(41, 23), kWhite);

    // Less the edges, these sizes leave a width of 0, a height of 0, and negative sizes both ways.
    // The clipboard is cleared each time, so a null image means that nothing was put there.
    for (const QSize s : {QSize(4, 300), QSize(400, 8), QSize(3, 2)}) {
        clipboard->clear();
        page.Frame->resize(s);
        page.Panel.CopyChart();
        EXPECT_TRUE(clipboard->image().isNull()) << s.width() << "x" << s.height();
    }
}

TEST_F(ChartPanelTest, ToolButtonsAndTheChartHitTest)
{
    CTestPage page;
    // Both buttons belong to the page as their Qt parent, which deletes them.
    auto* copy = new CExpButton(&page);
    auto* settings = new CExpButton(&page);
    // The point lies within the chart, so only the missing copy button can make the answer false.
    EXPECT_FALSE(page.Panel.IsPointInChart(page.mapToGlobal(QPoint(100, 100))));  // no button
    page.Panel.SetupCopyButton(copy);
    page.Panel.SetupSettingsButton(settings);
    EXPECT_EQ(copy->toolTip(), QString::fromUtf8("グラフの画像コピー"));
    EXPECT_EQ(settings->toolTip(), QString::fromUtf8("描画設定"));
    EXPECT_EQ(copy->Style, 7);
    EXPECT_FALSE(copy->ToggleMode);
    EXPECT_FALSE(copy->NormalBitmap.isNull());
    EXPECT_FALSE(settings->PushedBitmap.isNull());

    const QPoint inside = page.mapToGlobal(QPoint(20 + 200, 30 + 150));
    const QPoint outside = page.mapToGlobal(QPoint(10, 10));
    EXPECT_TRUE(page.Panel.IsPointInChart(inside));
    EXPECT_FALSE(page.Panel.IsPointInChart(outside));
    copy->setEnabled(false);
    // The same point that was a hit before: a disabled copy button switches the hit test off.
    EXPECT_FALSE(page.Panel.IsPointInChart(inside));
}

TEST_F(ChartPanelTest, RedrawTakesTheOwnersValuesFirst)
{
    CTestPage page;
    int taken = 0;
    page.Panel.TakeValuesFromControls = [&] { ++taken; };
    // The counter is read straight after the call without running the event loop, so the callback
    // has to run exactly once inside Repaint() itself.
    page.Panel.Repaint();
    EXPECT_EQ(taken, 1);
}

TEST_F(ChartPanelTest, ArrowLinesAndPictureFrames)
{
    struct Case {
        int x1, y1, x2, y2, e;
        bool head;
    } cases[] = {
        {10, 50, 110, 50, 20, true},
        {10, 50, 110, 50, 0, false},    // no head length
        {10, 50, 30, 50, 40, false},    // head longer than the line
        {50, 10, 50, 90, 10, true},
    };
    for (const Case& c : cases) {
        QImage img(200, 120, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter dc(&img);
        dc.setPen(QPen(Qt::black, 1));
        DrawArrowLine(dc, c.x1, c.y1, c.x2, c.y2, c.e);
        dc.end();
        // Off the line, near its end, the head is filled black.
        const bool horizontal = c.y1 == c.y2;
        // Looks two pixels to the side of the line, half a head length back from its end. For the
        // first case that is (100, 52), black only if a head was filled; a bare line of one pixel
        // leaves it white.
        const QPoint probe = horizontal ? QPoint(c.x2 - c.e / 2, c.y2 + 2)
                                        : QPoint(c.x2 + 2, c.y2 - c.e / 2);
        EXPECT_EQ(img.pixel(probe) == kBlack, c.head) << c.x2 << " " << c.e;
        // The line itself is drawn in each case, also where the head is left out.
        EXPECT_EQ(img.pixel((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2), kBlack);
    }

    QImage img(300, 260, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter dc(&img);
    DrawPictureFrame(dc, 40, 200, MakeRgb(255, 0, 0));
    dc.end();
    const QRgb red = qRgb(255, 0, 0);
    // Points at x 200, x 40 and y 238 are red while one between them stays white: the frame is an
    // outline and its inside is not filled.
    EXPECT_EQ(img.pixel(200, 120), red);
    EXPECT_EQ(img.pixel(40, 120), red);
    EXPECT_EQ(img.pixel(120, 238), red);
    EXPECT_EQ(img.pixel(120, 100), kWhite);
}

// One picture per chart kind of a real-looking record, for a person to look at.
TEST_F(ChartPanelTest, PicturesOfEveryChartKind)
{
    CTestPage page;
    page.resize(760, 480);
    page.Frame->setGeometry(10, 10, 720, 440);
    // Must equal the frame's geometry above, as SaveShot() cuts this rectangle out of the page.
    const QRect chart(10, 10, 720, 440);
    const double dt = 0.01;
    const std::vector<double> wave = QuakeRecord(4000, dt, 320.0, 11);
    std::vector<double> periods, values;
    ComputeAccelerationResponseSpectrum(wave, dt, periods, values);

    page.Paint = [&](QPainter& dc) { page.Panel.DrawWave(false, dc, wave, dt); };
    SaveShot(page.Render(), chart, "time-history.png");
    // Without this the next two pictures would show empty axes, since painting does not compute
    // the spectrum.
    page.Panel.Fourier.Store(wave, dt, FourierOf(wave, dt));
    page.Paint = [&](QPainter& dc) { page.Panel.DrawWave(true, dc, wave, dt); };
    SaveShot(page.Render(), chart, "fourier-linear.png");
    page.Panel.Settings.FourierLogPeriod = 1;
    page.Panel.Settings.FourierLogPeriodMin = 0.01;
    SaveShot(page.Render(), chart, "fourier-log.png");

    // DrawSpectrum() takes no data of its own; it draws what the painter holds.
    page.Panel.SpectrumPainter.Periods = periods;
    page.Panel.SpectrumPainter.Values = values;
    page.Paint = [&](QPainter& dc) { page.Panel.DrawSpectrum(dc); };
    SaveShot(page.Render(), chart, "spectrum-log.png");
    page.Panel.Settings.SpectrumLogPeriod = 0;
    page.Panel.Settings.SpectrumPeriodMax = 5.0;
    page.Panel.Settings.SpectrumPeriodStep = 1.0;
    SaveShot(page.Render(), chart, "spectrum-linear.png");
    page.Panel.Settings.SpectrumLogPeriod = 1;

    // Several spectra: two records and a base curve, red, 2 pixels wide.
    const std::vector<double> wave2 = QuakeRecord(4000, dt, 200.0, 12);
    CChartSeries s1, s2, base;
    s1.XValues = periods;
    s1.YValues = values;
    s1.Color = MakeRgb(50, 50, 255);
    ComputeAccelerationResponseSpectrum(wave2, dt, s2.XValues, s2.YValues);
    s2.Color = MakeRgb(0, 160, 0);
    base.XValues = {10.0, 5.0, 2.0, 0.64, 0.16, 0.02};
    base.YValues = {60.0, 150.0, 380.0, 1000.0, 1000.0, 400.0};
    base.Color = MakeRgb(255, 0, 0);
    base.Width = 2;
    page.Paint = [&](QPainter& dc) { page.Panel.DrawSpectra(dc, {s1, s2, base}); };
    SaveShot(page.Render(), chart, "spectra.png");

    CChartSeries w1, w2;
    w1.Samples = wave;
    w1.TimeStep = dt;
    w1.Color = MakeRgb(50, 50, 255);
    w2.Samples = wave2;
    w2.TimeStep = dt;
    w2.Color = MakeRgb(255, 0, 0);
    page.Paint = [&](QPainter& dc) { page.Panel.DrawVisualization(EGraphType::TimeHistory, dc, {w1, w2}); };
    SaveShot(page.Render(), chart, "result-time-histories.png");
    // The spectrum of the first wave is still in the cache from above, so only the second one has
    // to be added.
    page.Panel.Fourier.Store(wave2, dt, FourierOf(wave2, dt));
    page.Paint = [&](QPainter& dc) { page.Panel.DrawVisualization(EGraphType::FourierSpectrum, dc, {w1, w2}); };
    const QImage last = page.Render();
    SaveShot(last, chart, "result-fourier.png");
    // Red belongs to the second wave, so this fails if its stored spectrum was not found. It is
    // the test's one check; the other pictures are only saved.
    EXPECT_GT(Count(last, qRgb(255, 0, 0), chart), 100);
}
