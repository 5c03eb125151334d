#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "charts/ChartPainters.h"
#include "document/Helpers.h"
#include "gui/GuiTestApp.h"

namespace {

constexpr COLORREF kCurve = MakeRgb(50, 50, 255);
const QRgb kCurveRgb = qRgb(50, 50, 255);
const QRgb kGrey = qRgb(160, 160, 160);
const QRgb kBlack = qRgb(0, 0, 0);

// A chart of 400 x 300 at the origin: plot from (44, 28) to (384, 268).
constexpr int kW = 400, kH = 300;
constexpr int kL = 44, kT = 28, kR = 384, kB = 268;

struct TextItem {
    int x, y;
    QString text;
};

template <class Base>
struct Recording : Base {
    std::vector<TextItem> Texts;
    void DrawText(int x, int y, const QString& text, double factor) override
    {
        Texts.push_back({x, y, text});
        Base::DrawText(x, y, text, factor);
    }
    const TextItem* Find(const QString& text) const
    {
        for (const TextItem& t : Texts)
            if (t.text == text) return &t;
        return nullptr;
    }
};

// Runs `draw` on a white 400 x 300 image with the painter set up as the chart panel does.
template <class P, class F>
QImage Render(P& painter, const CGraphSettings& settings, F draw)
{
    zentrel_test::GuiApp();
    QImage img(kW, kH, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter dc(&img);
    painter.Dc = &dc;
    painter.Settings = &settings;
    painter.SetChartRect(QRect(0, 0, kW, kH));
    draw();
    dc.end();
    painter.Dc = nullptr;
    return img;
}

int CountInColumn(const QImage& img, int x, int y0, int y1, QRgb c)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += img.pixel(x, y) == c;
    return n;
}
int CountInRow(const QImage& img, int y, int x0, int x1, QRgb c)
{
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += img.pixel(x, y) == c;
    return n;
}
int CountColour(const QImage& img, QRgb c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
    return n;
}
// Columns inside the plot whose pixels are mostly the dotted grid grey.
std::vector<int> GreyColumns(const QImage& img)
{
    std::vector<int> cols;
    for (int x = kL; x <= kR; ++x)
        if (CountInColumn(img, x, kT + 1, kB - 1, kGrey) > (kB - kT) / 4) cols.push_back(x);
    return cols;
}
std::vector<int> GreyRows(const QImage& img)
{
    std::vector<int> rows;
    for (int y = kT; y <= kB; ++y)
        if (CountInRow(img, y, kL + 1, kR - 1, kGrey) > (kR - kL) / 4) rows.push_back(y);
    return rows;
}

std::vector<double> Sine(std::size_t n, double amplitude, double dt, double period)
{
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = amplitude * std::sin(2.0 * M_PI * static_cast<double>(i) * dt / period);
    return v;
}

}  // namespace

TEST(ChartTicks, FirstTickAndTickRuns)
{
    struct Case {
        double min, max, step;
        std::vector<double> ticks;
    } cases[] = {
        {-0.7, 1.2, 0.5, {-0.5, 0.0, 0.5, 1.0}},
        {0.0, 20.0, 5.0, {0, 5, 10, 15, 20}},
        {-96.0, 120.0, 100.0, {0.0, 100.0}},
        {-120.0, 120.0, 100.0, {-100.0, 0.0, 100.0}},
        {3.0, 9.0, 0.0, {3, 4, 5, 6, 7, 8, 9}},        // a step of 0 counts as 1
        {0.0, 1.0, 0.1, {0, .1, .2, .3, .4, .5, .6, .7, .8, .9, 1}},
        {5.0, 1.0, 1.0, {}},                           // reversed
        {kBlankDouble, 500.0, 100.0, {}},              // an emptied cell: no endless run
        {0.0, std::numeric_limits<double>::quiet_NaN(), 1.0, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = AxisTicks(c.min, c.max, c.step);
        ASSERT_EQ(got.size(), c.ticks.size()) << c.min << " " << c.max << " " << c.step;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.ticks[i], 1e-12);
    }
    EXPECT_EQ(FirstTick(kBlankDouble, 5.0), kBlankDouble);
    EXPECT_EQ(FirstTick(-0.7, -3.0), -1.0);  // step below 0 counts as 1
}

