// Map-tile arithmetic and the background tile download into the disk cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "TestPaths.h"
#include "core/LoopbackHttpServer.h"
#include "site/TileDownloader.h"
#include "site/TileMath.h"

using zentrel_test::CannedAnswer;
using zentrel_test::CLoopbackHttpServer;
using zentrel_test::CTempDir;

namespace {

// Puts the client area's corner at 0,0, so the given centre lies at half the width and height:
// pixel 370,210 for the usual 740 by 420 view.
SMapViewport View(int zoom, double scale, double lon, double lat, int width, int height)
{
    SMapViewport v;
    v.Zoom = zoom;
    v.Scale = scale;
    v.CenterLongitude = lon;
    v.CenterLatitude = lat;
    v.Client = SMapRect{0, 0, width, height};
    return v;
}

TEST(TileMath, TileCoordinatesKeyPathAndAddress)
{
    double x = 0, y = 0;
    // At zoom 6 the world is 64 tiles wide, so longitude 137 lies at (137 + 180) / 360 * 64 =
    // 56.3556. The whole part is the tile column and the fraction is the position inside it.
    LonLatToTile(6, 137.0, 36.0, x, y);
    EXPECT_NEAR(x, 56.3556, 1e-3);
    EXPECT_NEAR(y, 25.1319, 1e-3);
    double lon = 0, lat = 0;
    TileToLonLat(6, x, y, lon, lat);
    EXPECT_NEAR(lon, 137.0, 1e-9);
    EXPECT_NEAR(lat, 36.0, 1e-9);
    // The corner of tile 0,0 is the northern edge of the Web Mercator square, where the latitude
    // is about 85.05 and not 90.
    TileToLonLat(0, 0, 0, lon, lat);
    EXPECT_NEAR(lat, 85.0511287798, 1e-9);

    // The key is two digits of zoom, six of row and six of column: 06, 000025, 000056. The row
    // comes before the column here, while the cache path and the address have the column first.
    EXPECT_EQ(MakeTileKey(6, 56, 25), "06000025000056");
    EXPECT_EQ(MakeTileKey(16, 58000, 25800), "16025800058000");
    EXPECT_EQ(MakeTileCachePath("/p", 6, 56, 25), std::filesystem::path("/p/_cache/6/56/25.png"));
    EXPECT_EQ(MakeTileUrl("http://h:1", 6, 56, 25), "http://h:1/xyz/std/6/56/25.png");

    CTempDir dir;
    ASSERT_TRUE(CreateTileCacheFolder(dir.Path(), 6, 56));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "_cache" / "6" / "56"));
    // The _cache folder exists from the call above, so a plain file can be placed where the zoom
    // folder should go. The next call has to report this as false and not throw.
    std::ofstream(dir.Path() / "_cache" / "7") << "a file in the way";
    EXPECT_FALSE(CreateTileCacheFolder(dir.Path(), 7, 1));
}

TEST(TileMath, PixelConversionsKeepTheCentre)
{
    const SMapViewport v = View(10, 1.2, 137.0, 36.0, 740, 420);
    // 256 * 1.2 is 307.2, and squares have whole pixel sizes.
    EXPECT_EQ(DisplayedTileSize(v), 307);
    double lon = 0, lat = 0;
    ClientToLonLat(v, 370, 210, lon, lat);
    EXPECT_NEAR(lon, 137.0, 1e-12);
    EXPECT_NEAR(lat, 36.0, 1e-12);
    // There and back from a pixel away from the centre, which a mistake in scale or sign would not
    // survive.
    ClientToLonLat(v, 500, 300, lon, lat);
    int px = 0, py = 0;
    LonLatToClient(v, lon, lat, px, py);
    EXPECT_EQ(px, 500);
    EXPECT_EQ(py, 300);
    // Far-away points stay drawable pixel numbers.
    LonLatToClient(View(30, 1.0, 137.0, 36.0, 740, 420), -170.0, -80.0, px, py);
    EXPECT_EQ(px, 370 - 100000000);
    EXPECT_EQ(py, 210 + 100000000);
}

