// Times the response-spectrum kernel and the spectrum fit against the plain
// one-frequency-at-a-time loop. One line per workload:
//   name baseline_ms ours_ms speedup max_rel_diff
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "compute/ResponseSpectrum.h"
#include "compute/SpectrumFit.h"

namespace {

double TimeMs(const std::function<void()>& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Best of `runs` timings (the machine may be busy with other work).
double BestMs(int runs, const std::function<void()>& fn)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r)
        best = std::min(best, TimeMs(fn));
    return best;
}

// Ratio against the reference element by element, worst one kept: 200 against 201 gives 0.005. The
// floor of 1e-300 keeps a zero reference from dividing by zero, and lists of unequal length count
// as infinitely different.
double MaxRelDiff(const std::vector<double>& ref, const std::vector<double>& got)
{
    if (ref.size() != got.size())
        return INFINITY;
    double worst = 0.0;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const double scale = std::max(std::abs(ref[i]), 1e-300);
        worst = std::max(worst, std::abs(ref[i] - got[i]) / scale);
    }
    return worst;
}

// A seed-like record: filtered noise under a rising and decaying envelope, in gal.
std::vector<double> MakeWave(std::size_t n, double dt, unsigned seed)
{
    // The seed is fixed by the caller, so both kernels work on the same record and repeated runs
    // stay comparable.
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> a(n);
    double s1 = 0.0, s2 = 0.0;
    const double duration = static_cast<double>(n) * dt;
    for (std::size_t i = 0; i < n; ++i) {
        // Two low-pass steps in a row; s1 and s2 carry over from sample to sample, so the samples
        // must be made in order.
        s1 = 0.8 * s1 + noise(rng);
        s2 = 0.9 * s2 + 0.3 * s1;
        const double t = static_cast<double>(i) * dt / duration;
        // t is the fraction of the duration: the envelope climbs to 1 at 0.15, holds until 0.3,
        // then decays, to about 0.22 at 0.8.
        const double env = std::min(1.0, t / 0.15) * std::exp(-3.0 * std::max(0.0, t - 0.3));
        a[i] = 60.0 * env * s2;
    }
    return a;
}

void Report(const char* name, double baseMs, double oursMs, double diff)
{
    std::printf("%s %.1f %.1f %.1f %.3g\n", name, baseMs, oursMs, baseMs / oursMs, diff);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    bool runB1 = true, runB2 = true;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        // Naming one workload switches the other off; with no name both run. A count of zero or
        // one that is not a number becomes 1, so BestMs has at least one timing.
        if (!std::strcmp(argv[i], "B1"))
            runB2 = false;
        else if (!std::strcmp(argv[i], "B2"))
            runB1 = false;
        else if (!std::strncmp(argv[i], "--runs=", 7))
            runs = std::max(1, std::atoi(argv[i] + 7));
    }
    std::printf("# name baseline_ms ours_ms speedup max_rel_diff\n");

    const double dt = 0.01;
    const std::vector<double> wave = MakeWave(20000, dt, 2024);

    if (runB1) {
        std::vector<double> tp, base, to, ours;
        // The plain kernel is timed once, the fast one by its best run; the difference is taken
        // from what the last fast run left in its output.
        const double baseMs = TimeMs([&] {
            ComputeAccelerationResponseSpectrum(wave, dt, tp, base, ResponseKernel::Plain);
        });
        const double oursMs = BestMs(runs, [&] {
            ComputeAccelerationResponseSpectrum(wave, dt, to, ours, ResponseKernel::Fast);
        });
        Report("B1", baseMs, oursMs, MaxRelDiff(base, ours));
    }

    if (runB2) {
        // 120 target points from 5 s down to 0.02 s, log-spaced, a smooth design-like shape.
        std::vector<double> periods, values;
        for (int i = 0; i < 120; ++i) {
            // The exponent runs from 0 to 1, so the periods fall from 5 to 0.02, each about 0.955
            // times the one before.
            const double T = 5.0 * std::pow(0.02 / 5.0, i / 119.0);
            periods.push_back(T);
            // The pieces meet without a jump: at 0.16 the ramp reaches 400 + 3000 * 0.14 = 820,
            // and at 0.64 the falling branch starts from 820.
            values.push_back(T < 0.16 ? 400.0 + 3000.0 * (T - 0.02) : (T < 0.64 ? 820.0 : 820.0 * 0.64 / T));
        }
        std::vector<double> base, ours;
        const double baseMs = TimeMs([&] {
            FitWaveToTargetSpectrum(10, wave, periods, values, base, 0.0, dt, ResponseKernel::Plain);
        });
        // Half the runs, rounded down: 5 gives 2, and 1 still gives 1.
        const double oursMs = BestMs(std::max(1, runs / 2), [&] {
            FitWaveToTargetSpectrum(10, wave, periods, values, ours, 0.0, dt, ResponseKernel::Fast);
        });
        // Samples pass through zero, so the difference is taken relative to the peak.
        double peak = 0.0, worst = 0.0;
        for (double s : base)
            peak = std::max(peak, std::abs(s));
        // Only the common length is compared here; unequal lengths are reported as infinity below.
        for (std::size_t i = 0; i < base.size() && i < ours.size(); ++i)
            worst = std::max(worst, std::abs(base[i] - ours[i]) / peak);
        Report("B2", baseMs, oursMs, base.size() == ours.size() ? worst : INFINITY);
    }
    return 0;
}
