/*
 * Checks a real-input FFT built around a plan object. A forward call fills the plan's Spectrum
 * from a vector of samples, scaled by 1/n, and an inverse call turns a separate spectrum vector
 * back into samples in place. Forward results are held against a direct sum, and round trips
 * against the samples they started from. The last test runs this sequence on eight threads, each
 * with plans of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

#include "compute/RealFft.h"

namespace {

// The seed fixes the sequence, so a failing length can be run again with the same samples.
std::vector<double> RandomSamples(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-100.0, 100.0);
    std::vector<double> x(n);
    for (auto& s : x)
        s = d(rng);
    return x;
}

// The definition itself, O(n^2): X(k) = (1/n) sum_j x(j) exp(-2 pi i j k / n).
std::vector<std::complex<double>> NaiveForward(const std::vector<double>& x)
{
    const std::size_t n = x.size();
    const double pi = 4.0 * std::atan(1.0);
    std::vector<std::complex<double>> X(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        // Reducing j * k modulo n keeps the angle within one turn, where the trigonometry is most
        // accurate, without changing the result: for n = 8, j = 5, k = 7 the product 35 becomes 3.
        for (std::size_t j = 0; j < n; ++j)
            sum += x[j] * std::polar(1.0, -2.0 * pi * static_cast<double>((j * k) % n) / static_cast<double>(n));
        X[k] = sum / static_cast<double>(n);
    }
    return X;
}

}  // namespace

TEST(RealFft, NextPowerOfTwo)
{
    // Zero maps to 1, exact powers map to themselves, and other values go up: 5 gives 8.
    const std::pair<std::size_t, std::size_t> cases[] = {
        {0, 1}, {1, 1}, {2, 2}, {5, 8}, {7, 8}, {8, 8}, {1000, 1024}, {1024, 1024}, {20000, 32768}};
    for (auto [n, p] : cases)
        EXPECT_EQ(NextPowerOfTwo(n), p) << n;
}

TEST(RealFft, ConstantGivesOnlyTheZeroTermAndComesBack)
{
    RealFftPlan plan(8);
    EXPECT_TRUE(plan.Spectrum.empty());
    ForwardRealFft(plan, std::vector<double>(8, 3.5));
    ASSERT_EQ(plan.Spectrum.size(), 8u);
    // The zero term is the mean, 8 * 3.5 / 8 = 3.5, and every partial sum is exact in binary, so
    // equality can be demanded.
    EXPECT_EQ(plan.Spectrum[0], std::complex<double>(3.5, 0.0));
    for (std::size_t k = 1; k < 8; ++k)
        EXPECT_LT(std::abs(plan.Spectrum[k]), 1e-14) << k;
    auto spectrum = plan.Spectrum;
    InverseRealFft(plan, spectrum);
    for (const auto& v : spectrum) {
        EXPECT_NEAR(v.real(), 3.5, 1e-13);
        EXPECT_EQ(v.imag(), 0.0);
    }
}

TEST(RealFft, ForwardMatchesTheDefinitionWithMirroredUpperHalf)
{
    // 6 and 7 are not powers of two; 7 also has no Nyquist entry.
    for (std::size_t n : {2u, 4u, 8u, 64u, 6u, 7u}) {
        const auto x = RandomSamples(n, static_cast<unsigned>(n));
        RealFftPlan plan(n);
        ForwardRealFft(plan, x);
        const auto ref = NaiveForward(x);
        ASSERT_EQ(plan.Spectrum.size(), n);
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_NEAR(plan.Spectrum[k].real(), ref[k].real(), 1e-11) << n << " " << k;
            EXPECT_NEAR(plan.Spectrum[k].imag(), ref[k].imag(), 1e-11) << n << " " << k;
        }
        // Exact on purpose: the mirrored entries must be equal, not merely close. For n = 8, entry
        // 7 pairs with 1, and entry 4 with itself.
        for (std::size_t k = 1; k < n; ++k)
            EXPECT_EQ(plan.Spectrum[n - k], std::conj(plan.Spectrum[k])) << n << " " << k;
        if (n % 2 == 0) {  // the Nyquist entry: written once, real for real samples
            EXPECT_EQ(plan.Spectrum[n / 2].imag(), 0.0) << n;
        }
    }
}

TEST(RealFft, RoundTripReadsOnlyTheLowerHalf)
{
    for (std::size_t n : {2u, 8u, 1024u, 32768u}) {
        const auto x = RandomSamples(n, 7);
        RealFftPlan plan(n);
        ForwardRealFft(plan, x);
        // For n = 8 the loop below spoils entries 5 to 7 and leaves 0 to 4; for n = 2 it changes
        // nothing.
        auto spectrum = plan.Spectrum;
        // The upper half is implied by symmetry: whatever it holds must not matter.
        for (std::size_t k = n / 2 + 1; k < n; ++k)
            spectrum[k] = {1e9, -1e9};
        InverseRealFft(plan, spectrum);
        ASSERT_EQ(spectrum.size(), n);
        for (std::size_t j = 0; j < n; ++j)
            ASSERT_NEAR(spectrum[j].real(), x[j], 1e-10) << n << " " << j;
    }
}

TEST(RealFft, ShortInputsAndDegenerateLengths)
{
    // Missing samples count as zeros.
    RealFftPlan plan(8);
    // One sample followed by seven zeros is an impulse, so each term is 8 / 8 = 1.
    ForwardRealFft(plan, {8.0});
    for (const auto& v : plan.Spectrum)
        EXPECT_NEAR(std::abs(v - std::complex<double>(1.0, 0.0)), 0.0, 1e-15);

    // Lengths 1 and 0 are handled without the library.
    RealFftPlan one(1);
    // Samples beyond the plan's length are ignored: 9.0 leaves no trace.
    ForwardRealFft(one, {4.0, 9.0});
    ASSERT_EQ(one.Spectrum.size(), 1u);
    EXPECT_EQ(one.Spectrum[0], std::complex<double>(4.0, 0.0));
    std::vector<std::complex<double>> s{{2.0, 5.0}};
    InverseRealFft(one, s);
    EXPECT_EQ(s[0], std::complex<double>(2.0, 0.0));
    RealFftPlan none(0);
    ForwardRealFft(none, {1.0});
    EXPECT_TRUE(none.Spectrum.empty());
}

TEST(RealFft, PlansOfManyThreadsAtOnce)
{
    std::vector<std::thread> threads;
    // One counter per thread, so no two threads write the same element.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 3; ++round) {
                for (int e = 1; e <= 13; ++e) {
                    // The exponent runs over 1 to 13, lengths 2 to 8192, from a different start in
                    // each thread: at e = 1, thread 0 uses length 4 and thread 7 length 512.
                    const std::size_t n = std::size_t{1} << ((e + t) % 13 + 1);
                    const auto x = RandomSamples(n, static_cast<unsigned>(t * 100 + e));
                    RealFftPlan plan(n);
                    ForwardRealFft(plan, x);
                    auto s = plan.Spectrum;
                    InverseRealFft(plan, s);
                    for (std::size_t j = 0; j < n; ++j)
                        failures[t] += std::abs(s[j].real() - x[j]) > 1e-10;
                }
            }
        });
    }
    // The counters may be read only after every join.
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(failures[t], 0) << t;
}
