// The spectrum-adjustment mode on its three pages: seed wave, target spectrum, result.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "TestPaths.h"
#include "compute/ResponseSpectrum.h"
#include "compute/SpectrumFit.h"
#include "controls/CellHelpers.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "gui/GuiTestApp.h"
#include "gui/ProgressWatch.h"
#include "gui/QtMessageLog.h"
#include "platform/TextFile.h"
#include "gui/ScriptedDialogs.h"
#include "pages/FrmRespAdjustSpectrum.h"
#include "pages/FrmRespOrigSeismicWave.h"
#include "pages/FrmRespVisualization.h"

using namespace zentrel_test;

namespace {

std::string FirstLine(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return zplat::Cp932ToUtf8Lossy(line);
}

std::size_t LineCount(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

// A decaying two-tone record of 256 samples at 0.01 s.
std::vector<double> SeedSamples()
{
    std::vector<double> s(256);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = 0.01 * static_cast<double>(i);
        s[i] = 100.0 * std::exp(-t) * (std::sin(2 * M_PI * 3.0 * t) + 0.5 * std::sin(2 * M_PI * 7.0 * t));
    }
    return s;
}

class Mode2PagesTest : public CGuiTest {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        Doc.IterationCount = 30;
        Doc.Tolerance = 0.05;
        Doc.ShowSeedWave = 1;
        Doc.ShowAdjustedWave = 1;
        for (CWorkPage* page : {static_cast<CWorkPage*>(&Seed), static_cast<CWorkPage*>(&Target),
                                static_cast<CWorkPage*>(&Result)}) {
            page->SetDocument(&Doc);
            page->InitPage();
        }
        Result.WorkerSettings.PauseMs = 0;
    }

    // The seed wave's file and a target 1.2 times its own spectrum at a few periods,
    // written in ascending period order.
    void WriteInputs()
    {
        std::ofstream wave(Dir / "wave.csv", std::ios::binary);
        wave << "seed,0.01,1\r\n";
        const std::vector<double> s = SeedSamples();
        for (std::size_t i = 0; i < s.size(); ++i) wave << 0.01 * static_cast<double>(i) << ',' << s[i] << "\r\n";
        std::vector<double> periods, values;
        ComputeAccelerationResponseSpectrum(s, 0.01, periods, values);
        std::ofstream target(Dir / "target.csv", std::ios::binary);
        target << "goal,anything after the comma\r\n";
        for (std::size_t k = periods.size(); k-- > 0;)
            if (k % 8 == 0) target << periods[k] << ',' << 1.2 * values[k] << "\r\n";
        target << "not a point\r\n";
    }

    // The application exists before the pages are made.
    struct SApp {
        SApp() { GuiApp(); }
    } App;
    CTempDir Dir;
    CTessvanDoc Doc;
    CFrmRespOrigSeismicWave Seed;
    CFrmRespAdjustSpectrum Target;
    CFrmRespVisualization Result;
};

TEST_F(Mode2PagesTest, NewProjectShowsTheDefaultWaveAndTarget)
{
    Seed.RefreshPage();
    Target.PreparePage();
    EXPECT_EQ(Doc.GetWaveNameAt(0), "地震波形");
    EXPECT_EQ(Doc.Waves.GetTimeStep("地震波形"), 0.01);
    EXPECT_EQ(Doc.Waves.GetSamples("地震波形"), std::vector<double>{0.0});
    EXPECT_EQ(Seed.NameEdit()->text(), "地震波形");
    EXPECT_EQ(Seed.Wave().GetDataGrid()->MaxRows(), 1);
    EXPECT_EQ(Doc.GetTargetSpectrumName(), "基準スペクトル");
    EXPECT_EQ(Target.Grid()->MaxRows(), 1);
    EXPECT_EQ(Target.Grid()->Text(1, 1), "0.000000");
    EXPECT_TRUE(Doc.IsModified());

    // The default wave cannot be adjusted: the result page refuses with the seed message.
    CScriptedDialogs dialogs;
    Doc.Waves.SetTimeStep("地震波形", 0.0);
    EXPECT_FALSE(Result.CanEnterPage());
    ASSERT_EQ(dialogs.Texts().size(), 1u);
    EXPECT_EQ(dialogs.Texts()[0], "原種波形が設定されていません。");
}

