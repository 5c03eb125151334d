#include "compute/ResponseSpectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "compute/ParallelFor.h"
#include "compute/RealFft.h"
#include "platform/Processors.h"

namespace {

constexpr double kDamping = 0.05;

// One step of the exact recurrence for a linearly varying input (Nigam-Jennings):
//   x' = A11 x + A12 v + (B11 a[k-1] + B12 a[k])
//   v' = A21 x + A22 v + (B21 a[k-1] + B22 a[k])
// and the absolute acceleration |C1 v' + C2 x'| with C1 = 2 h w, C2 = w^2.
struct COscillator {
    double A11, A12, A21, A22, B11, B12, B21, B22, C1, C2;
};

COscillator MakeOscillator(double f, double dt)
{
    const double pi = 4.0 * std::atan(1.0);
    const double h = kDamping;
    const double root = std::sqrt(1.0 - h * h);
    const double w = 2.0 * pi * f;
    const double wd = w * root;
    const double w2 = w * w;
    const double E = std::exp(-h * w * dt);
    const double S = std::sin(wd * dt);
    const double C = std::cos(wd * dt);
    const double r = h / root;
    const double K1 = (2.0 * h * h - 1.0) / (w2 * dt);
    const double K2 = 2.0 * h / (w2 * w * dt);
    COscillator o;
    o.A11 = E * (r * S + C);
    o.A12 = E * S / wd;
    o.A21 = -(w / root) * E * S;
    o.A22 = E * (C - r * S);
    o.B11 = E * ((K1 + h / w) * S / wd + (K2 + 1.0 / w2) * C) - K2;
    o.B12 = -E * (K1 * S / wd + K2 * C) - 1.0 / w2 + K2;
    o.B21 = E * ((K1 + h / w) * (C - r * S) - (K2 + 1.0 / w2) * (wd * S + h * w * C)) + 1.0 / (w2 * dt);
    o.B22 = -E * (K1 * (C - r * S) - K2 * (wd * S + h * w * C)) - 1.0 / (w2 * dt);
    o.C1 = 2.0 * h * w;
    o.C2 = w2;
    return o;
}

// A state that went non-finite (an infinite or NaN sample, an overflow) stays so; the
// response is then NaN instead of whatever peak was seen before.
inline double FinishPeak(double peak, double x, double v)
{
    return std::isfinite(x) && std::isfinite(v) ? peak : std::numeric_limits<double>::quiet_NaN();
}

// The reference loop: one oscillator over the whole record.
double PlainPeak(const double* a, std::size_t n, double dt, const COscillator& o)
{
    double x = 0.0;
    double v = -a[0] * dt;
    double peak = 0.0;
    for (std::size_t k = 1; k < n; ++k) {
        const double a0 = a[k - 1];
        const double a1 = a[k];
        const double xn = o.A11 * x + o.A12 * v + (o.B11 * a0 + o.B12 * a1);
        const double vn = o.A21 * x + o.A22 * v + (o.B21 * a0 + o.B22 * a1);
        x = xn;
        v = vn;
        const double acc = std::abs(o.C1 * v + o.C2 * x);
        peak = acc > peak ? acc : peak;
    }
    return FinishPeak(peak, x, v);
}

// The fast loop: kBlock oscillators advanced side by side, laid out so that the compiler
// keeps the lanes in vector registers. Each lane carries, instead of (x, v), the state
//   p = C2 y + C1 w,  q = P2 w,  where y = x - B12 a[k] and w = v - B22 a[k]
// (the state less the share of the current sample, q scaled so that it enters p' with the
// factor 1), so that a step needs one input term per row and the absolute acceleration is
// |p + H a[k]|:
//   p' = P1 p + q + Pa a[k-1]
//   q' = Q1 p + Q2 q + Qa a[k-1]
// The same numbers as PlainPeak to rounding, with six multiplications per step where the
// direct form needs ten.
constexpr int kBlock = 32;

struct CBlock {
    alignas(64) double P1[kBlock];
    alignas(64) double Pa[kBlock];
    alignas(64) double Q1[kBlock];
    alignas(64) double Q2[kBlock];
    alignas(64) double Qa[kBlock];
    alignas(64) double H[kBlock];
    alignas(64) double P0[kBlock];  // p and q at the start per unit of a[0]
    alignas(64) double Q0[kBlock];
};

[[gnu::always_inline]] inline void AdvanceBlockBody(const double* a, std::size_t n,
                                                    const CBlock& b, double* peaks)
{
    alignas(64) double p[kBlock];
    alignas(64) double q[kBlock];
    alignas(64) double pk[kBlock];
    for (int j = 0; j < kBlock; ++j) {
        p[j] = b.P0[j] * a[0];
        q[j] = b.Q0[j] * a[0];
        pk[j] = 0.0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        const double a0 = a[k - 1];
        const double a1 = a[k];
        for (int j = 0; j < kBlock; ++j) {
            const double pn = b.P1[j] * p[j] + (q[j] + b.Pa[j] * a0);
            const double qn = b.Q1[j] * p[j] + b.Q2[j] * q[j] + b.Qa[j] * a0;
            p[j] = pn;
            q[j] = qn;
            const double acc = std::abs(pn + b.H[j] * a1);
            pk[j] = acc > pk[j] ? acc : pk[j];
        }
    }
    for (int j = 0; j < kBlock; ++j)
        peaks[j] = FinishPeak(pk[j], p[j], q[j]);
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define ZENTREL_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
#endif
#ifndef ZENTREL_VECTOR_CLONES
#define ZENTREL_VECTOR_CLONES
#endif

ZENTREL_VECTOR_CLONES
void AdvanceBlock(const double* a, std::size_t n, const CBlock& b, double* peaks)
{
    AdvanceBlockBody(a, n, b, peaks);
}

void SetLane(CBlock& b, int j, const COscillator& o, double dt)
{
    // In (y, w): y' = A11 y + A12 w + G1 a[k-1], w' = A21 y + A22 w + G2 a[k-1].
    const double G1 = o.A11 * o.B12 + o.A12 * o.B22 + o.B11;
    const double G2 = o.A21 * o.B12 + o.A22 * o.B22 + o.B21;
    // The matrix in (p, w), simplified with the closed forms of A11 ... A22:
    // (C2 A11 + C1 A21) / C2 = A22, C2 A12 + C1 A22 - (C2 A11 + C1 A21) C1 / C2 = -A21,
    // A22 - A21 C1 / C2 = A11; written so, it suffers no cancellation at low frequencies.
    // Then q = S w with S = -A21, the factor of w in p'.
    const double scale = -o.A21;
    b.P1[j] = o.A22;
    b.Pa[j] = o.C2 * G1 + o.C1 * G2;
    b.Q1[j] = scale * (o.A21 / o.C2);
    b.Q2[j] = o.A11;
    b.Qa[j] = scale * G2;
    b.H[j] = o.C1 * o.B22 + o.C2 * o.B12;
    // Start: x = 0, v = -a[0] dt, so y = -B12 a[0], w = -(dt + B22) a[0].
    const double w0 = -(dt + o.B22);
    b.P0[j] = -o.C2 * o.B12 + o.C1 * w0;
    b.Q0[j] = scale * w0;
}

// Below this many oscillator steps the helper threads cost more than they save.
constexpr double kThreadedSteps = 2.0e6;

}  // namespace

void ComputeResponseAtFrequencyRange(const std::vector<double>& a, double dt, double f1, double df,
                                     std::size_t first, std::size_t last, std::vector<double>& R,
                                     ResponseKernel kernel)
{
    const std::size_t n = a.size();
    const std::size_t count = n / 2;
    R.assign(count, 0.0);
    last = std::min(last, count);
    if (first >= last)
        return;
    const double* data = a.data();

    if (kernel == ResponseKernel::Plain) {
        for (std::size_t i = first; i < last; ++i)
            R[i] = PlainPeak(data, n, dt, MakeOscillator(f1 + static_cast<double>(i) * df, dt));
        return;
    }

    const std::size_t bins = last - first;
    const std::size_t blocks = (bins + kBlock - 1) / kBlock;
    const double steps = static_cast<double>(bins) * static_cast<double>(n);
    const unsigned threads = steps < kThreadedSteps ? 1u : zplat::AllowedProcessorCount();
    ParallelFor(blocks, threads, [&](std::size_t blockIndex) {
        const std::size_t begin = first + blockIndex * kBlock;
        const std::size_t end = std::min(begin + kBlock, last);
        CBlock block;
        for (int j = 0; j < kBlock; ++j) {
            // Lanes past the end repeat the last frequency; their peaks are dropped.
            const std::size_t i = std::min(begin + static_cast<std::size_t>(j), end - 1);
            SetLane(block, j, MakeOscillator(f1 + static_cast<double>(i) * df, dt), dt);
        }
        alignas(64) double peaks[kBlock];
        AdvanceBlock(data, n, block, peaks);
        std::copy(peaks, peaks + (end - begin), R.begin() + static_cast<std::ptrdiff_t>(begin));
    });
}

void ComputeResponseAtFrequencies(const std::vector<double>& a, double dt, double f1, double df,
                                  std::vector<double>& R, ResponseKernel kernel)
{
    ComputeResponseAtFrequencyRange(a, dt, f1, df, 0, a.size() / 2, R, kernel);
}

static bool UsableTimeStep(double dt)
{
    return std::isfinite(dt) && dt > 0.0;
}

// A spectrum is shown, stored and written as numbers. One that ran out of range (a time
// step or samples far beyond reason overflow the oscillators or the transform) is no
// spectrum at all rather than a row of NaN or infinities.
static void DropUnlessFinite(std::vector<double>& periods, std::vector<double>& values)
{
    const auto finite = [](double v) { return std::isfinite(v); };
    if (std::all_of(periods.begin(), periods.end(), finite) && std::all_of(values.begin(), values.end(), finite))
        return;
    periods.clear();
    values.clear();
}

void ComputeAccelerationResponseSpectrum(const std::vector<double>& samples, double dt,
                                         std::vector<double>& periods, std::vector<double>& values,
                                         ResponseKernel kernel)
{
    periods.clear();
    values.clear();
    const std::size_t n = samples.size();
    if (n < 2 || !UsableTimeStep(dt))
        return;
    const double df = 1.0 / (static_cast<double>(n) * dt);
    ComputeResponseAtFrequencies(samples, dt, df, df, values, kernel);
    periods.resize(values.size());
    for (std::size_t k = 1; k <= periods.size(); ++k)
        periods[k - 1] = 1.0 / (static_cast<double>(k) * df);
    DropUnlessFinite(periods, values);
}

void ComputeFourierSpectrum(const std::vector<double>& samples, double dt,
                            std::vector<double>& periods, std::vector<double>& amplitudes)
{
    periods.clear();
    amplitudes.clear();
    if (samples.size() < 2 || !UsableTimeStep(dt))
        return;
    const std::size_t n = NextPowerOfTwo(samples.size());
    RealFftPlan plan(n);
    ForwardRealFft(plan, samples);  // missing samples count as the zero padding
    const double df = 1.0 / (static_cast<double>(n) * dt);
    const double scale = static_cast<double>(n) * dt * 0.5;
    periods.reserve(n / 2);
    amplitudes.reserve(n / 2);
    for (std::size_t k = 1; k <= n / 2; ++k) {
        const double re = plan.Spectrum[k].real();
        const double im = plan.Spectrum[k].imag();
        amplitudes.push_back(std::sqrt(4.0 * re * re + 4.0 * im * im) * scale);
        periods.push_back(1.0 / (static_cast<double>(k) * df));
    }
    DropUnlessFinite(periods, amplitudes);
}

double TrapezoidArea(const std::vector<double>& x, const std::vector<double>& y)
{
    const std::size_t m = std::min(x.size(), y.size());
    double area = 0.0;
    for (std::size_t i = 0; i + 1 < m; ++i)
        area += std::abs(x[i + 1] - x[i]) * (y[i] + y[i + 1]) * 0.5;
    return area;
}
