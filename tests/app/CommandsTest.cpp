// The application's own commands of the File, Settings and Help menus, run through the
// frame's actions with scripted questions and the real settings dialogs.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <fstream>
#include <functional>

#include "TestPaths.h"
#include "app/StartDialogAnswer.h"
#include "core/LoopbackHttpServer.h"
#include "gui/CellTyping.h"
#include "gui/GuiTestApp.h"
#include "gui/KeysTypedAhead.h"
#include "gui/ScriptedDialogs.h"
#include "gui/WhenShown.h"

#include "controls/CellHelpers.h"
#include "controls/ExpEdit.h"
#include "document/TessvanDoc.h"
#include "platform/Paths.h"
#include "shell/CommandIds.h"
#include "shell/DlgAdjustSetting.h"
#include "shell/MainFrame.h"
#include "shell/PageIds.h"
#include "shell/PaneFlow.h"
#include "shell/StartDialogs.h"
#include "shell/TessvanApp.h"
#include "shell/WorkPage.h"
#include "site/DlgFaultExploration.h"
#include "site/FrmField.h"
#include "pages/FrmBaseSpectrum.h"
#include "pages/FrmDamsiteWave.h"
#include "pages/FrmLowerSpectrum.h"
#include "pages/FrmOrigSeismicWave.h"
#include "platform/Archive.h"
#include "workflow/FrmFlowchart3.h"
#include "pages/FrmVisualization.h"
#include "controls/Spread.h"

namespace fs = std::filesystem;
using zentrel_test::AnswerStartDialog;
using zentrel_test::CScriptedDialogs;
using zentrel_test::CTempDir;
using zentrel_test::TypeIntoCell;
using zentrel_test::WhenShown;

namespace {

// Replaces the field's text as a user would, and leaves the focus in the field. The typed value is
// therefore not yet committed when this returns; what the caller does next decides that.
void TypeInto(CExpEdit* edit, const QString& text)
{
    edit->setFocus(Qt::TabFocusReason);
    // Lets anything queued by the focus change run first, so that it cannot disturb the selection
    // made on the next line.
    QApplication::processEvents();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// A page that counts its refreshes in place of a placeholder page.
class CCountingPage : public CWorkPage {
public:
    CCountingPage(int id, QWidget* parent) : CWorkPage(id, "CountingPage", parent) {}
    void RefreshPage() override { ++Refreshes; }
    int Refreshes = 0;
};

// Swaps the page in one slot for a counting one that takes over its page id, window id, parent and
// document, so the application can go on addressing it as before.
CCountingPage* ReplacePage(CTessvanApp& app, PageIndex index)
{
    CWorkPage* old = app.Pages[index];
    auto* page = new CCountingPage(old->PageId(), old->parentWidget());
    page->SetWindowId(old->WindowId());
    page->SetDocument(old->GetDocument());
    app.Pages[index] = page;
    // Deleted last: its ids, parent and document are read above, and by now the slot already
    // points to the new page.
    delete old;
    return page;
}

// Starts the whole application for each test on a temporary program folder and temporary settings,
// with callbacks standing in for the online probe, the process end, the update check and the
// desktop.
class CommandsTest : public zentrel_test::CGuiTest {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        // Format, path and names must be in place before the application starts, because a
        // default-constructed QSettings picks its file from them. Without this the tests would
        // read and write the user's real settings.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(m_settings.Path().string()));
        QCoreApplication::setOrganizationName(QStringLiteral("Orvik"));
        QCoreApplication::setApplicationName(QStringLiteral("Zentrel"));
        // Copied, not used in place, because tests write into the program folder, for instance a
        // manual under SystemData.
        for (const char* folder : {"LowSpec", "DamCoef", "SystemData"})
            fs::copy(zentrel_test::ProgramDir() / folder, m_program / folder, fs::copy_options::recursive);
        zplat::SetProgramFolderForTesting(m_program.Path());
        // Both service addresses point at a local port obtained as unused, so a request that slips
        // through should be refused at once and not reach the network.
        const std::string refused = "http://127.0.0.1:" + std::to_string(zentrel_test::CLoopbackHttpServer::UnusedPort());
        qputenv("ZENTREL_TILE_URL", QByteArray::fromStdString(refused));
        qputenv("ZENTREL_JSHIS_URL", QByteArray::fromStdString(refused));

        CTessvanApp::SOptions options;
        // The lock lies in the test's own folder, so it does not collide with a running copy of
        // the program.
        options.InstanceLockPath = QString::fromStdString((m_program / "instance.lock").string());
        options.SplashMilliseconds = 0;
        options.OnlineProbe = [] { return false; };
        // Does nothing, so a request to end the process cannot take the test runner down with it.
        options.EndProcess = [](int) {};
        // Notes who asked for the check: true for the user's command, false for the start of the
        // program.
        options.UpdateChecker = [this](bool fromUser) { UpdateChecks.push_back(fromUser); };
        options.OpenWithDesktop = [this](const QString& path) { Opened.push_back(path); };
        m_app = std::make_unique<CTessvanApp>(options);
        // Must exist before InitInstance, since the start dialog is answered while that call is
        // still running.
        const auto answerer = AnswerStartDialog(1);
        ASSERT_TRUE(m_app->InitInstance());
        // Borrowed from the application, so it must not be used once m_app has been reset.
        m_doc = m_app->Document();
    }

    void TearDown() override
    {
        // The application goes first, while the program folder it was started with is still the
        // temporary one; the override is lifted afterwards.
        m_app.reset();
        zplat::SetProgramFolderForTesting({});
        // A global that would otherwise carry a test's value into the next one.
        OnlineMode = false;
    }

    // Runs a menu command the way the frame does. A dialog the command opens runs inside
    // trigger(), so scripted answers have to be in place before this is called.
    void Trigger(int commandId)
    {
        // Enabled states are brought up to date first, because the tests change the document
        // directly.
        m_app->MainFrame()->UpdateCommandStates();
        QAction* action = m_app->MainFrame()->CommandAction(commandId);
        ASSERT_NE(action, nullptr);
        // QAction::trigger() does nothing on a disabled action, so without this check a test could
        // go on as if the command had run.
        ASSERT_TRUE(action->isEnabled()) << commandId;
        action->trigger();
    }

    // A registered wave; `adjusted` gives it adjustment results.
    void AddWave(const std::string& name, bool adjusted)
    {
        m_doc->Waves.Add(name);
        // Looked up after Add and then filled directly, which lets a test set up adjustment
        // results without running an adjustment.
        CWaveRecord& wave = *m_doc->Waves.Find(name);
        wave.TimeStep = 0.01;
        wave.Samples = {1.0, -2.0, 3.0};
        // The three flags go together: a wave added as not adjusted is not an adopted seed either.
        wave.SeedChosen = adjusted;
        wave.AdjustEnabled = adjusted;
        wave.Adjusted = adjusted;
        if (adjusted) {
            wave.AdjustedSamples = {1.5, -2.5, 3.5};
            wave.AdjustedSpectrumPeriods = {1.0, 0.1};
            wave.AdjustedSpectrumValues = {300.0, 500.0};
        }
    }

    // A fetched fault of two segments, the second one's equivalent-distance curve chosen as
    // the base spectrum when `chosen`.
    void AddFault(bool chosen)
    {
        CFaultRecord& fault = m_doc->FaultRecords.emplace_back();
        fault.Name = "テスト断層";
        fault.SegmentCount = 2;
        // The two lists hold one entry per segment, so their length has to match SegmentCount.
        fault.ShortestBaseChosen = {false, false};
        fault.EquivalentBaseChosen = {false, chosen};
        if (chosen)
            m_doc->BaseSpectrumName = "テスト断層(等価震源距離)";
    }

    // Both folders are declared before m_app, and members are destroyed in reverse order, so they
    // outlast the application that uses them.
    CTempDir m_program;
    CTempDir m_settings;
    std::unique_ptr<CTessvanApp> m_app;
    CTessvanDoc* m_doc = nullptr;
    // One entry per check started, in order; the first comes from InitInstance in SetUp.
    std::vector<bool> UpdateChecks;
    std::vector<QString> Opened;
};

const QString kAdjustedQuestion =
    QStringLiteral("振幅調整をしていますがよろしいですか？\n\n振幅調整の設定を変更した場合、振幅調整が再度必要になります。");

}  // namespace