TEST_F(Mode2PagesTest, WaveAndTargetFromFilesAdjustOnceAndExportThreeFiles)
{
    WriteInputs();
    Seed.RefreshPage();
    Target.PreparePage();
    CScriptedDialogs dialogs;
    dialogs.ChooseFile(QString::fromStdString((Dir / "wave.csv").string()));
    Seed.OnReadWaveCsv();
    EXPECT_EQ(Doc.GetWaveNameAt(0), "seed");
    EXPECT_EQ(Doc.Waves.GetSamples("seed").size(), 256u);
    EXPECT_EQ(Seed.NameEdit()->text(), "seed");

    dialogs.ChooseFile(QString::fromStdString((Dir / "target.csv").string()));
    Target.ReadTargetSpectrumCsv();
    EXPECT_EQ(Doc.GetTargetSpectrumName(), "goal");
    const std::vector<double> periods = Doc.GetTargetSpectrumPeriods("goal");
    ASSERT_GE(periods.size(), 4u);
    EXPECT_LT(periods.front(), periods.back()) << "the file's order is kept";
    EXPECT_EQ(Target.Grid()->MaxRows(), static_cast<int>(periods.size())) << "the bad line gives no point";

    ASSERT_TRUE(Result.CanEnterPage()) << (dialogs.Texts().empty() ? "" : dialogs.Texts().back().toStdString());
    EXPECT_TRUE(Doc.GetWaveAdjusted("seed"));
    const std::vector<double> adjusted = Doc.GetWaveAdjustedSamples("seed");
    EXPECT_GE(adjusted.size(), 256u);
    EXPECT_FALSE(Doc.GetWaveAdjustedSpectrumPeriods("seed").empty());
    {
        // The fit takes the target's periods descending, whatever the file's order.
        const std::vector<double> values = Doc.GetTargetSpectrumValues("goal");
        const std::vector<double> descPeriods(periods.rbegin(), periods.rend());
        const std::vector<double> descValues(values.rbegin(), values.rend());
        std::vector<double> expected;
        ASSERT_TRUE(FitWaveToTargetSpectrum(Doc.IterationCount, SamplesForComputing(Doc.Waves.GetSamples("seed")),
                                            descPeriods, descValues, expected, Doc.Tolerance,
                                            Doc.Waves.GetTimeStep("seed")));
        EXPECT_EQ(adjusted, expected);
    }

    // A second entry shows the stored result.
    Doc.SetWaveAdjustedSamples("seed", {1.0, 2.0});
    ASSERT_TRUE(Result.CanEnterPage());
    EXPECT_EQ(Doc.GetWaveAdjustedSamples("seed"), (std::vector<double>{1.0, 2.0}));
    Doc.SetWaveAdjustedSamples("seed", adjusted);

    // Export of both waves: three files each.
    dialogs.ChooseFile(QString::fromStdString((Dir / "out.csv").string()));
    Result.OnExportSeedWave();
    EXPECT_EQ(FirstLine(Dir / "out.csv"), "seed, 0.01, 1");
    EXPECT_EQ(LineCount(Dir / "out.csv"), 257u);
    EXPECT_TRUE(Doc.Waves.GetSpectrumComputed("seed"));
    EXPECT_EQ(LineCount(Dir / "out_AccSpec.csv"), Doc.GetWaveSpectrumPeriods("seed").size() + 1);
    EXPECT_EQ(FirstLine(Dir / "out_FFT.csv"), "seed_フーリエスペクトル, 0.01, 1");

    // The adjusted wave's spectrum is stored; its Fourier spectrum and the files are made on
    // a worker behind the spectrum dialog.
    dialogs.ChooseFile(QString::fromStdString((Dir / "adj.csv").string()));
    CProgressWatch watch;
    Result.OnExportAdjustedWave();
    EXPECT_EQ(watch.Shown, QStringList{QString::fromUtf8("加速度応答スペクトルの計算中です。")});
    EXPECT_EQ(LineCount(Dir / "adj.csv"), adjusted.size() + 1);
    EXPECT_EQ(FirstLine(Dir / "adj_AccSpec.csv"), "seed_加速度応答スペクトル, 0.01, 1");
    EXPECT_TRUE(std::filesystem::exists(Dir / "adj_FFT.csv"));

    // Exporting over an earlier export asks once, naming the three files it replaces.
    const std::size_t asked = dialogs.Shown.size();
    dialogs.ChooseFile(QString::fromStdString((Dir / "adj.csv").string()));
    dialogs.AnswerYes();
    Result.OnExportSeedWave();
    ASSERT_EQ(dialogs.Shown.size(), asked + 1);
    EXPECT_EQ(dialogs.Last().Text.toStdString(),
              "adj.csv、adj_AccSpec.csv、adj_FFT.csv は既に存在します。\n上書きしますか?");
    EXPECT_EQ(LineCount(Dir / "adj.csv"), 257u) << "the seed wave replaced the adjusted one";

    dialogs.CancelFile();
    Result.OnExportAdjustedWave();
    EXPECT_FALSE(std::filesystem::exists(Dir / ".csv"));

    // Any change of the points or of the samples discards the result; a rename does not.
    Target.NameEdit()->setText("renamed");
    Target.OnTargetNameKillFocus();
    EXPECT_TRUE(Doc.GetWaveAdjusted("seed"));
    const double first = Doc.GetTargetSpectrumValues("renamed")[0];
    Target.Grid()->SetText(2, 1, "500");
    Target.OnGridChange(2, 1);
    EXPECT_FALSE(Doc.GetWaveAdjusted("seed"));
    EXPECT_TRUE(Doc.GetWaveAdjustedSamples("seed").empty());
    EXPECT_EQ(Doc.GetTargetSpectrumValues("renamed")[0], 500.0);
    Target.Grid()->SetText(2, 1, QString::number(first, 'g', 17));
    Target.OnGridChange(2, 1);

    ASSERT_TRUE(Result.CanEnterPage());
    EXPECT_TRUE(Doc.GetWaveAdjusted("seed"));
    Seed.Wave().GetDataGrid()->SetText(2, 3, "");
    Seed.OnGridChange(2, 3);
    EXPECT_FALSE(Doc.GetWaveAdjusted("seed"));
    EXPECT_TRUE(std::isinf(Doc.Waves.GetSamples("seed")[2]));
    EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
}

