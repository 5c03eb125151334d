#include "pages/SpectrumJob.h"

#include <algorithm>
#include <cmath>

#include "compute/ResponseSpectrum.h"
#include "compute/SpectrumFit.h"
#include "controls/Dialogs.h"
#include "document/TessvanDoc.h"

std::vector<double> SamplesForComputing(const std::vector<double>& samples)
{
    std::vector<double> out(samples);
    for (double& v : out)
        if (!std::isfinite(v)) v = 0.0;
    return out;
}

void ComputeWaveResponseSpectrum(const std::vector<double>& samples, double timeStep,
                                 std::vector<double>& periods, std::vector<double>& values)
{
    ComputeAccelerationResponseSpectrum(SamplesForComputing(samples), timeStep, periods, values);
}

void ComputeWaveFourierSpectrum(const std::vector<double>& samples, double timeStep,
                                std::vector<double>& periods, std::vector<double>& amplitudes)
{
    ComputeFourierSpectrum(SamplesForComputing(samples), timeStep, periods, amplitudes);
}

bool NeedsSpectrum(const CWaveRecord& wave)
{
    if (!wave.SpectrumComputed) return true;
    return !std::all_of(wave.SpectrumValues.begin(), wave.SpectrumValues.end(),
                        [](double v) { return std::isfinite(v); });
}

bool ComputeJobSpectra(SSpectrumJob& job)
{
    for (SSpectrumJob::SWave& w : job.Waves)
        ComputeWaveResponseSpectrum(w.Samples, w.TimeStep, w.Periods, w.Values);
    job.Success = true;
    return true;
}

bool RunSpectrumJob(CDlgProgress& dialog, CTessvanDoc& doc,
                    const std::function<bool(const CWaveRecord&)>& which,
                    const SWorkerSettings& settings)
{
    SSpectrumJob job;
    for (const CWaveRecord& r : doc.Waves.Records)
        if ((!which || which(r)) && NeedsSpectrum(r))
            job.Waves.push_back({r.Name, r.TimeStep, r.Samples, {}, {}});
    if (job.Waves.empty()) return false;

    const SWorkerOutcome outcome =
        RunWorkerWithProgress(dialog, [&job] { return ComputeJobSpectra(job); }, settings);
    if (!outcome.Success || !job.Success) {
        zgui::ShowWarning(QString::fromUtf8("加速度応答スペクトルの計算に失敗しました。"),
                          dialog.parentWidget());
        return true;
    }
    for (const SSpectrumJob::SWave& w : job.Waves) {
        doc.Waves.SetSpectrumPeriods(w.Name, w.Periods);
        doc.Waves.SetSpectrumValues(w.Name, w.Values);
        doc.Waves.SetSpectrumComputed(w.Name, true);
    }
    doc.SetModifiedFlag(true);
    return true;
}

bool FitWaveAndComputeSpectrum(int iterations, double tolerance, double timeStep,
                               const std::vector<double>& samples, const std::vector<double>& targetPeriods,
                               const std::vector<double>& targetValues, std::vector<double>& adjusted,
                               std::vector<double>& adjustedPeriods, std::vector<double>& adjustedValues)
{
    if (!FitWaveToTargetSpectrum(iterations, samples, targetPeriods, targetValues, adjusted, tolerance, timeStep))
        return false;
    ComputeWaveResponseSpectrum(adjusted, timeStep, adjustedPeriods, adjustedValues);
    return true;
}

double SpectrumPeak(const std::vector<double>& values)
{
    if (values.empty()) return 0.0;
    return *std::max_element(values.begin(), values.end());
}

std::string FaultCurveLabel(bool equivalent, const std::string& faultName, int segmentCount,
                            int segment)
{
    std::string label = equivalent ? "(等価震源距離)" : "(最短距離)";
    if (segmentCount != 1) {
        label.push_back('(');
        label.append(std::to_string(segment + 1));
        label.push_back(')');
    }
    label.append(faultName);
    return label;
}
