// Project files made by a separate writer of the layout (tests/fixtures/projects): each is
// opened and saved again by the program and must come back byte for byte, a new project
// must equal the separate writer's new project, and the values opened must be the values
// that writer put in (values-varied.txt: one "key value" line per stored value).
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "core/DocumentFixture.h"
#include "document/TessvanDoc.h"
#include "platform/Text.h"

using zentrel_test::CRecordingShell;
using zentrel_test::CTableFolder;
using zentrel_test::CTempDir;
using zentrel_test::FixtureDir;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::filesystem::path Projects() { return FixtureDir() / "projects"; }

// Gives an empty result when the file cannot be opened, which is why the tests assert that each
// reference file is not empty before they rely on it.
Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where two byte strings first differ, for a readable failure.
std::string FirstDifference(const Bytes& got, const Bytes& want)
{
    // Stops at the first unequal byte or at the end of the shorter string. In the second case the
    // side that has ended is shown as 00: 01 02 against 01 02 03 reports sizes 2 / 3 and byte 2 as
    // 00 / 03.
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    if (i == got.size() && i == want.size()) return "identical";
    char buf[160];
    std::snprintf(buf, sizeof buf, "sizes %zu / %zu, first difference at byte %zu: %02X / %02X",
                  got.size(), want.size(), i, i < got.size() ? got[i] : 0u,
                  i < want.size() ? want[i] : 0u);
    return buf;
}

// ---- the value dump, in the separate writer's notation

std::string Hex(double d)
{
    // Writes the bit pattern instead of a decimal number, so the comparison is exact and even 0.0
    // and -0.0 differ. 1.0 becomes 3ff0000000000000; the 16 digits and the closing zero fit the
    // buffer.
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(d)));
    return buf;
}

