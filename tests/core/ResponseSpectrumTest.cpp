#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include "compute/ResponseSpectrum.h"

namespace {

std::vector<double> RandomWave(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> d(0.0, 80.0);
    std::vector<double> a(n);
    for (auto& s : a)
        s = d(rng);
    return a;
}

// Peak absolute acceleration of a 5%-damped oscillator found by integrating
// x'' + 2 h w x' + w^2 x = -a(t) with classic Runge-Kutta on fine substeps, a(t) linear
// between samples, x(0) = 0, v(0) = -a[0] dt; peaks taken at samples 1 ... N-1.
double FineStepPeak(const std::vector<double>& a, double dt, double f, int substeps)
{
    const double h = 0.05;
    const double w = 2.0 * 3.14159265358979323846 * f;
    double x = 0.0, v = -a[0] * dt, peak = 0.0;
    const double s = dt / substeps;
    for (std::size_t k = 1; k < a.size(); ++k) {
        const double a0 = a[k - 1], slope = (a[k] - a[k - 1]) / dt;
        auto accel = [&](double t, double xx, double vv) {
            return -(a0 + slope * t) - 2.0 * h * w * vv - w * w * xx;
        };
        for (int m = 0; m < substeps; ++m) {
            const double t = m * s;
            const double k1x = v, k1v = accel(t, x, v);
            const double k2x = v + 0.5 * s * k1v, k2v = accel(t + 0.5 * s, x + 0.5 * s * k1x, v + 0.5 * s * k1v);
            const double k3x = v + 0.5 * s * k2v, k3v = accel(t + 0.5 * s, x + 0.5 * s * k2x, v + 0.5 * s * k2v);
            const double k4x = v + s * k3v, k4v = accel(t + s, x + s * k3x, v + s * k3v);
            x += s / 6.0 * (k1x + 2.0 * k2x + 2.0 * k3x + k4x);
            v += s / 6.0 * (k1v + 2.0 * k2v + 2.0 * k3v + k4v);
        }
        peak = std::max(peak, std::abs(2.0 * h * w * v + w * w * x));
    }
    return peak;
}

double RelDiff(double ref, double got)
{
    return std::abs(ref - got) / std::max(std::abs(ref), 1e-300);
}

}  // namespace

TEST(ResponseSpectrum, OscillatorAgreesWithFineStepIntegration)
{
    std::vector<double> kick(60, 0.0);
    kick[0] = 150.0;  // only the start velocity -a0*dt and the first ramp excite it
    const std::vector<double> waves[] = {RandomWave(200, 1), kick};
    const double dt = 0.02, f1 = 0.3, df = 0.7;  // 0.3 Hz ... beyond the Nyquist 25 Hz
    for (const auto& a : waves) {
        std::vector<double> ref(a.size() / 2);
        for (std::size_t i = 0; i < ref.size(); ++i) {
            ref[i] = FineStepPeak(a, dt, f1 + static_cast<double>(i) * df, 400);
            ASSERT_GT(ref[i], 0.0);
        }
        for (auto kernel : {ResponseKernel::Plain, ResponseKernel::Fast}) {
            std::vector<double> R;
            ComputeResponseAtFrequencies(a, dt, f1, df, R, kernel);
            ASSERT_EQ(R.size(), ref.size());
            for (std::size_t i = 0; i < R.size(); ++i)
                EXPECT_LT(RelDiff(ref[i], R[i]), 1e-7) << "f=" << f1 + i * df << " ref=" << ref[i] << " got=" << R[i];
        }
    }
}

TEST(ResponseSpectrum, FastKernelEqualsPlainLoop)
{
    const std::pair<std::size_t, double> cases[] = {
        {2, 0.01}, {3, 0.01}, {33, 0.02}, {64, 0.005}, {999, 0.01}, {1000, 0.01}, {2049, 0.005}, {4096, 0.01}};
    for (auto [n, dt] : cases) {
        const auto a = RandomWave(n, static_cast<unsigned>(n));
        std::vector<double> tp, plain, tf, fast;
        ComputeAccelerationResponseSpectrum(a, dt, tp, plain, ResponseKernel::Plain);
        ComputeAccelerationResponseSpectrum(a, dt, tf, fast, ResponseKernel::Fast);
        ASSERT_EQ(plain.size(), n / 2);
        ASSERT_EQ(fast.size(), n / 2);
        EXPECT_EQ(tp, tf);
        for (std::size_t i = 0; i < plain.size(); ++i)
            ASSERT_LT(RelDiff(plain[i], fast[i]), 1e-9) << n << " bin " << i;
    }
}

