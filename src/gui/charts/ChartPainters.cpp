/*
 * Draws time histories, response spectra and Fourier spectra with a QPainter, from the axes to the
 * lines. SetChartRect first fixes the plot rectangle, then a range method sets the y range (for
 * time charts the x range too), and only then can the axes and series be drawn, since the pixel
 * mappings read both. The axes methods also choose the tick steps that the grid and labels share.
 * Series pass through CColumnPolyline, which thins them to a few points per pixel column. Period
 * charts take their x range from the settings each time axes or a line are drawn.
 */
#include "charts/ChartPainters.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "document/Helpers.h"
#include "platform/Numbers.h"

namespace {

// Stands in wherever a painter's Settings pointer is null. The block is static, so the reference
// stays valid after the return.
const CGraphSettings& DefaultSettings()
{
    static const CGraphSettings block;
    return block;
}

// Truncates toward zero into a pixel coordinate; far-off values are pinned well outside any
// window so that the conversion never overflows.
int ToPixel(double v)
{
    // std::clamp would pass a NaN through, and converting that to int is undefined.
    if (std::isnan(v)) return 0;
    v = std::clamp(v, -1.0e7, 1.0e7);
    return static_cast<int>(v);
}

bool IsDrawable(double v) { return std::isfinite(v); }

// The largest finite value of the vectors added; 0 while none holds a finite value.
class CLargestFinite {
public:
    void Add(const std::vector<double>& values)
    {
        for (double v : values) {
            if (!std::isfinite(v)) continue;
            // The first finite value replaces the initial 0 instead of competing with it, so -5
            // and -3 give -3 and not 0.
            m_value = m_any ? std::max(m_value, v) : v;
            m_any = true;
        }
    }
    double Value() const { return m_value; }

private:
    double m_value = 0.0;
    bool m_any = false;
};

// The time chart's automatic ranges run at least to 20 s and to 100 gal.
double RaisedXMaximum(double xMax) { return xMax < 20.1 ? 20.0 : xMax; }
// A largest value of 63 gives an axis to 100, while 250 stays. SetAxisRange applies RangeFactor
// after this.
double RaisedYMaximum(double yMax) { return yMax < 100.1 ? 100.0 : yMax; }

// The smallest and the largest of `lowest`, `highest` and the values, a value that is not a
// finite number (a blank sample) read as 0. Four independent lanes, so that a long record
// costs about a nanosecond a sample.
std::pair<double, double> ValueSpan(std::span<const double> values, double lowest, double highest)
{
    // Every lane starts from the given limits, so the result can widen them but never narrow them.
    double lo[4] = {lowest, lowest, lowest, lowest};
    double hi[4] = {highest, highest, highest, highest};
    const std::size_t n = values.size();
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            const double v = SampleOrZero(values[k + lane]);
            lo[lane] = v < lo[lane] ? v : lo[lane];
            hi[lane] = v > hi[lane] ? v : hi[lane];
        }
    }
    // The up to three samples left over after the groups of four go into the first lane.
    for (; k < n; ++k) {
        const double v = SampleOrZero(values[k]);
        lo[0] = v < lo[0] ? v : lo[0];
        hi[0] = v > hi[0] ? v : hi[0];
    }
    return {std::min({lo[0], lo[1], lo[2], lo[3]}), std::max({hi[0], hi[1], hi[2], hi[3]})};
}

// The data range of time histories: x to the end of the longest (count x time step), y over
// every sample that is a finite number; 0 lies in both.
class CWaveRange {
public:
    void Add(std::span<const double> samples, double timeStep)
    {
        // 3000 samples at 0.01 s reach to 30 s. Waves with different time steps can share a range,
        // because only their durations are compared.
        XMax = std::max(XMax, static_cast<double>(samples.size()) * timeStep);
        // A blank (+Infinity) or unmappable sample counts as 0, which the range holds anyway.
        std::tie(YMin, YMax) = ValueSpan(samples, YMin, YMax);
    }
    double XMax = 0.0, YMin = 0.0, YMax = 0.0;
};

const QString kTimeTitle = QString::fromUtf8("時間 (sec)");
const QString kAccTitle = QString::fromUtf8("加速度 (gal)");
const QString kPeriodTitle = QString::fromUtf8("周期T (sec)");
const QString kSpectrumTitle = QString::fromUtf8("加速度応答スペクトルS (gal)");
const QString kSpectrumNote = QString::fromUtf8("減衰定数 h=5%");
const QString kFourierTitle = QString::fromUtf8("フーリエスペクトル (gal・sec)");
const QString kFourierNote = QString::fromUtf8("フィルタなし");

const QColor kGridGrey(160, 160, 160);

// Grid ticks are bounded: a range that would need more lines than this is not gridded.
constexpr double kMaxTicks = 20000.0;

QPen GridPen()
{
    QPen pen(kGridGrey);
    pen.setWidth(1);
    pen.setStyle(Qt::DotLine);
    return pen;
}

QPen BlackPen()
{
    QPen pen(Qt::black);
    pen.setWidth(1);
    return pen;
}

