// The system tables that the build lays beside the executable must all load.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "TestPaths.h"
#include "document/SystemTables.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace fs = std::filesystem;
using zentrel_test::ProgramDir;

namespace {

// Binary mode keeps CR LF as stored, which the line-end test depends on. A file that cannot be
// opened gives an empty string.
std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CPoint {
    double x, y;
};

// Even-odd rule on a closed ring.
bool Inside(const std::vector<CPoint>& ring, CPoint p)
{
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is tested without
    // repeating the first point. For an empty ring the loop does not run and the result is false.
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const CPoint a = ring[i], b = ring[j];
        // Counts the edges crossed by a ray going right from p. The first condition also drops
        // horizontal edges, which keeps the division away from zero. In the square (0,0) (10,0)
        // (10,10) (0,10), the point (5,5) crosses only the edge at x = 10, so one flip leaves it
        // inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

}  // namespace

TEST(ShippedData, EveryTableIsPresentAndLoads)
{
    const fs::path program = ProgramDir();
    ASSERT_TRUE(CheckSystemFiles(program).ok) << CheckSystemFiles(program).message;

    std::vector<CAttenuationTable> tables;
    const CTableResult coef = LoadAttenuationTables(program, tables);
    ASSERT_TRUE(coef.ok) << coef.message;
    // Must stop the test on failure, since the loop below indexes four tables.
    ASSERT_EQ(tables.size(), 4u);
    // Listing order: H20_Ehd_H, H20_Ehd_V, H20_MinDis_H, H20_MinDis_V.
    const std::pair<const char*, int> expected[] = {
        {kHorizontalFormulaName, 1}, {kVerticalFormulaName, 1}, {kHorizontalFormulaName, 0}, {kVerticalFormulaName, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tables[i].FormulaName, expected[i].first) << i;
        EXPECT_EQ(tables[i].Kind, expected[i].second) << i;
        // An ASSERT, because front() and back() below need a column that is not empty.
        ASSERT_GE(tables[i].ColumnPeriod.size(), 30u);
        for (auto* column : tables[i].Columns()) EXPECT_EQ(column->size(), tables[i].ColumnPeriod.size());
        // These periods run from short to long, the reverse of the lower-limit spectra checked
        // further down.
        EXPECT_EQ(tables[i].ColumnPeriod.front(), 0.02);
        EXPECT_EQ(tables[i].ColumnPeriod.back(), 5.0);
        for (double f : tables[i].ColumnTypeA) EXPECT_GT(f, 0.0);
    }

    CWaveList spectra;
    const CTableResult low = LoadLowerLimitSpectra(program, spectra);
    ASSERT_TRUE(low.ok) << low.message;
    EXPECT_EQ(spectra.GetNames(), (std::vector<std::string>{
                                      kDefaultLowerLimitName,
                                      "H20大規模地震に対するダム耐震性能照査指針（案）・同解説（鉛直版）",
                                      "H17大規模地震に対するダム耐震性能照査指針（案）・同解説"}));
    EXPECT_EQ(spectra.GetSelectedName(), kDefaultLowerLimitName);
    for (const auto& r : spectra.Records) {
        ASSERT_EQ(r.SpectrumPeriods.size(), 60u) << r.Name;
        EXPECT_EQ(r.SpectrumPeriods.front(), 5.0);  // stored from long to short periods
        EXPECT_EQ(r.SpectrumPeriods.back(), 0.02);
        for (double v : r.SpectrumValues) EXPECT_GT(v, 0.0);
    }

    // Starts with one row so that the empty result proves the loader clears what it was given. A
    // table without rows still counts as loaded.
    std::vector<CFaultDataRow> rows(1);
    ASSERT_TRUE(LoadFaultDataRows(program, rows).ok);
    EXPECT_TRUE(rows.empty());

    // The same lower-limit table saved with one more line end (as a spreadsheet may): the
    // same sixty points, no (0 s, 0 gal) point.
    zentrel_test::CTempDir tmp;
    const fs::path edited = tmp / "h20_h.csv";
    fs::copy_file(program / "LowSpec" / "h20_h.csv", edited);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the file is read back. Binary mode keeps the CR from being doubled on Windows.
    std::ofstream(edited, std::ios::binary | std::ios::app) << "\r\n";
    std::string name;
    std::vector<double> periods, values;
    ASSERT_TRUE(ReadLowerLimitSpectrum(edited.string(), name, periods, values).ok);
    EXPECT_EQ(name, kDefaultLowerLimitName);
    EXPECT_EQ(periods.size(), 60u);
    EXPECT_EQ(std::count(periods.begin(), periods.end(), 0.0), 0);
}

TEST(ShippedData, TablesAreCp932WithCrLfLineEnds)
{
    for (const char* folder : {"LowSpec", "DamCoef", "SystemData"}) {
        for (const auto& path : ListCsvFiles(ProgramDir() / folder)) {
            const std::string bytes = ReadBytes(path);
            std::string utf8;
            EXPECT_TRUE(zplat::Cp932ToUtf8(bytes, utf8)) << path;
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                // Only this direction is tested: each LF needs a CR before it, while a CR standing
                // alone is not reported.
                if (bytes[i] == '\n') {
                    ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << path << " byte " << i;
                }
            }
            // An empty file passes; one with content must also end its last line.
            if (!bytes.empty()) {
                EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << path;
            }
        }
    }
}

