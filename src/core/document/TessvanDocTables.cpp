// The system tables as the document reads them at every new project and every load.
#include "document/TessvanDoc.h"
#include "platform/Paths.h"

// Always returns false, so a loader can show the message, end the program and report failure in
// one return statement.
bool CTessvanDoc::TableFailed(const CTableResult& result)
{
    ShowMessage(result.message, EMessageIcon::None);
    EndProgram(result.exitCode);
    return false;
}

void CTessvanDoc::NoteTableRead(const CTableResult& result)
{
    AppendNote(m_tableNotes, result.note);
}

void CTessvanDoc::TellTableNotes()
{
    if (m_tableNotes.empty()) return;
    // The notes are taken out before the box is shown, so they are told once even if this is
    // called again while it is open. A moved-from string has no guaranteed content, hence the
    // explicit clear.
    const std::string notes = std::move(m_tableNotes);
    m_tableNotes.clear();
    ShowMessage(notes, EMessageIcon::Information);
}

bool CTessvanDoc::LoadSystemTables()
{
    const std::filesystem::path folder = zplat::ProgramFolder();
    AttenuationTables.clear();
    CTableResult r = LoadAttenuationTables(folder, AttenuationTables);
    // A failure leaves at once, so the fault rows, fault records and settings below are reset only
    // after both tables have loaded.
    if (!r.ok) return TableFailed(r);
    NoteTableRead(r);
    FaultDataRows.clear();
    r = LoadFaultDataRows(folder, FaultDataRows);
    if (!r.ok) return TableFailed(r);
    NoteTableRead(r);
    // Faults belong to the site of the previous project.
    for (CFaultRecord& f : FaultRecords) f.Clear();
    FaultRecords.clear();
    FaultSearchMode = 0;
    FaultSearchRange = 50.0;
    AttenuationFormulaName = kHorizontalFormulaName;
    AttenuationChartRecord.ResetGraphSettings();
    IntensityThresholdIndex = kDefaultIntensityThresholdIndex;
    EvaluationParameter = kDefaultEvaluationParameter;
    ScenarioIndex = kDefaultScenarioIndex;
    SearchVersionIndex = kDefaultMapVersionIndex;
    ModelVersionIndex = kDefaultMapVersionIndex;
    CaseIndex = kDefaultCaseIndex;
    PeriodIndex = kDefaultPeriodIndex;
    return true;
}

bool CTessvanDoc::LoadLowerLimitSpectra()
{
    LowerLimitSpectra.Clear();
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function.
    const CTableResult r = ::LoadLowerLimitSpectra(zplat::ProgramFolder(), LowerLimitSpectra);
    if (!r.ok) return TableFailed(r);
    NoteTableRead(r);
    return true;
}

// Unlike the system tables, a failure here doesn't end the program: the user sees the message and
// the caller gets false. A note is shown at once instead of being collected for TellTableNotes.
bool CTessvanDoc::ReadFaultDataTable(const std::filesystem::path& path)
{
    const CTableResult r = ::ReadFaultDataTable(path.string(), FaultDataRows);
    if (!r.ok) {
        ShowMessage(r.message, EMessageIcon::None);
        return false;
    }
    if (!r.note.empty()) ShowMessage(r.note, EMessageIcon::Information);
    return true;
}
