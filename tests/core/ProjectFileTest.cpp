/*
 * Checks how a CTessvanDoc becomes project file bytes and how those bytes become a document again.
 * The ProjectFileBytes tests work on single archive pieces and need no document, while the fixture
 * tests start from a fresh project that SetUp makes through OnNewDocument. From there they go on
 * to whole files through OnOpenDocument, OnSaveDocument and DoSave, with a recording shell
 * catching what the document asks of its surroundings. Store serves as the common yardstick: two
 * documents count as equal in stored content when their serialized bytes match, so a snapshot
 * taken before a failing call shows whether that call changed anything.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <random>
#include <tuple>

#include "core/DocumentFixture.h"
#include "core/SampleRecords.h"
#include "document/ProjectFile.h"
#include "document/TessvanDoc.h"
#include "platform/Archive.h"

using zentrel_test::CRecordingShell;
using zentrel_test::CTableFolder;
using zentrel_test::CTempDir;
using zentrel_test::MakeSampleFault;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Comparing these bytes instead of members also works for NaN samples, which never compare equal
// as doubles. The path and the modified flag need their own checks, since a match here says
// nothing about them.
Bytes Store(const CTessvanDoc& doc)
{
    zplat::CArchiveWriter ar;
    doc.Serialize(ar);
    return ar.Bytes();
}

// Goes through the same archive writer as a document does, so the result can be searched for
// inside a stored project to find where a text lies.
Bytes TextBytes(const std::string& utf8)
{
    zplat::CArchiveWriter ar;
    ar.WriteText(utf8);
    return ar.Bytes();
}

// A path that cannot be opened gives an empty vector, not an error.
Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be opened again as soon as the function returns. An existing file is cut to the new
    // content.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool Contains(const Bytes& hay, const Bytes& needle)
{
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// A project in which every stored member differs from its default.
void FillEveryMember(CTessvanDoc& d)
{
    // The document must already hold at least three lower-limit spectra, because Records[1] and
    // Records[2] are changed further down without being added here. The fixture's SetUp provides
    // them.
    const double inf = kBlankSample;
    d.WorkMode = true;
    d.ProjectTitle = "〇〇ダム耐震性能照査";
    d.ProjectSubtitle = "レベル2地震動";
    d.ProjectDate = "2024年4月1日";
    d.CompanyName = "株式会社サンプル";
    d.PhoneNumber = "03-1234-5678";
    d.FaxNumber = "03-1234-5679";
    d.SiteName = "〇〇ダム";
    d.SiteAddress = "長野県〇〇市";
    d.SiteLatitudeDegrees = 36;
    d.SiteLatitudeMinutes = 1;
    d.SiteLatitudeSeconds = 2.5;
    d.SiteLongitudeDegrees = 138;
    d.SiteLongitudeMinutes = 3;
    d.SiteLongitudeSeconds = 4.75;
    d.PlaneRectZoneName = "VIII (8)";
    for (int i = 0; i < 10; ++i) d.CommentLines[static_cast<std::size_t>(i)] = "コメント" + std::to_string(i);
    d.MapZoom = 12;
    d.MapScale = 1.25;
    d.FlowSeismometerInstalled = true;
    d.FlowCollectMaterials = true;
    d.FlowUseFaultSpectra = true;
    d.FlowDecided = true;
    d.Waves.Add("EW");
    d.Waves.Add("NS");
    d.Waves.Add("EW");  // names need not be unique
    // Taken only after the last Add, so that no growth of the list can invalidate the reference.
    CWaveRecord& w = d.Waves.Records[0];
    w.SpectrumComputed = true;
    w.TimeStep = 0.01;
    // The blank marker, its negative and a NaN sit between ordinary numbers, so a load that
    // filters, clamps or shortens samples shows up in the bytes.
    w.Samples = {1.5, inf, -2.25, std::nan(""), -inf};
    w.Current = true;
    w.GraphSettings.AutoRange = 0;
    w.GraphSettings.ResultColors[0] = 0x11;
    w.GraphSettings.ResultColors[5] = 0x66;
    w.SiteWaveColor = 0xFF;
    w.SiteWaveShown = false;
    w.SiteWaveUsed = true;
    w.SpectrumPeriods = {5.0, 0.02};
    w.SpectrumValues = {50.0, 980.0};
    w.SpectrumGraphSettings.FourierAxisStep = 25.0;
    w.SpectrumGraphSettings.ResultColors[3] = 0x44;
    w.BaseColor = 0xFF00;
    w.BaseChosen = true;
    w.SpectrumArea = 1234.5;
    w.AdjustColor = 0xFF0000;
    w.AdjustBaseShown = false;
    w.AdjustShown = false;
    w.SeedChosen = true;
    w.AdjustEnabled = true;
    w.AdjustedSamples = {3.0, 4.0};
    w.AdjustedSpectrumPeriods = {5.0};
    w.AdjustedSpectrumValues = {60.0};
    w.Adjusted = true;
    // Changes the second of the two waves named EW. A load that looked records up by name would
    // put this step into the first one.
    d.Waves.Records[2].TimeStep = 0.02;
    d.DamsiteChartRecord.GraphSettings.TimeAxisMax = 60.0;
    // The default record stands between two filled ones, so a reader that loses its place in an
    // empty record spoils the one after it.
    d.FaultRecords = {MakeSampleFault(3), CFaultRecord(), MakeSampleFault(1, "断層B")};
    d.FaultSearchMode = 1;
    d.FaultSearchRange = 75.5;
    d.AttenuationFormulaName = "(鉛直)H20ダム距離減衰";
    d.AttenuationChartRecord.GraphSettings.SpectrumLogPeriod = 0;
    d.IntensityThresholdIndex = 3;
    d.EvaluationParameter = 0.3;
    d.ScenarioIndex = 1;
    d.SearchVersionIndex = 11;
    d.ModelVersionIndex = 12;
    d.CaseIndex = 2;
    d.PeriodIndex = 1;
    d.LowerLimitSpectra.Records[1].Selected = true;
    d.LowerLimitSpectra.Records[2].BaseChosen = true;
    d.BaseChartRecord.GraphSettings.FourierColor = 0x0000FF;
    d.AdoptedWaveFlag = true;
    d.AdoptedWaveBaseLabel = "下限スペクトル";
    d.BaseSpectrumName = "EW";
    d.ResultChartRecord.GraphSettings.ResultColors[2] = 0x333333;
    d.IterationCount = 250;
    d.Tolerance = 0.01;
    d.SpareChartRecord.GraphSettings.AccAxisMin = -1000.0;
    d.ShowSeedWave = 0;
    d.ShowAdjustedWave = 0;
    // A negative value shows that the sign survives the trip through the file.
    d.ReservedValue = -5;
    d.SeedWaveColor = 1;
    d.AdjustedWaveColor = 2;
    d.SpareColor = 3;
    d.TargetSpectra.AddSpectrum("基準スペクトル", {5.0, 1.0, 0.02}, {100.0, 500.0, 300.0});
}

class ProjectFileTest : public ::testing::Test {
protected:
    // The shell is marked as initializing while the first project is made, a state in which
    // loading sends it no page calls. Calls and title are cleared afterwards, so each test sees
    // only what it caused itself.
    void SetUp() override
    {
        shell.Initializing = true;
        ASSERT_TRUE(doc.OnNewDocument());
        shell.Initializing = false;
        shell.Calls.clear();
        shell.Title.clear();
    }
    // Members are built in this order and destroyed in reverse: the table folder is there before
    // the document reads from it, and the shell outlives the document that holds a pointer to it.
    CTableFolder tables;
    CTempDir dir;
    CRecordingShell shell;
    CTessvanDoc doc{&shell};
};

}  // namespace

// Each text starts with the mark FF FE FF, then its length in UTF-16 code units, then two bytes
// per unit. Lengths up to 254 take one byte. From 255 on, that byte is FF and a 16-bit length
// follows, so 255 units give 3 + 1 + 2 + 510 = 516 bytes. At 65534 the 16-bit field would equal
// the FFFE used in the mark, so it holds FFFF instead and a 32-bit length follows.
TEST(ProjectFileBytes, TextsAndTheirLengthLadder)
{
    struct Case {
        std::string text;
        Bytes prefix;
        std::size_t size;
    };
    const Case cases[] = {
        {"", {0xFF, 0xFE, 0xFF, 0x00}, 4},
        {"A", {0xFF, 0xFE, 0xFF, 0x01, 0x41, 0x00}, 6},
        {"あ", {0xFF, 0xFE, 0xFF, 0x01, 0x42, 0x30}, 6},
        {"𠮷", {0xFF, 0xFE, 0xFF, 0x02, 0x42, 0xD8, 0xB7, 0xDF}, 8},  // a surrogate pair
        // surrogates without their partners keep their code units
        {"\xED\xA0\x80" "a" "\xED\xB0\x80", {0xFF, 0xFE, 0xFF, 0x03, 0x00, 0xD8, 0x61, 0x00, 0x00, 0xDC}, 10},
        {std::string(254, 'x'), {0xFF, 0xFE, 0xFF, 0xFE, 0x78, 0x00}, 4 + 508},
        {std::string(255, 'x'), {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x78, 0x00}, 6 + 510},
        {std::string(65533, 'x'), {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF, 0x78}, 6 + 131066},
        {std::string(65534, 'x'), {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00, 0x78},
         10 + 131068},
    };
    for (const Case& c : cases) {
        const Bytes b = TextBytes(c.text);
        // Has to stop the test on a mismatch, because the prefix comparison below reads from b
        // without checking its length. The message prints the text's length, as the text itself
        // can run to 65534 characters.
        ASSERT_EQ(b.size(), c.size) << c.text.size();
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), b.begin())) << c.text.size();
        zplat::CArchiveReader ar(b);
        std::string back;
        EXPECT_TRUE(ar.ReadText(back));
        EXPECT_EQ(back, c.text);
        // Nothing may be left over: a reader that took too few bytes would start the next field in
        // the wrong place.
        EXPECT_EQ(ar.Remaining(), 0u);
    }
}

// A text without the wide mark is read as CP932 with its length counted in bytes, so 04 82 A0 81
// 60 gives two characters. The length ladder is the same one the wide form uses after its mark.
TEST(ProjectFileBytes, ReaderAcceptsNarrowTextsAndRefusesShortOnes)
{
    struct Case {
        Bytes bytes;
        bool ok;
        std::string text;
    };
    const Case cases[] = {
        {{0x00}, true, ""},
        {{0x03, 'a', 'b', 'c'}, true, "abc"},
        {{0x04, 0x82, 0xA0, 0x81, 0x60}, true, "あ～"},        // CP932, with its own wave dash
        {{0xFF, 0x02, 0x00, 'o', 'k'}, true, "ok"},            // narrow, 16-bit length
        {{0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 'z'}, true, "z"},  // narrow, 32-bit length
        {{0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 0x41, 0x00}, true, "A"},  // wide, 16-bit length
        {{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x41, 0x00}, true, "A"},
        {{0x05, 'a', 'b'}, false, ""},                          // runs past the end
        {{0xFF, 0xFE, 0xFF, 0x02, 0x41, 0x00, 0x42}, false, ""},  // half a code unit
        {{0xFF, 0xFE}, false, ""},
        {{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0xFF, 0xFF, 0xFF, 0x7F, 0x00},
         false, ""},  // a 64-bit length far beyond 32-bit byte counts
        {{0x02, 0x82, 0x20}, false, ""},  // not CP932
    };
    for (const Case& c : cases) {
        zplat::CArchiveReader ar(c.bytes);
        // The preset word shows whether a failed read touched its output. It must still be there
        // afterwards, which lets callers keep their old value.
        std::string text = "unchanged";
        EXPECT_EQ(ar.ReadText(text), c.ok) << c.bytes.size();
        if (c.ok) {
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(ar.Remaining(), 0u);
        } else {
            EXPECT_TRUE(ar.Failed());
            EXPECT_EQ(text, "unchanged");
            std::uint8_t b = 0;
            EXPECT_FALSE(ar.ReadByte(b));  // a failed archive stays failed
        }
    }
}

// The block is 3 ints, 22 doubles and 9 colors: 12 + 176 + 36 = 224 bytes, without padding. The
// first group runs from the int at 0 over six doubles at 4 to 44, the next int is at 52, eight
// doubles follow from 56 to 112, and so on to the last color at 220.
TEST(ProjectFileBytes, SettingsBlockIs224BytesAtFixedOffsets)
{
    CGraphSettings g;
    g.AutoRange = 7;
    g.TimeAxisMin = 1.0;
    g.AccAxisStep = 2.0;
    g.SpectrumLogPeriod = 8;
    g.SpectrumPeriodMin = 3.0;
    g.SpectrumAxisStep = 4.0;
    g.FourierLogPeriod = 9;
    g.FourierPeriodMin = 5.0;
    g.FourierAxisStep = 6.0;
    g.TimeColor = 0xA1;
    g.FourierColor = 0xA3;
    // Six different values, so that swapped or repeated colors would be noticed at offsets 200 and
    // 220.
    for (int i = 0; i < 6; ++i) g.ResultColors[i] = 0xB0u + static_cast<unsigned>(i);
    g.Reserved = 0xDEADBEEF;
    zplat::CArchiveWriter w;
    StoreGraphSettings(w, g);
    const Bytes& b = w.Bytes();
    ASSERT_EQ(b.size(), 224u);
    // Puts the bytes together in little-endian order whatever the host uses. The top byte is
    // widened to unsigned first, since shifting it by 24 as an int could run into the sign bit.
    auto i32 = [&](std::size_t at) { return std::uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24); };
    auto f64 = [&](std::size_t at) {
        std::uint64_t u = 0;
        // Counts k from 7 down to 0, so the last byte in the file ends up as the most significant
        // one. The test in the loop head decrements as well, which avoids an unsigned index going
        // below zero inside the body.
        for (std::size_t k = 8; k-- > 0;) u = (u << 8) | b[at + k];
        return std::bit_cast<double>(u);
    };
    EXPECT_EQ(i32(0), 7u);
    EXPECT_EQ(f64(4), 1.0);
    EXPECT_EQ(f64(44), 2.0);
    EXPECT_EQ(i32(52), 8u);
    EXPECT_EQ(f64(56), 3.0);
    EXPECT_EQ(f64(112), 4.0);
    EXPECT_EQ(i32(120), 9u);
    EXPECT_EQ(f64(124), 5.0);
    EXPECT_EQ(f64(180), 6.0);
    EXPECT_EQ(i32(188), 0xA1u);
    EXPECT_EQ(i32(196), 0xA3u);
    EXPECT_EQ(i32(200), 0xB0u);
    EXPECT_EQ(i32(220), 0xB5u);

    CGraphSettings back;
    // A value that differs from both the default and g.Reserved, so the check below can tell "left
    // alone" from "read" or "reset".
    back.Reserved = 42;
    zplat::CArchiveReader r(b);
    ASSERT_TRUE(LoadGraphSettings(r, back));
    EXPECT_EQ(back.Reserved, 42u);  // not stored: keeps its value
    // Made equal by hand so that the comparison of whole structs covers just the stored members.
    back.Reserved = g.Reserved;
    EXPECT_EQ(back, g);
}

// The expected bytes are written out here and not produced by the writer, so a change made to both
// writer and reader alike, which a round trip would miss, still fails. A deliberate change of a
// default or of the member order needs these bytes updated.
TEST_F(ProjectFileTest, NewProjectBytesByHand)
{
    const Bytes b = Store(doc);
    // WorkMode, then eight empty texts.
    Bytes head = {0x00};
    for (int i = 0; i < 8; ++i) head.insert(head.end(), {0xFF, 0xFE, 0xFF, 0x00});
    // Latitude 38 degrees as the first of six doubles.
    head.insert(head.end(), {0, 0, 0, 0, 0, 0, 0x43, 0x40});
    // Guards the comparison that follows, which would otherwise read past the end of a shorter
    // result.
    ASSERT_GE(b.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), b.begin()));
    // Zone "I (1)", ten empty comment lines, zoom 5.
    Bytes zone = {0xFF, 0xFE, 0xFF, 0x05, 'I', 0, ' ', 0, '(', 0, '1', 0, ')', 0};
    for (int i = 0; i < 10; ++i) zone.insert(zone.end(), {0xFF, 0xFE, 0xFF, 0x00});
    zone.insert(zone.end(), {0x05, 0x00, 0x00, 0x00});
    // The zone starts at byte 81: one byte for WorkMode plus eight empty texts of four bytes make
    // 33, and six doubles add 48.
    EXPECT_TRUE(std::equal(zone.begin(), zone.end(), b.begin() + 33 + 48));
    // Iteration count 100 followed by the tolerance 0.05.
    EXPECT_TRUE(Contains(b, {0x64, 0, 0, 0, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xA9, 0x3F}));
    // The tail: the six ints of item 35 and an empty target list.
    const Bytes tail = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x32, 0x32, 0xFF, 0,
                        0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0};
    // Counted from the end, so it holds however long the middle part is: six ints of four bytes
    // and a zero count make 28 bytes.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), b.end() - static_cast<long>(tail.size())));
}

// The letters follow the order in the file and not the order of the assignments, so the site name
// gets "c" as the third text and the date "d" as the fourth. Distinct one-letter texts make any
// swap visible.
TEST_F(ProjectFileTest, TextsAndWaveListsInFileOrder)
{
    doc.WorkMode = true;
    doc.ProjectTitle = "a";
    doc.ProjectSubtitle = "b";
    doc.ProjectDate = "d";
    doc.CompanyName = "e";
    doc.PhoneNumber = "f";
    doc.FaxNumber = "g";
    doc.SiteName = "c";
    doc.SiteAddress = "h";
    doc.Waves.Add("A");
    doc.Waves.Add("B");
    doc.Waves.Records[0].TimeStep = 0.5;
    doc.Waves.Records[1].TimeStep = 0.25;
    const Bytes b = Store(doc);
    Bytes texts = {0x01};
    for (char c : std::string("abcdefgh")) texts.insert(texts.end(), {0xFF, 0xFE, 0xFF, 0x01, std::uint8_t(c), 0x00});
    EXPECT_TRUE(std::equal(texts.begin(), texts.end(), b.begin()));
    // Six flow bools, the count, both names, then body A (SpectrumComputed, TimeStep 0.5,
    // an empty sample vector), and later body B with its time step.
    const Bytes list = {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0x01, 'A', 0, 0xFF, 0xFE,
                        0xFF, 0x01, 'B', 0, 0x00, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 0, 0, 0, 0};
    const auto at = std::search(b.begin(), b.end(), list.begin(), list.end());
    ASSERT_NE(at, b.end());
    // Opens with a zero flag byte followed by 0.25 as a double, whose top bytes are D0 and 3F.
    const Bytes bodyB = {0x00, 0, 0, 0, 0, 0, 0, 0xD0, 0x3F};
    // The last 13 bytes of the pattern already belong to body A: a flag, a double and a count, 1 +
    // 8 + 4. Stepping back over them gives the start of body A, and body B begins 512 bytes later,
    // which is the size of a wave body without samples or spectrum values. A member added to the
    // wave record changes that number.
    EXPECT_TRUE(std::equal(bodyB.begin(), bodyB.end(), at + static_cast<long>(list.size()) - 13 + 512));
}

// Equal bytes alone would not reveal two members swapped on both the write and the read side, so
// single members are checked too. A member that FillEveryMember leaves at its default could get
// lost here unnoticed, so new stored members belong in that function.
TEST_F(ProjectFileTest, StoreLoadStoreGivesIdenticalBytesAndEveryMember)
{
    FillEveryMember(doc);
    const Bytes first = Store(doc);
    const auto path = dir / "project.zntl";
    WriteFile(path, first);

    CRecordingShell otherShell;
    otherShell.Initializing = true;
    CTessvanDoc loaded(&otherShell);
    ASSERT_TRUE(loaded.OnOpenDocument(path));
    EXPECT_EQ(Store(loaded), first);

    // Texts 2-9 go back to their own members although the site name is stored third.
    EXPECT_EQ(loaded.SiteName, "〇〇ダム");
    EXPECT_EQ(loaded.ProjectDate, "2024年4月1日");
    EXPECT_EQ(loaded.SiteAddress, "長野県〇〇市");
    EXPECT_EQ(loaded.CommentLines, doc.CommentLines);
    EXPECT_EQ(loaded.Waves.GetNames(), (std::vector<std::string>{"EW", "NS", "EW"}));
    const CWaveRecord& w = loaded.Waves.Records[0];
    ASSERT_EQ(w.Samples.size(), 5u);
    EXPECT_EQ(w.Samples[1], kBlankSample);
    // Needs isnan, as a NaN is unequal even to itself.
    EXPECT_TRUE(std::isnan(w.Samples[3]));
    EXPECT_EQ(w.GraphSettings.ResultColors[5], 0x66u);
    EXPECT_EQ(w.SpectrumGraphSettings.ResultColors[3], 0x44u);
    EXPECT_EQ(loaded.Waves.Records[2].TimeStep, 0.02);
    EXPECT_EQ(loaded.FaultRecords, doc.FaultRecords);
    EXPECT_EQ(loaded.ResultChartRecord.GraphSettings.ResultColors[2], 0x333333u);
    EXPECT_EQ(loaded.ReservedValue, -5);
    EXPECT_EQ(loaded.TargetSpectra.Records[0].SpectrumValues, (std::vector<double>{100, 500, 300}));
    // Loading assigns nearly everything in the document, yet the result must count as unmodified,
    // with path and title taken from the file.
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_EQ(loaded.GetPathName(), path.string());
    EXPECT_EQ(loaded.GetTitle(), "project.zntl");
}

// The cases fix the limits at 4 to 16 for the zoom and 0.75 to 1.5 for the scale, each applied on
// its own: 99 with 1.2 becomes 16 with 1.2. NaN has no nearest limit and passes plain comparisons
// unnoticed, so it becomes 1.0.
TEST_F(ProjectFileTest, MapZoomAndScaleAreBroughtIntoTheWheelsRangeOnLoad)
{
    // A map scale of 0.004 once made the map ask for hundreds of thousands of tiles.
    const std::tuple<std::int32_t, double, std::int32_t, double> cases[] = {
        {16, 0.004, 16, 0.75},
        {99, 1.2, 16, 1.2},
        {-1, 40.0, 4, 1.5},
        {9, std::nan(""), 9, 1.0},
        {12, 1.25, 12, 1.25},
    };
    for (const auto& [zoom, scale, wantZoom, wantScale] : cases) {
        doc.MapZoom = zoom;
        doc.MapScale = scale;
        const Bytes bytes = Store(doc);
        // The copy starts out with the same out-of-range values, so the expected ones can only
        // come from the load itself.
        CTessvanDoc loaded(doc);
        zplat::CArchiveReader ar(bytes);
        ASSERT_TRUE(loaded.Serialize(ar)) << zoom << " " << scale;
        EXPECT_EQ(loaded.MapZoom, wantZoom) << zoom << " " << scale;
        EXPECT_EQ(loaded.MapScale, wantScale) << zoom << " " << scale;
    }
}

TEST_F(ProjectFileTest, LoadedProjectKeepsItsOwnLowerLimitList)
{
    doc.LowerLimitSpectra.Clear();
    doc.LowerLimitSpectra.AddSpectrum("旧い下限", {2.0, 0.1}, {100.0, 200.0});
    doc.LowerLimitSpectra.AddSpectrum("別の下限", {1.0}, {50.0});
    doc.LowerLimitSpectra.Records[1].Selected = true;
    const auto path = dir / "own.zntl";
    WriteFile(path, Store(doc));

    // The folder now holds other spectra; the project keeps the ones it was saved with.
    tables.Write("LowSpec/extra.csv", "追加\r\n1,1\r\n");
    CTessvanDoc loaded(&shell);
    ASSERT_TRUE(loaded.OnOpenDocument(path));
    EXPECT_EQ(loaded.LowerLimitSpectra.GetNames(), (std::vector<std::string>{"旧い下限", "別の下限"}));
    EXPECT_EQ(loaded.GetSelectedLowerLimitSpectrumName(), "別の下限");
    EXPECT_EQ(loaded.AttenuationTables.size(), 4u);  // tables are read from the folder
}

// An undecided flow disables the step buttons whatever the other two flags say, and it neither
// switches single steps nor resets the current one. A decided flow sets the fault step and the
// damsite wave step each by its own flag. While the shell is initializing, a load makes no calls
// at all.
TEST_F(ProjectFileTest, LoadTellsTheShellWhatTheProjectDecided)
{
    struct Case {
        bool decided, faults, siteWaves, initializing;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {true, true, false, false,
         {"RefreshAllPages", "EnableStepButtons", "EnableFaultStep", "DisableDamsiteWaveStep",
          "ResetCurrentStep", "ShowFirstPage"}},
        {true, false, true, false,
         {"RefreshAllPages", "EnableStepButtons", "DisableFaultStep", "EnableDamsiteWaveStep",
          "ResetCurrentStep", "ShowFirstPage"}},
        {false, true, true, false, {"RefreshAllPages", "DisableStepButtons", "ShowFirstPage"}},
        {true, true, true, true, {}},
    };
    for (const Case& c : cases) {
        doc.FlowDecided = c.decided;
        doc.FlowUseFaultSpectra = c.faults;
        doc.FlowUseSiteWaves = c.siteWaves;
        const auto path = dir / "flow.zntl";
        WriteFile(path, Store(doc));
        CRecordingShell s;
        s.Initializing = c.initializing;
        CTessvanDoc loaded(&s);
        ASSERT_TRUE(loaded.OnOpenDocument(path));
        EXPECT_EQ(s.Calls, c.calls);
    }
}

TEST_F(ProjectFileTest, FailedLoadLeavesTheOpenProjectAsItWas)
{
    FillEveryMember(doc);
    const auto good = dir / "good.zntl";
    ASSERT_TRUE(doc.OnSaveDocument(good));
    // Opening the saved file gives the document a path and a clean state, so the checks below can
    // tell whether a failed load replaced either of them.
    ASSERT_TRUE(doc.OnOpenDocument(good));
    doc.SetWaveSamples("NS", {8.0});  // an unsaved change
    const Bytes before = Store(doc);
    shell.Calls.clear();

    Bytes bytes = ReadFile(good);
    // Cut inside the fault records.
    const Bytes faultName = TextBytes("断層B");
    const auto at = std::search(bytes.begin(), bytes.end(), faultName.begin(), faultName.end());
    ASSERT_NE(at, bytes.end());
    // Keeps only the three mark bytes of the name. The waves and the earlier fault records before
    // this point still read correctly, so the failure comes late, when a load that wrote straight
    // into the open project would already have overwritten much of it.
    bytes.erase(at + 3, bytes.end());
    const auto bad = dir / "cut.zntl";
    WriteFile(bad, bytes);

    for (const std::filesystem::path& p : {bad, dir / "missing.zntl"}) {
        shell.Calls.clear();
        shell.Messages.clear();
        shell.MessageIcons.clear();
        shell.BusyDepthAtMessages.clear();
        EXPECT_FALSE(doc.OnOpenDocument(p));
        EXPECT_EQ(Store(doc), before);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.GetPathName(), good.string());
        ASSERT_EQ(shell.Messages.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the path.
        EXPECT_EQ(shell.Messages[0].rfind(p.string(), 0), 0u);
        EXPECT_EQ(shell.MessageIcons[0], EMessageIcon::Error);
        EXPECT_EQ(shell.Calls.size(), 1u);  // the message only: no page was touched
        // The wait cursor of the load was taken down before the message.
        EXPECT_EQ(shell.BusyDepthAtMessages, std::vector<int>{0});
        EXPECT_EQ(shell.BusyDepth, 0);
    }
    // A load and a save that succeed each run under one wait cursor.
    shell.BusyScopes = 0;
    ASSERT_TRUE(doc.OnOpenDocument(good));
    ASSERT_TRUE(doc.OnSaveDocument(good));
    EXPECT_EQ(shell.BusyScopes, 2);
    EXPECT_EQ(shell.BusyDepth, 0);
}

// An empty text takes four bytes in the file but a whole string object in memory, so three million
// of them are about 12 MB on disk and several times that once loaded. Any limit the reader sets on
// memory has to grow with the file size by at least this ratio.
TEST_F(ProjectFileTest, ProjectsOfTheDensestValuesTheWriterProducesOpenAgain)
{
    // Empty texts in a list and empty fault records take the most memory per byte of any
    // file the program writes; a project made of them, beyond the fixed allowance, must load.
    struct Case {
        const char* what;
        void (*fill)(CTessvanDoc&);
    };
    const Case cases[] = {
        {"3 M empty segment texts", [](CTessvanDoc& d) { d.FaultRecords.emplace_back().SegmentDips.assign(3000000, ""); }},
        {"100 k empty fault records", [](CTessvanDoc& d) { d.FaultRecords.resize(100000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTessvanDoc source(doc);
        c.fill(source);
        const auto path = dir / "dense.zntl";
        ASSERT_TRUE(source.OnSaveDocument(path));
        shell.Messages.clear();
        // This loads into the fixture's document itself, so the second case starts from what the
        // first one loaded.
        ASSERT_TRUE(doc.OnOpenDocument(path)) << (shell.Messages.empty() ? "" : shell.Messages[0]);
        EXPECT_EQ(doc.FaultRecords.size(), source.FaultRecords.size());
        EXPECT_EQ(Store(doc), Store(source));
    }
}

// The project file is sound here and only a table in the folder is gone. The exact call list shows
// that the message comes before the request to end the program and that no page is refreshed. The
// unchanged bytes show that the tables are needed before the open project is replaced.
TEST_F(ProjectFileTest, TableGoneAtLoadEndsTheProgramWithoutTouchingTheProject)
{
    FillEveryMember(doc);
    const auto path = dir / "p.zntl";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    doc.SetModifiedFlag(true);
    const Bytes before = Store(doc);
    tables.Remove("DamCoef/H20_Ehd_V.csv");
    shell.Calls.clear();
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(shell.Calls, (std::vector<std::string>{"Message:DamCoef\\H20_Ehd_V.csvがありません。",
                                                     "EndProgram:0"}));
    EXPECT_EQ(Store(doc), before);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ProjectFileTest, CorruptFilesLoadOrFailCleanly)
{
    FillEveryMember(doc);
    const Bytes original = Store(doc);
    // The fixed seed makes each run try the same damage, so a failure can be repeated. The raw
    // generator output is used because its sequence is set by the standard, while that of the
    // distribution classes is not.
    std::mt19937 random(20240401u);
    CRecordingShell quiet;
    quiet.Initializing = true;
    CTessvanDoc target(&quiet);
    // The defaults are set up once and then copied for each attempt, which gives each one the same
    // starting state.
    ASSERT_TRUE(target.ResetToDefaults());
    int loadedCount = 0, failedCount = 0;
    auto attempt = [&](const Bytes& bytes) {
        CTessvanDoc d(target);
        zplat::CArchiveReader ar(bytes);
        if (d.Serialize(ar)) {
            ++loadedCount;
            // Whatever loaded can be stored again and reads back the same.
            const Bytes again = Store(d);
            CTessvanDoc e(target);
            zplat::CArchiveReader ar2(again);
            EXPECT_TRUE(e.Serialize(ar2));
            // Compared with the second store and not with the damaged input: loading may correct
            // values, such as a map scale out of range, so the input bytes need not come back.
            EXPECT_EQ(Store(e), again);
        } else {
            ++failedCount;
        }
    };
    // Every cut short of the whole file fails.
    const std::size_t step = std::max<std::size_t>(1, original.size() / 400);
    // Tries each length below 600 and about 400 more spread over the rest, which keeps the run
    // short. The full length is left out, since that one must load.
    for (std::size_t n = 0; n < original.size(); n += (n < 600 ? 1 : step)) {
        const Bytes cut(original.begin(), original.begin() + static_cast<long>(n));
        CTessvanDoc d(target);
        zplat::CArchiveReader ar(cut);
        EXPECT_FALSE(d.Serialize(ar)) << n;
    }
    // Flipped bytes, single and in bursts; counts and lengths turned huge or negative.
    for (int round = 0; round < 1500; ++round) {
        Bytes b = original;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < flips; ++k) {
            const std::size_t at = random() % b.size();
            // Every third round writes FF only. In the top byte of a count that makes it negative,
            // and in a text's length byte it announces a longer length field. A random byte hits
            // such cases far less often.
            b[at] = static_cast<std::uint8_t>(round % 3 == 0 ? 0xFF : random());
        }
        attempt(b);
    }
    // Both outcomes must occur, or the rounds would have tested just one side of the attempt.
    EXPECT_GT(failedCount, 0);
    EXPECT_GT(loadedCount, 0);
    // Random junk of a few sizes.
    for (std::size_t size : {1u, 7u, 100u, 5000u}) {
        Bytes junk(size);
        for (auto& x : junk) x = static_cast<std::uint8_t>(random());
        attempt(junk);
    }
}

TEST_F(ProjectFileTest, PathsThatAreNoFileFailAtOnce)
{
    FillEveryMember(doc);
    doc.SetModifiedFlag(true);
    const Bytes before = Store(doc);
    const auto fifo = dir / "pipe.zntl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = dir / "folder.zntl";
    std::filesystem::create_directory(folder);
    for (const std::filesystem::path& p : {fifo, folder, std::filesystem::path("/dev/null")}) {
        SCOPED_TRACE(p.string());
        shell.Messages.clear();
        // Opening a pipe for reading normally waits until a writer appears. The call therefore
        // runs on its own thread, and a wait shows up as a failed test after ten seconds instead
        // of a run that never ends.
        auto open = std::async(std::launch::async, [&] { return doc.OnOpenDocument(p); });
        // The write end is opened without blocking, so this cannot hang if no reader is waiting.
        // Closing it lets the stuck reader see the end of the data, so that get() below returns.
        // The leading :: is needed because the future's name hides the system call.
        if (open.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Give the waiting open its writer, so that the test can end.
            const int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            ADD_FAILURE() << "the open waits";
        }
        EXPECT_FALSE(open.get());
        EXPECT_EQ(shell.Messages, std::vector<std::string>{p.string() + "を読み込めませんでした。プロジェクトファイルではないか、壊れています。"});
        // Read only after get() has returned, so the other thread is done with the document.
        EXPECT_EQ(Store(doc), before);
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(ProjectFileTest, SaveReplacesTheFileOnlyAfterACompleteWrite)
{
    const auto path = dir / "save.zntl";
    WriteFile(path, {1, 2, 3});
    // Read and write for the owner and read for the group, a mode that a newly created file is
    // unlikely to get by itself. The check after the save thus shows that the old file's mode is
    // carried over.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(ReadFile(path), Store(doc));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);

    // A target that cannot be replaced (a folder) fails; nothing is left behind.
    const auto folder = dir / "folder.zntl";
    std::filesystem::create_directory(folder);
    // Makes the folder non-empty, so its content can prove that the failed save neither replaced
    // nor cleared it.
    WriteFile(folder / "inside", {9});
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.OnSaveDocument(folder));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadFile(folder / "inside"), Bytes{9});
    EXPECT_FALSE(doc.OnSaveDocument(dir / "no-such-folder" / "x.zntl"));
    // Lists the directory to catch temporary files left by the saves. It is sorted because the
    // iterator promises no order.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.zntl", "save.zntl"}));
    // One message for each failed save; the successful one before them gave none.
    ASSERT_EQ(shell.Messages.size(), 2u);
    EXPECT_EQ(shell.Messages[0], folder.string() + "を保存できませんでした。");
}

// An empty path makes DoSave ask the shell for one. The stages build on each other: the document
// has no path until the third one succeeds, and the copy and the plain save afterwards rely on
// that path.
TEST_F(ProjectFileTest, SaveAsSetsPathAndTitleOnlyOnSuccess)
{
    // Cancelled: nothing written, nothing changed.
    shell.SaveAnswer = false;
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.DoSave(""));
    EXPECT_EQ(shell.SuggestedName, "無題");
    EXPECT_TRUE(shell.Title.empty());
    EXPECT_TRUE(doc.IsModified());
    // Also shows that no file is created before the user has answered.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    // Failing write: the title stays.
    shell.SaveAnswer = true;
    shell.SavePath = (dir / "missing" / "a.zntl").string();
    EXPECT_FALSE(doc.DoSave(""));
    EXPECT_TRUE(shell.Title.empty());
    EXPECT_TRUE(doc.GetPathName().empty());

    // Success: path, title, modified flag.
    shell.SavePath = (dir / "ダム.zntl").string();
    EXPECT_TRUE(doc.DoSave(""));
    EXPECT_EQ(doc.GetPathName(), shell.SavePath);
    EXPECT_EQ(shell.Title, "ダム.zntl - Zentrel Version1.04\u3000(オフライン)");
    EXPECT_FALSE(doc.IsModified());

    // A copy leaves the project's own path and modified flag; a plain save asks nothing.
    doc.SetModifiedFlag(true);
    shell.SavePath = (dir / "copy.zntl").string();
    shell.Calls.clear();
    // With false as the second argument the file is written but the document does not move to it.
    // The suggested name is the project's current path, and the modified flag stays set because
    // the project's own file is still out of date.
    EXPECT_TRUE(doc.DoSave("", false));
    EXPECT_EQ(shell.Calls.front(), "AskSavePath:copy");
    EXPECT_EQ(shell.SuggestedName, (dir / "ダム.zntl").string());
    EXPECT_EQ(doc.GetPathName(), (dir / "ダム.zntl").string());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadFile(dir / "copy.zntl"), Store(doc));
    shell.Calls.clear();
    EXPECT_TRUE(doc.DoSave(doc.GetPathName()));
    // Saving to a known path reaches the shell with no recorded call, neither a question nor a
    // message.
    EXPECT_TRUE(shell.Calls.empty());
    EXPECT_FALSE(doc.IsModified());
}
