// The site-neighbour waves page: entry with its spectrum job, the use and show ticks with the
// base-discard question, the colour cell and the chart's series.

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

#include "charts/ColorChooser.h"
#include "controls/CellHelpers.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "pages/FrmDamsiteWave.h"

using zentrel_test::CScriptedDialogs;

namespace {

// Gives a repeatable wave that starts at 0 and swings within ±100. A cycle takes 2π / 0.2, about
// 31.4 samples, so the 64 samples used by AddWave hold two cycles.
std::vector<double> Sine(std::size_t n)
{
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = 100.0 * std::sin(0.2 * static_cast<double>(i));
    return v;
}

// The application exists before the page member is made.
struct SAppFirst {
    SAppFirst() { zentrel_test::GuiApp(); }
};

// Base classes are constructed before members and in the order listed, so SAppFirst runs GuiApp()
// before the page widget is made. Qt aborts when a widget is created without an application, so
// SAppFirst has to stay a base and not become a member declared after the page.
class DamsiteWavePage : public zentrel_test::CGuiTest, private SAppFirst {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        page.SetDocument(&doc);
        page.resize(900, 650);
        page.InitPage();
        page.WorkerSettings.PauseMs = 0;
    }

    // With withSpectrum the wave gets a stored two-point spectrum and the computed mark, which
    // leaves entry nothing to compute for it. The round values 200 and 400 also show later whether
    // a job has overwritten them. Without it the wave is one that entry has to compute.
    void AddWave(const std::string& name, bool withSpectrum)
    {
        doc.Waves.Add(name);
        doc.Waves.SetTimeStep(name, 0.01);
        doc.Waves.SetSamples(name, Sine(64));
        if (withSpectrum) {
            doc.Waves.SetSpectrumPeriods(name, {1.0, 0.5});
            doc.Waves.SetSpectrumValues(name, {200.0, 400.0});
            doc.Waves.SetSpectrumComputed(name, true);
        }
    }

    // Three waves, W2 chosen as base spectrum and adopted with adjustments.
    void ThreeWavesWithBase()
    {
        AddWave("W1", true);
        AddWave("W2", true);
        AddWave("W3", true);
        // The base choice is held in three places: the wave's use tick, its base mark and the
        // document's BaseSpectrumName. All three are set here so that the tests can see whether a
        // discard clears them together. The adjustment is put on W1, not on the base wave, to show
        // that a discard reaches other waves.
        doc.Waves.SetSiteWaveUsed("W2", true);
        doc.Waves.SetBaseChosen("W2", true);
        doc.BaseSpectrumName = "W2";
        doc.Waves.SetAdjusted("W1", true);
        doc.AdoptedWaveFlag = true;
        // Entry fills the grid from the document, so it comes after the settings above; Click
        // reads its cells. A failed ASSERT here ends only this helper, not the test that called
        // it.
        ASSERT_TRUE(page.CanEnterPage());
    }

    // The user clicks a check cell: the grid toggles it, then tells the page.
    void Click(int col, int row)
    {
        // The new state is worked out from the cell's present tick, and the cell is changed before
        // the page hears of it. A page that refuses the click therefore has to write the old tick
        // back itself.
        const int state = page.Grid->Value(col, row) == QStringLiteral("1") ? 0 : 1;
        page.Grid->SetValue(col, row, state ? QStringLiteral("1") : QStringLiteral("0"));
        page.OnGridButtonClicked(col, row, state);
    }

    // Declared before the page, and so destroyed after it: the page is handed this document's
    // address in SetUp.
    CTessvanDoc doc;
    CFrmDamsiteWave page;
};

TEST_F(DamsiteWavePage, EntryWithoutWavesIsRefused)
{
    CScriptedDialogs dialogs;
    EXPECT_FALSE(page.CanEnterPage());
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, QString::fromUtf8("「波形登録」で波形を登録してください。"));
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
    EXPECT_EQ(page.JobsRun, 0);
}

