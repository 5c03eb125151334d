#pragma once
// What a work page needs of the application around it: the page switch, the refresh of
// other pages, the step buttons of the flow pane, the online state, the one-shot flag of the
// leave question, and the application's own commands. The step buttons are the same
// interface the document switches them through. The application implements it and
// hands it to every page it creates (CWorkPage::SetHost); a page test hands a recording one
// instead. A page reaches the application, the frame and the other pages only through it.

#include "document/DocumentShell.h"

class CWorkPage;

class IPageHost : public IFlowStepButtons {
public:
    // ---- pages ----
    // The one page switch (leave question, preparation or entry check, swap). Returns the
    // page shown before (the target itself when it was shown already), or null when the
    // switch was refused.
    virtual CWorkPage* SwitchPage(int pageId) = 0;
    // RefreshPage of the page with this id (ID_PAGE_...).
    virtual void RefreshPage(int pageId) = 0;
    // RefreshPage of the pages of the document's work mode.
    virtual void RefreshAllPages() = 0;
    // The next page switch asks no leave question: the page has asked it itself.
    virtual void SkipNextLeaveConfirmation() = 0;

    // ---- application state and commands ----
    // True while the program works online (map tiles and fault search over the network).
    virtual bool IsOnline() const = 0;
    // Runs a command of the menus (CommandIds.h) as the application does, without offering
    // it to the shown page first.
    virtual void RunCommand(int commandId) = 0;
    // Ends the program with the exit code. The application does not return from it; a test
    // host records the code and returns, and the caller then gives up what it was doing.
    virtual void EndProgram(int exitCode) = 0;
};
