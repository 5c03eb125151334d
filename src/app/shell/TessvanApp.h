#pragma once
// The application object: start-up and shutdown, the page tables and the one page switch,
// the window title, the commands of the File and Help menus, the document's view of the
// windows around it (IDocumentShell) and the pages' view of it (IPageHost). Only the shell
// and main() include this header; the pages know the application as their IPageHost.

#include <QObject>
#include <QStringList>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "document/DocumentShell.h"
#include "shell/PageHost.h"
#include "shell/PageIds.h"

class CTessvanDoc;
class CMainFrame;
class CPaneFlow;
class CWorkPage;
class CSingleInstance;

// True while the program works online (map tiles and fault search over the network).
extern bool OnlineMode;

class CTessvanApp : public QObject, public IDocumentShell, public IPageHost {
    Q_OBJECT
public:
    struct SOptions {
        // Command-line arguments after the program path.
        QStringList Arguments;
        // Lock file that keeps the program to one instance; empty for the user's default.
        QString InstanceLockPath;
        // How long the splash stays; 0 or less shows none.
        int SplashMilliseconds = 3000;
        // Decides the online state (may show its warnings); empty for the two probes.
        std::function<bool()> OnlineProbe;
        // Ends the process with an exit code; empty for std::exit. A replacement that
        // returns makes the caller give up what it was doing (tests record the code).
        std::function<void(int)> EndProcess;
        // Starts the separate update checker; empty for the real one.
        std::function<void(bool fromUser)> UpdateChecker;
        // Hands a local document (the manual) to the desktop; empty for QDesktopServices.
        std::function<void(const QString& path)> OpenWithDesktop;
    };

    explicit CTessvanApp(SOptions options);
    ~CTessvanApp() override;
    CTessvanApp(const CTessvanApp&) = delete;
    CTessvanApp& operator=(const CTessvanApp&) = delete;

    // The start-up sequence; false when the program must not run (see ExitCodeOnFailure).
    bool InitInstance();
    // Releases the single-instance lock; returns `exitCode`.
    int ExitInstance(int exitCode);
    static constexpr int kFailedStartExitCode = 1;

    // ---- shared state ----
    std::array<CWorkPage*, kPageCount> Pages{};
    bool Initializing = false;
    std::filesystem::path ProgramFolder;
    bool SkipLeaveConfirmation = false;
    bool HighColorToolbar = true;
    // Set when the process was ended through EndProgram (only seen when EndProcess returns).
    bool ProcessEnded = false;
    int ProcessExitCode = 0;

    CTessvanDoc* Document() const { return m_document.get(); }
    CMainFrame* MainFrame() const { return m_frame.get(); }
    CPaneFlow* GetPaneFlow() const;
    CWorkPage* PageById(int pageId) const;
    // The page of the table at `index` as its own class.
    template <class T>
    T* Page(PageIndex index) const
    {
        return static_cast<T*>(Pages[static_cast<size_t>(index)]);
    }
    CWorkPage* ActiveView() const;

    // ---- pages ----
    // The one page switch; returns the page that was shown before (the target itself when it
    // was shown already), or null when the switch was refused.
    CWorkPage* SwitchPage(int pageId) override;
    void ShowFirstPage() override;
    void RefreshAllPages() override;
    void RefreshPage(int pageId) override;
    void SkipNextLeaveConfirmation() override { SkipLeaveConfirmation = true; }

    // Commits the pending entry of the focused box of the window (a typed value not yet
    // confirmed) through that box's own checks. Called before every action that saves,
    // leaves or replaces what the window shows: Save, Save As, closing, New, Open (a recent
    // or dropped project too), a page switch. False when the entry was refused: the box has
    // shown its error on its own page and the action stops.
    bool CommitPendingEdit();

    // ---- title, online state, commands ----
    void UpdateTitle();
    bool CheckOnline();
    // After OnlineMode changed: the title, and every page at once (maps, fetch commands).
    void ApplyOnlineMode();
    void StartUpdateCheck(bool fromUser);
    void OnCommand(int commandId);
    void RunCommand(int commandId) override { OnCommand(commandId); }
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(int commandId);
    void OnFileSave();
    void OnFileSaveAs();
    void OnAppAbout();
    void OnHelpManual();
    void OnClearMapCache();
    // Settings menu: the amplitude-adjustment settings (asks first when waves were adjusted,
    // whose results the change makes stale) and the J-SHIS parameters (asks first when faults
    // are stored, which the change clears).
    void OnAdjustSettings();
    void OnFaultApiParameters();
    // The two dialogs with the document's values; on OK the values go back into the
    // document. True after OK.
    bool RunAdjustSettingDialog();
    bool EditFaultApiParameters();
    // After a command discarded results (adjusted waves, the base spectrum and the adopted
    // seed wave): the shown page that displays them follows at once.
    void FollowResultChange();
    // Opens a project as the framework does (asks to save the modified one first, once the
    // file has been read as a project). `askToSave` false when the caller has asked already.
    bool OpenDocumentFile(const QString& path, bool askToSave = true);
    // Reads the project at `path`; only when it is one, `leave` asks the questions of leaving
    // the open project, and on its yes the read project becomes the open one.
    enum class EOpenResult { Opened, Unreadable, Kept };
    EOpenResult OpenProject(const QString& path, const std::function<bool()>& leave);
    // Asks to save a modified project; false when the user cancelled or the save failed.
    bool SaveModified();
    // Files dropped on the frame: the first is opened as a project.
    void OnDropFiles(const QStringList& paths);
    // Before a recent or dropped project replaces the open one: the leave question of the
    // click page while it confirms its procedure (New and Open ask it through that page).
    // False when the user declined.
    bool ConfirmProjectChange();
    // Before a recent or dropped project replaces the open one: the typed value not yet
    // confirmed, the leave question of the click page, the question to save. False when any
    // of them stops the change.
    bool LeaveOpenProject();

    // ---- recent projects ----
    QStringList RecentFiles() const { return m_recentFiles; }
    void AddToRecentFiles(const QString& path);
    void RemoveFromRecentFiles(int index);

    // ---- the document's and the pages' view of the shell ----
    bool IsInitializing() const override { return Initializing; }
    bool IsOnline() const override;
    EStartChoice ShowStartDialog() override;
    void EnableStepButtons() override;
    void DisableStepButtons() override;
    void EnableFaultStep() override;
    void DisableFaultStep() override;
    void EnableDamsiteWaveStep() override;
    void DisableDamsiteWaveStep() override;
    void ResetCurrentStep() override;
    void SetTitle(const std::string& title) override;
    void BeginBusy() override;
    void EndBusy() override;
    EMessageAnswer ShowMessage(const std::string& text, EMessageIcon icon, EMessageButtons buttons) override;
    bool AskSavePath(const std::string& suggestedName, bool saveCopy, std::string& path) override;
    void EndProgram(int exitCode) override;

private:
    bool CheckSingleInstance();
    void RunSplashAndProbes();
    bool CheckRequiredTables();
    bool ProcessShellCommand(const QString& file);
    void SetFlowButtonsFromProject();
    void CreatePages();
    void PlaceFrame();
    void LoadRecentFiles();
    void SaveRecentFiles() const;

    SOptions m_options;
    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CTessvanDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    QStringList m_recentFiles;
};

// The application object of the running program (null before it exists).
CTessvanApp* GetTessvanApp();