TEST_F(DamsiteWavePage, EntryFillsTheGridAndComputesMissingSpectraOnce)
{
    AddWave("W1", true);
    AddWave("W2", false);
    AddWave("W3", true);
    // One property is changed per wave, so the grid checks can tell set values from defaults: W1
    // is hidden, W3 is used, W2 has a colour. W2's show tick and W1's use tick are left alone and
    // are expected as "1" and "0".
    doc.Waves.SetSiteWaveShown("W1", false);
    doc.Waves.SetSiteWaveUsed("W3", true);
    doc.Waves.SetSiteWaveColor("W2", MakeRgb(10, 20, 30));
    // A blank sample counts as 0.
    std::vector<double> samples = doc.GetWaveSamples("W2");
    samples[3] = kBlankSample;
    doc.Waves.SetSamples("W2", samples);

    ASSERT_TRUE(page.CanEnterPage());
    // Only W2 lacks a spectrum, and the entry runs one job for it.
    EXPECT_EQ(page.JobsRun, 1);
    ASSERT_EQ(page.Grid->MaxRows(), 3);
    EXPECT_EQ(GetCellText(*page.Grid, 1, 3), QStringLiteral("3"));
    EXPECT_EQ(GetCellText(*page.Grid, 2, 2), QStringLiteral("W2"));
    EXPECT_EQ(page.Grid->BackColor(3, 2), MakeRgb(10, 20, 30));
    EXPECT_EQ(page.Grid->Value(4, 1), QStringLiteral("0"));
    EXPECT_EQ(page.Grid->Value(4, 2), QStringLiteral("1"));
    EXPECT_EQ(page.Grid->Value(5, 3), QStringLiteral("1"));
    EXPECT_EQ(page.Grid->Value(5, 1), QStringLiteral("0"));

    EXPECT_TRUE(doc.Waves.GetSpectrumComputed("W2"));
    const std::vector<double> values = doc.GetWaveSpectrumValues("W2");
    // The 64 samples give 32 spectrum values, half as many. They must be finite although sample 3
    // was blank.
    ASSERT_EQ(values.size(), 32u);
    for (double v : values) EXPECT_TRUE(std::isfinite(v));
    // A wave already marked as computed is passed over, so W1 still has the pair that AddWave
    // stored.
    EXPECT_EQ(doc.GetWaveSpectrumValues("W1"), (std::vector<double>{200.0, 400.0}));
    EXPECT_TRUE(doc.IsModified());

    // W2 now carries the computed mark as well, so a second entry starts no job and the count
    // stays at 1.
    ASSERT_TRUE(page.CanEnterPage());
    EXPECT_EQ(page.JobsRun, 1);
}

TEST_F(DamsiteWavePage, UntickingTheUseOfTheBaseWaveAsks)
{
    ThreeWavesWithBase();
    {
        CScriptedDialogs dialogs;
        dialogs.AnswerNo();
        Click(5, 2);
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        // The prompt can be read after the click because No leaves the base name in place; the
        // text names the base, so it has to be built while there is one.
        EXPECT_EQ(dialogs.Last().Text, QString::fromStdString(doc.GetBaseDiscardPrompt()));
        EXPECT_EQ(page.Grid->Value(5, 2), QStringLiteral("1"));
        EXPECT_TRUE(doc.Waves.GetSiteWaveUsed("W2"));
        EXPECT_EQ(doc.BaseSpectrumName, "W2");
        EXPECT_TRUE(doc.AdoptedWaveFlag);
    }
    {
        // A new CScriptedDialogs starts with an empty Shown list, so the count below covers this
        // click alone.
        CScriptedDialogs dialogs;
        dialogs.AnswerYes();
        Click(5, 2);
        EXPECT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(page.Grid->Value(5, 2), QStringLiteral("0"));
        EXPECT_FALSE(doc.Waves.GetSiteWaveUsed("W2"));
        // One Yes clears the base name, the wave's base mark, the adopted flag and W1's
        // adjustment, although only W2's tick was clicked.
        EXPECT_EQ(doc.BaseSpectrumName, "");
        EXPECT_FALSE(doc.Waves.GetBaseChosen("W2"));
        EXPECT_FALSE(doc.AdoptedWaveFlag);
        EXPECT_FALSE(doc.GetWaveAdjusted("W1"));
    }
    {
        // Ticking and unticking another wave asks nothing.
        CScriptedDialogs dialogs;
        Click(5, 1);
        EXPECT_TRUE(doc.Waves.GetSiteWaveUsed("W1"));
        Click(5, 1);
        EXPECT_FALSE(doc.Waves.GetSiteWaveUsed("W1"));
        Click(4, 3);
        EXPECT_FALSE(doc.Waves.GetSiteWaveShown("W3"));
        EXPECT_TRUE(dialogs.Shown.empty());
    }
}

TEST_F(DamsiteWavePage, UseNoneAsksOnlyWhenAWaveIsTheBase)
{
    ThreeWavesWithBase();
    {
        CScriptedDialogs dialogs;
        dialogs.AnswerNo();
        page.OnUseNone();
        // One question covers the whole command, and No abandons it: W2 stays used and stays the
        // base.
        EXPECT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_TRUE(doc.Waves.GetSiteWaveUsed("W2"));
        EXPECT_EQ(doc.BaseSpectrumName, "W2");
    }
    {
        CScriptedDialogs dialogs;
        dialogs.AnswerYes();
        page.OnUseNone();
        EXPECT_FALSE(doc.Waves.GetSiteWaveUsed("W2"));
        EXPECT_EQ(page.Grid->Value(5, 2), QStringLiteral("0"));
        EXPECT_EQ(doc.BaseSpectrumName, "");
        EXPECT_FALSE(doc.AdoptedWaveFlag);
    }
    {
        // The base is the lower-limit spectrum: no question.
        CScriptedDialogs dialogs;
        // The block before cleared the ticks and the adopted flag. Both are set again here, so
        // that OnUseNone has ticks to remove and the flag has something to lose. "H20" is the name
        // of none of the three waves, so clearing their ticks does not touch the base.
        page.OnUseAll();
        doc.BaseSpectrumName = "H20";
        doc.AdoptedWaveFlag = true;
        page.OnUseNone();
        EXPECT_TRUE(dialogs.Shown.empty());
        for (const char* name : {"W1", "W2", "W3"}) EXPECT_FALSE(doc.Waves.GetSiteWaveUsed(name));
        EXPECT_EQ(doc.BaseSpectrumName, "H20");
        EXPECT_TRUE(doc.AdoptedWaveFlag);
    }
}

