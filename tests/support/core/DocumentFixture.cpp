/*
 * Stands in for the program's user interface and installed tables when the project document is
 * tested. The shell logs requests such as dialogs, titles and messages as text, and answers them
 * at once from values the test set beforehand. The table folder writes its files through Write
 * first and only then becomes the program folder, so nothing can look there while the tables are
 * incomplete.
 */
#include "core/DocumentFixture.h"

#include <fstream>
#include <stdexcept>

#include "platform/Paths.h"
#include "platform/Text.h"

namespace zentrel_test {

EStartChoice CRecordingShell::ShowStartDialog()
{
    Calls.push_back("ShowStartDialog");
    return StartChoice;
}

void CRecordingShell::SetTitle(const std::string& title)
{
    Calls.push_back("SetTitle:" + title);
    Title = title;
}

EMessageAnswer CRecordingShell::ShowMessage(const std::string& text, EMessageIcon icon,
                                            EMessageButtons buttons)
{
    Calls.push_back("Message:" + text);
    // Copied at the moment of the call, so entry i here, in Messages and in MessageIcons describes
    // the same message.
    BusyDepthAtMessages.push_back(BusyDepth);
    Messages.push_back(text);
    MessageIcons.push_back(icon);
    return buttons == EMessageButtons::YesNo ? EMessageAnswer::Yes : EMessageAnswer::Ok;
}

bool CRecordingShell::AskSavePath(const std::string& suggestedName, bool saveCopy,
                                  std::string& path)
{
    Calls.push_back(saveCopy ? "AskSavePath:copy" : "AskSavePath");
    SuggestedName = suggestedName;
    // A refusal leaves path untouched, but the call and the suggested name are already recorded.
    if (!SaveAnswer) return false;
    path = SavePath;
    return true;
}

void CRecordingShell::EndProgram(int exitCode)
{
    Calls.push_back("EndProgram:" + std::to_string(exitCode));
    ExitCodes.push_back(exitCode);
}

namespace {

std::string CoefficientFile(const char* formula, int kind)
{
    // The kind stands alone on the second line, after the formula. Twelve column names follow, and
    // each data row must hold twelve values to match them.
    std::string text = std::string(formula) + "\r\n" + std::to_string(kind) +
                       "\r\nテスト係数\r\nT,A,B,C,D,M,M2,H,X,HX,C0,N\r\n";
    text += "0.02,1,1.1,1.2,1.3,0.5,-0.02,0.004,-0.003,0.0001,0.6,0.01\r\n";
    text += "1.0,0.9,1.0,1.1,1.2,0.6,-0.03,0.003,-0.002,0.0002,0.1,0.02\r\n";
    return text;
}

}  // namespace

CTableFolder::CTableFolder()
{
    Write("DamCoef/H20_Ehd_H.csv", CoefficientFile("(水平)H20ダム距離減衰", 1));
    Write("DamCoef/H20_Ehd_V.csv", CoefficientFile("(鉛直)H20ダム距離減衰", 1));
    Write("DamCoef/H20_MinDis_H.csv", CoefficientFile("(水平)H20ダム距離減衰", 0));
    Write("DamCoef/H20_MinDis_V.csv", CoefficientFile("(鉛直)H20ダム距離減衰", 0));
    Write("SystemData/FaultData.csv", "");
    Write("SystemData/keiarea.csv", "1,0,0\r\n");
    Write("LowSpec/h20_h.csv", std::string(kTableFolderSpectra[0]) + "\r\n0.02,300\r\n0.1,700\r\n1.0,400\r\n");
    // The first column descends here, 1.0 before 0.1, while h20_h.csv ascends, so both orders get
    // read.
    Write("LowSpec/h20_v.csv", std::string(kTableFolderSpectra[1]) + "\r\n1.0,200\r\n0.1,350\r\n");
    Write("LowSpec/h17.csv", std::string(kTableFolderSpectra[2]) + "\r\n2.0,150\r\n0.05,500\r\n");
    zplat::SetProgramFolderForTesting(Path());
}

// This body runs before m_dir is destroyed, so the setting is replaced while the folder object
// still exists.
CTableFolder::~CTableFolder() { zplat::SetProgramFolderForTesting({}); }

void CTableFolder::Write(const std::string& relative, const std::string& utf8) const
{
    const std::filesystem::path path = Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::string bytes;
    // Converting before opening means that text CP932 cannot hold throws without creating or
    // truncating the file.
    if (!zplat::Utf8ToCp932(utf8, bytes)) throw std::runtime_error("not CP932: " + relative);
    std::ofstream(path, std::ios::binary) << bytes;
}

void CTableFolder::Remove(const std::string& relative) const
{
    std::filesystem::remove(Path() / relative);
}

}  // namespace zentrel_test