TEST(ChartText, TrimTrailingZeros)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"0.010000", "0.01"}, {"10.000000", "10.0"}, {"1.000000", "1.0"},
                 {"0.100000", "0.1"},  {"100", "100"},        {"2.500000", "2.5"}};
    for (const Case& c : cases) EXPECT_EQ(TrimTrailingZeros(c.in), c.out) << c.in;
}

TEST(TimeChart, AutomaticRangeOfEightyGalWaveAndItsGrid)
{
    CGraphSettings s;
    Recording<CDrawTimeAccGal> p;
    p.Samples = Sine(1000, 80.0, 0.01, 1.0);
    p.TimeStep = 0.01;
    const QImage img = Render(p, s, [&] {
        p.FitRangeToData();
        p.DrawAxes();
        p.DrawSeries(1, kCurve);
        p.DrawFrame();
    });
    EXPECT_EQ(p.XMin, 0.0);
    EXPECT_EQ(p.XMax, 20.0);
    EXPECT_EQ(p.YMax, 100.0);
    EXPECT_DOUBLE_EQ(p.ShownYMax, 120.0);
    EXPECT_NEAR(p.ShownYMin, -96.0, 1e-9);

    // Vertical grid every 5 s, none at 0; the 20 s line lies under the frame.
    const std::vector<int> cols = GreyColumns(img);
    EXPECT_EQ(cols, (std::vector<int>{44 + 85, 44 + 170, 44 + 255}));
    // Horizontal grid at 100 gal only (shown range -96 .. 120); zero line in black.
    const int zeroY = kB - static_cast<int>(240.0 * 96.0 / 216.0);
    EXPECT_EQ(GreyRows(img), (std::vector<int>{kB - static_cast<int>(240.0 * 196.0 / 216.0)}));
    EXPECT_GT(CountInRow(img, zeroY, kL, kR, kBlack) + CountInRow(img, zeroY, kL, kR, kCurveRgb),
              kR - kL - 2);
    // Frame.
    EXPECT_EQ(CountInColumn(img, kL, kT, kB, kBlack), kB - kT + 1);
    EXPECT_EQ(CountInRow(img, kT, kL, kR, kBlack), kR - kL + 1);
    // The curve reaches +80 gal and -80 gal.
    const int y80 = kB - static_cast<int>(240.0 * 176.0 / 216.0);
    const int ym80 = kB - static_cast<int>(240.0 * 16.0 / 216.0);
    EXPECT_GT(CountInRow(img, y80, kL, kR, kCurveRgb), 0);
    EXPECT_GT(CountInRow(img, ym80, kL, kR, kCurveRgb), 0);
    EXPECT_EQ(CountInRow(img, y80 - 2, kL, kR, kCurveRgb), 0);

    // Labels: x "%.0f" centred under the ticks, y "%.0f" right-aligned 2 pixels left of the plot.
    for (const char* t : {"0", "5", "10", "15", "20"}) ASSERT_NE(p.Find(t), nullptr) << t;
    const TextItem* x10 = p.Find("10");
    EXPECT_EQ(x10->y, kB + 2);
    ASSERT_NE(p.Find("100"), nullptr);
    EXPECT_EQ(p.Find("100")->y, kB - static_cast<int>(240.0 * 196.0 / 216.0) - 6);
    EXPECT_EQ(p.Find("-100"), nullptr);
    ASSERT_NE(p.Find(QString::fromUtf8("時間 (sec)")), nullptr);
    ASSERT_NE(p.Find(QString::fromUtf8("加速度 (gal)")), nullptr);
    EXPECT_EQ(p.Find(QString::fromUtf8("加速度 (gal)"))->y, kT - 20);
}

