/*
 * Looks a registered wave up by name in the document and hands its data to the chart panel. Each
 * function does its own lookup and keeps no pointer afterwards, and the document is taken as const
 * throughout. Drawing copies the wave's settings into the panel first, then takes either the
 * time-domain and Fourier path or the response-spectrum path.
 */
#include "pages/WaveChart.h"

#include "charts/WavePanel.h"
#include "document/TessvanDoc.h"
#include "pages/SpectrumJob.h"

std::vector<CChartSeries> RegisteredWaveSeries(const CTessvanDoc& doc, const std::string& name)
{
    const CWaveRecord* wave = doc.Waves.Find(name);
    if (wave == nullptr) return {};
    CChartSeries s;
    s.Samples = wave->Samples;
    s.TimeStep = wave->TimeStep;
    return {std::move(s)};
}

void DrawRegisteredWave(CWavePanel& chart, const CTessvanDoc& doc, const std::string& name, EGraphType graphType,
                        QPainter& dc)
{
    const CWaveRecord* wave = doc.Waves.Find(name);
    if (wave == nullptr) return;
    chart.Settings = wave->GraphSettings;
    if (graphType != EGraphType::ResponseSpectrum) {
        chart.DrawWave(graphType == EGraphType::FourierSpectrum, dc, wave->Samples, wave->TimeStep);
        return;
    }
    std::vector<double> periods, values;
    // When the spectrum is still due, both vectors stay empty, which leads into the same one-point
    // fallback as a stored but empty spectrum.
    if (!NeedsSpectrum(*wave)) {
        periods = wave->SpectrumPeriods;
        values = wave->SpectrumValues;
    }
    if (periods.empty() || values.empty()) {
        periods.assign(1, 0.0);
        values.assign(1, 1000.0);
    }
    chart.SpectrumPainter.Periods = std::move(periods);
    chart.SpectrumPainter.Values = std::move(values);
    chart.DrawSpectrum(dc);
}

void ShowRegisteredSamples(CWavePanel& chart, const CTessvanDoc& doc, const std::string& name,
                           std::vector<double>* shown)
{
    const CWaveRecord* record = doc.Waves.Find(name);
    // A given `shown` wins even if the name is not registered, and its contents are moved out, so
    // the caller must not rely on them afterwards.
    if (shown != nullptr)
        chart.SetSamples(std::move(*shown));
    else if (record != nullptr)
        chart.SetSamples(record->Samples);
    else
        chart.SetSamples(std::vector<double>());
}

void ShowRegisteredPeaks(CWavePanel& chart, const CTessvanDoc& doc, const std::string& name)
{
    double maxValue = 0.0, maxTime = 0.0, minValue = 0.0, minTime = 0.0;
    doc.Waves.GetMaxSample(name, maxValue, maxTime);
    doc.Waves.GetMinSample(name, minValue, minTime);
    chart.ShowPeakValues(maxValue, maxTime, minValue, minTime);
}
