#pragma once
// The chart part that every chart page embeds by value. It is not a window: it binds the
// page's chart frame (whose rectangle is the chart area) and the copy and drawing-settings
// buttons, keeps a working copy of the chart's settings block, one painter of each kind and
// the Fourier spectra of the waves it shows, and offers the drawing entry points that the page
// calls from its paint handler (the waves themselves stay the pages').
//
// Painting: the page paints the chart on itself, at the frame's place, so the frame must be a
// plain child widget that draws nothing (no auto-filled background). A page may instead bind
// the frame as both owner and chart window and paint in the frame's own paint handler; the
// chart rectangle is then the frame's whole area.
#include <QColor>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <vector>

#include "charts/ChartPainters.h"
#include "controls/ExpButton.h"
#include "document/WaveRecord.h"

class QPainter;
class QPixmap;
class QWidget;

// What a wave chart shows of its waves, in the order of the pages' graph-type radios.
enum class EGraphType { TimeHistory, ResponseSpectrum, FourierSpectrum };
inline constexpr int kGraphTypeCount = 3;

// Fourier spectra of the waves a chart shows, kept while the waves stay the same: the page
// computes them before the chart is drawn (never a paint) and a paint looks them up. A wave is
// known by its samples (blank ones as 0, SamplesForComputing) and its time step, through a key
// of a few numbers: the cache keeps no copy of a wave, and a lookup reads the wave once,
// whatever it holds. The cache keeps the few latest spectra only.
class CFourierCache {
public:
    struct SSpectrum {
        std::vector<double> Periods;
        std::vector<double> Amplitudes;
    };
    // What identifies a wave: its length, its time step and a 64-bit hash of its samples
    // (blank ones as 0) that any change of a single sample changes.
    struct SKey {
        std::size_t Count = 0;
        std::uint64_t TimeStepBits = 0;
        std::uint64_t Hash = 0;
        bool operator==(const SKey&) const = default;
    };
    static SKey KeyOf(const std::vector<double>& samples, double timeStep);

    // The stored spectrum of the wave, or null.
    const SSpectrum* Find(const SKey& key) const;
    const SSpectrum* Find(const std::vector<double>& samples, double timeStep) const;
    // Stores the spectrum of the wave, replacing the oldest one when the cache is full.
    void Store(const SKey& key, SSpectrum spectrum);
    void Store(const std::vector<double>& samples, double timeStep, SSpectrum spectrum);

    static constexpr std::size_t kMaxEntries = 4;

private:
    struct SEntry {
        SKey Key;
        SSpectrum Spectrum;
    };
    std::vector<SEntry> m_Entries;  // oldest first
};

class CChartPanel {
public:
    CChartPanel() = default;
    virtual ~CChartPanel() = default;
    CChartPanel(const CChartPanel&) = delete;
    CChartPanel& operator=(const CChartPanel&) = delete;

    // The page that embeds the panel, and its chart frame.
    void SetOwner(QWidget* owner) { m_Owner = owner; }
    QWidget* GetOwner() const { return m_Owner; }
    void SetChartWindow(QWidget* window) { m_ChartWindow = window; }
    QWidget* GetChartWindow() const { return m_ChartWindow; }

    // Binds the tool buttons: their pictures and tooltips ("グラフの画像コピー", "描画設定").
    void SetupCopyButton(CExpButton* button);
    void SetupSettingsButton(CExpButton* button);
    CExpButton* GetCopyButton() const { return m_CopyButton; }
    CExpButton* GetSettingsButton() const { return m_SettingsButton; }

    // The chart area less 2 pixels left and right and 4 above and below, as an image on the
    // clipboard. A chart too small to keep anything is not copied.
    void CopyChart();
    // Whether a screen point lies on the chart while the copy button is enabled (the pages'
    // context menus).
    bool IsPointInChart(const QPoint& screenPoint) const;
    // Takes the owner's values from its controls, then repaints the chart area at once.
    void Repaint();

    // Stores the chart frame's rectangle (owner coordinates) as the chart rectangle, clips
    // the painter to it and fills it with the colour, outlined with the painter's pen.
    void FillChartBackground(QPainter& dc, const QColor& colour);

    // A wave (+Infinity marks a blank sample) as a time history, or as its Fourier spectrum
    // as stored in Fourier (drawn as an empty spectrum while it is not stored). The samples
    // are drawn where they lie: a long record costs a paint no copy.
    void DrawWave(bool fourier, QPainter& dc, const std::vector<double>& samples, double timeStep);
    // The response spectrum held by the spectrum painter (Periods, Values).
    void DrawSpectrum(QPainter& dc);
    // Several response spectra on common axes, each with its width, colour and pen style.
    void DrawSpectra(QPainter& dc, const std::vector<CChartSeries>& series);
    // The result charts: time histories, response spectra or Fourier spectra (each series' as
    // stored in Fourier; one not stored is drawn as an empty spectrum).
    void DrawVisualization(EGraphType type, QPainter& dc, const std::vector<CChartSeries>& series);

    // The chart frame's rectangle in owner coordinates (the stored one when there is none).
    QRect ChartWindowRect() const;

    // Working settings block; the page copies the document's block in before each drawing.
    CGraphSettings Settings;
    CDrawTimeAccGal TimePainter;
    CDrawFreqAccSpec SpectrumPainter;
    CDrawFourier FourierPainter;

    // The Fourier spectra the chart draws; the pages fill it (ComputeShownFourier).
    CFourierCache Fourier;

    // Chart rectangle in owner coordinates, refreshed by FillChartBackground.
    QRect ChartRect;
    int MarginTop = 28, MarginBottom = 32, MarginLeft = 44, MarginRight = 16;

    // Called by Repaint first: the owner reads its controls into its members.
    std::function<void()> TakeValuesFromControls;

private:
    void SetUpPainter(CDrawTimeAccGal& painter, QPainter& dc);
    // The wave's stored Fourier spectrum into the Fourier painter; an empty spectrum
    // (CDrawFourier::EnsureData) while none is stored.
    void LoadFourier(const std::vector<double>& samples, double timeStep);

    QPointer<QWidget> m_Owner;
    QPointer<QWidget> m_ChartWindow;
    QPointer<CExpButton> m_CopyButton;
    QPointer<CExpButton> m_SettingsButton;
};

// Draws the picture stretched over the whole of `window` (the painter paints on it).
void StretchBitmapToWindow(QPainter& dc, const QWidget* window, const QPixmap& bitmap);
// A 2-pixel frame in the colour from (x1 - 1, 14) to (x2, 15), (x2, 238), (x1, 238), (x1, 15).
void DrawPictureFrame(QPainter& dc, int x1, int x2, COLORREF colour);
// A line with the painter's pen and, when e >= 1 and the line is at least e long, a filled
// black arrow head e long and 0.8 e wide at its end.
void DrawArrowLine(QPainter& dc, int x1, int y1, int x2, int y2, int e);
