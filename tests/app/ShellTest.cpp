// Start-up, the page switch, the flow pane and the frame of the zentrel program, driven
// under the offscreen platform with scripted message boxes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <memory>

#include "core/LoopbackHttpServer.h"
#include "TestPaths.h"
#include "app/StartDialogAnswer.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

#include "document/SystemTables.h"
#include "document/TessvanDoc.h"
#include "platform/Http.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "site/OnlineProbe.h"
#include "controls/ExpButton.h"
#include "controls/ExpEdit.h"
#include "controls/Spread.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/OnlineProbe.h"
#include "shell/PaneFlow.h"
#include "shell/SingleInstance.h"
#include "shell/StartDialogs.h"
#include "shell/StepButton.h"
#include "shell/TessvanApp.h"
#include "shell/WorkPage.h"
#include "workflow/FrmFlowchart2.h"
#include "site/FrmField.h"
#include "site/FrmMakeSeismicWave1.h"

namespace fs = std::filesystem;
using zentrel_test::AnswerStartDialog;
using zentrel_test::CScriptedDialogs;
using zentrel_test::CTempDir;

namespace {

const QString kOffline = QStringLiteral("　(オフライン)");

void WriteCp932(const fs::path& path, const std::string& utf8)
{
    fs::create_directories(path.parent_path());
    std::string bytes;
    ASSERT_TRUE(zplat::Utf8ToCp932(utf8, bytes));
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string CoefFile(const std::string& formula, const std::string& kind)
{
    return formula + "\r\n" + kind +
           "\r\n表題\r\nT,A,B,C,D,a,b,h,k,e,c,d\r\n"
           "0.02,1,1.1,1.2,1.3,0.5,-0.04,0.006,0.003,0.00002,0.9,0.0055\r\n"
           "0.1,1,1.1,1.2,1.3,0.51,-0.04,0.006,0.003,0.00002,1.2,0.0055\r\n";
}

// A program folder with every required system table, small but valid.
void MakeProgramFolder(const fs::path& root)
{
    WriteCp932(root / "LowSpec" / "h20_h.csv", std::string(kDefaultLowerLimitName) + "\r\n0.02,300\r\n1.0,500\r\n");
    WriteCp932(root / "LowSpec" / "h20_v.csv", "鉛直\r\n1.0,250\r\n0.02,150\r\n");
    WriteCp932(root / "LowSpec" / "h17.csv", "H17\n0.1,400\n");
    WriteCp932(root / "DamCoef" / "H20_Ehd_H.csv", CoefFile(kHorizontalFormulaName, "1"));
    WriteCp932(root / "DamCoef" / "H20_Ehd_V.csv", CoefFile(kVerticalFormulaName, "1"));
    WriteCp932(root / "DamCoef" / "H20_MinDis_H.csv", CoefFile(kHorizontalFormulaName, "0"));
    WriteCp932(root / "DamCoef" / "H20_MinDis_V.csv", CoefFile(kVerticalFormulaName, "0"));
    WriteCp932(root / "SystemData" / "keiarea.csv", "KEI,1\r\n100,400\r\n");
    WriteCp932(root / "SystemData" / "FaultData.csv", "");
}

class ShellTest : public zentrel_test::CGuiTest {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(m_settings.Path().string()));
        QCoreApplication::setOrganizationName(QStringLiteral("Orvik"));
        QCoreApplication::setApplicationName(QStringLiteral("Zentrel"));
        MakeProgramFolder(m_program.Path());
        zplat::SetProgramFolderForTesting(m_program.Path());
        // Nothing here may reach the real services.
        const std::string refused = "http://127.0.0.1:" + std::to_string(zentrel_test::CLoopbackHttpServer::UnusedPort());
        qputenv("ZENTREL_TILE_URL", QByteArray::fromStdString(refused));
        qputenv("ZENTREL_JSHIS_URL", QByteArray::fromStdString(refused));
    }

    void TearDown() override
    {
        m_app.reset();
        zplat::SetProgramFolderForTesting({});
        OnlineMode = false;
    }

    CTessvanApp::SOptions Options(QStringList args = {}, bool online = false)
    {
        CTessvanApp::SOptions options;
        options.Arguments = std::move(args);
        options.InstanceLockPath = QString::fromStdString((m_program / "instance.lock").string());
        options.SplashMilliseconds = 0;
        options.OnlineProbe = [online] { return online; };
        options.EndProcess = [](int) {};
        options.UpdateChecker = [](bool) {};
        return options;
    }

    // Starts the program; `mode` answers the start dialog (ignored when arguments are given).
    bool Start(int mode = 1, QStringList args = {}, bool online = false)
    {
        const bool given = !args.isEmpty();
        m_app = std::make_unique<CTessvanApp>(Options(std::move(args), online));
        std::unique_ptr<QTimer> answerer;
        if (!given)
            answerer = AnswerStartDialog(mode);
        return m_app->InitInstance();
    }

    CPaneFlow* Pane() const { return m_app->GetPaneFlow(); }
    QAbstractButton* MakeStep(int step) const { return Pane()->MakeFlowPanel()->StepButton(step); }

    std::vector<bool> MakeStepsEnabled() const
    {
        std::vector<bool> enabled;
        for (int i = 0; i < 10; ++i)
            enabled.push_back(MakeStep(i)->isEnabled());
        return enabled;
    }

    // Exactly one page (or the frame's first view) holds the first pane id, and it is the
    // visible, active one.
    void ExpectOnePageShown(CWorkPage* expected) const
    {
        ASSERT_EQ(m_app->ActiveView(), expected);
        int holders = 0;
        for (QObject* child : m_app->MainFrame()->PageArea()->children()) {
            auto* page = qobject_cast<CWorkPage*>(child);
            if (page == nullptr)
                continue;
            if (page->WindowId() == kFirstPaneId) {
                ++holders;
                EXPECT_EQ(page, expected);
            }
            EXPECT_EQ(page->isVisibleTo(m_app->MainFrame()->PageArea()), page == expected) << page->objectName().toStdString();
        }
        EXPECT_EQ(holders, 1);
    }

    CTempDir m_program;
    CTempDir m_settings;
    std::unique_ptr<CTessvanApp> m_app;
};

// A page that refuses entry (or counts its preparations) in place of a placeholder page.
class CTestPage : public CWorkPage {
public:
    CTestPage(int id, QWidget* parent) : CWorkPage(id, "TestPage", parent) {}
    bool CanEnterPage() override
    {
        ++Entries;
        return Allow;
    }
    bool PreparePage() override
    {
        ++Preparations;
        return false;
    }
    bool OnPageCommand(int commandId) override
    {
        Commands.push_back(commandId);
        return commandId == TakenCommand;
    }
    bool Allow = true;
    int Entries = 0;
    int Preparations = 0;
    int TakenCommand = 0;
    std::vector<int> Commands;
};

CTestPage* ReplacePage(CTessvanApp& app, PageIndex index)
{
    CWorkPage* old = app.Pages[index];
    auto* page = new CTestPage(old->PageId(), old->parentWidget());
    page->SetWindowId(old->WindowId());
    page->SetDocument(old->GetDocument());
    app.Pages[index] = page;
    delete old;
    return page;
}

}  // namespace