TEST(TileMath, VisibleTilesCoverTheViewAndSkipUnusableCentres)
{
    const SMapViewport v = View(6, 1.0, 137.0, 36.0, 740, 420);
    const auto tiles = VisibleTiles(v);
    ASSERT_FALSE(tiles.empty());
    // Every client pixel lies in some square, and the centre tile is column 56, row 25.
    for (int y : {0, 210, 419})
        for (int x : {0, 370, 739}) {
            // The right and bottom edges are excluded, so neighbouring squares meet without
            // sharing a pixel.
            const bool covered = std::any_of(tiles.begin(), tiles.end(), [&](const STilePlacement& t) {
                return x >= t.Left && x < t.Left + t.Size && y >= t.Top && y < t.Top + t.Size;
            });
            EXPECT_TRUE(covered) << x << "," << y;
        }
    const auto centre = std::find_if(tiles.begin(), tiles.end(), [](const STilePlacement& t) {
        return t.Left <= 370 && 370 < t.Left + t.Size && t.Top <= 210 && 210 < t.Top + t.Size;
    });
    ASSERT_NE(centre, tiles.end());
    EXPECT_EQ(centre->X, 56);
    EXPECT_EQ(centre->Y, 25);
    EXPECT_EQ(centre->Left, 370 - 91);  // (int)((56 - 56.3556) * 256)

    // Near the antimeridian the columns beyond it do not exist.
    const auto edge = VisibleTiles(View(2, 1.0, 179.0, 0.0, 740, 420));
    EXPECT_TRUE(std::any_of(edge.begin(), edge.end(), [](const STilePlacement& t) { return !t.Exists && t.X >= 4; }));

    // Latitude 90 lies at infinity in the Mercator projection, and a NaN fails ordinary range
    // comparisons, so neither can give a tile number.
    for (double lat : {-9e32, 90.0, std::nan("")})
        EXPECT_TRUE(VisibleTiles(View(6, 1.0, 137.0, lat, 740, 420)).empty()) << lat;
    EXPECT_TRUE(VisibleTiles(View(6, 1.0, -9e32, 36.0, 740, 420)).empty());
    EXPECT_TRUE(VisibleTiles(View(6, 0.0, 137.0, 36.0, 740, 420)).empty());
}

TEST(TileMath, StoredZoomAndScaleStayWhereTheWheelReaches)
{
    struct Case {
        int zoom;
        double scale;
        int wantZoom;
        double wantScale;
    };
    // Zoom is held to 4 to 16 and scale to 0.75 to 1.5, each by itself. An infinite scale goes to
    // the upper bound, but NaN has no nearest bound and becomes 1.0. The smallest int is written
    // as a difference because its digits alone do not fit an int.
    const Case cases[] = {
        {5, 0.8128668946369415, 5, 0.8128668946369415},  // a new project's values stay
        {16, 1.4641, 16, 1.4641},
        {16, 0.004, 16, 0.75},
        {4, 0.75, 4, 0.75},
        {3, 1.0, 4, 1.0},
        {-2147483647 - 1, 1e300, 4, 1.5},
        {40, -1.0, 16, 0.75},
        {10, std::nan(""), 10, 1.0},
        {10, INFINITY, 10, 1.5},
    };
    for (const Case& c : cases) {
        int zoom = c.zoom;
        double scale = c.scale;
        BringMapZoomScaleIntoRange(zoom, scale);
        EXPECT_EQ(zoom, c.wantZoom) << c.zoom << " " << c.scale;
        // Exact comparison is meant: a value already in range has to pass through unchanged to the
        // last bit.
        EXPECT_EQ(scale, c.wantScale) << c.zoom << " " << c.scale;
    }

    // At the smallest stored magnification a frame needs a few dozen squares; a view far
    // below it is not drawn at all rather than asking for hundreds of thousands.
    const SMapViewport smallest = View(16, 0.75, 137.0, 36.0, 740, 520);
    EXPECT_LE(VisibleTiles(smallest).size(), 48u);
    EXPECT_TRUE(IsUsableViewport(smallest));
    // 256 * 0.004 is about one pixel, so a full cover would need 740 * 520 = 384800 squares.
    const SMapViewport tiny = View(16, 0.004, 137.0, 36.0, 740, 520);
    EXPECT_FALSE(IsUsableViewport(tiny));
    EXPECT_TRUE(VisibleTiles(tiny).empty());
    EXPECT_TRUE(IsUsableViewport(View(16, 0.2, 137.0, 36.0, 740, 520)));  // 52 px squares: 330 of them
}

