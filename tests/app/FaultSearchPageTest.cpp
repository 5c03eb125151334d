// The fault search page on its own with a document built from small system tables and a
// recording host in place of the application; the fault search runs against a loopback
// J-SHIS server.
// Grid notifications are raised by calling the pages' handlers as the grid would.

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

#include "core/DocumentFixture.h"
#include "core/JshisFixtures.h"
#include "core/SampleRecords.h"
#include "app/RecordingPageHost.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

#include "charts/ColorChooser.h"
#include "controls/CellHelpers.h"
#include "controls/ExpEdit.h"
#include "controls/Spread.h"
#include "document/SystemTables.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPage.h"
#include "platform/Paths.h"
#include "shell/CommandIds.h"
#include "shell/PageIds.h"
#include "site/FrmField.h"
#include "site/FrmMakeSeismicWave1.h"

using namespace zentrel_test;
namespace fs = std::filesystem;

namespace {

const std::string kSearchTarget = CJshisTestEnvironment::SearchTarget(
    "position=136.50000,36.50000&epsg=4612&mode=C&version=Y2019&case=AVR&period=P_T30&format=json&param=0.6000000"
    "&ijma=55");
const char* const kDiscardStart = "既に基準スペクトルとして「";

// A document on small system tables, the site at 36°30'N 136°30'E in zone VII, the J-SHIS
// parameters of the canned search target; offline until the test says otherwise.
struct SFaultDoc {
    CTableFolder Tables;
    CTessvanDoc Doc;
    CRecordingPageHost Host;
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
std::unique_ptr<Page> MakePage(SFaultDoc& d)
{
    GuiApp();
    auto page = std::make_unique<Page>();
    page->SetDocument(&d.Doc);
    page->SetHost(&d.Host);
    page->InitPage();
    page->resize(1200, 800);
    return page;
}

QString Cell(CSpread7& grid, int col, int row) { return grid.Text(col, row); }

// The range search's message while the fault table has no row: where the table is read from
// and where its installation is described, both in the program folder.
QString EmptyTableMessage()
{
    const fs::path folder = zplat::ProgramFolder();
    return "指定された現場位置の主要断層データはありません。\n\n断層データ表 " +
           QString::fromStdString((folder / "SystemData" / "FaultData.csv").string()) +
           " にデータがありません（空の表を配布しています）。探索範囲内の断層を取得するには、断層データ表を"
           "用意してこのファイルに置き、Zentrelを起動し直してください。表の形式と置き場所は " +
           QString::fromStdString((folder / "README.md").string()) + " に記載しています。";
}

}  // namespace

// ---------------------------------------------------------------- fault search page

TEST(FaultSearchPage, RankingSearchFillsOneRowPerSegmentAndReportsAfterTheWait)
{
    CJshisTestEnvironment env;
    SFaultDoc d;
    d.Host.Online = true;
    FaultEntry f1{"1", "F1", "一の断層", "7.0"};
    FaultEntry f3{"2", "F3", "三の断層", "6.8"};
    FaultEntry f9{"3", "F9", "九の断層", "7.1"};
    env.Server().Serve(kSearchTarget, CannedAnswer::Json(SearchAnswer({f1, f3, f9})));
    SegmentEntry s;
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("F1"), CannedAnswer::Json(ModelAnswer({s})));
    SegmentEntry a, b, c;
    a.Lon = "136.6";
    b.Lon = "136.7";
    c.Lon = "136.8";
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("F3"), CannedAnswer::Json(ModelAnswer({a, b, c})));
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("F9"), CannedAnswer::Html("<html>error</html>", 500));

    auto page = MakePage<CFrmMakeSeismicWave1>(d);
    page->PreparePage();
    CScriptedDialogs dialogs;
    QElapsedTimer clock;
    clock.start();
    page->OnFetchFaults();
    // The search reports as soon as its worker ends: no second of pause behind a fast server.
    EXPECT_LT(clock.elapsed(), 800);

    EXPECT_FALSE(page->FetchRunning);
    ASSERT_EQ(d.Doc.FaultRecords.size(), 3u);
    CSpread7& grid = *page->RankingGrid;
    EXPECT_FALSE(page->RankingGrid->isHidden());
    EXPECT_TRUE(page->RangeGrid->isHidden());
    EXPECT_EQ(grid.MaxRows(), 4);  // 1 + 3 segments, the failed fault takes no row
    EXPECT_EQ(page->RangeGrid->MaxRows(), 0);
    EXPECT_EQ(Cell(grid, 1, 1), "1");
    EXPECT_EQ(Cell(grid, 2, 1), "一の断層");
    EXPECT_EQ(Cell(grid, 1, 2), "2");
    EXPECT_EQ(Cell(grid, 3, 2), "6.8");
    EXPECT_EQ(Cell(grid, 6, 2).toStdString(), d.Doc.FaultRecords[1].I45Ps);
    EXPECT_FALSE(Cell(grid, 6, 2).isEmpty());
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(Cell(grid, 2, row), "三の断層") << row;
    // Rank, magnitude and the probabilities span the fault's rows; the distances do not.
    for (int col : {1, 3, 6, 7, 8, 9}) EXPECT_EQ(grid.rowSpan(1, col - 1), 3) << col;
    EXPECT_EQ(grid.rowSpan(1, 3), 1);
    const CFaultRecord& three = d.Doc.FaultRecords[1];
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(Cell(grid, 5, 2 + j), QString::number(three.SegmentEquivalentDistances[static_cast<std::size_t>(j)], 'f', 4));
    EXPECT_NE(Cell(grid, 4, 2), Cell(grid, 4, 4));
    // The failed model request is reported once the dialog has closed.
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Icon, zgui::MsgIcon::Error);
    EXPECT_TRUE(dialogs.Shown[0].Text.contains("地震活動モデル情報"));
}