TEST(TimeChart, SamplesBeyondTheRangeAreNotDrawnAndBlanksAreDrawnAtZero)
{
    // A blank, and any other sample that is not a finite number, is drawn at 0: the value the
    // wave's spectra and its Fourier chart count it as.
    CGraphSettings s;
    CDrawTimeAccGal p;
    // 2005 samples at 0.01 s: the axis ends at 20 s; the last samples would lie beyond it.
    p.Samples.assign(2005, 50.0);
    p.Samples[0] = -50.0;  // the zero line stands inside the plot
    struct Stretch {
        const char* name;
        double value;
        double from;  // s, one second long
    };
    const Stretch stretches[] = {
        {"blank", kBlankSample, 10.0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 13.0},
        {"minus infinity", -kBlankSample, 16.0},
    };
    for (const Stretch& st : stretches)
        for (std::size_t i = 0; i < 100; ++i) p.Samples[static_cast<std::size_t>(st.from * 100.0) + i] = st.value;
    for (std::size_t i = 2001; i < 2005; ++i) p.Samples[i] = 90.0;
    p.TimeStep = 0.01;
    const QImage img = Render(p, s, [&] {
        p.FitRangeToData();
        p.DrawAxes();
        p.DrawSeries(1, kCurve);
    });
    EXPECT_EQ(p.XMax, 20.0);
    EXPECT_DOUBLE_EQ(p.ShownYMax, 120.0);  // the 90 gal tail still counts for the range
    EXPECT_DOUBLE_EQ(p.ShownYMin, -60.0);  // the odd samples do not
    for (int x = kR + 1; x < kW; ++x) EXPECT_EQ(CountInColumn(img, x, 0, kH - 1, kCurveRgb), 0);
    const int y0 = p.YPixel(0.0), y50 = p.YPixel(50.0);
    for (const Stretch& st : stretches) {
        SCOPED_TRACE(st.name);
        const int x = p.LinearXPixel(st.from + 0.5);
        EXPECT_EQ(img.pixel(x, y0), kCurveRgb);
        EXPECT_EQ(CountInColumn(img, x, 0, kH - 1, kCurveRgb), 1);
    }
    EXPECT_EQ(img.pixel(p.LinearXPixel(5.0), y50), kCurveRgb);
}

TEST(TimeChart, ManualRangeHoldsValuesToThePlotAndSkipsTheZeroTick)
{
    CGraphSettings s;
    s.AutoRange = 0;
    s.TimeAxisMin = -0.7;
    s.TimeAxisMax = 1.3;
    s.TimeAxisStep = 0.5;
    s.AccAxisMin = -100;
    s.AccAxisMax = 100;
    s.AccAxisStep = 50;
    CDrawTimeAccGal p;
    p.Samples = {500.0, -500.0, 500.0};  // beyond the range both ways
    p.TimeStep = 0.5;
    const QImage img = Render(p, s, [&] {
        p.FitRangeToData();
        p.DrawAxes();
        p.DrawSeries(1, kCurve);
    });
    // Ticks -0.5, 0, 0.5, 1.0: grid at all but 0; the time-zero line is black.
    const int x0 = kL + static_cast<int>(340.0 * 0.7 / 2.0);
    const std::vector<int> cols = GreyColumns(img);
    auto px = [](double t) { return kL + static_cast<int>(340.0 * (t - -0.7) / 2.0); };
    EXPECT_EQ(cols, (std::vector<int>{px(-0.5), px(0.5), px(1.0)}));
    EXPECT_GT(CountInColumn(img, x0, kT, kB, kBlack), kB - kT - 5);
    // The samples are drawn at the top and bottom edges.
    EXPECT_EQ(img.pixel(x0, kT), kCurveRgb);
    EXPECT_EQ(img.pixel(p.LinearXPixel(0.5), kB), kCurveRgb);
    for (int y = 0; y < kT; ++y) EXPECT_NE(img.pixel(x0, y), kCurveRgb);
}

TEST(TimeChart, UnmappableRangesDrawAxesOnly)
{
    struct Case {
        const char* name;
        bool autoRange;
        double tMin, tMax, aMin, aMax;
        std::vector<double> samples;
    } cases[] = {
        {"all blank, automatic", true, 0, 30, -500, 500, {kBlankSample, kBlankSample, kBlankSample}},
        {"empty acceleration range", false, 0, 30, 100, 100, {1, 2, 3}},
        {"reversed acceleration range", false, 0, 30, 100, -100, {1, 2, 3}},
        {"empty time range", false, 5, 5, -100, 100, {1, 2, 3}},
        {"emptied cells", false, kBlankDouble, kBlankDouble, kBlankDouble, 100, {1, 2, 3}},
        {"no samples", true, 0, 30, -500, 500, {}},
    };
    for (const Case& c : cases) {
        CGraphSettings s;
        s.AutoRange = c.autoRange;
        s.TimeAxisMin = c.tMin;
        s.TimeAxisMax = c.tMax;
        s.AccAxisMin = c.aMin;
        s.AccAxisMax = c.aMax;
        CDrawTimeAccGal p;
        p.Samples = c.samples;
        p.TimeStep = 0.01;
        const QImage img = Render(p, s, [&] {
            p.FitRangeToData();
            p.DrawAxes();
            p.DrawSeries(1, kCurve);
            p.DrawFrame();
        });
        EXPECT_EQ(CountColour(img, kCurveRgb), 0) << c.name;
        EXPECT_EQ(CountInColumn(img, kL, kT, kB, kBlack), kB - kT + 1) << c.name;
    }
}

