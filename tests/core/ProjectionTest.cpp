/*
 * Converts geographic positions to plane rectangular metres by two routes, the free function
 * LatLonToPlaneRect and a CProjection object, and holds both to one table of reference points. The
 * accuracy test and the thread test read that table, so an edit to it moves both. The remaining
 * tests pin the edges: zone numbers outside 1 to 19, and positions that have no projection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "site/Projection.h"

namespace {

// Filled by position, so the member order matters: northing comes before easting, as in the
// outputs of LatLonToPlaneRect.
struct ZonePoint {
    int zone;
    double latitude, longitude;
    double northing, easting;  // metres, from the EPSG definition of the zone
};

// Reference values of EPSG 2443..2461 (JGD2000 plane rectangular I..XIX), converted from
// the geographic position outside this program.
const ZonePoint kZonePoints[] = {
    {1, 33.71234, 130.43456, 79390.4292, 86621.8933},
    {2, 33.71234, 130.16544, 79310.9992, -77352.8890},
    {3, 36.71234, 133.10123, 79444.4243, 83492.0831},
    {4, 33.71234, 132.66544, 79310.9992, -77352.8890},
    {5, 36.71234, 135.26789, 79444.4185, 83491.4874},
    {6, 36.71234, 135.16544, 79361.9620, -74557.7855},
    {7, 36.71234, 138.10123, 79444.4243, 83492.0831},
    {8, 36.71234, 137.66544, 79361.9620, -74557.7855},
    {9, 36.71234, 140.76789, 79444.4185, 83491.4874},
    {10, 40.71234, 139.99877, 79426.3637, -70513.8515},
    {11, 44.71234, 141.18456, 79571.6257, 74047.5068},
    {12, 44.71234, 141.41544, 79485.5587, -66124.2518},
    {13, 44.71234, 145.18456, 79571.6257, 74047.5068},
    {14, 26.71234, 141.16544, 79186.5947, -83037.3483},
    {15, 26.71234, 128.43456, 79255.6534, 92987.6852},
    {16, 26.71234, 123.16544, 79186.5947, -83037.3483},
    {17, 26.71234, 131.93456, 79255.6534, 92987.6852},
    {18, 20.71234, 135.16544, 79078.3246, -86928.3232},
    {19, 26.71234, 154.93456, 79255.6534, 92987.6852},
};

}  // namespace

TEST(Projection, EveryZoneAgreesWithItsEpsgDefinition)
{
    for (const ZonePoint& p : kZonePoints) {
        // The preset -1 lies kilometres from each reference value, so a call that left its outputs
        // alone would fail.
        double n = -1, e = -1;
        LatLonToPlaneRect(n, e, p.zone, p.latitude, p.longitude);
        EXPECT_NEAR(n, p.northing, 0.005) << "zone " << p.zone;
        EXPECT_NEAR(e, p.easting, 0.005) << "zone " << p.zone;

        CProjection projection;
        ASSERT_TRUE(projection.SetPlaneRectZone(p.zone));
        ASSERT_TRUE(projection.Convert(p.latitude, p.longitude, n, e));
        EXPECT_NEAR(n, p.northing, 0.005) << "zone " << p.zone;
        EXPECT_NEAR(e, p.easting, 0.005) << "zone " << p.zone;
    }
}

TEST(Projection, OriginAndZonesOutsideTheTable)
{
    double n = 1, e = 1;
    // The origin of zone 9 is 36°N, 139°50'E, hence 50/60 of a degree. Both outputs start at 1, so
    // the zeros must really be written.
    LatLonToPlaneRect(n, e, 9, 36.0, 139.0 + 50.0 / 60.0);
    EXPECT_NEAR(n, 0.0, 1e-4);
    EXPECT_NEAR(e, 0.0, 1e-4);

    double n1, e1;
    LatLonToPlaneRect(n1, e1, 1, 33.71234, 130.43456);
    // The free function has no way to refuse a zone: outside 1 to 19 it computes as zone 1. The
    // same arithmetic runs, so the results must match exactly.
    for (int zone : {0, -1, 20, 1000}) {
        LatLonToPlaneRect(n, e, zone, 33.71234, 130.43456);
        EXPECT_EQ(n, n1) << zone;
        EXPECT_EQ(e, e1) << zone;
    }

    CProjection projection;
    EXPECT_EQ(projection.Zone(), 1);
    // Unlike the free function, the object reports a bad zone with false, and Zone() still reads
    // 1.
    for (int zone : {0, -3, 20}) {
        EXPECT_FALSE(projection.SetPlaneRectZone(zone));
        EXPECT_EQ(projection.Zone(), 1);
    }
    EXPECT_TRUE(MakePlaneRectInitString(0).empty());
    EXPECT_TRUE(MakePlaneRectInitString(20).empty());
    EXPECT_EQ(MakePlaneRectInitString(3),
              "+proj=tmerc +lat_0=36.0000000000 +lon_0=132.1666666667 +k=0.9999 +x_0=0 +y_0=0 "
              "+ellps=GRS80 +units=m +no_defs");
    // In geographic mode Convert hands the degrees through unchanged, latitude to n and longitude
    // to e.
    projection.SetGeographicWgs84();
    ASSERT_TRUE(projection.Convert(35.5, 139.25, n, e));
    EXPECT_EQ(n, 35.5);
    EXPECT_EQ(e, 139.25);
}

TEST(Projection, UnconvertiblePositionsGiveZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The last pair is finite, but 95 degrees lies beyond the pole, so a check for finite input
    // alone would not catch it.
    const std::pair<double, double> bad[] = {{nan, 135.0}, {35.0, nan}, {inf, 135.0}, {35.0, -inf}, {95.0, 135.0}};
    for (const auto& [lat, lon] : bad) {
        double n = 7, e = 7;
        LatLonToPlaneRect(n, e, 6, lat, lon);
        EXPECT_EQ(n, 0.0) << lat << "," << lon;
        EXPECT_EQ(e, 0.0) << lat << "," << lon;
        EXPECT_TRUE(std::isfinite(n) && std::isfinite(e));
    }
}

TEST(Projection, ThreadsConvertAtTheSameTime)
{
    std::vector<std::thread> threads;
    // One counter per thread: each thread writes only its own element and the vector is not
    // resized, so no lock is needed.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 200; ++i) {
                // The offset t starts each thread on a different zone, so different zones are
                // converted side by side. The 19 must stay equal to the table's length.
                const ZonePoint& p = kZonePoints[(t + i) % 19];
                double n, e;
                LatLonToPlaneRect(n, e, p.zone, p.latitude, p.longitude);
                if (std::abs(n - p.northing) > 0.005 || std::abs(e - p.easting) > 0.005) ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}
