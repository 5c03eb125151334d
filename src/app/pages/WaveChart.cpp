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