TEST(FaultSearchPage, RangeSearchNumbersFaultsWithSegmentsOnly)
{
    CJshisTestEnvironment env;
    SFaultDoc d;
    d.Host.Online = true;
    auto row = [](const std::string& code, int segment, double lat) {
        CFaultDataRow r;
        r.Code = code;
        r.Name = "断層" + code;
        r.SegmentIndex = segment;
        r.Latitude = lat;
        r.Longitude = 136.5;
        return r;
    };
    d.Doc.FaultDataRows = {row("A", 0, 36.6), row("A", 2, 36.6), row("B", 0, 36.55), row("A", 1, 36.6)};
    SegmentEntry s0, s1, s2;
    s0.Lon = "136.51";
    s1.Lon = "136.52";
    s2.Lon = "136.53";
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("A"), CannedAnswer::Json(ModelAnswer({s0, s1, s2}, "3")));
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("B"), CannedAnswer::Html("<html>Not Found</html>", 404));
    d.Doc.FaultSearchMode = 1;

    auto page = MakePage<CFrmMakeSeismicWave1>(d);
    page->PreparePage();
    EXPECT_TRUE(page->RangeRadio->isChecked());
    EXPECT_EQ(page->RangeEdit->text(), "50.000");
    CScriptedDialogs dialogs;
    page->OnFetchFaults();

    // B (no segment) takes no row and no number; A's two entries are numbered 1 and 2.
    ASSERT_EQ(d.Doc.FaultRecords.size(), 3u);
    CSpread7& grid = *page->RangeGrid;
    EXPECT_EQ(grid.MaxRows(), 5);
    EXPECT_EQ(Cell(grid, 1, 1), "1");
    EXPECT_EQ(Cell(grid, 1, 3), "2");
    EXPECT_EQ(Cell(grid, 2, 5), "断層A");
    EXPECT_EQ(page->RankingGrid->MaxRows(), 0);
    EXPECT_EQ(dialogs.Shown.size(), 1u);

    // The probability columns show the leading number with five decimals ("-" gives 0).
    d.Doc.FaultRecords = {Fault(1, "甲"), Fault(3, "乙"), Fault(1, "丙")};
    d.Doc.FaultRecords[0].T30p = "0.123456%";
    d.Doc.FaultRecords[0].T50p = "-";
    page->RefreshPage();
    EXPECT_EQ(grid.MaxRows(), 5);
    EXPECT_EQ(Cell(grid, 1, 1), "1");
    EXPECT_EQ(Cell(grid, 1, 2), "2");
    EXPECT_EQ(Cell(grid, 1, 5), "3");
    EXPECT_EQ(Cell(grid, 8, 1), "0.12346");
    EXPECT_EQ(Cell(grid, 9, 1), "0.00000");

    // Switching the mode shows the other (empty) grid; the faults stay.
    page->RankingRadio->setChecked(true);
    page->OnSearchModeChanged();
    EXPECT_EQ(d.Doc.FaultSearchMode, 0);
    EXPECT_TRUE(page->RangeGrid->isHidden());
    EXPECT_EQ(page->RankingGrid->MaxRows(), 0);
    EXPECT_EQ(d.Doc.FaultRecords.size(), 3u);
}

