#pragma once
// Geometry of fault-plane segments and their distances to the dam site. Distances and
// depths in km, angles in degrees; plane coordinates are the zone's easting and northing in
// km. Every routine is a pure function and may run on any thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CFaultRecord;

// The number a text begins with (blanks skipped, C-locale form); 0 when it begins with none.
// "inf" and "nan" are no usable values and read as 0 too.
double LeadingNumber(std::string_view text);

// "I (1)" .. "XIX (19)" to 1..19, compared exactly; -1 for any other text.
int GetPlaneRectZoneNumber(const std::string& zoneText);

// A negative magnitude v becomes (|v| - 1.08) / 0.78 with two decimals; any other text is
// returned unchanged.
std::string FormatFaultMagnitude(const std::string& magnitudeText);

// Each text through LeadingNumber, in order.
std::vector<double> TextsToDoubles(const std::vector<std::string>& texts);

// Top depths, lengths, widths, dips and strikes of the fault's segments, as numbers.
void GetFaultSegmentGeometry(const CFaultRecord& fault, std::vector<double>& depths, std::vector<double>& lengths,
                             std::vector<double>& widths, std::vector<double>& dips,
                             std::vector<double>& strikes);

// Depth of the middle of each plane: depth + sin(dip) * width / 2, one entry per top depth
// (a missing width or dip counts as 0).
std::vector<double> CalcSegmentCenterDepth(const std::vector<double>& depths, const std::vector<double>& widths,
                                           const std::vector<double>& dips);

// Longest width or length taken into account; a larger, infinite or undefined extent is
// treated as this (or as 0 when undefined), so that a hostile value cannot make the grid
// endless.
inline constexpr double kMaxSegmentExtentKm = 2000.0;

// Points of the start-0 grid of one segment of this width and length (extents taken as the
// grid takes them), so that callers can weigh the work before they ask for the distances.
std::size_t CountSubfaultGridPoints(double width, double length);

// Distances from the site (at depth 0) to the points of a 2-km grid over one segment plane,
// starting at `start` (0: cell corners, 1: cell centres) down the dip (outer) and along the
// strike (inner). The reference point (segment easting, northing) lies at the top edge at
// the start of the strike direction.
std::vector<double> CalcSubfaultDistances(double strike, double dip, double start, double width, double length,
                                          double topDepth, double segmentEasting, double segmentNorthing,
                                          double siteEasting, double siteNorthing);

// One distance per segment (the length of `lengths`); a missing entry of another list
// counts as 0. Shortest: the smallest distance of the start-0 grid. Equivalent hypocentral:
// sqrt(n / sum(1 / x^2)) over the start-1 grid (0 when a grid point lies at the site).
std::vector<double> CalcShortestDistance(const std::vector<double>& strikes, const std::vector<double>& dips,
                                         const std::vector<double>& widths, const std::vector<double>& lengths,
                                         const std::vector<double>& depths, const std::vector<double>& segmentEastings,
                                         const std::vector<double>& segmentNorthings, double siteEasting,
                                         double siteNorthing);
std::vector<double> CalcEquivalentHypocentralDistance(
    const std::vector<double>& strikes, const std::vector<double>& dips, const std::vector<double>& widths,
    const std::vector<double>& lengths, const std::vector<double>& depths,
    const std::vector<double>& segmentEastings, const std::vector<double>& segmentNorthings, double siteEasting,
    double siteNorthing);