TEST(ShippedData, ZonePolygonsCoverTheirZonesOnTheMapPicture)
{
    std::vector<std::string> lines;
    ASSERT_TRUE(zplat::ReadTextLines((ProgramDir() / "SystemData" / "keiarea.csv").string(), lines));
    std::vector<std::vector<CPoint>> polygons;
    for (const auto& line : lines) {
        // A line starting with KEI, opens a new polygon, and the point lines after it belong to
        // that polygon until the next such line.
        if (line.rfind("KEI,", 0) == 0) {
            polygons.emplace_back();
            continue;
        }
        ASSERT_FALSE(polygons.empty()) << line;
        std::vector<double> xy;
        ASSERT_EQ(zplat::ScanCommaNumbers(line, 2, xy), 2u) << line;
        // The file counts y upward from the bottom of the 500-pixel picture.
        polygons.back().push_back({xy[0], 500.0 - xy[1]});
        // The bounds differ because y is still the file's upward value: 500 becomes row 0 after
        // the flip, while 0 would become row 500, one past the last. A file y of 120 becomes 380.
        EXPECT_TRUE(xy[0] >= 0 && xy[0] < 540 && xy[1] > 0 && xy[1] <= 500) << line;
    }
    // The polygons carry no zone number that is read here; their order in the file gives it, so
    // the count must be exact.
    ASSERT_EQ(polygons.size(), 19u);
    for (const auto& p : polygons) EXPECT_GE(p.size(), 3u);

    // A place in each zone (picture pixels, y downward) and the zone it must resolve to:
    // the first polygon that holds it, as the zone dialog searches.
    struct Place {
        int zone;
        CPoint p;
        const char* name;
    };
    // Zone 1 is listed twice with places far apart on the picture. Since one polygon stands for
    // one zone, the first polygon has to hold both.
    const Place places[] = {
        {1, {86.6, 413.0}, "長崎"},     {1, {208.7, 61.9}, "名瀬"},     {2, {99.8, 386.4}, "福岡"},
        {3, {151.2, 361.1}, "広島"},    {4, {158.9, 378.5}, "松山"},    {5, {219.3, 351.6}, "神戸"},
        {6, {227.0, 351.6}, "大阪"},    {7, {261.9, 336.1}, "名古屋"},  {8, {315.3, 250.0}, "新潟"},
        {9, {331.5, 319.9}, "東京"},    {10, {360.9, 238.3}, "仙台"},   {11, {357.4, 127.5}, "函館"},
        {12, {372.9, 86.7}, "札幌"},    {13, {448.5, 89.2}, "釧路"},    {14, {434.6, 377.3}, "父島"},
        {15, {154.7, 134.6}, "那覇"},   {16, {49.6, 197.3}, "石垣"},    {17, {260.9, 147.4}, "南大東"},
        {18, {498.0, 378.0}, "沖ノ鳥島"}, {19, {498.0, 460.0}, "南鳥島"},
    };
    for (const auto& place : places) {
        int found = 0;
        // The search stops at the first hit, so where polygons overlap the earlier one wins. Index
        // 8 gives zone 9, and 0 means that no polygon holds the place.
        for (std::size_t k = 0; k < polygons.size() && !found; ++k)
            if (Inside(polygons[k], place.p)) found = static_cast<int>(k) + 1;
        EXPECT_EQ(found, place.zone) << place.name;
    }
    EXPECT_TRUE(fs::is_regular_file(ProgramDir() / "SystemData" / "zonemap.png"));
}