TEST_F(ShellTest, StartsInEitherWorkModeWithItsPanelFirstPageAndTitle)
{
    struct Case {
        int mode;
        bool online;
        PageIndex firstPage;
        const char* suffix;
    };
    const Case cases[] = {
        {1, false, kPageField, "　(オフライン)"},
        {0, true, kPageRespOrigSeismicWave, " "},
    };
    for (const Case& c : cases) {
        CScriptedDialogs dialogs;
        ASSERT_TRUE(Start(c.mode, {}, c.online)) << c.mode;
        EXPECT_TRUE(dialogs.Shown.empty());
        EXPECT_FALSE(m_app->Initializing);
        EXPECT_EQ(m_app->Document()->WorkMode, c.mode == 1);
        EXPECT_EQ(OnlineMode, c.online);
        EXPECT_EQ(m_app->MainFrame()->windowTitle(),
                  QStringLiteral("無題 - Zentrel Version1.04") + QString::fromUtf8(c.suffix));
        ExpectOnePageShown(m_app->Pages[c.firstPage]);
        EXPECT_EQ(Pane()->MakeFlowPanel()->isVisibleTo(Pane()), c.mode == 1);
        EXPECT_EQ(Pane()->RespFlowPanel()->isVisibleTo(Pane()), c.mode == 0);
        EXPECT_TRUE(m_app->MainFrame()->isVisible());
        EXPECT_EQ(m_app->MainFrame()->size(), QSize(1200, 800));
        // Never placed off the screen, whatever its size.
        const QRect area = m_app->MainFrame()->screen()->availableGeometry();
        EXPECT_GE(m_app->MainFrame()->x(), area.x());
        EXPECT_GE(m_app->MainFrame()->y(), area.y());
        // Every page exists once, with its id and window name; the second mode's seed-wave
        // page bears the target page's window name.
        const struct {
            int Id;
            const char* WindowName;
        } expected[] = {
            {59649, "Field"},           {59650, "FlowCheck"},         {59651, "Flowchart1"},
            {59652, "Flowchart2"},      {59654, "OrigSeismicWave"},   {59655, "DamsiteWave"},
            {59656, "MakeSeismicWave1"}, {59657, "MakeSeismicWave2"}, {59658, "LowerSpectrum"},
            {59659, "BaseSpectrum"},    {59660, "AdjustSeismicWave"}, {59661, "Visualization"},
            {59653, "Flowchart3"},      {59662, "RespAdjustSpectrum"}, {59663, "RespAdjustSpectrum"},
            {59664, "RespVisualization"},
        };
        static_assert(std::size(expected) == kPageCount);
        for (int i = 0; i < kPageCount; ++i) {
            const CWorkPage* page = m_app->Pages[static_cast<size_t>(i)];
            ASSERT_NE(page, nullptr) << i;
            EXPECT_EQ(page->PageId(), expected[i].Id) << i;
            EXPECT_EQ(page->objectName().toStdString(), expected[i].WindowName) << i;
        }
        m_app.reset();
    }
}

// A page test that forgot SetHost must not end its process with the exit code the page
// asked for: with code 0 the test would count as passed.
TEST(PageWithoutHostDeathTest, EndingTheProgramAbortsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int exitCode : {0, 1}) {
        EXPECT_DEATH(
            {
                zentrel_test::GuiApp();
                CWorkPage page(ID_PAGE_FIELD, "Field");
                page.Host().EndProgram(exitCode);
            },
            "without a host")
            << exitCode;
    }
}

namespace {

// A page with a focused box, noting whether the box reaches the page after the page's own
// destructor has run.
bool g_pageGone = false;
int g_callsAfterPageGone = 0;

class CFocusedBoxPage final : public CWorkPage {
public:
    CFocusedBoxPage() : CWorkPage(ID_PAGE_RESP_ORIG_SEISMIC_WAVE, "RespOrigSeismicWave")
    {
        Box = new CExpEdit(this);
        connect(Box, &CExpEdit::focusLost, this, &CFocusedBoxPage::OnBoxLeft);
    }
    ~CFocusedBoxPage() override { g_pageGone = true; }
    void OnBoxLeft()
    {
        if (g_pageGone) ++g_callsAfterPageGone;
    }
    CExpEdit* Box;
};

}  // namespace

// Destroying a shown page whose box has the focus: QWidget's destructor takes the focus out of
// the box after the page's own part is gone, and the box's signal must not reach the page.
TEST(WorkPageTest, ABoxLosingTheFocusAsItsPageIsDestroyedNoLongerReachesThePage)
{
    zentrel_test::GuiApp();
    g_pageGone = false;
    g_callsAfterPageGone = 0;
    auto page = std::make_unique<CFocusedBoxPage>();
    page->show();
    QApplication::setActiveWindow(page.get());
    page->Box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Box->hasFocus(); }, 2000));
    page.reset();
    EXPECT_TRUE(g_pageGone);
    EXPECT_EQ(g_callsAfterPageGone, 0);
}

