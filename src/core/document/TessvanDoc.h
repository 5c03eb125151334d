#pragma once
// The single project document: every value of one project, its defaults, the operations the
// pages use, and its project file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentShell.h"
#include "document/FaultRecord.h"
#include "document/SystemTables.h"
#include "document/WaveRecord.h"
#include "platform/Archive.h"
#include "platform/Values.h"

inline constexpr const char* kUntitledName = "無題";

// Window title: the file name (or "無題" for an unsaved project), " - ", the version string
// and the online suffix ("　(オフライン)" offline, a single blank online).
std::string MakeWindowTitle(const std::string& fileName, bool online);

class CTessvanDoc {
public:
    explicit CTessvanDoc(IDocumentShell* shell = nullptr);

    void SetShell(IDocumentShell* shell) { m_shell = shell; }
    IDocumentShell* Shell() const { return m_shell; }

    // ---- Members (pages write the plain ones directly, then call SetModifiedFlag) ----
    bool WorkMode = false;
    std::string ProjectTitle;
    std::string ProjectSubtitle;
    std::string ProjectDate;
    std::string CompanyName;
    std::string PhoneNumber;
    std::string FaxNumber;
    std::string SiteName;
    std::string SiteAddress;
    double SiteLatitudeDegrees = 0.0;
    double SiteLatitudeMinutes = 0.0;
    double SiteLatitudeSeconds = 0.0;
    double SiteLongitudeDegrees = 0.0;
    double SiteLongitudeMinutes = 0.0;
    double SiteLongitudeSeconds = 0.0;
    std::string PlaneRectZoneName;
    std::vector<std::string> CommentLines;
    std::int32_t MapZoom = 0;
    double MapScale = 0.0;
    bool FlowSeismometerInstalled = false;
    bool FlowAccelerationRecorded = false;
    bool FlowCollectMaterials = false;
    bool FlowUseFaultSpectra = false;
    bool FlowUseSiteWaves = false;
    bool FlowDecided = false;
    CWaveList Waves;
    CWaveRecord DamsiteChartRecord;
    std::vector<CAttenuationTable> AttenuationTables;
    std::vector<CFaultDataRow> FaultDataRows;
    std::vector<CFaultRecord> FaultRecords;
    std::int32_t FaultSearchMode = 0;
    double FaultSearchRange = 0.0;
    std::string AttenuationFormulaName;
    CWaveRecord AttenuationChartRecord;
    // The J-SHIS parameters; a new project (and the dialog's "初期値に戻す") takes the defaults.
    static constexpr std::int32_t kDefaultIntensityThresholdIndex = 2;
    static constexpr double kDefaultEvaluationParameter = 0.6;
    static constexpr std::int32_t kDefaultScenarioIndex = 0;
    static constexpr std::int32_t kDefaultMapVersionIndex = 13;
    static constexpr std::int32_t kDefaultCaseIndex = 0;
    static constexpr std::int32_t kDefaultPeriodIndex = 0;
    std::int32_t IntensityThresholdIndex = 0;
    double EvaluationParameter = 0.0;
    std::int32_t ScenarioIndex = 0;
    std::int32_t SearchVersionIndex = 0;
    std::int32_t ModelVersionIndex = 0;
    std::int32_t CaseIndex = 0;
    std::int32_t PeriodIndex = 0;
    CWaveList LowerLimitSpectra;
    CWaveRecord BaseChartRecord;
    bool AdoptedWaveFlag = false;
    std::string AdoptedWaveBaseLabel;
    std::string BaseSpectrumName;
    CWaveRecord ResultChartRecord;
    std::int32_t IterationCount = 0;
    double Tolerance = 0.0;
    CWaveRecord SpareChartRecord;
    std::int32_t ShowSeedWave = 0;
    std::int32_t ShowAdjustedWave = 0;
    std::int32_t ReservedValue = 0;
    COLORREF SeedWaveColor = 0;
    COLORREF AdjustedWaveColor = 0;
    COLORREF SpareColor = 0;
    CWaveList TargetSpectra;

    // ---- Modified flag, path and title ----
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    bool IsModified() const { return m_modified; }
    const std::string& GetPathName() const { return m_pathName; }
    // File name of the project ("無題" for a project that has no file yet).
    const std::string& GetTitle() const { return m_title; }