TEST_F(Mode2PagesTest, SeedSpectrumIsComputedBehindItsDialogWhenAChartShowsIt)
{
    const QString kSpectrumDialog = QString::fromUtf8("加速度応答スペクトルの計算中です。");
    Seed.RefreshPage();
    Target.PreparePage();
    Doc.SetWaveSamples("地震波形", SeedSamples());
    Doc.SetTargetSpectrumPeriods("基準スペクトル", {1.0, 0.1});
    Doc.SetTargetSpectrumValues("基準スペクトル", {100.0, 400.0});
    Doc.Waves.SetAdjusted("地震波形", true);
    Doc.SetWaveAdjustedSamples("地震波形", SeedSamples());
    Seed.WorkerSettings.PauseMs = 0;
    Seed.RefreshPage();

    // The seed page: choosing the spectrum graph, then a changed sample while it is shown.
    {
        CProgressWatch watch;
        Seed.Wave().GraphTypeRadios[1]->setChecked(true);
        Seed.OnGraphType();
        EXPECT_TRUE(Doc.Waves.GetSpectrumComputed("地震波形"));
        EXPECT_EQ(Doc.GetWaveSpectrumValues("地震波形").size(), 128u);
        Seed.Wave().GetDataGrid()->SetText(2, 1, QStringLiteral("500"));
        Seed.OnGridChange(2, 1);
        EXPECT_TRUE(Doc.Waves.GetSpectrumComputed("地震波形"));
        EXPECT_EQ(watch.Shown, QStringList({kSpectrumDialog, kSpectrumDialog}));
    }

    // The result page: entering it with the spectrum graph, ticking the seed wave's box, and
    // the export of the seed wave, each when the spectrum is missing.
    Doc.Waves.SetAdjusted("地震波形", true);
    Doc.SetWaveAdjustedSamples("地震波形", SeedSamples());
    Result.Wave().GraphTypeRadios[1]->setChecked(true);
    struct SCase {
        const char* Step;
        std::function<void()> Act;
    } cases[] = {
        {"entry", [this] { EXPECT_TRUE(Result.CanEnterPage()); }},
        {"box", [this] {
             Result.SeedCheck()->setChecked(true);
             Result.OnShowSeedWave();
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Step);
        Doc.Waves.SetSpectrumComputed("地震波形", false);
        CProgressWatch watch;
        c.Act();
        EXPECT_TRUE(Doc.Waves.GetSpectrumComputed("地震波形"));
        EXPECT_EQ(watch.Shown, QStringList{kSpectrumDialog});
    }
}

TEST_F(Mode2PagesTest, ExportRefusesAnAdjustedWaveTheProjectNoLongerHolds)
{
    WriteInputs();
    Seed.RefreshPage();
    Target.PreparePage();
    CScriptedDialogs dialogs;
    dialogs.ChooseFile(QString::fromStdString((Dir / "wave.csv").string()));
    Seed.OnReadWaveCsv();
    dialogs.ChooseFile(QString::fromStdString((Dir / "target.csv").string()));
    Target.ReadTargetSpectrumCsv();
    ASSERT_TRUE(Result.CanEnterPage());
    ASSERT_TRUE(Doc.GetWaveAdjusted("seed"));

    // The results go (as with new adjustment settings) while the page is shown.
    Doc.ResetAdjustedWaves();
    dialogs.Shown.clear();
    dialogs.ChooseFile(QString::fromStdString((Dir / "adj.csv").string()));
    Result.OnExportAdjustedWave();
    EXPECT_EQ(dialogs.FilesAsked.size(), 2u) << "no file is asked for";
    EXPECT_EQ(dialogs.Texts(), std::vector<QString>{QStringLiteral("調整後波形のデータがありません。")});
    EXPECT_FALSE(std::filesystem::exists(Dir / "adj.csv"));
}

TEST_F(Mode2PagesTest, TargetRowsNeverRunOutAndEmptyNamesAreRefused)
{
    Seed.RefreshPage();
    Target.PreparePage();
    CScriptedDialogs dialogs;
    Target.Grid()->SetSelection(1, 1, 2, 1);
    Target.OnGridDeleteRows();
    EXPECT_EQ(Target.Grid()->MaxRows(), 1);
    EXPECT_EQ(Doc.GetTargetSpectrumPeriods("基準スペクトル"), std::vector<double>{0.0});

    Target.OnGridAppendRow();
    EXPECT_EQ(Target.Grid()->MaxRows(), 2);
    EXPECT_EQ(Doc.GetTargetSpectrumPeriods("基準スペクトル").size(), 2u);
    EXPECT_TRUE(std::isinf(Doc.GetTargetSpectrumPeriods("基準スペクトル")[1])) << "a new row is blank";

    struct SCase {
        CExpEdit* Edit;
        std::function<void()> Leave;
        std::string Kept;
    };
    const SCase cases[] = {
        {Seed.NameEdit(), [this] { Seed.OnWaveNameKillFocus(); }, "地震波形"},
        {Target.NameEdit(), [this] { Target.OnTargetNameKillFocus(); }, "基準スペクトル"},
    };
    for (const SCase& c : cases) {
        c.Edit->TextOnFocus = QString::fromStdString(c.Kept);
        c.Edit->setText(QString());
        c.Leave();
        EXPECT_EQ(c.Edit->text().toStdString(), c.Kept);
        EXPECT_EQ(dialogs.Texts().back(), "地震波形名の入力エラーです。");
    }
    EXPECT_EQ(Doc.GetWaveNameAt(0), "地震波形");

    dialogs.ChooseFile(QString::fromStdString((Dir / "missing.csv").string()));
    Target.ReadTargetSpectrumCsv();
    EXPECT_TRUE(dialogs.Texts().back().endsWith("を開けません。（読み取りオープン）"));
    EXPECT_EQ(Doc.GetTargetSpectrumName(), "基準スペクトル");
}

TEST_F(Mode2PagesTest, CheckBoxesShowTheDocumentAfterAProjectIsLoaded)
{
    Seed.RefreshPage();
    Target.PreparePage();
    const std::string name = Doc.GetWaveNameAt(0);
    Doc.Waves.SetSamples(name, SeedSamples());
    Doc.Waves.SetAdjustedSamples(name, SeedSamples());
    Doc.Waves.SetAdjusted(name, true);  // shown as stored: no fit on entry
    CScriptedDialogs dialogs;

    Doc.ShowSeedWave = 0;
    Doc.ShowAdjustedWave = 0;
    const std::filesystem::path project = Dir / "hidden.zntl";
    ASSERT_TRUE(Doc.OnSaveDocument(project));
    Doc.ShowSeedWave = Doc.ShowAdjustedWave = 1;
    ASSERT_TRUE(Result.CanEnterPage());
    EXPECT_TRUE(Result.SeedCheck()->isChecked());
    EXPECT_TRUE(Result.AdjustedCheck()->isChecked());

    ASSERT_TRUE(Doc.OnOpenDocument(project));
    ASSERT_TRUE(Result.CanEnterPage()) << (dialogs.Texts().empty() ? "" : dialogs.Texts().back().toStdString());
    EXPECT_FALSE(Result.SeedCheck()->isChecked());
    EXPECT_FALSE(Result.AdjustedCheck()->isChecked());
    Result.SeedCheck()->click();
    EXPECT_EQ(Doc.ShowSeedWave, 1);
    EXPECT_EQ(Doc.ShowAdjustedWave, 0);
}

// An adjusted seed wave and a target of two points, as after a finished fit.
class Mode2EditsTest : public Mode2PagesTest {
protected:
    void SetUp() override
    {
        Mode2PagesTest::SetUp();
        Seed.RefreshPage();
        Target.PreparePage();
        Doc.SetWaveSamples("地震波形", {1.0, -2.0, 3.0});
        Doc.SetTargetSpectrumPeriods("基準スペクトル", {1.0, 0.1});
        Doc.SetTargetSpectrumValues("基準スペクトル", {100.0, 400.0});
        Seed.RefreshPage();
        Target.PreparePage();
        Doc.Waves.SetSpectrumComputed("地震波形", true);
        Doc.Waves.SetAdjusted("地震波形", true);
        Doc.SetWaveAdjustedSamples("地震波形", {5.0, 6.0});
        Doc.SetModifiedFlag(false);
    }
    void ExpectKept()
    {
        EXPECT_EQ(Doc.GetWaveNames(), std::vector<std::string>{"地震波形"});
        EXPECT_EQ(Doc.Waves.GetTimeStep("地震波形"), 0.01);
        EXPECT_EQ(Doc.Waves.GetSamples("地震波形"), (std::vector<double>{1.0, -2.0, 3.0}));
        EXPECT_TRUE(Doc.GetWaveAdjusted("地震波形"));
        EXPECT_EQ(Doc.GetWaveAdjustedSamples("地震波形"), (std::vector<double>{5.0, 6.0}));
        EXPECT_TRUE(Doc.Waves.GetSpectrumComputed("地震波形"));
        EXPECT_EQ(Doc.GetTargetSpectrumName(), "基準スペクトル");
        EXPECT_EQ(Doc.GetTargetSpectrumValues("基準スペクトル"), (std::vector<double>{100.0, 400.0}));
        EXPECT_EQ(Seed.NameEdit()->text(), "地震波形");
        EXPECT_EQ(Seed.TimeEdit()->text(), "0.01000");
        EXPECT_EQ(Target.NameEdit()->text(), "基準スペクトル");
        EXPECT_EQ(Target.Grid()->MaxRows(), 2);
        EXPECT_FALSE(Doc.IsModified());
    }
    std::string Write(const char* file, const std::string& bytes)
    {
        std::ofstream(Dir / file, std::ios::binary) << bytes;
        return (Dir / file).string();
    }
};

TEST_F(Mode2EditsTest, PassingThroughTheBoxesChangesNothing)
{
    // A freshly opened project: clicking into the seed-wave boxes and out again.
    Seed.resize(900, 600);
    Seed.show();
    Seed.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Seed));
    CScriptedDialogs dialogs;
    Seed.NameEdit()->setFocus(Qt::TabFocusReason);
    Seed.TimeEdit()->setFocus(Qt::TabFocusReason);
    Seed.ReadButton()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(dialogs.Shown.empty());
    ExpectKept();

    // The same value typed again, in another spelling.
    Seed.TimeEdit()->setText("0.010");
    Seed.OnTimeStepKillFocus();
    Seed.TimeEdit()->setText("0.01000");
    Seed.OnWaveNameKillFocus();
    Target.OnTargetNameKillFocus();
    ExpectKept();
}