TEST_F(ShellTest, MissingOrBrokenSystemTableEndsStartUpWithItsMessageAndExitCode)
{
    struct Case {
        const char* remove;
        const char* rewrite;  // file rewritten with a broken first line
        int exitCode;
        const char* message;  // empty: only checked to be shown
    };
    const Case cases[] = {
        {"LowSpec/h17.csv", nullptr, 0, "LowSpec\\h17.csvがありません。"},
        {"SystemData/FaultData.csv", nullptr, 0, "FaultData.csvがありません。"},
        {nullptr, "DamCoef/H20_Ehd_H.csv", 1, ""},
    };
    for (const Case& c : cases) {
        CTempDir program;
        MakeProgramFolder(program.Path());
        if (c.remove != nullptr)
            fs::remove(program / c.remove);
        if (c.rewrite != nullptr)
            WriteCp932(program / c.rewrite, "壊れた行\r\nx\r\n");
        zplat::SetProgramFolderForTesting(program.Path());
        CScriptedDialogs dialogs;
        const auto answerer = AnswerStartDialog(1);
        m_app = std::make_unique<CTessvanApp>(Options());
        EXPECT_FALSE(m_app->InitInstance());
        EXPECT_TRUE(m_app->ProcessEnded);
        EXPECT_EQ(m_app->ProcessExitCode, c.exitCode);
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        if (*c.message != '\0') {
            EXPECT_EQ(dialogs.Last().Text, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::None);
        EXPECT_TRUE(m_app->MainFrame() == nullptr || !m_app->MainFrame()->isVisible());
        m_app.reset();
    }
}

TEST_F(ShellTest, ClosingTheStartDialogEndsWithExitCodeZero)
{
    CScriptedDialogs dialogs;
    EXPECT_FALSE(Start(-1));
    EXPECT_TRUE(m_app->ProcessEnded);
    EXPECT_EQ(m_app->ProcessExitCode, 0);
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(ShellTest, StartDialogModeByPictureOrArrowsEnterIsOkEscapeCloses)
{
    {
        CDlgTop top;
        EXPECT_EQ(top.SelectedMode, 1);
        QTimer::singleShot(0, &top, [&top] {
            const QPointF right(top.RightPictureRect().center());
            QMouseEvent click(QEvent::MouseButtonPress, right, top.mapToGlobal(right), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&top, &click);
            top.OkButton()->click();
        });
        EXPECT_EQ(top.DoModal(), 0);
        EXPECT_EQ(top.SelectedMode, 0);
    }

    // The keys as the user presses them, to the control that has the focus.
    struct SCase {
        std::vector<Qt::Key> Keys;
        int Result;
        int Mode;
    };
    const SCase cases[] = {
        {{Qt::Key_Return}, 0, 1},
        {{Qt::Key_Right, Qt::Key_Enter}, 0, 0},
        {{Qt::Key_Down, Qt::Key_Return}, 0, 0},
        {{Qt::Key_Right, Qt::Key_Left, Qt::Key_Return}, 0, 1},
        {{Qt::Key_Right, Qt::Key_Up, Qt::Key_Right, Qt::Key_Space}, 0, 0},  // Space presses OK
        {{Qt::Key_Right, Qt::Key_Escape}, 2, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Keys.size()) + " keys, result " + std::to_string(c.Result));
        CDlgTop top;
        QTimer::singleShot(0, &top, [&top, &c] {
            top.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
            ASSERT_EQ(QApplication::focusWidget(), top.OkButton());
            for (Qt::Key key : c.Keys) QTest::keyClick(QApplication::focusWidget(), key);
        });
        bool stuck = false;
        QTimer::singleShot(2000, &top, [&top, &stuck] {
            stuck = true;
            top.done(QDialog::Accepted);
        });
        EXPECT_EQ(top.DoModal(), c.Result);
        EXPECT_FALSE(stuck) << "the keys did not end the dialog";
        EXPECT_EQ(top.SelectedMode, c.Mode);
    }
}

TEST_F(ShellTest, ProjectGivenOnTheCommandLineSkipsTheStartDialogAndSetsTheFlowSteps)
{
    // Make a project whose flow is decided, with fault spectra and without site waves.
    const fs::path project = m_program / "site.zntl";
    {
        CScriptedDialogs dialogs;
        ASSERT_TRUE(Start(1));
        CTessvanDoc* doc = m_app->Document();
        doc->FlowDecided = true;
        doc->FlowUseFaultSpectra = true;
        doc->FlowUseSiteWaves = false;
        ASSERT_TRUE(doc->OnSaveDocument(project));
        m_app.reset();
    }
    struct Case {
        QStringList args;
        std::vector<bool> enabled;
        QString titleName;
    };
    const Case cases[] = {
        {{QString::fromStdString(project.string())},
         {true, true, true, false, true, true, true, true, true, true},
         QStringLiteral("site.zntl")},
        // Any argument skips the start dialog, even one that names no project.
        {{QStringLiteral("--verbose")},
         {true, true, false, false, false, false, false, false, false, false},
         QStringLiteral("無題")},
    };
    for (const Case& c : cases) {
        CScriptedDialogs dialogs;
        ASSERT_TRUE(Start(1, c.args)) << c.args.join(' ').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(MakeStepsEnabled(), c.enabled);
        EXPECT_EQ(Pane()->MakeFlowPanel()->CurrentStep, 0);
        EXPECT_TRUE(IsStepButtonPushed(MakeStep(0)));
        EXPECT_EQ(m_app->MainFrame()->windowTitle(), c.titleName + QStringLiteral(" - Zentrel Version1.04") + kOffline);
        m_app.reset();
    }
    // The opened project is now the first recent file.
    QSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(),
              QString::fromStdString(project.string()));
}

TEST_F(ShellTest, FlowStepOperationsEnableTheRightButtons)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    // A new project: only the first two steps.
    EXPECT_EQ(MakeStepsEnabled(), (std::vector<bool>{true, true, false, false, false, false, false, false, false, false}));
    Pane()->EnableStepButtons();
    EXPECT_EQ(MakeStepsEnabled(), (std::vector<bool>{true, true, true, false, false, true, true, true, true, true}));
    Pane()->EnableFaultStep();
    Pane()->EnableDamsiteWaveStep();
    Pane()->DisableStepButtons();
    Pane()->EnableStepButtons();
    // The optional steps stay as DisableStepButtons left them.
    EXPECT_EQ(MakeStepsEnabled(), (std::vector<bool>{true, true, true, false, false, true, true, true, true, true}));
    EXPECT_FALSE(MakeStep(9)->isVisibleTo(Pane()->MakeFlowPanel()));
    // Under the mouse: the hand cursor and the other face, back to normal when it leaves.
    auto* step0 = qobject_cast<CExpButton*>(MakeStep(0));
    ASSERT_NE(step0, nullptr);
    EXPECT_EQ(step0->cursor().shape(), Qt::PointingHandCursor);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(step0, &enter);
    EXPECT_TRUE(step0->Hot);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(step0, &leave);
    EXPECT_FALSE(step0->Hot);
    // The response panel's three steps are always enabled.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Pane()->RespFlowPanel()->StepButton(i)->isEnabled());
}

TEST_F(ShellTest, StepButtonsSwitchPagesAndMoveTheHighlight)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    Pane()->EnableStepButtons();
    Pane()->EnableDamsiteWaveStep();
    CTestPage* damsite = ReplacePage(*m_app, kPageDamsiteWave);
    CTestPage* base = ReplacePage(*m_app, kPageBaseSpectrum);
    CDlgMakeSeismicWaveFlow* panel = Pane()->MakeFlowPanel();

    MakeStep(2)->click();
    ExpectOnePageShown(m_app->Pages[kPageOrigSeismicWave]);
    EXPECT_TRUE(IsStepButtonPushed(MakeStep(2)));

    // A refused entry keeps the page and the highlight.
    damsite->Allow = false;
    MakeStep(3)->click();
    EXPECT_EQ(damsite->Entries, 1);
    ExpectOnePageShown(m_app->Pages[kPageOrigSeismicWave]);
    EXPECT_TRUE(IsStepButtonPushed(MakeStep(2)));
    EXPECT_FALSE(IsStepButtonPushed(MakeStep(3)));

    damsite->Allow = true;
    MakeStep(3)->click();
    ExpectOnePageShown(damsite);
    EXPECT_TRUE(IsStepButtonPushed(MakeStep(3)));
    EXPECT_EQ(panel->CurrentStep, 3);

    // A preparation runs on every switch, also to the page already shown, and its result
    // does not matter.
    MakeStep(6)->click();
    MakeStep(6)->click();
    EXPECT_EQ(base->Preparations, 2);
    ExpectOnePageShown(base);
    // A double click is two clicks.
    {
        QAbstractButton* step6 = MakeStep(6);
        const QPointF at(step6->rect().center());
        const QPointF global = step6->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(step6, &event);
        }
    }
    EXPECT_EQ(base->Preparations, 4);

    // "作業手順の確認" shows the decided-flow page exactly when the flow is decided.
    for (bool decided : {false, true}) {
        m_app->Document()->FlowDecided = decided;
        MakeStep(1)->click();
        ExpectOnePageShown(m_app->Pages[decided ? kPageFlowchart3 : kPageFlowCheck]);
    }
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(ShellTest, StepButtonsAreReachedWithTabAndPressedWithSpaceOrEnter)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    Pane()->EnableStepButtons();
    CMainFrame* frame = m_app->MainFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    auto tabTo = [](QWidget* target) {
        for (int i = 0; i < 200 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };
    // From the first page's first control, Tab alone reaches the steps.
    m_app->Pages[kPageField]->findChild<CSpread7*>()->setFocus();
    ASSERT_TRUE(tabTo(MakeStep(2)));
    QTest::keyClick(MakeStep(2), Qt::Key_Space);
    ExpectOnePageShown(m_app->Pages[kPageOrigSeismicWave]);
    ASSERT_TRUE(tabTo(MakeStep(6)));
    QTest::keyClick(MakeStep(6), Qt::Key_Return);
    ExpectOnePageShown(m_app->Pages[kPageBaseSpectrum]);
    EXPECT_TRUE(IsStepButtonPushed(MakeStep(6)));
    EXPECT_TRUE(dialogs.Shown.empty());
}

