#include "shell/TessvanApp.h"
#include "controls/QtText.h"
#include "site/TileMapView.h"

#include "document/Helpers.h"
#include "document/SystemTables.h"
#include "document/TessvanDoc.h"
#include "platform/Paths.h"

#include "controls/Dialogs.h"
#include "controls/PendingInput.h"
#include "controls/WaitCursor.h"
#include "shell/CommandIds.h"
#include "shell/DlgAdjustSetting.h"
#include "shell/MainFrame.h"
#include "shell/OnlineProbe.h"
#include "shell/PaneFlow.h"
#include "shell/SingleInstance.h"
#include "shell/StartDialogs.h"
#include "shell/WorkPage.h"

#include "pages/FrmAdjustSeismicWave.h"
#include "pages/FrmBaseSpectrum.h"
#include "pages/FrmDamsiteWave.h"
#include "pages/FrmLowerSpectrum.h"
#include "pages/FrmOrigSeismicWave.h"
#include "pages/FrmRespAdjustSpectrum.h"
#include "pages/FrmRespOrigSeismicWave.h"
#include "pages/FrmRespVisualization.h"
#include "pages/FrmVisualization.h"
#include "site/DlgFaultExploration.h"
#include "site/FrmField.h"
#include "site/FrmMakeSeismicWave1.h"
#include "site/FrmMakeSeismicWave2.h"
#include "workflow/FrmFlowCheck.h"
#include "workflow/FrmFlowchart1.h"
#include "workflow/FrmFlowchart2.h"
#include "workflow/FrmFlowchart3.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <cstdlib>

bool OnlineMode = false;

namespace {

CTessvanApp* g_app = nullptr;

const char* kProjectFilter = "Zentrel files (*.zntl)|*.zntl|All Files (*.*)|*.*||";
const char* kRecentGroup = "Recent File List";
const char* kProjectFolderKey = "Project";

zgui::MsgIcon ToIcon(EMessageIcon icon)
{
    switch (icon) {
    case EMessageIcon::Information: return zgui::MsgIcon::Information;
    case EMessageIcon::Warning: return zgui::MsgIcon::Warning;
    case EMessageIcon::Error: return zgui::MsgIcon::Error;
    case EMessageIcon::Question: return zgui::MsgIcon::Question;
    case EMessageIcon::None: break;
    }
    return zgui::MsgIcon::None;
}

zgui::MsgButtons ToButtons(EMessageButtons buttons)
{
    switch (buttons) {
    case EMessageButtons::OkCancel: return zgui::MsgButtons::OkCancel;
    case EMessageButtons::YesNo: return zgui::MsgButtons::YesNo;
    case EMessageButtons::Ok: break;
    }
    return zgui::MsgButtons::Ok;
}

EMessageAnswer ToAnswer(zgui::MsgResult result)
{
    switch (result) {
    case zgui::MsgResult::Cancel: return EMessageAnswer::Cancel;
    case zgui::MsgResult::Yes: return EMessageAnswer::Yes;
    case zgui::MsgResult::No: return EMessageAnswer::No;
    case zgui::MsgResult::Ok: break;
    }
    return EMessageAnswer::Ok;
}

}  // namespace

CTessvanApp* GetTessvanApp() { return g_app; }

CTessvanApp::CTessvanApp(SOptions options) : m_options(std::move(options))
{
    g_app = this;
    // File dialogs open, the first time, in the folder of the open project.
    zgui::SetFallbackFolderProvider([this]() -> QString {
        if (!m_document || m_document->GetPathName().empty()) return QString();
        return QFileInfo(Q(m_document->GetPathName())).absolutePath();
    });
}

CTessvanApp::~CTessvanApp()
{
    m_frame.reset();
    m_document.reset();
    if (g_app == this) {
        g_app = nullptr;
        zgui::SetFallbackFolderProvider(nullptr);
    }
}

// ------------------------------------------------------------------------ start-up

bool CTessvanApp::CheckSingleInstance()
{
    m_instance = std::make_unique<CSingleInstance>(m_options.InstanceLockPath);
    if (m_instance->Acquire())
        return true;
    m_instance.reset();
    zgui::ShowMessage(QStringLiteral("既に起動されています。"), zgui::MsgIcon::Error);
    return false;
}

