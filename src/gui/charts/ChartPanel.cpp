#include "charts/ChartPanel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/ExpButton.h"
#include "platform/Numbers.h"

namespace {

// Whether `samples`, with blank ones as 0, are bit for bit `stored`.
bool SameSamples(const std::vector<double>& samples, const std::vector<double>& stored)
{
    if (samples.size() != stored.size()) return false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double v = SampleOrZero(samples[i]);
        if (std::memcmp(&v, &stored[i], sizeof v) != 0) return false;
    }
    return true;
}

// Whether a stored wave (its samples and time step) is the wave `samples` at `timeStep`.
bool SameWave(const std::vector<double>& storedSamples, double storedStep,
              const std::vector<double>& samples, double timeStep)
{
    return std::memcmp(&storedStep, &timeStep, sizeof timeStep) == 0 &&
           SameSamples(samples, storedSamples);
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

const CFourierCache::SSpectrum* CFourierCache::Find(const std::vector<double>& samples,
                                                   double timeStep) const
{
    for (const SEntry& e : m_Entries)
        if (SameWave(e.Samples, e.TimeStep, samples, timeStep)) return &e.Spectrum;
    return nullptr;
}

void CFourierCache::Store(const std::vector<double>& samples, double timeStep, SSpectrum spectrum)
{
    std::vector<double> key = SamplesForComputing(samples);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (SameWave(it->Samples, it->TimeStep, key, timeStep)) {
            m_Entries.erase(it);
            break;
        }
    if (m_Entries.size() >= kMaxEntries) m_Entries.erase(m_Entries.begin());
    m_Entries.push_back({std::move(key), timeStep, std::move(spectrum)});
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
    if (!m_ChartWindow) return ChartRect;
    if (!m_Owner || m_ChartWindow == m_Owner) return QRect(QPoint(0, 0), m_ChartWindow->size());
    return QRect(m_ChartWindow->mapTo(m_Owner, QPoint(0, 0)), m_ChartWindow->size());
}

void CChartPanel::CopyChart()
{
    if (!m_Owner) return;
    const QRect chart = ChartWindowRect();
    const int w = chart.width() - 4, h = chart.height() - 8;
    if (w <= 0 || h <= 0) return;  // nothing would be left of the chart
    QImage image = m_Owner->grab(QRect(chart.x() + 2, chart.y() + 4, w, h)).toImage();
    if (image.size() != QSize(w, h))
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(image);
}

bool CChartPanel::IsPointInChart(const QPoint& screenPoint) const
{
    if (!m_CopyButton || !m_CopyButton->isEnabled() || !m_ChartWindow) return false;
    const QRect onScreen(m_ChartWindow->mapToGlobal(QPoint(0, 0)), m_ChartWindow->size());
    return onScreen.contains(screenPoint);
}

void CChartPanel::RedrawChart()
{
    if (TakeValuesFromControls) TakeValuesFromControls();
    if (m_Owner) m_Owner->repaint(ChartWindowRect());
}

void CChartPanel::FillChartBackground(QPainter& dc, const QColor& colour)
{
    ChartRect = ChartWindowRect();
    dc.setClipRect(ChartRect);
    dc.setBackground(colour);
    dc.setBrush(colour);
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
    painter.SetChartRect(ChartRect);
}

void CChartPanel::DrawWave(bool fourier, QPainter& dc)
{
    FillChartBackground(dc, Qt::white);
    if (!fourier) {
        SetUpPainter(TimePainter, dc);
        TimePainter.Samples = WaveSamples;
        TimePainter.TimeStep = WaveTimeStep;
        TimePainter.FitRangeToData();
        TimePainter.DrawAxes();
        TimePainter.DrawSeries(1, Settings.TimeColor);
        TimePainter.DrawFrame();
    } else {
        SetUpPainter(FourierPainter, dc);
        LoadFourier(WaveSamples, WaveTimeStep);
        FourierPainter.FitRangeToData();
        FourierPainter.DrawAxes();
        FourierPainter.DrawSeries(1, Settings.FourierColor);
        FourierPainter.DrawFrame();
    }
}

void CChartPanel::LoadFourier(const std::vector<double>& samples, double timeStep)
{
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
    if (anyPeriods) {
        SpectrumPainter.DrawSpectraAxes(series);
        for (const CChartSeries& s : series)
            SpectrumPainter.DrawSpectrumLine(s.XValues, s.YValues, s.Width, s.Color, s.PenStyle);
    }
    SpectrumPainter.DrawFrame();
}

void CChartPanel::DrawVisualization(int type, QPainter& dc, const std::vector<CChartSeries>& series)
{
    FillChartBackground(dc, Qt::white);
    if (series.empty()) return;

    if (type == 0) {
        SetUpPainter(TimePainter, dc);
        TimePainter.FitRangeToSeries(series);
        TimePainter.DrawAxes();
        for (const CChartSeries& s : series) {
            TimePainter.Samples = s.Samples;
            TimePainter.TimeStep = s.TimeStep;
            TimePainter.DrawSeries(1, s.Color);
        }
        TimePainter.DrawFrame();
    } else if (type == 1) {
        SetUpPainter(SpectrumPainter, dc);
        SpectrumPainter.DrawSpectraAxes(series, true);
        for (const CChartSeries& s : series) {
            if (s.YValues.empty()) continue;
            SpectrumPainter.Periods = s.XValues;
            SpectrumPainter.Values = s.YValues;
            SpectrumPainter.DrawSeries(1, s.Color);
        }
        SpectrumPainter.DrawFrame();
    } else if (type == 2) {
        SetUpPainter(FourierPainter, dc);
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
    } else {
        SetUpPainter(TimePainter, dc);
        TimePainter.DrawFrame();
    }
}

void StretchBitmapToWindow(QPainter& dc, const QWidget* window, const QPixmap& bitmap)
{
    if (!window || bitmap.isNull()) return;
    dc.save();
    dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
    dc.drawPixmap(window->rect(), bitmap);
    dc.restore();
}

void DrawPictureFrame(QPainter& dc, int x1, int x2, COLORREF colour)
{
    QPen pen(ColorFromRef(colour));
    pen.setWidth(2);
    dc.save();
    dc.setPen(pen);
    const QPoint pts[] = {{x1 - 1, 14}, {x2, 15}, {x2, 238}, {x1, 238}, {x1, 15}};
    dc.drawPolyline(pts, 5);
    dc.restore();
}

void DrawArrowLine(QPainter& dc, int x1, int y1, int x2, int y2, int e)
{
    dc.drawLine(x1, y1, x2, y2);
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (e < 1 || length < e || length == 0.0) return;
    const double ux = dx * e / length, uy = dy * e / length;
    const QPoint head[] = {
        {x2, y2},
        {zplat::ClampToInt(x2 - ux - 0.4 * uy), zplat::ClampToInt(y2 - uy + 0.4 * ux)},
        {zplat::ClampToInt(x2 - ux + 0.4 * uy), zplat::ClampToInt(y2 - uy - 0.4 * ux)},
    };
    dc.save();
    dc.setBrush(Qt::black);
    dc.drawPolygon(head, 3);
    dc.restore();
}