TEST(FaultSearchPage, SearchesThatBringNoFaultKeepTheStoredOnes)
{
    // The stored faults carry what the user made of them: a changed earthquake type, their
    // attenuation spectra and a chosen base curve. Only a search that brings faults may
    // replace them; every other end keeps them, with its one message.
    CJshisTestEnvironment env;
    const std::string modelUrl = env.Server().BaseUrl() + CJshisTestEnvironment::ModelTarget("F1");
    const QString noRanking = "指定された現場位置とAPIパラメータの断層データはありません。(メッシュ別被害地震)";
    const QString badRanking = "Jsonファイルの文法エラーです。(メッシュ別被害地震)";
    const QString noRow = "指定された現場位置の主要断層データはありません。";
    const CannedAnswer serverError = CannedAnswer::Html("<html>Internal Server Error</html>", 500);
    CFaultDataRow row;
    row.Code = "F1";
    row.Name = "断層F1";
    row.Latitude = 36.5;
    row.Longitude = 136.5;
    struct Case {
        const char* what;
        int mode;
        std::string zone;
        CannedAnswer search;
        CannedAnswer model;
        std::vector<CFaultDataRow> table;
        QString message;  // empty: the message of an empty fault table
        zgui::MsgIcon icon;
    };
    const CannedAnswer oneFault = CannedAnswer::Json(SearchAnswer({FaultEntry{"1", "F1", "一"}}));
    const CannedAnswer sound = CannedAnswer::Json(ModelAnswer({SegmentEntry{}}));
    const Case cases[] = {
        {"no-data answer", 0, "VII (7)", CannedAnswer::Json(R"({"status":"Error"})"), sound, {row}, noRanking,
         zgui::MsgIcon::Warning},
        {"empty ranking", 0, "VII (7)", CannedAnswer::Json(R"({"status":"Success","Fault":[]})"), sound, {row},
         noRanking, zgui::MsgIcon::Warning},
        {"error page", 0, "VII (7)", serverError, sound, {row}, badRanking, zgui::MsgIcon::Error},
        {"malformed answer", 0, "VII (7)", CannedAnswer::Json(R"({"status":"Success","Fault":[)"), sound, {row},
         badRanking, zgui::MsgIcon::Error},
        {"ranking whose models all fail", 0, "VII (7)", oneFault, serverError, {row},
         "Jsonファイルの文法エラーです。(地震活動モデル情報, " + QString::fromStdString(modelUrl) + ")",
         zgui::MsgIcon::Error},
        {"range search, models all fail", 1, "VII (7)", oneFault, serverError, {row},
         "Jsonファイルの文法エラーです。(地震活動モデル情報, " + QString::fromStdString(modelUrl) + ")",
         zgui::MsgIcon::Error},
        {"range search, no row in range", 1, "VII (7)", oneFault, sound, {[&row] {
             CFaultDataRow far = row;
             far.Latitude = 40.0;
             return far;
         }()},
         noRow, zgui::MsgIcon::Information},
        {"range search, empty fault table", 1, "VII (7)", oneFault, sound, {}, QString(), zgui::MsgIcon::Information},
        {"bad zone", 0, "XX (20)", oneFault, sound, {row},
         "平面直角座標系番号の指定が間違っています。「現場設定」で指定して下さい。", zgui::MsgIcon::Error},
    };
    for (const Case& c : cases) {
        env.Server().Serve(kSearchTarget, c.search);
        env.Server().Serve(CJshisTestEnvironment::ModelTarget("F1"), c.model);
        SFaultDoc d;
        d.Host.Online = true;
        d.Doc.PlaneRectZoneName = c.zone;
        d.Doc.FaultSearchMode = c.mode;
        d.Doc.FaultDataRows = c.table;
        d.Doc.FaultRecords = {Fault(1, "甲"), Fault(2, "乙")};
        d.Doc.FaultRecords[1].SegmentEarthquakeTypes[1] = "D";
        d.Doc.FaultRecords[1].ShortestSpectrumPeriods = {{0.1, 1.0}, {0.1, 1.0}};
        d.Doc.FaultRecords[1].ShortestSpectrumValues = {{300.0, 30.0}, {200.0, 20.0}};
        d.Doc.FaultRecords[1].ShortestBaseChosen[1] = true;
        d.Doc.BaseSpectrumName = "(最短距離)(2)乙";
        const std::vector<CFaultRecord> before = d.Doc.FaultRecords;
        auto page = MakePage<CFrmMakeSeismicWave1>(d);
        page->PreparePage();
        page->RefreshPage();
        d.Doc.SetModifiedFlag(false);
        CScriptedDialogs dialogs;
        dialogs.AnswerYes();  // the chosen base curve may go with a search that brings faults
        page->OnFetchFaults();

        EXPECT_EQ(d.Doc.FaultRecords, before) << c.what;
        EXPECT_EQ(d.Doc.BaseSpectrumName, "(最短距離)(2)乙") << c.what;
        EXPECT_FALSE(d.Doc.IsModified()) << c.what;
        CSpread7& grid = c.mode == 0 ? *page->RankingGrid : *page->RangeGrid;
        EXPECT_EQ(grid.MaxRows(), 3) << c.what;
        ASSERT_EQ(dialogs.Shown.size(), 2u) << c.what;  // the base question, then the one message
        EXPECT_EQ(dialogs.Shown[1].Text, c.message.isEmpty() ? EmptyTableMessage() : c.message) << c.what;
        EXPECT_EQ(dialogs.Shown[1].Icon, c.icon) << c.what;
    }
}

