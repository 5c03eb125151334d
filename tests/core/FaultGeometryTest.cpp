#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "compute/FaultGeometry.h"
#include "document/FaultRecord.h"

namespace {

void ExpectListNear(const std::vector<double>& actual, const std::vector<double>& expected, double tol = 1e-9)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tol) << "index " << i;
}

}  // namespace

TEST(FaultGeometry, GridRunsDownDipOutsideAndAlongStrikeInside)
{
    // Vertical plane, strike north, reference point at the site, top at the surface: the
    // points lie straight below the strike line.
    const double r8 = std::sqrt(8.0), r20 = std::sqrt(20.0), r32 = std::sqrt(32.0);
    ExpectListNear(CalcSubfaultDistances(0, 90, 0, 4, 4, 0, 5, 7, 5, 7), {0, 2, 4, 2, r8, r20, 4, r20, r32});

    // Strike east, dip 60, top depth 1, reference (10, 20), site at the origin: along strike
    // the points move east; down dip they move south by cos(60)w and down by sin(60)w.
    ExpectListNear(CalcSubfaultDistances(90, 60, 0, 4, 2, 1, 10, 20, 0, 0),
                   {22.383029285599, 23.345235059858, 21.644031547176, 22.637669968774, 21.069603774876,
                    22.089096931072});
}