// Keeps each text a single word, since blanks separate the values in a line. An empty text is
// written as a lone hyphen, so a real hyphen must be escaped too, and the percent sign so that
// escapes stay unambiguous: "a b-" becomes a%20b%2D. UTF-8 bytes above 0x7F pass unchanged.
std::string Text(const std::string& s)
{
    if (s.empty()) return "-";
    std::string out;
    // The bytes must be unsigned: as negative char values, those above 0x7F would pass the test
    // against 0x20 and be escaped.
    for (unsigned char c : s) {
        if (c == '%' || c == '-' || c <= 0x20) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Appends a blank and the word.
void Put(std::string& s, const std::string& word)
{
    s += ' ';
    s += word;
}

std::string Int(std::int64_t v) { return std::to_string(v); }
// Written as a signed 32-bit number, so 0xFFFFFFFF appears as -1.
std::string Color(COLORREF c) { return Int(static_cast<std::int32_t>(c)); }

// The count comes first, so an empty list is "0" and a list holding just 1.0 is "1
// 3ff0000000000000".
std::string Doubles(const std::vector<double>& v)
{
    std::string s = Int(static_cast<std::int64_t>(v.size()));
    for (double d : v) Put(s, Hex(d));
    return s;
}

// Writes the count and then each element as the given function words it. With Doubles as that
// function, lists nest without brackets, because each inner list brings its own count: {{1.0}, {}}
// becomes "2 1 3ff0000000000000 0".
template <class T, class F>
std::string List(const std::vector<T>& v, F each)
{
    std::string s = Int(static_cast<std::int64_t>(v.size()));
    for (const T& x : v) Put(s, each(x));
    return s;
}

// One value holds the whole block, and nothing in it names the single fields. The order here must
// therefore stay that of the values file; swapping two fields would show up as a difference in the
// entire block.
std::string Settings(const CGraphSettings& g)
{
    std::string s = Int(g.AutoRange);
    for (double d : {g.TimeAxisMin, g.TimeAxisMax, g.TimeAxisStep, g.AccAxisMin, g.AccAxisMax,
                     g.AccAxisStep})
        Put(s, Hex(d));
    Put(s, Int(g.SpectrumLogPeriod));
    for (double d : {g.SpectrumPeriodMin, g.SpectrumPeriodMax, g.SpectrumPeriodStep,
                     g.SpectrumLogPeriodMin, g.SpectrumLogPeriodMax, g.SpectrumAxisMin,
                     g.SpectrumAxisMax, g.SpectrumAxisStep})
        Put(s, Hex(d));
    Put(s, Int(g.FourierLogPeriod));
    for (double d : {g.FourierPeriodMin, g.FourierPeriodMax, g.FourierPeriodStep,
                     g.FourierLogPeriodMin, g.FourierLogPeriodMax, g.FourierAxisMin,
                     g.FourierAxisMax, g.FourierAxisStep})
        Put(s, Hex(d));
    for (COLORREF c : {g.TimeColor, g.SpectrumColor, g.FourierColor}) Put(s, Color(c));
    for (COLORREF c : g.ResultColors) Put(s, Color(c));
    return s;
}

using Values = std::map<std::string, std::string>;

// Adds one entry per field under the given key. The name is left out for the chart records that
// stand alone in the document and written for those in a wave list; an entry too many would fail
// the final count in OpenedValuesAreTheValuesWritten.
void Record(Values& out, const std::string& key, const CWaveRecord& r, bool withName)
{
    auto b = [](bool v) { return std::string(v ? "1" : "0"); };
    if (withName) out[key + ".Name"] = Text(r.Name);
    out[key + ".SpectrumComputed"] = b(r.SpectrumComputed);
    out[key + ".TimeStep"] = Hex(r.TimeStep);
    out[key + ".Samples"] = Doubles(r.Samples);
    out[key + ".Current"] = b(r.Current);
    out[key + ".GraphSettings"] = Settings(r.GraphSettings);
    out[key + ".SiteWaveColor"] = Color(r.SiteWaveColor);
    out[key + ".SiteWaveShown"] = b(r.SiteWaveShown);
    out[key + ".SiteWaveUsed"] = b(r.SiteWaveUsed);
    out[key + ".SpectrumPeriods"] = Doubles(r.SpectrumPeriods);
    out[key + ".SpectrumValues"] = Doubles(r.SpectrumValues);
    out[key + ".Selected"] = b(r.Selected);
    out[key + ".SpectrumGraphSettings"] = Settings(r.SpectrumGraphSettings);
    out[key + ".BaseColor"] = Color(r.BaseColor);
    out[key + ".BaseShown"] = b(r.BaseShown);
    out[key + ".BaseChosen"] = b(r.BaseChosen);
    out[key + ".SpectrumArea"] = Hex(r.SpectrumArea);
    out[key + ".AdjustColor"] = Color(r.AdjustColor);
    out[key + ".AdjustBaseShown"] = b(r.AdjustBaseShown);
    out[key + ".AdjustShown"] = b(r.AdjustShown);
    out[key + ".SeedChosen"] = b(r.SeedChosen);
    out[key + ".AdjustEnabled"] = b(r.AdjustEnabled);
    out[key + ".AdjustedSamples"] = Doubles(r.AdjustedSamples);
    out[key + ".AdjustedSpectrumPeriods"] = Doubles(r.AdjustedSpectrumPeriods);
    out[key + ".AdjustedSpectrumValues"] = Doubles(r.AdjustedSpectrumValues);
    out[key + ".Adjusted"] = b(r.Adjusted);
}

// The list size gets its own entry next to the numbered records, for example Waves.Count and
// Waves[0].TimeStep, so an empty list still leaves a trace in the dump.
void WaveList(Values& out, const std::string& key, const CWaveList& list)
{
    out[key + ".Count"] = Int(static_cast<std::int64_t>(list.Size()));
    for (std::size_t i = 0; i < list.Size(); ++i)
        Record(out, key + "[" + std::to_string(i) + "]", list.Records[i], true);
}

void Fault(Values& out, const std::string& key, const CFaultRecord& f)
{
    auto texts = [](const std::vector<std::string>& v) { return List(v, Text); };
    // Same notation as List, with 1 and 0 for the elements: {true, false} becomes "2 1 0".
    auto flags = [](const std::vector<bool>& v) {
        std::string s = Int(static_cast<std::int64_t>(v.size()));
        for (bool x : v) Put(s, x ? "1" : "0");
        return s;
    };
    auto colors = [](const std::vector<COLORREF>& v) { return List(v, Color); };
    auto curves = [](const std::vector<std::vector<double>>& v) { return List(v, Doubles); };
    // The tables pair each key with a pointer to the field, so the loops read the record itself
    // without copying its lists. Key and field are matched by hand: a wrong pair compiles and
    // shows only as a difference in the values.
    const std::pair<const char*, const std::string*> plain[] = {
        {"Rank", &f.Rank},   {"Code", &f.Code},     {"Name", &f.Name},     {"Magnitude", &f.Magnitude},
        {"Ijma", &f.Ijma},   {"I45Ps", &f.I45Ps},   {"I50Ps", &f.I50Ps},   {"I55Ps", &f.I55Ps},
        {"I60Ps", &f.I60Ps}, {"Avract", &f.Avract}, {"Newact", &f.Newact}, {"T30p", &f.T30p},
        {"T50p", &f.T50p},   {"Magu", &f.Magu},
    };
    for (const auto& [name, value] : plain) out[key + "." + name] = Text(*value);
    out[key + ".SegmentCount"] = Int(f.SegmentCount);
    const std::pair<const char*, const std::vector<std::string>*> textLists[] = {
        {"SegmentEarthquakeTypes", &f.SegmentEarthquakeTypes}, {"SegmentLongitudes", &f.SegmentLongitudes},
        {"SegmentLatitudes", &f.SegmentLatitudes},             {"SegmentDepths", &f.SegmentDepths},
        {"SegmentLengths", &f.SegmentLengths},                 {"SegmentWidths", &f.SegmentWidths},
        {"SegmentStrikes", &f.SegmentStrikes},                 {"SegmentDips", &f.SegmentDips},
    };
    for (const auto& [name, value] : textLists) out[key + "." + name] = texts(*value);
    const std::pair<const char*, const std::vector<double>*> doubleLists[] = {
        {"SegmentCorner1X", &f.SegmentCorner1X},
        {"SegmentCorner2X", &f.SegmentCorner2X},
        {"SegmentCorner3X", &f.SegmentCorner3X},
        {"SegmentCorner4X", &f.SegmentCorner4X},
        {"SegmentCorner1Y", &f.SegmentCorner1Y},
        {"SegmentCorner2Y", &f.SegmentCorner2Y},
        {"SegmentCorner3Y", &f.SegmentCorner3Y},
        {"SegmentCorner4Y", &f.SegmentCorner4Y},
        {"SegmentCorner1Z", &f.SegmentCorner1Z},
        {"SegmentCorner2Z", &f.SegmentCorner2Z},
        {"SegmentCorner3Z", &f.SegmentCorner3Z},
        {"SegmentCorner4Z", &f.SegmentCorner4Z},
        {"SegmentCenterDepths", &f.SegmentCenterDepths},
        {"SegmentSpareValues1", &f.SegmentSpareValues1},
        {"SegmentSpareValues2", &f.SegmentSpareValues2},
        {"SegmentShortestDistances", &f.SegmentShortestDistances},
        {"SegmentEquivalentDistances", &f.SegmentEquivalentDistances},
        {"ShortestSpectrumArea", &f.ShortestSpectrumArea},
        {"EquivalentSpectrumArea", &f.EquivalentSpectrumArea},
    };
    for (const auto& [name, value] : doubleLists) out[key + "." + name] = Doubles(*value);
    // Lists of curves: the outer count is followed by each curve with its own count, as List does
    // with Doubles.
    out[key + ".ShortestSpectrumPeriods"] = curves(f.ShortestSpectrumPeriods);
    out[key + ".ShortestSpectrumValues"] = curves(f.ShortestSpectrumValues);
    out[key + ".EquivalentSpectrumPeriods"] = curves(f.EquivalentSpectrumPeriods);
    out[key + ".EquivalentSpectrumValues"] = curves(f.EquivalentSpectrumValues);
    out[key + ".AttenuationColor"] = colors(f.AttenuationColor);
    out[key + ".ShortestBaseColor"] = colors(f.ShortestBaseColor);
    out[key + ".EquivalentBaseColor"] = colors(f.EquivalentBaseColor);
    const std::pair<const char*, const std::vector<bool>*> flagLists[] = {
        {"AttenuationShown", &f.AttenuationShown},
        {"AttenuationUsed", &f.AttenuationUsed},
        {"ShortestBaseShown", &f.ShortestBaseShown},
        {"ShortestBaseChosen", &f.ShortestBaseChosen},
        {"EquivalentBaseShown", &f.EquivalentBaseShown},
        {"EquivalentBaseChosen", &f.EquivalentBaseChosen},
        {"ShortestAdjustBaseShown", &f.ShortestAdjustBaseShown},
        {"EquivalentAdjustBaseShown", &f.EquivalentAdjustBaseShown},
    };
    for (const auto& [name, value] : flagLists) out[key + "." + name] = flags(*value);
}

// Turns an open document into the same key and value pairs that ReadValues gets from the values
// file. Some keys gather several fields, such as Position with six doubles and Flows with six
// flags; their order within the value is part of the notation. A field added here needs its line
// in the values file too.
Values Dump(const CTessvanDoc& d)
{
    Values out;
    auto b = [](bool v) { return std::string(v ? "1" : "0"); };
    out["WorkMode"] = b(d.WorkMode);
    out["ProjectTitle"] = Text(d.ProjectTitle);
    out["ProjectSubtitle"] = Text(d.ProjectSubtitle);
    out["SiteName"] = Text(d.SiteName);
    out["ProjectDate"] = Text(d.ProjectDate);
    out["CompanyName"] = Text(d.CompanyName);
    out["PhoneNumber"] = Text(d.PhoneNumber);
    out["FaxNumber"] = Text(d.FaxNumber);
    out["SiteAddress"] = Text(d.SiteAddress);
    out["Position"] = Hex(d.SiteLatitudeDegrees) + " " + Hex(d.SiteLatitudeMinutes) + " " +
                      Hex(d.SiteLatitudeSeconds) + " " + Hex(d.SiteLongitudeDegrees) + " " +
                      Hex(d.SiteLongitudeMinutes) + " " + Hex(d.SiteLongitudeSeconds);
    out["PlaneRectZoneName"] = Text(d.PlaneRectZoneName);
    std::string comments;
    for (const std::string& c : d.CommentLines) Put(comments, Text(c));
    // Put starts each word with a blank, and the first one is cut off here. This needs at least
    // one comment line, because substr(1) on an empty string throws.
    out["CommentLines"] = comments.substr(1);
    out["MapZoom"] = Int(d.MapZoom);
    out["MapScale"] = Hex(d.MapScale);
    out["Flows"] = b(d.FlowSeismometerInstalled) + " " + b(d.FlowAccelerationRecorded) + " " +
                   b(d.FlowCollectMaterials) + " " + b(d.FlowUseFaultSpectra) + " " +
                   b(d.FlowUseSiteWaves) + " " + b(d.FlowDecided);
    WaveList(out, "Waves", d.Waves);
    Record(out, "DamsiteChartRecord", d.DamsiteChartRecord, false);
    out["FaultRecords.Count"] = Int(static_cast<std::int64_t>(d.FaultRecords.size()));
    for (std::size_t i = 0; i < d.FaultRecords.size(); ++i)
        Fault(out, "FaultRecords[" + std::to_string(i) + "]", d.FaultRecords[i]);
    out["FaultSearchMode"] = Int(d.FaultSearchMode);
    out["FaultSearchRange"] = Hex(d.FaultSearchRange);
    out["AttenuationFormulaName"] = Text(d.AttenuationFormulaName);
    Record(out, "AttenuationChartRecord", d.AttenuationChartRecord, false);
    out["IntensityThresholdIndex"] = Int(d.IntensityThresholdIndex);
    out["EvaluationParameter"] = Hex(d.EvaluationParameter);
    out["JshisInts"] = Int(d.ScenarioIndex) + " " + Int(d.SearchVersionIndex) + " " +
                       Int(d.ModelVersionIndex) + " " + Int(d.CaseIndex) + " " + Int(d.PeriodIndex);
    WaveList(out, "LowerLimitSpectra", d.LowerLimitSpectra);
    Record(out, "BaseChartRecord", d.BaseChartRecord, false);
    out["AdoptedWaveFlag"] = b(d.AdoptedWaveFlag);
    out["AdoptedWaveBaseLabel"] = Text(d.AdoptedWaveBaseLabel);
    out["BaseSpectrumName"] = Text(d.BaseSpectrumName);
    Record(out, "ResultChartRecord", d.ResultChartRecord, false);
    out["IterationCount"] = Int(d.IterationCount);
    out["Tolerance"] = Hex(d.Tolerance);
    Record(out, "SpareChartRecord", d.SpareChartRecord, false);
    out["SixInts"] = Int(d.ShowSeedWave) + " " + Int(d.ShowAdjustedWave) + " " +
                     Int(d.ReservedValue) + " " + Color(d.SeedWaveColor) + " " +
                     Color(d.AdjustedWaveColor) + " " + Color(d.SpareColor);
    WaveList(out, "TargetSpectra", d.TargetSpectra);
    return out;
}

// Splits each line at its first blank only, so the value may hold blanks of its own: "Flows 1 0 1
// 0 1 0" gives the key Flows and the rest as its value. Lines without a blank are skipped, and a
// repeated key keeps its last value.
Values ReadValues(const std::filesystem::path& path)
{
    Values out;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        out[line.substr(0, space)] = line.substr(space + 1);
    }
    return out;
}

// Gives each test a new document that has already gone through OnNewDocument, with the writer's
// tables in place beforehand. The tests compare what this document reads and writes with the files
// in the projects folder.
class ProjectFileInteropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lower-limit tables the separate writer made its projects with.
        for (const auto& entry : std::filesystem::directory_iterator(Projects() / "LowSpec"))
            std::filesystem::copy_file(entry.path(), tables.Path() / "LowSpec" / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        // The flag is up while OnNewDocument runs and down again before the test body, so the
        // tests open their files without it.
        shell.Initializing = true;
        ASSERT_TRUE(doc.OnNewDocument());
        shell.Initializing = false;
    }

    CTableFolder tables;
    CTempDir dir;
    CRecordingShell shell;
    // Takes the address of the shell, so the shell has to be declared before it: members are built
    // in this order and destroyed in reverse.
    CTessvanDoc doc{&shell};
};

}  // namespace