TEST_F(CommandsTest, AdjustSettingsAskOnlyWhenAWaveIsAdjustedAndResetItsResults)
{
    // One row per path through the command; the last three fields are what the row expects to see.
    struct Case {
        const char* name;
        bool waves;
        bool adjusted;
        zgui::MsgResult answer;  // to the question, when one comes
        bool pressOk;            // in the dialog
        bool asked;
        bool dialogShown;
        bool resetDone;
    };
    const Case cases[] = {
        {"no wave", false, false, zgui::MsgResult::No, true, false, true, false},
        {"waves, none adjusted", true, false, zgui::MsgResult::No, true, false, true, false},
        {"adjusted, No", true, true, zgui::MsgResult::No, true, true, false, false},
        {"adjusted, Yes then OK", true, true, zgui::MsgResult::Yes, true, true, true, true},
        // The results go only with new settings: Cancel in the dialog keeps them.
        {"adjusted, Yes then Cancel", true, true, zgui::MsgResult::Yes, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one application, so waves, settings and the modified flag are put back to
        // known values before each.
        m_doc->ClearWaves();
        m_doc->IterationCount = 100;
        m_doc->Tolerance = 0.05;
        if (c.waves) {
            AddWave("波形1", false);
            AddWave("波形2", c.adjusted);
        }
        m_doc->SetModifiedFlag(false);
        CScriptedDialogs dialogs;
        // Scripted for every row, even those that expect no question; there the answer stays
        // unused and Shown has to be empty.
        dialogs.Answer(c.answer);
        int shown = 0;
        const auto answerer = WhenShown<CDlgAdjustSetting>(
            [&](CDlgAdjustSetting* dialog) {
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("振幅調整の設定"));
                EXPECT_EQ(dialog->CountEdit()->text(), QStringLiteral("100"));
                // The tolerance is stored as a fraction and edited in percent: 0.05 shows as 5.00,
                // and the 2.5 typed below is stored as 0.025.
                EXPECT_EQ(dialog->ToleranceEdit()->text(), QStringLiteral("5.00"));
                TypeInto(dialog->CountEdit(), QStringLiteral("250"));
                TypeInto(dialog->ToleranceEdit(), QStringLiteral("2.5"));
                QTest::mouseClick(c.pressOk ? dialog->OkButton() : dialog->CancelButton(), Qt::LeftButton);
            },
            &shown);
        Trigger(ID_SETTING_ADJUST);

        EXPECT_EQ(shown, c.dialogShown ? 1 : 0);
        if (c.asked) {
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Last().Text, kAdjustedQuestion);
            EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
            EXPECT_EQ(dialogs.Last().Buttons, zgui::MsgButtons::YesNo);
        } else {
            EXPECT_TRUE(dialogs.Shown.empty());
        }
        // New values reach the document only if the dialog came up and was closed with OK. In the
        // "adjusted, No" row pressOk is true but no dialog appears, so 100 and 0.05 stay.
        const bool stored = c.dialogShown && c.pressOk;
        EXPECT_EQ(m_doc->IterationCount, stored ? 250 : 100);
        EXPECT_DOUBLE_EQ(m_doc->Tolerance, stored ? 0.025 : 0.05);
        EXPECT_EQ(m_doc->IsModified(), stored || c.resetDone);
        if (c.adjusted) {
            const CWaveRecord* wave = m_doc->Waves.Find("波形2");
            ASSERT_NE(wave, nullptr);
            // The flags and the three result lists must change together: either the wave is still
            // adjusted and has its data, or it is not and they are empty.
            EXPECT_EQ(wave->Adjusted, !c.resetDone);
            EXPECT_EQ(wave->AdjustEnabled, !c.resetDone);
            EXPECT_EQ(wave->AdjustedSamples.empty(), c.resetDone);
            EXPECT_EQ(wave->AdjustedSpectrumPeriods.empty(), c.resetDone);
            EXPECT_EQ(wave->AdjustedSpectrumValues.empty(), c.resetDone);
            EXPECT_TRUE(wave->SeedChosen) << "the adopted seed wave is kept";
            EXPECT_EQ(wave->Samples, (std::vector<double>{1.0, -2.0, 3.0}));
        }
    }
}

