#pragma once
// Colour values and the empty-value sentinels shared by every layer.
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

// A colour as the project file stores it: red in the lowest byte, then green, then blue.
using COLORREF = std::uint32_t;

constexpr COLORREF MakeRgb(unsigned r, unsigned g, unsigned b)
{
    return static_cast<COLORREF>((r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16));
}
constexpr unsigned RedOf(COLORREF c) { return c & 0xFFu; }
constexpr unsigned GreenOf(COLORREF c) { return (c >> 8) & 0xFFu; }
constexpr unsigned BlueOf(COLORREF c) { return (c >> 16) & 0xFFu; }

// The default curve colour of every chart: RGB(50,50,255) = 16724530.
constexpr COLORREF kDefaultCurveColor = MakeRgb(50, 50, 255);
static_assert(kDefaultCurveColor == 16724530u);

// A blank number cell, or a numeric edit without a limit.
constexpr double kBlankDouble = -9e32;
// A blank integer cell.
constexpr int kBlankInt = INT_MIN;
// A blank sample of a waveform: shown empty, skipped by peak searches, drawn as 0.
constexpr double kBlankSample = std::numeric_limits<double>::infinity();

inline bool IsBlankSample(double v) { return v == kBlankSample; }

// A sample as every spectrum, fit and chart takes it: a blank sample, and any other value that
// is not a finite number, counts as 0.
inline double SampleOrZero(double v) { return std::isfinite(v) ? v : 0.0; }