TEST_F(ProjectFileInteropTest, NewProjectEqualsTheSeparateWritersNewProject)
{
    const auto path = dir / "new.zntl";
    // The same path serves both halves of the test. The first result is read into memory before
    // the second save replaces it.
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const Bytes want = ReadFile(Projects() / "new-project.zntl");
    ASSERT_FALSE(want.empty());
    const Bytes got = ReadFile(path);
    EXPECT_TRUE(got == want) << FirstDifference(got, want);

    // A new project made while another was open: its chart records keep all but the ranges
    // of their first block, and the reserved value stays.
    ASSERT_TRUE(doc.OnOpenDocument(Projects() / "varied.zntl"));
    // SetUp took the flag down again, so it is raised once more for this second new project.
    shell.Initializing = true;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const Bytes after = ReadFile(path);
    // A reference of its own, since the project made after varied.zntl keeps some of that file's
    // values and so is not compared with new-project.zntl.
    const Bytes wantAfter = ReadFile(Projects() / "new-after-varied.zntl");
    EXPECT_TRUE(after == wantAfter) << FirstDifference(after, wantAfter);
}

TEST_F(ProjectFileInteropTest, OpenedFilesAreSavedBackByteForByte)
{
    struct Case {
        const char* file;
        const char* savedAs;  // narrow texts and bool bytes other than 0 and 1 are rewritten
    };
    // Only the legacy file has a different reference: saving writes it in the present form. The
    // other files must come back exactly as they were read.
    const Case cases[] = {
        {"new-project.zntl", "new-project.zntl"},
        {"varied.zntl", "varied.zntl"},
        {"long-text.zntl", "long-text.zntl"},
        {"own-lowspec.zntl", "own-lowspec.zntl"},
        {"legacy.zntl", "legacy-resaved.zntl"},
    };
    // The same document serves all cases, so each file is also opened over the contents of the one
    // before; anything left behind would appear in the saved bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Open over a project that holds something, as a user would.
        doc.Waves.Add("前のプロジェクト");
        doc.ProjectTitle = "前";
        ASSERT_TRUE(doc.OnOpenDocument(Projects() / c.file));
        // Holds although the wave list and the title were changed just before: opening replaces
        // that state and leaves the document unmodified.
        EXPECT_FALSE(doc.IsModified());
        const auto saved = dir / "saved.zntl";
        ASSERT_TRUE(doc.OnSaveDocument(saved));
        const Bytes got = ReadFile(saved);
        const Bytes want = ReadFile(Projects() / c.savedAs);
        ASSERT_FALSE(want.empty());
        EXPECT_TRUE(got == want) << FirstDifference(got, want);
    }
}