TEST(ResponseSpectrum, RangeComputesOnlyTheGivenBins)
{
    const auto a = RandomWave(1500, 3);
    std::vector<double> all, part;
    ComputeResponseAtFrequencies(a, 0.01, 0.1, 0.05, all);
    for (auto kernel : {ResponseKernel::Plain, ResponseKernel::Fast}) {
        ComputeResponseAtFrequencyRange(a, 0.01, 0.1, 0.05, 37, 700, part, kernel);
        ASSERT_EQ(part.size(), 750u);
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (i < 37 || i >= 700)
                EXPECT_EQ(part[i], 0.0) << i;
            else
                EXPECT_LT(RelDiff(all[i], part[i]), 1e-9) << i;
        }
    }
}

TEST(ResponseSpectrum, PeriodGridsOfBothSpectra)
{
    struct Case {
        std::size_t n;
        double dt;
        std::size_t responseCount;
        double responseLongest, responseShortest;
        std::size_t fourierCount;
        double fourierLongest;
    };
    const Case cases[] = {
        {1000, 0.01, 500, 10.0, 0.02, 512, 10.24},
        {1024, 0.01, 512, 10.24, 0.02, 512, 10.24},
        {7, 0.01, 3, 0.07, 0.07 / 3.0, 4, 0.08},
        {8, 0.02, 4, 0.16, 0.04, 4, 0.16},
        {2, 0.01, 1, 0.02, 0.02, 1, 0.02},
    };
    for (const auto& c : cases) {
        const auto a = RandomWave(c.n, 9);
        std::vector<double> periods, values;
        ComputeAccelerationResponseSpectrum(a, c.dt, periods, values);
        ASSERT_EQ(periods.size(), c.responseCount) << c.n;
        ASSERT_EQ(values.size(), c.responseCount) << c.n;
        EXPECT_NEAR(periods.front(), c.responseLongest, 1e-12) << c.n;
        EXPECT_NEAR(periods.back(), c.responseShortest, 1e-12) << c.n;
        for (std::size_t k = 1; k <= periods.size(); ++k)
            EXPECT_NEAR(periods[k - 1], c.n * c.dt / k, 1e-12) << c.n << " " << k;

        ComputeFourierSpectrum(a, c.dt, periods, values);
        ASSERT_EQ(periods.size(), c.fourierCount) << c.n;
        ASSERT_EQ(values.size(), c.fourierCount) << c.n;
        EXPECT_NEAR(periods.front(), c.fourierLongest, 1e-12) << c.n;
        EXPECT_NEAR(periods.back(), 2.0 * c.dt, 1e-12) << c.n;  // the Nyquist term is reported
    }
    // With N = 7 the shortest response period stays above 2 dt: 7 dt, 3.5 dt, 7 dt / 3.
    std::vector<double> periods, values;
    ComputeAccelerationResponseSpectrum(RandomWave(7, 1), 1.0, periods, values);
    EXPECT_EQ(periods, (std::vector<double>{7.0, 3.5, 7.0 / 3.0}));
}

TEST(ResponseSpectrum, FourierAmplitudesOfThePaddedWave)
{
    // N = 5 is padded to 8; amplitude(k) = |sum_j x(j) exp(-2 pi i j k / 8)| * dt.
    const std::vector<double> x{3.0, -1.0, 4.0, 1.0, -5.0};
    const double dt = 0.02;
    std::vector<double> periods, amplitudes;
    ComputeFourierSpectrum(x, dt, periods, amplitudes);
    ASSERT_EQ(amplitudes.size(), 4u);
    for (std::size_t k = 1; k <= 4; ++k) {
        std::complex<double> sum = 0.0;
        for (std::size_t j = 0; j < x.size(); ++j)
            sum += x[j] * std::polar(1.0, -2.0 * 3.14159265358979323846 * double(j * k) / 8.0);
        EXPECT_NEAR(amplitudes[k - 1], std::abs(sum) * dt, 1e-13) << k;
        EXPECT_NEAR(periods[k - 1], 8.0 * dt / k, 1e-15) << k;
    }
    EXPECT_EQ(x.size(), 5u);  // the caller's samples are untouched
}

