/*
 * Lays a 2-km grid over each fault segment's plane and reduces the distances from the site to its
 * points to one number per segment, either the smallest or an inverse-square mean. The fault
 * record holds segment values as text; GetFaultSegmentGeometry turns them into parallel lists of
 * numbers matched by index. Both distance routines run through PerSegment, which calls
 * CalcSubfaultDistances for the points and applies the caller's reduction. Nothing computed is
 * kept between calls.
 */
#include "compute/FaultGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "document/FaultRecord.h"
#include "platform/Numbers.h"

namespace {

constexpr double kPi = 3.141592653589793;

double At(const std::vector<double>& list, std::size_t i) { return i < list.size() ? list[i] : 0.0; }

// A width or length as the grid uses it: not below 0, not beyond the largest extent.
double GridExtent(double extent)
{
    // NaN needs its own test: it fails the comparison with 0 and would also come through std::min
    // unchanged.
    if (std::isnan(extent) || extent < 0.0) return 0.0;
    return std::min(extent, kMaxSegmentExtentKm);
}

// An angle of a full turn or more brought within one turn (exactly), so that a huge one
// cannot overflow on its way to radians; smaller angles are used as they are.
double TurnAngle(double degrees) { return std::fabs(degrees) < 360.0 ? degrees : std::fmod(degrees, 360.0); }

// Grid positions start, start+2, ... up to the extent; half the extent when none fits.
std::vector<double> GridSteps(double start, double extent)
{
    std::vector<double> steps;
    for (int i = 0;; ++i) {
        // An extent of 5 gives 0, 2, 4 from start 0 and 1, 3, 5 from start 1; a position exactly
        // on the extent is kept.
        const double v = start + 2.0 * i;
        if (!(v <= extent)) break;
        steps.push_back(v);
    }
    // Keeps the list from being empty, which the reductions rely on. An extent of 0.6 with start 1
    // has no fitting position and yields the single step 0.3.
    if (steps.empty()) steps.push_back(extent * 0.5);
    return steps;
}

// `lengths` decides how many results there are and is indexed directly; the other lists go through
// At, so a short one supplies 0. `reduce` receives at least one distance, because each GridSteps
// list has at least one entry.
template <class Reduce>
std::vector<double> PerSegment(const std::vector<double>& strikes, const std::vector<double>& dips,
                               const std::vector<double>& widths, const std::vector<double>& lengths,
                               const std::vector<double>& depths, const std::vector<double>& eastings,
                               const std::vector<double>& northings, double siteEasting, double siteNorthing,
                               double start, Reduce reduce)
{
    std::vector<double> result;
    result.reserve(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const std::vector<double> d =
            CalcSubfaultDistances(At(strikes, i), At(dips, i), start, At(widths, i), lengths[i], At(depths, i),
                                  At(eastings, i), At(northings, i), siteEasting, siteNorthing);
        result.push_back(reduce(d));
    }
    return result;
}

}  // namespace

double LeadingNumber(std::string_view text)
{
    double value = 0.0;
    if (!zplat::ParseDouble(text, value) || !std::isfinite(value)) return 0.0;
    return value;
}

int GetPlaneRectZoneNumber(const std::string& zoneText)
{
    // The position in the array gives the number, so the order must not change: "III (3)" at index
    // 2 returns 3.
    static const std::array<const char*, 19> kZones = {
        "I (1)",    "II (2)",   "III (3)", "IV (4)",   "V (5)",     "VI (6)",   "VII (7)",
        "VIII (8)", "IX (9)",   "X (10)",  "XI (11)",  "XII (12)",  "XIII (13)", "XIV (14)",
        "XV (15)",  "XVI (16)", "XVII (17)", "XVIII (18)", "XIX (19)"};
    for (std::size_t i = 0; i < kZones.size(); ++i)
        if (zoneText == kZones[i]) return static_cast<int>(i) + 1;
    return -1;
}

std::string FormatFaultMagnitude(const std::string& magnitudeText)
{
    const double v = LeadingNumber(magnitudeText);
    // For example "-6.54" becomes (6.54 - 1.08) / 0.78 = "7.00". A text with no leading number
    // reads as 0 and so comes back untouched.
    if (v < 0.0) return zplat::FormatFixed((std::fabs(v) - 1.08) / 0.78, 2);
    return magnitudeText;
}

// A text without a number still takes up an entry, as 0, so that indices keep matching across the
// segment lists.
std::vector<double> TextsToDoubles(const std::vector<std::string>& texts)
{
    std::vector<double> values;
    values.reserve(texts.size());
    for (const std::string& t : texts) values.push_back(LeadingNumber(t));
    return values;
}

