// The amplitude-adjustment, base-spectrum and result pages of the analysis-waveform mode,
// driven offscreen with scripted message boxes and workers without their pause.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <limits>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestPaths.h"
#include "gui/GuiTestApp.h"
#include "gui/ProgressWatch.h"
#include "gui/ScriptedDialogs.h"

#include "charts/ColorChooser.h"
#include "compute/ResponseSpectrum.h"
#include "controls/CellHelpers.h"
#include "document/TessvanDoc.h"
#include "document/WaveCsv.h"
#include "pages/FrmAdjustSeismicWave.h"
#include "pages/FrmBaseSpectrum.h"
#include "pages/FrmDamsiteWave.h"
#include "pages/FrmVisualization.h"
#include "platform/Text.h"
#include "platform/Values.h"

namespace fs = std::filesystem;
using zentrel_test::CScriptedDialogs;

namespace {

const QString kFitFailed = QString::fromUtf8("地震波形調整の計算に失敗しました。");

// A short decaying two-tone record.
std::vector<double> SmallWave(std::size_t n = 256, double dt = 0.01)
{
    std::vector<double> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * dt;
        // Tones of 3 and 7 Hz, both well below the 50 Hz limit of a 0.01 s step. The defaults span
        // 2.56 s, and the first sample is exactly 0 because both sines start there.
        a[i] = 100.0 * std::exp(-t) * (std::sin(2 * M_PI * 3.0 * t) + 0.5 * std::sin(2 * M_PI * 7.0 * t));
    }
    return a;
}

void AddWave(CTessvanDoc& doc, const std::string& name, const std::vector<double>& samples,
             double dt = 0.01)
{
    // The name is registered first because the samples and the time step are then stored under it.
    // No spectrum is set here, so a page that needs one has to compute it.
    doc.Waves.Add(name);
    doc.Waves.SetSamples(name, samples);
    doc.Waves.SetTimeStep(name, dt);
}

// The lower-limit spectrum "下限" selected and chosen as base.
void ChooseLowerLimitBase(CTessvanDoc& doc, const std::vector<double>& periods,
                          const std::vector<double>& values)
{
    doc.LowerLimitSpectra.AddSpectrum("下限", periods, values);
    // Selecting comes before choosing the base, since the next call acts on whichever spectrum is
    // selected. The document also keeps the base's label separately, so it is set by hand to
    // match.
    doc.LowerLimitSpectra.SetSelected("下限", true);
    doc.LowerLimitSpectra.SetBaseChosenOfSelected();
    doc.BaseSpectrumName = "下限";
}

// What the grid does on a user's click of a check cell: toggle it, then report.
void ClickCheck(CSpread7& grid, int col, int row)
{
    // Any text other than "1", an empty cell included, counts as unticked and becomes ticked.
    const int state = GetCellText(grid, col, row) == "1" ? 0 : 1;
    // The cell changes before the signal goes out, so a page that refuses the click has to put the
    // old state back itself. Several tests below rely on this to see a refusal.
    SetCellCheck(grid, col, row, state);
    emit grid.ButtonClicked(col, row, state);
}

// Gives the header line of an exported file as UTF-8, so that it can be compared with the literals
// here. The file is read as CP932 bytes in binary mode, which leaves a carriage return at the end
// of the line to be dropped. A file that cannot be opened gives an empty string.
std::string FirstLine(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line, utf8;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    zplat::Cp932ToUtf8(line, utf8);
    return utf8;
}

// Reads the bytes unchanged, so line ends take part in a comparison. A file that cannot be opened
// gives an empty string.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// SmallWave with a blank sample, and the same wave with 0 in its place.
std::vector<double> WaveWithBlank()
{
    std::vector<double> wave = SmallWave();
    // Sample 40 lies at 0.40 s, inside the record, so a blank passed on unchanged would enter the
    // computation instead of being trimmed at an edge.
    wave[40] = kBlankSample;
    return wave;
}
// The reference for the blank tests: whatever a page computes from WaveWithBlank must equal what
// this wave gives.
std::vector<double> WaveWithZero()
{
    std::vector<double> wave = SmallWave();
    wave[40] = 0.0;
    return wave;
}

// Formats a number with two decimals, as the area and peak cells of the grids show it.
QString Fixed2(double v) { return QString::number(v, 'f', 2); }

// Gives each test its own document and scripted dialogs. The application is created in the
// constructor because Qt cannot build a widget before a QApplication exists, and SetUp would run
// too late for the page members. Those members belong to derived fixtures and are destroyed before
// Doc, so the pointer a page holds to it stays valid for the page's whole life.
class AnalysisPagesTest : public zentrel_test::CGuiTest {
protected:
    // The pages are members of the fixtures below, made after this constructor.
    AnalysisPagesTest() { zentrel_test::GuiApp(); }
    void SetUp() override
    {
        CGuiTest::SetUp();
        // Settings under which the fits below converge. Tests that need a failing fit set one of
        // the two to 0.
        Doc.IterationCount = 100;
        Doc.Tolerance = 0.05;
    }
    CTessvanDoc Doc;
    CScriptedDialogs Dialogs;
};

// Starts from an empty document: each test adds its waves and base first and then calls
// CanEnterPage, which fills the grids from what it finds.
class AdjustPageTest : public AnalysisPagesTest {
protected:
    void SetUp() override
    {
        AnalysisPagesTest::SetUp();
        Page.SetDocument(&Doc);
        Page.InitPage();
        Page.WorkerSettings.PauseMs = 0;
        Page.resize(1000, 700);
    }
    CFrmAdjustSeismicWave Page;
};

TEST_F(AdjustPageTest, EntryIsRefusedWithoutWavesOrBase)
{
    // The document has neither waves nor a base here, and the single message shows that the
    // missing waves are reported first and end the check.
    EXPECT_FALSE(Page.CanEnterPage());
    ASSERT_EQ(Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Last().Text,
              QString::fromUtf8("原種波形が設定されていません。「波形登録」で波形を設定してください。"));

    AddWave(Doc, "波A", SmallWave());
    // Half the length of the first wave, so the two rows do not share one record size.
    AddWave(Doc, "波B", SmallWave(128));
    EXPECT_FALSE(Page.CanEnterPage());
    EXPECT_EQ(Dialogs.Last().Text,
              QString::fromUtf8("基準スペクトルが選択されていません。「基準スペクトル設定」で基準スペクトルを選択してください。"));
    EXPECT_EQ(Dialogs.Last().Icon, zgui::MsgIcon::Warning);
    // The wave grid is filled all the same, with the spectra computed on the worker.
    EXPECT_EQ(Page.WaveGrid->MaxRows(), 2);
    // The second wave's spectrum is present although entry was refused, so the refusal must not
    // come before the spectra are computed.
    EXPECT_TRUE(Doc.Waves.GetSpectrumComputed("波B"));
    EXPECT_FALSE(Doc.Waves.GetSpectrumValues("波B").empty());
}