    // ---- New project, defaults and system tables ----
    // Framework's new-project step: reset, title, flow pane, and outside start-up the start
    // dialog. False when the project could not be made or the program was ended.
    bool OnNewDocument();
    // Every member to its default and the system tables read again. False when a table was
    // missing or broken and the program was ended through the shell.
    bool ResetToDefaults();
    void ResetSiteDefaults();
    void ClearWaves();
    bool LoadSystemTables();
    bool LoadLowerLimitSpectra();
    // Selects exactly the lower-limit spectra of the default name; returns the list size.
    int SelectDefaultLowerLimitSpectrum() { return ::SelectDefaultLowerLimitSpectrum(LowerLimitSpectra); }
    // Appends the rows of one fault data file; false (after the message) when unreadable.
    bool ReadFaultDataTable(const std::filesystem::path& path);

    // ---- Project file ----
    void Serialize(zplat::CArchiveWriter& ar) const;
    // Resets, then reads the whole project. False when the program was ended during the
    // reset or the bytes are not a complete project (the document then holds a partial
    // read; OnOpenDocument never lets that reach the open project).
    bool Serialize(zplat::CArchiveReader& ar);
    // Opens a project file. On any failure the open project stays exactly as it was and a
    // message is shown; true on success (modified flag clear, path and title taken).
    bool OnOpenDocument(const std::filesystem::path& path);
    // The two halves of OnOpenDocument, for a caller that asks its questions only once the
    // file is known to be a project: ReadProjectFile reads the file into a copy and leaves
    // this project as it is (null after its message when the file is no project or could not
    // be read, or when the program was ended); OpenReadProject makes that copy the open
    // project.
    std::unique_ptr<CTessvanDoc> ReadProjectFile(const std::filesystem::path& path);
    void OpenReadProject(CTessvanDoc&& loaded);
    // Writes the project to `path` through a temporary file in the same folder that then
    // replaces the target. On failure the previous file is untouched and a message shown.
    bool OnSaveDocument(const std::filesystem::path& path);
    // Save step: an empty path asks for one (save-as); `replace` false saves a copy and the
    // document keeps its own path. The title changes only after a successful write.
    bool DoSave(const std::string& path, bool replace = true);

    // ---- Registered waves ----
    std::vector<std::string> GetWaveNames() const { return Waves.GetNames(); }
    std::string GetWaveNameAt(int index) const;
    // Renames the record at `index`: 0 when it bears the new name afterwards (a base wave
    // takes the base label along); 1, changing nothing, when another record already holds
    // the name or the index lies outside the list.
    int SetWaveName(const std::string& newName, int index);
    std::string GetCurrentWaveName() const { return Waves.GetCurrentName(); }
    double GetWaveTimeStep(const std::string& name) const { return Waves.GetTimeStep(name); }
    std::vector<double> GetWaveSamples(const std::string& name) const { return Waves.GetSamples(name); }
    void SetWaveSamples(const std::string& name, const std::vector<double>& v);
    std::vector<double> GetWaveSpectrumPeriods(const std::string& name) const { return Waves.GetSpectrumPeriods(name); }
    void SetWaveSpectrumPeriods(const std::string& name, const std::vector<double>& v);
    std::vector<double> GetWaveSpectrumValues(const std::string& name) const { return Waves.GetSpectrumValues(name); }
    void SetWaveSpectrumValues(const std::string& name, const std::vector<double>& v);
    double GetWaveMaxSpectrumValue(const std::string& name) const { return Waves.GetMaxSpectrumValue(name); }
    void GetWaveGraphSettings(const std::string& name, CGraphSettings& block) const { Waves.GetGraphSettings(name, block); }
    void SetWaveSiteWaveShown(const std::string& name, bool v);
    void SetWaveSiteWaveUsed(const std::string& name, bool v);
    void SetWaveSiteWaveColor(const std::string& name, COLORREF v);
    void SetWaveBaseShown(const std::string& name, bool v);
    void SetWaveBaseColor(const std::string& name, COLORREF v);
    void SetWaveAdjustShown(const std::string& name, bool v);
    void SetWaveAdjustEnabled(const std::string& name, bool v);
    void SetWaveAdjustColor(const std::string& name, COLORREF v);
    std::vector<double> GetWaveAdjustedSamples(const std::string& name) const { return Waves.GetAdjustedSamples(name); }
    void SetWaveAdjustedSamples(const std::string& name, const std::vector<double>& v);
    std::vector<double> GetWaveAdjustedSpectrumPeriods(const std::string& name) const { return Waves.GetAdjustedSpectrumPeriods(name); }
    void SetWaveAdjustedSpectrumPeriods(const std::string& name, const std::vector<double>& v);
    std::vector<double> GetWaveAdjustedSpectrumValues(const std::string& name) const { return Waves.GetAdjustedSpectrumValues(name); }
    void SetWaveAdjustedSpectrumValues(const std::string& name, const std::vector<double>& v);
    double GetWaveMaxAdjustedSpectrumValue(const std::string& name) const { return Waves.GetMaxAdjustedSpectrumValue(name); }
    bool GetWaveAdjusted(const std::string& name) const { return Waves.GetAdjusted(name); }
    void SetWaveAdjusted(const std::string& name, bool v);