void CTessvanApp::RunSplashAndProbes()
{
    // The splash has its time, then stays on screen while the update checker starts and the
    // probes run on their worker, so that the user sees the program is starting.
    std::unique_ptr<CDlgSplash> splash;
    if (m_options.SplashMilliseconds > 0) {
        splash = std::make_unique<CDlgSplash>(m_options.SplashMilliseconds);
        splash->ShowForItsTime();
    }
    StartUpdateCheck(false);
    OnlineMode = CheckOnline();
    if (splash)
        splash->Close();
}

bool CTessvanApp::CheckRequiredTables()
{
    const CTableResult result = CheckSystemFiles(ProgramFolder);
    if (result.ok)
        return true;
    zgui::ShowMessage(Q(result.message), zgui::MsgIcon::None, zgui::MsgButtons::Ok);
    EndProgram(result.exitCode);
    return false;
}

bool CTessvanApp::InitInstance()
{
    // One instance only.
    if (!CheckSingleInstance())
        return false;
    // From here until the end of start-up the document neither asks for the work mode nor
    // touches the pages.
    Initializing = true;

    // The recent projects of the earlier sessions.
    LoadRecentFiles();
    const QStringList arguments = m_options.Arguments;

    // The splash, the update checker and the online decision.
    RunSplashAndProbes();

    // The program folder, where the system tables lie.
    ProgramFolder = zplat::ProgramFolder();
    if (ProgramFolder.empty()) {
        zgui::ShowMessage(QStringLiteral("EXEファイルのパスを取得できませんでした。"), zgui::MsgIcon::Error);
        return false;
    }
    // The system tables the program cannot work without.
    if (!CheckRequiredTables())
        return false;

    // Any argument after the program path counts as a given file.
    const bool fileGiven = !arguments.isEmpty();
    QString file;
    for (const QString& a : arguments) {
        if (!a.startsWith(QLatin1Char('-'))) {
            file = a;
            break;
        }
    }

    // The start dialog chooses the work mode, unless an argument was given.
    int selectedMode = 1;
    if (!fileGiven) {
        CDlgTop top;
        const int result = top.DoModal();
        if (result == -1) {
            zgui::ShowMessage(QStringLiteral("トップ画面を表示させることができませんでした。"));
            return false;
        }
        if (result == 2) {
            EndProgram(0);
            return false;
        }
        selectedMode = top.SelectedMode;
    }

    // The document and its frame; a new project, or the given one opened.
    m_document = std::make_unique<CTessvanDoc>(this);
    m_frame = std::make_unique<CMainFrame>(this);
    m_frame->SetRecentFiles(m_recentFiles);
    if (!ProcessShellCommand(file))
        return false;

    // Dropped files are opened as projects.
    m_frame->setAcceptDrops(true);
    // The window title names the project and the online state.
    UpdateTitle();
    // The flow pane's step buttons from a loaded project, or the chosen work mode for a new one.
    if (fileGiven)
        SetFlowButtonsFromProject();
    else
        m_document->WorkMode = (selectedMode == 1);

    // The sixteen work pages, created once and hidden; then filled from the project, and the
    // first page of the work mode shown.
    CreatePages();
    RefreshAllPages();
    ShowFirstPage();
    // The frame centred on the screen and shown.
    PlaceFrame();
    // Start-up is over: the document's new and open handlers act in full from now on.
    Initializing = false;
    return true;
}

bool CTessvanApp::ProcessShellCommand(const QString& file)
{
    if (ProcessEnded)
        return false;
    if (file.isEmpty())
        return m_document->OnNewDocument() && !ProcessEnded;
    const QString path = QFileInfo(file).absoluteFilePath();
    if (!m_document->OnOpenDocument(path.toStdString()) || ProcessEnded)
        return false;
    AddToRecentFiles(path);
    return true;
}

void CTessvanApp::SetFlowButtonsFromProject()
{
    CPaneFlow* pane = GetPaneFlow();
    if (!m_document->FlowDecided) {
        pane->DisableStepButtons();
        return;
    }
    pane->EnableStepButtons();
    if (m_document->FlowUseFaultSpectra)
        pane->EnableFaultStep();
    else
        pane->DisableFaultStep();
    if (m_document->FlowUseSiteWaves)
        pane->EnableDamsiteWaveStep();
    else
        pane->DisableDamsiteWaveStep();
    pane->ResetCurrentStep();
}