TEST(TileMath, WheelStepsChangeScaleAndAtMostOneLevel)
{
    struct Case {
        int zoom;
        double scale;
        int delta;
        int wantZoom;
        double wantScale;
    };
    // A step multiplies the scale by 1.1 or 0.9. Changing the level by one while halving or
    // doubling the scale keeps the map's size on screen. At levels 0 and 18 there is nowhere to
    // go, so the scale is left outside 0.75 to 1.5.
    const Case cases[] = {
        {6, 1.4641, 120, 7, 0.805255},  // 1.61051 > 1.5: halved, one level up
        {6, 0.8, -120, 5, 1.44},        // 0.72 < 0.75: doubled, one level down
        {6, 1.0, 0, 6, 1.0},
        {18, 1.4641, 120, 18, 1.61051},  // no level above 18
        {0, 0.7, -120, 0, 0.63},         // none below 0
        {6, 1.0, 120, 6, 1.1},
    };
    for (const Case& c : cases) {
        // Copies, because StepZoom changes its arguments in place and the messages below need the
        // starting values.
        int zoom = c.zoom;
        double scale = c.scale;
        StepZoom(zoom, scale, c.delta);
        EXPECT_EQ(zoom, c.wantZoom) << c.zoom << " " << c.scale;
        EXPECT_NEAR(scale, c.wantScale, 1e-9) << c.zoom << " " << c.scale;
    }
}

TEST(TileMath, ZoomAndDragKeepTheGeographicPointUnderThePixel)
{
    // With this scale one step up also changes the level, so the point has to hold through both
    // changes at once.
    SMapViewport v = View(6, 1.4641, 137.0, 36.0, 740, 420);
    double before[2], after[2];
    ClientToLonLat(v, 600, 100, before[0], before[1]);
    ZoomViewportAt(v, 120, 600, 100);
    EXPECT_EQ(v.Zoom, 7);
    ClientToLonLat(v, 600, 100, after[0], after[1]);
    EXPECT_NEAR(after[0], before[0], 1e-9);
    EXPECT_NEAR(after[1], before[1], 5e-3);  // the centre moves by degree differences

    // Zooming about the centre leaves the centre where it is.
    SMapViewport c = View(10, 1.0, 140.1, 38.2, 740, 420);
    ZoomViewportAt(c, -120, 370, 210);
    EXPECT_NEAR(c.CenterLongitude, 140.1, 1e-9);
    EXPECT_NEAR(c.CenterLatitude, 38.2, 1e-9);

    SMapViewport d = View(10, 1.0, 137.0, 36.0, 740, 420);
    double anchorLon = 0, anchorLat = 0;
    ClientToLonLat(d, 300, 200, anchorLon, anchorLat);
    // Moves the point from pixel 300,200 to 350,260. The map goes right and down, so the centre
    // moves west and north, which the last two checks confirm.
    DragViewportTo(d, anchorLon, anchorLat, 350, 260);
    double lon = 0, lat = 0;
    ClientToLonLat(d, 350, 260, lon, lat);
    EXPECT_NEAR(lon, anchorLon, 1e-9);
    EXPECT_NEAR(lat, anchorLat, 1e-4);  // differences taken in degrees: Mercator bends them a little
    EXPECT_LT(d.CenterLongitude, 137.0);
    EXPECT_GT(d.CenterLatitude, 36.0);
}

