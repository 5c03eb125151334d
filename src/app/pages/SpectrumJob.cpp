/*
 * Runs the spectrum and adjustment computations behind the pages. Each job follows the same path:
 * inputs are copied on the calling thread, the computation works on the copies, and results are
 * stored only after it has succeeded, so neither the document nor the chart cache is touched by a
 * worker. Response spectra and adjusted waves go to the document, Fourier spectra to the chart's
 * cache.
 */
#include "pages/SpectrumJob.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartPanel.h"
#include "compute/ResponseSpectrum.h"
#include "compute/SpectrumFit.h"
#include "controls/Dialogs.h"
#include "document/TessvanDoc.h"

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
    // A wave flagged as computed whose value list is empty passes this test, since all_of is true
    // for an empty range, and is not computed again.
    return !std::all_of(wave.SpectrumValues.begin(), wave.SpectrumValues.end(),
                        [](double v) { return std::isfinite(v); });
}

void ComputeJobSpectra(SSpectrumJob& job)
{
    for (SSpectrumJob::SWave& w : job.Waves)
        ComputeWaveResponseSpectrum(w.Samples, w.TimeStep, w.Periods, w.Values);
}

bool RunSpectrumJob(CDlgProgress& dialog, CTessvanDoc& doc,
                    const std::function<bool(const CWaveRecord&)>& which,
                    const SWorkerSettings& settings)
{
    SSpectrumJob job;
    // An empty `which` accepts every record. Name, step and samples are copied, so the worker does
    // not read the document.
    for (const CWaveRecord& r : doc.Waves.Records)
        if ((!which || which(r)) && NeedsSpectrum(r))
            job.Waves.push_back({r.Name, r.TimeStep, r.Samples, {}, {}});
    if (job.Waves.empty()) return false;

    const SWorkerOutcome outcome = RunWorkerWithProgress(
        dialog,
        [&job] {
            ComputeJobSpectra(job);
            return true;
        },
        settings);
    if (!outcome.Success) {
        zgui::ShowWarning(QString::fromUtf8("加速度応答スペクトルの計算に失敗しました。"),
                          dialog.parentWidget());
        // True means that a job ran, not that it succeeded. The waves keep their old state, so
        // NeedsSpectrum still holds for them and a later call tries again.
        return true;
    }
    // Results go back by name, not by a pointer to the record. The computed flag is set last, once
    // periods and values are in place.
    for (const SSpectrumJob::SWave& w : job.Waves) {
        doc.Waves.SetSpectrumPeriods(w.Name, w.Periods);
        doc.Waves.SetSpectrumValues(w.Name, w.Values);
        doc.Waves.SetSpectrumComputed(w.Name, true);
    }
    doc.SetModifiedFlag(true);
    return true;
}

bool RunSpectrumJobFor(CDlgProgress& dialog, CTessvanDoc& doc, const std::string& name,
                       const SWorkerSettings& settings)
{
    // Only the first record of the name: the one its setters and the pages address.
    const CWaveRecord* wave = doc.Waves.Find(name);
    // Comparing addresses picks out one record even when names repeat. If Find gives nullptr no
    // record matches, and the call returns false without a dialog.
    return RunSpectrumJob(dialog, doc, [wave](const CWaveRecord& r) { return &r == wave; }, settings);
}

