#pragma once
// The three chart painters: an acceleration time history, acceleration response spectra over
// period and Fourier amplitude spectra over period. A painter owns no window: the chart panel
// hands it a painter, the chart rectangle, the data and a settings block, then calls its
// operations in a fixed order. Everything is drawn afresh on every paint.
#include <QFont>
#include <QRect>
#include <QString>

#include <string>
#include <span>
#include <vector>

#include "document/WaveRecord.h"
#include "platform/Values.h"

class QPainter;
class QColor;

// The list of the project a chart series comes from.
enum class ESeriesKind {
    None,                // no series: a chart's placeholder, or no base spectrum chosen
    SeedWave,            // a registered wave, or its spectrum, as it was read
    AdjustedWave,        // a registered wave's adjusted samples, or their spectrum
    SiteWave,            // a dam-site wave's spectrum
    FaultSpectrum,       // a fault segment's distance-attenuation spectrum
    LowerLimitSpectrum,  // a lower-limit spectrum
};

// One series of a multi-series chart, as the pages hand it to the chart panel.
struct CChartSeries {
    ESeriesKind Kind = ESeriesKind::None;  // not read by the painters
    std::string Name;
    int Width = 1;                // pen width in pixels
    COLORREF Color = 0;
    double TimeStep = 0.0;        // seconds
    std::vector<double> Samples;  // gal; +Infinity marks a blank sample
    int PenStyle = 0;             // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
    std::vector<double> XValues;  // periods (s)
    std::vector<double> YValues;  // response accelerations or amplitudes
};

QColor ColorFromRef(COLORREF c);
COLORREF RefFromColor(const QColor& c);
Qt::PenStyle PenStyleFromCode(int style);

// The Japanese gothic font of the charts at `pixels` pixels (9 pt at 96 dpi is 12 pixels).
QFont ChartFont(int pixels);

// "%.6f" text shortened: trailing zeros after the point go, one digit after it stays
// ("0.010000" -> "0.01", "10.000000" -> "10.0").
std::string TrimTrailingZeros(const std::string& text);

// First tick of an axis from `min` with step `step` (a step of 0 or less counts as 1).
double FirstTick(double min, double step);
// The ticks from FirstTick up to `max` that are not below `min`. Empty when the range is not
// usable or would give an absurd number of ticks.
std::vector<double> AxisTicks(double min, double max, double step);

class CDrawTimeAccGal {
public:
    CDrawTimeAccGal() = default;
    virtual ~CDrawTimeAccGal() = default;
    CDrawTimeAccGal(const CDrawTimeAccGal&) = default;
    CDrawTimeAccGal& operator=(const CDrawTimeAccGal&) = default;

    // Data of a single time history.
    std::vector<double> Samples;
    double TimeStep = 0.0;

    // Set by the panel before every drawing.
    QPainter* Dc = nullptr;
    const CGraphSettings* Settings = nullptr;

    // Chart rectangle (owner coordinates), plot rectangle and margins.
    int ChartLeft = 0, ChartTop = 0, ChartRight = 0, ChartBottom = 0;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int MarginTop = 28, MarginBottom = 32, MarginLeft = 44, MarginRight = 16;

    // Axis state; the shown y range is what the bottom and top of the plot stand for.
    double XMin = 0.0, XMax = 0.0, XStep = 0.0;
    double YMin = 0.0, YMax = 0.0, YStep = 0.0;
    double ShownYMin = 0.0, ShownYMax = 0.0;
    double RangeFactor = 1.2;

    // Size factors of the x labels (and their offsets), y labels, x title, y title and note.
    double XLabelFactor = 1.0, YLabelFactor = 1.0, XTitleFactor = 1.0, YTitleFactor = 1.0;

    // Chart rectangle; the plot rectangle is it less the margins.
    void SetChartRect(const QRect& chart);