TEST(SpectrumChart, LogarithmicGridLabelsAndAutomaticRange)
{
    CGraphSettings s;  // logarithmic 0.01 .. 10 by default
    Recording<CDrawFreqAccSpec> p;
    p.Periods = {5.0, 1.0, 0.5, 0.1, 0.02};
    p.Values = {100.0, 400.0, 800.0, 600.0, 300.0};
    const QImage img = Render(p, s, [&] {
        p.DrawSpectrumAxes(false);
        p.DrawSeries(1, kCurve);
    });
    EXPECT_EQ(p.ShownYMin, 0.0);
    EXPECT_DOUBLE_EQ(p.ShownYMax, 960.0);  // no floor of 100: 1.2 x the largest value

    // Decade lines at 0.1, 1 and 10 (none at 0.01) and eight lines inside each decade.
    auto px = [](double v) {
        return kL + static_cast<int>(std::floor((std::log10(v) + 2.0) / 3.0 * 340.0 + 0.5));
    };
    std::vector<int> expected;
    for (int d = -2; d <= 0; ++d)
        for (int k = 2; k <= 10; ++k) expected.push_back(px(k * std::pow(10.0, d)));
    EXPECT_EQ(GreyColumns(img), expected);
    EXPECT_EQ(p.LogAxisPixel(0.01), kL);
    EXPECT_EQ(p.LogAxisPixel(10.0), kR);
    EXPECT_EQ(p.LogAxisPixel(1000.0), kR);  // held to the plot
    EXPECT_EQ(p.LogAxisPixel(0.0001), kL);

    for (const char* t : {"0.01", "0.1", "1.0", "10.0"}) {
        const TextItem* item = p.Find(t);
        ASSERT_NE(item, nullptr) << t;
        EXPECT_EQ(item->y, kB + 2);
        const int width = QFontMetrics(ChartFont(12)).horizontalAdvance(item->text);
        EXPECT_EQ(item->x, p.LogAxisPixel(CStringToDouble(t)) - width / 2) << t;
    }
    EXPECT_NE(p.Find(QString::fromUtf8("周期T (sec)")), nullptr);
    EXPECT_NE(p.Find(QString::fromUtf8("加速度応答スペクトルS (gal)")), nullptr);
    EXPECT_NE(p.Find(QString::fromUtf8("減衰定数 h=5%")), nullptr);
    // Horizontal grid every 200 gal up to 960; y labels 0 .. 800.
    EXPECT_EQ(GreyRows(img).size(), 4u);
    EXPECT_NE(p.Find("800"), nullptr);
    EXPECT_EQ(p.Find("1000"), nullptr);
    // The peak of 800 gal at 0.5 s is drawn.
    EXPECT_EQ(img.pixel(px(0.5), kB - static_cast<int>(240.0 * 800.0 / 960.0)), kCurveRgb);
}

TEST(SpectrumChart, LinearAxisJoinsTheFirstPointToTheRightEdge)
{
    CGraphSettings s;
    s.SpectrumLogPeriod = 0;
    s.SpectrumPeriodMin = 0;
    s.SpectrumPeriodMax = 5;
    s.SpectrumPeriodStep = 1;
    s.AutoRange = 0;
    s.SpectrumAxisMin = 0;
    s.SpectrumAxisMax = 1000;
    Recording<CDrawFreqAccSpec> p;
    // Descending periods; the first lies beyond the 5 s edge.
    p.Periods = {10.0, 4.0, 2.0, 1.0};
    p.Values = {100.0, 400.0, 500.0, 200.0};
    const QImage img = Render(p, s, [&] {
        p.DrawSpectrumAxes(false);
        p.DrawSeries(1, kCurve);
    });
    EXPECT_EQ(GreyColumns(img).size(), 5u);  // 1 .. 5 s; none at 0
    EXPECT_NE(p.Find("0.0"), nullptr);
    EXPECT_NE(p.Find("5.0"), nullptr);
    // The join ends on the right edge at y(4) + (y(10) - y(4)) * (right - x(4)) / |x(10) - x(4)|.
    const double x4 = p.LinearXPixel(4.0), x10 = p.LinearXPixel(10.0);
    const double y4 = p.YPixel(400.0), y10 = p.YPixel(100.0);
    const int edgeY = static_cast<int>(y4 + (y10 - y4) * (kR - x4) / std::fabs(x10 - x4));
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy) found |= img.pixel(kR, edgeY + dy) == kCurveRgb;
    EXPECT_TRUE(found);
    for (int x = kR + 1; x < kW; ++x) EXPECT_EQ(CountInColumn(img, x, 0, kH - 1, kCurveRgb), 0);
}

