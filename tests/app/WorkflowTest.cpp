// The work-procedure pages: the flowchart drawing, the question dialogs, the questionnaire
// page with its timed sequence, the click page and the decided page with its change of
// procedure. Driven in the running program under the offscreen platform; message boxes are
// answered by the scripted layer, question dialogs by a timer that clicks their buttons.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fstream>
#include <functional>
#include <set>

#include "TestPaths.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"
#include "gui/WhenShown.h"

#include "document/SystemTables.h"
#include "document/TessvanDoc.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/PaneFlow.h"
#include "shell/StartDialogs.h"
#include "shell/TessvanApp.h"
#include "workflow/FlowchartDrawing.h"
#include "workflow/FrmFlowCheck.h"
#include "workflow/FrmFlowchart1.h"
#include "workflow/FrmFlowchart2.h"
#include "workflow/FrmFlowchart3.h"
#include "workflow/PropertyQa.h"

namespace fs = std::filesystem;
using zentrel_test::CScriptedDialogs;
using zentrel_test::CTempDir;

namespace {

using S = EFlowBoxState;

// Writes the text in code page 932 to a file under the test's program folder, making the folders
// above it first. The ASSERT needs a void function and ends just this helper: on a failed
// conversion no file is written, the failure is recorded and the caller goes on.
void WriteCp932(const fs::path& path, const std::string& utf8)
{
    fs::create_directories(path.parent_path());
    std::string bytes;
    ASSERT_TRUE(zplat::Utf8ToCp932(utf8, bytes));
    // Binary mode keeps the line ends just as the caller spelled them, \r\n or \n, on every
    // platform. The unnamed stream closes at the end of the statement, so the file is complete
    // when the helper returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds the smallest coefficient table: a line each for the formula name, the kind, a title and
// the column names, then one data row. The row must keep as many values as there are column names,
// twelve here from T=0.02 to d=0.0055.
std::string CoefFile(const std::string& formula, const std::string& kind)
{
    return formula + "\r\n" + kind +
           "\r\n表題\r\nT,A,B,C,D,a,b,h,k,e,c,d\r\n"
           "0.02,1,1.1,1.2,1.3,0.5,-0.04,0.006,0.003,0.00002,0.9,0.0055\r\n";
}

// Lays out the data files the program finds under its program folder, so the tests need no
// installed copy. It has to run before the program starts. The kind in the coefficient files goes
// with the file name: "1" in both Ehd files, "0" in both MinDis files, for the horizontal and the
// vertical formula alike.
void MakeProgramFolder(const fs::path& root)
{
    WriteCp932(root / "LowSpec" / "h20_h.csv", std::string(kDefaultLowerLimitName) + "\r\n0.02,300\r\n1.0,500\r\n");
    // The rows run from 1.0 down to 0.02 here, the other way round from h20_h.csv, and h17.csv
    // below ends its lines with a bare \n, so the set holds more than one layout.
    WriteCp932(root / "LowSpec" / "h20_v.csv", "鉛直\r\n1.0,250\r\n0.02,150\r\n");
    WriteCp932(root / "LowSpec" / "h17.csv", "H17\n0.1,400\n");
    WriteCp932(root / "DamCoef" / "H20_Ehd_H.csv", CoefFile(kHorizontalFormulaName, "1"));
    WriteCp932(root / "DamCoef" / "H20_Ehd_V.csv", CoefFile(kVerticalFormulaName, "1"));
    WriteCp932(root / "DamCoef" / "H20_MinDis_H.csv", CoefFile(kHorizontalFormulaName, "0"));
    WriteCp932(root / "DamCoef" / "H20_MinDis_V.csv", CoefFile(kVerticalFormulaName, "0"));
    WriteCp932(root / "SystemData" / "keiarea.csv", "KEI,1\r\n100,400\r\n");
    WriteCp932(root / "SystemData" / "FaultData.csv", "");
}

// Answers the question dialogs of the sequence one by one from a script, recording the
// dialog asked and the boxes drawn at that moment.
class CQuestionAnswerer {
public:
    // The first three press the dialog's buttons. Close shuts the window instead, which brings up
    // the confirmation message, so a script with Close also needs an answer queued in
    // CScriptedDialogs.
    enum EStep { Yes, No, Back, Close };
    // Filled before the question is answered: States are the boxes as they stand while the
    // question is open, and TopLeft is the frame position before BeforeAnswer can move the dialog.
    struct SAsked {
        int DialogId;
        FlowBoxStates States;
        QPoint TopLeft;
    };

    // A modal question blocks the code that opened it, so the answers come from a timer, which
    // keeps firing inside the dialog's own event loop. The timer is also the context of the
    // connection, so polling ends with this object. The page isn't owned and must outlive it.
    CQuestionAnswerer(CFrmFlowchart1* page, std::vector<EStep> script) : m_page(page), m_script(std::move(script))
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Poll(); });
        m_timer.start();
    }
    std::vector<SAsked> Asked;
    // Called with the dialog before it is answered.
    std::function<void(CPropertyQa*)> BeforeAnswer;
    // True as soon as the last step has been taken up, which is just before its click, so the last
    // dialog may still be open. RunSequence therefore also waits until no modal widget is left.
    bool Finished() const { return m_next >= m_script.size(); }

private:
    // One tick answers at most one question. Other modal widgets, a question not yet visible and a
    // used-up script are left alone, so a tick that comes too early costs nothing and the next one
    // tries again.
    void Poll()
    {
        auto* dialog = qobject_cast<CPropertyQa*>(QApplication::activeModalWidget());
        if (dialog == nullptr || Finished() || !dialog->isVisible())
            return;
        Asked.push_back({dialog->DialogId(), m_page->BoxStates(), dialog->frameGeometry().topLeft()});
        if (BeforeAnswer)
            BeforeAnswer(dialog);
        // The step is counted before the click, so a tick arriving while the click is still being
        // handled can't take the same step twice. Scripts must fit the dialog's buttons: 338 has
        // no No button and 315 no Back button, and their accessors give null there.
        switch (m_script[m_next++]) {
        case Yes: dialog->YesButton()->click(); break;
        case No: dialog->NoButton()->click(); break;
        case Back: dialog->BackButton()->click(); break;
        case Close: dialog->close(); break;
        }
    }

    CFrmFlowchart1* m_page;
    std::vector<EStep> m_script;
    size_t m_next = 0;
    QTimer m_timer;
};