// Tab walks the first page of each mode round: every stop shows that it has the focus (its
// picture changes when the focus comes and goes), the scroll areas around the pages and the
// pane are no stops, and of the site page's grids only the focused one draws a bold cell.
TEST_F(ShellTest, EveryTabStopOfTheFirstPagesShowsTheFocus)
{
    struct SCase {
        int Mode;
        PageIndex Page;
    };
    for (const SCase c : {SCase{0, kPageRespOrigSeismicWave}, SCase{1, kPageField}}) {
        SCOPED_TRACE(c.Mode);
        CScriptedDialogs dialogs;
        ASSERT_TRUE(Start(c.Mode));
        CMainFrame* frame = m_app->MainFrame();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        CWorkPage* page = m_app->Pages[c.Page];
        ExpectOnePageShown(page);
        QWidget* first = page->findChild<CSpread7*>();
        ASSERT_NE(first, nullptr);
        first->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> stops;
        for (QWidget* w = first; stops.empty() || w != first; w = QApplication::focusWidget()) {
            ASSERT_NE(w, nullptr);
            ASSERT_LT(stops.size(), 60u) << "Tab comes round";
            stops.push_back(w);
            const QImage focused = w->grab().toImage();
            QTest::keyClick(w, Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            if (next == w || w->isAncestorOf(next)) continue;
            EXPECT_NE(w->grab().toImage(), focused)
                << "no focus shown by " << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
        EXPECT_GE(stops.size(), 8u);
        for (QWidget* stop : stops) {
            EXPECT_NE(stop, frame->PageScroll());
            EXPECT_NE(stop, Pane()->findChild<QScrollArea*>(QStringLiteral("PaneScroll")));
        }
        // One bold active cell on the page: the focused grid's.
        const auto bold = [](CSpread7* g) {
            const QRect cell = g->visualRect(g->model()->index(g->ActiveRow() - 1, g->ActiveCol() - 1));
            return g->viewport()->grab().toImage().pixelColor(cell.left() + 1, cell.center().y()) == QColor(0, 0, 0);
        };
        const QList<CSpread7*> grids = page->findChildren<CSpread7*>();
        ASSERT_GE(grids.size(), 2);
        for (CSpread7* focused : grids) {
            if (!focused->isEnabled() || !focused->isVisible()) continue;
            focused->setFocus(Qt::TabFocusReason);
            for (CSpread7* g : grids)
                if (g->isVisible() && g->MaxRows() > 0) EXPECT_EQ(bold(g), g == focused) << g->objectName().toStdString();
        }
        m_app.reset();
    }
}

TEST(FramePlacement, TheFrameKeepsItsSizeWhereItFitsAndTakesTheFreeAreaWhereNot)
{
    const QSize frame(1200, 800);
    const QSize border(0, 30);
    struct SCase {
        const char* Screen;
        QRect Available;
        QRect Placed;  // top-left of the border, size of the frame
    };
    const SCase cases[] = {
        {"1920x1080 desktop", {0, 0, 1920, 1040}, {360, 105, 1200, 800}},
        {"second screen to the right", {1920, 0, 2560, 1400}, {1920 + 680, 285, 1200, 800}},
        {"exactly the frame and border", {0, 0, 1200, 830}, {0, 0, 1200, 800}},
        {"1366x768 laptop, panel below", {0, 0, 1366, 728}, {83, 0, 1200, 698}},
        {"1366x768 at scale 1.5", {0, 0, 911, 485}, {0, 0, 911, 455}},
        {"1366x768 at scale 2, panel on top", {0, 27, 683, 357}, {0, 27, 683, 327}},
        {"1280x1024 at scale 2", {0, 0, 640, 512}, {0, 0, 640, 482}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Screen);
        const QRect placed = FitFrameToArea(c.Available, frame, border);
        EXPECT_EQ(placed, c.Placed);
        // Border and frame together lie on the free area.
        EXPECT_TRUE(c.Available.contains(QRect(placed.topLeft(), placed.size() + border)));
    }
}

// The border by which the frame and the dialogs are placed: what the desktop drew, once it has
// framed the window, even with no side borders; before, a title bar.
TEST(FramePlacement, TheBorderIsTheMeasuredOneOnceTheDesktopHasFramedTheWindow)
{
    struct SCase {
        const char* What;
        QSize Measured;  // frame less geometry
        int TitleBar;    // the style's title bar, none for a frameless window
        QSize Border;
    };
    const SCase cases[] = {
        {"title bar, no side borders", {0, 30}, 24, {0, 30}},
        {"title bar and side borders", {8, 31}, 24, {8, 31}},
        {"not framed (yet)", {0, 0}, 24, {0, 24}},
        {"frameless", {0, 0}, 0, {0, 0}},
        {"side borders, no title bar reported", {4, 0}, 24, {4, 24}},
        {"nonsense", {-2, -3}, 24, {0, 24}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(zgui::WindowBorder(c.Measured, c.TitleBar), c.Border);
    }

    zentrel_test::GuiApp();
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QWidget titled;
    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    EXPECT_EQ(zgui::WindowBorder(&titled), QSize(0, titleBar));
    EXPECT_EQ(zgui::WindowBorder(&frameless), QSize(0, 0));
    titled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&titled));
    const QSize drawn = titled.frameGeometry().size() - titled.size();
    ASSERT_GT(drawn.height(), 0) << "the platform frames its windows";
    EXPECT_EQ(zgui::WindowBorder(&titled), drawn);
}

TEST_F(ShellTest, OnASmallScreenThePagesAndThePaneScrollToEveryControl)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    Pane()->EnableStepButtons();
    CTestPage* visualization = ReplacePage(*m_app, kPageVisualization);
    CMainFrame* frame = m_app->MainFrame();
    const QSize full = frame->size();
    const QSize room = frame->PageScroll()->viewport()->size();
    ASSERT_EQ(full, QSize(1200, 800));
    for (QScrollBar* bar : {frame->PageScroll()->horizontalScrollBar(), frame->PageScroll()->verticalScrollBar()})
        EXPECT_EQ(bar->maximum(), 0) << "nothing scrolls at the full size";

    // 1366x768 at a desktop scale of 2.
    frame->PlaceOnScreen(QSize(1200, 800), QRect(0, 0, 683, 357));
    QApplication::processEvents();
    // The frame with the border the platform drew lies on the free area.
    EXPECT_TRUE(QRect(0, 0, 683, 357).contains(frame->frameGeometry()));
    // The pages keep the room they have in the full frame and scroll within the smaller one.
    EXPECT_EQ(frame->PageArea()->size(), room);
    EXPECT_GT(frame->PageScroll()->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(frame->PageScroll()->horizontalScrollBar()->maximum(), 0);
    // The last steps of the pane are brought into view.
    auto* paneScroll = Pane()->findChild<QScrollArea*>(QStringLiteral("PaneScroll"));
    ASSERT_NE(paneScroll, nullptr);
    QAbstractButton* last = MakeStep(8);
    paneScroll->ensureWidgetVisible(last);
    QApplication::processEvents();
    const QRect shown(last->mapTo(paneScroll->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(paneScroll->viewport()->rect().contains(shown));
    last->click();
    ExpectOnePageShown(visualization);

    // Back on a desktop: the full frame again, nothing to scroll.
    frame->PlaceOnScreen(QSize(1200, 800), QRect(0, 0, 1920, 1040));
    QApplication::processEvents();
    EXPECT_EQ(frame->size(), full);
    EXPECT_EQ(frame->PageScroll()->verticalScrollBar()->maximum(), 0);
}

// When the free area of the frame's screen changes (another resolution, a panel moved) or the
// frame comes onto another screen, it fits again by the rule it was placed by at start; where it
// already has the size the area gives it and lies on the area, it stays where it is. (The
// offscreen screens cannot change their size: the test sends the screen's notice itself.)
TEST_F(ShellTest, TheFrameFitsAgainWhenItsScreenChangesOrItComesOntoAnother)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    CMainFrame* frame = m_app->MainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QScreen* desktop = frame->screen();
    ASSERT_EQ(desktop->name(), QStringLiteral("Desktop"));
    ASSERT_EQ(frame->size(), QSize(1200, 800));
    const QSize border = frame->frameGeometry().size() - frame->size();
    const auto placedOn = [&](const QRect& area) {
        const QRect placed = FitFrameToArea(area, QSize(1200, 800), border);
        return QRect(placed.topLeft(), placed.size() + border);
    };
    const auto expectFixedAt = [&](const QRect& outer) {
        EXPECT_EQ(frame->frameGeometry(), outer);
        EXPECT_EQ(frame->minimumSize(), frame->size()) << "the frame stays fixed";
        EXPECT_EQ(frame->maximumSize(), frame->size());
    };

    struct SChange {
        const char* What;
        QRect Available;
        bool Moves;  // the frame is placed again
    };
    const SChange changes[] = {
        {"down to 1366x768", {0, 0, 1366, 728}, true},
        {"up to 1600x900", {0, 0, 1600, 860}, true},
        {"the panel goes: the frame fits where it is", {0, 0, 1600, 900}, false},
        {"a panel on the left over the frame", {300, 0, 1300, 900}, true},
    };
    for (const SChange& change : changes) {
        SCOPED_TRACE(change.What);
        const QRect before = frame->frameGeometry();
        emit desktop->availableGeometryChanged(change.Available);
        expectFixedAt(change.Moves ? placedOn(change.Available) : before);
        EXPECT_TRUE(change.Available.contains(frame->frameGeometry()));
    }
    // The pages keep their room in a frame the screen cuts, and scroll.
    emit desktop->availableGeometryChanged(QRect(0, 0, 1366, 728));
    EXPECT_GT(frame->PageScroll()->verticalScrollBar()->maximum(), 0);
    emit desktop->availableGeometryChanged(desktop->availableGeometry());
    expectFixedAt(placedOn(desktop->availableGeometry()));
    EXPECT_EQ(frame->PageScroll()->verticalScrollBar()->maximum(), 0);

    // Moved onto the laptop beside the desktop, too small for it: it fits there, and follows
    // that screen only.
    QScreen* laptop = zentrel_test::ScreenNamed(QStringLiteral("Laptop"));
    ASSERT_NE(laptop, nullptr);
    frame->move(laptop->geometry().topLeft() + QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->screen() == laptop; }));
    expectFixedAt(placedOn(laptop->availableGeometry()));
    const QRect onLaptop = frame->frameGeometry();
    emit desktop->availableGeometryChanged(QRect(0, 0, 800, 600));
    EXPECT_EQ(frame->frameGeometry(), onLaptop);
    EXPECT_TRUE(dialogs.Shown.empty());
}

