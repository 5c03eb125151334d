#pragma once
// How the pages compute spectra from a wave, in one place: the rule for blank samples, the
// response-spectrum job run behind the dialog "加速度応答スペクトルの計算中です。", and the
// area and peak shown in the spectrum tables.
//
// A blank sample (+Infinity) counts as 0 whenever a spectrum or a fit is computed from a
// wave, as the charts draw it; so does any other value that is not a finite number. The
// stored samples keep their blanks. The numeric kernels themselves take samples as given.
#include <functional>
#include <string>
#include <vector>

#include "controls/ProgressDialogs.h"

class CTessvanDoc;
class CWaveRecord;

// A copy of the samples with every blank (or otherwise non-finite) value as 0.
std::vector<double> SamplesForComputing(const std::vector<double>& samples);

// The acceleration response spectrum and the Fourier spectrum of a wave's samples, by the
// rule above.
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
    bool Success = false;
};

// The worker: the response spectrum of every wave of the job; touches nothing else.
bool ComputeJobSpectra(SSpectrumJob& job);

// The entry step of the pages that show response spectra: every registered wave for which
// `which` holds and whose spectrum is needed (NeedsSpectrum) is computed on the worker behind
// `dialog`; afterwards, on the UI thread, the spectra are stored in the waves
// (SpectrumPeriods, SpectrumValues, SpectrumComputed) and the document is marked modified.
// When the worker fails nothing is stored and a warning says so. Returns whether a job ran
// (false when no wave needed a spectrum: then no dialog is shown).
bool RunSpectrumJob(CDlgProgress& dialog, CTessvanDoc& doc,
                    const std::function<bool(const CWaveRecord&)>& which,
                    const SWorkerSettings& settings);

// The worker of an amplitude adjustment, for both work modes: fits the samples (blank ones
// already counted as 0) to the target spectrum and, when the fit converges, computes the
// adjusted wave's response spectrum. Touches nothing but its outputs; true when it converged.
bool FitWaveAndComputeSpectrum(int iterations, double tolerance, double timeStep,
                               const std::vector<double>& samples, const std::vector<double>& targetPeriods,
                               const std::vector<double>& targetValues, std::vector<double>& adjusted,
                               std::vector<double>& adjustedPeriods, std::vector<double>& adjustedValues);

// Largest value, 0 for an empty spectrum.
double SpectrumPeak(const std::vector<double>& values);

// Label of a fault segment's attenuation curve: "(最短距離)name" or "(等価震源距離)name" for a
// fault of one segment, else with the segment number from 1: "(最短距離)(2)name".
std::string FaultCurveLabel(bool equivalent, const std::string& faultName, int segmentCount,
                            int segment);