TEST_F(CommandsTest, FaultParametersAskBeforeClearingFetchedFaults)
{
    // Counting pages take the slots of the two pages that are to be refreshed after a clear, so
    // the number of refreshes can be checked.
    CCountingPage* search = ReplacePage(*m_app, kPageMakeSeismicWave1);
    CCountingPage* attenuation = ReplacePage(*m_app, kPageMakeSeismicWave2);
    // The text spells out the parameters the document holds at the start. It prints the evaluation
    // parameter with six decimals, whereas the dialog's field shows the same 0.6 with seven.
    const QString firstQuestion = QStringLiteral(
        "既に断層データを取得済みですがよろしいですか？\n\n取得済みの断層データはクリアされます。"
        "\n\n現在以下のパラメータが設定されています。\n超過確率しきい値：震度6弱"
        "\n評価パラメータ(カタストロフ重視度)：0.600000\n想定地震コード：条件付超過確率"
        "\n地図バージョン(被害地検索)：2019年版\n地図バージョン(地震活動モデル)：2019年版"
        "\n確率ケース：平均ケース\n発生確率評価期間：30年");
    // Comes after the first question, and only if the chosen base spectrum belongs to a fetched
    // fault; it names that base.
    const QString baseQuestion = QStringLiteral(
        "既に基準スペクトルとして「テスト断層(等価震源距離)」を選択済みですがよろしいですか？\n\n"
        "変更した場合、原種波形の選択、振幅調整が再度必要になります。");

    // The answers are used up in order, and questions lists the texts expected in that same order.
    // A No ends the sequence before the dialog.
    struct Case {
        const char* name;
        bool fault;
        bool chosen;
        std::vector<zgui::MsgResult> answers;
        std::vector<QString> questions;
        bool dialogOk;
        bool cleared;
        bool dialogShown;
    };
    // The faults (and a base chosen among them) go only when new parameters are given: a
    // cancelled dialog leaves everything as it was.
    const Case cases[] = {
        {"no fault", false, false, {}, {}, false, false, true},
        {"faults, No", true, false, {zgui::MsgResult::No}, {firstQuestion}, true, false, false},
        {"faults, Yes, Cancel", true, false, {zgui::MsgResult::Yes}, {firstQuestion}, false, false, true},
        {"faults, Yes, OK", true, false, {zgui::MsgResult::Yes}, {firstQuestion}, true, true, true},
        {"base chosen, Yes then No", true, true, {zgui::MsgResult::Yes, zgui::MsgResult::No},
         {firstQuestion, baseQuestion}, true, false, false},
        {"base chosen, Yes twice, Cancel", true, true, {zgui::MsgResult::Yes, zgui::MsgResult::Yes},
         {firstQuestion, baseQuestion}, false, false, true},
        {"base chosen, Yes twice, OK", true, true, {zgui::MsgResult::Yes, zgui::MsgResult::Yes},
         {firstQuestion, baseQuestion}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc->FaultRecords.clear();
        m_doc->BaseSpectrumName.clear();
        if (c.fault)
            AddFault(c.chosen);
        m_doc->SetModifiedFlag(false);
        search->Refreshes = 0;
        attenuation->Refreshes = 0;
        CScriptedDialogs dialogs;
        for (zgui::MsgResult answer : c.answers)
            dialogs.Answer(answer);
        int shown = 0;
        const auto answerer = WhenShown<CDlgFaultExploration>(
            [&c](CDlgFaultExploration* dialog) {
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("断層APIパラメータ設定"));
                QTest::mouseClick(c.dialogOk ? dialog->OkButton() : dialog->CancelButton(), Qt::LeftButton);
            },
            &shown);
        Trigger(ID_SETTING_FAULT_API);

        EXPECT_EQ(dialogs.Texts(), c.questions);
        for (const auto& question : dialogs.Shown) {
            EXPECT_EQ(question.Icon, zgui::MsgIcon::Warning);
            EXPECT_EQ(question.Buttons, zgui::MsgButtons::YesNo);
        }
        // Counts questions that found no scripted answer, so zero means the command asked nothing
        // beyond the row's list.
        EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
        EXPECT_EQ(shown, c.dialogShown ? 1 : 0);
        // Empty either because the faults were cleared or because the row started without any.
        EXPECT_EQ(m_doc->FaultRecords.empty(), c.cleared || !c.fault);
        // Exactly one refresh per page after a clear, and none when the faults stay.
        EXPECT_EQ(search->Refreshes, c.cleared ? 1 : 0);
        EXPECT_EQ(attenuation->Refreshes, c.cleared ? 1 : 0);
        // A row without a chosen base starts with an empty name; with one, the name must go
        // together with the faults it came from.
        EXPECT_EQ(m_doc->BaseSpectrumName.empty(), !c.chosen || c.cleared);
        // OK alone is not enough. The row "faults, No" has dialogOk true, but its dialog is not
        // shown, so the document must stay unmodified.
        EXPECT_EQ(m_doc->IsModified(), c.cleared || (c.dialogOk && c.dialogShown));
    }
}

