// The attenuation spectra page on its own, with a document built from small system tables.
// Grid notifications are raised by calling the pages' handlers as the grid would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

#include "core/DocumentFixture.h"
#include "core/SampleRecords.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

#include "charts/ColorChooser.h"
#include "controls/CellHelpers.h"
#include "controls/Spread.h"
#include "document/SystemTables.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPage.h"
#include "shell/TessvanApp.h"
#include "site/FrmMakeSeismicWave2.h"

using namespace zentrel_test;

namespace {

const char* const kDiscardStart = "既に基準スペクトルとして「";

// A document on small system tables, the site at 36°30'N 136°30'E in zone VII.
struct SFaultDoc {
    CTableFolder Tables;
    CTessvanDoc Doc;
    SFaultDoc()
    {
        EXPECT_TRUE(Doc.LoadSystemTables());
        Doc.PlaneRectZoneName = "VII (7)";
        Doc.SiteLatitudeDegrees = 36;
        Doc.SiteLatitudeMinutes = 30;
        Doc.SiteLongitudeDegrees = 136;
        Doc.SiteLongitudeMinutes = 30;
        Doc.IntensityThresholdIndex = 2;
        Doc.EvaluationParameter = 0.6;
        Doc.SearchVersionIndex = 13;
        Doc.ModelVersionIndex = 13;
        Doc.MapZoom = 10;
        Doc.MapScale = 1.0;
        Doc.FaultSearchRange = 50.0;
        Doc.AttenuationFormulaName = kHorizontalFormulaName;
    }
};

// A sample fault of `segments` segments without any chosen base curve.
CFaultRecord Fault(int segments, const std::string& name)
{
    CFaultRecord f = MakeSampleFault(segments, name);
    f.ShortestBaseChosen.assign(static_cast<std::size_t>(segments), false);
    f.EquivalentBaseChosen.assign(static_cast<std::size_t>(segments), false);
    return f;
}

template <class Page>
std::unique_ptr<Page> MakePage(CTessvanDoc& doc)
{
    GuiApp();
    auto page = std::make_unique<Page>();
    page->SetDocument(&doc);
    page->InitPage();
    page->resize(1200, 800);
    return page;
}

QString Cell(CSpread7& grid, int col, int row) { return grid.Text(col, row); }

// The right-click menus shown, each as its item texts; the first item is chosen.
QList<QStringList> g_Menus;
QAction* ChooseFirstItem(QMenu& menu, const QPoint&)
{
    QStringList texts;
    for (QAction* a : menu.actions()) texts << a->text();
    g_Menus << texts;
    return menu.actions().isEmpty() ? nullptr : menu.actions().first();
}

}  // namespace

// ---------------------------------------------------------------- attenuation spectra page

TEST(AttenuationPage, PrepareFillsOneRowPerSegment)
{
    SFaultDoc d;
    d.Doc.FaultRecords = {Fault(1, "甲"), Fault(0, "無"), Fault(3, "乙")};
    d.Doc.FaultRecords[2].SegmentEarthquakeTypes = {"C", "X", "D"};
    d.Doc.FaultSearchMode = 1;
    d.Doc.AttenuationFormulaName = kVerticalFormulaName;
    auto page = MakePage<CFrmMakeSeismicWave2>(d.Doc);
    page->PreparePage();

    CSpread7& grid = *page->FaultGrid;
    EXPECT_EQ(page->FormulaGrid->Value(2, 1), "0");
    EXPECT_EQ(page->FormulaGrid->Value(2, 2), "1");
    ASSERT_EQ(grid.MaxRows(), 4);
    EXPECT_EQ(Cell(grid, 1, 3), "3");  // running numbers in mode 1
    EXPECT_EQ(Cell(grid, 2, 1), "甲");
    EXPECT_EQ(Cell(grid, 2, 3), "(2)乙");
    EXPECT_EQ(Cell(grid, 3, 2), "C");
    EXPECT_EQ(Cell(grid, 3, 3), "A");  // an unknown type shows A
    EXPECT_EQ(Cell(grid, 5, 1), "-");
    EXPECT_EQ(Cell(grid, 6, 4), "22.0000");
    EXPECT_EQ(grid.BackColor(8, 4), d.Doc.FaultRecords[2].AttenuationColor[2]);
    EXPECT_EQ(grid.Value(9, 2), "1");
    EXPECT_EQ(grid.Value(10, 2), "0");
    // The spectra were computed with the selected formula.
    EXPECT_FALSE(d.Doc.FaultRecords[2].ShortestSpectrumValues[0].empty());

    // The chart draws two curves per shown segment, named as the base page names them.
    const std::vector<CChartSeries> series = page->BuildSeries();
    std::vector<std::string> names;
    for (const CChartSeries& s : series) names.push_back(s.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"(最短距離)甲", "(等価震源距離)甲", "(1)(最短距離)乙", "(1)(等価震源距離)乙",
                                               "(3)(最短距離)乙", "(3)(等価震源距離)乙"}));
    EXPECT_EQ(series[1].PenStyle, 2);
    page->OnHideAll();
    const std::vector<CChartSeries> axes = page->BuildSeries();
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0].YValues, (std::vector<double>{1000.0}));
    EXPECT_EQ(grid.Value(9, 1), "0");
}