void CTessvanApp::CreatePages()
{
    CPageArea* area = m_frame->PageArea();
    Pages[kPageField] = new CFrmField(area);
    Pages[kPageFlowCheck] = new CFrmFlowCheck(area);
    Pages[kPageFlowchart1] = new CFrmFlowchart1(area);
    Pages[kPageFlowchart2] = new CFrmFlowchart2(area);
    Pages[kPageOrigSeismicWave] = new CFrmOrigSeismicWave(area);
    Pages[kPageDamsiteWave] = new CFrmDamsiteWave(area);
    Pages[kPageMakeSeismicWave1] = new CFrmMakeSeismicWave1(area);
    Pages[kPageMakeSeismicWave2] = new CFrmMakeSeismicWave2(area);
    Pages[kPageLowerSpectrum] = new CFrmLowerSpectrum(area);
    Pages[kPageBaseSpectrum] = new CFrmBaseSpectrum(area);
    Pages[kPageAdjustSeismicWave] = new CFrmAdjustSeismicWave(area);
    Pages[kPageVisualization] = new CFrmVisualization(area);
    Pages[kPageFlowchart3] = new CFrmFlowchart3(area);
    Pages[kPageRespOrigSeismicWave] = new CFrmRespOrigSeismicWave(area);
    Pages[kPageRespAdjustSpectrum] = new CFrmRespAdjustSpectrum(area);
    Pages[kPageRespVisualization] = new CFrmRespVisualization(area);
    // Every page is a view of the one document and reaches the application as its host.
    for (CWorkPage* page : Pages) {
        page->SetDocument(m_document.get());
        page->SetHost(this);
        page->hide();
    }
    for (CWorkPage* page : Pages)
        page->OnInitialUpdate();
    for (PageIndex index : {kPageField, kPageFlowchart3, kPageOrigSeismicWave, kPageDamsiteWave,
                            kPageMakeSeismicWave1, kPageMakeSeismicWave2, kPageLowerSpectrum, kPageBaseSpectrum,
                            kPageAdjustSeismicWave, kPageVisualization, kPageRespOrigSeismicWave,
                            kPageRespAdjustSpectrum, kPageRespVisualization})
        Pages[index]->InitPage();
}

void CTessvanApp::PlaceFrame()
{
    // Centred on the screen that holds the frame (the primary one when none), inside that
    // screen's available area and never off it; on a smaller area the pages scroll.
    QScreen* screen = m_frame->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QSize size(1200, 800);
    if (screen != nullptr)
        m_frame->PlaceOnScreen(size, screen->availableGeometry());
    else
        m_frame->setFixedSize(size);
    m_frame->show();
    m_frame->update();
}

int CTessvanApp::ExitInstance(int exitCode)
{
    if (m_instance)
        m_instance->Release();
    m_instance.reset();
    return exitCode;
}

void CTessvanApp::EndProgram(int exitCode)
{
    ProcessEnded = true;
    ProcessExitCode = exitCode;
    if (m_options.EndProcess) {
        m_options.EndProcess(exitCode);
        return;
    }
    std::exit(exitCode);
}

// --------------------------------------------------------------------------- pages

CPaneFlow* CTessvanApp::GetPaneFlow() const { return m_frame ? m_frame->GetPaneFlow() : nullptr; }

CWorkPage* CTessvanApp::PageById(int pageId) const
{
    for (CWorkPage* page : Pages) {
        if (page != nullptr && page->PageId() == pageId)
            return page;
    }
    return nullptr;
}

CWorkPage* CTessvanApp::ActiveView() const { return m_frame ? m_frame->GetActiveView() : nullptr; }

bool CTessvanApp::CommitPendingEdit() { return !m_frame || zgui::CommitPendingInput(m_frame.get()); }