TEST_F(CommandsTest, FaultParametersOkWritesTheSevenValuesBack)
{
    CScriptedDialogs dialogs;
    m_doc->SetModifiedFlag(false);
    int shown = 0;
    const auto answerer = WhenShown<CDlgFaultExploration>(
        [](CDlgFaultExploration* dialog) {
            EXPECT_EQ(dialog->ParameterEdit()->text(), QStringLiteral("0.6000000"));
            EXPECT_EQ(dialog->IntensityGroup()->checkedId(), 2);
            // Each of the four groups is moved to another button, so that the stored indices show
            // what was written back.
            QTest::mouseClick(dialog->IntensityGroup()->button(0), Qt::LeftButton);
            QTest::mouseClick(dialog->ScenarioGroup()->button(1), Qt::LeftButton);
            QTest::mouseClick(dialog->CaseGroup()->button(1), Qt::LeftButton);
            QTest::mouseClick(dialog->PeriodGroup()->button(1), Qt::LeftButton);
            TypeInto(dialog->ParameterEdit(), QStringLiteral("-0.3"));
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        },
        &shown);
    Trigger(ID_SETTING_FAULT_API);
    EXPECT_EQ(shown, 1);
    // No fault has been fetched in this test, so the command goes straight to the dialog.
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(m_doc->IntensityThresholdIndex, 0);
    EXPECT_DOUBLE_EQ(m_doc->EvaluationParameter, -0.3);
    EXPECT_EQ(m_doc->ScenarioIndex, 1);
    // The two map versions are not touched in the dialog, and both have to come back as 13.
    EXPECT_EQ(m_doc->SearchVersionIndex, 13);
    EXPECT_EQ(m_doc->ModelVersionIndex, 13);
    EXPECT_EQ(m_doc->CaseIndex, 1);
    EXPECT_EQ(m_doc->PeriodIndex, 1);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(CommandsTest, RecentProjectListKeepsTheTenLatestNewestFirst)
{
    CScriptedDialogs dialogs;
    std::vector<QString> paths;
    // Twelve files for a list of ten, so that the two oldest have to drop out. They are written
    // beforehand because the open command needs real files.
    for (int i = 0; i < 12; ++i) {
        const fs::path path = m_program / ("p" + std::to_string(i) + ".zntl");
        ASSERT_TRUE(m_doc->OnSaveDocument(path));
        paths.push_back(QString::fromStdString(path.string()));
    }
    for (const QString& path : paths) {
        // The file is scripted before the trigger, since the file dialog is asked for while the
        // command runs.
        dialogs.ChooseFile(path);
        Trigger(ID_FILE_OPEN);
    }
    QStringList expected;
    // Newest first: p11 down to p2 makes ten entries, and p0 and p1 are gone.
    for (int i = 11; i >= 2; --i)
        expected << paths[static_cast<size_t>(i)];
    EXPECT_EQ(m_app->RecentFiles(), expected);
    CMainFrame* frame = m_app->MainFrame();
    // The entries have consecutive command ids, so offset 9 is the tenth entry and offset 10 must
    // not exist.
    EXPECT_NE(frame->CommandAction(ID_FILE_MRU_FILE1 + 9), nullptr);
    EXPECT_EQ(frame->CommandAction(ID_FILE_MRU_FILE1 + 10), nullptr);

    // Opening an entry again moves it to the top without a second copy.
    Trigger(ID_FILE_MRU_FILE1 + 9);
    EXPECT_EQ(m_app->RecentFiles().size(), 10);
    // Offset 9 was the oldest entry, p2, which now leads the list.
    EXPECT_EQ(m_app->RecentFiles().front(), paths[2]);
    EXPECT_EQ(m_app->RecentFiles().count(paths[2]), 1);
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("p2.zntl - ")));
    // Declining to save the modified project keeps the entry (and the project).
    m_doc->SetModifiedFlag(true);
    dialogs.Answer(zgui::MsgResult::Cancel);
    // With p2 at the top, offset 1 is p11. Cancelling the save question must leave p11 at that
    // place and p2 open.
    Trigger(ID_FILE_MRU_FILE1 + 1);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Buttons, zgui::MsgButtons::YesNoCancel);
    EXPECT_EQ(m_app->RecentFiles().size(), 10);
    EXPECT_EQ(m_app->RecentFiles().at(1), paths[11]);
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("p2.zntl - ")));
    EXPECT_TRUE(m_doc->IsModified());
    m_doc->SetModifiedFlag(false);

    // The list outlives the program.
    QSettings settings;
    // Read through a fresh QSettings, which shows that the list was really stored. The order is
    // now p2, p11, p10 and so on, so File10 is p3.
    EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(), paths[2]);
    EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File10")).toString(), paths[3]);
    EXPECT_FALSE(settings.contains(QStringLiteral("Recent File List/File11")));
}

TEST_F(CommandsTest, ProjectDialogsOpenWhereTheLastProjectWasChosen)
{
    CScriptedDialogs dialogs;
    const QString home = QDir::homePath();
    // A new project: the save dialog suggests its name in the home folder, never the
    // process's working folder.
    dialogs.CancelFile();
    Trigger(ID_FILE_SAVE_AS);
    // Cancelled requests are recorded as well, so the index counts the dialogs: 0 is this save, 1
    // the save that follows and 2 the open.
    ASSERT_EQ(dialogs.FilesAsked.size(), 1u);
    EXPECT_EQ(QFileInfo(dialogs.FilesAsked[0].Request.InitialPath).absolutePath(), home);

    // Saved into a folder of its own: the open dialog then starts there, also after a restart
    // of the dialog layer (the folder is kept in the settings).
    CTempDir projects;
    const QString saved = QString::fromStdString((projects / "dam.zntl").string());
    dialogs.ChooseFile(saved);
    Trigger(ID_FILE_SAVE_AS);
    dialogs.CancelFile();
    Trigger(ID_FILE_OPEN);
    ASSERT_EQ(dialogs.FilesAsked.size(), 3u);
    EXPECT_EQ(dialogs.FilesAsked[2].Request.InitialPath, QString::fromStdString(projects.Path().string()));
    // The folder has to be in the settings themselves, not just in memory, for it to survive a
    // restart.
    EXPECT_EQ(QSettings().value(QStringLiteral("Folders/Project")).toString(),
              QString::fromStdString(projects.Path().string()));

    // Other kinds of file start, the first time, in the open project's folder.
    EXPECT_EQ(zgui::InitialFolder(QStringLiteral("WaveCsv")), QString::fromStdString(projects.Path().string()));
}

