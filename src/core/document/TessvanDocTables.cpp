// The system tables as the document reads them at every new project and every load.
#include "document/TessvanDoc.h"
#include "platform/Paths.h"

bool CTessvanDoc::TableFailed(const CTableResult& result)
{
    ShowMessage(result.message, EMessageIcon::None);
    EndProgram(result.exitCode);
    return false;
}

bool CTessvanDoc::LoadSystemTables()
{
    const std::filesystem::path folder = zplat::ProgramFolder();
    AttenuationTables.clear();
    if (CTableResult r = LoadAttenuationTables(folder, AttenuationTables); !r.ok)
        return TableFailed(r);
    FaultDataRows.clear();
    if (CTableResult r = LoadFaultDataRows(folder, FaultDataRows); !r.ok) return TableFailed(r);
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
    if (CTableResult r = ::LoadLowerLimitSpectra(zplat::ProgramFolder(), LowerLimitSpectra); !r.ok)
        return TableFailed(r);
    return true;
}

bool CTessvanDoc::ReadFaultDataTable(const std::filesystem::path& path)
{
    if (CTableResult r = ::ReadFaultDataTable(path.string(), FaultDataRows); !r.ok) {
        ShowMessage(r.message, EMessageIcon::None);
        return false;
    }
    return true;
}