TEST_F(AdjustPageTest, EntryShowsAreasPeaksAndTheBaseFoundInOrder)
{
    const auto wave = SmallWave();
    AddWave(Doc, "波A", wave);
    // The periods run downwards. The peak expected below is 300, the middle value, so taking the
    // first or last value would not pass.
    ChooseLowerLimitBase(Doc, {2.0, 1.0, 0.5}, {100.0, 300.0, 200.0});
    // Deliberately not the real area, which is 200 + 125 = 325 by trapezoids. Seeing 123.46 in the
    // grid proves that the stored area is shown, rounded to two decimals, and not computed again.
    Doc.LowerLimitSpectra.SetSpectrumAreaOfSelected(123.456);
    ASSERT_TRUE(Page.CanEnterPage());

    std::vector<double> periods, values;
    // The expected cells come from the same routines run directly on the samples, so the test
    // follows the algorithm and checks just what the page does with it.
    ComputeAccelerationResponseSpectrum(wave, 0.01, periods, values);
    EXPECT_EQ(GetCellText(*Page.WaveGrid, 3, 1), QString::number(TrapezoidArea(periods, values), 'f', 2));
    EXPECT_EQ(GetCellText(*Page.WaveGrid, 4, 1),
              QString::number(*std::max_element(values.begin(), values.end()), 'f', 2));
    EXPECT_EQ(GetCellText(*Page.BaseGrid, 1, 1), QString::fromUtf8("下限"));
    EXPECT_EQ(GetCellText(*Page.BaseGrid, 2, 1), "123.46");
    EXPECT_EQ(GetCellText(*Page.BaseGrid, 3, 1), "300.00");
    EXPECT_TRUE(Page.WaveGrid->Locked(8, 1));  // not adopted yet

    // A site-neighbour wave chosen as base wins over the lower limit; a fault curve is next.
    Doc.FlowUseSiteWaves = true;
    // The lower limit stays chosen while the fault curve and later the wave are chosen too. Each
    // new entry therefore tests precedence between candidates that are all marked, not a changed
    // selection.
    Doc.FlowUseFaultSpectra = true;
    Doc.AddFaultRecord();
    CFaultRecord& f = Doc.FaultRecords[0];
    f.Name = "断層X";
    f.SegmentCount = 2;
    f.ShortestBaseChosen = {false, false};
    // Just the second segment's equivalent-distance curve is chosen. Index 1 appears as (2) in the
    // label because segments are numbered from 1 there.
    f.EquivalentBaseChosen = {false, true};
    // The shown flags differ between the segments, so reading the flag of segment 1 by mistake
    // would leave the curve shown and fail the checks below.
    f.EquivalentAdjustBaseShown = {true, false};
    f.EquivalentSpectrumPeriods = {{}, {1.0, 0.5}};
    f.EquivalentSpectrumValues = {{}, {10.0, 20.0}};
    f.EquivalentSpectrumArea = {0.0, 7.5};
    ASSERT_TRUE(Page.CanEnterPage());
    EXPECT_EQ(Page.BaseSeries.Name, "(等価震源距離)(2)断層X");
    EXPECT_EQ(Page.BaseSeries.Kind, ESeriesKind::FaultSpectrum);
    EXPECT_FALSE(Page.BaseCurveShown);
    EXPECT_EQ(GetCellText(*Page.BaseGrid, 5, 1), "0");

    // All three kinds of base are now marked at once, and the wave has to win.
    Doc.Waves.SetBaseChosen("波A", true);
    ASSERT_TRUE(Page.CanEnterPage());
    EXPECT_EQ(Page.BaseSeries.Name, "波A");
    EXPECT_EQ(Page.BaseSeries.Kind, ESeriesKind::SiteWave);
}

// The 色 column opens the colour dialog by key as by a click.
TEST_F(AdjustPageTest, ColourCellsOpenTheChooserByKey)
{
    AddWave(Doc, "波A", SmallWave());
    AddWave(Doc, "波B", SmallWave());
    ChooseLowerLimitBase(Doc, {2.0, 1.0}, {100.0, 300.0});
    ASSERT_TRUE(Page.CanEnterPage());
    int asked = 0;
    // Each call returns a new colour, with blue counting 1, 2, 3, so the stored colour tells which
    // call set it. The lambda holds a reference to the local counter.
    SetColorChooser([&asked](QWidget*, COLORREF) { return std::optional<COLORREF>(MakeRgb(4, 5, ++asked)); });
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_F2}) {
        // The cell is activated again for each key, so the result does not depend on where the
        // previous key left the active cell.
        Page.WaveGrid->Activate(CFrmAdjustSeismicWave::ColColor, 2);
        QTest::keyClick(Page.WaveGrid, key);
        EXPECT_EQ(Doc.Waves.GetAdjustColor("波B"), MakeRgb(4, 5, asked)) << key;
    }
    // The chooser has to be reset before the test ends, as it refers to a local variable that is
    // about to go away.
    SetColorChooser(nullptr);
    // A key that did nothing would leave both the counter and the colour as they were and pass the
    // check in the loop. The total of three calls catches that.
    EXPECT_EQ(asked, 3);
    EXPECT_NE(Doc.Waves.GetAdjustColor("波A"), MakeRgb(4, 5, 1));
}