// Records, for every paint of the map, whether a search was running.
class CMapPaintLog : public QObject {
public:
    explicit CMapPaintLog(CFrmMakeSeismicWave1& page) : m_page(page) { page.MapFrame->installEventFilter(this); }
    std::vector<bool> DuringSearch;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) DuringSearch.push_back(m_page.FetchRunning);
        return false;
    }

private:
    CFrmMakeSeismicWave1& m_page;
};

TEST(FaultSearchPage, UnreachableJshisKeepsTheStoredFaultsTheirOutlinesAndTheBase)
{
    CJshisTestEnvironment env;  // receive time-out 1 s
    CannedAnswer slowSearch = CannedAnswer::Json(SearchAnswer({FaultEntry{"1", "F1", "一"}}));
    slowSearch.DelayMs = 1500;
    CannedAnswer cutModel = CannedAnswer::Json(ModelAnswer({SegmentEntry{}}));
    cutModel.CloseAfterBytes = 40;
    env.Server().Serve(kSearchTarget, slowSearch);
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("F1"), cutModel);
    for (int mode : {0, 1}) {
        SFaultDoc d;
        d.Host.Online = true;
        d.Doc.FaultSearchMode = mode;
        CFaultDataRow row;
        row.Code = "F1";
        row.Latitude = 36.5;
        row.Longitude = 136.5;
        d.Doc.FaultDataRows = {row};
        d.Doc.FaultRecords = {Fault(1, "甲"), Fault(2, "乙")};
        d.Doc.FaultRecords[1].ShortestBaseChosen[1] = true;
        d.Doc.BaseSpectrumName = "(最短距離)(2)乙";
        const std::vector<CFaultRecord> before = d.Doc.FaultRecords;
        auto page = MakePage<CFrmMakeSeismicWave1>(d);
        page->show();
        page->PreparePage();
        page->RefreshPage();
        CMapPaintLog paints(*page);
        // The map is painted while the search runs, as a user's window would be.
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, [&page] {
            if (page->FetchRunning) page->MapFrame->repaint();
        });
        repaint.start(20);

        CScriptedDialogs dialogs;
        dialogs.AnswerYes();  // the chosen base curve may go with a new search
        page->OnFetchFaults();
        repaint.stop();
        QApplication::processEvents();

        EXPECT_EQ(d.Doc.FaultRecords, before) << mode;
        EXPECT_EQ(d.Doc.BaseSpectrumName, "(最短距離)(2)乙") << mode;
        CSpread7& grid = mode == 0 ? *page->RankingGrid : *page->RangeGrid;
        EXPECT_EQ(grid.MaxRows(), 3) << mode;
        EXPECT_EQ(Cell(grid, 2, 3), "乙") << mode;
        // The outlines come back once the search has ended.
        ASSERT_FALSE(paints.DuringSearch.empty()) << mode;
        EXPECT_TRUE(std::count(paints.DuringSearch.begin(), paints.DuringSearch.end(), true) > 0) << mode;
        EXPECT_FALSE(paints.DuringSearch.back()) << mode;
        ASSERT_EQ(dialogs.Shown.size(), 2u) << mode;
        EXPECT_EQ(dialogs.Shown[1].Text,
                  "J-SHISから断層データを取得できませんでした。\n\nJ-SHISのサーバーに接続できないか、通信が途中で途切れました。"
                  "ネットワークの接続を確認してから、もう一度取得してください。\n取得済みの断層データは変更していません。")
            << mode;
        EXPECT_EQ(dialogs.Shown[1].Icon, zgui::MsgIcon::Error) << mode;
        page->hide();
    }
}