TEST_F(CommandsTest, HelpCommandsManualUpdateCheckAndAbout)
{
    CScriptedDialogs dialogs;
    // No manual: nothing is opened, and the command says where the manual is looked for.
    Trigger(ID_HELP_MANUAL);
    // Checked on the recording callback, so no viewer is started during the test.
    EXPECT_TRUE(Opened.empty());
    ASSERT_EQ(dialogs.Texts(), std::vector<QString>{QStringLiteral("取り扱い説明書（SystemData/manual.pdf）がありません。")});
    dialogs.Shown.clear();
    const fs::path manual = m_program / "SystemData" / "manual.pdf";
    // The temporary stream closes the file at the end of the statement, so it is complete before
    // the command looks for it.
    std::ofstream(manual) << "%PDF-1.4";
    Trigger(ID_HELP_MANUAL);
    ASSERT_EQ(Opened.size(), 1u);
    // Compared as paths, not as text, so the style of the separators plays no part.
    EXPECT_EQ(fs::path(Opened[0].toStdString()), manual);

    // The update checker is started from the user's command; start-up started it silently.
    Trigger(ID_HELP_UPDATE);
    // The false comes from the application's start in SetUp, the true from the command just run.
    EXPECT_EQ(UpdateChecks, (std::vector<bool>{false, true}));

    int shown = 0;
    const auto answerer = WhenShown<CAboutDlg>([](CAboutDlg* about) { about->accept(); }, &shown);
    Trigger(ID_APP_ABOUT);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(CommandsTest, SettingsCommandsFollowTheWorkMode)
{
    CMainFrame* frame = m_app->MainFrame();
    for (bool analysis : {true, false}) {
        m_doc->WorkMode = analysis;
        // WorkMode is set directly on the document, so the command states have to be brought up to
        // date by hand before they are read.
        frame->UpdateCommandStates();
        EXPECT_EQ(frame->CommandAction(ID_SETTING_FAULT_API)->isEnabled(), analysis);
        // The adjustment settings stay available in both modes, unlike the fault parameters.
        EXPECT_TRUE(frame->CommandAction(ID_SETTING_ADJUST)->isEnabled());
    }
}

// Does without the fixture, because that one supplies an update checker. Here the option is left
// unset, and InitInstance is not run.
TEST(UpdateCheckTest, WithoutACheckerTheUserIsToldThatNoUpdatesAreLookedFor)
{
    zentrel_test::GuiApp();
    CTempDir program;
    zplat::SetProgramFolderForTesting(program.Path());
    CTessvanApp::SOptions options;
    options.InstanceLockPath = QString::fromStdString((program / "instance.lock").string());
    CTessvanApp app(options);
    CScriptedDialogs dialogs;
    // At start-up the missing checker is passed over; the user's command is answered.
    app.StartUpdateCheck(false);
    EXPECT_TRUE(dialogs.Shown.empty());
    app.StartUpdateCheck(true);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("このバージョンではアップデートの確認を行いません。\n\n"
                                                  "新しいバージョンは配布元でご確認ください。"));
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Information);
    // Lifted by hand, since no fixture does it here and the temporary folder is about to
    // disappear.
    zplat::SetProgramFolderForTesting({});
}