TEST_F(AdjustPageTest, AdoptingOneWaveLocksTheOthersAndStaysTicked)
{
    AddWave(Doc, "波A", SmallWave());
    AddWave(Doc, "波B", SmallWave());
    ChooseLowerLimitBase(Doc, {2.0, 1.0}, {100.0, 300.0});
    ASSERT_TRUE(Page.CanEnterPage());

    // Column 7 holds the adoption tick and column 8 the adjustment tick. Row 1 is adopted first so
    // that row 2 has an earlier adoption to take over.
    ClickCheck(*Page.WaveGrid, 7, 1);
    ClickCheck(*Page.WaveGrid, 7, 2);
    EXPECT_FALSE(Doc.Waves.GetSeedChosen("波A"));
    EXPECT_TRUE(Doc.Waves.GetSeedChosen("波B"));
    EXPECT_TRUE(Doc.AdoptedWaveFlag);
    // The base's label is recorded at adoption. The base page later compares against it to tell
    // whether a newly clicked base is a change.
    EXPECT_EQ(Doc.AdoptedWaveBaseLabel, "下限");
    EXPECT_EQ(GetCellText(*Page.WaveGrid, 7, 1), "0");
    // The adjustment cell is open just for the adopted row, and the locked one also reports the
    // grey lock colour.
    EXPECT_TRUE(Page.WaveGrid->Locked(8, 1));
    EXPECT_FALSE(Page.WaveGrid->Locked(8, 2));
    EXPECT_EQ(Page.WaveGrid->BackColor(8, 1), MakeRgb(208, 212, 200));

    ClickCheck(*Page.WaveGrid, 7, 2);  // unticking the adopted row keeps it adopted
    // The click had already set the cell to 0, so reading 1 here means the page restored the tick.
    EXPECT_EQ(GetCellText(*Page.WaveGrid, 7, 2), "1");
    EXPECT_TRUE(Doc.Waves.GetSeedChosen("波B"));
}

TEST_F(AdjustPageTest, AdjustmentRunsOnTheWorkerAndIsStoredThenReused)
{
    const auto wave = SmallWave();
    AddWave(Doc, "波A", wave);
    std::vector<double> periods, values;
    ComputeAccelerationResponseSpectrum(wave, 0.01, periods, values);
    // The target is the wave's own spectrum raised by 20 percent on the same periods. It differs
    // enough to need a fit and has the right shape for one to converge.
    for (double& v : values) v *= 1.2;
    ChooseLowerLimitBase(Doc, periods, values);
    ASSERT_TRUE(Page.CanEnterPage());
    // Adoption comes first because the adjustment cell of a wave not adopted is locked.
    ClickCheck(*Page.WaveGrid, 7, 1);

    ClickCheck(*Page.WaveGrid, 8, 1);
    // The streamed text is evaluated just when the check fails, so Last is not called on an empty
    // list.
    EXPECT_TRUE(Dialogs.Shown.empty()) << Dialogs.Last().Text.toStdString();
    ASSERT_TRUE(Doc.GetWaveAdjusted("波A"));
    EXPECT_TRUE(Doc.Waves.GetAdjustEnabled("波A"));
    // The fit may lengthen the record, so its size is bounded from below and not compared for
    // equality.
    EXPECT_GE(Doc.GetWaveAdjustedSamples("波A").size(), wave.size());
    const auto adjusted = Doc.GetWaveAdjustedSpectrumValues("波A");
    ASSERT_FALSE(adjusted.empty());
    const QString adjustedPeak = QString::number(*std::max_element(adjusted.begin(), adjusted.end()), 'f', 2);
    // After the fit the row's peak belongs to the adjusted spectrum. It is kept as text to
    // recognise the same state after the tick goes off and on.
    EXPECT_EQ(GetCellText(*Page.WaveGrid, 4, 1), adjustedPeak);

    // Unticking shows the wave's own spectrum, ticking again the stored one without a fit.
    ClickCheck(*Page.WaveGrid, 8, 1);
    EXPECT_FALSE(Doc.Waves.GetAdjustEnabled("波A"));
    EXPECT_NE(GetCellText(*Page.WaveGrid, 4, 1), adjustedPeak);
    Doc.IterationCount = 0;  // a second fit would now fail
    ClickCheck(*Page.WaveGrid, 8, 1);
    EXPECT_EQ(GetCellText(*Page.WaveGrid, 4, 1), adjustedPeak);
    EXPECT_TRUE(Dialogs.Shown.empty());
}

TEST_F(AdjustPageTest, AdjustmentFailuresClearTheTickAndStoreNothing)
{
    // One way to make an adjustment fail: Spoil changes an otherwise good document, and Message is
    // the exact warning expected.
    struct SCase {
        const char* What;
        std::function<void(CTessvanDoc&)> Spoil;
        QString Message;
    };
    const std::vector<SCase> cases = {
        {"fit does not converge", [](CTessvanDoc& d) { d.Tolerance = 0.0; }, kFitFailed},
        {"base without data",
         [](CTessvanDoc& d) { d.LowerLimitSpectra.Records[0].SpectrumValues.clear(); },
         QString::fromUtf8("基準スペクトルとして「下限」が選択されていますが，その波形データがありません。")},
        {"wave without time step", [](CTessvanDoc& d) { d.Waves.SetTimeStep("波A", 0.0); },
         QString::fromUtf8("調整する「波A」の波形データがありません。")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A document and page of its own for each case, so one case's damage cannot reach the
        // next. The document is declared before the page and so outlives it.
        CTessvanDoc doc;
        doc.IterationCount = 100;
        doc.Tolerance = 0.05;
        AddWave(doc, "波A", SmallWave());
        ChooseLowerLimitBase(doc, {2.0, 1.0, 0.5}, {100.0, 300.0, 200.0});
        c.Spoil(doc);
        CFrmAdjustSeismicWave page;
        page.SetDocument(&doc);
        page.InitPage();
        page.WorkerSettings.PauseMs = 0;
        // Entry still succeeds with the spoiled data; the failure has to show when the adjustment
        // is ticked.
        ASSERT_TRUE(page.CanEnterPage());
        ClickCheck(*page.WaveGrid, 7, 1);
        // Messages up to this point are dropped, so the count below covers the adjustment alone.
        Dialogs.Shown.clear();
        ClickCheck(*page.WaveGrid, 8, 1);
        ASSERT_EQ(Dialogs.Shown.size(), 1u);
        EXPECT_EQ(Dialogs.Last().Text, c.Message);
        EXPECT_EQ(Dialogs.Last().Icon, zgui::MsgIcon::Warning);
        // After the warning the tick must be gone and the document must hold neither the adjusted
        // flag nor any samples, so that a later tick cannot pick up a half-made result.
        EXPECT_EQ(GetCellText(*page.WaveGrid, 8, 1), "0");
        EXPECT_FALSE(doc.GetWaveAdjusted("波A"));
        EXPECT_TRUE(doc.GetWaveAdjustedSamples("波A").empty());
    }
}

TEST_F(AdjustPageTest, HidingTheBaseCurveIsKeptInTheChosenCandidate)
{
    AddWave(Doc, "波A", SmallWave());
    ChooseLowerLimitBase(Doc, {2.0, 1.0}, {100.0, 300.0});
    ASSERT_TRUE(Page.CanEnterPage());
    // Column 5 of the base grid is the tick that shows the curve. Entering the page again below
    // proves the flag was read back from the candidate and not just remembered by the page.
    ClickCheck(*Page.BaseGrid, 5, 1);
    EXPECT_FALSE(Doc.GetSelectedLowerLimitAdjustBaseShown());
    ASSERT_TRUE(Page.CanEnterPage());
    EXPECT_FALSE(Page.BaseCurveShown);

    Page.SetAllCurvesShown(false);
    EXPECT_FALSE(Doc.Waves.GetAdjustShown("波A"));
    // Nothing shown: the chart keeps its axes with the placeholder point.
    const auto series = Page.BuildSeries();
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].YValues, std::vector<double>{1000.0});
    Page.SetAllCurvesShown(true);
    EXPECT_TRUE(Doc.GetSelectedLowerLimitAdjustBaseShown());
    // 255 is pure red in a COLORREF, whose low byte holds the red part.
    EXPECT_EQ(Page.BuildSeries().front().Color, COLORREF(255));
}