// Runs the whole program against temporary folders for its data and its settings. SetUp prepares
// just the folders. Each test calls Start itself, because some tests go through several program
// runs, dropping m_app at the end of each.
class WorkflowTest : public zentrel_test::CGuiTest {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        // QSettings objects made without a format now use INI files, and those go to the temporary
        // folder. Both calls must come before the program is created, or it would read and write
        // the settings of the user running the tests.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(m_settings.Path().string()));
        MakeProgramFolder(m_program.Path());
        zplat::SetProgramFolderForTesting(m_program.Path());
    }

    void TearDown() override
    {
        // The program goes first, so that whatever it does while shutting down still sees the
        // temporary program folder. Only then is the folder override emptied.
        m_app.reset();
        zplat::SetProgramFolderForTesting({});
        OnlineMode = false;
    }

    // Starts the program with its outside contacts replaced: no splash time, a probe that reports
    // offline, and an update check and process end that do nothing, since a real exit would take
    // the test run with it. The lock file lies in the temporary folder, apart from that of a
    // program the user has open.
    void Start()
    {
        CTessvanApp::SOptions options;
        options.InstanceLockPath = QString::fromStdString((m_program / "instance.lock").string());
        options.SplashMilliseconds = 0;
        options.OnlineProbe = [] { return false; };
        options.EndProcess = [](int) {};
        options.UpdateChecker = [](bool) {};
        m_app = std::make_unique<CTessvanApp>(options);
        // Must be in place before InitInstance: the start dialog comes up inside that call, which
        // wouldn't return until someone pressed OK.
        auto answer = zentrel_test::WhenShown<CDlgTop>([](CDlgTop* top) { top->OkButton()->click(); });
        ASSERT_TRUE(m_app->InitInstance());
    }

    CTessvanDoc* Doc() const { return m_app->Document(); }
    // The casts below are unchecked, so each page index must match its class. The pointers belong
    // to one program run: after m_app.reset() and a new Start, fetch them again.
    CFrmFlowchart1* Page1() const { return static_cast<CFrmFlowchart1*>(m_app->Pages[kPageFlowchart1]); }
    CFrmFlowchart2* Page2() const { return static_cast<CFrmFlowchart2*>(m_app->Pages[kPageFlowchart2]); }
    CFrmFlowchart3* Page3() const { return static_cast<CFrmFlowchart3*>(m_app->Pages[kPageFlowchart3]); }
    CFrmFlowCheck* Check() const { return static_cast<CFrmFlowCheck*>(m_app->Pages[kPageFlowCheck]); }

    // The order is fixed, and the tests compare by position: seismometer, acceleration, materials,
    // fault spectra, site waves, decided. {false, false, true, false, true, true} thus means
    // materials and site waves chosen and the flow decided. Decided stays last because the route
    // test drops it with pop_back.
    std::vector<bool> Flags() const
    {
        const CTessvanDoc* d = Doc();
        return {d->FlowSeismometerInstalled, d->FlowAccelerationRecorded, d->FlowCollectMaterials,
                d->FlowUseFaultSpectra, d->FlowUseSiteWaves, d->FlowDecided};
    }
    // Reads the ten step buttons by index. Two of them follow a choice in the flow: entry 3 is
    // enabled with the site waves and entry 4 with the fault spectra.
    std::vector<bool> StepsEnabled() const
    {
        std::vector<bool> enabled;
        for (int i = 0; i < 10; ++i)
            enabled.push_back(m_app->GetPaneFlow()->MakeFlowPanel()->StepButton(i)->isEnabled());
        return enabled;
    }

    // Runs the question sequence with `script` until it is used up and no question is open.
    std::vector<CQuestionAnswerer::SAsked> RunSequence(std::vector<CQuestionAnswerer::EStep> script,
                                                       std::function<void(CPropertyQa*)> before = {})
    {
        // The answerer must poll before the page is shown, as showing it starts the questions. The
        // script has to end where no further question follows, with OK on the final one or a
        // confirmed Close; otherwise a dialog stays open that nobody answers.
        CQuestionAnswerer answerer(Page1(), std::move(script));
        answerer.BeforeAnswer = std::move(before);
        EXPECT_NE(m_app->SwitchPage(ID_PAGE_FLOWCHART1), nullptr);
        QElapsedTimer clock;
        clock.start();
        // qWait runs the event loop, in which the page's timer opens the questions and the
        // answerer clicks them. The 10 seconds are checked between waits, and the expectation
        // after the loop reports a script that wasn't used up.
        while (!(answerer.Finished() && QApplication::activeModalWidget() == nullptr) && clock.elapsed() < 10000)
            QTest::qWait(5);
        EXPECT_TRUE(answerer.Finished());
        return answerer.Asked;
    }

    // Takes the box's rectangle in chart coordinates as page coordinates, so it depends on the
    // page drawing the chart at its own origin and unscaled.
    void ClickBox(QWidget* page, int box) { QTest::mouseClick(page, Qt::LeftButton, {}, FlowBoxRect(box).center()); }

    CTempDir m_program;
    CTempDir m_settings;
    std::unique_ptr<CTessvanApp> m_app;
};

QColor PixelAt(const QImage& image, QPoint at) { return image.pixelColor(at); }

// A point inside a box's picture that its text never covers.
QPoint FillPoint(int box)
{
    // The question boxes, up to kBoxPhaseQ3, are read on their vertical middle line an eighth of
    // the height below the top: a box with top 100 and height 80 is read at y = 110. The others
    // are read 3 pixels in from the top left corner. Moving the text or changing a box's shape can
    // put these points off the fill.
    const QRect r = FlowBoxRect(box);
    return box <= kBoxPhaseQ3 ? QPoint(r.center().x(), r.top() + r.height() / 8) : r.topLeft() + QPoint(3, 3);
}