// The output order differs from the argument order of the distance routines (strikes, dips,
// widths, lengths, depths). All are vectors of double, so the compiler does not notice a mix-up.
void GetFaultSegmentGeometry(const CFaultRecord& fault, std::vector<double>& depths, std::vector<double>& lengths,
                             std::vector<double>& widths, std::vector<double>& dips, std::vector<double>& strikes)
{
    depths = TextsToDoubles(fault.SegmentDepths);
    lengths = TextsToDoubles(fault.SegmentLengths);
    widths = TextsToDoubles(fault.SegmentWidths);
    dips = TextsToDoubles(fault.SegmentDips);
    strikes = TextsToDoubles(fault.SegmentStrikes);
}

std::vector<double> CalcSegmentCenterDepth(const std::vector<double>& depths, const std::vector<double>& widths,
                                           const std::vector<double>& dips)
{
    std::vector<double> centre;
    centre.reserve(depths.size());
    // The dip is converted to radians and half the width is projected downwards: top depth 2, dip
    // 30 and width 10 give 2 + 0.5 * 5 = 4.5. The width is used as given, without the limits of
    // GridExtent.
    for (std::size_t i = 0; i < depths.size(); ++i)
        centre.push_back(depths[i] + std::sin(At(dips, i) * 0.017453292519943295) * (At(widths, i) * 0.5));
    return centre;
}

std::size_t CountSubfaultGridPoints(double width, double length)
{
    // Must agree with GridSteps for start 0: extent 5 gives floor(2.5) + 1 = 3, the steps 0, 2 and
    // 4. GridExtent stops at 2000, so a side has at most 1001 steps and the product stays near one
    // million.
    const auto steps = [](double extent) { return static_cast<std::size_t>(std::floor(GridExtent(extent) / 2.0)) + 1; };
    return steps(width) * steps(length);
}

std::vector<double> CalcSubfaultDistances(double strike, double dip, double start, double width, double length,
                                          double topDepth, double segmentEasting, double segmentNorthing,
                                          double siteEasting, double siteNorthing)
{
    const double phi = TurnAngle(strike) * kPi / 180.0;
    const double delta = TurnAngle(dip) * kPi / 180.0;
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double sinDelta = std::sin(delta), cosDelta = std::cos(delta);
    const std::vector<double> downDip = GridSteps(start, GridExtent(width));
    const std::vector<double> alongStrike = GridSteps(start, GridExtent(length));

    std::vector<double> distances;
    distances.reserve(downDip.size() * alongStrike.size());
    for (double w : downDip) {
        for (double s : alongStrike) {
            // Strike is measured clockwise from north, and the plane dips to the right of it. With
            // strike 0, `s` runs north and `w` runs east, shortened by the cosine of the dip: dip
            // 60 and w = 4 give 2 km east and about 3.46 km down.
            const double e = segmentEasting + sinPhi * s + cosPhi * cosDelta * w;
            const double n = segmentNorthing + cosPhi * s - sinPhi * cosDelta * w;
            const double depth = topDepth + sinDelta * w;
            const double dn = siteNorthing - n;
            const double de = siteEasting - e;
            distances.push_back(std::sqrt(dn * dn + de * de + depth * depth));
        }
    }
    return distances;
}

std::vector<double> CalcShortestDistance(const std::vector<double>& strikes, const std::vector<double>& dips,
                                         const std::vector<double>& widths, const std::vector<double>& lengths,
                                         const std::vector<double>& depths, const std::vector<double>& segmentEastings,
                                         const std::vector<double>& segmentNorthings, double siteEasting,
                                         double siteNorthing)
{
    return PerSegment(strikes, dips, widths, lengths, depths, segmentEastings, segmentNorthings, siteEasting,
                      siteNorthing, 0.0, [](const std::vector<double>& d) {
                          double best = d.front();
                          // An undefined distance is taken over on purpose, as a plain comparison
                          // would skip it. Once `best` is NaN, no later `x < best` holds, so it
                          // stays the result.
                          for (double x : d)
                              if (x < best || std::isnan(x)) best = x;
                          return best;
                      });
}

std::vector<double> CalcEquivalentHypocentralDistance(
    const std::vector<double>& strikes, const std::vector<double>& dips, const std::vector<double>& widths,
    const std::vector<double>& lengths, const std::vector<double>& depths,
    const std::vector<double>& segmentEastings, const std::vector<double>& segmentNorthings, double siteEasting,
    double siteNorthing)
{
    return PerSegment(strikes, dips, widths, lengths, depths, segmentEastings, segmentNorthings, siteEasting,
                      siteNorthing, 1.0, [](const std::vector<double>& d) {
                          double sum = 0.0;
                          // A point at the site makes the term infinite, and the division below
                          // then brings the result to 0.
                          for (double x : d) sum += 1.0 / (x * x);
                          // Near points weigh more than in a plain mean: distances 3 and 6 give
                          // sqrt(2 / (1/9 + 1/36)), about 3.8 instead of 4.5.
                          return std::sqrt(1.0 / (sum / static_cast<double>(d.size())));
                      });
}
