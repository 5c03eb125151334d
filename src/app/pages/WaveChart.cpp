#include "pages/WaveChart.h"

#include "charts/WavePanel.h"
#include "document/TessvanDoc.h"
#include "pages/SpectrumJob.h"

void DrawRegisteredWave(CWavePanel& chart, CTessvanDoc& doc, const std::string& name, int graphType,
                        QPainter& dc)
{
    const CWaveRecord* wave = doc.Waves.Find(name);
    if (wave == nullptr) return;
    chart.Settings = wave->GraphSettings;
    if (graphType != 1) {
        chart.WaveSamples = SamplesForComputing(wave->Samples);
        chart.WaveTimeStep = wave->TimeStep;
        chart.DrawWave(graphType == 2, dc);
        return;
    }
    if (NeedsSpectrum(*wave)) {
        std::vector<double> periods, values;
        ComputeWaveResponseSpectrum(wave->Samples, wave->TimeStep, periods, values);
        doc.Waves.SetSpectrumPeriods(name, periods);
        doc.Waves.SetSpectrumValues(name, values);
        doc.Waves.SetSpectrumComputed(name, true);
        doc.SetModifiedFlag(true);
    }
    std::vector<double> periods = doc.Waves.GetSpectrumPeriods(name);
    std::vector<double> values = doc.Waves.GetSpectrumValues(name);
    if (periods.empty() || values.empty()) {
        periods.push_back(0.0);
        values.push_back(1000.0);
    }
    chart.SpectrumPainter.Periods = std::move(periods);
    chart.SpectrumPainter.Values = std::move(values);
    chart.DrawSpectrum(dc);
}