// Draws the chart without a page. The image has no alpha channel and starts in one flat grey,
// which the painter also gets as its background, so single pixels can be compared exactly with the
// expected colours.
QImage Render(const FlowBoxStates& states, bool clickPage)
{
    QImage image(FlowchartSize(), QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.setBackground(QColor(240, 240, 240));
    DrawFlowchart(p, states, clickPage);
    return image;
}

}  // namespace

// ----------------------------------------------------------------------- drawing

TEST(FlowchartDrawing, BoxesTakeTheirStateColoursAndFixedBoxesStayRed)
{
    // These tests don't use the fixture, so they create the application themselves: Qt needs it
    // for fonts before any text can be painted.
    zentrel_test::GuiApp();
    const QColor red = QColor::fromRgb(kFlowRed), blue = QColor::fromRgb(kFlowBlue), grey = QColor::fromRgb(kFlowGrey);
    // Besides the all-grey chart, the mixed rows give boxes 0, 1 and 5 each of the three colours,
    // so a colour that ignores the state shows up.
    const FlowBoxStates cases[] = {
        {S::Grey, S::Grey, S::Grey, S::Grey, S::Grey, S::Grey},
        {S::Blue, S::Red, S::Grey, S::Red, S::Blue, S::Red},
        {S::Red, S::Blue, S::Red, S::Grey, S::Grey, S::Blue},
    };
    for (const FlowBoxStates& states : cases) {
        const QImage image = Render(states, false);
        for (int box = 0; box < kFlowBoxCount; ++box) {
            const S s = states[static_cast<size_t>(box)];
            EXPECT_EQ(PixelAt(image, FillPoint(box)), s == S::Red ? red : s == S::Blue ? blue : grey) << box;
        }
        // These three have no entry in the states, so they must come out red in every case, the
        // all-grey one included.
        for (int box : {kBoxPhaseResult, kBoxLowerLimit, kBoxFinal})
            EXPECT_EQ(PixelAt(image, FillPoint(box)), red) << box;
        // Connectors are drawn whatever the states: the start line and the phase arrow.
        EXPECT_EQ(PixelAt(image, {550, 55}), QColor(Qt::black));
        EXPECT_EQ(PixelAt(image, {115, 500}), QColor(Qt::black));
    }
}

TEST(FlowchartDrawing, ClickPageAddsTheTwoArrowsToItsButton)
{
    zentrel_test::GuiApp();
    const FlowBoxStates grey{S::Grey, S::Grey, S::Grey, S::Grey, S::Grey, S::Grey};
    const QImage plain = Render(grey, false);
    const QImage click = Render(grey, true);
    // One point on each arrow. Black with clickPage and not black without it ties the arrows to
    // that argument rather than to the states, which are the same in both pictures.
    for (const QPoint& at : {QPoint(772, 540), QPoint(600, 607)}) {
        EXPECT_EQ(PixelAt(click, at), QColor(Qt::black));
        EXPECT_NE(PixelAt(plain, at), QColor(Qt::black));
    }
    // Apart from those two arrows the pictures are the same.
    int differing = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            differing += plain.pixel(x, y) != click.pixel(x, y);
    // The lower bound proves that whole arrows were added, not just stray pixels. The upper one
    // leaves no room for another change: a single box of 30 by 30 pixels in a different colour
    // would already add 900.
    EXPECT_GT(differing, 100);
    EXPECT_LT(differing, 600);
}

// ------------------------------------------------------------- question dialogs

TEST(QuestionDialogs, ButtonsSetTheResultAndEachDialogHasItsOwnButtons)
{
    zentrel_test::GuiApp();
    struct Case {
        int question;
        int dialogId;
        const char* caption;
        bool hasNo, hasBack;
        const char* yesText;
        const char* noText;
    };
    const Case cases[] = {
        {CFrmFlowchart1::kPhaseQ1, 315, "位相特性　Q1", true, false, "YES", "NO"},
        {CFrmFlowchart1::kPhaseQ2, 316, "位相特性　Q2", true, true, "YES", "NO"},
        {CFrmFlowchart1::kPhaseQ3, 317, "位相特性　Q3", true, true, "YES", "NO"},
        {CFrmFlowchart1::kPhaseQ4, 338, "位相特性　Q4", false, true, "YES", nullptr},
        {CFrmFlowchart1::kAmplitudeQ1, 318, "振幅特性　Q1", true, true, "YES", "NO"},
        {CFrmFlowchart1::kAmplitudeQ2, 319, "振幅特性　Q2", true, true, "YES", "NO"},
        {CFrmFlowchart1::kAmplitudeQ3, 320, "振幅特性　Q3", true, true, "YES", "NO"},
        {CFrmFlowchart1::kFinal, 396, "フローチャートの確認", true, true, "OK", "やり直す"},
    };
    enum { kYes, kNo, kBack };
    for (const Case& c : cases) {
        // Each button gets a new dialog, because pressing it ends the dialog and sets the result.
        // The fixed properties are checked again each time. With 8 questions and 3 buttons there
        // are 24 rounds, of which 22 reach DoModal: the first question has no Back and the fourth
        // no No.
        for (int pressed : {kYes, kNo, kBack}) {
            std::unique_ptr<CPropertyQa> dialog(MakeQuestionDialog(c.question, nullptr));
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->DialogId(), c.dialogId);
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(dialog->YesButton()->text(), QString::fromUtf8(c.yesText));
            EXPECT_EQ(dialog->NoButton() != nullptr, c.hasNo);
            EXPECT_EQ(dialog->BackButton() != nullptr, c.hasBack);
            if (c.noText != nullptr && dialog->NoButton() != nullptr) {
                EXPECT_EQ(dialog->NoButton()->text(), QString::fromUtf8(c.noText));
            }
            QAbstractButton* button = pressed == kYes ? dialog->YesButton() : pressed == kNo ? dialog->NoButton()
                                                                                            : dialog->BackButton();
            if (button == nullptr)
                continue;
            // The click is queued and runs once DoModal has started its event loop; a direct click
            // here would come before the dialog is running. With the button as context, the call
            // is dropped should the button be gone.
            QTimer::singleShot(0, button, [button] { button->click(); });
            // DoModal gives 0 for all three buttons, so a caller tells them apart by the two
            // fields: Yes sets Answer, Back sets BackPressed, No leaves both false.
            EXPECT_EQ(dialog->DoModal(), 0);
            EXPECT_EQ(dialog->Answer, pressed == kYes) << c.dialogId << " " << pressed;
            EXPECT_EQ(dialog->BackPressed, pressed == kBack) << c.dialogId << " " << pressed;
        }
    }
}