// `step` when its labels fit, otherwise the smallest 1-2-5 step above it whose labels fit;
// `step` again when none up to 40 decades does.
template <class Fits>
double ReadableStep(double step, const Fits& fits)
{
    // A step that is zero, negative or NaN is tested as 1, the way AxisTicks reads it. The step
    // itself is returned unchanged if that fits.
    const double given = step > 0.0 ? step : 1.0;  // the ticks' own reading of the step
    if (fits(given)) return step;
    // The power of ten at or below the step: for 30 it is 10, so the steps tried are 50, 100, 200,
    // 500 and so on.
    double decade = std::pow(10.0, std::floor(std::log10(given)));
    for (int k = 0; k < 40 && std::isfinite(decade); ++k, decade *= 10.0) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double candidate = m * decade;
            // The small margin keeps a candidate that equals the given step but for rounding from
            // being tried again.
            if (candidate > given * (1.0 + 1e-9) && fits(candidate)) return candidate;
        }
    }
    return step;
}

// A polyline fed point by point in drawing order. Consecutive points in one pixel column are
// reduced to the first, the lowest, the highest and the last: the segments between them all
// lie in that column, so the drawn pixels are the same while a long wave costs only a few
// points per column.
class CColumnPolyline {
public:
    explicit CColumnPolyline(QPainter& dc) : m_Dc(dc) {}
    // The last run is drawn here, with the pen the painter has at that moment. The painter must
    // outlive this object, and its pen must stay set until the object's scope ends.
    ~CColumnPolyline() { Break(); }
    CColumnPolyline(const CColumnPolyline&) = delete;
    CColumnPolyline& operator=(const CColumnPolyline&) = delete;

    void Add(int x, int y) { AddRun(x, y, y, y, y, 1); }

    // `count` consecutive points in column x at once, given by their first, lowest, highest
    // and last y: the same as adding them one by one.
    void AddRun(int x, int firstY, int minY, int maxY, int lastY, long count)
    {
        // Still in the same column: only the extremes and the last point move, and the first y
        // stays as the place where the line enters.
        if (m_HaveColumn && x == m_X) {
            m_MinY = std::min(m_MinY, minY);
            m_MaxY = std::max(m_MaxY, maxY);
            m_LastY = lastY;
            m_Count += count;
            return;
        }
        // The finished column must be written out before its fields are overwritten.
        EmitColumn();
        m_HaveColumn = true;
        m_X = x;
        m_FirstY = firstY;
        m_MinY = minY;
        m_MaxY = maxY;
        m_LastY = lastY;
        m_Count = count;
    }

    // Ends the current run; the next point starts a new line.
    void Break()
    {
        EmitColumn();
        // A run reduced to a single point draws nothing.
        if (m_Points.size() >= 2)
            m_Dc.drawPolyline(m_Points.data(), static_cast<int>(m_Points.size()));
        m_Points.clear();
    }

private:
    void Push(int x, int y)
    {
        // Repeated points are dropped, so a column whose samples all share one y adds one point
        // instead of four.
        if (!m_Points.empty() && m_Points.back() == QPoint(x, y)) return;
        m_Points.emplace_back(x, y);
    }
    void EmitColumn()
    {
        if (!m_HaveColumn) return;
        Push(m_X, m_FirstY);
        // With first 50, lowest 20, highest 80 and last 60 the points are 50, 20, 80, 60; with
        // last 30 they are 50, 80, 20, 30.
        if (m_Count > 1) {
            // Walk to the far end first so that the column is covered whole.
            if (m_LastY >= m_FirstY) {
                Push(m_X, m_MinY);
                Push(m_X, m_MaxY);
            } else {
                Push(m_X, m_MaxY);
                Push(m_X, m_MinY);
            }
            Push(m_X, m_LastY);
        }
        // Without this reset, Break followed by the destructor would write the same column twice.
        m_HaveColumn = false;
    }

    QPainter& m_Dc;
    std::vector<QPoint> m_Points;
    bool m_HaveColumn = false;
    int m_X = 0, m_FirstY = 0, m_MinY = 0, m_MaxY = 0, m_LastY = 0;
    long m_Count = 0;
};

}  // namespace

QColor ColorFromRef(COLORREF c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// The alpha of the colour is lost, and ColorFromRef gives an opaque colour back.
COLORREF RefFromColor(const QColor& c)
{
    return MakeRgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                   static_cast<unsigned>(c.blue()));
}