CWorkPage* CTessvanApp::SwitchPage(int pageId)
{
    // A value typed on the shown page and not yet confirmed is taken, or refused there.
    if (!CommitPendingEdit())
        return nullptr;

    // Leaving the flowchart page while its procedure is being confirmed asks first.
    if (SkipLeaveConfirmation) {
        SkipLeaveConfirmation = false;
    } else {
        auto* flowchart2 = static_cast<CFrmFlowchart2*>(Pages[kPageFlowchart2]);
        if (flowchart2 != nullptr && flowchart2->IsChecking() &&
            !zgui::AskYesNo(QStringLiteral("作業手順の確認中ですがよろしいですか？"), zgui::MsgIcon::Warning,
                            m_frame.get()))
            return nullptr;
    }

    // The target page, which may refuse entry or prepare itself. Some pages compute before
    // they are shown or when they are first painted: a wait cursor until the new page has
    // painted.
    const zgui::CWaitCursor wait;
    CWorkPage* target = nullptr;
    switch (pageId) {
    case ID_PAGE_FLOW_CHECK:
        target = m_document->FlowDecided ? Pages[kPageFlowchart3] : Pages[kPageFlowCheck];
        break;
    case ID_PAGE_DAMSITE_WAVE:
    case ID_PAGE_ADJUST_SEISMIC_WAVE:
    case ID_PAGE_VISUALIZATION:
    case ID_PAGE_RESP_VISUALIZATION:
        target = PageById(pageId);
        if (target == nullptr || !target->CanEnterPage())
            return nullptr;
        break;
    case ID_PAGE_MAKE_SEISMIC_WAVE1:
    case ID_PAGE_MAKE_SEISMIC_WAVE2:
    case ID_PAGE_BASE_SPECTRUM:
    case ID_PAGE_RESP_ADJUST_SPECTRUM:
        target = PageById(pageId);
        if (target != nullptr)
            target->PreparePage();
        break;
    case ID_PAGE_FIELD:
    case ID_PAGE_FLOWCHART1:
    case ID_PAGE_FLOWCHART2:
    case ID_PAGE_ORIG_SEISMIC_WAVE:
    case ID_PAGE_LOWER_SPECTRUM:
    case ID_PAGE_RESP_ORIG_SEISMIC_WAVE:
        target = PageById(pageId);
        break;
    default:
        break;
    }
    if (target == nullptr) {
        zgui::ShowMessage(QStringLiteral("予期せぬフォームの呼び出しが発生しました。"), zgui::MsgIcon::None,
                          zgui::MsgButtons::Ok, m_frame.get());
        EndProgram(1);
        return nullptr;
    }

    // The page already shown stays as it is.
    CWorkPage* active = m_frame->GetActiveView();
    if (target == active)
        return active;

    // The two pages exchange their window ids; the old page is hidden and the new one shown
    // at its top left.
    if (active != nullptr) {
        const int id = active->WindowId();
        active->SetWindowId(target->WindowId());
        target->SetWindowId(id);
        active->hide();
    }
    m_frame->SetActiveView(target);
    m_frame->RecalcLayout();
    m_frame->ScrollPagesToTopLeft();
    target->show();
    if (target->isVisible())
        target->repaint();
    return active;
}

void CTessvanApp::ShowFirstPage()
{
    CPaneFlow* pane = GetPaneFlow();
    if (pane == nullptr || Pages[kPageField] == nullptr)
        return;
    m_frame->UpdateCommandStates();
    if (m_document->WorkMode) {
        pane->MakeFlowPanel()->show();
        pane->RespFlowPanel()->hide();
        SwitchPage(ID_PAGE_FIELD);
    } else {
        pane->MakeFlowPanel()->hide();
        pane->RespFlowPanel()->show();
        SwitchPage(ID_PAGE_RESP_ORIG_SEISMIC_WAVE);
    }
    // A new or opened project shows its first page from the top left, also where that page
    // was shown already.
    if (ActiveView() == PageById(m_document->WorkMode ? ID_PAGE_FIELD : ID_PAGE_RESP_ORIG_SEISMIC_WAVE))
        m_frame->ScrollPagesToTopLeft();
}

void CTessvanApp::RefreshPage(int pageId)
{
    if (CWorkPage* page = PageById(pageId))
        page->RefreshPage();
}

void CTessvanApp::RefreshAllPages()
{
    if (Pages[kPageField] == nullptr)
        return;
    if (m_document->WorkMode) {
        for (PageIndex index :
             {kPageField, kPageOrigSeismicWave, kPageMakeSeismicWave1, kPageMakeSeismicWave2, kPageLowerSpectrum})
            Pages[index]->RefreshPage();
    } else {
        Pages[kPageRespOrigSeismicWave]->RefreshPage();
    }
}

// ------------------------------------------------------------------ title, online

void CTessvanApp::UpdateTitle()
{
    if (!m_frame || !m_document)
        return;
    m_frame->setWindowTitle(Q(MakeWindowTitle(m_document->GetTitle(), OnlineMode)));
}

bool CTessvanApp::IsOnline() const { return OnlineMode; }

