#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "TestPaths.h"
#include "compute/RealFft.h"
#include "compute/ResponseSpectrum.h"
#include "compute/SpectrumFit.h"
#include "document/WaveCsv.h"

namespace {

std::vector<double> RandomWave(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> d(0.0, 50.0);
    std::vector<double> a(n);
    for (auto& s : a)
        s = d(rng);
    return a;
}

std::vector<double> Padded(std::vector<double> a, std::size_t n)
{
    a.resize(n, 0.0);
    return a;
}

// A design-like target from 5 s down to 0.02 s.
void DesignTarget(std::vector<double>& periods, std::vector<double>& values)
{
    periods.clear();
    values.clear();
    for (int i = 0; i < 40; ++i) {
        const double T = 5.0 * std::pow(0.02 / 5.0, i / 39.0);
        periods.push_back(T);
        values.push_back(T < 0.16 ? 300.0 + 2000.0 * (T - 0.02) : (T < 0.64 ? 580.0 : 580.0 * 0.64 / T));
    }
}

// The error of a wave against a target, measured as the fit measures it.
double ErrorOf(const std::vector<double>& wave, double dt, const std::vector<double>& periods,
               const std::vector<double>& values, ResponseKernel kernel)
{
    CTargetSpectrum target;
    target.AddPeriods(periods);
    target.AddValues(values);
    const double df = (1.0 / static_cast<double>(wave.size())) / dt;
    std::vector<double> R, ratios;
    ComputeResponseAtFrequencies(wave, dt, df, df, R, kernel);
    return SpectrumRatioError(target, R, df, ratios);
}

}  // namespace

TEST(SpectrumFit, RatiosInterpolateTheTargetWithinItsRange)
{
    // Two points (1.0 s, 100 gal) and (0.5 s, 300 gal): 1 Hz ... 2 Hz.
    CTargetSpectrum target;
    target.AddPeriods({1.0, 0.5});
    target.AddValues({100.0, 300.0});
    EXPECT_EQ(target.Frequencies, (std::vector<double>{1.0, 2.0}));

    // Bins at 0.5, 1.0, 1.5, 2.0 and 2.5 Hz.
    const std::vector<double> R{50.0, 50.0, 100.0, 600.0, 50.0};
    std::vector<double> ratios;
    const double e = SpectrumRatioError(target, R, 0.5, ratios);
    ASSERT_EQ(ratios.size(), 5u);
    EXPECT_EQ(ratios[0], 0.0);            // below the range
    EXPECT_DOUBLE_EQ(ratios[1], 2.0);     // 100 / 50, on the first point
    EXPECT_DOUBLE_EQ(ratios[2], 2.0);     // 200 / 100: halfway
    EXPECT_DOUBLE_EQ(ratios[3], 0.5);     // 300 / 600, on the last point
    EXPECT_EQ(ratios[4], 0.0);            // above the range
    EXPECT_DOUBLE_EQ(e, std::sqrt((1.0 + 1.0 + 0.25) / 3.0));

    // Two points at one frequency: that point's value, not 0/0.
    CTargetSpectrum twin;
    twin.AddPeriods({1.0, 1.0, 0.5});
    twin.AddValues({100.0, 120.0, 300.0});
    const double e2 = SpectrumRatioError(twin, {50.0, 50.0}, 0.5, ratios);
    EXPECT_DOUBLE_EQ(ratios[1], 2.0);
    EXPECT_DOUBLE_EQ(e2, 1.0);

    // Many bins across several segments.
    CTargetSpectrum four;
    four.AddPeriods({4.0, 2.0, 1.0, 0.5});
    four.AddValues({10.0, 20.0, 40.0, 60.0});
    SpectrumRatioError(four, std::vector<double>(10, 10.0), 0.25, ratios);
    const std::vector<double> expected{1.0, 2.0, 3.0, 4.0, 4.5, 5.0, 5.5, 6.0, 0.0, 0.0};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(ratios[i], expected[i]) << i;

    // A target whose periods and values differ in length is not used.
    CTargetSpectrum uneven;
    uneven.AddPeriods({4.0, 2.0, 1.0, 0.5});
    uneven.AddValues({10.0, 20.0});
    EXPECT_TRUE(std::isnan(SpectrumRatioError(uneven, R, 0.5, ratios)));
    EXPECT_EQ(ratios, std::vector<double>(5, 0.0));

    // Periods given ascending: no frequency is within range, the error is not a number.
    CTargetSpectrum reversed;
    reversed.AddPeriods({0.5, 1.0});
    reversed.AddValues({300.0, 100.0});
    EXPECT_TRUE(std::isnan(SpectrumRatioError(reversed, R, 0.5, ratios)));
    EXPECT_EQ(ratios, std::vector<double>(5, 0.0));
}

