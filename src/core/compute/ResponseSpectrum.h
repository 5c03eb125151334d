#pragma once
// The 5%-damped acceleration response spectrum and the Fourier amplitude spectrum of an
// acceleration time history. Units: gal, seconds, hertz; Fourier amplitudes in gal*s.
// Spectra are given from long to short periods. Stateless; any thread may call.
#include <cstddef>
#include <vector>

// How the oscillators are advanced. Both give the same numbers (to rounding): Plain is
// the one-frequency-after-another loop kept as the reference; Fast advances blocks of
// frequencies side by side on all processors.
enum class ResponseKernel { Fast, Plain };

// R gets floor(N/2) entries for the N samples a; entry i is the peak absolute
// acceleration of a 5%-damped oscillator of natural frequency f1 + i*df under the ground
// acceleration a (linear between samples), starting from x = 0, v = -a[0]*dt.
void ComputeResponseAtFrequencies(const std::vector<double>& a, double dt, double f1, double df,
                                  std::vector<double>& R,
                                  ResponseKernel kernel = ResponseKernel::Fast);

// As above, but only entries first ... last-1 are computed; the others are 0.
void ComputeResponseAtFrequencyRange(const std::vector<double>& a, double dt, double f1, double df,
                                     std::size_t first, std::size_t last, std::vector<double>& R,
                                     ResponseKernel kernel = ResponseKernel::Fast);

// Periods N*dt/k and responses for k = 1 ... floor(N/2); no zero padding. Empty for fewer
// than two samples, a time step that is not finite and positive, or when any period or
// response would not be a finite number (a time step or samples far beyond reason).
void ComputeAccelerationResponseSpectrum(const std::vector<double>& samples, double dt,
                                         std::vector<double>& periods, std::vector<double>& values,
                                         ResponseKernel kernel = ResponseKernel::Fast);

// The samples are padded with zeros to the next power of two n; periods n*dt/k and
// amplitudes |sum_j x(j) exp(-2*pi*i*j*k/n)| * dt for k = 1 ... n/2. Empty for fewer than
// two samples, a time step that is not finite and positive, or when any period or amplitude
// would not be a finite number.
void ComputeFourierSpectrum(const std::vector<double>& samples, double dt,
                            std::vector<double>& periods, std::vector<double>& amplitudes);

// Sum of |x[i+1]-x[i]| * (y[i]+y[i+1]) / 2 over the points both vectors hold; 0 for
// fewer than two.
double TrapezoidArea(const std::vector<double>& x, const std::vector<double>& y);