TEST_F(AdjustPageTest, FitTakesABlankSampleAsZero)
{
    AddWave(Doc, "波A", WaveWithBlank());
    std::vector<double> periods, values;
    // The target comes from the wave with 0 in place of the blank, again raised by 20 percent. The
    // fit can meet it if the page makes the same replacement before computing.
    ComputeAccelerationResponseSpectrum(WaveWithZero(), 0.01, periods, values);
    for (double& v : values) v *= 1.2;
    ChooseLowerLimitBase(Doc, periods, values);
    ASSERT_TRUE(Page.CanEnterPage());
    ClickCheck(*Page.WaveGrid, 7, 1);
    ClickCheck(*Page.WaveGrid, 8, 1);
    EXPECT_TRUE(Dialogs.Shown.empty()) << Dialogs.Last().Text.toStdString();
    ASSERT_TRUE(Doc.GetWaveAdjusted("波A"));
    // One infinite input sample would spread through the spectrum and the fit, so every output
    // sample is checked.
    for (double v : Doc.GetWaveAdjustedSamples("波A")) ASSERT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isinf(Doc.GetWaveSamples("波A")[40])) << "the stored wave keeps its blank";
}

// Whichever page computes a wave's spectrum first, a blank sample counts as 0 for the spectrum,
// its area and its peak on the site-neighbour, base and adjustment pages alike.
TEST_F(AnalysisPagesTest, BlankSampleCountsAsZeroWhicheverPageComputesTheSpectrum)
{
    // These values are the single reference for all four orders below, since the result must not
    // depend on which page comes first.
    std::vector<double> periods, values;
    ComputeAccelerationResponseSpectrum(WaveWithZero(), 0.01, periods, values);
    const QString area = Fixed2(TrapezoidArea(periods, values));
    const QString peak = Fixed2(*std::max_element(values.begin(), values.end()));

    // The first three name the page that computes the spectrum. The last starts with a spectrum
    // already stored and marked as computed, but unusable, which has to be replaced.
    enum class EFirst { SiteWaves, Base, Adjust, StoredOverBlanks };
    for (EFirst first : {EFirst::SiteWaves, EFirst::Base, EFirst::Adjust, EFirst::StoredOverBlanks}) {
        SCOPED_TRACE(static_cast<int>(first));
        // The first page to compute stores its result in the document, where the others find it. A
        // shared document would leave nothing to compute after the first round.
        CTessvanDoc doc;
        doc.FlowUseSiteWaves = true;
        AddWave(doc, "近傍", WaveWithBlank());
        doc.Waves.SetSiteWaveUsed("近傍", true);
        // The adjustment page refuses entry without a base, so one is chosen even though its
        // values play no part in the checks.
        ChooseLowerLimitBase(doc, {2.0, 1.0}, {100.0, 300.0});
        if (first == EFirst::StoredOverBlanks) {
            // A project saved by a version that took the blank as it is: a spectrum of NaN.
            std::vector<double> badPeriods, badValues;
            // Computed just to get periods and a value count of the right size; the values are
            // then overwritten with NaN, so length alone does not give the bad spectrum away.
            ComputeAccelerationResponseSpectrum(WaveWithZero(), 0.01, badPeriods, badValues);
            std::fill(badValues.begin(), badValues.end(), std::numeric_limits<double>::quiet_NaN());
            doc.Waves.SetSpectrumPeriods("近傍", badPeriods);
            doc.Waves.SetSpectrumValues("近傍", badValues);
            doc.Waves.SetSpectrumComputed("近傍", true);
        }
        CFrmDamsiteWave site;
        CFrmBaseSpectrum base;
        CFrmAdjustSeismicWave adjust;
        site.SetDocument(&doc);
        base.SetDocument(&doc);
        adjust.SetDocument(&doc);
        site.InitPage();
        base.InitPage();
        adjust.InitPage();
        site.WorkerSettings.PauseMs = base.WorkerSettings.PauseMs = adjust.WorkerSettings.PauseMs = 0;

        // The page under test runs ahead of the others. For SiteWaves and StoredOverBlanks neither
        // condition holds, and the site page below is the first to run.
        if (first == EFirst::Base) base.PreparePage();
        if (first == EFirst::Adjust) {
            ASSERT_TRUE(adjust.CanEnterPage());
        }
        ASSERT_TRUE(site.CanEnterPage());
        base.PreparePage();
        ASSERT_TRUE(adjust.CanEnterPage());

        const std::vector<double> stored = doc.Waves.GetSpectrumValues("近傍");
        // The sizes are compared first, so an empty stored spectrum cannot pass the loop below
        // without a single check.
        ASSERT_EQ(stored.size(), values.size());
        for (double v : stored) ASSERT_TRUE(std::isfinite(v));
        EXPECT_EQ(GetCellText(*base.CandidateGrid, 2, 1), QString::fromUtf8("近傍"));
        // Area and peak must read the same on both pages and match the reference, whichever page
        // stored the spectrum.
        EXPECT_EQ(GetCellText(*base.CandidateGrid, 3, 1), area);
        EXPECT_EQ(GetCellText(*base.CandidateGrid, 4, 1), peak);
        EXPECT_EQ(GetCellText(*adjust.WaveGrid, 3, 1), area);
        EXPECT_EQ(GetCellText(*adjust.WaveGrid, 4, 1), peak);
        EXPECT_TRUE(std::isinf(doc.GetWaveSamples("近傍")[40])) << "the stored wave keeps its blank";
        EXPECT_TRUE(Dialogs.Shown.empty()) << Dialogs.Last().Text.toStdString();
    }
}

