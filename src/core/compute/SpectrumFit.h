#pragma once
// Fitting an acceleration time history to a target 5%-damped acceleration response
// spectrum by scaling its Fourier components with the ratio of target to response.
#include <vector>

#include "compute/ResponseSpectrum.h"

// The target of one fit: frequencies 1/T in the order the periods were given (periods
// descending, so frequencies ascending) and the response accelerations (gal).
struct CTargetSpectrum {
    std::vector<double> Frequencies;
    std::vector<double> Values;

    void AddPeriods(const std::vector<double>& periods);
    void AddValues(const std::vector<double>& values);
};

// ratios[i] = target / R[i] at frequency (i+1)*df for the frequencies within the target's
// range, 0 elsewhere. Returns the root mean square of (1 - ratio) over the frequencies in
// range; NaN when there is none.
double SpectrumRatioError(const CTargetSpectrum& target, const std::vector<double>& R, double df,
                          std::vector<double>& ratios);

// Fits the samples (time step dt) to the target spectrum in at most `iterations` rounds.
// True when the error fell strictly below the tolerance; the returned wave is then
// exactly the one that passed. The output always receives the working wave, the input
// padded with zeros to the next power of two. False at once for fewer than two samples,
// a time step that is not finite and positive, a target of fewer than two points or
// with periods and values of different lengths, a target whose last period is not
// shorter than its first (the periods must fall), a padded wave shorter than the period
// of the target's peak (the longest one with its largest value: the wave could not carry
// it, and too few frequency bins would fall within the target), or an error that is not
// finite. Target periods beyond the padded wave's length, like those below 2*dt, have no
// frequency bin and are left out.
bool FitWaveToTargetSpectrum(int iterations, const std::vector<double>& samples,
                             const std::vector<double>& targetPeriods,
                             const std::vector<double>& targetValues, std::vector<double>& output,
                             double tolerance, double dt,
                             ResponseKernel kernel = ResponseKernel::Fast);