TEST(QuestionDialogs, CloseBoxAsksFirstAndKeysDoNothing)
{
    zentrel_test::GuiApp();
    CScriptedDialogs dialogs;
    CDlgPhaseProperty2 dialog;
    // The answers are used in this order: the first close is refused and the dialog stays, the
    // second goes through.
    dialogs.AnswerNo();
    dialogs.AnswerYes();
    int step = 0;
    QTimer poll;
    poll.setInterval(2);
    // Each tick does one step while the dialog is visible. The counter moves on before the step
    // runs, so a tick during close() doesn't repeat it.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (!dialog.isVisible())
            return;
        switch (step++) {
        case 0:
            for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
                QTest::keyClick(&dialog, static_cast<Qt::Key>(key));
            // Not even on a button that has the focus.
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                // TabFocus lets a button be reached with Tab but not take the focus by a click.
                // Enter and Return are then sent to each button itself, where they must not count
                // as a press either.
                EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
                for (int key : {Qt::Key_Return, Qt::Key_Enter})
                    QTest::keyClick(button, static_cast<Qt::Key>(key));
            }
            break;
        case 1: dialog.close(); break;  // No: stays open
        case 2: dialog.close(); break;  // Yes: cancelled
        default: break;
        }
    });
    poll.start();
    EXPECT_EQ(dialog.DoModal(), CPropertyQa::kCancelled);
    // At least three steps prove that neither the keys nor the refused close ended the dialog
    // early.
    EXPECT_GE(step, 3);
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    for (const auto& shown : dialogs.Shown) {
        EXPECT_EQ(shown.Text, QStringLiteral("作業手順の確認中ですがよろしいですか？"));
        EXPECT_EQ(shown.Icon, zgui::MsgIcon::Warning);
        EXPECT_EQ(shown.Buttons, zgui::MsgButtons::YesNo);
    }
    // A cancelled dialog has the same two fields as one answered No. Only DoModal's kCancelled
    // separates them, so it has to be checked first.
    EXPECT_FALSE(dialog.Answer);
    EXPECT_FALSE(dialog.BackPressed);
}

// ------------------------------------------------------- questionnaire sequence

