/*
 * Draws a panel's time history, response spectrum and Fourier charts through a QPainter handed in,
 * and copies the finished chart to the clipboard as an image. Each drawing runs in a fixed order:
 * the background fill refreshes ChartRect, SetUpPainter passes the rectangle, margins and settings
 * to one of three painters the panel reuses, then come range, axes, lines and frame. Because the
 * painters are kept between drawings, data left in them by one chart is still there for the next.
 * Fourier spectra are only looked up here, in a cache keyed by the content of the wave.
 */
#include "charts/ChartPanel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QWidget>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "controls/ExpButton.h"
#include "platform/Numbers.h"

namespace {

// A bijective mix of 64 bits (the finaliser of SplitMix64).
std::uint64_t Mix(std::uint64_t x)
{
    // Xor-shifts and multiplications by odd constants can each be undone modulo 2^64, so two
    // different inputs never give the same output; KeyOf relies on this.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

void SetupToolButton(CExpButton* button, int normalId, int pushedId, const char* tip)
{
    if (!button) return;
    button->Style = 7;
    button->ToggleMode = false;
    button->SetBitmaps(normalId, pushedId);
    button->setToolTip(QString::fromUtf8(tip));
    button->update();
}

}  // namespace

CFourierCache::SKey CFourierCache::KeyOf(const std::vector<double>& samples, double timeStep)
{
    // Four chains over every fourth sample, so that their multiplications overlap; each step
    // and the joining of the chains are one-to-one in a sample's bits, so a wave that differs
    // from another in one sample never has its hash.
    std::uint64_t lanes[4] = {0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL, 0xa4093822299f31d0ULL,
                              0x082efa98ec4e6c89ULL};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double v = SampleOrZero(samples[i]);
        // Samples are dealt out in turn: 0, 4, 8 go to lane 0 and sample 5 to lane 1.
        std::uint64_t& lane = lanes[i & 3];
        lane = Mix(lane ^ std::bit_cast<std::uint64_t>(v));
    }
    std::uint64_t hash = lanes[0];
    for (int k = 1; k < 4; ++k) hash = Mix(hash ^ lanes[k]);
    // The time step is compared by its bits, so the same samples with a slightly different step
    // are another entry.
    return {samples.size(), std::bit_cast<std::uint64_t>(timeStep), hash};
}

// The returned pointer leads into m_Entries, so use it before the next Store, which may erase or
// move entries.
const CFourierCache::SSpectrum* CFourierCache::Find(const SKey& key) const
{
    for (const SEntry& e : m_Entries)
        if (e.Key == key) return &e.Spectrum;
    return nullptr;
}

const CFourierCache::SSpectrum* CFourierCache::Find(const std::vector<double>& samples, double timeStep) const
{
    // Hashes the whole record on every call, so the cost grows with the number of samples even on
    // a miss.
    return Find(KeyOf(samples, timeStep));
}

void CFourierCache::Store(const SKey& key, SSpectrum spectrum)
{
    // Removing an entry of the same key first keeps keys unique, and storing a known key again in
    // a full cache pushes no other entry out.
    std::erase_if(m_Entries, [&key](const SEntry& e) { return e.Key == key; });
    // The entry stored longest ago goes; Find does not reorder, so recent use does not protect an
    // entry.
    if (m_Entries.size() >= kMaxEntries) m_Entries.erase(m_Entries.begin());
    m_Entries.push_back({key, std::move(spectrum)});
}

void CFourierCache::Store(const std::vector<double>& samples, double timeStep, SSpectrum spectrum)
{
    Store(KeyOf(samples, timeStep), std::move(spectrum));
}

void CChartPanel::SetupCopyButton(CExpButton* button)
{
    m_CopyButton = button;
    SetupToolButton(button, 383, 415, "グラフの画像コピー");
}

void CChartPanel::SetupSettingsButton(CExpButton* button)
{
    m_SettingsButton = button;
    SetupToolButton(button, 385, 384, "描画設定");
}

QRect CChartPanel::ChartWindowRect() const
{
    // Without a chart window the last known rectangle stands. Otherwise the result is in the
    // owner's coordinates, which is what grab and repaint on the owner expect.
    if (!m_ChartWindow) return ChartRect;
    if (!m_Owner || m_ChartWindow == m_Owner) return QRect(QPoint(0, 0), m_ChartWindow->size());
    return QRect(m_ChartWindow->mapTo(m_Owner, QPoint(0, 0)), m_ChartWindow->size());
}