// Sets up one candidate of each kind next to entries that must not be listed. The document is
// filled after InitPage, so the tests call PreparePage to bring the candidates into the grid.
class BasePageTest : public AnalysisPagesTest {
protected:
    void SetUp() override
    {
        AnalysisPagesTest::SetUp();
        Page.SetDocument(&Doc);
        Page.InitPage();
        Page.WorkerSettings.PauseMs = 0;
        Doc.FlowUseSiteWaves = true;
        Doc.FlowUseFaultSpectra = true;
        AddWave(Doc, "近傍1", SmallWave());
        Doc.Waves.SetSiteWaveUsed("近傍1", true);
        AddWave(Doc, "原種", SmallWave());  // not a site-neighbour wave
        Doc.AddFaultRecord();
        CFaultRecord& f = Doc.FaultRecords[0];
        f.Name = "断層X";
        f.SegmentCount = 3;
        // The middle segment is unused and gives no rows. The list is therefore 1 wave, 2 curves
        // for each of 2 segments and 1 lower limit, 6 rows in all.
        f.AttenuationUsed = {true, false, true};
        f.ShortestSpectrumPeriods = f.EquivalentSpectrumPeriods = {{1.0, 0.5}, {1.0, 0.5}, {1.0, 0.5}};
        f.ShortestSpectrumValues = {{10.0, 30.0}, {0, 0}, {40.0, 20.0}};
        f.EquivalentSpectrumValues = {{5.0, 15.0}, {0, 0}, {20.0, 10.0}};
        // The six flag lists are all given one entry per segment, because the tests index them by
        // segment, up to index 2.
        for (auto* flags : {&f.ShortestBaseShown, &f.ShortestBaseChosen, &f.EquivalentBaseShown,
                            &f.EquivalentBaseChosen, &f.ShortestAdjustBaseShown, &f.EquivalentAdjustBaseShown})
            flags->assign(3, false);
        f.ShortestBaseColor = f.EquivalentBaseColor = {0, 0, 0};
        // The areas start at 0, unlike anything the curves would give.
        f.ShortestSpectrumArea = f.EquivalentSpectrumArea = {0.0, 0.0, 0.0};
        ChooseLowerLimitBase(Doc, {2.0, 1.0}, {100.0, 300.0});
    }
    CFrmBaseSpectrum Page;
};

TEST_F(BasePageTest, CandidatesAreListedInOrderWithAreasStored)
{
    Page.PreparePage();
    // Within a segment the shortest-distance curve comes before the equivalent-distance one, and
    // the wave and the lower limit frame the fault rows. The row numbers used in the tests below
    // follow from this order.
    const std::vector<std::string> labels = {"近傍1", "(最短距離)(1)断層X", "(等価震源距離)(1)断層X",
                                             "(最短距離)(3)断層X", "(等価震源距離)(3)断層X", "下限"};
    // This has to hold before the loop, which indexes the labels by row.
    ASSERT_EQ(Page.RowCount, static_cast<int>(labels.size()));
    for (int r = 1; r <= Page.RowCount; ++r)
        EXPECT_EQ(GetCellText(*Page.CandidateGrid, 2, r).toStdString(), labels[static_cast<std::size_t>(r - 1)]);
    EXPECT_TRUE(Doc.Waves.GetSpectrumComputed("近傍1"));
    // A wave not marked as a site-neighbour wave is no candidate, and no time is spent on its
    // spectrum.
    EXPECT_FALSE(Doc.Waves.GetSpectrumComputed("原種"));
    const auto periods = Doc.Waves.GetSpectrumPeriods("近傍1");
    const auto values = Doc.Waves.GetSpectrumValues("近傍1");
    EXPECT_DOUBLE_EQ(Doc.Waves.GetSpectrumArea("近傍1"), TrapezoidArea(periods, values));
    EXPECT_EQ(GetCellText(*Page.CandidateGrid, 3, 1), QString::number(TrapezoidArea(periods, values), 'f', 2));
    EXPECT_EQ(GetCellText(*Page.CandidateGrid, 4, 6), "300.00");
    // By trapezoid, (100 + 300) / 2 over a period range of 2.0 - 1.0 gives 200. The result is
    // positive although the periods run downwards.
    EXPECT_DOUBLE_EQ(Doc.GetSelectedLowerLimitSpectrumArea(), 200.0);
    EXPECT_EQ(GetCellText(*Page.CandidateGrid, 7, 6), "1");

    // Without either answer only the lower-limit row remains.
    Doc.FlowUseSiteWaves = Doc.FlowUseFaultSpectra = false;
    Page.PreparePage();
    EXPECT_EQ(Page.RowCount, 1);
}