TEST(SpectrumFit, RejectedInputGivesFalseAndThePaddedCopy)
{
    const auto wave = RandomWave(1000, 1);
    std::vector<double> periods, values;
    DesignTarget(periods, values);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        int iterations;
        std::vector<double> samples, periods, values;
        double dt;
        std::size_t outLength;
    };
    const Case cases[] = {
        {"no iterations", 0, wave, periods, values, 0.01, 1024},
        {"negative iterations", -3, wave, periods, values, 0.01, 1024},
        {"no samples", 10, {}, periods, values, 0.01, 0},
        {"one sample", 10, {5.0}, periods, values, 0.01, 1},
        {"zero time step", 10, wave, periods, values, 0.0, 1024},
        {"negative time step", 10, wave, periods, values, -0.01, 1024},
        {"NaN time step", 10, wave, periods, values, nan, 1024},
        {"infinite time step", 10, wave, periods, values, inf, 1024},
        {"one-point target", 10, wave, {1.0}, {100.0}, 0.01, 1024},
        {"empty target", 10, wave, {}, {}, 0.01, 1024},
        {"lengths differ", 10, wave, periods, std::vector<double>(values.begin(), values.end() - 1), 0.01, 1024},
    };
    for (const auto& c : cases) {
        std::vector<double> out{1.0, 2.0};
        EXPECT_FALSE(FitWaveToTargetSpectrum(c.iterations, c.samples, c.periods, c.values, out, 0.05, c.dt))
            << c.what;
        EXPECT_EQ(out, Padded(c.samples, c.outLength)) << c.what;
    }
}

TEST(SpectrumFit, OneCorrectionRemovesComponentsOutsideTheTarget)
{
    // dt = 0.005 (Nyquist 100 Hz); the target covers 0.2 Hz ... 50 Hz.
    const double dt = 0.005;
    auto wave = RandomWave(3000, 2);
    for (auto& s : wave)
        s += 30.0;  // a mean to be removed
    std::vector<double> periods, values;
    DesignTarget(periods, values);
    std::vector<double> out;
    EXPECT_FALSE(FitWaveToTargetSpectrum(1, wave, periods, values, out, 0.05, dt, ResponseKernel::Plain));
    ASSERT_EQ(out.size(), 4096u);

    RealFftPlan plan(4096);
    ForwardRealFft(plan, out);
    const double df = 1.0 / (4096 * dt);

    // Each component k is the input's, scaled by the ratio at (k) df.
    CTargetSpectrum target;
    target.AddPeriods(periods);
    target.AddValues(values);
    std::vector<double> R, ratios;
    ComputeResponseAtFrequencies(Padded(wave, 4096), dt, df, df, R, ResponseKernel::Plain);
    SpectrumRatioError(target, R, df, ratios);
    RealFftPlan input(4096);
    ForwardRealFft(input, wave);
    for (std::size_t k = 1; k < 4096; ++k) {
        const std::size_t bin = k <= 2048 ? k : 4096 - k;
        const auto expected = input.Spectrum[k] * ratios[bin - 1];
        ASSERT_NEAR(std::abs(plan.Spectrum[k] - expected), 0.0, 1e-9) << k;
    }
    EXPECT_NEAR(std::abs(plan.Spectrum[0]), 0.0, 1e-9);
    std::size_t inside = 0;
    for (std::size_t k = 1; k <= 2048; ++k) {
        const double f = k * df;
        const double amplitude = std::abs(plan.Spectrum[k]);
        if (f < 0.2 || f > 50.0) {
            EXPECT_NEAR(amplitude, 0.0, 1e-9) << f;
        } else if (amplitude > 1e-3) {
            ++inside;
        }
    }
    EXPECT_GT(inside, 900u);  // the components within the target survive
    // The correction really happened: the wave is not the padded input.
    EXPECT_NE(out, Padded(wave, 4096));
}

TEST(SpectrumFit, ToleranceIsStrictAndTestedBeforeTheCorrection)
{
    const double dt = 0.01;
    const auto wave = RandomWave(1024, 3);
    std::vector<double> periods, values;
    DesignTarget(periods, values);
    for (auto kernel : {ResponseKernel::Plain, ResponseKernel::Fast}) {
        const double e = ErrorOf(wave, dt, periods, values, kernel);
        ASSERT_TRUE(std::isfinite(e));
        std::vector<double> out;
        // An error equal to the tolerance does not pass; the one correction is applied.
        EXPECT_FALSE(FitWaveToTargetSpectrum(1, wave, periods, values, out, e, dt, kernel));
        EXPECT_NE(out, wave);
        // A tolerance just above the error passes at once with the input unchanged.
        EXPECT_TRUE(FitWaveToTargetSpectrum(1, wave, periods, values, out, std::nextafter(e, 1e9), dt, kernel));
        EXPECT_EQ(out, wave);
    }
}