// On a small screen every page opens at its top left, wherever the page before it was
// scrolled to; so does the first page of a new project where it was shown already.
TEST_F(ShellTest, EveryPageOpensAtItsTopLeft)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    CMainFrame* frame = m_app->MainFrame();
    frame->PlaceOnScreen(QSize(1200, 800), QRect(0, 0, 683, 357));
    QApplication::processEvents();
    QScrollBar* across = frame->PageScroll()->horizontalScrollBar();
    QScrollBar* down = frame->PageScroll()->verticalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    ASSERT_GT(down->maximum(), 0);
    const auto scrollToBottomRight = [&] {
        across->setValue(across->maximum());
        down->setValue(down->maximum());
    };

    const struct {
        const char* What;
        std::function<void()> Open;
        CWorkPage* Opened;
    } openings[] = {
        {"another page", [&] { m_app->SwitchPage(ID_PAGE_ORIG_SEISMIC_WAVE); }, m_app->Pages[kPageOrigSeismicWave]},
        {"back to the site page", [&] { m_app->SwitchPage(ID_PAGE_FIELD); }, m_app->Pages[kPageField]},
        {"a new project on the site page", [&] { m_app->ShowFirstPage(); }, m_app->Pages[kPageField]},
    };
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.What);
        scrollToBottomRight();
        opening.Open();
        QApplication::processEvents();
        ExpectOnePageShown(opening.Opened);
        EXPECT_EQ(across->value(), 0);
        EXPECT_EQ(down->value(), 0);
    }
    // The page shown, asked for again (its step pressed again, its results followed), stays
    // where it is scrolled.
    scrollToBottomRight();
    m_app->SwitchPage(ID_PAGE_FIELD);
    EXPECT_EQ(across->value(), across->maximum());
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(ShellTest, LeavingTheFlowchartWhileCheckingAsksFirst)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    ASSERT_NE(m_app->SwitchPage(ID_PAGE_FLOWCHART2), nullptr);
    auto* flowchart2 = static_cast<CFrmFlowchart2*>(m_app->Pages[kPageFlowchart2]);
    flowchart2->SetChecking(true);

    // No: nothing changes, but the step highlight that moves first stays moved.
    dialogs.AnswerNo();
    MakeStep(0)->click();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("作業手順の確認中ですがよろしいですか？"));
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
    EXPECT_EQ(dialogs.Last().Buttons, zgui::MsgButtons::YesNo);
    ExpectOnePageShown(flowchart2);
    EXPECT_TRUE(IsStepButtonPushed(MakeStep(0)));

    // The one-shot skip flag: no question, and the flag is used up.
    m_app->SkipLeaveConfirmation = true;
    EXPECT_EQ(m_app->SwitchPage(ID_PAGE_FLOWCHART2), flowchart2);
    EXPECT_FALSE(m_app->SkipLeaveConfirmation);
    EXPECT_EQ(dialogs.Shown.size(), 1u);

    dialogs.AnswerYes();
    EXPECT_EQ(m_app->SwitchPage(ID_PAGE_FIELD), flowchart2);
    EXPECT_EQ(dialogs.Shown.size(), 2u);
    ExpectOnePageShown(m_app->Pages[kPageField]);
}

TEST_F(ShellTest, UnexpectedPageIdEndsWithExitCodeOne)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    for (int id : {ID_PAGE_FLOWCHART3, 12345}) {
        m_app->ProcessEnded = false;
        EXPECT_EQ(m_app->SwitchPage(id), nullptr);
        EXPECT_TRUE(m_app->ProcessEnded);
        EXPECT_EQ(m_app->ProcessExitCode, 1);
        EXPECT_EQ(dialogs.Last().Text, QStringLiteral("予期せぬフォームの呼び出しが発生しました。"));
        EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::None);
        EXPECT_EQ(dialogs.Last().Parent, m_app->MainFrame());
    }
    ExpectOnePageShown(m_app->Pages[kPageField]);
}

