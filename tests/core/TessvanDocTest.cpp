/*
 * Drives the project document through its public methods and fields and judges it by four kinds of
 * evidence: getter results, the modified flag, the serialized bytes and the calls, messages and
 * exit codes that a recording shell has logged. The fixture points the document at a small table
 * folder and runs a silent new project first, so its tests start from the defaults with an empty
 * call log. Tests then put the data into a state that differs from the expected outcome, run one
 * operation and compare. Records are reached by name or by index, and the expectations fix what
 * happens when several records match, none matches or the index lies outside the list. The last
 * test does without the fixture and its table folder.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/DocumentFixture.h"
#include "core/SampleRecords.h"
#include "document/TessvanDoc.h"
#include "platform/Archive.h"

using zentrel_test::CRecordingShell;
using zentrel_test::CTempDir;
using zentrel_test::CTableFolder;
using zentrel_test::kTableFolderSpectra;
using zentrel_test::MakeSampleFault;

namespace {

// The escape is an ideographic space, written out because it can't be told from an ordinary space
// in an editor. The online title ends in an ordinary space instead, so the two titles differ in
// more than the suffix.
const std::string kOfflineTitle = "無題 - Zentrel Version1.04\u3000(オフライン)";

// Equal snapshots mean that nothing Serialize writes has changed, which covers far more than
// comparing fields one by one. Tests that also care about the modified flag check it separately.
std::vector<std::uint8_t> Snapshot(const CTessvanDoc& doc)
{
    zplat::CArchiveWriter ar;
    doc.Serialize(ar);
    return ar.Bytes();
}

// A new project with two waves of the same name, one other wave, two faults and a target.
void MakeBusy(CTessvanDoc& doc)
{
    // The two records named EW end up at indexes 0 and 2 with NS between them. Tests rely on these
    // positions to tell "first match" from "all matches".
    doc.Waves.Add("EW");
    doc.Waves.Add("NS");
    doc.Waves.Add("EW");
    // The largest value stands in the middle, so a maximum taken from the first or last entry
    // would give 10 or 20 instead of 30.
    doc.Waves.Records[1].SpectrumValues = {10, 30, 20};
    doc.FaultRecords.push_back(MakeSampleFault(3));
    doc.FaultRecords.push_back(MakeSampleFault(2, "別の断層"));
    doc.TargetSpectra.AddSpectrum("基準スペクトル", {5.0, 0.02}, {100.0, 400.0});
}

// Member order matters here. The table folder has to exist before the document loads anything, and
// the shell has to be built before the document that receives its address and destroyed after it.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With Initializing set, OnNewDocument shows no start dialog and touches no page, so the
        // set-up needs no answer from a user. The flag goes back to false so that the tests see
        // the normal behaviour.
        shell.Initializing = true;
        ASSERT_TRUE(doc.OnNewDocument());
        shell.Initializing = false;
        // Drops the title and button calls made during the set-up; otherwise each exact comparison
        // of Calls would have to include them.
        shell.Calls.clear();
    }
    CTableFolder tables;
    CRecordingShell shell;
    CTessvanDoc doc{&shell};
};

}  // namespace

TEST_F(DocumentTest, NewProjectHoldsEveryDefault)
{
    // The numbers are compared exactly, without a tolerance, because defaults are stored as given
    // and not calculated. A default that changes even in its last digit shows up here.
    EXPECT_FALSE(doc.WorkMode);
    EXPECT_EQ(doc.CommentLines, std::vector<std::string>(10));
    EXPECT_EQ(doc.PlaneRectZoneName, "I (1)");
    EXPECT_EQ(doc.MapZoom, 5);
    EXPECT_EQ(doc.MapScale, 0.8128668946369415);
    EXPECT_EQ(doc.SiteLatitudeDegrees, 38.0);
    EXPECT_EQ(doc.SiteLatitudeMinutes, 15.0);
    EXPECT_EQ(doc.SiteLatitudeSeconds, 20.66);
    EXPECT_EQ(doc.SiteLongitudeDegrees, 137.0);
    EXPECT_EQ(doc.SiteLongitudeMinutes, 46.0);
    EXPECT_EQ(doc.SiteLongitudeSeconds, 37.0);
    EXPECT_EQ(doc.IterationCount, 100);
    EXPECT_EQ(doc.Tolerance, 0.05);
    EXPECT_EQ(doc.FaultSearchMode, 0);
    EXPECT_EQ(doc.FaultSearchRange, 50.0);
    EXPECT_EQ(doc.AttenuationFormulaName, "(水平)H20ダム距離減衰");
    // Seven settings are gathered into one list so that a mismatch prints them side by side. The
    // integer ones are small and convert to double without loss.
    const std::vector<double> jshis = {double(doc.IntensityThresholdIndex), doc.EvaluationParameter,
                                       double(doc.ScenarioIndex), double(doc.SearchVersionIndex),
                                       double(doc.ModelVersionIndex), double(doc.CaseIndex),
                                       double(doc.PeriodIndex)};
    EXPECT_EQ(jshis, (std::vector<double>{2, 0.6, 0, 13, 13, 0, 0}));
    EXPECT_EQ(doc.ShowSeedWave, 1);
    EXPECT_EQ(doc.ShowAdjustedWave, 1);
    EXPECT_EQ(doc.SeedWaveColor, 16724530u);
    EXPECT_EQ(doc.AdjustedWaveColor, 255u);
    EXPECT_EQ(doc.SpareColor, 65280u);
    EXPECT_EQ(doc.AttenuationTables.size(), 4u);
    EXPECT_TRUE(doc.FaultDataRows.empty());
    // The lower-limit list in its fixed order, the default spectrum selected, periods
    // descending.
    EXPECT_EQ(doc.LowerLimitSpectra.GetNames(),
              (std::vector<std::string>{kTableFolderSpectra[0], kTableFolderSpectra[1],
                                        kTableFolderSpectra[2]}));
    EXPECT_EQ(doc.GetSelectedLowerLimitSpectrumName(), kTableFolderSpectra[0]);
    // These values belong to the first spectrum of the test table folder, so they also show that
    // the selection made during the reset reaches the period and maximum getters.
    EXPECT_EQ(doc.GetSelectedLowerLimitSpectrumPeriods(), (std::vector<double>{1.0, 0.1, 0.02}));
    EXPECT_EQ(doc.GetSelectedLowerLimitMaxSpectrumValue(), 700.0);
    // Loading tables and filling in defaults must not count as a user's change, or an untouched
    // new project would already be marked as modified.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "無題");
    EXPECT_TRUE(doc.GetPathName().empty());
}

// The answer to the start dialog sets the return value, the work mode and the calls that follow. A
// cancelled dialog ends the program with code 0, while a dialog that cannot be shown gives a
// message and no end call.
TEST_F(DocumentTest, StartDialogDecidesTheNewProject)
{
    struct Case {
        EStartChoice choice;
        bool online;
        bool result;
        bool workMode;
        std::vector<std::string> tail;  // calls after the start dialog
    };
    const Case cases[] = {
        {EStartChoice::AnalysisWaveforms, false, true, true, {"ShowFirstPage", "RefreshAllPages"}},
        {EStartChoice::AdjustToSpectrum, true, true, false, {"ShowFirstPage", "RefreshAllPages"}},
        {EStartChoice::Cancelled, false, false, false, {"EndProgram:0"}},
        {EStartChoice::CannotShow, false, false, false,
         {"Message:トップ画面を表示させることができませんでした。"}},
    };
    for (const Case& c : cases) {
        shell.Calls.clear();
        shell.StartChoice = c.choice;
        shell.Online = c.online;
        // Starts from the opposite of the expected mode, so a pass means that OnNewDocument wrote
        // it. In the two failing cases this shows that the mode is set back to false even though
        // no project starts.
        doc.WorkMode = !c.workMode;
        // The flag is raised for the same reason: each outcome, including the cancelled one, has
        // to leave it cleared.
        doc.SetModifiedFlag(true);
        EXPECT_EQ(doc.OnNewDocument(), c.result);
        EXPECT_EQ(doc.WorkMode, c.workMode);
        EXPECT_FALSE(doc.IsModified());
        const std::string title =
            c.online ? "無題 - Zentrel Version1.04 " : kOfflineTitle;
        // These four calls come in this order whatever the answer is. The title and the step
        // buttons are dealt with before the dialog opens, so they have changed even if the user
        // then cancels.
        std::vector<std::string> expected = {"SetTitle:" + title, "DisableStepButtons",
                                             "ResetCurrentStep", "ShowStartDialog"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(shell.Calls, expected);
    }
    // While the application starts up, nothing is asked and no page is touched.
    shell.Calls.clear();
    // Online is still false from the last case, which is why the offline title is expected below.
    shell.Initializing = true;
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(shell.Calls, (std::vector<std::string>{"SetTitle:" + kOfflineTitle,
                                                     "DisableStepButtons", "ResetCurrentStep"}));
}

TEST_F(DocumentTest, ResetAfterABusyProjectKeepsColoursAndReservedValue)
{
    MakeBusy(doc);
    doc.ReservedValue = 77;
    // The five chart records are part of the document itself and not of a list, so a reset cannot
    // simply empty them. Colours have to survive it, while the range settings return to 1 and 500.
    for (CWaveRecord* r : {&doc.DamsiteChartRecord, &doc.AttenuationChartRecord,
                           &doc.BaseChartRecord, &doc.ResultChartRecord, &doc.SpareChartRecord}) {
        r->GraphSettings.TimeColor = 0x123456;
        r->GraphSettings.ResultColors[5] = 9;
        r->GraphSettings.AutoRange = 0;
        r->GraphSettings.AccAxisMax = 42.0;
    }
    // Swaps the three default spectra for a single foreign one. Finding three afterwards shows
    // that the reset rebuilt the list and did not append to it, which would have given four.
    doc.LowerLimitSpectra.Clear();
    doc.LowerLimitSpectra.AddSpectrum("他の下限", {1.0}, {1.0});
    // Cleared just before the reset, so the check that follows shows that resetting does not raise
    // the flag by itself.
    doc.SetModifiedFlag(false);

    ASSERT_TRUE(doc.ResetToDefaults());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.Waves.Size(), 0u);
    EXPECT_TRUE(doc.FaultRecords.empty());
    EXPECT_EQ(doc.TargetSpectra.Size(), 0u);
    EXPECT_EQ(doc.LowerLimitSpectra.Size(), 3u);
    EXPECT_EQ(doc.ReservedValue, 77);
    for (CWaveRecord* r : {&doc.DamsiteChartRecord, &doc.AttenuationChartRecord,
                           &doc.BaseChartRecord, &doc.ResultChartRecord, &doc.SpareChartRecord}) {
        EXPECT_EQ(r->GraphSettings.TimeColor, 0x123456u);
        EXPECT_EQ(r->GraphSettings.ResultColors[5], 9u);
        EXPECT_EQ(r->GraphSettings.AutoRange, 1);
        EXPECT_EQ(r->GraphSettings.AccAxisMax, 500.0);
    }
}

// A table that is missing or has a wrong heading makes the reset fail with one message and one
// exit code. A missing file ends with 0 and is named without the folder's full path, a wrong first
// line ends with 1 and is named with it.
TEST_F(DocumentTest, BrokenOrMissingTablesEndTheProgram)
{
    struct Case {
        std::function<void()> damage;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {[&] { tables.Remove("LowSpec/h17.csv"); }, 0, "LowSpec\\h17.csvがありません。"},
        {[&] { tables.Remove("SystemData/FaultData.csv"); }, 0, "FaultData.csvがありません。"},
        {[&] { tables.Write("DamCoef/Extra.csv", "(水平)H20ダム距離減衰 \r\n0\r\n"); }, 1,
         (tables.Path() / "DamCoef/Extra.csv").string() + "の1行目が正しい文字列ではありません。"},
    };
    for (const Case& c : cases) {
        // A new shell and document for each case keep the exit codes and messages of one case out
        // of the next, since the recorder only collects.
        CRecordingShell s;
        CTessvanDoc d(&s);
        c.damage();
        EXPECT_FALSE(d.ResetToDefaults());
        // These two checks stop the test on failure because the lines after them read element 0 of
        // the lists.
        ASSERT_EQ(s.ExitCodes, std::vector<int>{c.exitCode});
        ASSERT_EQ(s.Messages.size(), 1u);
        EXPECT_EQ(s.Messages[0], c.message);
        EXPECT_EQ(s.MessageIcons[0], EMessageIcon::None);
        // Puts the folder back in order for the next case. All three repairs run whichever file
        // was damaged, so the order of the cases does not matter.
        tables.Write("LowSpec/h17.csv", std::string(kTableFolderSpectra[2]) + "\r\n1,1\r\n");
        tables.Write("SystemData/FaultData.csv", "");
        tables.Remove("DamCoef/Extra.csv");
    }
}

// Tables read only in part still load, and the user is told once, after the read and never
// under the wait cursor, at a new project and at a load alike: every file with its lines
// named in one message. Tables read whole tell nothing.
TEST_F(DocumentTest, TablesReadOnlyInPartAreToldOnceAfterTheRead)
{
    CTempDir tmp;
    const std::filesystem::path project = tmp / "p.zntl";
    // Saved while the tables are still whole. The later load then meets the damaged tables, and
    // its message can come from nowhere but the table folder.
    ASSERT_TRUE(doc.OnSaveDocument(project));

    tables.Write("LowSpec/x.csv", "小数点カンマ\r\n0,02,280\r\n0,1,700\r\n");
    tables.Write("SystemData/FaultData.csv", "コード,名称,区間\r\n");
    const std::string lowSpec = (tables.Path() / "LowSpec/x.csv").string();
    const std::string faults = (tables.Path() / "SystemData/FaultData.csv").string();
    // Both files share one message, the fault data before the spectrum folder, with a blank line
    // between them. The whole text is compared, so order and separators are fixed too.
    const std::string told = faults +
                             "\n読み取れない文字を含む行が1行あり、その部分は読み取っていません（最初は1行目）。"
                             "小数点にカンマ（,）を使っている可能性があります。\n\n" +
                             lowSpec +
                             "\n読み取れない文字を含む行が2行あり、その部分は読み取っていません（最初は2行目）。"
                             "小数点にカンマ（,）を使っている可能性があります。";
    const std::function<bool()> steps[] = {[&] { return doc.OnNewDocument(); },
                                           [&] { return doc.OnOpenDocument(project); }};
    for (const auto& step : steps) {
        // The three logs run in parallel, one entry for each message, so they are emptied together
        // before each step.
        shell.Messages.clear();
        shell.MessageIcons.clear();
        shell.BusyDepthAtMessages.clear();
        ASSERT_TRUE(step());
        // A count of one after the second step also shows that a load replaces the rows and does
        // not add to those of the new project.
        EXPECT_EQ(doc.FaultDataRows.size(), 1u);  // the heading line is a row
        EXPECT_EQ(shell.Messages, std::vector<std::string>{told});
        EXPECT_EQ(shell.MessageIcons, std::vector<EMessageIcon>{EMessageIcon::Information});
        // A depth of 0 means that no wait cursor was active when the message appeared.
        EXPECT_EQ(shell.BusyDepthAtMessages, std::vector<int>{0});
    }

    tables.Remove("LowSpec/x.csv");
    tables.Write("SystemData/FaultData.csv", "");
    shell.Messages.clear();
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnOpenDocument(project));
    EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(DocumentTest, EveryChangeMarksTheDocumentButWholeFaultRecordsDoNot)
{
    MakeBusy(doc);
    // The order has an effect. The second step renames NS and a later one renames the target
    // spectrum, yet the steps after them still use the old names. Those setters find no record and
    // are expected to mark the document all the same.
    const std::vector<std::function<void()>> marking = {
        [&] { doc.SetWaveSamples("EW", {1, 2}); },
        [&] { doc.SetWaveName("新", 1); },
        [&] { doc.SetWaveAdjusted("EW", true); },
        [&] { doc.SetWaveBaseColor("NS", 5); },
        [&] { doc.SetFaultRank(0, "3"); },
        [&] { doc.SetFaultName(1, "名"); },
        [&] { doc.SetSegmentDips(0, {"90"}); },
        [&] { doc.SetSegmentCorner3(0, {1}, {2}, {3}); },
        [&] { doc.SetAttenuationUsed(0, 2, false); },
        [&] { doc.AppendEquivalentAdjustBaseShown(1); },
        [&] { doc.SetEquivalentBaseChosen(0, 0); },
        [&] { doc.SetTargetSpectrumName("目標", 0); },
        [&] { doc.SetTargetSpectrumValues("基準スペクトル", {1}); },
        [&] { doc.SetPlaneRectZoneName("IX (9)"); },
        [&] { doc.ClearWaveSeedChosen(); },
        [&] { doc.ClearWaveAdjustmentResults(); },
        [&] { doc.ResetSeedWaveAndAdjustment(); },
        [&] { doc.ClearAllBaseChosen(); },
        [&] { doc.ResetBaseSpectrum(); },
        [&] { doc.ClearFaultRecords(); },
        [&] { doc.ClearFaultsAndBaseSpectrum(); },
    };
    for (std::size_t i = 0; i < marking.size(); ++i) {
        // The flag is lowered before each operation so that an earlier one cannot hide an
        // operation that fails to mark. The index is printed because the lambdas carry no name.
        doc.SetModifiedFlag(false);
        marking[i]();
        EXPECT_TRUE(doc.IsModified()) << "operation " << i;
        // Two of the operations empty the fault list. Refilling it gives the next one something to
        // work on and leaves exactly two faults for the list that follows.
        if (doc.FaultRecords.size() < 2) {
            doc.FaultRecords = {MakeSampleFault(3), MakeSampleFault(2)};
        }
    }
    // Run in this order, the added fault becomes index 2 and the next step removes that same one.
    // The reset comes last because it empties what the others read. An assertion that fails inside
    // a lambda leaves the lambda, not the test.
    const std::vector<std::function<void()>> quiet = {
        [&] { doc.AddFaultRecord(); },
        [&] { doc.RemoveFaultRecord(2); },
        [&] { (void)doc.GetWaveSamples("EW"); },
        [&] { (void)doc.GetBaseDiscardPrompt(); },
        [&] { (void)doc.GetSegmentCountByName("x"); },
        [&] { ASSERT_TRUE(doc.ResetToDefaults()); },
    };
    for (std::size_t i = 0; i < quiet.size(); ++i) {
        doc.SetModifiedFlag(false);
        quiet[i]();
        EXPECT_FALSE(doc.IsModified()) << "operation " << i;
    }
}

TEST_F(DocumentTest, NameKeyedOperationsChangeEveryMatchAndReadTheFirst)
{
    MakeBusy(doc);
    doc.SetWaveSamples("EW", {1.0, 2.0});
    doc.SetWaveAdjustColor("EW", 0xABCDEF);
    // Both EW records, at 0 and 2, have to receive the samples, while NS between them stays empty.
    EXPECT_EQ(doc.Waves.Records[0].Samples, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(doc.Waves.Records[2].Samples, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(doc.Waves.Records[2].AdjustColor, 0xABCDEFu);
    EXPECT_TRUE(doc.Waves.Records[1].Samples.empty());
    // Only the second EW record gets adjusted samples. An empty answer from the getter therefore
    // proves that it stopped at the first one.
    doc.Waves.Records[2].AdjustedSamples = {9.0};
    EXPECT_TRUE(doc.GetWaveAdjustedSamples("EW").empty());  // the first record of the name
    EXPECT_EQ(doc.GetWaveMaxSpectrumValue("NS"), 30.0);
    // Unknown names give the empty value of the type and change nothing.
    EXPECT_TRUE(doc.GetWaveSamples("UD").empty());
    EXPECT_EQ(doc.GetWaveMaxSpectrumValue("UD"), 0.0);
    EXPECT_EQ(doc.GetWaveTimeStep("UD"), 0.0);
    EXPECT_FALSE(doc.GetWaveAdjusted("UD"));
    // For an unknown name the caller's block must stay as it was, so it starts with 1.5, a value
    // different from the default 500.
    CGraphSettings block;
    block.AccAxisMax = 1.5;
    doc.GetWaveGraphSettings("UD", block);
    EXPECT_EQ(block.AccAxisMax, 1.5);
    const auto before = Snapshot(doc);
    doc.SetWaveSamples("UD", {1.0});
    EXPECT_EQ(Snapshot(doc), before);

    EXPECT_EQ(doc.GetTargetSpectrumName(), "基準スペクトル");
    EXPECT_EQ(doc.GetTargetSpectrumPeriods("基準スペクトル"), (std::vector<double>{5.0, 0.02}));
    doc.TargetSpectra.Clear();
    EXPECT_EQ(doc.GetTargetSpectrumName(), "");

    // The segment count by name reads the last record of that name.
    doc.FaultRecords.push_back(MakeSampleFault(5));
    EXPECT_EQ(doc.GetSegmentCountByName("糸魚川-静岡構造線断層帯"), 5);
    EXPECT_EQ(doc.GetSegmentCountByName("無い断層"), 0);
}

TEST_F(DocumentTest, IndexesOutsideTheListsReadEmptyAndChangeNothing)
{
    MakeBusy(doc);
    // One row makes index 0 valid and puts all three bad indexes outside this list as well.
    doc.FaultDataRows.resize(1);
    doc.FaultDataRows[0].Code = "C1";
    doc.SetModifiedFlag(false);
    const auto before = Snapshot(doc);
    // The three values are one below the list, the first index past two faults, and one so large
    // that multiplying it by an element size would overflow an int.
    for (int bad : {-1, 2, 1 << 30}) {
        // Two faults of 3 and 2 segments, three waves, three lower-limit spectra.
        const int big = bad < 0 ? bad : bad + 1;
        doc.SetFaultRank(bad, "x");
        doc.SetFaultName(bad, "x");
        doc.SetSegmentLongitudes(bad, {"x"});
        doc.SetSegmentCorner1(bad, {1}, {1}, {1});
        doc.SetAttenuationUsed(bad, 0, false);
        doc.SetAttenuationUsed(0, big, false);
        doc.SetShortestBaseShown(0, big, false);
        // Fault 1 has two segments, so here the plain value 2 is already the first one outside.
        doc.SetEquivalentBaseChosen(1, bad);
        doc.AppendAttenuationShown(bad);
        doc.RemoveFaultRecord(bad);
        doc.SetWaveName("x", big);
        doc.SetTargetSpectrumName("x", bad);
        EXPECT_EQ(doc.GetFaultName(bad), "");
        EXPECT_EQ(doc.GetFaultMagnitude(bad), "");
        EXPECT_EQ(doc.GetSegmentCount(bad), 0);
        EXPECT_TRUE(doc.GetSegmentDips(bad).empty());
        EXPECT_TRUE(doc.GetShortestSpectrumPeriods(bad, 0).empty());
        EXPECT_TRUE(doc.GetEquivalentSpectrumValues(0, big).empty());
        EXPECT_EQ(doc.GetMaxShortestSpectrumValue(0, big), 0.0);
        EXPECT_EQ(doc.GetEquivalentSpectrumArea(1, bad), 0.0);
        EXPECT_EQ(doc.GetEquivalentBaseColor(bad, 0), 0u);
        EXPECT_FALSE(doc.GetEquivalentAdjustBaseShown(0, big));
        // Starting at 7 shows that the getter writes zeros. It differs in this from the graph
        // settings getter, which leaves its output alone.
        double x = 7, y = 7, z = 7;
        doc.GetSegmentCorner2(0, big, x, y, z);
        EXPECT_EQ(x + y + z, 0.0);
        EXPECT_EQ(doc.GetWaveNameAt(big), "");
        EXPECT_EQ(doc.GetLowerLimitSpectrumName(big), "");
        EXPECT_TRUE(doc.GetLowerLimitSpectrumValues(big).empty());
        EXPECT_EQ(doc.GetFaultDataCode(bad), "");
    }
    EXPECT_EQ(Snapshot(doc), before);
    EXPECT_FALSE(doc.IsModified());

    // The same operations inside the lists.
    EXPECT_EQ(doc.GetFaultDataCode(0), "C1");
    double x = 0, y = 0, z = 0;
    // Segment 2 is the last of fault 0, so this and the reads below show that the bounds do not
    // shut out valid indexes at the end of a list.
    doc.GetSegmentCorner4(0, 2, x, y, z);
    EXPECT_EQ(std::vector<double>({x, y, z}), (std::vector<double>{139.3, 38.3, 6.0}));
    EXPECT_EQ(doc.GetMaxShortestSpectrumValue(0, 1), 400.0);
    EXPECT_EQ(doc.GetLowerLimitSpectrumValues(2), (std::vector<double>{150, 500}));
}

TEST_F(DocumentTest, CompoundResetsUndoChoicesThatRestOnChangedData)
{
    // Brings each field to the opposite of what a reset gives, so that a field left out of a reset
    // is noticed. The reset at its start makes the sections below independent of each other.
    auto prepare = [&] {
        ASSERT_TRUE(doc.ResetToDefaults());
        MakeBusy(doc);
        for (CWaveRecord& r : doc.Waves.Records) {
            r.AdjustBaseShown = false;
            r.SeedChosen = true;
            r.AdjustEnabled = true;
            r.AdjustedSamples = {1};
            r.AdjustedSpectrumPeriods = {1};
            r.AdjustedSpectrumValues = {1};
            r.Adjusted = true;
            r.BaseChosen = true;
            // AdjustShown and SpectrumComputed are set as well, but as controls: no reset in this
            // test may change them.
            r.AdjustShown = false;
            r.SpectrumComputed = true;
        }
        for (CFaultRecord& f : doc.FaultRecords) {
            // Each list keeps its length, one entry per segment, and only the contents are
            // replaced.
            f.ShortestAdjustBaseShown.assign(f.ShortestAdjustBaseShown.size(), false);
            f.EquivalentAdjustBaseShown.assign(f.EquivalentAdjustBaseShown.size(), false);
            f.ShortestBaseChosen.assign(f.ShortestBaseChosen.size(), true);
            f.EquivalentBaseChosen.assign(f.EquivalentBaseChosen.size(), true);
        }
        for (CWaveRecord& r : doc.LowerLimitSpectra.Records) {
            r.AdjustBaseShown = false;
            r.BaseChosen = true;
        }
        doc.AdoptedWaveFlag = true;
        doc.AdoptedWaveBaseLabel = "h20";
        doc.BaseSpectrumName = "h20";
    };
    // The checks shared by the three resets that undo the amplitude adjustment. The base choice is
    // left out because the resets treat it differently.
    auto adjustmentUndone = [&] {
        for (const CWaveRecord& r : doc.Waves.Records) {
            EXPECT_FALSE(r.SeedChosen);
            EXPECT_FALSE(r.AdjustEnabled);
            EXPECT_FALSE(r.Adjusted);
            EXPECT_TRUE(r.AdjustedSamples.empty() && r.AdjustedSpectrumPeriods.empty() &&
                        r.AdjustedSpectrumValues.empty());
            EXPECT_FALSE(r.AdjustShown);  // kept
            EXPECT_TRUE(r.SpectrumComputed);  // kept
        }
    };

    prepare();
    doc.ResetBaseSpectrum();
    adjustmentUndone();
    for (const CWaveRecord& r : doc.Waves.Records) {
        EXPECT_TRUE(r.AdjustBaseShown);
        EXPECT_FALSE(r.BaseChosen);
    }
    for (const CFaultRecord& f : doc.FaultRecords) {
        EXPECT_EQ(f.ShortestAdjustBaseShown, std::vector<bool>(f.ShortestAdjustBaseShown.size(), true));
        EXPECT_EQ(f.EquivalentAdjustBaseShown, std::vector<bool>(f.EquivalentAdjustBaseShown.size(), true));
        EXPECT_EQ(f.ShortestBaseChosen, std::vector<bool>(f.ShortestBaseChosen.size(), false));
        EXPECT_EQ(f.EquivalentBaseChosen, std::vector<bool>(f.EquivalentBaseChosen.size(), false));
    }
    // Only the selected lower-limit spectrum shows its base curve again; all lose the choice.
    EXPECT_TRUE(doc.LowerLimitSpectra.Records[0].AdjustBaseShown);
    EXPECT_FALSE(doc.LowerLimitSpectra.Records[1].AdjustBaseShown);
    for (const CWaveRecord& r : doc.LowerLimitSpectra.Records) EXPECT_FALSE(r.BaseChosen);
    EXPECT_FALSE(doc.AdoptedWaveFlag);
    EXPECT_EQ(doc.AdoptedWaveBaseLabel, "");
    EXPECT_EQ(doc.BaseSpectrumName, "");

    prepare();
    // The narrower reset: the adjustment goes, but the chosen base stays, since discarding an
    // adjustment does not make the base invalid.
    doc.ClearWaveAdjustmentResults();
    adjustmentUndone();
    EXPECT_FALSE(doc.Waves.Records[0].AdjustBaseShown);  // not part of this reset
    EXPECT_TRUE(doc.Waves.Records[0].BaseChosen);
    EXPECT_TRUE(doc.AdoptedWaveFlag);
    EXPECT_EQ(doc.BaseSpectrumName, "h20");

    prepare();
    // The narrowest of them: the seed choice goes and the adjustment results stay.
    doc.ClearWaveSeedChosen();
    EXPECT_FALSE(doc.Waves.Records[2].SeedChosen);
    EXPECT_TRUE(doc.Waves.Records[2].Adjusted);

    prepare();
    // Removing the faults may remove the base itself, so the base name, the wave choices and the
    // adopted flag have to go with them.
    doc.ClearFaultsAndBaseSpectrum();
    adjustmentUndone();
    EXPECT_TRUE(doc.FaultRecords.empty());
    EXPECT_EQ(doc.BaseSpectrumName, "");
    EXPECT_FALSE(doc.Waves.Records[0].BaseChosen);
    EXPECT_FALSE(doc.AdoptedWaveFlag);
}

TEST_F(DocumentTest, PromptTexts)
{
    // Two different names show which field each prompt quotes: the first uses the base spectrum's
    // name, the second the label kept for the adopted wave.
    doc.BaseSpectrumName = "h20";
    doc.AdoptedWaveBaseLabel = "断層A";
    EXPECT_EQ(doc.GetBaseDiscardPrompt(),
              "既に基準スペクトルとして「h20」を選択済みですがよろしいですか？\n\n"
              "変更した場合、原種波形の選択、振幅調整が再度必要になります。");
    EXPECT_EQ(doc.GetBaseChangePrompt(),
              "既に基準スペクトルとして「断層A」を選択済みですがよろしいですか？\n\n"
              "基準スペクトルを変更した場合、原種波形の選択、振幅調整が再度必要になります。");
}

TEST_F(DocumentTest, WaveRenameRefusesATakenNameAndCarriesTheBaseAlong)
{
    // The third wave is named like a base of another kind on purpose; the end of the test renames
    // it.
    for (const char* name : {"A", "B", "h20"}) doc.Waves.Add(name);
    doc.Waves.SetBaseChosen("B", true);
    doc.BaseSpectrumName = "B";
    doc.AdoptedWaveBaseLabel = "B";
    doc.SetModifiedFlag(false);
    const auto before = Snapshot(doc);

    // Another record's name, or its own: nothing changes and the project stays unmodified.
    EXPECT_NE(doc.SetWaveName("A", 1), 0);
    EXPECT_EQ(doc.SetWaveName("B", 1), 0);
    EXPECT_NE(doc.SetWaveName("Z", 3), 0);
    EXPECT_EQ(Snapshot(doc), before);
    EXPECT_FALSE(doc.IsModified());

    // The base wave keeps being the base under its new name.
    EXPECT_EQ(doc.SetWaveName("B2", 1), 0);
    EXPECT_EQ(doc.GetWaveNames(), (std::vector<std::string>{"A", "B2", "h20"}));
    // The base name, the label and the wave's chosen flag have to follow together. If one kept
    // "B", it would refer to a wave that no longer exists.
    EXPECT_EQ(doc.GetBaseSpectrumName(), "B2");
    EXPECT_EQ(doc.GetSeedWaveBaseName(), "B2");
    EXPECT_TRUE(doc.Waves.GetBaseChosen("B2"));
    EXPECT_TRUE(doc.IsModified());

    // A wave that only shares its name with a base of another kind leaves the base alone.
    doc.ResetBaseSpectrum();
    doc.BaseSpectrumName = "h20";
    EXPECT_EQ(doc.SetWaveName("W3", 2), 0);
    EXPECT_EQ(doc.GetBaseSpectrumName(), "h20");

    // The target's name: leaving it as it is does not mark the project.
    doc.TargetSpectra.Add("T");
    doc.SetModifiedFlag(false);
    doc.SetTargetSpectrumName("T", 0);
    EXPECT_FALSE(doc.IsModified());
    doc.SetTargetSpectrumName("U", 0);
    EXPECT_EQ(doc.GetTargetSpectrumName(), "U");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, DefaultLowerLimitSelectionLeavesNoOtherSelected)
{
    for (CWaveRecord& r : doc.LowerLimitSpectra.Records) r.Selected = true;
    doc.LowerLimitSpectra.AddSpectrum(kTableFolderSpectra[0], {1.0}, {2.0});
    // The result is the length of the list, 4, and not the number of selected records, which is 2
    // here.
    EXPECT_EQ(doc.SelectDefaultLowerLimitSpectrum(), 4);
    std::vector<bool> selected;
    for (const CWaveRecord& r : doc.LowerLimitSpectra.Records) selected.push_back(r.Selected);
    EXPECT_EQ(selected, (std::vector<bool>{true, false, false, true}));
    // With no record of the default name nothing is selected and the getters read empty.
    doc.LowerLimitSpectra.Records.erase(doc.LowerLimitSpectra.Records.begin());
    doc.LowerLimitSpectra.Records.pop_back();
    doc.SelectDefaultLowerLimitSpectrum();
    EXPECT_EQ(doc.GetSelectedLowerLimitSpectrumName(), "");
    EXPECT_TRUE(doc.GetSelectedLowerLimitSpectrumValues().empty());
    EXPECT_EQ(doc.GetSelectedLowerLimitMaxSpectrumValue(), 0.0);
    EXPECT_EQ(doc.GetSelectedLowerLimitSpectrumArea(), 0.0);
    EXPECT_FALSE(doc.GetSelectedLowerLimitBaseShown());
    EXPECT_EQ(doc.GetSelectedLowerLimitBaseColor(), 0u);
}

TEST_F(DocumentTest, DefaultLowerLimitChoiceWithoutTheDefaultKeepsTheSelection)
{
    // A project whose own list (as loaded) lacks the default name: the spectrum the user chose
    // must survive choosing the default again, as the change of procedure does.
    CWaveList& list = doc.LowerLimitSpectra;
    list.Records.erase(list.Records.begin());
    ASSERT_GE(list.Size(), 2u);
    for (CWaveRecord& r : list.Records) {
        ASSERT_NE(r.Name, kDefaultLowerLimitName);
        r.Selected = false;
    }
    // Index 1 is chosen rather than 0, so a fallback to the first record would be noticed.
    list.Records[1].Selected = true;
    const std::string chosen = list.Records[1].Name;
    EXPECT_EQ(doc.SelectDefaultLowerLimitSpectrum(), static_cast<int>(list.Size()));
    EXPECT_EQ(doc.GetSelectedLowerLimitSpectrumName(), chosen);
    EXPECT_FALSE(list.Records[0].Selected);
}

// A plain TEST, so no CTableFolder object exists and the tables come from the place the document
// uses by default. List sizes that may grow are checked as minimums.
TEST(ShippedTables, NewProjectFromTheProgramFolder)
{
    CRecordingShell shell;
    shell.Initializing = true;
    CTessvanDoc doc(&shell);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(shell.ExitCodes.empty());
    EXPECT_EQ(doc.AttenuationTables.size(), 4u);
    ASSERT_GE(doc.LowerLimitSpectra.Size(), 3u);
    EXPECT_EQ(doc.GetSelectedLowerLimitSpectrumName(),
              "H20大規模地震に対するダム耐震性能照査指針（案）・同解説（水平版）");
    EXPECT_EQ(doc.GetLowerLimitSpectrumName(1),
              "H20大規模地震に対するダム耐震性能照査指針（案）・同解説（鉛直版）");
    const std::vector<double> periods = doc.GetSelectedLowerLimitSpectrumPeriods();
    // An empty list counts as sorted, so it has to be ruled out first. Reading the list backwards
    // in ascending order means that the periods descend.
    ASSERT_FALSE(periods.empty());
    EXPECT_TRUE(std::is_sorted(periods.rbegin(), periods.rend()));
}