// Code 0 and codes outside 1 to 5 give a solid line.
Qt::PenStyle PenStyleFromCode(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

QFont ChartFont(int pixels)
{
    QFont font;
    // Qt uses the first family that is installed, so the ones with Japanese glyphs stand before
    // the general fallback.
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
                      QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("VL Gothic"), QStringLiteral("Droid Sans Fallback"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // The size is in pixels, not points, so that the layout does not depend on the screen's
    // resolution. Qt does not accept a size below 1.
    font.setPixelSize(std::max(1, pixels));
    return font;
}

std::string TrimTrailingZeros(const std::string& text)
{
    // One digit stays after the point: "0.100000" becomes "0.1" and "1.000000" becomes "1.0". Text
    // without a point is left alone, so the zeros of "100" survive.
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) return text;
    std::string out = text;
    while (out.size() > dot + 2 && out.back() == '0') out.pop_back();
    return out;
}

double FirstTick(double min, double step)
{
    const double s = (step > 0.0) ? step : 1.0;  // also a NaN step
    if (min == 0.0 || min == kBlankDouble) return min;
    // Rounds to the nearest multiple of the step, halves upward. The result may lie below the
    // minimum: -130 with step 50 gives floor(-2.1) = -3, thus -150. AxisTicks drops such a tick.
    return std::floor((min * 10.0 / s + 5.0) / 10.0) * s;
}

// For -130 to 120 with step 50 the walk starts at -150 and keeps -100, -50, 0, 50 and 100. An
// unusable range, or one needing too many ticks, gives an empty list, and so no grid and no
// labels.
std::vector<double> AxisTicks(double min, double max, double step)
{
    std::vector<double> ticks;
    if (!std::isfinite(min) || !std::isfinite(max) || max < min) return ticks;
    const double s = (step > 0.0) ? step : 1.0;
    const double start = FirstTick(min, s);
    if (!std::isfinite(start) || (max - start) / s > kMaxTicks) return ticks;
    // A billionth of a step of slack, so that rounding does not lose a tick lying exactly on
    // either end.
    const double tol = 1e-9 * s;
    for (long k = 0;; ++k) {
        // Each tick is computed from its index rather than by repeated adding, so rounding errors
        // do not build up.
        const double v = start + static_cast<double>(k) * s;
        if (v > max + tol) break;
        if (v >= min - tol) ticks.push_back(v + 0.0);  // no "-0" labels
    }
    return ticks;
}

// ---------------------------------------------------------------------------------------------
// CDrawTimeAccGal

void CDrawTimeAccGal::SetChartRect(const QRect& chart)
{
    ChartLeft = chart.left();
    ChartTop = chart.top();
    // Left plus width is used because QRect::right() is one pixel less. The margins are read only
    // here: after a change of them this method must run again before drawing.
    ChartRight = chart.left() + chart.width();
    ChartBottom = chart.top() + chart.height();
    Left = ChartLeft + MarginLeft;
    Top = ChartTop + MarginTop;
    Right = ChartRight - MarginRight;
    Bottom = ChartBottom - MarginBottom;
}

// The maximum comes before the minimum in both pairs of arguments. With automatic ranges the shown
// y range is the data range times RangeFactor; with fixed axes the arguments are ignored and the
// settings are shown as they are.
void CDrawTimeAccGal::SetAxisRange(double xMax, double xMin, double yMax, double yMin)
{
    const CGraphSettings& s = Settings ? *Settings : DefaultSettings();
    if (s.AutoRange) {
        XMax = RaisedXMaximum(xMax);
        XMin = xMin;
        YMax = RaisedYMaximum(yMax);
        YMin = yMin;
        ShownYMin = RangeFactor * YMin;
        ShownYMax = RangeFactor * YMax;
    } else {
        XMin = s.TimeAxisMin;
        XMax = s.TimeAxisMax;
        YMin = s.AccAxisMin;
        YMax = s.AccAxisMax;
        ShownYMin = YMin;
        ShownYMax = YMax;
    }
}

void CDrawTimeAccGal::FitRangeToData()
{
    FitRangeToSamples(Samples);
}

// The samples are gone over only for axes that follow them: fixed axes take the settings.
void CDrawTimeAccGal::FitRangeToSamples(std::span<const double> samples)
{
    CWaveRange range;
    // If the axes are fixed, the range stays zero, which does no harm as SetAxisRange does not
    // read it then.
    if (AxesFollowData()) range.Add(samples, TimeStep);
    SetAxisRange(range.XMax, 0.0, range.YMax, range.YMin);
}

void CDrawTimeAccGal::FitRangeToSeries(const std::vector<CChartSeries>& series)
{
    CWaveRange range;
    // One range covers all series, so that waves laid over each other share a scale.
    if (AxesFollowData())
        for (const CChartSeries& s : series) range.Add(s.Samples, s.TimeStep);
    SetAxisRange(range.XMax, 0.0, range.YMax, range.YMin);
}

bool CDrawTimeAccGal::AxesFollowData() const
{
    return (Settings ? *Settings : DefaultSettings()).AutoRange != 0;
}

bool CDrawTimeAccGal::XRangeUsable(bool logarithmic) const
{
    // The mappings divide by this difference or take its logarithms, so drawing methods ask here
    // first. The comparison is strict: a range of zero width counts as unusable.
    if (!std::isfinite(XMin) || !std::isfinite(XMax) || !(XMax > XMin)) return false;
    if (logarithmic && !(XMin > 0.0)) return false;
    return Right > Left;
}

bool CDrawTimeAccGal::YRangeUsable() const
{
    return std::isfinite(ShownYMin) && std::isfinite(ShownYMax) && ShownYMax > ShownYMin &&
           Bottom > Top;
}

// With the plot from 60 to 660 and a range of 0 to 30, a time of 10 gives 60 + 600 * 10 / 30 =
// 260. The result is not held inside the plot; callers leave out values beyond the range.
int CDrawTimeAccGal::LinearXPixel(double v) const
{
    const double den = XMax - XMin;
    if (!(den != 0.0) || !std::isfinite(den)) return Left;
    return Left + ToPixel(static_cast<double>(Right - Left) * (v - XMin) / den);
}

// Pixels count downward, so the offset is taken from Bottom. With the plot from 20 to 220 and a
// shown range of -100 to 100, the value 50 gives 220 - 150 = 70.
int CDrawTimeAccGal::YPixel(double v) const
{
    const double den = ShownYMax - ShownYMin;
    if (!(den != 0.0) || !std::isfinite(den)) return Bottom;
    return Bottom - ToPixel(static_cast<double>(Bottom - Top) * (v - ShownYMin) / den);
}

// A value outside the shown range runs along the top or bottom edge of the plot instead of leaving
// it.
int CDrawTimeAccGal::HeldYPixel(double v) const
{
    if (v > ShownYMax) return Top;
    if (v < ShownYMin) return Bottom;
    return YPixel(v);
}

// Needs a range that passed XRangeUsable(true). With 0.1 to 10 on the pixels 100 to 500, the value
// 1 has the logarithm 0, halfway between -1 and 1, and so gives 300. Values outside the range are
// held at the nearer edge, and the pixel is rounded, whereas LinearXPixel truncates.
int CDrawTimeAccGal::LogAxisPixel(double v) const
{
    const double a = (v == 0.0) ? 0.0 : std::log10(std::fabs(v));
    const double lo = std::log10(XMin);
    const double den = std::log10(XMax) - lo;
    double p = (den == 0.0) ? static_cast<double>(Left)
                            : Left + (a - lo) / den * static_cast<double>(Right - Left);
    if (std::isnan(p)) return Left;
    const double mn = std::min(Left, Right), mx = std::max(Left, Right);
    if (p < mn - 1e-13) p = mn;
    if (p > mx + 1e-13) p = mx;
    return ToPixel(RoundHalfUp(p));
}

int CDrawTimeAccGal::TextWidth(const QString& text, double factor) const
{
    // Must use the same font size as DrawText, 12 pixels times the factor, or centred and
    // right-aligned labels shift.
    return QFontMetrics(ChartFont(zplat::ClampToInt(std::round(12.0 * factor))))
        .horizontalAdvance(text);
}

// Text with its top-left corner at (x, y); the line is as high as the font's pixel size.
void CDrawTimeAccGal::DrawText(int x, int y, const QString& text, double factor)
{
    const int px = zplat::ClampToInt(std::round(12.0 * factor));
    Dc->setFont(ChartFont(px));
    // The painter's font and pen are replaced and not restored, so whatever draws lines after a
    // text sets its own pen.
    Dc->setPen(BlackPen());
    // Qt places text by its baseline. Going down by 0.88 of the pixel size (11 pixels for size 12)
    // makes y the top of the text.
    Dc->drawText(QPoint(x, y + zplat::ClampToInt(std::round(0.88 * px))), text);
}

void CDrawTimeAccGal::DrawZeroLines()
{
    Dc->setPen(BlackPen());
    if (YRangeUsable()) {
        // The line lies on the bottom edge unless the range reaches below zero. For -50 to 150
        // over 200 pixels it is 200 * 50 / 200 = 50 pixels up.
        int y = Bottom;
        if (ShownYMin < 0.0)
            y = Bottom - ToPixel(static_cast<double>(Bottom - Top) * std::fabs(ShownYMin) /
                                 (ShownYMax - ShownYMin));
        // A range wholly below zero would put the line above the plot, so it is left out.
        if (y >= Top && y <= Bottom) Dc->drawLine(Left, y, Right, y);
    }
    if (XRangeUsable(false)) {
        int x = Left;
        if (XMin < 0.0)
            x = Left + ToPixel(static_cast<double>(Right - Left) * std::fabs(XMin) / (XMax - XMin));
        if (x >= Left && x <= Right) Dc->drawLine(x, Bottom, x, Top);
    }
}

void CDrawTimeAccGal::DrawVerticalGrid()
{
    Dc->setPen(GridPen());
    for (double v : AxisTicks(XMin, XMax, XStep)) {
        // The time chart has its solid line at zero from DrawZeroLines, and a dotted one is not
        // laid over it.
        if (v == 0.0) continue;
        const int x = LinearXPixel(v);
        Dc->drawLine(x, Bottom, x, Top);
    }
}

void CDrawTimeAccGal::DrawHorizontalGrid()
{
    const double s = (YStep > 0.0) ? YStep : 1.0;
    // Each side of zero is limited separately, which also bounds the two loops below.
    if (ShownYMax / s > kMaxTicks || -ShownYMin / s > kMaxTicks) return;
    Dc->setPen(GridPen());
    // The lines go outward from zero, at whole multiples of the step: step 50 with a shown range
    // of -110 to 110 gives 50 and 100, then -50 and -100.
    for (long k = 1; static_cast<double>(k) * s <= ShownYMax; ++k) {
        const int y = YPixel(static_cast<double>(k) * s);
        Dc->drawLine(Left, y, Right, y);
    }
    for (long k = 1; -static_cast<double>(k) * s >= ShownYMin; ++k) {
        const int y = YPixel(-static_cast<double>(k) * s);
        Dc->drawLine(Left, y, Right, y);
    }
}

void CDrawTimeAccGal::DrawXLabels(int decimals)
{
    const int offset = zplat::ClampToInt(std::round(2.0 * XLabelFactor));
    for (double v : AxisTicks(XMin, XMax, XStep)) {
        const QString text = QString::fromStdString(zplat::FormatFixed(v, decimals));
        // Each label is centred under its tick. XStep must have been chosen by ReadableXStep
        // before, for the same number of decimals, or labels may run into each other.
        DrawText(LinearXPixel(v) - TextWidth(text, XLabelFactor) / 2, Bottom + offset, text,
                 XLabelFactor);
    }
}

double CDrawTimeAccGal::ReadableXStep(double step, int decimals) const
{
    if (!XRangeUsable(false)) return step;
    // The width of one digit is the smallest space allowed between neighbouring labels.
    const int gap = TextWidth(QStringLiteral("0"), XLabelFactor);
    const double plot = static_cast<double>(Right - Left);
    auto fits = [&](double s) {
        // Each label is wider than a digit: more ticks than that leaves room for cannot fit.
        if ((XMax - XMin) / s > plot / (2.0 * gap) + 1.0) return false;
        // The smallest int marks that there is no label to the left yet, so the first one always
        // passes.
        int lastRight = std::numeric_limits<int>::min();
        for (double v : AxisTicks(XMin, XMax, s)) {
            const QString text = QString::fromStdString(zplat::FormatFixed(v, decimals));
            const int width = TextWidth(text, XLabelFactor);
            const int left = LinearXPixel(v) - width / 2;
            if (lastRight != std::numeric_limits<int>::min() && left - lastRight < gap) return false;
            lastRight = left + width;
        }
        return true;
    };
    return ReadableStep(step, fits);
}

double CDrawTimeAccGal::ReadableYStep(double step) const
{
    if (!YRangeUsable()) return step;
    const double pixelsPerUnit = static_cast<double>(Bottom - Top) / (ShownYMax - ShownYMin);
    // A label's height plus two pixels. At factor 1 that is 14: with 0.5 pixels per unit a step of
    // 10 gives 5 pixels and 20 gives 10, so 50 with its 25 pixels is taken.
    const double needed = std::round(12.0 * YLabelFactor) + 2.0;
    return ReadableStep(step, [&](double s) { return s * pixelsPerUnit >= needed; });
}

void CDrawTimeAccGal::DrawYLabels()
{
    const int h = zplat::ClampToInt(std::round(12.0 * YLabelFactor));
    for (double v : AxisTicks(ShownYMin, ShownYMax, YStep)) {
        const QString text = QString::fromStdString(zplat::FormatFixed(v, 0));
        // Right-aligned, ending two pixels left of the plot, and centred on the height of the
        // tick.
        DrawText(Left - 2 - TextWidth(text, YLabelFactor), YPixel(v) - h / 2, text, YLabelFactor);
    }
}

void CDrawTimeAccGal::DrawXTitle(const QString& text)
{
    const int h = zplat::ClampToInt(std::round(12.0 * XTitleFactor));
    const int x = Left + (Right - Left) / 2 - TextWidth(text, XTitleFactor) / 2;
    // The title starts one title height and three pixels below the plot, which leaves a row for
    // the tick labels between them.
    DrawText(x, Bottom + h + 3, text, XTitleFactor);
}

void CDrawTimeAccGal::DrawYTitle(const QString& text)
{
    const double h = std::round(12.0 * YTitleFactor);
    const int w = TextWidth(QStringLiteral("0"), YTitleFactor);
    // At factor 1 the title's top is 1.5 * 12 + 2 = 20 pixels above the plot. It starts six digit
    // widths left of the plot, over the y labels.
    DrawText(Left - 6 * w, Top - zplat::ClampToInt(1.5 * h + 2.0), text, YTitleFactor);
}

void CDrawTimeAccGal::DrawNote(const QString& text)
{
    const double h = std::round(12.0 * YTitleFactor);
    const int w = TextWidth(QStringLiteral("0"), YTitleFactor);
    // The start is fixed at twelve digit widths before the right edge, and the text is not
    // measured: a longer note runs on past that edge.
    DrawText(Right - 12 * w, Top - zplat::ClampToInt(1.5 * h + 2.0), text, YTitleFactor);
}

void CDrawTimeAccGal::DrawAxes()
{
    const CGraphSettings& s = Settings ? *Settings : DefaultSettings();
    m_LogX = false;
    DrawZeroLines();
    // The steps must be settled before the grid and the labels, because both read XStep and YStep
    // and would otherwise not match. The configured steps are where the search starts, and a
    // crowded axis gets a larger one.
    XStep = ReadableXStep(s.TimeAxisStep, 0);
    YStep = ReadableYStep(s.AccAxisStep);
    const bool xOk = XRangeUsable(false);
    const bool yOk = YRangeUsable();
    if (xOk) DrawVerticalGrid();
    if (yOk) DrawHorizontalGrid();
    if (xOk) DrawXLabels(0);
    if (yOk) DrawYLabels();
    // The titles do not depend on the ranges and appear even when grid and labels are left out.
    DrawXTitle(kTimeTitle);
    DrawYTitle(kAccTitle);
}

void CDrawTimeAccGal::DrawSeries(int width, COLORREF color)
{
    DrawSamples(Samples, width, color);
}

void CDrawTimeAccGal::DrawSamples(std::span<const double> samples, int width, COLORREF color)
{
    if (!XRangeUsable(false) || !YRangeUsable()) return;
    // A wave without a single usable sample shows its axes only.
    if (std::none_of(samples.begin(), samples.end(), [](double v) { return std::isfinite(v); })) return;
    QPen pen(ColorFromRef(color));
    pen.setWidth(std::max(1, width));
    Dc->setPen(pen);
    // Declared after the pen is set, since its destructor does the drawing, on the early return as
    // well.
    CColumnPolyline line(*Dc);
    const std::size_t n = samples.size();
    const auto timeOf = [this](std::size_t i) { return static_cast<double>(i) * TimeStep; };
    // Without a positive finite step the times do not rise with the index and bisection would not
    // hold, so every sample is mapped on its own.
    if (!(std::isfinite(TimeStep) && TimeStep > 0.0)) {
        for (std::size_t i = 0; i < n; ++i) {
            const double t = timeOf(i);
            if (!std::isfinite(t) || t < XMin || t > XMax) continue;
            line.Add(LinearXPixel(t), HeldYPixel(SampleOrZero(samples[i])));
        }
        return;
    }
    // With a positive step the times rise with the index and the pixel columns with the times,
    // so the samples inside the x range are one run and each column's samples a run within it,
    // found by bisection. The y pixel falls as the value rises: a column's lowest and highest
    // points are those of its largest and smallest values. A long record thus costs a pass
    // over its values and a few pixel mappings per column, and draws the same pixels as
    // mapping every sample.
    const auto firstWhere = [](std::size_t from, std::size_t to, const auto& holds) {
        // The first index in [from, to) where `holds` is true (`to` when none), for a `holds`
        // that is false up to some index and true after it. Galloping from `from` first: the
        // index sought is most often near it.
        std::size_t probe = from;
        // The stride doubles after each miss: from index 10 the probes are 10, 12, 15 and 20. The
        // search then only has to bisect between the last miss and the hit.
        for (std::size_t step = 1; probe < to && !holds(probe); step *= 2) {
            from = probe + 1;  // false up to the probe
            // The remaining distance is compared first, so the probe never goes past `to`.
            probe = to - from > step ? from + step : to;
        }
        std::size_t lo = from, hi = probe;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (holds(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    // Times are computed from the index in both searches, so a sample lying on either end of the
    // range is kept.
    std::size_t i = firstWhere(0, n, [&](std::size_t k) { return timeOf(k) >= XMin; });
    const std::size_t end = firstWhere(i, n, [&](std::size_t k) { return !(timeOf(k) <= XMax); });
    while (i < end) {
        const int x = LinearXPixel(timeOf(i));
        // The search starts at i + 1, so every column takes at least one sample and the loop
        // always advances.
        const std::size_t next = firstWhere(i + 1, end, [&](std::size_t k) { return LinearXPixel(timeOf(k)) != x; });
        const double first = SampleOrZero(samples[i]);
        // The first sample seeds both limits; the span holds the rest of the column and is empty
        // for a column of one sample.
        const auto [lowest, highest] = ValueSpan(samples.subspan(i + 1, next - i - 1), first, first);
        // The largest value goes in as the lowest y and the smallest as the highest, because
        // pixels count downward.
        line.AddRun(x, HeldYPixel(first), HeldYPixel(highest), HeldYPixel(lowest),
                    HeldYPixel(SampleOrZero(samples[next - 1])), static_cast<long>(next - i));
        i = next;
    }
}

void CDrawTimeAccGal::DrawFrame()
{
    Dc->setPen(BlackPen());
    // Without this a brush left on the painter would fill the rectangle and cover the curves.
    Dc->setBrush(Qt::NoBrush);
    Dc->drawRect(Left, Top, Right - Left, Bottom - Top);
}

void CDrawTimeAccGal::DrawLogGrid()
{
    if (!XRangeUsable(true)) return;
    Dc->setPen(GridPen());
    const double p0 = (XMin == 0.0) ? 0.0 : std::log10(std::fabs(XMin));
    const double pEnd = (XMax == 0.0) ? 0.0 : std::log10(std::fabs(XMax));
    for (int k = 0; k < 4000; ++k) {
        // The decades are counted from XMin and not from whole powers of ten: a range from 0.02
        // has its main lines at 0.2 and 2.
        const double p = p0 + k;
        if (p > pEnd + 1e-9) break;
        // The first decade line would fall on the left edge of the plot, so it is left out.
        if (k > 0) {
            const int x = LogAxisPixel(std::pow(10.0, p));
            Dc->drawLine(x, Bottom, x, Top);
        }
        const double d = std::pow(10.0, p);
        const double next = std::pow(10.0, p + 1.0);
        // A ninth of the way to the next decade equals one multiple of its start: from 0.1 to 1
        // this is 0.1, and the eight lines between are 0.2 to 0.9.
        const double e = (next - d) / 9.0;
        for (int j = 1; j < 9; ++j) {
            const double v = d + j * e;
            if (!(v < next - 1e-9 && v < XMax)) break;
            const int x = LogAxisPixel(v);
            Dc->drawLine(x, Bottom, x, Top);
        }
    }
}

void CDrawTimeAccGal::DrawLogLabels()
{
    if (!XRangeUsable(true)) return;
    const int offset = zplat::ClampToInt(std::round(2.0 * XLabelFactor));
    const double p0 = (XMin == 0.0) ? 0.0 : std::log10(std::fabs(XMin));
    const double pEnd = (XMax == 0.0) ? 0.0 : std::log10(std::fabs(XMax));
    for (int k = 0; k < 4000; ++k) {
        // The same steps as in DrawLogGrid, so that labels stand under the decade lines. Here the
        // first one, at XMin, counts too.
        const double p = p0 + k;
        if (p > pEnd + 1e-9) break;
        const double v = std::pow(10.0, p);
        // Six decimals are written and then trimmed, so that small and large periods read well
        // alike: "0.1", "10.0".
        const QString text = QString::fromStdString(TrimTrailingZeros(zplat::FormatFixed(v, 6)));
        DrawText(LogAxisPixel(v) - TextWidth(text, XLabelFactor) / 2, Bottom + offset, text,
                 XLabelFactor);
    }
}

void CDrawTimeAccGal::SetPeriodYRange(bool autoRange, double largest, double fixedMin, double fixedMax)
{
    if (autoRange) {
        YMin = ShownYMin = 0.0;
        YMax = largest;
        // If no value is finite, the largest is 0 and the range has no height. YRangeUsable then
        // refuses it, and the chart stays without y grid, y labels and lines.
        ShownYMax = RangeFactor * largest;
    } else {
        YMin = ShownYMin = fixedMin;
        YMax = ShownYMax = fixedMax;
    }
}

// The y range and YStep must be set before the call, whereas the x range is set here, ahead of the
// grid and labels that read it. DrawLogGrid and DrawLogLabels check the x range themselves; the
// linear branch checks it here.
void CDrawTimeAccGal::DrawPeriodAxes(bool logarithmic, double logMin, double logMax,
                                     double linMin, double linMax, double linStep,
                                     const QString& yTitle, const QString& note)
{
    m_LogX = logarithmic;
    const bool yOk = YRangeUsable();
    if (logarithmic) {
        XMin = logMin;
        XMax = logMax;
        DrawLogGrid();
        if (yOk) DrawHorizontalGrid();
        DrawLogLabels();
    } else {
        XMin = linMin;
        XMax = linMax;
        XStep = ReadableXStep(linStep, 1);
        const bool xOk = XRangeUsable(false);
        if (xOk) DrawVerticalGrid();
        if (yOk) DrawHorizontalGrid();
        if (xOk) DrawXLabels(1);
    }
    if (yOk) DrawYLabels();
    DrawXTitle(kPeriodTitle);
    DrawYTitle(yTitle);
    DrawNote(note);
}

void CDrawTimeAccGal::DrawPeriodLine(const std::vector<double>& x, const std::vector<double>& y,
                                     int width, COLORREF color, int penStyle, bool logarithmic)
{
    m_LogX = logarithmic;
    if (!XRangeUsable(logarithmic) || !YRangeUsable()) return;
    QPen pen(ColorFromRef(color));
    pen.setWidth(std::max(1, width));
    pen.setStyle(PenStyleFromCode(penStyle));
    Dc->setPen(pen);
    auto mapX = [&](double v) { return logarithmic ? LogAxisPixel(v) : LinearXPixel(v); };

    CColumnPolyline line(*Dc);
    // Lists of different length are read up to the end of the shorter one.
    const std::size_t n = std::min(x.size(), y.size());
    bool first = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (!IsDrawable(x[i]) || !IsDrawable(y[i])) {
            // A value that is not finite leaves a gap in the line. A point outside the x range, by
            // contrast, is passed over below without ending the run.
            line.Break();
            continue;
        }
        if (x[i] < XMin || x[i] > XMax) continue;
        const int px = mapX(x[i]);
        const int py = HeldYPixel(y[i]);
        if (first) {
            // Cleared at the first point inside the range, so the line is extended to the edge at
            // most once.
            first = false;
            if (i > 0 && IsDrawable(x[i - 1]) && IsDrawable(y[i - 1])) {
                // Join toward the preceding point, which lies beyond the right edge.
                const double xi = px, xp = mapX(x[i - 1]);
                // Unheld pixels keep the true slope of the join; values held at the edge would
                // bend it.
                const double yi = YPixel(y[i]), yp = YPixel(y[i - 1]);
                const double dx = std::fabs(xp - xi);
                if (dx > 0.0) {
                    double ex = Right;
                    // The height at which the join meets the right edge. From (480, 100) to (540,
                    // 40) with the edge at 500 it is 100 - 60 * 20 / 60 = 80.
                    double ey = yi + (yp - yi) * (Right - xi) / dx;
                    // Stop where the join leaves the plot through its top or bottom edge.
                    if (ey < Top && yi != ey) {
                        // Similar triangles give the x at the top edge: from (480, 100) to a
                        // height of -20 at x 500, with Top at 20, it is 480 + 20 * 80 / 120, about
                        // 493.
                        ex = xi + (Right - xi) * (yi - Top) / (yi - ey);
                        ey = Top;
                    } else if (ey > Bottom && yi != ey) {
                        ex = xi + (Right - xi) * (Bottom - yi) / (ey - yi);
                        ey = Bottom;
                    }
                    if (std::isfinite(ex) && std::isfinite(ey)) line.Add(ToPixel(ex), ToPixel(ey));
                }
            }
        }
        line.Add(px, py);
    }
}

// ---------------------------------------------------------------------------------------------
// CDrawFreqAccSpec

void CDrawFreqAccSpec::DrawSpectrumXAxisAndTitles()
{
    const CGraphSettings& s = Settings ? *Settings : DefaultSettings();
    // Reads the shown y range, so SetPeriodYRange must have run before.
    YStep = ReadableYStep(s.SpectrumAxisStep);
    DrawPeriodAxes(s.SpectrumLogPeriod != 0, s.SpectrumLogPeriodMin, s.SpectrumLogPeriodMax,
                   s.SpectrumPeriodMin, s.SpectrumPeriodMax, s.SpectrumPeriodStep,
                   kSpectrumTitle, kSpectrumNote);
}

void CDrawFreqAccSpec::DrawSpectrumAxes(bool keepMaximum)
{
    const CGraphSettings& s = Settings ? *Settings : DefaultSettings();
    CLargestFinite largest;
    if (!keepMaximum) largest.Add(Values);
    // The kept maximum is YMax, the value before RangeFactor, so that repeated drawing does not
    // widen the axis each time.
    SetPeriodYRange(s.AutoRange != 0, keepMaximum ? YMax : largest.Value(), s.SpectrumAxisMin,
                    s.SpectrumAxisMax);
    DrawSpectrumXAxisAndTitles();
}

void CDrawFreqAccSpec::DrawSpectraAxes(const std::vector<CChartSeries>& series, bool timeChartFloor)
{
    const CGraphSettings& s = Settings ? *Settings : DefaultSettings();
    CLargestFinite largest;
    for (const CChartSeries& c : series) largest.Add(c.YValues);
    // With the floor, spectra whose largest value is 40 get the same 100 as a time chart would.
    SetPeriodYRange(s.AutoRange != 0, timeChartFloor ? RaisedYMaximum(largest.Value()) : largest.Value(),
                    s.SpectrumAxisMin, s.SpectrumAxisMax);
    DrawSpectrumXAxisAndTitles();
}

void CDrawFreqAccSpec::DrawSpectrumLine(const std::vector<double>& x, const std::vector<double>& y,
                                        int width, COLORREF color, int penStyle)
{
    const CGraphSettings& s = Settings ? *Settings : DefaultSettings();
    const bool logarithmic = s.SpectrumLogPeriod != 0;
    // The x range is taken from the same settings as the axes, so the line fits them even if this
    // object has not drawn any. The y range must already be set.
    XMin = logarithmic ? s.SpectrumLogPeriodMin : s.SpectrumPeriodMin;
    XMax = logarithmic ? s.SpectrumLogPeriodMax : s.SpectrumPeriodMax;
    DrawPeriodLine(x, y, width, color, penStyle, logarithmic);
}

void CDrawFreqAccSpec::DrawSeries(int width, COLORREF color)
{
    DrawSpectrumLine(Periods, Values, width, color, 0);
}

// ---------------------------------------------------------------------------------------------
// CDrawFourier

void CDrawFourier::EnsureData()
{
    if (FourierPeriods.empty()) FourierPeriods.push_back(0.0);
    if (Amplitudes.empty()) Amplitudes.push_back(500.0);
}

void CDrawFourier::FitRangeToData()
{
    CLargestFinite largest;
    largest.Add(Amplitudes);
    FitRangeToLargest(largest.Value());
}

void CDrawFourier::FitRangeToSpectra(const std::vector<std::vector<double>>& amplitudes)
{
    CLargestFinite largest;
    // The largest amplitude of all the spectra sets one range, so that they can be compared on the
    // same axes.
    for (const std::vector<double>& a : amplitudes) largest.Add(a);
    FitRangeToLargest(largest.Value());
}

void CDrawFourier::FitRangeToLargest(double largest)
{
    const CGraphSettings& s = Settings ? *Settings : DefaultSettings();
    SetPeriodYRange(s.AutoRange != 0, largest, s.FourierAxisMin, s.FourierAxisMax);
}

void CDrawFourier::DrawAxes()
{
    const CGraphSettings& s = Settings ? *Settings : DefaultSettings();
    // The step depends on the shown y range, so one of the range methods must be called before the
    // axes are drawn.
    YStep = ReadableYStep(s.FourierAxisStep);
    DrawPeriodAxes(s.FourierLogPeriod != 0, s.FourierLogPeriodMin, s.FourierLogPeriodMax,
                   s.FourierPeriodMin, s.FourierPeriodMax, s.FourierPeriodStep, kFourierTitle,
                   kFourierNote);
}

void CDrawFourier::DrawSeries(int width, COLORREF color)
{
    const CGraphSettings& s = Settings ? *Settings : DefaultSettings();
    const bool logarithmic = s.FourierLogPeriod != 0;
    // Set again from the settings, as for the response spectrum, so the line does not rely on
    // DrawAxes having run on this object.
    XMin = logarithmic ? s.FourierLogPeriodMin : s.FourierPeriodMin;
    XMax = logarithmic ? s.FourierLogPeriodMax : s.FourierPeriodMax;
    DrawPeriodLine(FourierPeriods, Amplitudes, width, color, 0, logarithmic);
}