TEST_F(Mode2EditsTest, ARefusedNameDropsTheClickThatLeftTheBox)
{
    // The name typed, then a click on the page's read button: the name is refused and the
    // button, which the click has given the focus, does not act on it.
    Doc.Waves.Add("他の波形");
    Doc.SetModifiedFlag(false);
    struct SCase {
        QWidget* Page;
        CExpEdit* Edit;
        QPushButton* Read;
        const char* Typed;
        const char* Warning;
    };
    const SCase cases[] = {
        {&Seed, Seed.NameEdit(), Seed.ReadButton(), "A,B", "地震波形名にカンマ（,）は使えません。"},
        {&Seed, Seed.NameEdit(), Seed.ReadButton(), "他の波形", "既に登録されている地震波形名です。"},
        {&Target, Target.NameEdit(), Target.ReadButton(), "A,B", "スペクトル名にカンマ（,）は使えません。"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        if (!c.Page->isActiveWindow()) {
            c.Page->resize(900, 600);
            c.Page->show();
            c.Page->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(c.Page));
        }
        CScriptedDialogs dialogs;
        QSignalSpy clicked(c.Read, &QPushButton::clicked);
        c.Edit->setFocus(Qt::TabFocusReason);
        const QString kept = c.Edit->text();
        c.Edit->setText(QString::fromUtf8(c.Typed));
        QTest::mouseClick(c.Read, Qt::LeftButton);
        EXPECT_EQ(dialogs.Texts(), std::vector<QString>{QString::fromUtf8(c.Warning)});
        EXPECT_EQ(clicked.count(), 0);
        EXPECT_TRUE(c.Edit->hasFocus());
        EXPECT_EQ(c.Edit->text(), kept);
        // Only that click is dropped: once the events have run, the next one acts.
        QApplication::processEvents();
        QTest::mouseClick(c.Read, Qt::LeftButton);
        EXPECT_EQ(clicked.count(), 1);
    }
    EXPECT_EQ(Doc.GetWaveNames(), (std::vector<std::string>{"地震波形", "他の波形"}));
    EXPECT_EQ(Doc.GetTargetSpectrumName(), "基準スペクトル");
    EXPECT_FALSE(Doc.IsModified());
}