    // ---- Fault records (fault and segment indexes from 0; outside the lists: empty
    // value, nothing changed) ----
    int GetFaultCount() const { return static_cast<int>(FaultRecords.size()); }
    void AddFaultRecord() { FaultRecords.emplace_back(); }
    void RemoveFaultRecord(int fault);
    // Segment counts as CFaultRecord::HeldSegmentCount gives them: within the lists.
    int GetSegmentCountByName(const std::string& name) const;
    int GetSegmentCount(int fault) const;
    std::string GetFaultName(int fault) const;
    void SetFaultName(int fault, const std::string& v);

#define ZENTREL_DOC_FAULT_FIELD(Type, Field)                                          \
    Type GetFault##Field(int fault) const                                             \
    {                                                                                 \
        const CFaultRecord* f = FaultAt(fault);                                       \
        return f ? f->Field : Type{};                                                 \
    }                                                                                 \
    void SetFault##Field(int fault, const Type& v)                                    \
    {                                                                                 \
        if (CFaultRecord* f = FaultAt(fault)) {                                       \
            f->Field = v;                                                             \
            SetModifiedFlag(true);                                                    \
        }                                                                             \
    }
    ZENTREL_DOC_FAULT_FIELD(std::string, Rank)
    ZENTREL_DOC_FAULT_FIELD(std::string, Code)
    ZENTREL_DOC_FAULT_FIELD(std::string, Magnitude)
    ZENTREL_DOC_FAULT_FIELD(std::string, Ijma)
    ZENTREL_DOC_FAULT_FIELD(std::string, I45Ps)
    ZENTREL_DOC_FAULT_FIELD(std::string, I50Ps)
    ZENTREL_DOC_FAULT_FIELD(std::string, I55Ps)
    ZENTREL_DOC_FAULT_FIELD(std::string, I60Ps)
    ZENTREL_DOC_FAULT_FIELD(std::string, Avract)
    ZENTREL_DOC_FAULT_FIELD(std::string, Newact)
    ZENTREL_DOC_FAULT_FIELD(std::string, T30p)
    ZENTREL_DOC_FAULT_FIELD(std::string, T50p)
    ZENTREL_DOC_FAULT_FIELD(std::string, Magu)
#undef ZENTREL_DOC_FAULT_FIELD

#define ZENTREL_DOC_SEGMENT_LIST(Type, Field)                                         \
    Type Get##Field(int fault) const                                                  \
    {                                                                                 \
        const CFaultRecord* f = FaultAt(fault);                                       \
        return f ? f->Field : Type{};                                                 \
    }                                                                                 \
    void Set##Field(int fault, const Type& v)                                         \
    {                                                                                 \
        if (CFaultRecord* f = FaultAt(fault)) {                                       \
            f->Field = v;                                                             \
            SetModifiedFlag(true);                                                    \
        }                                                                             \
    }
    ZENTREL_DOC_SEGMENT_LIST(std::vector<std::string>, SegmentEarthquakeTypes)
    ZENTREL_DOC_SEGMENT_LIST(std::vector<std::string>, SegmentLongitudes)
    ZENTREL_DOC_SEGMENT_LIST(std::vector<std::string>, SegmentLatitudes)
    ZENTREL_DOC_SEGMENT_LIST(std::vector<std::string>, SegmentDepths)
    ZENTREL_DOC_SEGMENT_LIST(std::vector<std::string>, SegmentLengths)
    ZENTREL_DOC_SEGMENT_LIST(std::vector<std::string>, SegmentWidths)
    ZENTREL_DOC_SEGMENT_LIST(std::vector<std::string>, SegmentStrikes)
    ZENTREL_DOC_SEGMENT_LIST(std::vector<std::string>, SegmentDips)
    ZENTREL_DOC_SEGMENT_LIST(std::vector<double>, SegmentCenterDepths)
    ZENTREL_DOC_SEGMENT_LIST(std::vector<double>, SegmentShortestDistances)
    ZENTREL_DOC_SEGMENT_LIST(std::vector<double>, SegmentEquivalentDistances)
#undef ZENTREL_DOC_SEGMENT_LIST

