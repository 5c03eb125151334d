// The pages that list fault segments, fed a project whose stored segment counts say far more
// than the lists it holds (as a damaged or crafted file can).

#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "core/DocumentFixture.h"
#include "core/SampleRecords.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

#include "controls/Spread.h"
#include "document/SystemTables.h"
#include "document/TessvanDoc.h"
#include "pages/FrmAdjustSeismicWave.h"
#include "pages/FrmBaseSpectrum.h"
#include "site/FrmMakeSeismicWave1.h"
#include "site/FrmMakeSeismicWave2.h"

using namespace zentrel_test;

namespace {

// Three faults of 2, 1 and 3 segments; with `stored` the counts the file said instead.
void FillFaults(CTessvanDoc& doc, const std::array<std::int32_t, 3>& stored)
{
    doc.FaultRecords = {MakeSampleFault(2, "甲"), MakeSampleFault(1, "乙"), MakeSampleFault(3, "丙")};
    for (std::size_t i = 0; i < stored.size(); ++i) doc.FaultRecords[i].SegmentCount = stored[i];
}

std::vector<std::string> Column(CSpread7& grid, int col)
{
    std::vector<std::string> texts;
    for (int r = 1; r <= grid.MaxRows(); ++r) texts.push_back(grid.Text(col, r).toStdString());
    return texts;
}

template <class Page>
std::unique_ptr<Page> MakePage(CTessvanDoc& doc)
{
    auto page = std::make_unique<Page>();
    page->SetDocument(&doc);
    page->InitPage();
    page->resize(1200, 800);
    return page;
}

// What each page shows of the faults: its rows of segments and, through a paint, that it
// can draw them.
struct SShown {
    std::vector<std::string> FaultSearchRows, AttenuationRows, BaseRows;
    std::size_t AttenuationCurves = 0;
    std::size_t BaseCurves = 0;
};

void ExpectSame(const SShown& a, const SShown& b)
{
    EXPECT_EQ(a.FaultSearchRows, b.FaultSearchRows);
    EXPECT_EQ(a.AttenuationRows, b.AttenuationRows);
    EXPECT_EQ(a.AttenuationCurves, b.AttenuationCurves);
    EXPECT_EQ(a.BaseRows, b.BaseRows);
    EXPECT_EQ(a.BaseCurves, b.BaseCurves);
}

SShown Show(CTessvanDoc& doc)
{
    SShown shown;
    auto search = MakePage<CFrmMakeSeismicWave1>(doc);
    search->RefreshPage();
    search->grab();
    shown.FaultSearchRows = Column(*search->RankingGrid, 2);

    auto attenuation = MakePage<CFrmMakeSeismicWave2>(doc);
    attenuation->PreparePage();
    attenuation->grab();
    shown.AttenuationRows = Column(*attenuation->FaultGrid, 2);
    shown.AttenuationCurves = attenuation->BuildSeries().size();

    auto base = MakePage<CFrmBaseSpectrum>(doc);
    base->WorkerSettings.PauseMs = 0;
    base->PreparePage();
    base->grab();
    shown.BaseRows = Column(*base->CandidateGrid, 2);
    shown.BaseCurves = base->BuildSeries().size();

    auto adjust = MakePage<CFrmAdjustSeismicWave>(doc);
    adjust->WorkerSettings.PauseMs = 0;
    adjust->CanEnterPage();
    adjust->grab();
    return shown;
}

}  // namespace

TEST(StoredSegmentCount, PagesListOnlyTheSegmentsTheListsHold)
{
    GuiApp();
    CScriptedDialogs dialogs;
    CTableFolder tables;
    CTessvanDoc doc;
    ASSERT_TRUE(doc.LoadSystemTables());
    doc.PlaneRectZoneName = "VII (7)";
    doc.AttenuationFormulaName = kHorizontalFormulaName;
    doc.FlowUseFaultSpectra = true;

    FillFaults(doc, {2, 1, 3});
    const SShown honest = Show(doc);
    ASSERT_EQ(honest.AttenuationRows.size(), 6u);

    // Counts far beyond the lists, and their sum beyond any int, show the same rows; a
    // negative count shows none of its fault.
    FillFaults(doc, {2'000'000'000, INT32_MAX, 3});
    ExpectSame(Show(doc), honest);
    FillFaults(doc, {2, INT32_MIN, 3});
    const SShown negative = Show(doc);
    EXPECT_EQ(negative.AttenuationRows.size(), 5u);
    EXPECT_EQ(negative.FaultSearchRows.size(), 5u);
}