TEST_F(WorkflowTest, FullSequencesStoreTheFlowAndEnableTheMatchingSteps)
{
    using A = CQuestionAnswerer;
    struct Case {
        std::vector<A::EStep> script;
        std::vector<int> asked;
        std::vector<bool> flags;
        std::vector<bool> steps;
    };
    // In the first case NO at 315 skips to the material question 338, and NO at 318 skips 319, so
    // the fault spectra stay off. YES at 320 takes the site waves. That gives the flags {false,
    // false, true, false, true, true}, with step 3 enabled and step 4 disabled.
    const Case cases[] = {
        {{A::No, A::Yes, A::No, A::Yes, A::Yes},
         {315, 338, 318, 320, 396},
         {false, false, true, false, true, true},
         {true, true, true, true, false, true, true, true, true, true}},
        {{A::Yes, A::Yes, A::Yes, A::Yes, A::Yes, A::No, A::Yes},
         {315, 316, 317, 318, 319, 320, 396},
         {true, true, false, true, false, true},
         {true, true, true, false, true, true, true, true, true, true}},
        // Phase Q3 NO goes on to material collection; amplitude Q2 NO drops the fault spectra.
        {{A::Yes, A::Yes, A::No, A::Yes, A::Yes, A::No, A::Yes, A::Yes},
         {315, 316, 317, 338, 318, 319, 320, 396},
         {true, true, true, false, true, true},
         {true, true, true, true, false, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        // Every case gets its own program run, so no flags or boxes of the case before can make it
        // pass. The reset at the end of the loop makes room for the next Start.
        Start();
        CScriptedDialogs dialogs;
        const auto asked = RunSequence(c.script);
        std::vector<int> ids;
        for (const auto& a : asked)
            ids.push_back(a.DialogId);
        EXPECT_EQ(ids, c.asked);
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_EQ(StepsEnabled(), c.steps);
        EXPECT_TRUE(Doc()->IsModified());
        // The decided flow now shows through the flow-check id, and the sequence has stopped.
        EXPECT_EQ(m_app->ActiveView(), Page3());
        EXPECT_FALSE(Page1()->TimerActive());
        EXPECT_TRUE(dialogs.Shown.empty());
        m_app.reset();
    }
}

TEST_F(WorkflowTest, BackRetakesTheEarlierQuestionWithItsBoxes)
{
    Start();
    CScriptedDialogs dialogs;
    using A = CQuestionAnswerer;
    // Q1 YES, Q2 NO, Q4 Back -> Q2 again; YES, Q3 YES, AQ1 NO, AQ3 YES, final Back -> AQ3,
    // YES, final "やり直す" -> Q1 again, then close (Yes to the confirmation).
    dialogs.AnswerYes();
    const auto asked = RunSequence({A::Yes, A::No, A::Back, A::Yes, A::Yes, A::No, A::Yes, A::Back, A::Yes, A::No, A::Close});
    std::vector<int> ids;
    for (const auto& a : asked)
        ids.push_back(a.DialogId);
    // asked[n] holds the boxes before answer n was given, so the effect of an answer is seen one
    // entry later: Back is answer 7, at the final question, and asked[8] shows where it led.
    EXPECT_EQ(ids, (std::vector<int>{315, 316, 338, 316, 317, 318, 320, 396, 320, 396, 315}));
    // Phase Q2 asked again after Back from Q4: B1 blue, B0 red, the rest grey.
    EXPECT_EQ(asked[3].States, (FlowBoxStates{S::Red, S::Blue, S::Grey, S::Grey, S::Grey, S::Grey}));
    // The final question shows the whole path; after its Back, B5 is asked again.
    EXPECT_EQ(asked[7].States, (FlowBoxStates{S::Red, S::Red, S::Red, S::Grey, S::Grey, S::Red}));
    EXPECT_EQ(asked[8].States, (FlowBoxStates{S::Red, S::Red, S::Red, S::Grey, S::Grey, S::Blue}));
    // "やり直す" starts again with every box grey but B0 blue.
    EXPECT_EQ(asked[10].States, (FlowBoxStates{S::Blue, S::Grey, S::Grey, S::Grey, S::Grey, S::Grey}));
    // Closing confirmed: back to the flow-check page, nothing decided.
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("作業手順の確認中ですがよろしいですか？"));
    EXPECT_EQ(m_app->ActiveView(), Check());
    // The restart is what cleared the flags. Closing alone would have kept those already reached,
    // as the cancel test further down shows.
    EXPECT_EQ(Flags(), std::vector<bool>(6, false));
    EXPECT_FALSE(Page1()->TimerActive());
}

TEST_F(WorkflowTest, EveryAnswerRouteReachesTheFinalQuestionWithFlagsMatchingThePath)
{
    // Walks every state the answers (Back included) can reach and checks, wherever the final
    // confirmation comes next, that each flag says what the red path shows.
    Start();
    CFrmFlowchart1* page = Page1();
    CTessvanDoc* doc = Doc();
    // The page must stay hidden: the walk sets its fields and calls NextQuestion and ApplyAnswer
    // directly, and a running question sequence would change the same state in between.
    ASSERT_FALSE(page->isVisible());
    using State = std::vector<int>;
    // Flattens all that the walk treats as state into one vector of numbers: the three bool
    // arrays, the three entry fields, then the six flags. A new page field that affects the route
    // must be added here and in restore, or states that differ in it would be taken for the same
    // one.
    auto capture = [&] {
        State s;
        for (bool b : page->QuestionDone) s.push_back(b);
        for (bool b : page->BoxCurrent) s.push_back(b);
        for (bool b : page->BoxOnPath) s.push_back(b);
        s.insert(s.end(), {page->Q4Entry, page->AQ1Entry, page->AQ3Entry});
        for (bool b : Flags()) s.push_back(b);
        return s;
    };
    // Reads the values back in exactly the order in which capture wrote them; the flag pointers
    // follow the order of Flags().
    auto restore = [&](const State& s) {
        size_t i = 0;
        for (bool& b : page->QuestionDone) b = s[i++] != 0;
        for (bool& b : page->BoxCurrent) b = s[i++] != 0;
        for (bool& b : page->BoxOnPath) b = s[i++] != 0;
        page->Q4Entry = s[i++];
        page->AQ1Entry = s[i++];
        page->AQ3Entry = s[i++];
        for (bool* flag : {&doc->FlowSeismometerInstalled, &doc->FlowAccelerationRecorded, &doc->FlowCollectMaterials,
                           &doc->FlowUseFaultSpectra, &doc->FlowUseSiteWaves, &doc->FlowDecided})
            *flag = s[i++] != 0;
    };
    using A = CFrmFlowchart1::EAnswer;
    // capture() is called here just for the length. All zero with the first box current is the
    // state in which the questionnaire begins.
    restore(State(capture().size(), 0));
    page->BoxCurrent[kBoxPhaseQ1] = true;
    std::vector<State> todo{capture()};
    // A state goes on the stack only when it is new to this set. Back leads to states already
    // visited, so without the set the walk would run in circles and not end.
    std::set<State> seen{todo.front()};
    int finals = 0;
    while (!todo.empty()) {
        const State state = todo.back();
        todo.pop_back();
        restore(state);
        const int question = page->NextQuestion();
        ASSERT_LT(question, CFrmFlowchart1::kQuestionCount);
        // Starts from all three answers and then drops those the dialog has no button for: Back at
        // the first question, NO at the fourth.
        std::vector<A> answers{A::Yes, A::No, A::Back};
        if (question == CFrmFlowchart1::kPhaseQ1) answers = {A::Yes, A::No};
        if (question == CFrmFlowchart1::kPhaseQ4) answers = {A::Yes, A::Back};
        if (question == CFrmFlowchart1::kFinal) {
            ++finals;
            // A box on the path stands for the answer that led to it: YES to the first question
            // puts kBoxPhaseQ2 on the path and sets the seismometer flag. The boxes are therefore
            // named in the order of Flags(), without the decided flag, which has no box and is
            // popped below.
            const std::vector<bool> path = {page->BoxOnPath[kBoxPhaseQ2], page->BoxOnPath[kBoxPhaseQ3],
                                            page->BoxOnPath[kBoxMaterials], page->BoxOnPath[kBoxFaultSpectra],
                                            page->BoxOnPath[kBoxSiteWaves]};
            std::vector<bool> flags = Flags();
            flags.pop_back();
            EXPECT_EQ(flags, path) << "state " << ::testing::PrintToString(state);
            answers = {A::No, A::Back};  // "OK" leaves the page; its flags are the ones checked
        }
        for (A answer : answers) {
            // ApplyAnswer changes the page and the document, so each answer has to start again
            // from the same state.
            restore(state);
            page->ApplyAnswer(question, answer);
            State next = capture();
            if (seen.insert(next).second) todo.push_back(std::move(next));
        }
    }
    // Every combination of a phase path (4) and the two amplitude choices reaches the end.
    EXPECT_GE(finals, 16);
}

TEST_F(WorkflowTest, FaultSpectraChosenAgainAfterBackAreDecidedShownAndSaved)
{
    Start();
    CScriptedDialogs dialogs;
    using A = CQuestionAnswerer;
    // ... amplitude Q2 NO, amplitude Q3 Back -> amplitude Q2 again, now YES.
    const auto asked = RunSequence({A::Yes, A::Yes, A::Yes, A::Yes, A::No, A::Back, A::Yes, A::No, A::Yes});
    std::vector<int> ids;
    for (const auto& a : asked)
        ids.push_back(a.DialogId);
    EXPECT_EQ(ids, (std::vector<int>{315, 316, 317, 318, 319, 320, 319, 320, 396}));
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, false, true, false, true}));
    ASSERT_EQ(m_app->ActiveView(), Page3());
    EXPECT_EQ(Page3()->BoxStates(), (FlowBoxStates{S::Red, S::Red, S::Red, S::Grey, S::Red, S::Grey}));
    EXPECT_TRUE(StepsEnabled()[4]);

    const fs::path project = m_program / "decided.zntl";
    ASSERT_TRUE(Doc()->OnSaveDocument(project));
    const auto answer = zentrel_test::WhenShown<CDlgTop>([](CDlgTop* top) { top->OkButton()->click(); });
    // The new project clears the flow, which the next line makes sure of, so the flags found after
    // opening can only have come from the saved file. The start dialog shown on the way is
    // answered by the helper above.
    m_app->OnFileNew();
    ASSERT_FALSE(Doc()->FlowDecided);
    ASSERT_TRUE(m_app->OpenDocumentFile(QString::fromStdString(project.string()), false));
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, false, true, false, true}));
    EXPECT_TRUE(StepsEnabled()[4]);
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(WorkflowTest, CancelKeepsTheFlagsReachedAndAMovedQuestionKeepsItsPlace)
{
    Start();
    CScriptedDialogs dialogs;
    dialogs.AnswerYes();
    using A = CQuestionAnswerer;
    const QPoint moved(123, 77);
    // The move happens after the dialog's position was recorded, so asked[1] still has the old
    // place. The new one first shows in asked[2] and has to carry on to asked[3].
    const auto asked = RunSequence({A::Yes, A::Yes, A::Yes, A::Close}, [&](CPropertyQa* dialog) {
        if (dialog->DialogId() == 316)
            dialog->move(moved);
    });
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[1].DialogId, 316);
    EXPECT_EQ(asked[2].TopLeft, moved);
    EXPECT_EQ(asked[3].TopLeft, moved);
    EXPECT_EQ(m_app->ActiveView(), Check());
    // YES at 315 and 316 set the first two flags, and YES at 317 needs no material collection. The
    // close came at 318, before any choice of amplitude, and the flow isn't decided.
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, false, false, false, false}));

    // Showing the page again starts over: flags cleared, B0 asked first.
    dialogs.AnswerYes();
    const auto again = RunSequence({A::Close});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].DialogId, 315);
    EXPECT_EQ(Flags(), std::vector<bool>(6, false));
}