TEST(TileMath, ScaleBarLengthsAndLabels)
{
    // At zoom 10 and latitude 36 a pixel is about 124 m, so half the width is about 45.8 km. The
    // power of ten below is 10 km and the largest step that fits is 2, giving 20 km or about 162
    // pixels.
    const SScaleBar bar = ComputeScaleBar(View(10, 1.0, 137.0, 36.0, 740, 420));
    ASSERT_TRUE(bar.Valid);
    EXPECT_DOUBLE_EQ(bar.LengthMetres, 20000.0);
    EXPECT_EQ(bar.HalfLabel, "10");
    EXPECT_EQ(bar.FullLabel, "20km");
    EXPECT_NEAR(bar.Pixels, 162, 1);

    struct Case {
        int zoom;
        int width;
        double length;
        const char* half;
        const char* full;
    };
    // Half the width spans g metres; the bar is 1, 2 or 5 times the power of ten below g.
    const Case cases[] = {
        {13, 740, 5000.0, "2.5", "5km"},
        {14, 740, 2000.0, "1", "2km"},
        {15, 740, 1000.0, "500", "1000m"},
        {17, 740, 200.0, "100", "200m"},
    };
    for (const Case& c : cases) {
        // At zoom 15 half the width is about 1.43 km, so the bar is 1000 m and keeps the unit m;
        // 2000 m is already shown in km. The half label carries no unit.
        const SScaleBar b = ComputeScaleBar(View(c.zoom, 1.0, 137.0, 36.0, c.width, 420));
        EXPECT_DOUBLE_EQ(b.LengthMetres, c.length) << c.zoom;
        EXPECT_EQ(b.HalfLabel, c.half) << c.zoom;
        EXPECT_EQ(b.FullLabel, c.full) << c.zoom;
    }
    // A view without width leaves no length to choose, so the result is marked invalid.
    EXPECT_FALSE(ComputeScaleBar(View(10, 1.0, 137.0, 36.0, 0, 420)).Valid);
}

TEST(TileMath, DegreesMinutesSeconds)
{
    EXPECT_NEAR(DmsToDegrees(35, 41, 22.5), 35.6895833, 1e-7);
    double d = 0, m = 0, s = 0;
    // 0.123456 degrees is 7.40736 minutes, and 0.40736 minutes is 24.4416 seconds. The expected
    // 24.441 shows that the seconds are cut after three decimals, not rounded.
    SplitDegrees(35.123456, d, m, s);
    EXPECT_EQ(d, 35);
    EXPECT_EQ(m, 7);
    EXPECT_DOUBLE_EQ(s, 24.441);
    // The outputs still hold the values from the call above, so a sum of zero shows that they were
    // overwritten.
    SplitDegrees(-9e32, d, m, s);
    EXPECT_EQ(d + m + s, 0.0);
}

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode matters on Windows, where text mode would change line ends and make the
    // comparison with the PNG bytes fail.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A PNG file's layout: the signature, then chunks of length, type, data and check sum (not
// computed here: the layout alone tells whether the file is whole).
std::string PngChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    // Writes the length with its highest byte first, as PNG requires: 5000 becomes 00 00 13 88.
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((data.size() >> shift) & 0xFF);
    // Four filler bytes hold the place of the check sum, so that each chunk has its right length
    // of 12 bytes plus data.
    return chunk + type + data + "CRC!";
}

std::string PngFile(std::size_t dataBytes)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", std::string(13, 'h')) +
           PngChunk("IDAT", std::string(dataBytes, 'p')) + PngChunk("IEND", "");
}

TEST(TileDownloader, WholePngIsToldFromACutOrForgedOne)
{
    const std::string png = PngFile(5000);
    EXPECT_TRUE(IsWholePng(png));
    // A data chunk of length 0 is still a complete chunk, so this file counts as whole.
    EXPECT_TRUE(IsWholePng(PngFile(0)));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The end chunk is 12 bytes: length, type and check sum without data. The two forged lengths
    // aim at overflow: 0x7ffffff0 plus 12 is close to the limit of a signed 32-bit number, and
    // 0xfffffff4 plus 12 wraps to 0 in 32 bits, which would leave a reader standing at the same
    // chunk.
    const Case cases[] = {
        {"empty", ""},
        {"the signature alone", png.substr(0, 8)},
        {"the first 100 bytes", png.substr(0, 100)},
        {"all but the last byte", png.substr(0, png.size() - 1)},
        {"all but the end chunk", png.substr(0, png.size() - 12)},
        {"no signature", png.substr(8)},
        {"a chunk longer than the file", std::string("\x89PNG\r\n\x1a\n", 8) + "\x7f\xff\xff\xf0IDAT" + std::string(40, 'p')},
        {"a length of 2^31 or more", std::string("\x89PNG\r\n\x1a\n", 8) + "\xff\xff\xff\xf4IDAT" + PngChunk("IEND", "")},
        {"a signature and anything", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, 'p')},
    };
    for (const Case& c : cases) EXPECT_FALSE(IsWholePng(c.bytes)) << c.what;
}

