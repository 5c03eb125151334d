#include "compute/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>

namespace {

struct CSharedPlans {
    fftw_plan Forward = nullptr;   // r2c, out of place
    fftw_plan Backward = nullptr;  // c2r, out of place (destroys its input)
};

// FFTW's planner is not thread-safe; fftw_execute_dft_* on an existing plan is.
std::mutex g_planMutex;

const CSharedPlans& SharedPlans(std::size_t n)
{
    // Kept for the whole process and never torn down, so that no thread still running at
    // exit can find its plan destroyed.
    static auto& plans = *new std::map<std::size_t, CSharedPlans>;
    std::lock_guard<std::mutex> lock(g_planMutex);
    auto it = plans.find(n);
    if (it != plans.end())
        return it->second;
    // Plan on buffers from fftw_malloc: every work buffer of a plan object comes from
    // there too, so the alignment the plans expect always holds.
    double* real = fftw_alloc_real(n);
    fftw_complex* complex = fftw_alloc_complex(n / 2 + 1);
    CSharedPlans p;
    p.Forward = fftw_plan_dft_r2c_1d(static_cast<int>(n), real, complex, FFTW_ESTIMATE);
    p.Backward = fftw_plan_dft_c2r_1d(static_cast<int>(n), complex, real, FFTW_ESTIMATE);
    fftw_free(complex);
    fftw_free(real);
    return plans.emplace(n, p).first->second;
}

}  // namespace

std::size_t NextPowerOfTwo(std::size_t n)
{
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

struct RealFftPlan::CImpl {
    const CSharedPlans* Plans = nullptr;
    double* Real = nullptr;
    fftw_complex* Complex = nullptr;
    ~CImpl()
    {
        fftw_free(Complex);
        fftw_free(Real);
    }
};

RealFftPlan::RealFftPlan(std::size_t n) : m_length(n), m_impl(std::make_unique<CImpl>())
{
    // Lengths 0 and 1 need no library: the transform of one sample is the sample.
    if (n >= 2 && n <= static_cast<std::size_t>(INT_MAX)) {
        m_impl->Plans = &SharedPlans(n);
        m_impl->Real = fftw_alloc_real(n);
        m_impl->Complex = fftw_alloc_complex(n / 2 + 1);
    }
}

RealFftPlan::~RealFftPlan() = default;

void ForwardRealFft(RealFftPlan& plan, const std::vector<double>& samples)
{
    const std::size_t n = plan.m_length;
    auto& X = plan.Spectrum;
    X.assign(n, {0.0, 0.0});
    const std::size_t given = std::min(n, samples.size());
    if (!plan.m_impl->Plans) {
        for (std::size_t j = 0; j < given; ++j)
            X[j] = {samples[j], 0.0};
        return;
    }
    double* in = plan.m_impl->Real;
    std::copy_n(samples.begin(), given, in);
    std::fill(in + given, in + n, 0.0);
    fftw_complex* out = plan.m_impl->Complex;
    fftw_execute_dft_r2c(plan.m_impl->Plans->Forward, in, out);

    const double scale = 1.0 / static_cast<double>(n);
    X[0] = {out[0][0] * scale, out[0][1] * scale};
    for (std::size_t k = 1; k <= n / 2; ++k) {
        const std::complex<double> v(out[k][0] * scale, out[k][1] * scale);
        X[k] = v;
        if (n - k != k)  // the Nyquist entry of an even length is written once
            X[n - k] = std::conj(v);
    }
}

void InverseRealFft(RealFftPlan& plan, std::vector<std::complex<double>>& spectrum)
{
    const std::size_t n = plan.m_length;
    if (spectrum.size() < n)
        spectrum.resize(n, {0.0, 0.0});
    if (!plan.m_impl->Plans) {
        for (std::size_t j = 0; j < n; ++j)
            spectrum[j] = {spectrum[j].real(), 0.0};
        return;
    }
    fftw_complex* in = plan.m_impl->Complex;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        in[k][0] = spectrum[k].real();
        in[k][1] = spectrum[k].imag();
    }
    double* out = plan.m_impl->Real;
    fftw_execute_dft_c2r(plan.m_impl->Plans->Backward, in, out);
    for (std::size_t j = 0; j < n; ++j)
        spectrum[j] = {out[j], 0.0};
}