TEST(FaultSearchPage, ChosenBaseCurveAsksBeforeSearching)
{
    CJshisTestEnvironment env;
    SFaultDoc d;
    d.Host.Online = true;
    d.Doc.FaultRecords = {Fault(2, "乙")};
    d.Doc.FaultRecords[0].ShortestBaseChosen[1] = true;
    d.Doc.BaseSpectrumName = "(最短距離)(2)乙";
    auto page = MakePage<CFrmMakeSeismicWave1>(d);
    page->PreparePage();
    {
        CScriptedDialogs dialogs;
        dialogs.AnswerNo();
        page->OnFetchFaults();
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_TRUE(dialogs.Shown[0].Text.startsWith(kDiscardStart));
        EXPECT_TRUE(env.Server().Targets().empty());
        EXPECT_EQ(d.Doc.BaseSpectrumName, "(最短距離)(2)乙");
    }
    // Yes: a search that brings faults replaces them and the base curve chosen among them.
    env.Server().Serve(kSearchTarget, CannedAnswer::Json(SearchAnswer({FaultEntry{"1", "F1", "一"}})));
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("F1"), CannedAnswer::Json(ModelAnswer({SegmentEntry{}})));
    CScriptedDialogs dialogs;
    dialogs.AnswerYes();
    page->OnFetchFaults();
    EXPECT_EQ(d.Doc.BaseSpectrumName, "");
    EXPECT_EQ(env.Server().Targets().size(), 2u);
    ASSERT_EQ(d.Doc.FaultRecords.size(), 1u);
    EXPECT_EQ(d.Doc.FaultRecords[0].Code, "F1");
}

TEST(FaultSearchPage, EquivalentDistanceEditsAreCheckedAndStored)
{
    SFaultDoc d;
    d.Doc.FaultRecords = {Fault(1, "甲"), Fault(2, "乙")};
    auto page = MakePage<CFrmMakeSeismicWave1>(d);
    page->PreparePage();
    page->RefreshPage();
    CSpread7& grid = *page->RankingGrid;
    CScriptedDialogs dialogs;

    // A valid value goes to its segment; every fault is read back.
    page->OnFaultGridEditMode(&grid, 5, 3, 1, false);
    EXPECT_DOUBLE_EQ(page->SavedCellValue, 31.0);
    SetCellText(grid, 5, 3, "12.5");
    page->OnFaultGridChange(&grid, 5, 3);
    EXPECT_EQ(d.Doc.FaultRecords[1].SegmentEquivalentDistances, (std::vector<double>{30.0, 12.5}));
    EXPECT_TRUE(dialogs.Shown.empty());

    // Below 0.01, or empty: refused, the value of the opened editor comes back.
    for (const char* typed : {"0.005", ""}) {
        page->OnFaultGridEditMode(&grid, 5, 2, 1, false);
        SetCellText(grid, 5, 2, typed);
        page->OnFaultGridChange(&grid, 5, 2);
        EXPECT_EQ(dialogs.Last().Text, "0.01より小さい値は入力できません。") << typed;
        EXPECT_DOUBLE_EQ(GetCellDouble(grid, 5, 2), 30.0) << typed;
        EXPECT_EQ(d.Doc.FaultRecords[1].SegmentEquivalentDistances[0], 30.0) << typed;
    }
    EXPECT_EQ(dialogs.Shown.size(), 2u);
    // Other columns are not taken over.
    SetCellText(grid, 4, 1, "0");
    page->OnFaultGridChange(&grid, 4, 1);
    EXPECT_EQ(dialogs.Shown.size(), 2u);
}