TEST_F(ShellTest, OnlineCommandAndSettingStatesFollowTheWorkMode)
{
    for (int mode : {1, 0}) {
        CScriptedDialogs dialogs;
        ASSERT_TRUE(Start(mode, {}, true));
        CMainFrame* frame = m_app->MainFrame();
        frame->UpdateCommandStates();
        QAction* online = frame->CommandAction(ID_SETTING_ONLINE);
        EXPECT_EQ(online->isEnabled(), mode == 1);
        EXPECT_TRUE(online->isChecked());
        if (mode == 0) {
            EXPECT_FALSE(frame->CommandAction(ID_SETTING_FAULT_API)->isEnabled());
            EXPECT_FALSE(frame->CommandAction(ID_SETTING_CLEAR_CACHE)->isEnabled());
        }
        m_app.reset();
    }

    // Turning online off asks nothing; turning it on probes again.
    CScriptedDialogs dialogs;
    int probes = 0;
    bool answer = false;
    CTessvanApp::SOptions options = Options();
    options.OnlineProbe = [&] {
        ++probes;
        return answer;
    };
    m_app = std::make_unique<CTessvanApp>(options);
    answer = true;
    const auto answerer = AnswerStartDialog(1);
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    EXPECT_EQ(probes, 1);
    frame->CommandAction(ID_SETTING_ONLINE)->trigger();
    EXPECT_FALSE(OnlineMode);
    EXPECT_EQ(probes, 1);
    EXPECT_TRUE(frame->windowTitle().endsWith(kOffline));
    answer = false;
    frame->CommandAction(ID_SETTING_ONLINE)->trigger();
    EXPECT_EQ(probes, 2);
    EXPECT_FALSE(OnlineMode);
    EXPECT_TRUE(frame->windowTitle().endsWith(kOffline));
    answer = true;
    frame->CommandAction(ID_SETTING_ONLINE)->trigger();
    EXPECT_TRUE(OnlineMode);
    EXPECT_TRUE(frame->CommandAction(ID_SETTING_ONLINE)->isChecked());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("無題 - Zentrel Version1.04 "));
    EXPECT_TRUE(dialogs.Shown.empty());
}

// Counts the paints of one widget.
class CPaintCounter : public QObject {
public:
    explicit CPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

TEST_F(ShellTest, OnlineCommandSwitchesTheShownPageAtOnce)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1, {}, true));
    QAction* online = m_app->MainFrame()->CommandAction(ID_SETTING_ONLINE);
    auto* field = m_app->Page<CFrmField>(kPageField);
    auto* faults = m_app->Page<CFrmMakeSeismicWave1>(kPageMakeSeismicWave1);

    // The site page's map draws the offline picture or tiles from the next paint on.
    ASSERT_EQ(m_app->ActiveView(), field);
    QApplication::processEvents();
    CPaintCounter fieldMap(field->MapArea());
    online->trigger();
    ASSERT_FALSE(OnlineMode);
    QApplication::processEvents();
    EXPECT_GT(fieldMap.Paints, 0);
    EXPECT_FALSE(field->MapView.IsOnline());

    // The fault page's fetch button and notice follow without the page being entered again.
    m_app->SwitchPage(ID_PAGE_MAKE_SEISMIC_WAVE1);
    ASSERT_EQ(m_app->ActiveView(), faults);
    EXPECT_FALSE(faults->FetchButton->isEnabled());
    online->trigger();
    ASSERT_TRUE(OnlineMode);
    EXPECT_TRUE(faults->FetchButton->isEnabled());
    EXPECT_TRUE(faults->OfflineText->isHidden());
    online->trigger();
    EXPECT_FALSE(faults->FetchButton->isEnabled());
    EXPECT_FALSE(faults->OfflineText->isHidden());
    EXPECT_TRUE(dialogs.Shown.empty());
}

// Ticks of a 50 ms timer on the UI thread and the longest gap before a tick that counts
// (`counts` tells; every tick counts without it).
class CTickWatch {
public:
    explicit CTickWatch(std::function<bool()> counts = {}) : m_counts(std::move(counts))
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_clock.restart();
            if (m_counts && !m_counts()) return;
            m_longestGap = std::max(m_longestGap, gap);
            ++m_ticks;
        });
        m_timer.start(50);
    }
    qint64 LongestGap() const { return m_longestGap; }
    int Ticks() const { return m_ticks; }

private:
    std::function<bool()> m_counts;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longestGap = 0;
    int m_ticks = 0;
};

// Short time-outs for the duration of a test.
class CQuickHttp {
public:
    explicit CQuickHttp(long receiveTimeoutMs) : m_saved(zplat::GetDefaultHttpOptions())
    {
        zplat::HttpOptions quick = m_saved;
        quick.ConnectAttempts = 1;
        quick.ReceiveTimeoutMs = receiveTimeoutMs;
        quick.SendTimeoutMs = receiveTimeoutMs;
        zplat::SetDefaultHttpOptions(quick);
    }
    ~CQuickHttp() { zplat::SetDefaultHttpOptions(m_saved); }

private:
    zplat::HttpOptions m_saved;
};

TEST_F(ShellTest, OnlineProbesAskTilesThenJshisHalfASecondLaterAndWarnPerService)
{
    const std::string tileTarget = "/xyz/std/15/28817/12802.png";
    const std::string jshisTarget =
        "/map/api/fltsearch?position=136.61409,36.56144&epsg=4612&mode=C&version=Y2019&case=AVR&period=P_T30"
        "&format=json&param=0.6&ijma=50";
    zentrel_test::CLoopbackHttpServer server;
    server.Serve(tileTarget, zentrel_test::CannedAnswer::Html("png", 200));
    server.Serve(jshisTarget, zentrel_test::CannedAnswer::Html("<html>error</html>", 500));
    const std::string up = server.BaseUrl();
    const std::string down = "http://127.0.0.1:" + std::to_string(zentrel_test::CLoopbackHttpServer::UnusedPort());
    CQuickHttp quick(5000);
    const std::filesystem::path workFile = zplat::WorkFolder() / kProbeFileName;

    struct Case {
        std::string tiles, jshis;
        bool online;
        std::vector<QString> warnings;
        std::vector<std::string> targets;  // asked of the server that answers, in order
        const char* kept;                   // the work file afterwards; null: none
    };
    const Case cases[] = {
        {up, up, true, {}, {tileTarget, jshisTarget}, "<html>error</html>"},
        {up, down, false, {QStringLiteral("J-SHIS OffLine")}, {tileTarget}, "png"},
        {down, up, false, {QStringLiteral("国土地理院 OffLine")}, {jshisTarget}, "<html>error</html>"},
        {down, down, false, {QStringLiteral("国土地理院 OffLine"), QStringLiteral("J-SHIS OffLine")}, {}, nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = c.tiles + " " + c.jshis;
        qputenv("ZENTREL_TILE_URL", QByteArray::fromStdString(c.tiles));
        qputenv("ZENTREL_JSHIS_URL", QByteArray::fromStdString(c.jshis));
        std::filesystem::remove(workFile);
        server.ClearTargets();
        CScriptedDialogs dialogs;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(RunOnlineProbes(), c.online) << what;
        // Both probes run whatever the first one gave, half a second apart.
        EXPECT_GE(clock.elapsed(), 500) << what;
        EXPECT_EQ(server.Targets(), c.targets) << what;
        EXPECT_EQ(dialogs.Texts(), c.warnings) << what;
        for (const auto& shown : dialogs.Shown)
            EXPECT_EQ(shown.Icon, zgui::MsgIcon::Warning) << what;
        // The work file keeps the last answer that came, whatever its status.
        if (c.kept == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(workFile)) << what;
        } else {
            std::ifstream in(workFile, std::ios::binary);
            const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(body, c.kept) << what;
        }
    }
}