TEST(FaultGeometry, GridPointCountsAndHalfExtentFallback)
{
    struct Case {
        double start, width, length;
        std::size_t points;
    };
    const Case cases[] = {
        {0, 5, 3, 3 * 2},    // w 0,2,4; s 0,2
        {1, 5, 3, 3 * 2},    // w 1,3,5; s 1,3
        {0, 4, 4, 3 * 3},    // the far edge is included when a multiple of 2
        {1, 0.5, 0.8, 1},    // below 1 km: one point at half the extent
        {1, 0.5, 7, 1 * 4},  // only the width falls back
        {0, -3, -1, 1},      // negative extents count as 0: the reference point alone
        {1, -3, -1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcSubfaultDistances(0, 90, c.start, c.width, c.length, 0, 0, 0, 0, 0).size(), c.points)
            << c.start << " " << c.width << " " << c.length;

    // The fallback point of a small plane: s = 0.4, w = 0.25 below a vertical strike line.
    ExpectListNear(CalcSubfaultDistances(0, 90, 1, 0.5, 0.8, 2, 0, 0, 0, 0), {std::sqrt(0.16 + 2.25 * 2.25)});
}

TEST(FaultGeometry, ShortestAndEquivalentDistancesPerSegment)
{
    // Segment 0: vertical, width 1 (w = 1), length 3 (s = 1, 3), top at -1 so the centres lie
    // at depth 0, site 2 km south of the reference point: centre distances 3 and 5.
    // Segment 1: every corner lies sqrt(2) away, and the centre (1, 1) lies on the site.
    const std::vector<double> strikes{0, 0}, dips{90, 90}, widths{1, 2}, lengths{3, 2}, depths{-1, -1};
    const std::vector<double> eastings{0, 0}, northings{2, -1};
    const auto shortest = CalcShortestDistance(strikes, dips, widths, lengths, depths, eastings, northings, 0, 0);
    const auto equivalent =
        CalcEquivalentHypocentralDistance(strikes, dips, widths, lengths, depths, eastings, northings, 0, 0);
    ExpectListNear(shortest, {std::sqrt(5.0), std::sqrt(2.0)});
    ExpectListNear(equivalent, {std::sqrt(2.0 / (1.0 / 9 + 1.0 / 25)), 0.0});
}

TEST(FaultGeometry, ShortListsAndHostileExtentsStayBounded)
{
    // Two segments by their lengths, every other list short: a missing entry counts as 0.
    const std::vector<double> none;
    const auto shortest = CalcShortestDistance({}, {90}, {}, {4, 2}, {3}, {}, none, 0, 0);
    ExpectListNear(shortest, {3.0, 0.0});
    EXPECT_EQ(CalcEquivalentHypocentralDistance({}, {}, {}, {}, {}, {}, {}, 0, 0).size(), 0u);

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto start = std::chrono::steady_clock::now();
    for (double extent : {inf, 1e300, nan, -inf}) {
        const auto d = CalcSubfaultDistances(0, 90, 0, extent, extent, 0, 0, 0, 0, 0);
        EXPECT_FALSE(d.empty());
        EXPECT_LE(d.size(), 1001u * 1001u);
        EXPECT_EQ(d.front(), 0.0);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(FaultGeometry, CentreDepthAndSegmentGeometryFromTexts)
{
    ExpectListNear(CalcSegmentCenterDepth({2, 0, 1}, {10, 8}, {30, 90, 45}), {4.5, 4.0, 1.0});

    CFaultRecord fault;
    fault.SegmentDepths = {"2.5", "-"};
    fault.SegmentLengths = {"12", "nan"};
    fault.SegmentWidths = {" 14.5km", "inf"};
    fault.SegmentDips = {"45", ""};
    fault.SegmentStrikes = {"-30", "1e2"};
    std::vector<double> depths, lengths, widths, dips, strikes;
    GetFaultSegmentGeometry(fault, depths, lengths, widths, dips, strikes);
    EXPECT_EQ(depths, (std::vector<double>{2.5, 0}));
    EXPECT_EQ(lengths, (std::vector<double>{12, 0}));
    EXPECT_EQ(widths, (std::vector<double>{14.5, 0}));
    EXPECT_EQ(dips, (std::vector<double>{45, 0}));
    EXPECT_EQ(strikes, (std::vector<double>{-30, 100}));
}

TEST(FaultGeometry, MagnitudeTextsAndZoneNumbers)
{
    const std::pair<std::string, std::string> magnitudes[] = {
        {"-7.0", "7.59"}, {"6.8", "6.8"}, {"-", "-"}, {"", ""}, {"-1.08", "0.00"},
        {"-8.1abc", "9.00"}, {"0", "0"}, {"-inf", "-inf"}, {" -7.4", "8.10"},
    };
    for (const auto& [in, out] : magnitudes) EXPECT_EQ(FormatFaultMagnitude(in), out) << in;

    const char* zones[] = {"I (1)",   "II (2)",    "III (3)", "IV (4)",  "V (5)",    "VI (6)",    "VII (7)",
                           "VIII (8)", "IX (9)",   "X (10)",  "XI (11)", "XII (12)", "XIII (13)", "XIV (14)",
                           "XV (15)", "XVI (16)", "XVII (17)", "XVIII (18)", "XIX (19)"};
    for (int i = 0; i < 19; ++i) EXPECT_EQ(GetPlaneRectZoneNumber(zones[i]), i + 1) << zones[i];
    for (const char* bad : {"ix (9)", "IX(9)", "", " I (1)", "I (1) ", "XX (20)", "9"})
        EXPECT_EQ(GetPlaneRectZoneNumber(bad), -1) << bad;
}

TEST(FaultGeometry, ObliqueSegmentsMatchIndependentlyComputedDistances)
{
    // Four segments (strike, dip, width, length, top depth, reference easting, northing) seen
    // from the site (1.5, -2.5): oblique strikes, extents that are and are not multiples of
    // 2 km, a width and a length below 1 km, a shallow dip. Expected values were computed
    // apart from this code.
    const std::vector<double> strikes{37.0, 212.5, 300.0, 123.4}, dips{35.0, 62.0, 90.0, 10.0};
    const std::vector<double> widths{13.0, 0.6, 5.0, 24.0}, lengths{21.5, 7.0, 0.4, 41.0}, depths{2.0, 0.5, 1.0, 3.2};
    const std::vector<double> eastings{-4.0, 10.0, 2.0, 30.0}, northings{6.0, -3.0, 2.0, 40.0};
    ExpectListNear(CalcShortestDistance(strikes, dips, widths, lengths, depths, eastings, northings, 1.5, -2.5),
                   {7.9249365741021105, 7.4556818880413305, 4.636809247747852, 28.505779465174584}, 1e-11);
    ExpectListNear(
        CalcEquivalentHypocentralDistance(strikes, dips, widths, lengths, depths, eastings, northings, 1.5, -2.5),
        {14.388419783819607, 7.6530412063762006, 5.980655129015895, 44.30197597677158}, 1e-11);
    ExpectListNear(CalcSegmentCenterDepth(depths, widths, dips),
                   {5.7282468362818, 0.7648842778576781, 3.5, 5.283778132003164}, 1e-12);
    const std::pair<std::size_t, std::size_t> counts[] = {{77, 77}, {4, 4}, {3, 3}, {273, 252}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto grid = [&](double start) {
            return CalcSubfaultDistances(strikes[i], dips[i], start, widths[i], lengths[i], depths[i], eastings[i],
                                         northings[i], 1.5, -2.5);
        };
        EXPECT_EQ(grid(0).size(), counts[i].first) << i;
        EXPECT_EQ(grid(1).size(), counts[i].second) << i;
        EXPECT_EQ(CountSubfaultGridPoints(widths[i], lengths[i]), counts[i].first) << i;
    }

    // Angles of several turns give the points of the same angle within one turn, and an
    // angle too large for radians still gives defined distances.
    const auto turned = CalcSubfaultDistances(37.0 + 3 * 360.0, 35.0 - 360.0, 0, 13.0, 21.5, 2.0, -4.0, 6.0, 1.5, -2.5);
    ExpectListNear(turned, CalcSubfaultDistances(37.0, 35.0, 0, 13.0, 21.5, 2.0, -4.0, 6.0, 1.5, -2.5), 1e-9);
    for (double x : CalcSubfaultDistances(1e308, -1e308, 0, 4.0, 4.0, 1.0, 0, 0, 0, 0)) EXPECT_FALSE(std::isnan(x));
}