TEST(FaultSearchPage, ChangingTheChosenSegmentAsksFirst)
{
    SFaultDoc d;
    d.Doc.FaultRecords = {Fault(1, "甲"), Fault(2, "乙")};
    d.Doc.FaultRecords[1].EquivalentBaseChosen[1] = true;
    d.Doc.BaseSpectrumName = "(等価震源距離)(2)乙";
    auto page = MakePage<CFrmMakeSeismicWave1>(d);
    page->PreparePage();
    page->RefreshPage();
    CSpread7& grid = *page->RankingGrid;

    CScriptedDialogs dialogs;
    bool refuse = false;
    page->OnFaultGridChangeAsked(&grid, 1, &refuse);  // another fault: no question
    page->OnFaultGridChangeAsked(&grid, 2, &refuse);  // segment 1 of the chosen fault: not its curve
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_FALSE(refuse);

    // A distance below 0.01 in the base curve's row goes back at once, and the base stays:
    // no question whose Yes would discard it for a value that is refused anyway.
    const QString held = GetCellText(grid, 5, 3);
    SetCellDouble(grid, 5, 3, 3, QString(), 0.005);
    {
        CScriptedDialogs refused;
        refused.AnswerYes();
        page->OnFaultGridChangeAsked(&grid, 3, &refuse);
        EXPECT_TRUE(refuse);
        EXPECT_EQ(refused.Texts(), std::vector<QString>{QStringLiteral("0.01より小さい値は入力できません。")});
        EXPECT_TRUE(refused.PendingAnswers()) << "a question was asked";
        EXPECT_EQ(d.Doc.BaseSpectrumName, "(等価震源距離)(2)乙");
    }
    SetCellText(grid, 5, 3, held);
    refuse = false;

    dialogs.AnswerNo();
    page->OnFaultGridChangeAsked(&grid, 3, &refuse);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_TRUE(refuse);
    EXPECT_TRUE(dialogs.Shown[0].Text.startsWith(kDiscardStart));
    EXPECT_EQ(d.Doc.BaseSpectrumName, "(等価震源距離)(2)乙");
    dialogs.AnswerYes();
    refuse = false;
    page->OnFaultGridChangeAsked(&grid, 3, &refuse);
    EXPECT_FALSE(refuse);
    EXPECT_EQ(d.Doc.BaseSpectrumName, "");
    EXPECT_FALSE(d.Doc.FaultRecords[1].EquivalentBaseChosen[1]);
}

TEST(FaultSearchPage, JshisParameterButtonRunsTheSettingsCommand)
{
    // One command with one set of questions, whether from the page or from the menu.
    SFaultDoc d;
    d.Doc.FaultRecords = {Fault(2, "乙")};
    auto page = MakePage<CFrmMakeSeismicWave1>(d);
    CScriptedDialogs dialogs;
    page->OnJshisParameters();
    EXPECT_EQ(d.Host.Calls, (std::vector<std::string>{"RunCommand:" + std::to_string(ID_SETTING_FAULT_API)}));
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(d.Doc.FaultRecords.size(), 1u);
}