TEST_F(BasePageTest, ChoosingTheBaseAsksOnlyWhenASeedWaveIsAdopted)
{
    Page.PreparePage();
    // Row 4 is the shortest-distance curve of segment 3, hence index 2 in the flags below. The
    // lower limit was the base until now and has to give way, since one base is chosen at a time.
    ClickCheck(*Page.CandidateGrid, 7, 4);  // no adoption: no question
    EXPECT_TRUE(Dialogs.Shown.empty());
    EXPECT_TRUE(Doc.FaultRecords[0].ShortestBaseChosen[2]);
    EXPECT_FALSE(Doc.GetSelectedLowerLimitBaseChosen());
    EXPECT_EQ(Doc.BaseSpectrumName, "(最短距離)(3)断層X");
    EXPECT_EQ(GetCellText(*Page.CandidateGrid, 7, 6), "0");

    // Puts the document into the state after an adoption and a fit without running the adjustment
    // page. The label equals the current base, so clicking that base again is no change.
    Doc.AdoptedWaveFlag = true;
    Doc.AdoptedWaveBaseLabel = Doc.BaseSpectrumName;
    Doc.Waves.SetSeedChosen("原種", true);
    Doc.Waves.SetAdjustedSamples("原種", {1.0, 2.0});
    Doc.Waves.SetAdjusted("原種", true);

    // The click turns the tick off first, so the page has to set it again without asking.
    ClickCheck(*Page.CandidateGrid, 7, 4);  // the adopted base again: ticked, nothing asked
    EXPECT_TRUE(Dialogs.Shown.empty());
    EXPECT_EQ(GetCellText(*Page.CandidateGrid, 7, 4), "1");

    // The answer is queued before the click because the question is asked and answered inside it.
    Dialogs.AnswerNo();
    ClickCheck(*Page.CandidateGrid, 7, 1);
    ASSERT_EQ(Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Last().Text,
              QString::fromUtf8("既に基準スペクトルとして「(最短距離)(3)断層X」を選択済みですがよろしいですか？\n\n"
                                "基準スペクトルを変更した場合、原種波形の選択、振幅調整が再度必要になります。"));
    EXPECT_EQ(Dialogs.Last().Buttons, zgui::MsgButtons::YesNo);
    // No undoes the new tick and leaves the old base, its tick and the adoption untouched.
    EXPECT_EQ(GetCellText(*Page.CandidateGrid, 7, 1), "0");
    EXPECT_EQ(GetCellText(*Page.CandidateGrid, 7, 4), "1");
    EXPECT_TRUE(Doc.FaultRecords[0].ShortestBaseChosen[2]);
    EXPECT_TRUE(Doc.AdoptedWaveFlag);

    Dialogs.AnswerYes();
    ClickCheck(*Page.CandidateGrid, 7, 1);
    EXPECT_TRUE(Doc.Waves.GetBaseChosen("近傍1"));
    EXPECT_FALSE(Doc.FaultRecords[0].ShortestBaseChosen[2]);
    EXPECT_EQ(Doc.BaseSpectrumName, "近傍1");
    // Yes makes the adoption void along with the new choice: the seed wave and its adjusted result
    // were made for the old base and are both dropped.
    EXPECT_FALSE(Doc.AdoptedWaveFlag);
    EXPECT_FALSE(Doc.Waves.GetSeedChosen("原種"));
    EXPECT_FALSE(Doc.GetWaveAdjusted("原種"));
    EXPECT_EQ(GetCellText(*Page.CandidateGrid, 7, 4), "0");
}

TEST_F(BasePageTest, ShownFlagsAndColoursReachTheRightCandidate)
{
    Page.PreparePage();
    // Row 5 is the equivalent-distance curve of segment 3. Segment 1 is checked as well, to show
    // that the row was mapped to its own segment.
    ClickCheck(*Page.CandidateGrid, 6, 5);
    EXPECT_TRUE(Doc.FaultRecords[0].EquivalentBaseShown[2]);
    EXPECT_FALSE(Doc.FaultRecords[0].EquivalentBaseShown[0]);

    SetColorChooser([](QWidget*, COLORREF) { return std::optional<COLORREF>(MakeRgb(1, 2, 3)); });
    // Row 3 is the equivalent-distance curve of segment 1 and row 2, used next, its
    // shortest-distance curve. Both have index 0 but belong to different colour lists.
    Page.OnCandidateGridClick(5, 3);
    EXPECT_EQ(Doc.FaultRecords[0].EquivalentBaseColor[0], MakeRgb(1, 2, 3));
    // The keyboard's way: F2 on the active colour cell.
    Page.CandidateGrid->Activate(5, 2);
    QTest::keyClick(Page.CandidateGrid, Qt::Key_F2);
    SetColorChooser(nullptr);
    EXPECT_EQ(Doc.FaultRecords[0].ShortestBaseColor[0], MakeRgb(1, 2, 3));

    Page.SetAllCurvesShown(false);
    EXPECT_FALSE(Doc.Waves.GetBaseShown("近傍1"));
    EXPECT_FALSE(Doc.GetSelectedLowerLimitBaseShown());
    const auto series = Page.BuildSeries();
    // One series with the single value 1000 is the placeholder, as on the adjustment page, and not
    // a curve left showing.
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].YValues, std::vector<double>{1000.0});
    Page.SetAllCurvesShown(true);
    // One curve for each of the six rows.
    EXPECT_EQ(Page.BuildSeries().size(), 6u);
}

// Puts a wave that is not adopted first in the document, so the page has to find the seed by its
// flag and not by its position. The two lengths, 64 and 200, also keep them apart.
class VisualizationTest : public AnalysisPagesTest {
protected:
    void SetUp() override
    {
        AnalysisPagesTest::SetUp();
        Page.SetDocument(&Doc);
        Page.InitPage();
        Page.WorkerSettings.PauseMs = 0;
        Doc.ShowSeedWave = 1;
        AddWave(Doc, "他", SmallWave(64));
        AddWave(Doc, "採用波", SmallWave(200));
        Doc.Waves.SetSeedChosen("採用波", true);
    }
    CFrmVisualization Page;
    zentrel_test::CTempDir Dir;
};

TEST_F(VisualizationTest, EntryNeedsAnAdoptedWaveAndFollowsItsAdjustment)
{
    Doc.Waves.SetSeedChosen("採用波", false);
    EXPECT_FALSE(Page.CanEnterPage());
    EXPECT_EQ(Dialogs.Last().Text,
              QString::fromUtf8("「原種波形の振幅調整」にて採用する原種波形が選択されていません。"));

    Doc.Waves.SetSeedChosen("採用波", true);
    ASSERT_TRUE(Page.CanEnterPage());
    EXPECT_EQ(Page.SeedName, "採用波");
    // Without adjusted samples the box can be neither ticked nor used, and entry writes that state
    // back to the document as 0.
    EXPECT_FALSE(Page.AdjustedCheck->isEnabled());
    EXPECT_FALSE(Page.AdjustedCheck->isChecked());
    EXPECT_FALSE(Page.ExportAdjustedButton->isEnabled());
    EXPECT_EQ(Doc.ShowAdjustedWave, 0);
    ASSERT_EQ(Page.BuildSeries().size(), 1u);
    EXPECT_EQ(Page.BuildSeries()[0].Kind, ESeriesKind::SeedWave);

    // Just the samples are stored and no adjusted flag is set, so their presence alone has to
    // enable the box. Entry then ticks it.
    Doc.Waves.SetAdjustedSamples("採用波", SmallWave(256));
    ASSERT_TRUE(Page.CanEnterPage());
    EXPECT_TRUE(Page.AdjustedCheck->isEnabled());
    EXPECT_TRUE(Page.AdjustedCheck->isChecked());
    EXPECT_EQ(Doc.ShowAdjustedWave, 1);
    EXPECT_EQ(Page.BuildSeries().size(), 2u);

    // Both boxes are ticked at this point, so the two clicks hide both curves and the placeholder,
    // of kind None, takes their place.
    Page.SeedCheck->click();
    Page.AdjustedCheck->click();
    EXPECT_EQ(Doc.ShowSeedWave, 0);
    const auto series = Page.BuildSeries();
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].Kind, ESeriesKind::None);
}