    virtual void SetAxisRange(double xMax, double xMin, double yMax, double yMin);
    // The automatic range of the time history: x to count x time step, y over every sample that
    // is a finite number (blanks do not count), with 0 always inside (SetAxisRange).
    virtual void FitRangeToData();
    // The same for samples kept elsewhere (TimeStep is the painter's): a long record is
    // drawn where it lies, never copied.
    void FitRangeToSamples(std::span<const double> samples);
    // FitRangeToData's range over several time histories shown on one chart (their samples).
    void FitRangeToSeries(const std::vector<CChartSeries>& series);
    // Whether the axes follow the data (the automatic range) rather than the settings.
    bool AxesFollowData() const;
    virtual void DrawAxes();
    virtual void DrawSeries(int width, COLORREF color);
    // The time history of samples kept elsewhere, TimeStep apart.
    void DrawSamples(std::span<const double> samples, int width, COLORREF color);

    void DrawFrame();
    int LogAxisPixel(double v) const;
    void DrawLogGrid();
    void DrawLogLabels();

    // Pixel of a value on the linear x axis and on the y axis (held to the plot or not).
    int LinearXPixel(double v) const;
    int YPixel(double v) const;
    int HeldYPixel(double v) const;

    // Whether the current ranges can be mapped at all (finite, not empty, not reversed;
    // logarithmic axes also need a positive minimum).
    bool XRangeUsable(bool logarithmic) const;
    bool YRangeUsable() const;

protected:
    void DrawZeroLines();
    void DrawVerticalGrid();
    void DrawHorizontalGrid();
    void DrawXLabels(int decimals);
    // The step of a linear x axis whose labels have `decimals` decimals: `step` while its
    // labels stand apart on the plot's width, otherwise the smallest 1-2-5 step above it at
    // which they do (at least one digit's width between two labels).
    double ReadableXStep(double step, int decimals) const;
    // The step of the y axis: `step` while its labels stand apart on the plot's height,
    // otherwise the smallest 1-2-5 step above it at which they do (two pixels between labels).
    double ReadableYStep(double step) const;
    void DrawYLabels();
    void DrawXTitle(const QString& text);
    void DrawYTitle(const QString& text);
    void DrawNote(const QString& text);
    // A period curve on the current axes (descending periods), with the join to the right
    // edge of the plot from the first point inside the range.
    void DrawPeriodLine(const std::vector<double>& x, const std::vector<double>& y, int width,
                        COLORREF color, int penStyle, bool logarithmic);
    // The y range of a period chart: with the automatic range from 0 to RangeFactor times
    // `largest` (the largest finite value shown), else the fixed range of the settings.
    void SetPeriodYRange(bool autoRange, double largest, double fixedMin, double fixedMax);
    // The x axis of a period chart: grids and labels, logarithmic or linear.
    void DrawPeriodAxes(bool logarithmic, double logMin, double logMax, double linMin,
                        double linMax, double linStep, const QString& yTitle,
                        const QString& note);
    // Every text of a chart goes through here: top-left corner at (x, y).
    virtual void DrawText(int x, int y, const QString& text, double factor);
    int TextWidth(const QString& text, double factor) const;

    bool m_LogX = false;  // the current x axis is logarithmic
};

class CDrawFreqAccSpec : public CDrawTimeAccGal {
public:
    std::vector<double> Periods;
    std::vector<double> Values;

    void DrawSeries(int width, COLORREF color) override;

    void DrawSpectrumAxes(bool keepMaximum);
    // Axes for several spectra: the automatic y range runs from 0 to RangeFactor times the
    // largest finite value of them all; `timeChartFloor` raises that value to 100 when below
    // 100.1 first, as the time chart's automatic range does (the result charts).
    void DrawSpectraAxes(const std::vector<CChartSeries>& series, bool timeChartFloor = false);
    void DrawSpectrumLine(const std::vector<double>& x, const std::vector<double>& y, int width,
                          COLORREF color, int penStyle);

protected:
    void DrawSpectrumXAxisAndTitles();
};

class CDrawFourier : public CDrawFreqAccSpec {
public:
    std::vector<double> FourierPeriods;
    std::vector<double> Amplitudes;

    // An empty spectrum is drawn as the period 0 with the amplitude 500.
    void EnsureData();
    // The automatic y range: 0 to RangeFactor times the largest finite amplitude.
    void FitRangeToData() override;
    // FitRangeToData's range over several amplitude lists shown on one chart.
    void FitRangeToSpectra(const std::vector<std::vector<double>>& amplitudes);
    void DrawAxes() override;
    void DrawSeries(int width, COLORREF color) override;

private:
    void FitRangeToLargest(double largest);
};