TEST_F(ShellTest, ProbesAgainstASilentServerLeaveTheSplashAndTimersRunning)
{
    // Both services take the connection and never answer: each probe ends by the receive
    // time-out (1 s here), the two 500 ms apart.
    zentrel_test::CSilentListener silent;
    qputenv("ZENTREL_TILE_URL", QByteArray::fromStdString(silent.BaseUrl()));
    qputenv("ZENTREL_JSHIS_URL", QByteArray::fromStdString(silent.BaseUrl()));
    CQuickHttp quick(1000);
    CScriptedDialogs dialogs;
    // A UI thread that waited on a probe would miss its ticks for a whole time-out (1 s). On
    // a quiet machine the longest gap is about 60 ms; the bound leaves room for a machine
    // busy with other tests, far below a blocked probe.
    constexpr qint64 kLongestGap = 250;

    {
        CTickWatch watch;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(RunOnlineProbes());
        EXPECT_GE(clock.elapsed(), 2400);
        EXPECT_LE(watch.LongestGap(), kLongestGap);
        EXPECT_EQ(dialogs.Texts(), (std::vector<QString>{QStringLiteral("国土地理院 OffLine"), QStringLiteral("J-SHIS OffLine")}));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    // At start-up the splash has its time and stays on screen while the probes run.
    dialogs.Shown.clear();
    CTessvanApp::SOptions options = Options();
    options.SplashMilliseconds = 200;
    options.OnlineProbe = nullptr;
    int splashTicks = 0;
    // The gaps that count are those while a probe runs (the cursor shows busy); building
    // the pages afterwards is not measured.
    CTickWatch watch([&splashTicks] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<CDlgSplash*>(w) && w->isVisible()) ++splashTicks;
        return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    m_app = std::make_unique<CTessvanApp>(options);
    const auto answerer = AnswerStartDialog(1);
    ASSERT_TRUE(m_app->InitInstance());
    EXPECT_FALSE(OnlineMode);
    EXPECT_LE(watch.LongestGap(), kLongestGap);
    EXPECT_GE(watch.Ticks(), 30);  // two probes of 1 s at 50 ms a tick
    EXPECT_GE(splashTicks, 40);    // 200 ms + 2.5 s of probes
    EXPECT_EQ(dialogs.Texts(), (std::vector<QString>{QStringLiteral("国土地理院 OffLine"), QStringLiteral("J-SHIS OffLine")}));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<CDlgSplash*>(w) && w->isVisible());
}

TEST_F(ShellTest, ClosingTheFrameDuringAProbeDoesNotWaitForIt)
{
    CQuickHttp quick(5000);
    CScriptedDialogs dialogs;
    CTessvanApp::SOptions options = Options();
    options.OnlineProbe = nullptr;  // the real probes: refused at start-up, offline
    m_app = std::make_unique<CTessvanApp>(options);
    {
        const auto answerer = AnswerStartDialog(1);
        ASSERT_TRUE(m_app->InitInstance());
    }
    EXPECT_FALSE(OnlineMode);
    dialogs.Shown.clear();

    // Switched on against services that never answer (5 s each); the user closes the
    // window a moment later.
    zentrel_test::CSilentListener silent;
    qputenv("ZENTREL_TILE_URL", QByteArray::fromStdString(silent.BaseUrl()));
    qputenv("ZENTREL_JSHIS_URL", QByteArray::fromStdString(silent.BaseUrl()));
    CMainFrame* frame = m_app->MainFrame();
    bool busy = false;
    QTimer::singleShot(300, frame, [frame, &busy] {
        busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        frame->close();
    });
    QElapsedTimer clock;
    clock.start();
    frame->CommandAction(ID_SETTING_ONLINE)->trigger();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(OnlineMode);
    EXPECT_TRUE(dialogs.Shown.empty());  // no warning for a probe given up on
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ShellTest, SecondInstanceIsRefused)
{
    const QString lock = QString::fromStdString((m_program / "instance.lock").string());
    {
        CSingleInstance first(lock);
        ASSERT_TRUE(first.Acquire());
        CSingleInstance second(lock);
        EXPECT_FALSE(second.Acquire());

        CScriptedDialogs dialogs;
        CTessvanApp app(Options());
        EXPECT_FALSE(app.InitInstance());
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Last().Text, QStringLiteral("既に起動されています。"));
        EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Error);
        EXPECT_EQ(app.MainFrame(), nullptr);
    }
    // Released with its holder: the next start gets it.
    CSingleInstance next(lock);
    EXPECT_TRUE(next.Acquire());
}

TEST_F(ShellTest, OpenAndRecentProjectsSetTheTitleAndKeepTheList)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    CTessvanDoc* doc = m_app->Document();
    const fs::path first = m_program / "first.zntl";
    const fs::path second = m_program / "second.zntl";
    ASSERT_TRUE(doc->OnSaveDocument(first));
    ASSERT_TRUE(doc->OnSaveDocument(second));
    CMainFrame* frame = m_app->MainFrame();
    const QString untitled = QStringLiteral("無題 - Zentrel Version1.04") + kOffline;

    // A cancelled open dialog leaves the title as it was.
    {
        const auto answerer = AnswerStartDialog(1);
        frame->CommandAction(ID_FILE_NEW)->trigger();
    }
    EXPECT_EQ(frame->windowTitle(), untitled);
    dialogs.CancelFile();
    frame->CommandAction(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(frame->windowTitle(), untitled);
    EXPECT_EQ(dialogs.FilesAsked.back().Request.Filter, QStringLiteral("Zentrel files (*.zntl)|*.zntl|All Files (*.*)|*.*||"));

    for (const fs::path& p : {first, second}) {
        dialogs.ChooseFile(QString::fromStdString(p.string()));
        frame->CommandAction(ID_FILE_OPEN)->trigger();
        EXPECT_EQ(frame->windowTitle(),
                  QString::fromStdString(p.filename().string()) + QStringLiteral(" - Zentrel Version1.04") + kOffline);
    }
    EXPECT_EQ(m_app->RecentFiles(),
              (QStringList{QString::fromStdString(second.string()), QString::fromStdString(first.string())}));

    // The second entry opens from the menu; once its file is gone it leaves the list.
    frame->CommandAction(ID_FILE_MRU_FILE1 + 1)->trigger();
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("first.zntl - ")));
    EXPECT_EQ(m_app->RecentFiles().front(), QString::fromStdString(first.string()));
    fs::remove(second);
    const size_t shown = dialogs.Shown.size();
    frame->CommandAction(ID_FILE_MRU_FILE1 + 1)->trigger();
    EXPECT_GT(dialogs.Shown.size(), shown);  // the document says why it could not open it
    EXPECT_EQ(m_app->RecentFiles(), QStringList{QString::fromStdString(first.string())});
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("first.zntl - ")));
}