TEST_F(VisualizationTest, ExportWritesThreeFilesNamedFromTheChosenPath)
{
    Doc.Waves.SetAdjustedSamples("採用波", SmallWave(256));
    ASSERT_TRUE(Page.CanEnterPage());
    // One export button with the file chosen for it. Stem and Ext are the parts of the name from
    // which the two spectrum files are derived, and Points is the length of the wave written.
    struct SCase {
        QPushButton* Button;
        const char* File;
        const char* Stem;
        const char* Ext;
        std::size_t Points;
    };
    const std::vector<SCase> cases = {
        {Page.ExportSeedButton, "wave.csv", "wave", ".csv", 200},
        {Page.ExportAdjustedButton, "adj.txt", "adj", ".txt", 256},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.File);
        // The choice is queued before the click, since the file dialog opens inside it.
        Dialogs.ChooseFile(QString::fromStdString((Dir.Path() / c.File).string()));
        // The spectra and the files are made on a worker, behind the spectrum dialog.
        zentrel_test::CProgressWatch watch;
        c.Button->click();
        EXPECT_EQ(watch.Shown, QStringList{QString::fromUtf8("加速度応答スペクトルの計算中です。")});
        const fs::path wave = Dir.Path() / c.File;
        // The suffix goes between stem and extension: adj.txt gives adj_AccSpec.txt and
        // adj_FFT.txt, so the chosen extension carries over.
        const fs::path accSpectrum = Dir.Path() / (std::string(c.Stem) + "_AccSpec" + c.Ext);
        const fs::path fft = Dir.Path() / (std::string(c.Stem) + "_FFT" + c.Ext);
        // Both exports carry the seed wave's name, the adjusted one included.
        EXPECT_EQ(FirstLine(wave), "採用波, 0.01, 1");
        EXPECT_EQ(FirstLine(accSpectrum), "採用波_加速度応答スペクトル, 0.01, 1");
        EXPECT_EQ(FirstLine(fft), "採用波_フーリエスペクトル, 0.01, 1");
        std::string name;
        double dt = 0.0;
        std::vector<double> samples;
        ASSERT_TRUE(ReadWaveCsv(wave.string(), name, dt, samples));
        EXPECT_EQ(samples.size(), c.Points);
        // Emptied so that samples left from the wave file cannot stand in for a failed read of the
        // spectrum.
        samples.clear();
        ASSERT_TRUE(ReadWaveCsv(accSpectrum.string(), name, dt, samples));
        // The spectrum has half as many points as the wave: 100 for 200 samples and 128 for 256.
        EXPECT_EQ(samples.size(), c.Points / 2);
    }

    // A cancelled dialog writes nothing.
    const auto before = std::distance(fs::directory_iterator(Dir.Path()), fs::directory_iterator());
    Dialogs.CancelFile();
    zentrel_test::CProgressWatch watch;
    Page.ExportSeedButton->click();
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), fs::directory_iterator()), before);
    // Cancelling has to end the export before the computation, so no progress dialog appears
    // either.
    EXPECT_TRUE(watch.Shown.isEmpty());
}

TEST_F(VisualizationTest, ExportAsksOnceBeforeReplacingAnyOfItsThreeFiles)
{
    ASSERT_TRUE(Page.CanEnterPage());
    // Content no export would produce, so a file that still holds it was not replaced.
    const std::string old = "old\r\n";
    // Rebuilds the folder with just the given files, so that nothing from the previous case can
    // trigger a question. They are written in binary to keep the bytes equal to the text compared
    // later.
    const auto prepare = [&](const std::vector<const char*>& existing) {
        fs::remove_all(Dir.Path() / "out");
        fs::create_directories(Dir.Path() / "out");
        for (const char* file : existing) std::ofstream(Dir.Path() / "out" / file, std::ios::binary) << old;
    };
    const auto isOld = [&](const char* file) { return FileText(Dir.Path() / "out" / file) == old; };
    const QString question = QString::fromUtf8(" は既に存在します。\n上書きしますか?");
    // What lies in the folder before the export and which names the single question has to list.
    struct SCase {
        const char* What;
        std::vector<const char*> Existing;
        QString Names;  // named in the question; empty: no question
    };
    const std::vector<SCase> cases = {
        {"none exists", {}, {}},
        {"the chosen file", {"w.csv"}, "w.csv"},
        {"only the spectra", {"w_AccSpec.csv", "w_FFT.csv"}, QString::fromUtf8("w_AccSpec.csv、w_FFT.csv")},
        {"all three", {"w.csv", "w_AccSpec.csv", "w_FFT.csv"},
         QString::fromUtf8("w.csv、w_AccSpec.csv、w_FFT.csv")},
    };
    const QString chosen = QString::fromStdString((Dir.Path() / "out" / "w.csv").string());
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        // No brings the file dialog back; cancelling it then writes nothing at all.
        prepare(c.Existing);
        Dialogs.Shown.clear();
        Dialogs.ChooseFile(chosen);
        // Two answers are needed when a question is expected: No to it, then a cancel for the file
        // dialog that opens again.
        if (!c.Names.isEmpty()) {
            Dialogs.AnswerNo();
            Dialogs.CancelFile();
        }
        Page.ExportSeedButton->click();
        if (c.Names.isEmpty()) {
            EXPECT_TRUE(Dialogs.Shown.empty());
            // With nothing to replace the export goes straight through. The Fourier file is the
            // one looked at.
            EXPECT_EQ(FirstLine(Dir.Path() / "out" / "w_FFT.csv"), "採用波_フーリエスペクトル, 0.01, 1");
            continue;
        }
        ASSERT_EQ(Dialogs.Shown.size(), 1u);
        EXPECT_EQ(Dialogs.Last().Text, c.Names + question);
        EXPECT_EQ(Dialogs.Last().Buttons, zgui::MsgButtons::YesNo);
        // The number of entries is unchanged, so the files that did not exist were not created
        // either. With just the two spectra present it stays at 2.
        EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path() / "out"), fs::directory_iterator()),
                  static_cast<long>(c.Existing.size()))
            << "No wrote nothing";
        for (const char* file : c.Existing) EXPECT_TRUE(isOld(file)) << file;

        // Yes replaces them all.
        Dialogs.Shown.clear();
        Dialogs.ChooseFile(chosen);
        Dialogs.AnswerYes();
        Page.ExportSeedButton->click();
        ASSERT_EQ(Dialogs.Shown.size(), 1u);
        for (const char* file : {"w.csv", "w_AccSpec.csv", "w_FFT.csv"}) EXPECT_FALSE(isOld(file)) << file;
    }
    // No queued answer is left over, which means that every expected dialog was really asked.
    EXPECT_FALSE(Dialogs.PendingAnswers());
}

