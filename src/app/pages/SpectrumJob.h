#pragma once
// How the pages compute spectra from a wave, in one place: the response-spectrum job run
// behind the dialog "加速度応答スペクトルの計算中です。", the amplitude adjustment of both work
// modes behind "振幅調整の計算中です。", and the area and peak shown in the spectrum tables.
//
// Every spectrum and fit is computed from SamplesForComputing (blank or otherwise non-finite
// samples count as 0); the numeric kernels themselves take samples as given. Spectra are
// computed on a worker when a page needs them, never while a chart is painted: a paint draws
// what the document holds.
#include <functional>
#include <string>
#include <vector>

#include "controls/ProgressDialogs.h"
#include "document/WaveRecord.h"

class CChartPanel;
class CTessvanDoc;
struct CChartSeries;
class QWidget;

// The acceleration response spectrum and the Fourier spectrum of a wave's samples, blank
// samples as 0.
void ComputeWaveResponseSpectrum(const std::vector<double>& samples, double timeStep,
                                 std::vector<double>& periods, std::vector<double>& values);
void ComputeWaveFourierSpectrum(const std::vector<double>& samples, double timeStep,
                                std::vector<double>& periods, std::vector<double>& amplitudes);

// Whether the wave's stored response spectrum must be computed: not computed yet, or
// holding a value that is not a finite number (a spectrum taken over blank samples by an
// earlier version of the program).
bool NeedsSpectrum(const CWaveRecord& wave);

// The job of the worker: copies of the waves that need a spectrum, and their spectra.
struct SSpectrumJob {
    struct SWave {
        std::string Name;
        double TimeStep = 0.0;
        std::vector<double> Samples;
        // Outputs.
        std::vector<double> Periods;
        std::vector<double> Values;
    };
    std::vector<SWave> Waves;
};

// The worker: the response spectrum of every wave of the job; touches nothing else. It cannot
// fail short of an exception, which the hand-off reports as a failure.
void ComputeJobSpectra(SSpectrumJob& job);

// The spectrum job of the pages: every registered wave for which `which` holds and whose
// spectrum is needed (NeedsSpectrum) is computed on the worker behind `dialog`; afterwards, on
// the UI thread, the spectra are stored in the waves (SpectrumPeriods, SpectrumValues,
// SpectrumComputed) and the document is marked modified. When the worker fails nothing is
// stored and a warning says so. Returns whether a job ran (false when no wave needed a
// spectrum: then no dialog is shown).
bool RunSpectrumJob(CDlgProgress& dialog, CTessvanDoc& doc,
                    const std::function<bool(const CWaveRecord&)>& which,
                    const SWorkerSettings& settings);
// The same for the registered wave of that name only.
bool RunSpectrumJobFor(CDlgProgress& dialog, CTessvanDoc& doc, const std::string& name,
                       const SWorkerSettings& settings);

// The Fourier spectra of a chart's series (their samples and time steps) that its cache does not
// hold yet: computed at once for short waves, for long ones on a worker behind `dialog`, and
// stored in the chart's cache, not in the document. When the worker fails nothing is stored and
// a warning says so. Returns whether a spectrum was computed.
bool RunFourierJob(CDlgProgress& dialog, CChartPanel& chart, const std::vector<CChartSeries>& series);
// From this many samples in all, the Fourier job runs on a worker.
inline constexpr std::size_t kFourierWorkerSamples = 131072;

// The job of an amplitude adjustment, for both work modes: copies of one wave and of the
// target spectrum, the document's iteration count and tolerance, and the outputs.
struct SAdjustmentJob {
    std::string Name;
    double TimeStep = 0.0;
    std::vector<double> Samples;  // blank samples already counted as 0
    std::vector<double> TargetPeriods;  // descending, as the fit takes them
    std::vector<double> TargetValues;
    int Iterations = 0;
    double Tolerance = 0.0;
    // Outputs.
    bool Converged = false;
    std::vector<double> AdjustedSamples;
    std::vector<double> AdjustedPeriods;
    std::vector<double> AdjustedValues;
};

// A job for the registered wave of that name: its time step, its samples (SamplesForComputing)
// and the document's iteration count and tolerance; the target is left to the caller.
SAdjustmentJob MakeAdjustmentJob(const CTessvanDoc& doc, const std::string& name);

// The amplitude adjustment of both work modes: the job's wave is fitted to its target on the
// worker behind `dialog` and, when the fit converges, the adjusted wave's response spectrum is
// computed there too. Then, on the UI thread: when it converged, the adjusted samples, their
// spectrum and the adjusted flag are stored in the wave and the document is marked modified;
// otherwise nothing is stored (the caller shows WarnAdjustmentFailed after its own clean-up).
// Returns whether the result was stored.
bool RunAdjustmentJob(CDlgProgress& dialog, CTessvanDoc& doc, SAdjustmentJob& job,
                      const SWorkerSettings& settings);
// "地震波形調整の計算に失敗しました。"
void WarnAdjustmentFailed(QWidget* parent);

// Largest value, 0 for an empty spectrum.
double SpectrumPeak(const std::vector<double>& values);

// Label of a fault segment's attenuation curve: "(最短距離)name" or "(等価震源距離)name" for a
// fault of one segment, else with the segment number from 1: "(最短距離)(2)name".
std::string FaultCurveLabel(bool equivalent, const std::string& faultName, int segmentCount,
                            int segment);