// ------------------------------------------------------------------ click page

TEST_F(WorkflowTest, ClickPageMarksBoxesByItsRules)
{
    Start();
    CScriptedDialogs dialogs;
    // Set so that the page has something to clear when it opens. With the modified flag taken back
    // first, the checks below show that this clearing doesn't count as a change to the project.
    Doc()->FlowUseSiteWaves = true;
    Doc()->SetModifiedFlag(false);
    ASSERT_NE(m_app->SwitchPage(ID_PAGE_FLOWCHART2), nullptr);
    CFrmFlowchart2* page = Page2();
    EXPECT_TRUE(page->IsChecking());
    EXPECT_EQ(Flags(), std::vector<bool>(6, false));
    EXPECT_FALSE(Doc()->IsModified());

    // B2 before B1: refused with a message.
    ClickBox(page, kBoxPhaseQ3);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("前の質問に答えてからクリックして下さい。"));
    EXPECT_FALSE(page->IsMarked(kBoxPhaseQ3));

    // B1 toggles while B2 is unmarked.
    ClickBox(page, kBoxPhaseQ2);
    EXPECT_TRUE(page->IsMarked(kBoxPhaseQ2));
    ClickBox(page, kBoxPhaseQ2);
    EXPECT_FALSE(page->IsMarked(kBoxPhaseQ2));

    // With B1 and B2 marked, B1 asks; No keeps both, Yes clears both.
    ClickBox(page, kBoxPhaseQ2);
    ClickBox(page, kBoxPhaseQ3);
    // Only the click on B1 while B2 is marked asks, so the answer is queued just before it. The
    // earlier refusal of B2 was a plain message and needed none.
    dialogs.AnswerNo();
    ClickBox(page, kBoxPhaseQ2);
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("2つ目のYESのパスが消去されますがよろしいですか？"));
    EXPECT_EQ(dialogs.Last().Buttons, zgui::MsgButtons::YesNo);
    EXPECT_TRUE(page->IsMarked(kBoxPhaseQ2) && page->IsMarked(kBoxPhaseQ3));
    dialogs.AnswerYes();
    ClickBox(page, kBoxPhaseQ2);
    EXPECT_FALSE(page->IsMarked(kBoxPhaseQ2) || page->IsMarked(kBoxPhaseQ3));

    // B3 to B5 toggle freely; the picture follows the marks.
    ClickBox(page, kBoxFaultSpectra);
    ClickBox(page, kBoxSiteWaves);
    ClickBox(page, kBoxSiteWaves);
    // B0 is red without a click, as the start of each path. B4 was clicked once and stays marked;
    // B5 was clicked twice and is clear again.
    EXPECT_EQ(page->BoxStates(), (FlowBoxStates{S::Red, S::Grey, S::Grey, S::Grey, S::Red, S::Grey}));
    const QImage shot = page->grab().toImage();
    EXPECT_EQ(shot.pixelColor(FillPoint(kBoxFaultSpectra)), QColor::fromRgb(kFlowRed));
    EXPECT_EQ(shot.pixelColor(FillPoint(kBoxSiteWaves)), QColor::fromRgb(kFlowGrey));
    EXPECT_EQ(shot.pixelColor(FillPoint(kBoxPhaseQ1)), QColor::fromRgb(kFlowRed));
}