TEST_F(DamsiteWavePage, ChartSeriesFollowTheShownTicks)
{
    AddWave("W1", true);
    AddWave("W2", false);
    doc.Waves.SetSiteWaveColor("W1", MakeRgb(1, 2, 3));
    doc.Waves.SetSpectrumComputed("W2", true);  // computed, but left without values
    // Both waves carry the computed mark, so entry runs no job and W2 reaches the chart without
    // values.
    ASSERT_TRUE(page.CanEnterPage());

    std::vector<CChartSeries> series = page.BuildSeries();
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].Kind, ESeriesKind::SiteWave);
    EXPECT_EQ(series[0].XValues, (std::vector<double>{1.0, 0.5}));
    EXPECT_EQ(series[0].Color, MakeRgb(1, 2, 3));
    // A shown wave without values still gets its series, holding the single point (0, 0), so the
    // number of series matches the number of show ticks.
    EXPECT_EQ(series[1].XValues, std::vector<double>{0.0});
    EXPECT_EQ(series[1].YValues, std::vector<double>{0.0});

    page.OnHideAll();
    EXPECT_EQ(page.Grid->Value(4, 1), QStringLiteral("0"));
    EXPECT_FALSE(doc.Waves.GetSiteWaveShown("W2"));
    series = page.BuildSeries();
    // With no wave shown the result is not empty: one unnamed series with the point (0, 1000) and
    // colour 0 stands in for the waves.
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].Name, "");
    EXPECT_EQ(series[0].XValues, std::vector<double>{0.0});
    EXPECT_EQ(series[0].YValues, std::vector<double>{1000.0});
    EXPECT_EQ(series[0].Color, 0u);

    page.OnShowAll();
    EXPECT_EQ(page.BuildSeries().size(), 2u);
}

TEST_F(DamsiteWavePage, ColourCell)
{
    AddWave("W1", true);
    AddWave("W2", true);
    ASSERT_TRUE(page.CanEnterPage());
    std::optional<COLORREF> answer = MakeRgb(200, 100, 0);
    // The lambda refers to the local variable answer, so the earlier chooser has to be put back
    // before the test ends. Keep the checks in between as EXPECT: a failing ASSERT would return
    // before the restore.
    const ColorChooserFn previous =
        SetColorChooser([&](QWidget*, COLORREF) { return answer; });
    page.OnGridClick(3, 2);
    EXPECT_EQ(page.Grid->BackColor(3, 2), MakeRgb(200, 100, 0));
    EXPECT_EQ(doc.Waves.GetSiteWaveColor("W2"), MakeRgb(200, 100, 0));

    // An empty answer stands for a cancelled chooser. W1 must keep the colour of a new record
    // after it, and also after the click on column 2.
    answer.reset();
    page.OnGridClick(3, 1);
    page.OnGridClick(2, 1);  // not the colour column
    EXPECT_EQ(doc.Waves.GetSiteWaveColor("W1"), CWaveRecord().SiteWaveColor);
    // The keyboard's way: Space (or Enter, F2) on the active colour cell.
    answer = MakeRgb(1, 2, 3);
    page.Grid->Activate(3, 1);
    // The key acts on the active cell, which is why the cell is activated first.
    QTest::keyClick(page.Grid, Qt::Key_Space);
    EXPECT_EQ(doc.Waves.GetSiteWaveColor("W1"), MakeRgb(1, 2, 3));
    SetColorChooser(previous);
}

TEST_F(DamsiteWavePage, DrawingSettingsGoToThePageRecord)
{
    CGraphSettings block;
    block.SpectrumAxisMax = 4321.0;
    page.ApplyGraphSettings(block);
    EXPECT_DOUBLE_EQ(doc.DamsiteChartRecord.GraphSettings.SpectrumAxisMax, 4321.0);
    EXPECT_TRUE(doc.IsModified());
    // The range goes back to the value of a newly made CGraphSettings. The last check compares
    // whole blocks: the chart's own copy has to follow the document's record after a reset.
    page.ResetGraphRange();
    EXPECT_DOUBLE_EQ(doc.DamsiteChartRecord.GraphSettings.SpectrumAxisMax, CGraphSettings().SpectrumAxisMax);
    EXPECT_EQ(page.Chart.Settings, doc.DamsiteChartRecord.GraphSettings);
}

}  // namespace