void CTessvanApp::ApplyOnlineMode()
{
    UpdateTitle();
    for (CWorkPage* page : Pages)
        if (page != nullptr)
            page->OnlineModeChanged();
}

bool CTessvanApp::CheckOnline()
{
    if (m_options.OnlineProbe)
        return m_options.OnlineProbe();
    return RunOnlineProbes();
}

void CTessvanApp::StartUpdateCheck(bool fromUser)
{
    if (m_options.UpdateChecker) {
        m_options.UpdateChecker(fromUser);
        return;
    }
    // The update checker is a separate program, looked for beside this one first and then
    // on the search path; a missing one is not reported.
    QString program;
    const QString beside = QString::fromStdString((zplat::ProgramFolder() / "Pellmark").string());
    if (!zplat::ProgramFolder().empty() && QFileInfo(beside).isExecutable())
        program = beside;
    else
        program = QStandardPaths::findExecutable(QStringLiteral("Pellmark"));
    if (program.isEmpty()) {
        // Without the checker this version does not look for updates: the user's command
        // says so rather than doing nothing.
        if (fromUser)
            zgui::ShowMessage(QStringLiteral("このバージョンではアップデートの確認を行いません。\n\n"
                                             "新しいバージョンは配布元でご確認ください。"),
                              zgui::MsgIcon::Information, zgui::MsgButtons::Ok, m_frame.get());
        return;
    }
    QStringList args{QStringLiteral("ZNTL")};
    if (fromUser)
        args << QStringLiteral("FromUser");
    QProcess::startDetached(program, args);
}

// ------------------------------------------------------------------------ commands

void CTessvanApp::OnCommand(int commandId)
{
    if (commandId >= ID_FILE_MRU_FILE1 && commandId < ID_FILE_MRU_FILE1 + 16) {
        OnOpenRecentFile(commandId);
        return;
    }
    switch (commandId) {
    case ID_FILE_NEW: OnFileNew(); break;
    case ID_FILE_OPEN: OnFileOpen(); break;
    case ID_FILE_SAVE: OnFileSave(); break;
    case ID_FILE_SAVE_AS: OnFileSaveAs(); break;
    case ID_APP_EXIT:
        if (m_frame)
            m_frame->close();
        break;
    case ID_APP_ABOUT: OnAppAbout(); break;
    case ID_HELP_MANUAL: OnHelpManual(); break;
    case ID_HELP_UPDATE: StartUpdateCheck(true); break;
    case ID_SETTING_CLEAR_CACHE: OnClearMapCache(); break;
    case ID_SETTING_ADJUST: OnAdjustSettings(); break;
    case ID_SETTING_FAULT_API: OnFaultApiParameters(); break;
    default: break;
    }
}

void CTessvanApp::OnFileNew()
{
    if (!CommitPendingEdit() || !SaveModified())
        return;
    m_document->OnNewDocument();
}

void CTessvanApp::OnFileOpen()
{
    if (!CommitPendingEdit())
        return;
    zgui::SFileRequest request;
    request.Filter = QString::fromUtf8(kProjectFilter);
    request.DefaultExt = QStringLiteral(".zntl");
    request.FolderKey = QString::fromLatin1(kProjectFolderKey);
    if (const auto path = zgui::AskOpenPath(request, m_frame.get()))
        OpenDocumentFile(*path);
    UpdateTitle();
}

void CTessvanApp::OnOpenRecentFile(int commandId)
{
    const int index = commandId - ID_FILE_MRU_FILE1;
    if (index < 0 || index >= m_recentFiles.size() || m_recentFiles.at(index).isEmpty())
        return;
    // Only a project that cannot be opened leaves the list; declining to save the modified
    // one first (or a failed save) keeps it.
    const QString path = m_recentFiles.at(index);
    const EOpenResult result = OpenProject(path, [this] { return LeaveOpenProject(); });
    if (result == EOpenResult::Opened)
        UpdateTitle();
    else if (result == EOpenResult::Unreadable && !ProcessEnded)
        RemoveFromRecentFiles(static_cast<int>(m_recentFiles.indexOf(path)));
}

bool CTessvanApp::OpenDocumentFile(const QString& path, bool askToSave)
{
    return OpenProject(path, [this, askToSave] { return !askToSave || SaveModified(); }) == EOpenResult::Opened;
}