TEST_F(ProjectFileInteropTest, OpenedValuesAreTheValuesWritten)
{
    ASSERT_TRUE(doc.OnOpenDocument(Projects() / "varied.zntl"));
    const Values want = ReadValues(Projects() / "values-varied.txt");
    // ReadValues gives an empty map for a file it cannot open, and the loop below would then
    // compare nothing.
    ASSERT_GT(want.size(), 100u);
    const Values got = Dump(doc);
    // Goes through the expected entries to name each missing or differing key. The size check
    // after the loop covers the other direction, an entry that is dumped but not expected.
    for (const auto& [key, value] : want) {
        const auto it = got.find(key);
        if (it == got.end()) {
            ADD_FAILURE() << "not dumped: " << key;
            continue;
        }
        EXPECT_EQ(it->second, value) << key;
    }
    EXPECT_EQ(got.size(), want.size());
}

TEST_F(ProjectFileInteropTest, LongTextAndNarrowTextsReadAsWritten)
{
    ASSERT_TRUE(doc.OnOpenDocument(Projects() / "long-text.zntl"));
    // Counted in UTF-16 units, where each of these characters is one unit; in UTF-8 each takes
    // three bytes, 196602 in all.
    const std::u16string first = zplat::Utf8ToUtf16(doc.CommentLines.at(0));
    EXPECT_EQ(first, std::u16string(65534, u'ダ'));
    // The tenth line is checked as well, to show that the very long first one has not disturbed
    // it.
    EXPECT_EQ(doc.CommentLines.at(9), "end");

    ASSERT_TRUE(doc.OnOpenDocument(Projects() / "legacy.zntl"));
    EXPECT_EQ(doc.ProjectTitle, "旧形式のプロジェクト");
    // The circled digit and this form of the second kanji exist in CP932 but not in plain
    // Shift_JIS, so the choice of conversion decides whether the name survives.
    EXPECT_EQ(doc.SiteName, "～ダム①髙");
    // Half-width katakana take one byte each in CP932, which makes 303 bytes here, more than a
    // one-byte length could express.
    EXPECT_EQ(doc.SiteAddress, "ｱｲｳ" + std::string(300, 'A'));
    EXPECT_EQ(doc.CommentLines.at(0), "コメント");
    EXPECT_TRUE(doc.WorkMode);
    EXPECT_EQ(doc.Waves.GetNames(), std::vector<std::string>{"波形"});
    ASSERT_EQ(doc.FaultRecords.size(), 1u);
    EXPECT_EQ(doc.FaultRecords[0].SegmentEarthquakeTypes, (std::vector<std::string>{"A", "B"}));
}

