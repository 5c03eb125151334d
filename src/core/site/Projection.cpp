/*
 * Turns degrees into plane metres by building a PROJ transverse Mercator string from a table of
 * zone origins and running it through one shared forward step. CProjection owns one PROJ context
 * and at most one conversion, replaced when the zone changes, while LatLonToPlaneRect draws on a
 * per-thread set filled zone by zone. Conversions belong to the context they were made in, so both
 * holders destroy them before that context.
 */
#include "site/Projection.h"

#include <array>
#include <cmath>
#include <fmt/format.h>

#include <proj.h>

namespace {

struct ZoneOrigin {
    double Latitude;
    double Longitude;
};

// Origins of zones I to XIX, in degrees (minutes written as fractions).
constexpr std::array<ZoneOrigin, 19> kZoneOrigins = {{
    {33.0, 129.0 + 30.0 / 60.0},
    {33.0, 131.0},
    {36.0, 132.0 + 10.0 / 60.0},
    {33.0, 133.0 + 30.0 / 60.0},
    {36.0, 134.0 + 20.0 / 60.0},
    {36.0, 136.0},
    {36.0, 137.0 + 10.0 / 60.0},
    {36.0, 138.0 + 30.0 / 60.0},
    {36.0, 139.0 + 50.0 / 60.0},
    {40.0, 140.0 + 50.0 / 60.0},
    {44.0, 140.0 + 15.0 / 60.0},
    {44.0, 142.0 + 15.0 / 60.0},
    {44.0, 144.0 + 15.0 / 60.0},
    {26.0, 142.0},
    {26.0, 127.0 + 30.0 / 60.0},
    {26.0, 124.0},
    {26.0, 131.0},
    {20.0, 136.0},
    {26.0, 154.0},
}};

const double kPi = 2.0 * std::acos(0.0);

// Null for a zone outside 1..19 or when PROJ refuses the string; the caller owns the result and
// frees it with proj_destroy.
PJ* CreateZone(PJ_CONTEXT* ctx, int zone)
{
    const std::string params = MakePlaneRectInitString(zone);
    return params.empty() ? nullptr : proj_create(ctx, params.c_str());
}

bool Forward(PJ* pj, double latitude, double longitude, double& northing, double& easting)
{
    northing = 0.0;
    easting = 0.0;
    if (!pj || !std::isfinite(latitude) || !std::isfinite(longitude)) return false;
    // The error number stays set on the PJ after a failed point, so without the reset the next
    // good point would be refused too.
    proj_errno_reset(pj);
    // PROJ takes longitude first and in radians, and gives easting in x and northing in y, hence
    // the swap on the way out.
    const PJ_COORD in = proj_coord(longitude / 180.0 * kPi, latitude / 180.0 * kPi, 0.0, 0.0);
    const PJ_COORD out = proj_trans(pj, PJ_FWD, in);
    if (proj_errno(pj) != 0 || !std::isfinite(out.xy.x) || !std::isfinite(out.xy.y) ||
        out.xy.x == HUGE_VAL || out.xy.y == HUGE_VAL)
        return false;
    northing = out.xy.y;
    easting = out.xy.x;
    return true;
}

// One PROJ context per thread and the conversions of the zones it has used.
struct ThreadProjections {
    PJ_CONTEXT* Context = proj_context_create();
    // Indexed by the zone number itself, so 1..19 need 20 places and place 0 stays null.
    std::array<PJ*, 20> Zones{};

    ThreadProjections()
    {
        if (Context) proj_log_level(Context, PJ_LOG_NONE);
    }
    ~ThreadProjections()
    {
        for (PJ*& pj : Zones)
            if (pj) proj_destroy(pj);
        if (Context) proj_context_destroy(Context);
    }
    PJ* Zone(int zone)
    {
        if (!Context || zone < 1 || zone > 19) return nullptr;
        if (!Zones[zone]) Zones[zone] = CreateZone(Context, zone);
        return Zones[zone];
    }
};

}  // namespace

std::string MakePlaneRectInitString(int zone)
{
    if (zone < 1 || zone > 19) return {};
    // Zone 9 takes entry 8 and gives +lat_0=36.0000000000 +lon_0=139.8333333333.
    const ZoneOrigin& o = kZoneOrigins[static_cast<std::size_t>(zone - 1)];
    return fmt::format("+proj=tmerc +lat_0={:.10f} +lon_0={:.10f} +k=0.9999 +x_0=0 +y_0=0 +ellps=GRS80 "
                       "+units=m +no_defs",
                       o.Latitude, o.Longitude);
}

struct CProjection::Impl {
    PJ_CONTEXT* Context = proj_context_create();
    PJ* System = nullptr;  // null while geographic

    Impl()
    {
        if (Context) proj_log_level(Context, PJ_LOG_NONE);
    }
    ~Impl()
    {
        if (System) proj_destroy(System);
        if (Context) proj_context_destroy(Context);
    }
};

CProjection::CProjection() : m_impl(std::make_unique<Impl>())
{
    // Matches the initial m_zone of 1. Should PROJ fail here, System stays null and Convert
    // answers false with 0, 0 while that lasts.
    m_impl->System = CreateZone(m_impl->Context, 1);
}

CProjection::~CProjection() = default;

bool CProjection::SetPlaneRectZone(int zone)
{
    if (zone < 1 || zone > 19) return false;
    // The new conversion is made before the old one is freed, so a failure leaves the object
    // working in its former system.
    PJ* pj = CreateZone(m_impl->Context, zone);
    if (!pj) return false;
    if (m_impl->System) proj_destroy(m_impl->System);
    m_impl->System = pj;
    m_zone = zone;
    return true;
}

void CProjection::SetGeographicWgs84()
{
    if (m_impl->System) proj_destroy(m_impl->System);
    m_impl->System = nullptr;
    m_zone = 0;
}

bool CProjection::Convert(double latitude, double longitude, double& northing, double& easting) const
{
    if (m_zone == 0) {
        const bool ok = std::isfinite(latitude) && std::isfinite(longitude);
        northing = ok ? latitude : 0.0;
        easting = ok ? longitude : 0.0;
        return ok;
    }
    return Forward(m_impl->System, latitude, longitude, northing, easting);
}

void LatLonToPlaneRect(double& northing, double& easting, int zone, double latitude, double longitude)
{
    thread_local ThreadProjections projections;
    const int z = (zone >= 1 && zone <= 19) ? zone : 1;
    Forward(projections.Zone(z), latitude, longitude, northing, easting);
}