TEST(SpectrumChart, JoinThatLeavesThroughTheTopStopsThere)
{
    CGraphSettings s;
    s.SpectrumLogPeriod = 0;
    s.SpectrumPeriodMax = 5;
    s.AutoRange = 0;
    s.SpectrumAxisMax = 1000;
    CDrawFreqAccSpec p;
    p.Periods = {5.5, 4.5};
    p.Values = {100000.0, 500.0};
    const QImage img = Render(p, s, [&] {
        p.DrawSpectrumAxes(false);
        p.DrawSeries(2, kCurve);
    });
    for (int y = 0; y < kT - 1; ++y) EXPECT_EQ(CountInRow(img, y, 0, kW - 1, kCurveRgb), 0) << y;
    EXPECT_GT(CountInRow(img, kT, kL, kR, kCurveRgb), 0);
}

TEST(SpectrumChart, AllZeroSpectrumAndNonFiniteValuesDrawNoCurve)
{
    CGraphSettings s;
    CDrawFreqAccSpec p;
    p.Periods = {2.0, 1.0, 0.5};
    p.Values = {0.0, 0.0, 0.0};
    QImage img = Render(p, s, [&] {
        p.DrawSpectrumAxes(false);
        p.DrawSeries(1, kCurve);
    });
    EXPECT_EQ(CountColour(img, kCurveRgb), 0);
    EXPECT_EQ(GreyColumns(img).size(), 27u);  // the period grid still stands

    p.Values = {std::numeric_limits<double>::quiet_NaN(), 100.0,
                std::numeric_limits<double>::infinity()};
    img = Render(p, s, [&] {
        p.DrawSpectrumAxes(false);
        p.DrawSeries(1, kCurve);
    });
    EXPECT_DOUBLE_EQ(p.ShownYMax, 120.0);
    EXPECT_EQ(CountColour(img, kCurveRgb), 0);  // a lone finite point draws no line
}

TEST(FourierChart, EmptySpectrumGetsTheDefaultRangeAndNoLine)
{
    CGraphSettings s;
    Recording<CDrawFourier> p;
    const QImage img = Render(p, s, [&] {
        p.EnsureData();
        p.FitRangeToData();
        p.DrawAxes();
        p.DrawSeries(1, kCurve);
    });
    EXPECT_EQ(p.ShownYMin, 0.0);
    EXPECT_DOUBLE_EQ(p.ShownYMax, 600.0);
    EXPECT_EQ(CountColour(img, kCurveRgb), 0);
    // Linear 0 .. 10 s with step 2; amplitude grid every 50 up to 600.
    EXPECT_EQ(GreyColumns(img).size(), 5u);
    EXPECT_EQ(GreyRows(img).size(), 12u);
    EXPECT_NE(p.Find(QString::fromUtf8("フーリエスペクトル (gal・sec)")), nullptr);
    EXPECT_NE(p.Find(QString::fromUtf8("フィルタなし")), nullptr);
    EXPECT_NE(p.Find("10.0"), nullptr);
}