TEST_F(ProjectFileInteropTest, CutOrFlippedFilesOfTheSeparateWriterLoadOrFailCleanly)
{
    // A fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(20261217u);
    for (const char* file : {"varied.zntl", "legacy.zntl"}) {
        SCOPED_TRACE(file);
        const Bytes original = ReadFile(Projects() / file);
        ASSERT_FALSE(original.empty());
        // Spreads the cuts over the file: 30500 bytes give a step of 101 and 302 cuts, while a
        // file shorter than 600 bytes is cut at every length. The loop starts with an empty file
        // and stays below the full size, so each cut lacks at least one byte and must be refused.
        const std::size_t step = std::max<std::size_t>(1, original.size() / 300);
        for (std::size_t n = 0; n < original.size(); n += step) {
            const Bytes cut(original.begin(), original.begin() + static_cast<long>(n));
            // Each attempt reads into its own copy of the new document, so a load that stopped
            // halfway cannot influence the next one.
            CTessvanDoc d(doc);
            zplat::CArchiveReader ar(cut);
            EXPECT_FALSE(d.Serialize(ar)) << n;
        }
        for (int round = 0; round < 600; ++round) {
            Bytes b = original;
            const std::size_t at = random() % b.size();
            // Odd rounds put in a random byte, even rounds 0xFF. The new byte may equal the old
            // one, in which case the file is simply unchanged.
            b[at] = static_cast<std::uint8_t>(round % 2 ? random() : 0xFF);
            CTessvanDoc d(doc);
            zplat::CArchiveReader ar(b);
            // A changed file may be refused. If it loads, the document must be sound enough to be
            // written and read again, which the rest of the round checks.
            if (!d.Serialize(ar)) continue;
            zplat::CArchiveWriter again;
            d.Serialize(again);
            // Copied from the new document and not from d, so the second load has to get its
            // contents from the written bytes.
            CTessvanDoc e(doc);
            zplat::CArchiveReader ar2(again.Bytes());
            EXPECT_TRUE(e.Serialize(ar2)) << at;
        }
    }
}