TEST_F(Mode2EditsTest, BadTimeStepsAndTakenNamesAreRefusedBeforeAnythingChanges)
{
    CScriptedDialogs dialogs;
    for (const char* bad : {"", "0", "0.00000"}) {
        SCOPED_TRACE(bad);
        Seed.TimeEdit()->TextOnFocus = "0.01000";
        Seed.TimeEdit()->setText(bad);
        Seed.OnTimeStepKillFocus();
        EXPECT_EQ(dialogs.Texts().back(), "時間間隔の入力エラーです。");
        ExpectKept();
    }

    // A second registered wave (a project that also holds waves of the other mode).
    Doc.Waves.Add("他の波形");
    Doc.SetModifiedFlag(false);
    Seed.NameEdit()->TextOnFocus = "地震波形";
    Seed.NameEdit()->setText("他の波形");
    Seed.OnWaveNameKillFocus();
    EXPECT_EQ(dialogs.Texts().back(), "既に登録されている地震波形名です。");
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
    EXPECT_EQ(Seed.NameEdit()->text(), "地震波形");
    EXPECT_EQ(Doc.GetWaveNames(), (std::vector<std::string>{"地震波形", "他の波形"}));
    EXPECT_FALSE(Doc.IsModified());

    // A file under that name: the seed wave takes the next free name instead.
    dialogs.ChooseFile(QString::fromStdString(Write("taken.csv", zplat::Utf8ToCp932Lossy("他の波形,0.02,1\r\n0,7\r\n0.02,8\r\n"))));
    Seed.OnReadWaveCsv();
    EXPECT_EQ(Doc.GetWaveNames(), (std::vector<std::string>{"他の波形_1", "他の波形"}));
    EXPECT_EQ(Doc.Waves.GetSamples("他の波形_1"), (std::vector<double>{7.0, 8.0}));
    EXPECT_EQ(Seed.NameEdit()->text(), "他の波形_1");
    EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
}

