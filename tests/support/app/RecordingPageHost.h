#pragma once
// A page host that records what a page asks of the application, for tests that build one
// page on its own instead of the whole program.
#include <string>
#include <vector>

#include "shell/PageHost.h"

namespace zentrel_test {

class CRecordingPageHost : public IPageHost {
public:
    // Answers given to the page.
    bool Online = false;

    // What the page asked, in order: "SwitchPage:<id>", "RefreshPage:<id>", "RefreshAllPages",
    // "SkipNextLeaveConfirmation", "EnableStepButtons", ..., "RunCommand:<id>",
    // "EndProgram:<code>".
    std::vector<std::string> Calls;

    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : Calls) n += c == call ? 1 : 0;
        return n;
    }

    CWorkPage* SwitchPage(int pageId) override
    {
        Calls.push_back("SwitchPage:" + std::to_string(pageId));
        return nullptr;
    }
    void RefreshPage(int pageId) override { Calls.push_back("RefreshPage:" + std::to_string(pageId)); }
    void RefreshAllPages() override { Calls.push_back("RefreshAllPages"); }
    void SkipNextLeaveConfirmation() override { Calls.push_back("SkipNextLeaveConfirmation"); }
    void EnableStepButtons() override { Calls.push_back("EnableStepButtons"); }
    void DisableStepButtons() override { Calls.push_back("DisableStepButtons"); }
    void EnableFaultStep() override { Calls.push_back("EnableFaultStep"); }
    void DisableFaultStep() override { Calls.push_back("DisableFaultStep"); }
    void EnableDamsiteWaveStep() override { Calls.push_back("EnableDamsiteWaveStep"); }
    void DisableDamsiteWaveStep() override { Calls.push_back("DisableDamsiteWaveStep"); }
    bool IsOnline() const override { return Online; }
    void RunCommand(int commandId) override { Calls.push_back("RunCommand:" + std::to_string(commandId)); }
    void EndProgram(int exitCode) override { Calls.push_back("EndProgram:" + std::to_string(exitCode)); }
};

}  // namespace zentrel_test
