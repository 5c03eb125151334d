// Zone polygons of the zone map: reading the file and the ray-crossing test.
#include <gtest/gtest.h>

#include <fstream>

#include "TestPaths.h"
#include "site/ZonePolygons.h"

namespace {

CDPoly Square()
{
    CDPoly p;
    p.Points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    return p;
}

TEST(ZonePolygons, ContainsByRayCrossing)
{
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {5, 5, true},     // one crossing
        {15, 5, false},   // outside the box
        {0, 0, true},     // a vertex: both edges that meet there count, and the edge x = 10
        {10, 10, false},  // the opposite vertex: two crossings
        {5, -0.001, false},
        {9.99, 0.01, true},
    };
    for (const Case& c : cases) {
        CDPoly square = Square();
        EXPECT_EQ(square.Contains(CDPoint{c.x, c.y, 0}), c.inside) << c.x << "," << c.y;
    }
    CDPoly two;
    two.Points = {{0, 0, 0}, {10, 10, 0}};
    EXPECT_FALSE(two.Contains(CDPoint{5, 5, 0}));

    // A concave polygon: the notch is outside.
    CDPoly u;
    u.Points = {{0, 0, 0}, {30, 0, 0}, {30, 30, 0}, {20, 30, 0}, {20, 10, 0}, {10, 10, 0}, {10, 30, 0}, {0, 30, 0}};
    EXPECT_FALSE(u.Contains(CDPoint{15, 20, 0}));
    EXPECT_TRUE(u.Contains(CDPoint{5, 20, 0}));
    EXPECT_TRUE(u.Contains(CDPoint{25, 20, 0}));
}

TEST(ZonePolygons, IntersectionCodes)
{
    CDPoint hit;
    // Edge (10,0)-(10,10) and a ray from (5,5) to the far upper right cross.
    EXPECT_EQ(IntersectSegments({10, 0, 0}, {10, 10, 0}, {5, 5, 0}, {5 + 99999999.9, 5 + 88888888.8, 0}, 1e-5, hit), 3);
    EXPECT_NEAR(hit.X, 10, 1e-9);
    // Parallel lines never cross.
    EXPECT_EQ(IntersectSegments({0, 0, 0}, {10, 10, 0}, {0, 1, 0}, {10, 11, 0}, 1e-5, hit), -1);
    // The lines meet beyond the edge: on the ray only.
    EXPECT_EQ(IntersectSegments({0, 0, 0}, {0, 1, 0}, {-5, 5, 0}, {5, 5, 0}, 1e-5, hit), 2);
    // A shared vertex carries its tag; with tolerance 0 it is not reported as a crossing.
    EXPECT_EQ(IntersectSegments({1, 1, 7}, {5, 9, 0}, {1, 1, 0}, {9, 0, 0}, 1e-5, hit), 3);
    EXPECT_EQ(hit.Tag, 7);
    EXPECT_EQ(IntersectSegments({1, 1, 7}, {5, 9, 0}, {1, 1, 0}, {9, 0, 0}, 0.0, hit), 0);
}

TEST(ZonePolygons, FileLinesAndLookup)
{
    const std::vector<std::string> lines = {
        "10,10",  // before the first KEI: ignored
        "KEI,1", "100,400", "200,400", "200,300", "", "7", "x,y", "100,300",
        "KEI", ",150,,450,",  // empty fields dropped
        "250,450", "250,350",
    };
    std::vector<CDPoly> polys = ParseZonePolygons(lines);
    ASSERT_EQ(polys.size(), 2u);
    ASSERT_EQ(polys[0].Points.size(), 4u);
    EXPECT_EQ(polys[0].Points[0].X, 100);
    EXPECT_EQ(polys[0].Points[0].Y, 100);
    EXPECT_EQ(polys[0].MinY, 100);
    EXPECT_EQ(polys[0].MaxY, 200);
    EXPECT_EQ(polys[1].Points[0].X, 150);
    EXPECT_EQ(polys[1].Points[0].Y, 50);
    EXPECT_EQ(FindZoneAtPoint(polys, {150, 150, 0}), 0);
    EXPECT_EQ(FindZoneAtPoint(polys, {240, 100, 0}), 1);
    EXPECT_EQ(FindZoneAtPoint(polys, {400, 400, 0}), -1);

    zentrel_test::CTempDir dir;
    EXPECT_TRUE(ReadZonePolygons(dir / "missing.csv").empty());

    // The file gives what its lines give, CR LF and blank lines included.
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n\r\n";
    std::ofstream(dir / "zones.csv", std::ios::binary) << text << std::string(1u << 20, '\n');
    const std::vector<CDPoly> read = ReadZonePolygons(dir / "zones.csv");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Points.size(), 4u);
    EXPECT_EQ(read[1].Points.size(), 3u);
    EXPECT_EQ(read[1].MaxY, polys[1].MaxY);

    // Lines that would take many times the file's size as polygons: no zone file.
    std::string spam;
    for (int i = 0; i < 200000; ++i) spam += "KEI\n";
    std::ofstream(dir / "spam.csv", std::ios::binary) << spam;
    EXPECT_TRUE(ReadZonePolygons(dir / "spam.csv").empty());
}

TEST(ZonePolygons, ShippedFileHasNineteenZonesInsideThePicture)
{
    std::vector<CDPoly> polys = ReadZonePolygons(zentrel_test::ProgramDir() / "SystemData" / "keiarea.csv");
    ASSERT_EQ(polys.size(), 19u);
    for (const CDPoly& p : polys) {
        EXPECT_GE(p.Points.size(), 3u);
        EXPECT_GE(p.MinX, 0);
        EXPECT_LE(p.MaxX, 540);
        EXPECT_GE(p.MinY, 0);
        EXPECT_LE(p.MaxY, 500);
    }
    EXPECT_EQ(ZoneIndexOfName("IX (9)"), 8);
    for (const char* bad : {"ix (9)", "IX(9)", "", "XX (20)"}) EXPECT_EQ(ZoneIndexOfName(bad), -1) << bad;
}

}  // namespace