TEST(FaultSearchPage, MapAttributionIsTheSiteMapsOwn)
{
    // Both maps show the same tiles, so both name the same terms of use.
    SFaultDoc d;
    const auto attribution = [](const QWidget& page) {
        QStringList texts;
        for (const QLabel* label : page.findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("地理院タイトル利用規約"))) texts << label->text();
        return texts;
    };
    auto faults = MakePage<CFrmMakeSeismicWave1>(d);
    auto site = MakePage<CFrmField>(d);
    const QStringList onFaults = attribution(*faults);
    ASSERT_EQ(onFaults.size(), 1);
    EXPECT_EQ(attribution(*site), onFaults);
    EXPECT_TRUE(onFaults[0].contains(QStringLiteral("利用規約\u3000https://")));
}

TEST(FaultSearchPage, PrepareShowsSiteModeAndOnlineState)
{
    SFaultDoc d;
    d.Doc.SiteLatitudeSeconds = 12.34567;
    auto page = MakePage<CFrmMakeSeismicWave1>(d);
    d.Doc.SetModifiedFlag(false);
    page->PreparePage();
    EXPECT_TRUE(d.Doc.IsModified());
    EXPECT_EQ(Cell(*page->SiteDegreeGrid, 1, 1), "36");
    EXPECT_EQ(Cell(*page->SiteDegreeGrid, 3, 1), "12.3457");
    EXPECT_EQ(Cell(*page->SiteDegreeGrid, 2, 2), "30");
    // Zone VII's origin is 36°N 137°10'E: the site lies west of it (negative easting in X).
    EXPECT_LT(GetCellDouble(*page->SitePlaneGrid, 1, 1), -50.0);
    EXPECT_NEAR(GetCellDouble(*page->SitePlaneGrid, 1, 2), 55.8, 0.5);
    EXPECT_FALSE(page->FetchButton->isEnabled());
    EXPECT_FALSE(page->OfflineText->isHidden());
    d.Host.Online = true;
    page->PreparePage();
    EXPECT_TRUE(page->FetchButton->isEnabled());
    EXPECT_TRUE(page->OfflineText->isHidden());

    // An empty range is refused when the edit loses the focus.
    CScriptedDialogs dialogs;
    page->RangeEdit->TextOnFocus = "50.000";
    page->RangeEdit->setText("");
    page->OnRangeKillFocus();
    EXPECT_EQ(dialogs.Last().Text, "時間間隔の入力エラーです。");
    EXPECT_EQ(page->RangeEdit->text(), "50.000");
    page->RangeEdit->setText("120.5");
    page->OnRangeKillFocus();
    EXPECT_DOUBLE_EQ(d.Doc.FaultSearchRange, 120.5);
}

TEST(FaultSearchPage, WheelZoomStaysWithinFourToSixteen)
{
    SFaultDoc d;
    auto page = MakePage<CFrmMakeSeismicWave1>(d);
    page->show();
    page->PreparePage();
    const QPoint centre = page->MapFrame->mapToGlobal(page->MapFrame->rect().center());
    // One step scales by 1.1 or 0.9; the zoom level moves when the scale leaves 0.75..1.5.
    struct Case {
        int zoom;
        double scale;
        int delta, expectedZoom;
        double expectedScale;
    };
    const Case cases[] = {{10, 1.0, 120, 10, 1.1}, {10, 1.45, 120, 11, 1.45 * 1.1 * 0.5}, {10, 0.8, -120, 9, 1.44},
                          {16, 1.45, 120, 16, 1.45}, {4, 0.8, -120, 4, 0.8}};
    for (const Case& c : cases) {
        d.Doc.MapZoom = c.zoom;
        d.Doc.MapScale = c.scale;
        EXPECT_TRUE(page->OnMapWheel(c.delta, centre));
        EXPECT_EQ(d.Doc.MapZoom, c.expectedZoom) << c.zoom << " " << c.delta;
        EXPECT_NEAR(d.Doc.MapScale, c.expectedScale, 1e-9) << c.zoom << " " << c.delta;
    }
    EXPECT_FALSE(page->OnMapWheel(120, page->mapToGlobal(QPoint(2, 790))));
    page->hide();
}