TEST_F(ShellTest, ClosingAModifiedProjectAsksToSaveAndCancelKeepsTheFrame)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    CMainFrame* frame = m_app->MainFrame();
    m_app->Document()->SetModifiedFlag(true);
    dialogs.Answer(zgui::MsgResult::Cancel);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Buttons, zgui::MsgButtons::YesNoCancel);
    dialogs.AnswerNo();
    EXPECT_TRUE(frame->close());
}

TEST_F(ShellTest, ClearingTheMapCacheAsksFirst)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    const fs::path cache = zplat::WorkFolder() / "_cache";
    for (bool yes : {false, true}) {
        fs::create_directories(cache / "15" / "28817");
        std::ofstream(cache / "15" / "28817" / "12802.png") << "png";
        m_app->MainFrame()->UpdateCommandStates();
        QAction* clear = m_app->MainFrame()->CommandAction(ID_SETTING_CLEAR_CACHE);
        ASSERT_TRUE(clear->isEnabled());
        dialogs.Answer(yes ? zgui::MsgResult::Yes : zgui::MsgResult::No);
        clear->trigger();
        EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Question);
        EXPECT_TRUE(dialogs.Last().Text.startsWith(QStringLiteral("地図画像キャッシュをクリアします。\n")));
        EXPECT_EQ(fs::exists(cache), !yes);
    }
}

TEST_F(ShellTest, SplashClosesItselfAndNotByKeys)
{
    CDlgSplash splash(300);
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(20, &splash, [&splash] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&splash, &escape);
        splash.close();
        EXPECT_TRUE(splash.isVisible());
    });
    EXPECT_EQ(splash.exec(), 0);
    EXPECT_GE(clock.elapsed(), 250);  // timers may fire a little early
}

TEST_F(ShellTest, CommandsGoToTheShownPageFirst)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    CTestPage* page = ReplacePage(*m_app, kPageLowerSpectrum);
    Pane()->EnableStepButtons();
    MakeStep(5)->click();
    ExpectOnePageShown(page);
    CMainFrame* frame = m_app->MainFrame();

    // A page that takes over New: the application's own New (which would ask for the work
    // mode) does not run.
    page->TakenCommand = ID_FILE_NEW;
    const auto answerer = AnswerStartDialog(0);  // only reached when the page let New through
    frame->CommandAction(ID_FILE_NEW)->trigger();
    frame->CommandAction(ID_EDIT_COPY)->trigger();
    frame->CommandAction(ID_EDIT_PASTE)->trigger();
    EXPECT_EQ(page->Commands, (std::vector<int>{ID_FILE_NEW, ID_EDIT_COPY, ID_EDIT_PASTE}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(dialogs.Shown.empty());
    ExpectOnePageShown(page);
}

TEST_F(ShellTest, ADroppedProjectIsOpenedAndNamedInTheTitle)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    const fs::path project = m_program / "dropped.zntl";
    ASSERT_TRUE(m_app->Document()->OnSaveDocument(project));
    {
        const auto answerer = AnswerStartDialog(1);
        m_app->MainFrame()->CommandAction(ID_FILE_NEW)->trigger();
    }
    ASSERT_TRUE(m_app->MainFrame()->acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(project.string()))});
    QDragEnterEvent enter(QPoint(600, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_app->MainFrame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(600, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_app->MainFrame(), &drop);
    EXPECT_EQ(m_app->MainFrame()->windowTitle(), QStringLiteral("dropped.zntl - Zentrel Version1.04") + kOffline);
    EXPECT_EQ(m_app->Document()->GetPathName(), project.string());
}

namespace {

void DropFiles(CMainFrame* frame, const std::vector<fs::path>& files)
{
    QList<QUrl> urls;
    for (const fs::path& file : files)
        urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(600, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    QDropEvent drop(QPointF(600, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
}

}  // namespace

TEST_F(ShellTest, AFileThatCannotBeOpenedIsRefusedBeforeTheLeaveQuestion)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    CTessvanDoc* doc = m_app->Document();
    const fs::path text = m_program / "wave.csv";
    std::ofstream(text) << "EW,0.01,1\n1\n2\n";
    const fs::path empty = m_program / "empty.zntl";
    std::ofstream(empty).flush();
    const fs::path folder = m_program / "LowSpec";
    const fs::path missing = m_program / "gone.zntl";
    const QString title = m_app->MainFrame()->windowTitle();

    const std::vector<std::pair<fs::path, QString>> cases = {
        {text, QStringLiteral("プロジェクトファイルではないか、壊れています。")},
        {empty, QStringLiteral("プロジェクトファイルではないか、壊れています。")},
        {folder, QStringLiteral("プロジェクトファイルではないか、壊れています。")},
        {missing, QStringLiteral("を開けませんでした。")},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file.string());
        doc->SiteName = "堰堤";
        doc->SetModifiedFlag(true);
        dialogs.Shown.clear();
        DropFiles(m_app->MainFrame(), {file});
        // One message, why it was not opened; no question about the open project.
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_TRUE(dialogs.Last().Text.endsWith(reason)) << dialogs.Last().Text.toStdString();
        EXPECT_EQ(dialogs.Last().Buttons, zgui::MsgButtons::Ok);
        EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
        EXPECT_EQ(doc->SiteName, "堰堤");
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(m_app->MainFrame()->windowTitle(), title);
    }

    // The same for a recent project whose file has become no project: it leaves the list
    // without a question.
    const fs::path project = m_program / "recent.zntl";
    ASSERT_TRUE(doc->OnSaveDocument(project));
    m_app->AddToRecentFiles(QString::fromStdString(project.string()));
    std::ofstream(project, std::ios::trunc) << "broken";
    doc->SetModifiedFlag(true);
    dialogs.Shown.clear();
    m_app->MainFrame()->CommandAction(ID_FILE_MRU_FILE1)->trigger();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Error);
    EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
    EXPECT_FALSE(m_app->RecentFiles().contains(QString::fromStdString(project.string())));
}

TEST_F(ShellTest, OfSeveralDroppedProjectsTheFirstOpensAndTheUserIsTold)
{
    CScriptedDialogs dialogs;
    ASSERT_TRUE(Start(1));
    CTessvanDoc* doc = m_app->Document();
    doc->SiteName = "一番目";
    const fs::path first = m_program / "first.zntl";
    ASSERT_TRUE(doc->OnSaveDocument(first));
    doc->SiteName = "二番目";
    const fs::path second = m_program / "second.zntl";
    ASSERT_TRUE(doc->OnSaveDocument(second));

    // A project asks the leave question; declining keeps the open project.
    doc->SetModifiedFlag(true);
    dialogs.Answer(zgui::MsgResult::Cancel);
    DropFiles(m_app->MainFrame(), {first});
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("無題 への変更を保存しますか?"));
    EXPECT_EQ(doc->SiteName, "二番目");

    dialogs.Shown.clear();
    dialogs.AnswerNo();
    DropFiles(m_app->MainFrame(), {first, second, m_program / "third.zntl"});
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[0].Text, QStringLiteral("一度に開けるプロジェクトは1つです。\n最初のファイル first.zntl だけを開きます。"));
    EXPECT_EQ(dialogs.Shown[1].Text, QStringLiteral("無題 への変更を保存しますか?"));
    EXPECT_EQ(doc->SiteName, "一番目");
    EXPECT_TRUE(m_app->MainFrame()->windowTitle().startsWith(QStringLiteral("first.zntl - ")));
}
