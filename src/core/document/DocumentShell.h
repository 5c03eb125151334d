#pragma once
// What the project document needs from the application around it. The core declares this
// interface; the application implements it with its windows, and tests implement it to
// record the calls. The document itself never shows anything and never ends the process.
#include <string>

enum class EMessageIcon { None, Information, Warning, Error, Question };
enum class EMessageButtons { Ok, OkCancel, YesNo };
enum class EMessageAnswer { Ok, Cancel, Yes, No };

// Outcome of the start dialog that asks for the work mode of a new project.
enum class EStartChoice {
    AnalysisWaveforms,   // "解析波形作成": WorkMode true
    AdjustToSpectrum,    // "加速度応答スペクトルへの調整": WorkMode false
    Cancelled,
    CannotShow,
};

// The step buttons of the flow pane, switched by the document and by the pages alike.
class IFlowStepButtons {
public:
    virtual ~IFlowStepButtons() = default;
    virtual void EnableStepButtons() = 0;
    virtual void DisableStepButtons() = 0;
    virtual void EnableFaultStep() = 0;
    virtual void DisableFaultStep() = 0;
    virtual void EnableDamsiteWaveStep() = 0;
    virtual void DisableDamsiteWaveStep() = 0;
};

class IDocumentShell : public IFlowStepButtons {
public:

    // True while the application is starting up: new-project and load steps then neither
    // show the start dialog nor refresh or switch pages.
    virtual bool IsInitializing() const = 0;
    // True while the program works online (decides the title's suffix).
    virtual bool IsOnline() const = 0;

    virtual EStartChoice ShowStartDialog() = 0;
    virtual void ShowFirstPage() = 0;
    virtual void RefreshAllPages() = 0;

    // The flow pane's current step back to none.
    virtual void ResetCurrentStep() = 0;

    // Around a long file step (reading or writing the project file): the application shows a
    // wait cursor in between. Every message of the step is shown after EndBusy.
    virtual void BeginBusy() {}
    virtual void EndBusy() {}

    virtual void SetTitle(const std::string& title) = 0;
    virtual EMessageAnswer ShowMessage(const std::string& text, EMessageIcon icon,
                                       EMessageButtons buttons) = 0;
    // The save-as dialog: default extension "zntl", filter
    // "Zentrel files (*.zntl)|*.zntl|All Files (*.*)|*.*||", overwrite prompt. Returns false
    // when the user does not answer OK; otherwise `path` is the chosen file.
    virtual bool AskSavePath(const std::string& suggestedName, bool saveCopy,
                             std::string& path) = 0;

    // Ends the program with the exit code. The application does not return from it; a test
    // shell records the code and returns, and the caller then gives up what it was doing.
    virtual void EndProgram(int exitCode) = 0;
};