TEST(FourierChart, LogarithmicAxisFromTheFourierSettings)
{
    CGraphSettings s;
    s.FourierLogPeriod = 1;  // 0.1 .. 10
    s.SpectrumLogPeriod = 0;
    Recording<CDrawFourier> p;
    p.FourierPeriods = {20.0, 5.0, 1.0, 0.2, 0.05};
    p.Amplitudes = {10.0, 40.0, 80.0, 30.0, 5.0};
    const QImage img = Render(p, s, [&] {
        p.EnsureData();
        p.FitRangeToData();
        p.DrawAxes();
        p.DrawSeries(1, kCurve);
    });
    EXPECT_DOUBLE_EQ(p.ShownYMax, 96.0);
    EXPECT_EQ(GreyColumns(img).size(), 18u);
    EXPECT_NE(p.Find("0.1"), nullptr);
    EXPECT_NE(p.Find("10.0"), nullptr);
    EXPECT_EQ(p.Find("0.01"), nullptr);
    EXPECT_EQ(img.pixel(p.LogAxisPixel(1.0), p.YPixel(80.0)), kCurveRgb);
}

// Long waves are reduced per pixel column; what is drawn must not change.
TEST(TimeChart, ReducedDrawingOfLongWaveMatchesPointByPointDrawing)
{
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 60.0);
    CGraphSettings s;
    CDrawTimeAccGal p;
    p.Samples.resize(40000);
    for (double& v : p.Samples) v = noise(rng);
    p.Samples[123] = kBlankSample;
    p.TimeStep = 0.005;
    const QImage fast = Render(p, s, [&] {
        p.FitRangeToData();
        p.DrawSeries(1, kCurve);
    });
    const QImage slow = Render(p, s, [&] {
        p.FitRangeToData();
        QPen pen(ColorFromRef(kCurve));
        pen.setWidth(1);
        p.Dc->setPen(pen);
        std::vector<QPoint> pts;
        for (std::size_t i = 0; i < p.Samples.size(); ++i) {
            const double v = IsBlankSample(p.Samples[i]) ? 0.0 : p.Samples[i];
            pts.emplace_back(p.LinearXPixel(i * p.TimeStep), p.HeldYPixel(v));
        }
        p.Dc->drawPolyline(pts.data(), static_cast<int>(pts.size()));
    });
    int diff = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) diff += fast.pixel(x, y) != slow.pixel(x, y);
    EXPECT_EQ(diff, 0);
    EXPECT_GT(CountColour(fast, kCurveRgb), 1000);
}

namespace {

// The x labels a chart of the given width drew (their tops lie 2 pixels below the plot), left
// to right, each with its drawn extent.
struct LabelSpan {
    QString text;
    int left, right;
};
template <class P>
std::vector<LabelSpan> XLabels(const P& p)
{
    const QFontMetrics metrics(ChartFont(12));
    std::vector<LabelSpan> labels;
    for (const TextItem& t : p.Texts)
        if (t.y == p.Bottom + 2) labels.push_back({t.text, t.x, t.x + metrics.horizontalAdvance(t.text)});
    std::sort(labels.begin(), labels.end(), [](const LabelSpan& a, const LabelSpan& b) { return a.left < b.left; });
    return labels;
}

// The time history drawn through every sample (one that is not a finite number at 0): the
// picture the reduced drawing must give. A point repeating the one before adds no segment; it
// is left out, as the raster engine would otherwise end the line with an empty segment and
// leave its last pixel out.
void DrawEverySample(CDrawTimeAccGal& p, int width)
{
    QPen pen(ColorFromRef(kCurve));
    pen.setWidth(width);
    p.Dc->setPen(pen);
    std::vector<QPoint> pts;
    for (std::size_t i = 0; i < p.Samples.size(); ++i) {
        const double t = static_cast<double>(i) * p.TimeStep;
        if (t < p.XMin || t > p.XMax) continue;
        const double v = std::isfinite(p.Samples[i]) ? p.Samples[i] : 0.0;
        const QPoint point(p.LinearXPixel(t), p.HeldYPixel(v));
        if (pts.empty() || pts.back() != point) pts.push_back(point);
    }
    if (pts.size() >= 2) p.Dc->drawPolyline(pts.data(), static_cast<int>(pts.size()));
}

}  // namespace

