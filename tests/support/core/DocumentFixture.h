#pragma once
// A shell that records what the document asks of it, and a program folder with small
// system tables, for tests of the project document.
#include <filesystem>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "document/DocumentShell.h"

namespace zentrel_test {

class CRecordingShell : public IDocumentShell {
public:
    // Answers given to the document.
    bool Initializing = false;
    bool Online = false;
    EStartChoice StartChoice = EStartChoice::AnalysisWaveforms;
    bool SaveAnswer = true;
    std::string SavePath;

    // What the document did, in order: one entry per call ("SetTitle:<text>",
    // "Message:<text>", "EndProgram:<code>", "ShowFirstPage", ...).
    std::vector<std::string> Calls;
    std::vector<std::string> Messages;
    std::vector<EMessageIcon> MessageIcons;
    std::vector<int> ExitCodes;
    std::string Title;
    std::string SuggestedName;
    // Wait-cursor scopes: how many were opened, how deep they are now, and the depth at each
    // message (a message must never be shown under the wait cursor).
    int BusyScopes = 0;
    int BusyDepth = 0;
    std::vector<int> BusyDepthAtMessages;

    bool IsInitializing() const override { return Initializing; }
    bool IsOnline() const override { return Online; }
    EStartChoice ShowStartDialog() override;
    void ShowFirstPage() override { Calls.push_back("ShowFirstPage"); }
    void RefreshAllPages() override { Calls.push_back("RefreshAllPages"); }
    void EnableStepButtons() override { Calls.push_back("EnableStepButtons"); }
    void DisableStepButtons() override { Calls.push_back("DisableStepButtons"); }
    void EnableFaultStep() override { Calls.push_back("EnableFaultStep"); }
    void DisableFaultStep() override { Calls.push_back("DisableFaultStep"); }
    void EnableDamsiteWaveStep() override { Calls.push_back("EnableDamsiteWaveStep"); }
    void DisableDamsiteWaveStep() override { Calls.push_back("DisableDamsiteWaveStep"); }
    void ResetCurrentStep() override { Calls.push_back("ResetCurrentStep"); }
    void SetTitle(const std::string& title) override;
    void BeginBusy() override { ++BusyScopes, ++BusyDepth; }
    void EndBusy() override { --BusyDepth; }
    EMessageAnswer ShowMessage(const std::string& text, EMessageIcon icon,
                               EMessageButtons buttons) override;
    bool AskSavePath(const std::string& suggestedName, bool saveCopy, std::string& path) override;
    void EndProgram(int exitCode) override;
};

// A program folder with the required system tables, each as small as its format allows:
// two coefficient tables per direction, an empty fault table, the zone file and three
// lower-limit spectra (h20_h.csv named as the default spectrum). The folder answers
// zplat::ProgramFolder() while the object lives.
class CTableFolder {
public:
    CTableFolder();
    ~CTableFolder();
    CTableFolder(const CTableFolder&) = delete;
    CTableFolder& operator=(const CTableFolder&) = delete;

    const std::filesystem::path& Path() const { return m_dir.Path(); }
    // Writes a file below the folder, converting the UTF-8 text to CP932.
    void Write(const std::string& relative, const std::string& utf8) const;
    void Remove(const std::string& relative) const;

private:
    CTempDir m_dir;
};

// Name given to the lower-limit spectra of the folder above, in reading order.
inline const char* const kTableFolderSpectra[3] = {
    "H20大規模地震に対するダム耐震性能照査指針（案）・同解説（水平版）",
    "H20大規模地震に対するダム耐震性能照査指針（案）・同解説（鉛直版）",
    "H17下限スペクトル",
};

}  // namespace zentrel_test