TEST_F(VisualizationTest, ExportTakesABlankSampleAsZeroInTheWaveAndItsSpectra)
{
    // Replaces the fixture's 200 samples with the 256 of the blank wave before the page is
    // entered.
    Doc.Waves.SetSamples("採用波", WaveWithBlank());
    ASSERT_TRUE(Page.CanEnterPage());
    Dialogs.ChooseFile(QString::fromStdString((Dir.Path() / "blank.csv").string()));
    Page.ExportSeedButton->click();
    EXPECT_TRUE(Dialogs.Shown.empty()) << Dialogs.Last().Text.toStdString();

    // The wave file holds 0 where the sample is blank, as the spectra below count it.
    const std::string waveText = FileText(Dir.Path() / "blank.csv");
    // An infinite sample written as text would show up as "inf".
    EXPECT_EQ(waveText.find("inf"), std::string::npos);
    std::string waveName;
    double waveStep = 0.0;
    std::vector<double> written;
    ASSERT_TRUE(ReadWaveCsv((Dir.Path() / "blank.csv").string(), waveName, waveStep, written));
    ASSERT_EQ(written.size(), WaveWithZero().size());
    // Compared exactly, because 0 survives the trip through text unchanged. Its neighbour is
    // allowed a relative error, as the file holds a limited number of digits.
    EXPECT_EQ(written[40], 0.0);
    EXPECT_NEAR(written[41], WaveWithZero()[41], 1e-5 * std::abs(WaveWithZero()[41]));

    // A spectrum file and the routine that gives its expected points from the wave with 0 in place
    // of the blank.
    struct SCase {
        const char* File;
        std::function<void(std::vector<double>&, std::vector<double>&)> Expected;
    };
    const std::vector<SCase> cases = {
        {"blank_AccSpec.csv",
         [](auto& x, auto& y) { ComputeAccelerationResponseSpectrum(WaveWithZero(), 0.01, x, y); }},
        {"blank_FFT.csv", [](auto& x, auto& y) { ComputeFourierSpectrum(WaveWithZero(), 0.01, x, y); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.File);
        const fs::path path = Dir.Path() / c.File;
        EXPECT_EQ(FileText(path).find("nan"), std::string::npos);
        std::vector<double> x, y;
        c.Expected(x, y);
        std::string name;
        double dt = 0.0;
        std::vector<double> read;
        ASSERT_TRUE(ReadWaveCsv(path.string(), name, dt, read));
        ASSERT_EQ(read.size(), y.size());
        // The relative part covers the digits lost in the text. The small fixed part keeps the
        // limit above zero where the expected value is 0 or close to it.
        for (std::size_t i = 0; i < y.size(); ++i) ASSERT_NEAR(read[i], y[i], 1e-5 * std::abs(y[i]) + 1e-9);
    }
}

TEST_F(VisualizationTest, ExportThatCannotWriteEveryFileWarnsOnce)
{
    ASSERT_TRUE(Page.CanEnterPage());
    const QString cannot = QString::fromUtf8("ファイルを書き込めませんでした。");
    // A path to choose and the files that cannot be written from it, in the order in which the
    // warning names them.
    struct SCase {
        const char* What;
        fs::path Chosen;
        std::vector<fs::path> Failing;
    };
    // A folder of that name already exists, so no file can be opened there, while the wave and the
    // other spectrum can still be written beside it.
    fs::create_directories(Dir.Path() / "taken_FFT.csv");  // a folder where a file should go
    const std::vector<SCase> cases = {
        {"folder missing", Dir.Path() / "missing" / "w.csv",
         {Dir.Path() / "missing" / "w.csv", Dir.Path() / "missing" / "w_AccSpec.csv",
          Dir.Path() / "missing" / "w_FFT.csv"}},
        {"one file blocked", Dir.Path() / "taken.csv", {Dir.Path() / "taken_FFT.csv"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        Dialogs.Shown.clear();
        Dialogs.ChooseFile(QString::fromStdString(c.Chosen.string()));
        Page.ExportSeedButton->click();
        // One message covers the whole export, even when all three files fail.
        ASSERT_EQ(Dialogs.Shown.size(), 1u);
        EXPECT_EQ(Dialogs.Last().Icon, zgui::MsgIcon::Warning);
        QString expected;
        // One path to a line, followed by the common message. When a single file fails, the ones
        // that were written are not named.
        for (const fs::path& p : c.Failing) expected += QString::fromStdString(p.string()) + "\n";
        EXPECT_EQ(Dialogs.Last().Text, expected + cannot);
    }
    EXPECT_TRUE(fs::exists(Dir.Path() / "taken_AccSpec.csv")) << "the other files are still written";
}

TEST_F(VisualizationTest, CheckBoxesShowTheDocumentAfterAProjectIsLoaded)
{
    Doc.Waves.SetAdjustedSamples("採用波", SmallWave(256));
    ASSERT_TRUE(Page.CanEnterPage());
    // Confirms the starting point: the box is ticked from the first entry, so finding it clear
    // later means that entry refreshed it from the document.
    EXPECT_TRUE(Page.SeedCheck->isChecked());

    Doc.ShowSeedWave = 0;
    const fs::path project = Dir.Path() / "hidden.zntl";
    ASSERT_TRUE(Doc.OnSaveDocument(project));
    // The value in memory is changed after saving, so reading 0 after the load proves that it came
    // from the file.
    Doc.ShowSeedWave = 1;
    ASSERT_TRUE(Doc.OnOpenDocument(project));
    ASSERT_EQ(Doc.ShowSeedWave, 0);
    ASSERT_TRUE(Page.CanEnterPage());
    EXPECT_FALSE(Page.SeedCheck->isChecked());
    EXPECT_TRUE(Page.AdjustedCheck->isChecked());
    // With the seed wave hidden the adjusted one is the single curve left, so its kind tells it
    // from the placeholder.
    const auto series = Page.BuildSeries();
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].Kind, ESeriesKind::AdjustedWave);

    // Ticking the box now shows the seed wave, as the box says.
    Page.SeedCheck->click();
    EXPECT_EQ(Doc.ShowSeedWave, 1);
    EXPECT_EQ(Page.BuildSeries().size(), 2u);
}

}  // namespace