TEST(TileDownloader, StoresOnlyCompleteSuccessfulAnswers)
{
    CLoopbackHttpServer server;
    const std::string png = PngFile(5000);
    // An answer without Content-Length ends where the server closes the connection.
    const auto untilClose = [](const std::string& body) {
        return CannedAnswer::RawBytes("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n" + body);
    };
    server.Serve("/xyz/std/6/56/25.png", CannedAnswer{200, "", {{"Content-Type", "image/png"}}, png, {}, 0});
    server.Serve("/xyz/std/6/57/25.png", CannedAnswer::Html("<html>missing</html>", 404));
    server.Serve("/xyz/std/6/58/25.png", CannedAnswer{200, "", {}, png, std::size_t{100}, 0});
    server.Serve("/xyz/std/6/59/25.png", CannedAnswer::Html("", 200));
    server.Serve("/xyz/std/6/60/25.png", untilClose(png));
    // Without Content-Length a cut transfer looks like a normal end, so only the PNG layout can
    // reveal it. The next answer lacks no more than the check sum of the end chunk.
    server.Serve("/xyz/std/6/61/25.png", untilClose(png.substr(0, 100)));
    server.Serve("/xyz/std/6/62/25.png", untilClose(png.substr(0, png.size() - 4)));
    server.Serve("/xyz/std/6/63/25.png", CannedAnswer::Html("<html>a proxy's page</html>", 200));
    CTempDir dir;

    // Declared before the downloader because its callback holds references to both and may run on
    // another thread.
    std::mutex mutex;
    std::map<STileId, bool> done;
    {
        CTileDownloader downloader(dir.Path(), server.BaseUrl(), [&](const STileId& t, bool stored, const std::filesystem::path&) {
            std::lock_guard lock(mutex);
            done[t] = stored;
        });
        // Nine entries for eight different tiles; column 56 is asked for twice.
        downloader.Request({{6, 56, 25}, {6, 57, 25}, {6, 58, 25}, {6, 59, 25}, {6, 56, 25}, {6, 60, 25},
                            {6, 61, 25}, {6, 62, 25}, {6, 63, 25}});
        // Waits at most 5 seconds, so a stuck download fails the checks below and does not hang
        // the run. The block then ends and destroys the downloader before the results are read
        // without the lock.
        for (int i = 0; i < 500 && downloader.Pending() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(done.size(), 8u);
    for (int x : {56, 60}) {
        // The extra parentheses keep the preprocessor from splitting the macro's argument at the
        // commas inside the braces.
        EXPECT_TRUE((done[{6, x, 25}])) << x;
        EXPECT_EQ(ReadFile(MakeTileCachePath(dir.Path(), 6, x, 25)), png) << x;
    }
    for (int x : {57, 58, 59, 61, 62, 63}) {
        EXPECT_FALSE((done[{6, x, 25}])) << x;
        EXPECT_FALSE(std::filesystem::exists(MakeTileCachePath(dir.Path(), 6, x, 25))) << x;
    }
    // No temporary file of the broken transfer stays behind.
    const auto folder58 = dir.Path() / "_cache" / "6" / "58";
    // The folder may never have been made or may be empty; both are fine, as long as no partial
    // file is in it.
    EXPECT_TRUE(!std::filesystem::exists(folder58) || std::filesystem::is_empty(folder58));
    const std::vector<std::string> targets = server.Targets();
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "/xyz/std/6/56/25.png"), 1);  // asked twice, fetched once
}

