#include "compute/SpectrumFit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>

#include "compute/RealFft.h"

void CTargetSpectrum::AddPeriods(const std::vector<double>& periods)
{
    for (double T : periods)
        Frequencies.push_back(1.0 / T);
}

void CTargetSpectrum::AddValues(const std::vector<double>& values)
{
    Values.insert(Values.end(), values.begin(), values.end());
}

namespace {

bool InTargetRange(const CTargetSpectrum& target, double f)
{
    return !(f < target.Frequencies.front() || f > target.Frequencies.back());
}

// The target value at f by straight-line interpolation; f lies within the range. j is the
// first index whose frequency is >= f; it never decreases as f grows, so a caller stepping
// through rising frequencies passes the last one back in as a start.
double TargetAt(const CTargetSpectrum& target, double f, std::size_t& j)
{
    const auto& F = target.Frequencies;
    const auto& V = target.Values;
    while (j < F.size() && !(F[j] >= f))
        ++j;
    std::size_t k = j;
    if (k == 0)
        k = 1;
    if (k >= F.size())
        k = F.size() - 1;
    const double span = F[k] - F[k - 1];
    if (span == 0.0)  // two points at one frequency: f is that frequency
        return V[k - 1];
    return V[k - 1] + (V[k] - V[k - 1]) / span * (f - F[k - 1]);
}

// Whether a wave of n samples (after padding) at step dt can be fitted to the target at
// all. The target must span a range of frequencies (not one period repeated), and the
// wave's frequency bins, df = 1/(n*dt) apart from df on, must reach down to the frequency
// of the target's peak (its largest value; on a plateau, the longest period of it): the
// padded duration n*dt must reach that period. A shorter wave cannot carry the motion
// the target asks for most; only a few bins, or a single one, would fall within the range
// and decide the error alone (a 2-sample wave "fitted" any target by its one bin).
// Target periods beyond n*dt are left out, as those below 2*dt are: a base spectrum
// computed from a longer record runs to that record's length.
bool CanRepresent(const CTargetSpectrum& target, std::size_t n, double dt)
{
    const auto& F = target.Frequencies;
    const auto& V = target.Values;
    if (!(F.front() > 0.0 && F.front() < F.back()))
        return false;
    // Frequencies ascend, so the first index with the largest value is its longest period.
    std::size_t peak = 0;
    for (std::size_t i = 1; i < V.size(); ++i)
        if (V[i] > V[peak])
            peak = i;
    const double df = (1.0 / static_cast<double>(n)) / dt;
    return df <= F[peak] * (1.0 + 1e-9);  // rounding of n*dt == T must not refuse the wave
}

}  // namespace

double SpectrumRatioError(const CTargetSpectrum& target, const std::vector<double>& R, double df,
                          std::vector<double>& ratios)
{
    ratios.assign(R.size(), 0.0);
    if (target.Frequencies.size() < 2 || target.Frequencies.size() != target.Values.size())
        return std::numeric_limits<double>::quiet_NaN();
    double sum = 0.0;
    std::size_t count = 0;
    std::size_t j = 0;
    double previous = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < R.size(); ++i) {
        const double f = static_cast<double>(i + 1) * df;
        if (!(f >= previous))
            j = 0;  // frequencies not rising (df <= 0): search from the start
        previous = f;
        if (!InTargetRange(target, f))
            continue;
        ratios[i] = TargetAt(target, f, j) / R[i];
        sum += (1.0 - ratios[i]) * (1.0 - ratios[i]);
        ++count;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

bool FitWaveToTargetSpectrum(int iterations, const std::vector<double>& samples,
                             const std::vector<double>& targetPeriods,
                             const std::vector<double>& targetValues, std::vector<double>& output,
                             double tolerance, double dt, ResponseKernel kernel)
{
    const std::size_t n = samples.size() < 2 ? samples.size() : NextPowerOfTwo(samples.size());
    std::vector<double> wave(samples);
    wave.resize(n, 0.0);

    CTargetSpectrum target;
    target.AddPeriods(targetPeriods);
    target.AddValues(targetValues);
    const bool usable = samples.size() >= 2 && std::isfinite(dt) && dt > 0.0 &&
                        targetPeriods.size() >= 2 && targetPeriods.size() == targetValues.size() &&
                        CanRepresent(target, n, dt);
    bool converged = false;
    if (usable && iterations > 0) {
        const double df = (1.0 / static_cast<double>(n)) / dt;
        // Only the responses within the target's range are ever read: the ratio of the
        // others is 0 whatever the response.
        const std::size_t bins = n / 2;
        std::size_t first = 0;
        while (first < bins && !InTargetRange(target, static_cast<double>(first + 1) * df))
            ++first;
        std::size_t last = first;
        while (last < bins && InTargetRange(target, static_cast<double>(last + 1) * df))
            ++last;

        RealFftPlan plan(n);
        std::vector<double> R, ratios;
        std::vector<std::complex<double>> Y;
        for (int iteration = 0; iteration < iterations; ++iteration) {
            ComputeResponseAtFrequencyRange(wave, dt, df, df, first, last, R, kernel);
            const double error = SpectrumRatioError(target, R, df, ratios);
            if (!std::isfinite(error))
                break;  // a zero or non-finite response: no later round can recover
            if (tolerance > error) {
                converged = true;
                break;
            }
            ForwardRealFft(plan, wave);
            const auto& X = plan.Spectrum;
            Y.assign(n, {0.0, 0.0});  // Y(0) = 0 removes the mean
            for (std::size_t k = 1; k <= n / 2; ++k) {
                Y[k] = X[k] * ratios[k - 1];
                if (k < n / 2)
                    Y[n - k] = std::conj(Y[k]);
            }
            InverseRealFft(plan, Y);
            for (std::size_t j = 0; j < n; ++j)
                wave[j] = Y[j].real();
        }
    }
    output = std::move(wave);
    return converged;
}