CTessvanApp::EOpenResult CTessvanApp::OpenProject(const QString& path, const std::function<bool()>& leave)
{
    // The file is read first: one that is no project is refused before anything is asked.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::unique_ptr<CTessvanDoc> loaded = m_document->ReadProjectFile(absolute.toStdString());
    if (!loaded)
        return EOpenResult::Unreadable;
    if (!leave())
        return EOpenResult::Kept;
    m_document->OpenReadProject(std::move(*loaded));
    AddToRecentFiles(absolute);
    return EOpenResult::Opened;
}

void CTessvanApp::OnFileSave()
{
    if (!CommitPendingEdit())
        return;
    if (m_document->DoSave(m_document->GetPathName()))
        AddToRecentFiles(Q(m_document->GetPathName()));
}

void CTessvanApp::OnFileSaveAs()
{
    if (!CommitPendingEdit())
        return;
    if (m_document->DoSave(std::string()))
        AddToRecentFiles(Q(m_document->GetPathName()));
}

bool CTessvanApp::SaveModified()
{
    if (!m_document || !m_document->IsModified())
        return true;
    const QString text =
        QStringLiteral("%1 への変更を保存しますか?").arg(Q(m_document->GetTitle()));
    const zgui::MsgResult answer =
        zgui::ShowMessage(text, zgui::MsgIcon::Warning, zgui::MsgButtons::YesNoCancel, m_frame.get());
    if (answer == zgui::MsgResult::Cancel)
        return false;
    if (answer == zgui::MsgResult::No)
        return true;
    const bool saved = m_document->DoSave(m_document->GetPathName());
    if (saved)
        AddToRecentFiles(Q(m_document->GetPathName()));
    return saved;
}

bool CTessvanApp::ConfirmProjectChange()
{
    auto* flowchart2 = static_cast<CFrmFlowchart2*>(Pages[kPageFlowchart2]);
    return flowchart2 == nullptr || flowchart2->ConfirmProjectChange();
}

bool CTessvanApp::LeaveOpenProject()
{
    return CommitPendingEdit() && ConfirmProjectChange() && SaveModified();
}

void CTessvanApp::OnDropFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // One project is open at a time: of several files the first is the one opened.
    if (paths.size() > 1)
        zgui::ShowMessage(QStringLiteral("一度に開けるプロジェクトは1つです。\n最初のファイル %1 だけを開きます。")
                              .arg(QFileInfo(paths.front()).fileName()),
                          zgui::MsgIcon::Information, zgui::MsgButtons::Ok, m_frame.get());
    OpenProject(paths.front(), [this] { return LeaveOpenProject(); });
    UpdateTitle();
}

void CTessvanApp::OnAppAbout()
{
    CAboutDlg about(m_frame.get());
    about.exec();
}

void CTessvanApp::OnClearMapCache()
{
    if (!zgui::AskYesNo(QStringLiteral("地図画像キャッシュをクリアします。\n以下の影響がありますがよろしいですか。\n\n"
                                       "・地図画像を国土地理院から再度取得します。"),
                        zgui::MsgIcon::Question, m_frame.get()))
        return;
    const auto folder = zplat::WorkFolder();
    if (folder.empty())
        return;
    std::vector<std::string> messages;
    DeleteSpecifiedDir((folder / "_cache").string(), &messages);
    for (const std::string& text : messages)
        zgui::ShowMessage(Q(text), zgui::MsgIcon::None, zgui::MsgButtons::Ok, m_frame.get());
    // As the question says: the maps fetch their tiles again, also those already drawn.
    CTileMapView::ForgetAllTiles();
}

// ------------------------------------------------------------------ settings menu

void CTessvanApp::OnAdjustSettings()
{
    if (!m_document)
        return;
    bool adjusted = false;
    for (const std::string& name : m_document->GetWaveNames())
        adjusted = adjusted || m_document->GetWaveAdjusted(name);
    if (adjusted && !zgui::AskYesNo(QStringLiteral("振幅調整をしていますがよろしいですか？\n\n"
                                                   "振幅調整の設定を変更した場合、振幅調整が再度必要になります。"),
                                    zgui::MsgIcon::Warning, m_frame.get()))
        return;
    // The adjusted waves were made with the settings in use: they go only when new settings
    // are given. Cancel leaves the results and the settings as they were.
    if (!RunAdjustSettingDialog() || !adjusted)
        return;
    m_document->ResetAdjustedWaves();
    FollowResultChange();
}