TEST(AttenuationPage, SegmentParametersInDegreesMinutesSeconds)
{
    SFaultDoc d;
    d.Doc.FaultRecords = {Fault(2, "乙")};
    d.Doc.FaultRecords[0].SegmentLongitudes = {"139.5", "139.123456"};
    d.Doc.FaultRecords[0].SegmentLatitudes = {"-", "36.25"};
    auto page = MakePage<CFrmMakeSeismicWave2>(d.Doc);
    page->PreparePage();
    CSpread7& p = *page->ParameterGrid;
    page->OnFaultGridClick(2, 1);
    EXPECT_EQ(Cell(p, 3, 3), "139");
    EXPECT_EQ(Cell(p, 4, 3), "30");
    EXPECT_EQ(Cell(p, 5, 3), "0.0000");
    EXPECT_EQ(Cell(p, 3, 2), "0");  // "-" reads as 0
    bool cancel = true;
    page->OnFaultGridLeaveCell(2, 1, 6, 2, &cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(Cell(p, 3, 3), "139");
    EXPECT_EQ(Cell(p, 4, 3), "7");
    EXPECT_EQ(Cell(p, 5, 3), "24.4410");
    EXPECT_EQ(Cell(p, 4, 2), "15");
    EXPECT_EQ(Cell(p, 3, 6), "31");
    EXPECT_EQ(Cell(p, 2, 11), "11.0");
    EXPECT_EQ(Cell(p, 2, 12), "2.0");
    page->OnFaultGridLeaveCell(6, 2, 3, 1, &cancel);  // the type column shows nothing new
    EXPECT_EQ(Cell(p, 4, 3), "7");
    d.Doc.FaultRecords.clear();
    EXPECT_EQ(page->RefreshFaults(), 0);
    EXPECT_EQ(Cell(p, 5, 3), "");
    EXPECT_EQ(Cell(p, 2, 12), "");
    EXPECT_EQ(Cell(p, 1, 12), "計算格子間隔(km)");
}

TEST(AttenuationPage, FormulaChangeAsksWhileAFaultCurveIsTheBase)
{
    SFaultDoc d;
    // Vertical shortest-distance coefficients of their own, so that the formulas differ.
    d.Tables.Write("DamCoef/H20_MinDis_V.csv", std::string(kVerticalFormulaName) +
                                                    "\r\n0\r\n鉛直\r\nT,A,B,C,D,M,M2,H,X,HX,C0,N\r\n"
                                                    "0.02,1,1.1,1.2,1.3,0.4,-0.02,0.004,-0.003,0.0001,0.5,0.01\r\n"
                                                    "1.0,0.9,1.0,1.1,1.2,0.5,-0.03,0.003,-0.002,0.0002,0.0,0.02\r\n");
    ASSERT_TRUE(d.Doc.LoadSystemTables());
    d.Doc.FaultRecords = {Fault(2, "乙")};
    auto page = MakePage<CFrmMakeSeismicWave2>(d.Doc);
    page->PreparePage();
    const std::vector<double> horizontal = d.Doc.FaultRecords[0].ShortestSpectrumValues[0];
    CScriptedDialogs dialogs;

    // No fault curve chosen: the formula changes at once and the spectra follow.
    page->OnFormulaGridButtonClicked(2, 2, 1);
    EXPECT_EQ(d.Doc.AttenuationFormulaName, kVerticalFormulaName);
    EXPECT_EQ(page->FormulaGrid->Value(2, 1), "0");
    EXPECT_NE(d.Doc.FaultRecords[0].ShortestSpectrumValues[0], horizontal);
    EXPECT_TRUE(dialogs.Shown.empty());

    d.Doc.FaultRecords[0].ShortestBaseChosen[1] = true;
    d.Doc.BaseSpectrumName = "(最短距離)(2)乙";
    // Clicking the selected formula keeps its tick and asks nothing.
    SetCellCheck(*page->FormulaGrid, 2, 2, 0);
    page->OnFormulaGridButtonClicked(2, 2, 0);
    EXPECT_EQ(page->FormulaGrid->Value(2, 2), "1");
    EXPECT_TRUE(dialogs.Shown.empty());
    // The other formula: No unticks it again.
    dialogs.AnswerNo();
    SetCellCheck(*page->FormulaGrid, 2, 1, 1);
    page->OnFormulaGridButtonClicked(2, 1, 1);
    EXPECT_TRUE(dialogs.Last().Text.startsWith(kDiscardStart));
    EXPECT_EQ(page->FormulaGrid->Value(2, 1), "0");
    EXPECT_EQ(d.Doc.AttenuationFormulaName, kVerticalFormulaName);
    // Yes drops the base and changes the formula.
    dialogs.AnswerYes();
    page->OnFormulaGridButtonClicked(2, 1, 1);
    EXPECT_EQ(d.Doc.AttenuationFormulaName, kHorizontalFormulaName);
    EXPECT_EQ(d.Doc.BaseSpectrumName, "");
    EXPECT_EQ(d.Doc.FaultRecords[0].ShortestSpectrumValues[0], horizontal);
}

TEST(AttenuationPage, EarthquakeTypeChangeRecomputesEveryFault)
{
    SFaultDoc d;
    d.Doc.FaultRecords = {Fault(1, "甲"), Fault(2, "乙")};
    auto page = MakePage<CFrmMakeSeismicWave2>(d.Doc);
    page->PreparePage();
    const auto before = d.Doc.FaultRecords[1].ShortestSpectrumValues[1];
    page->FaultGrid->SetListIndex(3, 3, 3);  // "D"
    page->OnFaultGridChange(3, 3);
    EXPECT_EQ(d.Doc.FaultRecords[1].SegmentEarthquakeTypes, (std::vector<std::string>{"A", "D"}));
    EXPECT_NE(d.Doc.FaultRecords[1].ShortestSpectrumValues[1], before);

    // A type change on the chosen curve's row asks first (the grid asks only for a changed
    // cell, once its list has closed); No refuses the change.
    d.Doc.FaultRecords[1].EquivalentBaseChosen[0] = true;
    d.Doc.BaseSpectrumName = "(等価震源距離)(1)乙";
    CScriptedDialogs dialogs;
    bool refuse = false;
    page->OnFaultGridChangeAsked(3, 3, &refuse);  // another row
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_FALSE(refuse);
    dialogs.AnswerNo();
    page->OnFaultGridChangeAsked(3, 2, &refuse);
    EXPECT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_TRUE(refuse);
    EXPECT_EQ(d.Doc.BaseSpectrumName, "(等価震源距離)(1)乙");
    dialogs.AnswerYes();
    refuse = false;
    page->OnFaultGridChangeAsked(3, 2, &refuse);
    EXPECT_FALSE(refuse);
    EXPECT_EQ(d.Doc.BaseSpectrumName, "");
    EXPECT_EQ(dialogs.Shown.size(), 2u);
}

TEST(AttenuationPage, UseFlagsAndColours)
{
    SFaultDoc d;
    d.Doc.FaultRecords = {Fault(1, "甲"), Fault(2, "乙")};
    d.Doc.FaultRecords[1].ShortestBaseChosen[1] = true;
    d.Doc.BaseSpectrumName = "(最短距離)(2)乙";
    auto page = MakePage<CFrmMakeSeismicWave2>(d.Doc);
    page->PreparePage();
    CScriptedDialogs dialogs;
    CSpread7& grid = *page->FaultGrid;

    // Other rows change freely, even while a fault curve is the base.
    page->OnFaultGridButtonClicked(10, 1, 1);
    page->OnFaultGridButtonClicked(10, 2, 0);
    EXPECT_TRUE(d.Doc.FaultRecords[0].AttenuationUsed[0]);
    EXPECT_FALSE(d.Doc.FaultRecords[1].AttenuationUsed[0]);
    EXPECT_TRUE(dialogs.Shown.empty());
    // Unticking the base row asks; No ticks it again and keeps the choice.
    dialogs.AnswerNo();
    SetCellCheck(grid, 10, 3, 0);
    page->OnFaultGridButtonClicked(10, 3, 0);
    EXPECT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(grid.Value(10, 3), "1");
    EXPECT_TRUE(d.Doc.FaultRecords[1].AttenuationUsed[1]);
    EXPECT_EQ(d.Doc.BaseSpectrumName, "(最短距離)(2)乙");
    // "全て利用しない" asks too; No changes nothing, Yes drops the base and every flag.
    dialogs.AnswerNo();
    page->OnUseNone();
    EXPECT_TRUE(d.Doc.FaultRecords[1].AttenuationUsed[1]);
    dialogs.AnswerYes();
    page->OnUseNone();
    EXPECT_EQ(d.Doc.BaseSpectrumName, "");
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(grid.Value(10, row), "0");
    EXPECT_FALSE(d.Doc.FaultRecords[0].AttenuationUsed[0]);
    page->OnUseAll();
    EXPECT_TRUE(d.Doc.FaultRecords[1].AttenuationUsed[0]);
    // Events while the page writes its check cells are ignored.
    page->GridsReady = false;
    page->OnFaultGridButtonClicked(9, 1, 0);
    EXPECT_TRUE(d.Doc.FaultRecords[0].AttenuationShown[0]);
    page->GridsReady = true;

    // The colour cell opens the chooser; Cancel changes nothing.
    std::optional<COLORREF> answer = MakeRgb(10, 200, 30);
    ColorChooserFn previous = SetColorChooser([&](QWidget*, COLORREF) { return answer; });
    page->OnFaultGridClick(8, 2);
    EXPECT_EQ(d.Doc.FaultRecords[1].AttenuationColor[0], MakeRgb(10, 200, 30));
    EXPECT_EQ(grid.BackColor(8, 2), MakeRgb(10, 200, 30));
    answer.reset();
    page->OnFaultGridClick(8, 3);
    EXPECT_EQ(d.Doc.FaultRecords[1].AttenuationColor[1], Fault(2, "乙").AttenuationColor[1]);
    // The keyboard's way: Enter on the active colour cell.
    answer = MakeRgb(7, 8, 9);
    grid.Activate(8, 3);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(d.Doc.FaultRecords[1].AttenuationColor[1], MakeRgb(7, 8, 9));
    SetColorChooser(previous);
}

TEST(AttenuationPage, CopyMenuOnBothGridsCopiesThatGridAndTheChartHasNone)
{
    SFaultDoc d;
    d.Doc.FaultRecords = {Fault(1, "甲")};
    auto page = MakePage<CFrmMakeSeismicWave2>(d.Doc);
    page->PreparePage();
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    page->FaultGrid->SetSelection(2, 1, 2, 1);
    page->ParameterGrid->SetSelection(1, 1, 1, 1);
    g_Menus.clear();
    SetGridMenuRunner(&ChooseFirstItem);

    const struct {
        QWidget* Place;
        const char* Copied;
    } cases[] = {{page->FaultGrid, "甲"}, {page->ParameterGrid, "震源特性"}};
    for (const auto& c : cases) {
        QApplication::clipboard()->clear();
        EXPECT_TRUE(page->ShowContextMenu(c.Place->mapToGlobal(QPoint(30, 30))));
        ASSERT_EQ(g_Menus.size(), 1);
        EXPECT_EQ(g_Menus.takeFirst(), QStringList{QStringLiteral("コピー")});
        EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QString::fromUtf8(c.Copied));
    }

    // A right click on the chart shows nothing, although its copy button is enabled.
    ASSERT_TRUE(page->CopyButton->isEnabled());
    EXPECT_FALSE(page->ShowContextMenu(page->ChartFrame->mapToGlobal(QPoint(30, 30))));
    EXPECT_TRUE(g_Menus.isEmpty());
    SetGridMenuRunner(nullptr);
}