TEST_F(CommandsTest, HelpWebPagesAreOfferedOnlyForAWebAddress)
{
    CMainFrame* frame = m_app->MainFrame();
    struct Case {
        const char* address;
        bool enabled;
    };
    const Case cases[] = {{"", false},
                          {"file:///etc/passwd", false},
                          {"not an address", false},
                          {"https://", false},
                          {"https://example.com/support", true},
                          {"http://example.com", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Both keys get the same address, so one row checks both commands.
        QSettings().setValue(QStringLiteral("Help/SupportUrl"), QString::fromUtf8(c.address));
        QSettings().setValue(QStringLiteral("Help/InfoServiceUrl"), QString::fromUtf8(c.address));
        frame->UpdateCommandStates();
        EXPECT_EQ(frame->CommandAction(ID_HELP_SUPPORT)->isEnabled(), c.enabled);
        EXPECT_EQ(frame->CommandAction(ID_HELP_INFO_SERVICE)->isEnabled(), c.enabled);
    }
}

TEST_F(CommandsTest, AdjustSettingsOkMakesTheShownResultPageFollowAndItsExportRefuseTheDiscardedWave)
{
    AddWave("波形1", false);
    AddWave("波形2", true);
    // The second wave carries results, so the page has something to lose when the settings are
    // confirmed.
    auto* page = m_app->Page<CFrmVisualization>(kPageVisualization);
    ASSERT_NE(m_app->SwitchPage(ID_PAGE_VISUALIZATION), nullptr);
    ASSERT_EQ(m_app->ActiveView(), page);
    // The starting point: unless the button is enabled now, finding it disabled later would prove
    // nothing.
    EXPECT_TRUE(page->ExportAdjustedButton->isEnabled());

    CScriptedDialogs dialogs;
    dialogs.AnswerYes();
    int shown = 0;
    // OK is pressed without any edit, so the results are discarded even when the same values are
    // confirmed again.
    const auto answerer =
        WhenShown<CDlgAdjustSetting>([](CDlgAdjustSetting* dialog) { dialog->OkButton()->click(); }, &shown);
    Trigger(ID_SETTING_ADJUST);
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(m_doc->Waves.Find("波形2")->AdjustedSamples.empty());

    // The page shows at once that the adjusted wave is gone.
    EXPECT_EQ(m_app->ActiveView(), page);
    EXPECT_FALSE(page->ExportAdjustedButton->isEnabled());
    // The check box must be unticked as well as disabled, so the page does not claim to show a
    // wave that is gone.
    EXPECT_FALSE(page->AdjustedCheck->isEnabled());
    EXPECT_FALSE(page->AdjustedCheck->isChecked());

    // Even when asked directly, the export writes nothing the project no longer holds.
    dialogs.Shown.clear();
    // Called directly because the disabled button would not pass a click on; the handler has to
    // check the data for itself.
    page->OnExportAdjustedWave();
    EXPECT_TRUE(dialogs.FilesAsked.empty());
    ASSERT_EQ(dialogs.Texts(), std::vector<QString>{QStringLiteral("調整後波形のデータがありません。")});
    // The adopted seed wave is still there and still exported.
    dialogs.Shown.clear();
    dialogs.CancelFile();
    page->OnExportSeedWave();
    // A request for a file name shows that this export got past its data check; it is cancelled,
    // so nothing is written.
    EXPECT_EQ(dialogs.FilesAsked.size(), 1u);
    EXPECT_TRUE(dialogs.Shown.empty());
}

namespace {

// The registration page shown with one wave of time step 0.01 and the window active.
CFrmOrigSeismicWave* ShowRegistrationPage(CTessvanApp& app)
{
    CTessvanDoc* doc = app.Document();
    auto* page = app.Page<CFrmOrigSeismicWave>(kPageOrigSeismicWave);
    // Waves are added to the document behind the page's back, so it has to be refreshed before it
    // is shown.
    page->RefreshPage();
    app.EnableStepButtons();
    // Set by hand to a known step, so that a refused step change can be recognised by the value
    // still being 2.
    app.GetPaneFlow()->MakeFlowPanel()->CurrentStep = 2;
    EXPECT_NE(app.SwitchPage(ID_PAGE_ORIG_SEISMIC_WAVE), nullptr);
    // Cleared after the page is up, so that a later mark comes from the test's own action.
    doc->SetModifiedFlag(false);
    app.MainFrame()->activateWindow();
    // EXPECT and not ASSERT: a fatal assertion needs a function returning void, and this one
    // returns the page.
    EXPECT_TRUE(QTest::qWaitForWindowActive(app.MainFrame()));
    return page;
}

}  // namespace

TEST_F(CommandsTest, ATypedTimeStepIsCommittedOrRefusedBeforeEveryActionThatLeavesIt)
{
    AddWave("波形1", false);
    CFrmOrigSeismicWave* page = ShowRegistrationPage(*m_app);
    // A real project: the open path reads the file before it asks to leave the open one.
    const QString dropped = QString::fromStdString((zentrel_test::FixtureDir() / "projects" / "new-project.zntl").string());
    CDlgMakeSeismicWaveFlow* steps = m_app->GetPaneFlow()->MakeFlowPanel();

    // Each action is ended early by the first question it asks (Cancel), so that only the
    // commit of the typed value shows.
    struct Action {
        const char* name;
        std::function<void()> run;
    };
    const Action actions[] = {
        {"Save", [&] { Trigger(ID_FILE_SAVE); }},
        {"Save As", [&] { Trigger(ID_FILE_SAVE_AS); }},
        {"New", [&] { Trigger(ID_FILE_NEW); }},
        {"Open", [&] { Trigger(ID_FILE_OPEN); }},
        {"Close", [&] { m_app->MainFrame()->close(); }},
        {"Drop", [&] { m_app->OnDropFiles({dropped}); }},
        {"Step button", [&] { QTest::mouseClick(steps->StepButton(0), Qt::LeftButton); }},
    };
    for (const Action& action : actions) {
        // 0.02 has to be taken over, while 0 is not a possible time step and has to be refused.
        for (const bool valid : {true, false}) {
            SCOPED_TRACE(std::string(action.name) + (valid ? ", 0.02" : ", 0"));
            // Put back for each pass, since an accepted 0.02 would otherwise remain for the next
            // one.
            m_doc->Waves.SetTimeStep("波形1", 0.01);
            // A refused pass ends on the field page, so the registration page has to be brought
            // back before typing.
            ShowRegistrationPage(*m_app);
            CScriptedDialogs dialogs;
            dialogs.Answer(zgui::MsgResult::Cancel);
            TypeInto(page->TimeStepEdit, valid ? QStringLiteral("0.02") : QStringLiteral("0"));
            action.run();
            // Lets queued work run, so that a late commit or message shows up before the checks.
            QApplication::processEvents();

            if (valid) {
                // The typed value is kept even though the action itself was cancelled: the commit
                // comes before the action's question.
                EXPECT_DOUBLE_EQ(m_doc->GetWaveTimeStep("波形1"), 0.02) << "the value on screen is the project's";
                EXPECT_TRUE(m_doc->IsModified());
                continue;
            }
            // Refused on its own page, with the page's error, before the action asked anything.
            EXPECT_DOUBLE_EQ(m_doc->GetWaveTimeStep("波形1"), 0.01);
            // Exactly one message, the page's own error, which shows that the action stopped
            // before it could ask anything.
            EXPECT_EQ(dialogs.Texts(), std::vector<QString>{QStringLiteral("時間間隔の入力エラーです。")});
            EXPECT_TRUE(dialogs.FilesAsked.empty());
            EXPECT_EQ(m_app->ActiveView(), page);
            EXPECT_EQ(steps->CurrentStep, 2);
            EXPECT_TRUE(m_app->MainFrame()->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), page->TimeStepEdit);
            // The field falls back to the stored 0.01, shown with five decimals, so it no longer
            // holds a value that blocks leaving.
            EXPECT_EQ(page->TimeStepEdit->text(), QStringLiteral("0.01000"));
            // Nothing is left over to pop up later on another page.
            dialogs.Shown.clear();
            QTest::mouseClick(steps->StepButton(0), Qt::LeftButton);
            // The same step button that would have been refused with 0 in the field now works.
            EXPECT_EQ(m_app->ActiveView(), m_app->Pages[kPageField]);
            EXPECT_TRUE(dialogs.Shown.empty());
        }
    }
}