void CChartPanel::CopyChart()
{
    if (!m_Owner) return;
    const QRect chart = ChartWindowRect();
    // Trims 2 pixels left and right and 4 at top and bottom: a 400 x 300 chart is copied as 396 x
    // 292.
    const int w = chart.width() - 4, h = chart.height() - 8;
    if (w <= 0 || h <= 0) return;  // nothing would be left of the chart
    QImage image = m_Owner->grab(QRect(chart.x() + 2, chart.y() + 4, w, h)).toImage();
    // On a scaled display grab returns device pixels, for example 594 x 438 for 396 x 292 at 150
    // %, so the picture is brought back to the logical size.
    if (image.size() != QSize(w, h))
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(image);
}

bool CChartPanel::IsPointInChart(const QPoint& screenPoint) const
{
    // The copy button doubles as the switch: while it is missing or disabled, no point counts as
    // inside the chart.
    if (!m_CopyButton || !m_CopyButton->isEnabled() || !m_ChartWindow) return false;
    const QRect onScreen(m_ChartWindow->mapToGlobal(QPoint(0, 0)), m_ChartWindow->size());
    return onScreen.contains(screenPoint);
}

void CChartPanel::Repaint()
{
    // The control values are fetched first because repaint draws at once instead of queuing the
    // paint.
    if (TakeValuesFromControls) TakeValuesFromControls();
    if (m_Owner) m_Owner->repaint(ChartWindowRect());
}

void CChartPanel::FillChartBackground(QPainter& dc, const QColor& colour)
{
    ChartRect = ChartWindowRect();
    // The clip is not undone here, so everything drawn afterwards with this painter stays inside
    // the chart.
    dc.setClipRect(ChartRect);
    dc.setBackground(colour);
    dc.setBrush(colour);
    // Qt's outline of a rectangle reaches one pixel beyond its width and height, hence the 1 taken
    // off each.
    dc.drawRect(ChartRect.x(), ChartRect.y(), ChartRect.width() - 1, ChartRect.height() - 1);
    dc.setBrush(Qt::NoBrush);
}

void CChartPanel::SetUpPainter(CDrawTimeAccGal& painter, QPainter& dc)
{
    painter.Dc = &dc;
    painter.Settings = &Settings;
    painter.MarginTop = MarginTop;
    painter.MarginBottom = MarginBottom;
    painter.MarginLeft = MarginLeft;
    painter.MarginRight = MarginRight;
    // Must come after the margins, since the plot rectangle is worked out from them.
    painter.SetChartRect(ChartRect);
}

void CChartPanel::DrawWave(bool fourier, QPainter& dc, const std::vector<double>& samples, double timeStep)
{
    FillChartBackground(dc, Qt::white);
    if (!fourier) {
        SetUpPainter(TimePainter, dc);
        // The range needs the step first: 5000 samples at 0.01 s make an automatic x axis of 50 s.
        TimePainter.TimeStep = timeStep;
        TimePainter.FitRangeToSamples(samples);
        TimePainter.DrawAxes();
        TimePainter.DrawSamples(samples, 1, Settings.TimeColor);
        TimePainter.DrawFrame();
    } else {
        SetUpPainter(FourierPainter, dc);
        LoadFourier(samples, timeStep);
        FourierPainter.FitRangeToData();
        FourierPainter.DrawAxes();
        FourierPainter.DrawSeries(1, Settings.FourierColor);
        FourierPainter.DrawFrame();
    }
}

void CChartPanel::LoadFourier(const std::vector<double>& samples, double timeStep)
{
    // Emptied first so that a cache miss does not show the previous wave's spectrum; EnsureData
    // then fills in its placeholder.
    FourierPainter.FourierPeriods.clear();
    FourierPainter.Amplitudes.clear();
    if (const CFourierCache::SSpectrum* stored = Fourier.Find(samples, timeStep)) {
        FourierPainter.FourierPeriods = stored->Periods;
        FourierPainter.Amplitudes = stored->Amplitudes;
    }
    FourierPainter.EnsureData();
}

void CChartPanel::DrawSpectrum(QPainter& dc)
{
    FillChartBackground(dc, Qt::white);
    SetUpPainter(SpectrumPainter, dc);
    if (!SpectrumPainter.Values.empty()) {
        SpectrumPainter.DrawSpectrumAxes(false);
        SpectrumPainter.DrawSeries(1, Settings.SpectrumColor);
    }
    SpectrumPainter.DrawFrame();
}

void CChartPanel::DrawSpectra(QPainter& dc, const std::vector<CChartSeries>& series)
{
    FillChartBackground(dc, Qt::white);
    SetUpPainter(SpectrumPainter, dc);
    const bool anyPeriods = std::any_of(series.begin(), series.end(),
                                        [](const CChartSeries& s) { return !s.XValues.empty(); });
    // One series with periods is enough for axes; with none, only the background and frame appear.
    if (anyPeriods) {
        SpectrumPainter.DrawSpectraAxes(series);
        for (const CChartSeries& s : series)
            SpectrumPainter.DrawSpectrumLine(s.XValues, s.YValues, s.Width, s.Color, s.PenStyle);
    }
    SpectrumPainter.DrawFrame();
}