TEST(TimeChart, AxisLabelsNeverRunTogether)
{
    // Waves of 1 s to over an hour on narrow and wide charts: the labels stand apart, at the
    // settings' step of 5 s where they fit there and at a 1-2-5 step otherwise.
    zentrel_test::GuiApp();
    struct Case {
        double seconds;
        int width;
        double step;  // expected label step
    };
    const Case cases[] = {
        {1.0, 300, 5.0},      {20.0, 400, 5.0},    {20.0, 1200, 5.0},   {60.0, 1200, 5.0},
        {95.0, 700, 5.0},     {200.0, 700, 10.0},  {200.0, 300, 50.0},  {200.0, 1200, 5.0},
        {600.0, 700, 50.0},   {1000.0, 1200, 50.0}, {4000.0, 700, 500.0}, {4000.0, 300, 1000.0},
        {4000.0, 1200, 200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s on " + std::to_string(c.width) + " pixels");
        CGraphSettings s;
        Recording<CDrawTimeAccGal> p;
        p.TimeStep = 0.01;
        p.Samples = Sine(static_cast<std::size_t>(std::lround(c.seconds / p.TimeStep)), 80.0, p.TimeStep, 1.0);
        QImage img(c.width, 300, QImage::Format_RGB32);
        QPainter dc(&img);
        p.Dc = &dc;
        p.Settings = &s;
        p.SetChartRect(QRect(0, 0, c.width, 300));
        p.FitRangeToData();
        p.DrawAxes();
        dc.end();

        const std::vector<LabelSpan> labels = XLabels(p);
        ASSERT_GE(labels.size(), 2u);
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_GT(labels[i].left, labels[i - 1].right)
                << '"' << labels[i - 1].text.toStdString() << "\" runs into \"" << labels[i].text.toStdString() << '"';
        EXPECT_EQ(labels.front().text, QStringLiteral("0"));
        EXPECT_DOUBLE_EQ(labels[1].text.toDouble() - labels[0].text.toDouble(), c.step);
        EXPECT_DOUBLE_EQ(p.XStep, c.step) << "the grid follows the labels";
    }
}

TEST(SpectrumChart, LinearPeriodLabelsNeverRunTogether)
{
    // A fine period step over a long linear axis: the labels thin out to a readable step.
    CGraphSettings s;
    s.SpectrumLogPeriod = 0;
    s.SpectrumPeriodMin = 0;
    s.SpectrumPeriodMax = 10;
    s.SpectrumPeriodStep = 0.1;
    Recording<CDrawFreqAccSpec> p;
    p.Periods = {10.0, 1.0, 0.1};
    p.Values = {100.0, 400.0, 200.0};
    Render(p, s, [&] { p.DrawSpectrumAxes(false); });
    const std::vector<LabelSpan> labels = XLabels(p);
    ASSERT_GE(labels.size(), 2u);
    for (std::size_t i = 1; i < labels.size(); ++i) EXPECT_GT(labels[i].left, labels[i - 1].right);
    EXPECT_EQ(labels.front().text, QStringLiteral("0.0"));
    EXPECT_EQ(labels.back().text, QStringLiteral("10.0"));
}

TEST(TimeChart, ReducedDrawingGivesThePictureOfEverySampleForEveryKindOfSeries)
{
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.0, 60.0);
    struct SCase {
        const char* Name;
        std::size_t Count;
        double TimeStep;
        std::function<double(std::size_t)> Sample;
        int Width;
        bool Manual;        // From-90 s, -50 to 50 gal: samples beyond both held or left out
        double From = 0.0;  // start of the manual time axis
    };
    const SCase cases[] = {
        {"60 000 samples of noise", 60000, 0.01, [&](std::size_t) { return noise(rng); }, 1, false},
        {"slow tone: long monotone runs in a column", 60000, 0.01,
         [](std::size_t i) { return 300.0 * std::sin(static_cast<double>(i) * 7e-4); }, 1, false},
        {"steps: flat runs and jumps", 60000, 0.01,
         [](std::size_t i) { return (i / 277) % 3 == 0 ? 120.0 : -40.0; }, 1, false},
        {"blanks and not-a-number runs", 60000, 0.01,
         [&](std::size_t i) {
             if (i % 5003 < 400) return std::numeric_limits<double>::quiet_NaN();
             if (i % 7919 == 0) return kBlankSample;
             return noise(rng);
         },
         1, false},
        {"fewer samples than columns", 150, 0.2, [&](std::size_t) { return noise(rng); }, 1, false},
        {"manual range clips time and holds values", 60000, 0.002, [&](std::size_t) { return 2.0 * noise(rng); }, 1,
         true},
        {"2-pixel pen", 20000, 0.01, [&](std::size_t) { return noise(rng); }, 2, false},
        {"manual range from 37.3 s: the drawn run starts inside the record", 60000, 0.002,
         [&](std::size_t) { return noise(rng); }, 1, true, 37.3},
        {"about a dozen samples to a column, from 0.7 s", 5000, 0.013,
         [&](std::size_t) { return noise(rng); }, 1, true, 0.7},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CGraphSettings s;
        if (c.Manual) {
            s.AutoRange = 0;
            s.TimeAxisMin = c.From;
            s.TimeAxisMax = 90.0;
            s.AccAxisMin = -50.0;
            s.AccAxisMax = 50.0;
        }
        CDrawTimeAccGal p;
        p.TimeStep = c.TimeStep;
        p.Samples.resize(c.Count);
        for (std::size_t i = 0; i < c.Count; ++i) p.Samples[i] = c.Sample(i);
        const QImage reduced = Render(p, s, [&] {
            p.FitRangeToData();
            p.DrawSeries(c.Width, kCurve);
        });
        const QImage full = Render(p, s, [&] {
            p.FitRangeToData();
            DrawEverySample(p, c.Width);
        });
        int diff = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) diff += reduced.pixel(x, y) != full.pixel(x, y);
        EXPECT_EQ(diff, 0);
        EXPECT_GT(CountColour(reduced, kCurveRgb), 200);
    }
}