    // The three coordinate lists of one outline vertex (1 to 4) of every segment.
    void SetSegmentCorner1(int fault, const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z) { SetSegmentCorner(1, fault, x, y, z); }
    void SetSegmentCorner2(int fault, const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z) { SetSegmentCorner(2, fault, x, y, z); }
    void SetSegmentCorner3(int fault, const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z) { SetSegmentCorner(3, fault, x, y, z); }
    void SetSegmentCorner4(int fault, const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z) { SetSegmentCorner(4, fault, x, y, z); }
    // One vertex of one segment; 0.0 in all three outputs when out of range.
    void GetSegmentCorner1(int fault, int segment, double& x, double& y, double& z) const { GetSegmentCorner(1, fault, segment, x, y, z); }
    void GetSegmentCorner2(int fault, int segment, double& x, double& y, double& z) const { GetSegmentCorner(2, fault, segment, x, y, z); }
    void GetSegmentCorner3(int fault, int segment, double& x, double& y, double& z) const { GetSegmentCorner(3, fault, segment, x, y, z); }
    void GetSegmentCorner4(int fault, int segment, double& x, double& y, double& z) const { GetSegmentCorner(4, fault, segment, x, y, z); }

    void SetAttenuationUsed(int fault, int segment, bool used);
    void AppendAttenuationShown(int fault);
    void AppendAttenuationUsed(int fault);
    void AppendShortestBaseShown(int fault);
    void AppendShortestBaseChosen(int fault);
    void AppendShortestSpectrumArea(int fault);
    void AppendEquivalentBaseShown(int fault);
    void AppendEquivalentBaseChosen(int fault);
    void AppendEquivalentSpectrumArea(int fault);
    void AppendShortestAdjustBaseShown(int fault);
    void AppendEquivalentAdjustBaseShown(int fault);

    std::vector<double> GetShortestSpectrumPeriods(int fault, int segment) const;
    std::vector<double> GetShortestSpectrumValues(int fault, int segment) const;
    std::vector<double> GetEquivalentSpectrumPeriods(int fault, int segment) const;
    std::vector<double> GetEquivalentSpectrumValues(int fault, int segment) const;
    double GetMaxShortestSpectrumValue(int fault, int segment) const;
    double GetMaxEquivalentSpectrumValue(int fault, int segment) const;
    double GetShortestSpectrumArea(int fault, int segment) const;
    double GetEquivalentSpectrumArea(int fault, int segment) const;
    void SetShortestBaseShown(int fault, int segment, bool v);
    void SetEquivalentBaseShown(int fault, int segment, bool v);
    COLORREF GetEquivalentBaseColor(int fault, int segment) const;
    bool GetEquivalentBaseChosen(int fault, int segment) const;
    void SetEquivalentBaseChosen(int fault, int segment);
    bool GetEquivalentAdjustBaseShown(int fault, int segment) const;

    // Rows of the fault data table; empty text for a row outside the table.
    std::string GetFaultDataCode(int row) const;
    std::string GetFaultDataName(int row) const;

    // ---- Lower-limit spectra ----
    std::string GetLowerLimitSpectrumName(int index) const;
    std::vector<double> GetLowerLimitSpectrumPeriods(int index) const;
    std::vector<double> GetLowerLimitSpectrumValues(int index) const;
    std::string GetSelectedLowerLimitSpectrumName() const { return LowerLimitSpectra.GetSelectedName(); }
    std::vector<double> GetSelectedLowerLimitSpectrumPeriods() const { return LowerLimitSpectra.GetSpectrumPeriodsOfSelected(); }
    std::vector<double> GetSelectedLowerLimitSpectrumValues() const { return LowerLimitSpectra.GetSpectrumValuesOfSelected(); }
    double GetSelectedLowerLimitSpectrumArea() const;
    double GetSelectedLowerLimitMaxSpectrumValue() const { return LowerLimitSpectra.GetMaxSpectrumValueOfSelected(); }
    bool GetSelectedLowerLimitBaseShown() const { return LowerLimitSpectra.GetBaseShownOfSelected(); }
    COLORREF GetSelectedLowerLimitBaseColor() const { return LowerLimitSpectra.GetBaseColorOfSelected(); }
    bool GetSelectedLowerLimitBaseChosen() const { return LowerLimitSpectra.GetBaseChosenOfSelected(); }
    bool GetSelectedLowerLimitAdjustBaseShown() const { return LowerLimitSpectra.GetAdjustBaseShownOfSelected(); }