TEST(SpectrumFit, ConvergedWaveMeetsTheTolerance)
{
    const double dt = 0.01;
    const auto wave = RandomWave(1500, 4);
    std::vector<double> periods, values;
    DesignTarget(periods, values);
    std::vector<double> fast, plain;
    ASSERT_GT(ErrorOf(Padded(wave, 2048), dt, periods, values, ResponseKernel::Plain), 0.5);
    ASSERT_TRUE(FitWaveToTargetSpectrum(100, wave, periods, values, fast, 0.1, dt));
    ASSERT_EQ(fast.size(), 2048u);
    EXPECT_LT(ErrorOf(fast, dt, periods, values, ResponseKernel::Plain), 0.1);

    // The plain kernel runs the same fit to the same wave.
    ASSERT_TRUE(FitWaveToTargetSpectrum(100, wave, periods, values, plain, 0.1, dt, ResponseKernel::Plain));
    ASSERT_EQ(plain.size(), fast.size());
    double peak = 0.0, worst = 0.0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        peak = std::max(peak, std::abs(plain[i]));
        worst = std::max(worst, std::abs(plain[i] - fast[i]));
    }
    EXPECT_LT(worst / peak, 1e-9);
}

TEST(SpectrumFit, NonFiniteErrorEndsAtOnce)
{
    std::vector<double> periods, values;
    DesignTarget(periods, values);
    std::vector<double> ascending(periods.rbegin(), periods.rend());
    std::vector<double> ascendingValues(values.rbegin(), values.rend());
    auto blank = RandomWave(1000, 5);
    blank[10] = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<double> samples, periods, values;
    };
    const Case cases[] = {
        {"wave of zeros", std::vector<double>(1000, 0.0), periods, values},
        {"blank sample", blank, periods, values},
        {"periods ascending", RandomWave(1000, 6), ascending, ascendingValues},
    };
    for (const auto& c : cases) {
        std::vector<double> out;
        // Were every round run, this would not finish.
        EXPECT_FALSE(FitWaveToTargetSpectrum(INT_MAX, c.samples, c.periods, c.values, out, 0.05, 0.01)) << c.what;
        // Stopped before any correction: the padded input comes back.
        const auto expected = Padded(c.samples, 1024);
        ASSERT_EQ(out.size(), expected.size()) << c.what;
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], expected[i]) << c.what << " " << i;
    }
}

TEST(SpectrumFit, WaveMustReachThePeriodOfTheTargetsPeak)
{
    // A wave can be fitted only when its padded duration n*dt reaches the period of the
    // target's peak and the target spans a range of periods. A 2-sample wave at 0.01 s has
    // a single frequency bin (50 Hz) within a 0.02-5 s target; that bin alone once decided
    // the error and the fit "converged".
    const double dt = 0.01;
    std::vector<double> design, designValues;
    DesignTarget(design, designValues);  // plateau from 0.16 s to about 0.6 s
    struct Target {
        const char* what;
        std::vector<double> periods, values;
        double reach;  // the padded wave must last this long; 0: never usable
    };
    const Target targets[] = {
        {"one point", {0.02}, {350.0}, 0.0},
        {"two equal periods", {0.05, 0.05}, {300.0, 300.0}, 0.0},
        {"design 5-0.02 s", design, designValues, 0.5},
        {"0.08-0.02 s", {0.08, 0.04, 0.02}, {500.0, 450.0, 350.0}, 0.08},
        {"0.04-0.02 s", {0.04, 0.02}, {450.0, 350.0}, 0.04},
        // Periods beyond the wave's length are left out: only the peak at 0.1 s counts.
        {"2-0.02 s, peak at 0.1 s", {2.0, 0.1, 0.02}, {100.0, 600.0, 300.0}, 0.1},
    };
    for (std::size_t count = 1; count <= 16; ++count) {
        std::vector<double> wave(count);
        for (std::size_t i = 0; i < count; ++i)
            wave[i] = 30.0 + 100.0 * std::sin(1.3 * static_cast<double>(i) + 0.4);
        const std::size_t n = count < 2 ? count : NextPowerOfTwo(count);
        for (const Target& t : targets) {
            SCOPED_TRACE(std::to_string(count) + " samples against " + t.what);
            const bool usable = count >= 2 && t.reach > 0.0 && static_cast<double>(n) * dt >= t.reach - 1e-12;
            std::vector<double> out;
            if (!usable) {
                // Refused before any round: no correction, the padded copy comes back.
                EXPECT_FALSE(FitWaveToTargetSpectrum(100, wave, t.periods, t.values, out, 0.05, dt));
                EXPECT_EQ(out, Padded(wave, n));
            } else {
                // The rounds run: one correction changes the wave.
                FitWaveToTargetSpectrum(1, wave, t.periods, t.values, out, 0.0, dt);
                EXPECT_NE(out, Padded(wave, n));
            }
        }
    }

    // An ordinary wave against a base that runs to longer periods than the wave lasts (the
    // spectrum of a longer record): 10.24 s padded against a target out to 40 s converges.
    std::vector<double> longer(design), longerValues(designValues);
    longer.insert(longer.begin(), {40.0, 20.0});
    longerValues.insert(longerValues.begin(), {5.0, 15.0});
    std::vector<double> out;
    EXPECT_TRUE(FitWaveToTargetSpectrum(100, RandomWave(1000, 7), longer, longerValues, out, 0.1, dt));
    EXPECT_EQ(out.size(), 1024u);
}

