// Repaint time of the charts: a 40 000-sample time history, a 20 000-point response spectrum
// (logarithmic and linear period axes), the Fourier chart of the 40 000-sample wave (the
// transform the page runs before the chart is drawn, then repaints) and four result time histories, each drawn into
// an 800 x 500 image as the page's paint handler does; and the wave grid filled with the
// 40 000 samples and read back.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "charts/WavePanel.h"
#include "compute/ResponseSpectrum.h"

namespace {

std::vector<double> Wave(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 80.0);
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = noise(rng) * std::sin(M_PI * static_cast<double>(i) / static_cast<double>(n));
    return v;
}

double Milliseconds(const std::function<void()>& f, int repeats)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) f();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count() / repeats;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QWidget page;
    page.resize(820, 520);
    QWidget frame(&page);
    frame.setGeometry(10, 10, 800, 500);
    CChartPanel panel;
    panel.SetOwner(&page);
    panel.SetChartWindow(&frame);
    QImage img(page.size(), QImage::Format_RGB32);
    auto paint = [&](const std::function<void(QPainter&)>& draw) {
        return [&img, draw] {
            QPainter dc(&img);
            draw(dc);
        };
    };
    const int repeats = 50;

    const std::vector<double> wave = Wave(40000, 1);
    const double timeStep = 0.005;
    const double time = Milliseconds(paint([&](QPainter& dc) { panel.DrawWave(false, dc, wave, timeStep); }), repeats);

    // The page computes the spectrum for the chart before it is drawn.
    const double firstFourier = Milliseconds(
        [&] {
            CFourierCache::SSpectrum f;
            ComputeFourierSpectrum(wave, timeStep, f.Periods, f.Amplitudes);
            panel.Fourier.Store(wave, timeStep, std::move(f));
        },
        1);
    const double fourier = Milliseconds(paint([&](QPainter& dc) { panel.DrawWave(true, dc, wave, timeStep); }), repeats);

    std::vector<double> periods(20000), values(20000);
    for (std::size_t k = 0; k < periods.size(); ++k) {
        periods[k] = 100.0 / static_cast<double>(k + 1);
        values[k] = 800.0 * std::exp(-std::pow(std::log10(periods[k]) + 0.7, 2.0)) +
                    50.0 * std::sin(static_cast<double>(k));
    }
    panel.SpectrumPainter.Periods = periods;
    panel.SpectrumPainter.Values = values;
    const double spectrumLog = Milliseconds(paint([&](QPainter& dc) { panel.DrawSpectrum(dc); }), repeats);
    panel.Settings.SpectrumLogPeriod = 0;
    const double spectrumLin = Milliseconds(paint([&](QPainter& dc) { panel.DrawSpectrum(dc); }), repeats);
    panel.Settings.SpectrumLogPeriod = 1;

    std::vector<CChartSeries> series(4);
    for (std::size_t i = 0; i < series.size(); ++i) {
        series[i].Samples = Wave(40000, static_cast<unsigned>(i + 2));
        series[i].TimeStep = 0.005;
        series[i].Color = MakeRgb(50 * static_cast<unsigned>(i), 50, 255);
    }
    const double results = Milliseconds(
        paint([&](QPainter& dc) { panel.DrawVisualization(EGraphType::TimeHistory, dc, series); }), repeats);

    // The wave panel's grid filled with the 40 000 samples and read back (page refresh).
    CWavePanel wavePanel;
    CSpread7 grid(&page);
    CExpEdit step(&page);
    step.setText(QStringLiteral("0.005"));
    wavePanel.SetDataGrid(&grid);
    wavePanel.TimeEdit = &step;
    const double fill = Milliseconds([&] { wavePanel.SetSamples(wave); }, 5);
    std::vector<double> back;
    const double read = Milliseconds([&] { back = wavePanel.GetSamples(); }, 5);

    std::printf("chart repaint, 800 x 500, mean of %d paints\n", repeats);
    std::printf("  time history, 40000 samples            %8.2f ms\n", time);
    std::printf("  Fourier spectrum for the chart (FFT)    %8.2f ms\n", firstFourier);
    std::printf("  Fourier chart, repaint                  %8.2f ms\n", fourier);
    std::printf("  response spectrum, 20000 points, log    %8.2f ms\n", spectrumLog);
    std::printf("  response spectrum, 20000 points, linear %8.2f ms\n", spectrumLin);
    std::printf("  4 result time histories of 40000        %8.2f ms\n", results);
    std::printf("wave grid, 40000 samples: fill %.1f ms, read back %.1f ms\n", fill, read);
    return 0;
}