TEST(ChartAxes, YLabelsNeverRunTogether)
{
    // Each kind of chart, 300 pixels high (a plot of 240), with the settings' default y steps:
    // a range whose labels fit keeps the step, a larger one gets the smallest 1-2-5 step at
    // which the labels stand apart, and the horizontal grid follows.
    zentrel_test::GuiApp();
    enum Kind { Time, Spectrum, Fourier };
    struct Case {
        const char* name;
        Kind kind;
        double largest;  // peak of the wave, spectrum or Fourier amplitudes
        double step;     // expected y step
    };
    const Case cases[] = {
        {"80 gal wave: 100 gal step kept", Time, 80.0, 100.0},
        {"5000 gal wave", Time, 5000.0, 1000.0},
        {"1000 gal spectrum: 200 gal step kept", Spectrum, 1000.0, 200.0},
        {"20000 gal spectrum", Spectrum, 20000.0, 2000.0},
        {"400 gal s Fourier amplitudes: 50 step kept", Fourier, 400.0, 50.0},
        {"Fourier amplitudes of a 200 000-sample wave", Fourier, 60000.0, 5000.0},
    };
    const int h = 12;  // label height at the default factor
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphSettings s;
        Recording<CDrawTimeAccGal> time;
        Recording<CDrawFourier> fourier;  // the spectrum chart's axes too
        CDrawTimeAccGal& p = c.kind == Time ? static_cast<CDrawTimeAccGal&>(time) : fourier;
        const std::vector<TextItem>& texts = c.kind == Time ? time.Texts : fourier.Texts;
        QImage img(400, 300, QImage::Format_RGB32);
        QPainter dc(&img);
        p.Dc = &dc;
        p.Settings = &s;
        p.SetChartRect(QRect(0, 0, 400, 300));
        if (c.kind == Time) {
            time.Samples = Sine(1000, c.largest, 0.01, 1.0);
            time.TimeStep = 0.01;
            time.FitRangeToData();
            time.DrawAxes();
        } else if (c.kind == Spectrum) {
            fourier.Periods = {2.0, 1.0, 0.5};
            fourier.Values = {c.largest / 2, c.largest, c.largest / 3};
            fourier.DrawSpectrumAxes(false);
        } else {
            fourier.FourierPeriods = {2.0, 1.0, 0.5};
            fourier.Amplitudes = {c.largest / 2, c.largest, c.largest / 3};
            fourier.FitRangeToData();
            fourier.DrawAxes();
        }
        dc.end();

        const QFontMetrics metrics(ChartFont(12));
        std::vector<int> tops;
        for (const TextItem& t : texts)
            if (t.x + metrics.horizontalAdvance(t.text) == p.Left - 2) tops.push_back(t.y);
        ASSERT_GE(tops.size(), 2u);
        std::sort(tops.begin(), tops.end());
        for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_GE(tops[i] - tops[i - 1], h) << "labels run together";
        EXPECT_DOUBLE_EQ(p.YStep, c.step) << "the grid follows the labels";
    }
}
