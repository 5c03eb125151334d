#pragma once
// Japanese plane rectangular coordinate systems I to XIX (transverse Mercator on GRS80,
// EPSG 2443 to 2461) over PROJ. Latitude and longitude in degrees; plane coordinates in
// metres, northing (X) and easting (Y).
#include <memory>
#include <string>

// PROJ parameters of zone 1..19 ("+proj=tmerc ..."); empty for any other number.
std::string MakePlaneRectInitString(int zone);

// One coordinate system: WGS84 geographic or one plane-rectangular zone.
class CProjection {
public:
    CProjection();  // zone I
    ~CProjection();
    CProjection(const CProjection&) = delete;
    CProjection& operator=(const CProjection&) = delete;

    // 1..19: the system becomes that zone, true. Any other number: false, nothing changes.
    bool SetPlaneRectZone(int zone);
    void SetGeographicWgs84();
    // 0 while geographic.
    int Zone() const { return m_zone; }

    // Degrees in. A zone gives northing and easting in metres; the geographic system gives
    // the latitude and longitude back. False (and 0, 0) when the conversion fails.
    bool Convert(double latitude, double longitude, double& northing, double& easting) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_zone = 1;
};

// Northing and easting (metres) of a WGS84 position in zone z; a zone outside 1..19 converts
// in zone I. A position PROJ cannot convert gives 0, 0. Each thread keeps its own PROJ
// context and one conversion per zone, made on first use; safe from any thread.
void LatLonToPlaneRect(double& northing, double& easting, int zone, double latitude, double longitude);
