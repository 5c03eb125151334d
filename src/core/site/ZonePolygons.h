#pragma once
// The nineteen plane rectangular coordinate zones as the zone dialog shows them: their
// texts, and their polygons on the zone map picture ("keiarea.csv") with the point-in-polygon
// test by ray crossing.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kZoneCount = 19;

// "I (1)" .. "XIX (19)": the zone texts of the project.
extern const std::array<const char*, kZoneCount> kZoneNames;
// "I" .. "XIX".
extern const std::array<const char*, kZoneCount> kZoneNumerals;
// Origin longitude and latitude texts of the zone table.
extern const std::array<const char*, kZoneCount> kZoneOriginLongitudes;
extern const std::array<const char*, kZoneCount> kZoneOriginLatitudes;
// The area each zone applies to.
extern const std::array<const char*, kZoneCount> kZoneAreas;

// 0 for "I (1)" up to 18 for "XIX (19)" by exact comparison; -1 for any other text.
int ZoneIndexOfName(std::string_view name);

struct CDPoint {
    double X = 0.0;
    double Y = 0.0;
    int Tag = 0;
};

inline constexpr double kEmptyBoundMin = 9e32;
inline constexpr double kEmptyBoundMax = -9e32;

struct CDPoly {
    std::vector<CDPoint> Points;
    double MinX = kEmptyBoundMin;
    double MinY = kEmptyBoundMin;
    double MaxX = kEmptyBoundMax;
    double MaxY = kEmptyBoundMax;

    void UpdateBounds();
    // Ray-crossing test; points on the box edges pass the box test.
    bool Contains(const CDPoint& p);
};

// Crossing test of the edge A-B with the segment P-R, tolerance t. Returns 3 for a crossing,
// else -1, 0, 1 or 2 (1: the lines meet on the edge only, 2: on the ray only). `hit` gets
// the meeting point (with the tag of a vertex it coincides with).
int IntersectSegments(const CDPoint& a, const CDPoint& b, const CDPoint& p, const CDPoint& r, double t, CDPoint& hit);

// Polygons of the zone file's lines: "KEI" starts the next polygon; any other line with two
// numbers adds (x, 500 - y); lines before the first "KEI" and malformed lines are skipped.
std::vector<CDPoly> ParseZonePolygons(const std::vector<std::string>& lines);
// The same from a file; an empty list when it cannot be read.
std::vector<CDPoly> ReadZonePolygons(const std::filesystem::path& path);
// Index of the first polygon that contains the point, -1 when none.
int FindZoneAtPoint(std::vector<CDPoly>& polygons, const CDPoint& point);