TEST_F(WorkflowTest, ClickPageConfirmsOnlyAValidPhasePath)
{
    struct Case {
        std::vector<int> clicks;
        bool valid;
        std::vector<bool> flags;
        bool faultStep, siteStep;
    };
    // A valid phase path ends either at the materials or at the third phase question. B1 alone
    // stops halfway, and the amplitude boxes alone give no phase path at all. The amplitude
    // choices are free, so the last case is valid with neither of them.
    const Case cases[] = {
        {{kBoxPhaseQ2}, false, {}, false, false},
        {{kBoxFaultSpectra, kBoxSiteWaves}, false, {}, false, false},
        {{kBoxMaterials, kBoxSiteWaves}, true, {false, false, true, false, true, true}, false, true},
        {{kBoxPhaseQ2, kBoxPhaseQ3, kBoxFaultSpectra}, true, {true, true, false, true, false, true}, true, false},
        {{kBoxPhaseQ2, kBoxPhaseQ3, kBoxMaterials}, true, {true, true, true, false, false, true}, false, false},
    };
    for (const Case& c : cases) {
        Start();
        CScriptedDialogs dialogs;
        ASSERT_NE(m_app->SwitchPage(ID_PAGE_FLOWCHART2), nullptr);
        for (int box : c.clicks)
            ClickBox(Page2(), box);
        Page2()->ConfirmButton()->click();
        // A refused confirmation must leave everything as it was: flags clear, the same page
        // shown, and the checking state still on so that the user can go on marking.
        if (!c.valid) {
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Last().Text, QStringLiteral("位相特性のフローチャートが不正です。"));
            EXPECT_EQ(Flags(), std::vector<bool>(6, false));
            EXPECT_EQ(m_app->ActiveView(), Page2());
            EXPECT_TRUE(Page2()->IsChecking());
        } else {
            // No leave question: the confirmation ends the checking state before switching.
            EXPECT_TRUE(dialogs.Shown.empty());
            EXPECT_EQ(Flags(), c.flags);
            EXPECT_EQ(m_app->ActiveView(), Page3());
            EXPECT_FALSE(Page2()->IsChecking());
            EXPECT_EQ(Page3()->BoxStates()[kBoxFaultSpectra], c.faultStep ? S::Red : S::Grey);
            const std::vector<bool> steps = StepsEnabled();
            // These steps open with any decided flow; the two below depend on the amplitude boxes
            // that were clicked.
            EXPECT_TRUE(steps[2] && steps[5] && steps[9]);
            EXPECT_EQ(steps[4], c.faultStep);
            EXPECT_EQ(steps[3], c.siteStep);
        }
        m_app.reset();
    }
}

TEST_F(WorkflowTest, NewProjectFromTheClickPageAsksOnceThenSwitchesFreely)
{
    Start();
    CScriptedDialogs dialogs;
    ASSERT_NE(m_app->SwitchPage(ID_PAGE_FLOWCHART2), nullptr);
    QAction* newAction = m_app->MainFrame()->CommandAction(ID_FILE_NEW);
    ASSERT_NE(newAction, nullptr);

    // No: nothing happens.
    dialogs.AnswerNo();
    newAction->trigger();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("作業手順の確認中ですがよろしいですか？"));
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
    EXPECT_EQ(m_app->ActiveView(), Page2());

    // Yes: a new project (through the start dialog) and its first page, with no second question.
    dialogs.AnswerYes();
    // Needed only on the Yes path: the new project brings up the start dialog inside trigger(), so
    // the helper has to be waiting before the call.
    auto answer = zentrel_test::WhenShown<CDlgTop>([](CDlgTop* top) { top->OkButton()->click(); });
    newAction->trigger();
    // Two in all, one for each trigger. A second question during the page switch would raise the
    // count or turn up as an unscripted one.
    EXPECT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
    EXPECT_FALSE(m_app->SkipLeaveConfirmation);
    EXPECT_EQ(m_app->ActiveView(), m_app->Pages[kPageField]);
    EXPECT_FALSE(Page2()->IsChecking());
}

TEST_F(WorkflowTest, RecentOrDroppedProjectFromTheClickPageAsksFirst)
{
    Start();
    CScriptedDialogs dialogs;
    const fs::path project = m_program / "other.zntl";
    ASSERT_TRUE(Doc()->OnSaveDocument(project));
    const QString projectPath = QString::fromStdString(project.string());
    // Makes the project the newest recent file, the entry that ID_FILE_MRU_FILE1 opens below.
    m_app->AddToRecentFiles(projectPath);
    {
        auto answer = zentrel_test::WhenShown<CDlgTop>([](CDlgTop* top) { top->OkButton()->click(); });
        m_app->OnFileNew();
    }
    ASSERT_EQ(Doc()->GetPathName(), "");
    const QString question = QStringLiteral("作業手順の確認中ですがよろしいですか？");
    auto openRecent = [&] { m_app->MainFrame()->CommandAction(ID_FILE_MRU_FILE1)->trigger(); };
    // Qt passes a drop to the widget that accepted the drag, so the enter event must be sent
    // first. sendEvent handles each event before it returns, so the events and their data can live
    // on the stack.
    auto drop = [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(projectPath)});
        QDragEnterEvent enter(QPoint(600, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_app->MainFrame(), &enter);
        QDropEvent event(QPointF(600, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_app->MainFrame(), &event);
    };
    // Both ways of opening go through the same rounds. Each starts on the field page with an
    // unnamed project and ends by making a new one, so the path name tells whether the open really
    // happened.
    for (const auto& open : {std::function<void()>(openRecent), std::function<void()>(drop)}) {
        ASSERT_EQ(m_app->ActiveView(), m_app->Pages[kPageField]);
        ASSERT_NE(m_app->SwitchPage(ID_PAGE_FLOWCHART2), nullptr);
        ASSERT_TRUE(Page2()->IsChecking());
        // Makes the counts below hold for one round: one question after No, two after Yes.
        dialogs.Shown.clear();

        // No: the open is cancelled, the click page stays.
        dialogs.AnswerNo();
        open();
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Last().Text, question);
        EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
        EXPECT_EQ(Doc()->GetPathName(), "");
        EXPECT_EQ(m_app->ActiveView(), Page2());
        EXPECT_TRUE(Page2()->IsChecking());

        // Yes: the project opens and its first page shows without a second question.
        dialogs.AnswerYes();
        open();
        EXPECT_EQ(dialogs.Shown.size(), 2u);
        EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
        EXPECT_EQ(Doc()->GetPathName(), project.string());
        EXPECT_FALSE(m_app->SkipLeaveConfirmation);
        EXPECT_EQ(m_app->ActiveView(), m_app->Pages[kPageField]);
        EXPECT_FALSE(Page2()->IsChecking());

        auto answer = zentrel_test::WhenShown<CDlgTop>([](CDlgTop* top) { top->OkButton()->click(); });
        m_app->OnFileNew();
        ASSERT_EQ(Doc()->GetPathName(), "");
    }
}