bool RunFourierJob(CDlgProgress& dialog, CChartPanel& chart, const std::vector<CChartSeries>& series)
{
    struct SWave {
        CFourierCache::SKey Key;
        std::vector<double> Samples;
        double TimeStep = 0.0;
        CFourierCache::SSpectrum Spectrum;
    };
    std::vector<SWave> waves;
    std::size_t total = 0;
    for (const CChartSeries& s : series) {
        const CFourierCache::SKey key = CFourierCache::KeyOf(s.Samples, s.TimeStep);
        // Spectra already in the cache are skipped and do not count towards the total below.
        if (chart.Fourier.Find(key) != nullptr) continue;
        waves.push_back({key, s.Samples, s.TimeStep, {}});
        total += s.Samples.size();
    }
    if (waves.empty()) return false;

    const auto compute = [&waves] {
        for (SWave& w : waves)
            ComputeWaveFourierSpectrum(w.Samples, w.TimeStep, w.Spectrum.Periods, w.Spectrum.Amplitudes);
        return true;
    };
    // A short wave takes a few milliseconds on this thread, a long one a worker behind the
    // dialog; either way an exception is a failure, not the end of the program.
    SWorkerSettings settings;
    settings.PauseMs = 0;  // the chart waits for it: no pause after the computation
    // The limit applies to the sum of the uncached waves: two of 70000 samples make 140000, above
    // 131072, and go to the worker; with one of them cached, the other is computed on this thread.
    const SWorkerOutcome outcome = total < kFourierWorkerSamples ? RunCatchingExceptions(compute)
                                                                 : RunWorkerWithProgress(dialog, compute, settings);
    if (!outcome.Success) {
        zgui::ShowWarning(QString::fromUtf8("フーリエスペクトルの計算に失敗しました。"), dialog.parentWidget());
        // Unlike RunSpectrumJob, a failure returns false here, as the result tells whether spectra
        // were computed.
        return false;
    }
    // The spectra are moved out, as `waves` is not used again.
    for (SWave& w : waves) chart.Fourier.Store(w.Key, std::move(w.Spectrum));
    return true;
}

SAdjustmentJob MakeAdjustmentJob(const CTessvanDoc& doc, const std::string& name)
{
    SAdjustmentJob job;
    job.Name = name;
    job.TimeStep = doc.Waves.GetTimeStep(name);
    // The samples are already cleaned of blanks here because the fit receives them directly,
    // without a wrapper that would do it.
    job.Samples = SamplesForComputing(doc.Waves.GetSamples(name));
    job.Iterations = doc.IterationCount;
    job.Tolerance = doc.Tolerance;
    return job;
}

bool RunAdjustmentJob(CDlgProgress& dialog, CTessvanDoc& doc, SAdjustmentJob& job,
                      const SWorkerSettings& settings)
{
    // Reset first, so that a job used again cannot carry over an earlier success when the worker
    // fails before the fit ends.
    job.Converged = false;
    const SWorkerOutcome outcome = RunWorkerWithProgress(
        dialog,
        [&job] {
            job.Converged = FitWaveToTargetSpectrum(job.Iterations, job.Samples, job.TargetPeriods,
                                                    job.TargetValues, job.AdjustedSamples, job.Tolerance,
                                                    job.TimeStep);
            // Without convergence the adjusted wave is not stored, so its spectrum is not computed
            // either.
            if (job.Converged)
                ComputeWaveResponseSpectrum(job.AdjustedSamples, job.TimeStep, job.AdjustedPeriods,
                                            job.AdjustedValues);
            return job.Converged;
        },
        settings);
    if (!outcome.Success || !job.Converged) return false;
    // Samples, periods and values are stored before the adjusted flag that announces them.
    doc.SetWaveAdjustedSamples(job.Name, job.AdjustedSamples);
    doc.SetWaveAdjustedSpectrumPeriods(job.Name, job.AdjustedPeriods);
    doc.SetWaveAdjustedSpectrumValues(job.Name, job.AdjustedValues);
    doc.Waves.SetAdjusted(job.Name, true);
    doc.SetModifiedFlag(true);
    return true;
}

void WarnAdjustmentFailed(QWidget* parent)
{
    zgui::ShowWarning(QString::fromUtf8("地震波形調整の計算に失敗しました。"), parent);
}

double SpectrumPeak(const std::vector<double>& values)
{
    // max_element returns the end iterator for an empty range, which must not be dereferenced.
    if (values.empty()) return 0.0;
    return *std::max_element(values.begin(), values.end());
}

std::string FaultCurveLabel(bool equivalent, const std::string& faultName, int segmentCount,
                            int segment)
{
    std::string label = equivalent ? "(等価震源距離)" : "(最短距離)";
    // `segment` counts from 0 and the label from 1: segment 0 of 3 of fault A, equivalent
    // distance, gives "(等価震源距離)(1)A".
    if (segmentCount != 1) {
        label.push_back('(');
        label.append(std::to_string(segment + 1));
        label.push_back(')');
    }
    label.append(faultName);
    return label;
}