TEST(SpectrumFit, TargetReachingTwiceTheTimeStepIsOutOfReach)
{
    // A wave of step dt holds nothing shorter than the period 2*dt (its Nyquist frequency),
    // and the fit cannot steer its response at the last bins below that frequency: a target
    // that reaches down to 2*dt makes it fail, whether or not it has points below 2*dt.
    // The sample seed (6000 samples) with the sample target's shape: 350 gal at 0.02 s
    // rising to 800 gal from 0.1 s to 0.6 s, then 480/T; 60 periods from `shortest` to 5 s.
    std::string name;
    double step = 0.0;
    std::vector<double> seed;
    ASSERT_TRUE(ReadWaveCsv((zentrel_test::ExamplesDir() / "seed-wave.csv").string(), name, step, seed));
    auto target = [](double shortest, std::vector<double>& periods, std::vector<double>& values) {
        periods.clear();
        values.clear();
        for (int k = 59; k >= 0; --k) {
            const double T = shortest * std::pow(5.0 / shortest, k / 59.0);
            periods.push_back(T);
            values.push_back(T < 0.1 ? 350.0 + 450.0 * std::log(T / 0.02) / std::log(5.0)
                                     : (T <= 0.6 ? 800.0 : 480.0 / T));
        }
    };
    struct Case {
        double dt, shortest;
        bool converges;
    };
    const Case cases[] = {
        {0.02, 0.02, false},   // points below 2*dt
        {0.02, 0.04, false},   // down to 2*dt exactly, none below
        {0.02, 0.044, true},   // from 2.2*dt
        {0.01, 0.04, true},    // the same target, a wave of half the step
        {0.01, 0.022, true},   // from 2.2*dt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt) + ", target from " + std::to_string(c.shortest) + " s");
        std::vector<double> periods, values, out;
        target(c.shortest, periods, values);
        EXPECT_EQ(FitWaveToTargetSpectrum(100, seed, periods, values, out, 0.05, c.dt), c.converges);
    }

    // The sample target itself: out of reach of the seed at 0.02 s as it is, within reach
    // once its points below 2*dt are left out (it then starts at 0.04228 s).
    std::string targetName, message;
    std::vector<double> samplePeriods, sampleValues;
    ASSERT_TRUE(ReadTargetSpectrumFile((zentrel_test::ExamplesDir() / "target-spectrum.csv").string(), targetName,
                                       samplePeriods, sampleValues, message))
        << message;
    std::vector<double> out;
    EXPECT_FALSE(FitWaveToTargetSpectrum(100, seed, samplePeriods, sampleValues, out, 0.05, 0.02));
    std::vector<double> cutPeriods, cutValues;
    for (std::size_t i = 0; i < samplePeriods.size(); ++i)
        if (samplePeriods[i] >= 0.04) {
            cutPeriods.push_back(samplePeriods[i]);
            cutValues.push_back(sampleValues[i]);
        }
    ASSERT_NEAR(*std::min_element(cutPeriods.begin(), cutPeriods.end()), 0.04228, 1e-9);
    EXPECT_TRUE(FitWaveToTargetSpectrum(100, seed, cutPeriods, cutValues, out, 0.05, 0.02));
}