void CTessvanApp::FollowResultChange()
{
    // A page that copied results when it was entered takes them again from the document; the
    // result page of the adjustment mode adjusts anew with the new settings.
    CWorkPage* shown = ActiveView();
    if (shown == nullptr)
        return;
    shown->ReloadFromDocument();
    shown->update();
}

bool CTessvanApp::RunAdjustSettingDialog()
{
    CDlgAdjustSetting dialog(m_frame.get());
    dialog.IterationCount = m_document->IterationCount;
    dialog.Tolerance = m_document->Tolerance;
    if (dialog.DoModal() != CDlgAdjustSetting::IDOK)
        return false;
    m_document->IterationCount = dialog.IterationCount;
    m_document->SetModifiedFlag(true);
    m_document->Tolerance = dialog.Tolerance;
    m_document->SetModifiedFlag(true);
    return true;
}

void CTessvanApp::OnFaultApiParameters()
{
    if (!m_document)
        return;
    if (m_document->FaultRecords.empty()) {
        EditFaultApiParameters();
        return;
    }
    if (!zgui::AskYesNo(Q(MakeFaultClearQuestion(*m_document)), zgui::MsgIcon::Warning, m_frame.get()))
        return;

    bool baseChosen = false;
    for (const CFaultRecord& fault : m_document->FaultRecords) {
        for (bool chosen : fault.ShortestBaseChosen)
            baseChosen = baseChosen || chosen;
        for (bool chosen : fault.EquivalentBaseChosen)
            baseChosen = baseChosen || chosen;
    }
    if (baseChosen &&
        !zgui::AskYesNo(Q(m_document->GetBaseDiscardPrompt()), zgui::MsgIcon::Warning, m_frame.get()))
        return;

    // The faults were found with the parameters in use: they go only when new parameters
    // are given. Cancel leaves the faults, the base and the parameters as they were.
    if (!EditFaultApiParameters())
        return;
    m_document->ClearFaultRecords();
    for (PageIndex index : {kPageMakeSeismicWave1, kPageMakeSeismicWave2}) {
        if (Pages[index] != nullptr)
            Pages[index]->RefreshPage();
    }
    if (baseChosen) {
        m_document->ResetBaseSpectrum();
        FollowResultChange();
    }
}

bool CTessvanApp::EditFaultApiParameters()
{
    CDlgFaultExploration dialog(m_frame.get());
    dialog.IntensityThresholdIndex = m_document->IntensityThresholdIndex;
    dialog.EvaluationParameter = m_document->EvaluationParameter;
    dialog.ScenarioIndex = m_document->ScenarioIndex;
    dialog.SearchVersionIndex = m_document->SearchVersionIndex;
    dialog.ModelVersionIndex = m_document->ModelVersionIndex;
    dialog.CaseIndex = m_document->CaseIndex;
    dialog.PeriodIndex = m_document->PeriodIndex;
    if (dialog.DoModal() != CDlgFaultExploration::IDOK)
        return false;
    m_document->IntensityThresholdIndex = dialog.IntensityThresholdIndex;
    m_document->SetModifiedFlag(true);
    m_document->EvaluationParameter = dialog.EvaluationParameter;
    m_document->SetModifiedFlag(true);
    m_document->ScenarioIndex = dialog.ScenarioIndex;
    m_document->SetModifiedFlag(true);
    m_document->SearchVersionIndex = dialog.SearchVersionIndex;
    m_document->SetModifiedFlag(true);
    m_document->ModelVersionIndex = dialog.ModelVersionIndex;
    m_document->SetModifiedFlag(true);
    m_document->CaseIndex = dialog.CaseIndex;
    m_document->SetModifiedFlag(true);
    m_document->PeriodIndex = dialog.PeriodIndex;
    m_document->SetModifiedFlag(true);
    return true;
}

void CTessvanApp::OnHelpManual()
{
    // The manual is not shipped with the program; the command says where it is looked for.
    const auto manual = zplat::ProgramFolder() / "SystemData" / "manual.pdf";
    std::error_code error;
    if (!std::filesystem::is_regular_file(manual, error)) {
        zgui::ShowMessage(QStringLiteral("取り扱い説明書（SystemData/manual.pdf）がありません。"),
                          zgui::MsgIcon::Information, zgui::MsgButtons::Ok, m_frame.get());
        return;
    }
    const QString path = QString::fromStdString(manual.string());
    if (m_options.OpenWithDesktop)
        m_options.OpenWithDesktop(path);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        zgui::ShowMessage(QStringLiteral("取り扱い説明書を開けませんでした。\n\n") + path, zgui::MsgIcon::Warning,
                          zgui::MsgButtons::Ok, m_frame.get());
}