TEST(ResponseSpectrum, ZerosBlanksAndUnusableInput)
{
    std::vector<double> periods, values;
    const std::vector<double> zeros(100, 0.0);
    ComputeAccelerationResponseSpectrum(zeros, 0.01, periods, values);
    EXPECT_EQ(values, std::vector<double>(50, 0.0));
    ComputeFourierSpectrum(zeros, 0.01, periods, values);
    EXPECT_EQ(values, std::vector<double>(64, 0.0));

    // A blank sample (+Infinity) handed in as it is is not skipped: every oscillator's state
    // runs out of range, and the response spectrum, like the Fourier spectrum, is then no
    // spectrum rather than a row of NaN.
    auto blank = RandomWave(300, 5);
    blank[120] = std::numeric_limits<double>::infinity();
    for (auto kernel : {ResponseKernel::Plain, ResponseKernel::Fast}) {
        std::vector<double> R;
        ComputeResponseAtFrequencies(blank, 0.01, 1.0, 1.0, R, kernel);
        ASSERT_EQ(R.size(), 150u);
        for (double v : R)
            EXPECT_FALSE(std::isfinite(v));
        periods.assign(3, 1.0);
        ComputeAccelerationResponseSpectrum(blank, 0.01, periods, values, kernel);
        EXPECT_TRUE(periods.empty() && values.empty());
    }
    periods.assign(3, 1.0);
    ComputeFourierSpectrum(blank, 0.01, periods, values);
    EXPECT_TRUE(periods.empty() && values.empty());

    // Fewer than two samples or a time step that is not finite and positive: both
    // outputs are emptied.
    const std::vector<double> wave = RandomWave(64, 2);
    const std::pair<std::vector<double>, double> bad[] = {
        {{}, 0.01}, {{5.0}, 0.01}, {wave, 0.0}, {wave, -0.01},
        {wave, std::numeric_limits<double>::quiet_NaN()}, {wave, std::numeric_limits<double>::infinity()}};
    for (const auto& [a, dt] : bad) {
        periods.assign(3, 1.0);
        values.assign(3, 1.0);
        ComputeAccelerationResponseSpectrum(a, dt, periods, values);
        EXPECT_TRUE(periods.empty() && values.empty()) << a.size() << " " << dt;
        periods.assign(3, 1.0);
        values.assign(3, 1.0);
        ComputeFourierSpectrum(a, dt, periods, values);
        EXPECT_TRUE(periods.empty() && values.empty()) << a.size() << " " << dt;
    }
}

// Whatever the time step or the samples, neither spectrum ever holds NaN or infinity: one
// that would run out of range is no spectrum at all. Time steps far outside what a wave may
// have (as a project file or an old reading could still bring) and samples near the largest
// number overflow the oscillators or the transform.
TEST(ResponseSpectrum, NeverHoldsNaNOrInfinity)
{
    const std::vector<double> wave = RandomWave(256, 4);
    std::vector<double> huge = wave;
    for (double& v : huge)
        v *= 1e300;
    struct Case {
        const char* what;
        const std::vector<double>& samples;
        double dt;
        bool spectrum;  // a spectrum is expected at all
    };
    const Case cases[] = {
        {"1e-320 s", wave, 1e-320, false},
        {"1e-300 s", wave, 1e-300, false},
        {"1e300 s", wave, 1e300, false},
        {"largest double s", wave, std::numeric_limits<double>::max(), false},
        {"samples near 1e302 gal", huge, 0.01, false},
        {"0.00001 s", wave, 0.00001, true},
        {"0.01 s", wave, 0.01, true},
        {"99.99999 s", wave, 99.99999, true},
    };
    const auto finite = [](const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
    };
    for (const Case& c : cases) {
        std::vector<double> periods, values;
        for (auto kernel : {ResponseKernel::Plain, ResponseKernel::Fast}) {
            ComputeAccelerationResponseSpectrum(c.samples, c.dt, periods, values, kernel);
            EXPECT_TRUE(finite(periods) && finite(values)) << c.what;
            EXPECT_EQ(periods.size(), values.size()) << c.what;
            if (c.spectrum) EXPECT_EQ(values.size(), 128u) << c.what;
        }
        ComputeFourierSpectrum(c.samples, c.dt, periods, values);
        EXPECT_TRUE(finite(periods) && finite(values)) << c.what;
        EXPECT_EQ(periods.size(), values.size()) << c.what;
        if (c.spectrum) EXPECT_EQ(values.size(), 128u) << c.what;
    }
}

TEST(ResponseSpectrum, TrapezoidArea)
{
    EXPECT_DOUBLE_EQ(TrapezoidArea({2.0, 1.0, 0.5}, {100.0, 300.0, 200.0}), 325.0);
    EXPECT_DOUBLE_EQ(TrapezoidArea({0.5, 1.0, 2.0}, {200.0, 300.0, 100.0}), 325.0);
    EXPECT_EQ(TrapezoidArea({1.0}, {5.0}), 0.0);
    EXPECT_EQ(TrapezoidArea({}, {}), 0.0);
    // A y shorter than x is never read past its end: only the pairs both hold count.
    EXPECT_DOUBLE_EQ(TrapezoidArea({2.0, 1.0, 0.5}, {100.0, 300.0}), 200.0);
    EXPECT_EQ(TrapezoidArea({2.0, 1.0}, {}), 0.0);
}