TEST_F(Mode2EditsTest, NamesTheCsvLineCannotCarryAreRefusedOrTold)
{
    CScriptedDialogs dialogs;
    struct SBox {
        CExpEdit* Edit;
        std::function<void()> Leave;
        std::function<std::string()> Stored;
        QString Label;
    };
    const SBox boxes[] = {
        {Seed.NameEdit(), [this] { Seed.OnWaveNameKillFocus(); }, [this] { return Doc.GetWaveNameAt(0); },
         "地震波形名"},
        {Target.NameEdit(), [this] { Target.OnTargetNameKillFocus(); },
         [this] { return Doc.GetTargetSpectrumName(); }, "スペクトル名"},
    };
    for (const SBox& box : boxes) {
        SCOPED_TRACE(box.Label.toStdString());
        const std::string old = box.Stored();
        Doc.SetModifiedFlag(false);
        // A comma would split line 1 of the export: refused, the old name back.
        for (const char* typed : {"A,B", ",", "地震,"}) {
            box.Edit->TextOnFocus = QString::fromStdString(old);
            box.Edit->setText(QString::fromUtf8(typed));
            const std::size_t before = dialogs.Shown.size();
            box.Leave();
            ASSERT_EQ(dialogs.Shown.size(), before + 1);
            EXPECT_EQ(dialogs.Last().Text, box.Label + "にカンマ（,）は使えません。");
            EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
            EXPECT_EQ(box.Stored(), old);
            EXPECT_EQ(box.Edit->text().toStdString(), old);
        }
        EXPECT_FALSE(Doc.IsModified());

        // Characters CP932 lacks: the name is taken as typed and the user told which ones
        // the export writes as "?"; a name CP932 holds whole says nothing.
        const std::size_t shown = dialogs.Shown.size();
        box.Edit->setText(QStringLiteral("Aé한é～"));
        box.Leave();
        EXPECT_EQ(box.Stored(), "Aé한é～");
        ASSERT_EQ(dialogs.Shown.size(), shown + 1);
        EXPECT_EQ(dialogs.Last().Text, box.Label + "の次の文字はCSVファイルに書き出せないため、「?」になります。\né 한");
        box.Edit->setText(QStringLiteral("波形～１"));
        box.Leave();
        EXPECT_EQ(box.Stored(), "波形～１");
        EXPECT_EQ(dialogs.Shown.size(), shown + 1);
        box.Edit->setText(QString::fromStdString(old));
        box.Leave();
    }
    EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
}