TEST(TileDownloader, ReportedTileIsFetchedAgainOnlyOnceReleased)
{
    CLoopbackHttpServer server;
    server.SetFallback(CannedAnswer::Html("<html>busy</html>", 503));
    CTempDir dir;
    // Atomic because the callback may run on another thread while the test reads the count.
    std::atomic<int> reported{0};
    CTileDownloader downloader(dir.Path(), server.BaseUrl(), [&](const STileId&, bool, const std::filesystem::path&) {
        ++reported;
    });
    // Waits for the report as well as for an empty queue, since the two need not change at the
    // same moment.
    const auto fetch = [&](int expectedReports) {
        downloader.Request({{6, 56, 25}});
        for (int i = 0; i < 500 && (downloader.Pending() > 0 || reported < expectedReports); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    fetch(1);
    // The report count is already 1, so this returns as soon as nothing is pending. The failed
    // tile was not asked for again, which keeps a view that redraws often from flooding a busy
    // server.
    fetch(1);
    EXPECT_EQ(server.Targets().size(), 1u);  // reported, not yet released
    // Release is what allows a reported tile to be fetched again, so the server now sees its
    // second request.
    downloader.Release({6, 56, 25});
    fetch(2);
    EXPECT_EQ(server.Targets().size(), 2u);
    EXPECT_EQ(reported, 2);
}

TEST(TileDownloader, NewRequestReplacesTheWaitingTilesAndDestructionAbortsTransfers)
{
    // Every tile drips 2 bytes every 100 ms: 40 s each if it were let run.
    CLoopbackHttpServer server;
    server.SetFallback(CannedAnswer::Drip(800, 2, 100));
    CTempDir dir;
    std::atomic<int> reported{0};
    // The final argument of 1 keeps to one transfer at a time. The single address the server has
    // seen and the counts below depend on this.
    auto downloader = std::make_unique<CTileDownloader>(
        dir.Path(), server.BaseUrl(), [&](const STileId&, bool, const std::filesystem::path&) { ++reported; }, 1);
    std::vector<STileId> first;
    for (int x = 0; x < 100; ++x) first.push_back({3, x, 0});
    first.push_back({3, 5, 0});  // asked twice, waits once
    EXPECT_TRUE(downloader->Request(first).empty());
    // The first tile has to be in transfer before the queue is changed; otherwise it would count
    // as waiting and could be dropped.
    for (int i = 0; i < 500 && server.Targets().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.Targets(), std::vector<std::string>{"/xyz/std/3/0/0.png"});
    // One tile in transfer and 99 waiting; the repeated entry adds nothing.
    EXPECT_EQ(downloader->Pending(), 100);

    // The view moved: the tile in transfer goes on, the waiting ones not asked for again are
    // dropped and handed back, the new ones wait in the order given.
    const std::vector<STileId> dropped = downloader->Request({{3, 7, 7}, {3, 50, 0}, {3, 0, 0}});
    // Of the 99 waiting tiles number 50 is asked for again, which leaves 98. Pending is then 3:
    // tile 0 in transfer, tile 50 and the new one.
    EXPECT_EQ(dropped.size(), 98u);
    EXPECT_EQ(std::count(dropped.begin(), dropped.end(), STileId{3, 50, 0}), 0);
    EXPECT_EQ(std::count(dropped.begin(), dropped.end(), STileId{3, 0, 0}), 0);
    EXPECT_EQ(downloader->Pending(), 3);
    // Tile 0 is no longer in the request, but it is in transfer and so isn't handed back as
    // dropped.
    EXPECT_EQ(downloader->Request({{3, 7, 7}, {3, 50, 0}}).size(), 0u);

    const auto start = std::chrono::steady_clock::now();
    downloader.reset();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(1000));  // the transfer is aborted, not waited for
    // Neither the aborted tile nor the waiting ones are reported, so the callback is not called
    // for work that destruction cut short.
    EXPECT_EQ(reported, 0);
    EXPECT_FALSE(std::filesystem::exists(MakeTileCachePath(dir.Path(), 3, 0, 0)));
}

}  // namespace