// ------------------------------------------------------------------ recent projects

void CTessvanApp::LoadRecentFiles()
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kRecentGroup));
    m_recentFiles.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty() && !m_recentFiles.contains(path))
            m_recentFiles << path;
    }
}

void CTessvanApp::SaveRecentFiles() const
{
    QSettings settings;
    settings.remove(QString::fromLatin1(kRecentGroup));
    settings.beginGroup(QString::fromLatin1(kRecentGroup));
    for (int i = 0; i < m_recentFiles.size(); ++i)
        settings.setValue(QStringLiteral("File%1").arg(i + 1), m_recentFiles.at(i));
}

void CTessvanApp::AddToRecentFiles(const QString& path)
{
    if (path.isEmpty())
        return;
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > kRecentFileCount)
        m_recentFiles.removeLast();
    SaveRecentFiles();
    if (m_frame)
        m_frame->SetRecentFiles(m_recentFiles);
}

void CTessvanApp::RemoveFromRecentFiles(int index)
{
    if (index < 0 || index >= m_recentFiles.size())
        return;
    m_recentFiles.removeAt(index);
    SaveRecentFiles();
    if (m_frame)
        m_frame->SetRecentFiles(m_recentFiles);
}

// ----------------------------------------------------------- the document's shell

EStartChoice CTessvanApp::ShowStartDialog()
{
    CDlgTop top(m_frame && m_frame->isVisible() ? m_frame.get() : nullptr);
    const int result = top.DoModal();
    if (result == -1)
        return EStartChoice::CannotShow;
    if (result == 2)
        return EStartChoice::Cancelled;
    return top.SelectedMode == 1 ? EStartChoice::AnalysisWaveforms : EStartChoice::AdjustToSpectrum;
}

void CTessvanApp::EnableStepButtons()
{
    if (CPaneFlow* pane = GetPaneFlow())
        pane->EnableStepButtons();
}

void CTessvanApp::DisableStepButtons()
{
    if (CPaneFlow* pane = GetPaneFlow())
        pane->DisableStepButtons();
}

void CTessvanApp::EnableFaultStep()
{
    if (CPaneFlow* pane = GetPaneFlow())
        pane->EnableFaultStep();
}

void CTessvanApp::DisableFaultStep()
{
    if (CPaneFlow* pane = GetPaneFlow())
        pane->DisableFaultStep();
}

void CTessvanApp::EnableDamsiteWaveStep()
{
    if (CPaneFlow* pane = GetPaneFlow())
        pane->EnableDamsiteWaveStep();
}

void CTessvanApp::DisableDamsiteWaveStep()
{
    if (CPaneFlow* pane = GetPaneFlow())
        pane->DisableDamsiteWaveStep();
}

void CTessvanApp::ResetCurrentStep()
{
    if (CPaneFlow* pane = GetPaneFlow())
        pane->ResetCurrentStep();
}

void CTessvanApp::SetTitle(const std::string& title)
{
    if (m_frame)
        m_frame->setWindowTitle(Q(title));
}

EMessageAnswer CTessvanApp::ShowMessage(const std::string& text, EMessageIcon icon, EMessageButtons buttons)
{
    return ToAnswer(zgui::ShowMessage(Q(text), ToIcon(icon), ToButtons(buttons), m_frame.get()));
}

void CTessvanApp::BeginBusy()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void CTessvanApp::EndBusy()
{
    QGuiApplication::restoreOverrideCursor();
}

bool CTessvanApp::AskSavePath(const std::string& suggestedName, bool /*saveCopy*/, std::string& path)
{
    zgui::SFileRequest request;
    request.Filter = QString::fromUtf8(kProjectFilter);
    request.DefaultExt = QStringLiteral("zntl");
    request.InitialPath = Q(suggestedName);
    request.OverwritePrompt = true;
    request.FolderKey = QString::fromLatin1(kProjectFolderKey);
    const auto chosen = zgui::AskSavePath(request, m_frame.get());
    if (!chosen)
        return false;
    path = chosen->toStdString();
    return true;
}