TEST_F(Mode2EditsTest, AnExportSaysWhichCharactersOfTheNameItCannotKeep)
{
    CScriptedDialogs dialogs;
    ASSERT_EQ(Doc.SetWaveName("Wave😀é", 0), 0);  // as a project file can hold it
    ASSERT_TRUE(Result.CanEnterPage());
    dialogs.Shown.clear();
    dialogs.ChooseFile(QString::fromStdString((Dir / "out.csv").string()));
    Result.OnExportSeedWave();
    ASSERT_FALSE(dialogs.Shown.empty());
    EXPECT_EQ(dialogs.Shown.front().Text, "波形名の次の文字はCSVファイルに書き出せないため、「?」になります。\n😀 é");
    EXPECT_EQ(FirstLine(Dir / "out.csv"), "Wave??, 0.01, 1");
}

TEST_F(Mode2EditsTest, FilesWithoutUsableDataKeepTheWaveAndTheTarget)
{
    CScriptedDialogs dialogs;
    struct SCase {
        const char* File;
        std::string Bytes;
        bool Target;
        std::string Message;  // after the path
    } cases[] = {
        {"headerless.csv", "0,0\r\n0.01,1.5\r\n", false, "の1行目に波形名と時間刻みがありません。"},
        {"nostep.csv", "wave\r\n0,1.5\r\n", false, "の1行目に波形名と時間刻みがありません。"},
        {"nosamples.csv", "wave,0.01,1\r\n", false, "に読み取れる波形データがありません。"},
        // A time step the time-step box would refuse, however small or large.
        {"tinystep.csv", "wave,1e-300,1\r\n0,1.5\r\n0.01,2\r\n", false,
         "の1行目の時間刻み（1e-300）が範囲外です。\n\n（0.00001 ～ 99.99999 までの範囲で指定してください。）"},
        {"hugestep.csv", "wave,1e300,1\r\n0,1.5\r\n0.01,2\r\n", false,
         "の1行目の時間刻み（1e+300）が範囲外です。\n\n（0.00001 ～ 99.99999 までの範囲で指定してください。）"},
        {"nameonly.csv", "goal\r\n", true, "に読み取れるスペクトルデータがありません。"},
        {"nopoints.csv", "goal\r\n1.0\r\nperiod,value\r\n\r\n", true, "に読み取れるスペクトルデータがありません。"},
        // Periods that are not positive numbers make no spectrum; the first such line is
        // named, counted as an editor counts (blank and skipped lines included).
        {"zeroperiod.csv", "goal\r\n1.0,100\r\n0,350\r\n", true, "の3行目の周期が正の数ではありません。"},
        {"negative.csv", "goal\r\n\r\nperiod,value\r\n-0.5,200\r\n0.1,300\r\n-1,1\r\n", true,
         "の4行目の周期が正の数ではありません。"},
        {"minuszero.csv", "goal\n1.0,100\n-0.0,100\n", true, "の3行目の周期が正の数ではありません。"},
        {"nan.csv", "goal\r\nnan,100\r\n0.5,200\r\n", true, "の2行目の周期が正の数ではありません。"},
        {"inf.csv", "goal\r\n1.0,100\r\ninf,200\r\n", true, "の3行目の周期が正の数ではありません。"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string path = Write(c.File, c.Bytes);
        dialogs.ChooseFile(QString::fromStdString(path));
        if (c.Target)
            Target.ReadTargetSpectrumCsv();
        else
            Seed.OnReadWaveCsv();
        ASSERT_FALSE(dialogs.Shown.empty());
        EXPECT_EQ(dialogs.Last().Text.toStdString(), path + c.Message);
        ExpectKept();
    }
}

TEST_F(Mode2EditsTest, LinesThatDoNotScanAreCountedAfterTheLoad)
{
    CScriptedDialogs dialogs;
    dialogs.ChooseFile(QString::fromStdString(Write("wave.csv", "seed,0.02,1\r\n0,1\r\n?\r\n0.02,2\r\n")));
    Seed.OnReadWaveCsv();
    EXPECT_EQ(Doc.Waves.GetSamples("seed"), (std::vector<double>{1.0, 2.0}));
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, "読み取れない行が1行あったため、読み飛ばしました。");
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Information);

    dialogs.ChooseFile(QString::fromStdString(Write("target.csv", "goal\r\n1,100\r\nx,y\r\n0.5\r\n\r\n0.1,400\r\n")));
    Target.ReadTargetSpectrumCsv();
    EXPECT_EQ(Doc.GetTargetSpectrumPeriods("goal"), (std::vector<double>{1.0, 0.1}));
    EXPECT_EQ(Target.Grid()->MaxRows(), 2);
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Last().Text, "読み取れない行が2行あったため、読み飛ばしました。");

    // A clean file tells nothing.
    dialogs.ChooseFile(QString::fromStdString(Write("clean.csv", "goal\r\n1,100\r\n")));
    Target.ReadTargetSpectrumCsv();
    EXPECT_EQ(dialogs.Shown.size(), 2u);
}