// -------------------------------------------------- decided page and flow check

TEST_F(WorkflowTest, ChangeOfProcedureClearsWhatDependsOnTheFlow)
{
    Start();
    CScriptedDialogs dialogs;
    CTessvanDoc* doc = Doc();
    doc->Waves.Add("W1");
    doc->Waves.Add("W2");
    doc->SetWaveSiteWaveUsed("W1", true);
    doc->SetWaveSiteWaveUsed("W2", true);
    // The seed and base marks sit on different waves and both waves are marked as site waves, so
    // clearing just the first or the last wave wouldn't pass.
    doc->Waves.SetSeedChosen("W2", true);
    doc->Waves.SetBaseChosen("W1", true);
    doc->FaultRecords.emplace_back();
    doc->BaseSpectrumName = "W1";
    // These four values differ from the ones expected after the change (100, 0.05, 0.6 and 13), so
    // the checks see a real reset and not values that were right all along.
    doc->IterationCount = 7;
    doc->Tolerance = 0.5;
    doc->EvaluationParameter = 0.1;
    doc->SearchVersionIndex = 2;
    doc->FlowSeismometerInstalled = true;
    doc->FlowUseFaultSpectra = true;
    doc->FlowDecided = true;
    // The same command shows the decided page when the flow is decided and the flow-check page
    // when it isn't. The flags were set directly in the document, so the step buttons are brought
    // up to date by hand below.
    ASSERT_NE(m_app->SwitchPage(ID_PAGE_FLOW_CHECK), nullptr);
    ASSERT_EQ(m_app->ActiveView(), Page3());
    m_app->EnableStepButtons();
    EXPECT_EQ(Page3()->BoxStates(), (FlowBoxStates{S::Red, S::Red, S::Grey, S::Grey, S::Red, S::Grey}));

    // No: nothing changes.
    dialogs.AnswerNo();
    Page3()->ChangeButton()->click();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_TRUE(dialogs.Last().Text.startsWith(QStringLiteral("作業手順を変更しますか？\n以下のデータがクリアされます。\n・「現場近隣地震波形」")));
    EXPECT_TRUE(dialogs.Last().Text.endsWith(QStringLiteral("・「断層APIパラメータ設定」\n・「振幅調整設定」")));
    EXPECT_TRUE(doc->FlowDecided);
    EXPECT_EQ(doc->FaultRecords.size(), 1u);
    EXPECT_EQ(m_app->ActiveView(), Page3());

    dialogs.AnswerYes();
    // Cleared so that the modified flag found afterwards must come from the change of procedure
    // and not from the preparation above.
    doc->SetModifiedFlag(false);
    Page3()->ChangeButton()->click();
    EXPECT_FALSE(doc->FlowDecided);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(doc->Waves.GetSiteWaveUsed("W1") || doc->Waves.GetSiteWaveUsed("W2"));
    EXPECT_FALSE(doc->Waves.GetSeedChosen("W2"));
    EXPECT_FALSE(doc->Waves.GetBaseChosen("W1"));
    EXPECT_TRUE(doc->FaultRecords.empty());
    EXPECT_EQ(doc->BaseSpectrumName, "");
    EXPECT_EQ(doc->IterationCount, 100);
    EXPECT_DOUBLE_EQ(doc->Tolerance, 0.05);
    EXPECT_DOUBLE_EQ(doc->EvaluationParameter, 0.6);
    EXPECT_EQ(doc->IntensityThresholdIndex, 2);
    EXPECT_EQ(doc->SearchVersionIndex, 13);
    EXPECT_EQ(doc->ModelVersionIndex, 13);
    // The path flags stay until a flowchart page is shown again; the waves stay registered.
    EXPECT_TRUE(doc->FlowSeismometerInstalled && doc->FlowUseFaultSpectra);
    EXPECT_EQ(doc->Waves.Size(), 2u);
    EXPECT_EQ(m_app->ActiveView(), Check());
    // Without a decided flow just the first two steps stay open, though the path flags are still
    // set.
    EXPECT_EQ(StepsEnabled(), (std::vector<bool>{true, true, false, false, false, false, false, false, false, false}));
}

TEST_F(WorkflowTest, FlowCheckButtonsAndPicturesOpenTheirMode)
{
    Start();
    CScriptedDialogs dialogs;
    auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    struct Case {
        std::function<void()> act;
        CWorkPage* expected;
    };
    const Case cases[] = {
        {[&] { Check()->QaButton()->click(); }, Page1()},
        {[&] { click(Check()->QaPicture()); }, Page1()},
        {[&] { Check()->ClickButton()->click(); }, Page2()},
        {[&] { click(Check()->ClickPicture()); }, Page2()},
    };
    // Qt takes a single & in a button text as the shortcut mark, so the doubled one shows as
    // "Q&A".
    EXPECT_EQ(Check()->QaButton()->text(), QStringLiteral("Q&&Aで確認"));
    for (const Case& c : cases) {
        // Only the click page asks when left. That happens before the fourth case, since the third
        // ended there. Queuing an answer in the other rounds would leave one over for a later
        // question.
        if (m_app->ActiveView() == Page2())
            dialogs.AnswerYes();  // leaving the click page while it checks
        ASSERT_NE(m_app->SwitchPage(ID_PAGE_FLOW_CHECK), nullptr);
        ASSERT_EQ(m_app->ActiveView(), Check());
        c.act();
        EXPECT_EQ(m_app->ActiveView(), c.expected);
    }
    EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
    // The last case ended on the click page, so the final switch asks once more.
    dialogs.AnswerYes();
    // Leave the questionnaire page before its first question comes up.
    ASSERT_NE(m_app->SwitchPage(ID_PAGE_FIELD), nullptr);
}