TEST_F(CommandsTest, AnOpenCellEditorIsCommittedBeforeSaveAndClose)
{
    CTempDir projects;
    const QString path = QString::fromStdString((projects / "site.zntl").string());
    auto* field = m_app->Page<CFrmField>(kPageField);
    ASSERT_EQ(m_app->ActiveView(), field);
    m_app->MainFrame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->MainFrame()));
    m_doc->SetModifiedFlag(false);

    // Types a title through the cell editor and stops there, without Enter, so the text exists
    // only in the editor until something commits it.
    auto typeTitle = [&](const QString& text) {
        CSpread7* grid = field->ProjectGrid();
        grid->setFocus();
        grid->Activate(1, 1);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor != nullptr && grid->isAncestorOf(editor));
        // Selects the old text first, so that the typing replaces it and does not add to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    };

    CScriptedDialogs dialogs;
    typeTitle(QStringLiteral("Dam A"));
    // The project has no file yet, so the save command asks for one.
    dialogs.ChooseFile(path);
    Trigger(ID_FILE_SAVE);
    EXPECT_EQ(m_doc->ProjectTitle, "Dam A");
    EXPECT_FALSE(m_doc->IsModified());
    // A second document reads the file back, so the check covers what was written and not what is
    // in memory.
    CTessvanDoc reread(nullptr);
    ASSERT_TRUE(reread.OnOpenDocument(path.toStdString()));
    EXPECT_EQ(reread.ProjectTitle, "Dam A") << "the saved file holds what the screen showed";

    // Closing with a title still in the editor asks to save it.
    typeTitle(QStringLiteral("Dam B"));
    dialogs.Answer(zgui::MsgResult::Cancel);
    // The document was unmodified after the save, so the question below can come only from the
    // title that closing has just committed.
    m_app->MainFrame()->close();
    EXPECT_EQ(m_doc->ProjectTitle, "Dam B");
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Buttons, zgui::MsgButtons::YesNoCancel);
    // Cancel ends the closing, but the new title stays in the document.
    EXPECT_TRUE(m_app->MainFrame()->isVisible());
}

TEST_F(CommandsTest, ATypedWaveNameIsCommittedBeforeSave)
{
    AddWave("波形1", false);
    CFrmOrigSeismicWave* page = ShowRegistrationPage(*m_app);
    CScriptedDialogs dialogs;
    page->WaveCombo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    page->WaveCombo->lineEdit()->selectAll();
    // The keys go to whichever widget holds the focus, since a combo box may pass it on to its
    // line edit.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Renamed"));
    Trigger(ID_FILE_SAVE);
    EXPECT_EQ(m_doc->GetWaveNames(), std::vector<std::string>{"Renamed"});
    // No file name is scripted, so what is checked here is that the command got as far as asking
    // for one, with the name already committed.
    EXPECT_EQ(dialogs.FilesAsked.size(), 1u);
}

namespace {

// The document as it would be written to a project, built in memory. Comparing two of these finds
// a change in anything that is serialized, without naming the fields.
std::vector<std::uint8_t> ProjectBytes(const CTessvanDoc& doc)
{
    zplat::CArchiveWriter writer;
    doc.Serialize(writer);
    return writer.Bytes();
}

// Makes the cell the active one and presses Space on it, so the grid treats the tick as the user's
// and its handlers run.
void PressSpaceOn(CSpread7* grid, int col, int row)
{
    grid->setFocus();
    grid->Activate(col, row);
    QTest::keyClick(grid, Qt::Key_Space);
}

}  // namespace