void CChartPanel::DrawVisualization(EGraphType type, QPainter& dc, const std::vector<CChartSeries>& series)
{
    FillChartBackground(dc, Qt::white);
    // Leaves the bare background, without the frame that DrawSpectra draws even for an empty list.
    if (series.empty()) return;

    switch (type) {
    case EGraphType::TimeHistory:
        SetUpPainter(TimePainter, dc);
        TimePainter.FitRangeToSeries(series);
        TimePainter.DrawAxes();
        for (const CChartSeries& s : series) {
            // DrawSamples takes the step from the painter, so it is set anew for each series,
            // whose steps may differ.
            TimePainter.TimeStep = s.TimeStep;
            TimePainter.DrawSamples(s.Samples, 1, s.Color);
        }
        TimePainter.DrawFrame();
        break;
    case EGraphType::ResponseSpectrum:
        SetUpPainter(SpectrumPainter, dc);
        // With the floor on, a largest value of 60 counts as 100, so the automatic axis ends at
        // 120 with a RangeFactor of 1.2.
        SpectrumPainter.DrawSpectraAxes(series, true);
        for (const CChartSeries& s : series) {
            if (s.YValues.empty()) continue;
            // Overwrites the painter's own data, which DrawSpectrum reads; after the loop it holds
            // the last series drawn.
            SpectrumPainter.Periods = s.XValues;
            SpectrumPainter.Values = s.YValues;
            SpectrumPainter.DrawSeries(1, s.Color);
        }
        SpectrumPainter.DrawFrame();
        break;
    case EGraphType::FourierSpectrum: {
        SetUpPainter(FourierPainter, dc);
        // Two passes are needed: the shared y range must cover all amplitudes before the first
        // line is drawn, so the spectra are moved out of the painter here and back one by one
        // below.
        std::vector<std::vector<double>> periods, amplitudes;
        for (const CChartSeries& s : series) {
            LoadFourier(s.Samples, s.TimeStep);
            periods.push_back(std::move(FourierPainter.FourierPeriods));
            amplitudes.push_back(std::move(FourierPainter.Amplitudes));
        }
        FourierPainter.FitRangeToSpectra(amplitudes);
        FourierPainter.DrawAxes();
        for (std::size_t i = 0; i < series.size(); ++i) {
            FourierPainter.FourierPeriods = std::move(periods[i]);
            FourierPainter.Amplitudes = std::move(amplitudes[i]);
            FourierPainter.DrawSeries(1, series[i].Color);
        }
        FourierPainter.DrawFrame();
        break;
    }
    }
}

void StretchBitmapToWindow(QPainter& dc, const QWidget* window, const QPixmap& bitmap)
{
    if (!window || bitmap.isNull()) return;
    dc.save();
    dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Fills the whole window rectangle, so the proportions of the bitmap are not kept.
    dc.drawPixmap(window->rect(), bitmap);
    dc.restore();
}

void DrawPictureFrame(QPainter& dc, int x1, int x2, COLORREF colour)
{
    QPen pen(ColorFromRef(colour));
    pen.setWidth(2);
    dc.save();
    dc.setPen(pen);
    // The heights are fixed and only the sides come from the caller. The line is open: with x1 =
    // 10 it starts at (9, 14) and ends at (10, 15).
    const QPoint pts[] = {{x1 - 1, 14}, {x2, 15}, {x2, 238}, {x1, 238}, {x1, 15}};
    dc.drawPolyline(pts, 5);
    dc.restore();
}

void DrawArrowLine(QPainter& dc, int x1, int y1, int x2, int y2, int e)
{
    dc.drawLine(x1, y1, x2, y2);
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A line shorter than the head gets none, which also keeps the division below away from zero.
    if (e < 1 || length < e || length == 0.0) return;
    // (ux, uy) is the line's direction at length e, so the head is e long and 0.8 e wide. From (0,
    // 0) to (30, 40) with e = 10 it is (6, 8), and the rear corners lie at (20.8, 34.4) and (27.2,
    // 29.6) before conversion to integers.
    const double ux = dx * e / length, uy = dy * e / length;
    const QPoint head[] = {
        {x2, y2},
        {zplat::ClampToInt(x2 - ux - 0.4 * uy), zplat::ClampToInt(y2 - uy + 0.4 * ux)},
        {zplat::ClampToInt(x2 - ux + 0.4 * uy), zplat::ClampToInt(y2 - uy - 0.4 * ux)},
    };
    dc.save();
    // The fill is black whatever the pen; the head's outline keeps the caller's pen.
    dc.setBrush(Qt::black);
    dc.drawPolygon(head, 3);
    dc.restore();
}
