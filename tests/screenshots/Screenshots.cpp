// Makes the pictures of the user guide from the program itself. Starts Zentrel as
// scripts/run does (the system tables of the program folder, no splash, offline, settings
// and the single-instance lock in a temporary folder so the user's own stay untouched),
// grabs the start screen, walks the spectrum-adjustment mode with the sample inputs to its
// result page, then starts again in the analysis-waveform mode and opens the fault page.
// File dialogs are answered through the program's dialog layer; any message box the
// program shows on the way is printed and makes the run fail.
//
//   zentrel_screenshots <output folder> <examples folder>
//
// Run it under the offscreen platform (scripts/screenshots does).
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "app/StartDialogAnswer.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"
#include "controls/QtTranslations.h"
#include "document/TessvanDoc.h"
#include "pages/FrmRespAdjustSpectrum.h"
#include "pages/FrmRespOrigSeismicWave.h"
#include "pages/FrmRespVisualization.h"
#include "shell/Artwork.h"
#include "shell/MainFrame.h"
#include "shell/PaneFlow.h"
#include "shell/StartDialogs.h"
#include "shell/TessvanApp.h"

namespace {

QString g_outFolder;
bool g_failed = false;

void Fail(const QString& what)
{
    std::fprintf(stderr, "zentrel_screenshots: %s\n", qPrintable(what));
    g_failed = true;
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void Save(QWidget* widget, const char* file)
{
    Settle();
    const QString path = QDir(g_outFolder).filePath(QString::fromLatin1(file));
    if (widget == nullptr || !widget->grab().save(path, "PNG"))
        Fail(QStringLiteral("could not write %1").arg(path));
    else
        std::printf("wrote %s\n", qPrintable(path));
}

// Message boxes are not part of the walk: report them.
bool CheckNoMessages(const zentrel_test::CScriptedDialogs& dialogs, const char* where)
{
    if (dialogs.Shown.empty())
        return true;
    for (const QString& text : dialogs.Texts())
        Fail(QStringLiteral("%1: the program said \"%2\"").arg(QLatin1String(where), text));
    return false;
}

std::unique_ptr<CTessvanApp> Start(const QTemporaryDir& scratch, int mode, const char* startFile)
{
    CTessvanApp::SOptions options;
    options.InstanceLockPath = scratch.filePath(QStringLiteral("zentrel.lock"));
    options.SplashMilliseconds = 0;
    options.OnlineProbe = [] { return false; };
    options.EndProcess = [](int code) { Fail(QStringLiteral("the program ended with code %1").arg(code)); };
    options.UpdateChecker = [](bool) {};
    options.OpenWithDesktop = [](const QString&) {};
    auto app = std::make_unique<CTessvanApp>(std::move(options));
    // The start screen, grabbed first when `startFile` is given, answered with the work mode.
    const std::unique_ptr<QTimer> answer = zentrel_test::AnswerStartDialog(mode, [startFile](CDlgTop* top) {
        if (startFile != nullptr)
            Save(top, startFile);
    });
    if (!app->InitInstance()) {
        Fail(QStringLiteral("start-up failed"));
        return nullptr;
    }
    Settle();
    return app;
}

void ClickRadio(QWidget* page, const QString& text)
{
    for (QRadioButton* radio : page->findChildren<QRadioButton*>())
        if (radio->text() == text && radio->isVisible()) {
            radio->click();
            return;
        }
    Fail(QStringLiteral("no radio button \"%1\"").arg(text));
}

// The spectrum-adjustment mode with the sample inputs, step by step through the flow pane.
void SpectrumAdjustmentMode(const QTemporaryDir& scratch, const QString& examples)
{
    std::unique_ptr<CTessvanApp> app = Start(scratch, 0, "start-screen.png");
    if (!app)
        return;
    zentrel_test::CScriptedDialogs dialogs;
    CDlgRespFlow* flow = app->GetPaneFlow()->RespFlowPanel();

    flow->StepButton(0)->click();  // 原種波形設定
    dialogs.ChooseFile(QDir(examples).filePath(QStringLiteral("seed-wave.csv")));
    app->Page<CFrmRespOrigSeismicWave>(kPageRespOrigSeismicWave)->ReadButton()->click();
    Save(app->MainFrame(), "seed-wave-page.png");

    flow->StepButton(1)->click();  // 調整用スペクトル設定
    dialogs.ChooseFile(QDir(examples).filePath(QStringLiteral("target-spectrum.csv")));
    app->Page<CFrmRespAdjustSpectrum>(kPageRespAdjustSpectrum)->ReadButton()->click();
    if (!CheckNoMessages(dialogs, "reading the sample inputs"))
        return;

    flow->StepButton(2)->click();  // 可視化: the adjustment runs on entry
    auto* result = app->Page<CFrmRespVisualization>(kPageRespVisualization);
    if (!CheckNoMessages(dialogs, "entering the result page"))
        return;
    if (app->ActiveView() != result) {
        Fail(QStringLiteral("the result page was not entered"));
        return;
    }
    ClickRadio(result, QStringLiteral("周期－加速度応答スペクトル"));
    Save(app->MainFrame(), "result-spectrum.png");
}

// The fault page of the analysis-waveform mode, reached as after a work flow that uses the
// fault spectra; offline, as on a machine without network.
void FaultPage(const QTemporaryDir& scratch)
{
    std::unique_ptr<CTessvanApp> app = Start(scratch, 1, nullptr);
    if (!app)
        return;
    zentrel_test::CScriptedDialogs dialogs;
    CTessvanDoc* doc = app->Document();
    doc->FlowDecided = true;
    doc->FlowUseFaultSpectra = true;
    app->EnableStepButtons();
    app->EnableFaultStep();
    app->GetPaneFlow()->MakeFlowPanel()->StepButton(4)->click();  // 距離減衰式（断層）
    if (!CheckNoMessages(dialogs, "opening the fault page"))
        return;
    Save(app->MainFrame(), "fault-page.png");
}

}  // namespace

int main(int argc, char** argv)
{
    zentrel_test::UseDesktopSizedOffscreenScreen();
    QApplication qapp(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zentrel_screenshots <output folder> <examples folder>\n");
        return 2;
    }
    g_outFolder = QString::fromLocal8Bit(argv[1]);
    const QString examples = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(g_outFolder)) {
        std::fprintf(stderr, "zentrel_screenshots: cannot make %s\n", argv[1]);
        return 1;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "zentrel_screenshots: no temporary folder\n");
        return 1;
    }
    // As the program sets itself up, with the settings in the temporary folder.
    zgui::InstallQtJapanese();
    QCoreApplication::setOrganizationName(QStringLiteral("Orvik"));
    QCoreApplication::setApplicationName(QStringLiteral("Zentrel"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.path());
    QGuiApplication::setApplicationDisplayName(QString());
    QGuiApplication::setWindowIcon(artwork::ProgramIcon());

    SpectrumAdjustmentMode(scratch, examples);
    if (!g_failed)
        FaultPage(scratch);
    return g_failed ? 1 : 0;
}