    // ---- Target spectrum ----
    std::string GetTargetSpectrumName() const { return TargetSpectra.GetNameAt(0); }
    void SetTargetSpectrumName(const std::string& newName, int index);
    std::vector<double> GetTargetSpectrumPeriods(const std::string& name) const { return TargetSpectra.GetSpectrumPeriods(name); }
    void SetTargetSpectrumPeriods(const std::string& name, const std::vector<double>& v);
    std::vector<double> GetTargetSpectrumValues(const std::string& name) const { return TargetSpectra.GetSpectrumValues(name); }
    void SetTargetSpectrumValues(const std::string& name, const std::vector<double>& v);
    void GetTargetSpectrumGraphSettings(const std::string& name, CGraphSettings& block) const { TargetSpectra.GetGraphSettings(name, block); }

    // ---- Texts and settings ----
    std::string GetProjectTitle() const { return ProjectTitle; }
    std::string GetProjectSubtitle() const { return ProjectSubtitle; }
    std::string GetProjectDate() const { return ProjectDate; }
    std::string GetCompanyName() const { return CompanyName; }
    std::string GetPhoneNumber() const { return PhoneNumber; }
    std::string GetFaxNumber() const { return FaxNumber; }
    std::string GetSiteName() const { return SiteName; }
    std::string GetSiteAddress() const { return SiteAddress; }
    std::string GetPlaneRectZoneName() const { return PlaneRectZoneName; }
    void SetPlaneRectZoneName(const std::string& name);
    std::vector<std::string> GetCommentLines() const { return CommentLines; }
    std::string GetBaseSpectrumName() const { return BaseSpectrumName; }
    std::string GetSeedWaveBaseName() const { return AdoptedWaveBaseLabel; }
    void GetBaseSpectrumGraphSettings(CGraphSettings& block) const { block = BaseChartRecord.GraphSettings; }

    // ---- Compound resets ----
    void ClearWaveSeedChosen();
    void ClearWaveAdjustmentResults();
    // Every wave back to unadjusted (adjust tick off, results emptied); the adopted seed
    // wave is kept.
    void ResetAdjustedWaves();
    void ResetSeedWaveAndAdjustment();
    void ClearAllBaseChosen();
    void ResetBaseSpectrum();
    void ClearFaultRecords();
    void ClearFaultsAndBaseSpectrum();

    std::string GetBaseChangePrompt() const;
    std::string GetBaseDiscardPrompt() const;

private:
    // The wait cursor of a file step (ProjectFile.cpp).
    class CBusyScope;
    std::unique_ptr<CTessvanDoc> ReadProjectFile(const std::filesystem::path& path, CBusyScope& busy);
    void OpenReadProject(CTessvanDoc&& loaded, CBusyScope& busy);

    CFaultRecord* FaultAt(int fault);
    const CFaultRecord* FaultAt(int fault) const;
    void SetSegmentCorner(int corner, int fault, const std::vector<double>& x,
                          const std::vector<double>& y, const std::vector<double>& z);
    void GetSegmentCorner(int corner, int fault, int segment, double& x, double& y,
                          double& z) const;
    template <class T>
    void AppendToFault(int fault, std::vector<T> CFaultRecord::*list, const T& value);
    template <class T>
    void SetSegmentElement(int fault, int segment, std::vector<T> CFaultRecord::*list,
                           const T& value);
    // Shell calls that tolerate a document without a shell (tests of plain operations).
    void EndProgram(int exitCode);
    void ShowMessage(const std::string& text, EMessageIcon icon);
    bool Initializing() const { return m_shell && m_shell->IsInitializing(); }
    void SetFlowButtonsFromProject();
    // Shows the message of a failed table check and ends the program with its exit code.
    bool TableFailed(const CTableResult& result);
    // The notes of the system tables' reading (lines read only in part) are kept until the
    // step that read them is done, then told once.
    void NoteTableRead(const CTableResult& result);
    void TellTableNotes();

    IDocumentShell* m_shell = nullptr;
    bool m_programEnded = false;  // the shell was asked to end the program
    std::string m_tableNotes;     // what the last reading of the system tables has to tell
    bool m_modified = false;
    std::string m_pathName;
    std::string m_title = kUntitledName;
};