// Every menu the page shows: its items; the first item is chosen.
std::vector<QStringList> g_menus;
QAction* ChooseFirstItem(QMenu& menu, const QPoint&)
{
    QStringList texts;
    for (QAction* action : menu.actions()) texts << action->text();
    g_menus.push_back(texts);
    return menu.actions().isEmpty() ? nullptr : menu.actions().front();
}

TEST(FaultSearchPage, RightClickOnAnyOfTheFourGridsOffersCopy)
{
    SFaultDoc d;
    d.Doc.FaultRecords = {Fault(1, "甲"), Fault(2, "乙")};
    auto page = MakePage<CFrmMakeSeismicWave1>(d);
    page->show();
    page->PreparePage();
    page->RefreshPage();
    SetGridMenuRunner(&ChooseFirstItem);
    // The click reaches the grid as the window system delivers it; the chosen "コピー"
    // copies the selection of the grid clicked.
    const auto rightClick = [](QWidget* target) {
        g_menus.clear();
        QApplication::clipboard()->clear();
        const QPoint local(target->width() / 2, target->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
        QApplication::sendEvent(target, &event);
    };
    struct Case {
        const char* what;
        int mode;
        CSpread7* grid;
        int col, row;
        QString copied;
    };
    const Case cases[] = {
        {"site degrees", 0, page->SiteDegreeGrid, 1, 1, "36\r\n"},
        {"site plane", 0, page->SitePlaneGrid, 1, 2, Cell(*page->SitePlaneGrid, 1, 2) + "\r\n"},
        {"ranking", 0, page->RankingGrid, 2, 2, "乙\r\n"},
        {"range", 1, page->RangeGrid, 2, 1, "甲\r\n"},
    };
    for (const Case& c : cases) {
        (c.mode == 0 ? page->RankingRadio : page->RangeRadio)->setChecked(true);
        page->OnSearchModeChanged();
        page->RefreshPage();
        c.grid->SetSelection(c.col, c.row, c.col, c.row);
        rightClick(c.grid);
        ASSERT_EQ(g_menus.size(), 1u) << c.what;
        EXPECT_EQ(g_menus[0], QStringList{"コピー\tCtrl+C"}) << c.what;
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied) << c.what;
    }
    // Anywhere else: no menu.
    for (QWidget* elsewhere : {static_cast<QWidget*>(page->MapFrame), static_cast<QWidget*>(page->FetchButton)}) {
        rightClick(elsewhere);
        EXPECT_TRUE(g_menus.empty()) << elsewhere->metaObject()->className();
    }
    SetGridMenuRunner(nullptr);
}

// The window around a page: records a value of the document whenever a wheel event
// reaches it.
class CWheelWitness : public QWidget {
public:
    std::function<double()> Watched;
    std::vector<double> SeenAtWheel;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        SeenAtWheel.push_back(Watched());
        event->accept();
    }
};

// A wheel step as the window system delivers it: what a widget ignores goes on to its parent.
void WheelFromTheSystem(QWidget* target, const QPoint& at, int delta)
{
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);  // sendEvent would clear the flag
}

TEST(FaultSearchPage, WheelOnTheMapZoomsOnceThenGoesOnToThePage)
{
    GuiApp();
    SFaultDoc d;
    CWheelWitness around;  // outlives the page
    around.Watched = [&d] { return d.Doc.MapScale; };
    auto page = MakePage<CFrmMakeSeismicWave1>(d);
    page->setParent(&around);
    around.resize(page->size());
    around.show();
    page->show();
    page->PreparePage();

    WheelFromTheSystem(page->MapFrame, QPoint(30, 30), 120);
    EXPECT_EQ(d.Doc.MapZoom, 10);
    EXPECT_NEAR(d.Doc.MapScale, 1.1, 1e-9);  // one step, not two
    // The page's own wheel handling follows the zoom, and passes the wheel on.
    ASSERT_EQ(around.SeenAtWheel.size(), 1u);
    EXPECT_NEAR(around.SeenAtWheel[0], 1.1, 1e-9);

    // Off the map the wheel only goes on.
    WheelFromTheSystem(page.get(), QPoint(2, 2), 120);
    EXPECT_NEAR(d.Doc.MapScale, 1.1, 1e-9);
    EXPECT_EQ(around.SeenAtWheel.size(), 2u);
}
