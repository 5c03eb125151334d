#pragma once
// Real discrete Fourier transform of double samples, on FFTW.
//
//   forward:  X(k) = (1/n) * sum_j x(j) * exp(-2*pi*i*j*k/n)
//   backward: x(j) =         sum_k X(k) * exp(+2*pi*i*j*k/n),  X(n-k) = conj(X(k))
//
// A forward transform followed by a backward one returns the samples.
#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

// The smallest power of two that is >= n (n itself when it is one; 1 for n = 0).
std::size_t NextPowerOfTwo(std::size_t n);

// One real transform of length n. FFTW plans are made once per length and shared by
// every plan object of that length (planning is serialised; executing is thread-safe);
// each object owns its own work buffers, so a plan object belongs to one thread.
class RealFftPlan {
public:
    explicit RealFftPlan(std::size_t n);
    ~RealFftPlan();
    RealFftPlan(const RealFftPlan&) = delete;
    RealFftPlan& operator=(const RealFftPlan&) = delete;

    std::size_t Length() const noexcept { return m_length; }

    // The full n-point spectrum X(0) ... X(n-1) of the last forward transform; empty on a
    // new plan.
    std::vector<std::complex<double>> Spectrum;

private:
    friend void ForwardRealFft(RealFftPlan&, const std::vector<double>&);
    friend void InverseRealFft(RealFftPlan&, std::vector<std::complex<double>>&);
    struct CImpl;
    std::size_t m_length;
    std::unique_ptr<CImpl> m_impl;
};

// The plan's spectrum becomes the full n-point spectrum of the samples (scaled by 1/n).
// Samples beyond n are ignored, missing ones count as zeros.
void ForwardRealFft(RealFftPlan& plan, const std::vector<double>& samples);

// Entries 0 ... n/2 of the spectrum are read (the upper half is implied by conjugate
// symmetry); afterwards the vector holds n entries whose real parts are x(0) ... x(n-1)
// (imaginary parts 0). Missing entries count as zeros.
void InverseRealFft(RealFftPlan& plan, std::vector<std::complex<double>>& spectrum);