// A paste into the seed-wave grid of text that yields no number pastes nothing and says so:
// the wave, the target and the adjustment stay as they were.
TEST_F(Mode2EditsTest, APasteThatTakesNoValueSaysSoAndKeepsTheWaveAndItsAdjustment)
{
    const QString nothing = QString::fromUtf8(
        "貼り付けられる値がなかったため、何も貼り付けませんでした。\n\n"
        "（数値でない値や範囲外の値は貼り付けられません。小数点にカンマ（,）は使えません。）");
    for (const char* text : {"1,5\n2,5", "1,5\t2,5\n", "周期\t値"}) {
        SCOPED_TRACE(text);
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        CScriptedDialogs dialogs;
        Seed.Wave().GetDataGrid()->SetSelection(2, 1, 2, 1);
        Seed.OnGridPaste();
        EXPECT_EQ(dialogs.Texts(), std::vector<QString>{nothing});
        ExpectKept();
        EXPECT_FALSE(Doc.IsModified());
    }
}

// Lines read only in part (decimal commas, a third column) still load as the format reads
// them, and the user is told after the load, with the lines passed over, in one message.
TEST_F(Mode2EditsTest, LinesReadOnlyInPartAreToldAfterTheLoad)
{
    const std::string partly = "2つ目の数値より後ろにも文字がある行が2行あり、その部分は読み取っていません（最初は2行目）。"
                               "小数点にカンマ（,）を使っている可能性があります。";
    CScriptedDialogs dialogs;
    dialogs.ChooseFile(QString::fromStdString(Write("commas.csv", "seed,0.01,1\r\n0,00, 1,5\r\n0,01, -2,25\r\n")));
    Seed.OnReadWaveCsv();
    EXPECT_EQ(Doc.Waves.GetSamples("seed"), (std::vector<double>{0.0, 1.0}));
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text.toStdString(), partly);
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Information);

    dialogs.ChooseFile(
        QString::fromStdString(Write("third.csv", "goal\r\n1,100,a\r\nx\r\n0.5,200,b\r\n0.1,400\r\n")));
    Target.ReadTargetSpectrumCsv();
    EXPECT_EQ(Doc.GetTargetSpectrumValues("goal"), (std::vector<double>{100, 200, 400}));
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Last().Text.toStdString(), "読み取れない行が1行あったため、読み飛ばしました。\n" + partly);
}

}  // namespace

TEST_F(Mode2PagesTest, AGraphChosenAsThePageIsShownComputesItsSpectrumOnceBehindOneDialog)
{
    // The page's own compute on showing is still queued when the user chooses the spectrum
    // graph: it waits until that job is over (its dialog gone and its spectrum stored), then
    // finds nothing missing. It must not run in the moment between the dialog's going and the
    // job's return: it would find the spectrum still missing and start a job inside that one.
    zentrel_test::CQtMessageLog log;

    Seed.RefreshPage();
    Doc.SetWaveSamples("地震波形", SeedSamples());
    Seed.WorkerSettings.PauseMs = 0;
    Seed.RefreshPage();
    CProgressWatch watch;
    Seed.show();
    Seed.Wave().GraphTypeRadios[1]->setChecked(true);
    Seed.OnGraphType();
    ASSERT_TRUE(Seed.ComputeShownSpectrumPending());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Seed.ComputeShownSpectrumPending(); }));
    Seed.hide();

    EXPECT_TRUE(Doc.Waves.GetSpectrumComputed("地震波形"));
    EXPECT_EQ(watch.Shown, QStringList{QString::fromUtf8("加速度応答スペクトルの計算中です。")});
    EXPECT_FALSE(log.Contains(QStringLiteral("Recursive"))) << log.Messages.join(u'\n').toStdString();
}