TEST_F(CommandsTest, KeysTypedAheadOfAQuestionThatDiscardsWorkLeaveTheProjectAsItWas)
{
    // Every question whose Yes discards work, asked in the real box: the keys a quick typist
    // sent on (a digit, then Enter or Space) arrive before anyone could read it. They must
    // answer the keeping way, so the project stays byte for byte as it was.
    const fs::path cached = zplat::WorkFolder() / "_cache" / "kept.png";
    struct SCase {
        const char* Name;
        int Page;  // shown before the action; 0: the page the app shows
        std::function<void(CTessvanApp&)> Act;
        std::function<void()> Setup = nullptr;  // beyond the common state
    };
    // Reads the slot when called, not when the table is built. The casts in the table are
    // unchecked, so each index has to match the type it is cast to.
    const auto page = [this](PageIndex index) { return m_app->Pages[index]; };
    const SCase cases[] = {
        {"波形調整設定", 0, [this](CTessvanApp&) { Trigger(ID_SETTING_ADJUST); }},
        {"断層APIパラメータ設定", 0, [this](CTessvanApp&) { Trigger(ID_SETTING_FAULT_API); }},
        {"地図画像キャッシュのクリア", 0, [this](CTessvanApp&) { Trigger(ID_SETTING_CLEAR_CACHE); }},
        {"新規作成: 変更の保存", 0, [this](CTessvanApp&) { Trigger(ID_FILE_NEW); }},
        {"波形登録: 加速度セル", ID_PAGE_ORIG_SEISMIC_WAVE,
         [&](CTessvanApp&) {
             TypeIntoCell(*static_cast<CFrmOrigSeismicWave*>(page(kPageOrigSeismicWave))->DataGrid, 2, 3,
                          QStringLiteral("500"));
         }},
        {"波形登録: 時間間隔", ID_PAGE_ORIG_SEISMIC_WAVE,
         [&](CTessvanApp&) {
             auto* wave = static_cast<CFrmOrigSeismicWave*>(page(kPageOrigSeismicWave));
             TypeInto(wave->TimeStepEdit, QStringLiteral("0.02"));
             // The focus leaves the field and the handler is then also called directly, so the
             // typed step is taken up within the action itself.
             wave->DataGrid->setFocus();
             wave->OnTimeStepKillFocus();
         }},
        {"波形登録: 行削除", ID_PAGE_ORIG_SEISMIC_WAVE,
         [&](CTessvanApp&) { static_cast<CFrmOrigSeismicWave*>(page(kPageOrigSeismicWave))->OnGridDeleteRows(); }},
        {"波形登録: 削除", ID_PAGE_ORIG_SEISMIC_WAVE,
         [&](CTessvanApp&) { static_cast<CFrmOrigSeismicWave*>(page(kPageOrigSeismicWave))->DeleteButton->click(); }},
        {"現場近隣地震波形: 利用する", ID_PAGE_DAMSITE_WAVE,
         [&](CTessvanApp&) { PressSpaceOn(static_cast<CFrmDamsiteWave*>(page(kPageDamsiteWave))->Grid, 5, 1); }},
        {"現場近隣地震波形: 全て利用しない", ID_PAGE_DAMSITE_WAVE,
         [&](CTessvanApp&) { static_cast<CFrmDamsiteWave*>(page(kPageDamsiteWave))->UseNoneButton->click(); }},
        {"基準スペクトル設定: 選択", ID_PAGE_BASE_SPECTRUM,
         [&](CTessvanApp&) {
             auto* base = static_cast<CFrmBaseSpectrum*>(page(kPageBaseSpectrum));
             // Looks for the first candidate that is not "W", the present base, because choosing
             // that one again would change nothing. Rows count from 1.
             for (int row = 1; row <= base->CandidateGrid->MaxRows(); ++row)
                 if (GetCellText(*base->CandidateGrid, CFrmBaseSpectrum::ColLabel, row) != QStringLiteral("W")) {
                     PressSpaceOn(base->CandidateGrid, CFrmBaseSpectrum::ColChosen, row);
                     break;
                 }
         }},
        {"下限スペクトル: 選択", ID_PAGE_LOWER_SPECTRUM,
         [&](CTessvanApp&) { PressSpaceOn(static_cast<CFrmLowerSpectrum*>(page(kPageLowerSpectrum))->Grid, 3, 2); },
         [this] { m_doc->BaseSpectrumName = m_doc->GetSelectedLowerLimitSpectrumName(); }},
        {"作業手順の変更", ID_PAGE_FLOW_CHECK,
         [&](CTessvanApp&) { static_cast<CFrmFlowchart3*>(page(kPageFlowchart3))->ChangeButton()->click(); }},
    };
    m_app->MainFrame()->show();
    // Both keys are tried because a message box treats them differently: Enter works on the
    // default button, Space on the one with the focus.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (key == Qt::Key_Return ? " / Enter" : " / Space"));
            // A site wave "W" chosen as the base, the seed "S" adopted and adjusted, a fetched
            // fault, a decided work flow, and the lower limit "W" does not replace.
            m_doc->ClearWaves();
            m_doc->FaultRecords.clear();
            AddWave("W", false);
            AddWave("S", true);
            // Fetched after both waves have been added, because a further Add could move the
            // records and leave this reference dangling.
            CWaveRecord& site = *m_doc->Waves.Find("W");
            site.SiteWaveUsed = true;
            site.BaseChosen = true;
            m_doc->BaseSpectrumName = "W";
            m_doc->AdoptedWaveFlag = true;
            m_doc->AdoptedWaveBaseLabel = "W";
            m_doc->Waves.SelectCurrent("W");
            // With false the fault is fetched without becoming the base; true would overwrite the
            // "W" set above.
            AddFault(false);
            m_doc->FlowDecided = true;
            m_doc->FlowUseSiteWaves = true;
            // Empty for most rows, and calling an empty std::function would throw.
            if (c.Setup) c.Setup();
            // The cached image is written again for each pass, so the check at the end does not
            // depend on the pass before.
            fs::create_directories(cached.parent_path());
            std::ofstream(cached) << "tile";
            {
                // Scripted dialogs serve just for this block, where no question is expected. They
                // are gone before the action, which must meet the real message boxes.
                CScriptedDialogs setup;
                m_app->RefreshAllPages();
                const bool switched = c.Page == 0 || m_app->SwitchPage(c.Page) != nullptr;
                // The streamed part is evaluated only when the assertion fails, so front() is not
                // reached on an empty list.
                ASSERT_TRUE(setup.Shown.empty()) << setup.Shown.front().Text.toStdString();
                ASSERT_TRUE(switched);
            }
            // Set so that the New command has unsaved changes to ask about.
            m_doc->SetModifiedFlag(true);
            // Taken after the set-up and the page switch, so it holds exactly the state the action
            // starts from.
            const std::vector<std::uint8_t> before = ProjectBytes(*m_doc);
            CTessvanDoc* const doc = m_doc;
            CWorkPage* const shown = m_app->ActiveView();

            // Set up before the action, because the boxes open and close while the action runs.
            // The digit comes first, then the key under test.
            zentrel_test::CKeysTypedAhead typed{Qt::Key_0, key};
            c.Act(*m_app);
            // Without a box the project would stay unchanged as well, and the row would pass
            // without testing anything.
            EXPECT_FALSE(typed.Boxes.empty()) << "no question was asked";
            for (const auto& box : typed.Boxes) {
                EXPECT_TRUE(box.DefaultButton == QStringLiteral("いいえ") || box.DefaultButton == QStringLiteral("キャンセル"))
                    << box.Text.toStdString() << ": " << box.DefaultButton.toStdString();
                // Enter and Space have to lead to the same keeping answer, so the focus must be on
                // the default button.
                EXPECT_EQ(box.FocusedButton, box.DefaultButton);
                EXPECT_TRUE(box.ClosedByKeys);
            }
            EXPECT_TRUE(typed.OtherDialogs.empty()) << typed.OtherDialogs.front().toStdString();
            // Document and page are compared by pointer, so a new project or a page switch would
            // be noticed even if the contents were equal.
            EXPECT_EQ(m_app->Document(), doc);
            EXPECT_EQ(m_app->ActiveView(), shown);
            // Compared inside EXPECT_TRUE, so that a failure does not print two long lists of
            // bytes.
            EXPECT_TRUE(ProjectBytes(*m_app->Document()) == before) << "the project changed";
            // The image is a file outside the project, so the byte comparison above says nothing
            // about it.
            EXPECT_TRUE(fs::exists(cached));
        }
    }
}
