/*
 * Starts a new project and carries out the edits that pages make on its waves, fault records and
 * spectra. OnNewDocument first runs ResetToDefaults, which empties the lists and reads the system
 * tables, and only then turns to the shell for the title and the start choice. Waves are addressed
 * by name and faults by index; FaultAt is the range check that the fault operations share. The
 * compound resets build on one another: a change of base spectrum also drops the seed wave and the
 * adjustment results that depended on it.
 */
#include "document/TessvanDoc.h"

#include <algorithm>

#include "document/Helpers.h"

std::string MakeWindowTitle(const std::string& fileName, bool online)
{
    return (fileName.empty() ? std::string(kUntitledName) : fileName) + " - " +
           GetVersionString() + (online ? " " : "\u3000(オフライン)");
}

CTessvanDoc::CTessvanDoc(IDocumentShell* shell) : m_shell(shell) {}

void CTessvanDoc::EndProgram(int exitCode)
{
    // Set before the shell is called, so the request is on record even when the document has no
    // shell.
    m_programEnded = true;
    if (m_shell) m_shell->EndProgram(exitCode);
}

void CTessvanDoc::ShowMessage(const std::string& text, EMessageIcon icon)
{
    if (m_shell) m_shell->ShowMessage(text, icon, EMessageButtons::Ok);
}

// ---------------------------------------------------------------- new project

bool CTessvanDoc::OnNewDocument()
{
    // The framework's own new-project step: no file, not modified.
    m_pathName.clear();
    m_title = kUntitledName;
    SetModifiedFlag(false);

    // A failed table stops everything below: no notes, no new window title and no start dialog.
    if (!ResetToDefaults()) return false;
    TellTableNotes();
    if (m_shell) {
        m_shell->SetTitle(MakeWindowTitle("", m_shell->IsOnline()));
        m_shell->DisableStepButtons();
        m_shell->ResetCurrentStep();
    }
    // Without a shell, or while the shell is still initializing, the project counts as made and
    // nobody is asked anything. WorkMode then keeps the false that the reset gave it.
    if (!m_shell || Initializing()) return true;

    switch (m_shell->ShowStartDialog()) {
    // This case gives up on the project but does not ask the shell to end the program; only
    // Cancelled does that, with exit code 0.
    case EStartChoice::CannotShow:
        ShowMessage("トップ画面を表示させることができませんでした。", EMessageIcon::None);
        return false;
    case EStartChoice::Cancelled:
        EndProgram(0);
        return false;
    case EStartChoice::AnalysisWaveforms:
        WorkMode = true;
        break;
    case EStartChoice::AdjustToSpectrum:
        WorkMode = false;
        break;
    }
    // Reached only after a choice has set WorkMode, so the pages are refreshed with the mode
    // already in place.
    m_shell->ShowFirstPage();
    m_shell->RefreshAllPages();
    return true;
}

void CTessvanDoc::ResetSiteDefaults()
{
    for (std::string* t : {&ProjectTitle, &ProjectSubtitle, &ProjectDate, &CompanyName,
                           &PhoneNumber, &FaxNumber, &SiteName, &SiteAddress})
        t->clear();
    // Each angle is held in three parts. The latitude is 38 + 15/60 + 20.66/3600, about 38.2557
    // degrees, and the longitude 137 + 46/60 + 37/3600, about 137.7769 degrees.
    SiteLatitudeDegrees = 38.0;
    SiteLatitudeMinutes = 15.0;
    SiteLatitudeSeconds = 20.66;
    SiteLongitudeDegrees = 137.0;
    SiteLongitudeMinutes = 46.0;
    SiteLongitudeSeconds = 37.0;
    PlaneRectZoneName = "I (1)";
    // Cleared first because resize alone would keep the old texts in the first ten lines. After
    // both steps there are exactly ten empty lines.
    CommentLines.clear();
    CommentLines.resize(10);
    MapZoom = 5;
    MapScale = 0.8128668946369415;
}

void CTessvanDoc::ClearWaves()
{
    // Walks the names instead of the records, because the record list shrinks with each removal.
    for (const std::string& name : Waves.GetNames()) Waves.Remove(name);
}

bool CTessvanDoc::ResetToDefaults()
{
    WorkMode = false;
    ResetSiteDefaults();
    FlowSeismometerInstalled = false;
    FlowAccelerationRecorded = false;
    FlowCollectMaterials = false;
    FlowUseFaultSpectra = false;
    FlowUseSiteWaves = false;
    FlowDecided = false;
    ClearWaves();
    DamsiteChartRecord.ResetGraphSettings();
    // Emptied before the tables are read, so that notes of an earlier reading are not told again
    // with the new ones.
    m_tableNotes.clear();
    // Returning here leaves the members further down at their former values. After false the
    // document is therefore only partly reset and must not be used as a new project.
    if (!LoadSystemTables()) return false;
    if (!LoadLowerLimitSpectra()) return false;
    BaseChartRecord.ResetGraphSettings();
    AdoptedWaveFlag = false;
    AdoptedWaveBaseLabel.clear();
    BaseSpectrumName.clear();
    ResultChartRecord.ResetGraphSettings();
    IterationCount = 100;
    Tolerance = 0.05;
    SpareChartRecord.ResetGraphSettings();
    ShowSeedWave = 1;
    ShowAdjustedWave = 1;
    SeedWaveColor = MakeRgb(50, 50, 255);
    AdjustedWaveColor = MakeRgb(255, 0, 0);
    SpareColor = MakeRgb(0, 255, 0);
    for (const std::string& name : TargetSpectra.GetNames()) TargetSpectra.Remove(name);
    return true;
}

// ---------------------------------------------------------------- registered waves

std::string CTessvanDoc::GetWaveNameAt(int index) const
{
    // The negative case is caught before the cast, which would turn -1 into the largest size_t.
    // The upper end is left to GetNameAt.
    return index < 0 ? std::string() : Waves.GetNameAt(static_cast<std::size_t>(index));
}

int CTessvanDoc::SetWaveName(const std::string& newName, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= Waves.Size()) return 1;
    CWaveRecord& record = Waves.Records[static_cast<std::size_t>(index)];
    // Must come before the search below: Find would meet this very record and the unchanged name
    // would be refused as taken. The modified flag also stays as it was.
    if (record.Name == newName) return 0;
    // Names are keys: a second record under a taken name would be changed and deleted
    // together with the first.
    if (Waves.Find(newName) != nullptr) return 1;
    // A copy is needed because record refers to the list element itself; after the next line the
    // old name would be gone and the comparisons below could not be made.
    const std::string oldName = record.Name;
    record.Name = newName;
    // The base spectrum is named by its label; a base wave keeps being the base.
    if (record.BaseChosen && BaseSpectrumName == oldName) {
        // Both conditions matter: a wave that merely shares its name with a base chosen elsewhere,
        // such as a fault segment, must not change the label.
        BaseSpectrumName = newName;
        // The adopted label follows only when it named this wave. If it holds another text it
        // stays, even though the base name changes.
        if (AdoptedWaveBaseLabel == oldName) AdoptedWaveBaseLabel = newName;
    }
    SetModifiedFlag(true);
    return 0;
}

// Generates setters that pass the value to the list's own setter by wave name and then raise the
// modified flag without asking whether a wave of that name was found. Type is the whole parameter
// type, so sample lists travel by const reference and flags and colours by value.
#define ZENTREL_DOC_WAVE_SETTER(Method, ListSetter, Type) \
    void CTessvanDoc::Method(const std::string& name, Type v) \
    {                                                         \
        Waves.ListSetter(name, v);                            \
        SetModifiedFlag(true);                                \
    }
ZENTREL_DOC_WAVE_SETTER(SetWaveSamples, SetSamples, const std::vector<double>&)
ZENTREL_DOC_WAVE_SETTER(SetWaveSpectrumPeriods, SetSpectrumPeriods, const std::vector<double>&)
ZENTREL_DOC_WAVE_SETTER(SetWaveSpectrumValues, SetSpectrumValues, const std::vector<double>&)
ZENTREL_DOC_WAVE_SETTER(SetWaveSiteWaveShown, SetSiteWaveShown, bool)
ZENTREL_DOC_WAVE_SETTER(SetWaveSiteWaveUsed, SetSiteWaveUsed, bool)
ZENTREL_DOC_WAVE_SETTER(SetWaveSiteWaveColor, SetSiteWaveColor, COLORREF)
ZENTREL_DOC_WAVE_SETTER(SetWaveBaseShown, SetBaseShown, bool)
ZENTREL_DOC_WAVE_SETTER(SetWaveBaseColor, SetBaseColor, COLORREF)
ZENTREL_DOC_WAVE_SETTER(SetWaveAdjustShown, SetAdjustShown, bool)
ZENTREL_DOC_WAVE_SETTER(SetWaveAdjustEnabled, SetAdjustEnabled, bool)
ZENTREL_DOC_WAVE_SETTER(SetWaveAdjustColor, SetAdjustColor, COLORREF)
ZENTREL_DOC_WAVE_SETTER(SetWaveAdjustedSamples, SetAdjustedSamples, const std::vector<double>&)
ZENTREL_DOC_WAVE_SETTER(SetWaveAdjustedSpectrumPeriods, SetAdjustedSpectrumPeriods, const std::vector<double>&)
ZENTREL_DOC_WAVE_SETTER(SetWaveAdjustedSpectrumValues, SetAdjustedSpectrumValues, const std::vector<double>&)
ZENTREL_DOC_WAVE_SETTER(SetWaveAdjusted, SetAdjusted, bool)
#undef ZENTREL_DOC_WAVE_SETTER

// ---------------------------------------------------------------- fault records

CFaultRecord* CTessvanDoc::FaultAt(int fault)
{
    // The sign is tested first because the cast would wrap a negative index. The pointer leads
    // into the vector, so it must not be kept across adding or removing a fault.
    if (fault < 0 || static_cast<std::size_t>(fault) >= FaultRecords.size()) return nullptr;
    return &FaultRecords[static_cast<std::size_t>(fault)];
}

const CFaultRecord* CTessvanDoc::FaultAt(int fault) const
{
    if (fault < 0 || static_cast<std::size_t>(fault) >= FaultRecords.size()) return nullptr;
    return &FaultRecords[static_cast<std::size_t>(fault)];
}

void CTessvanDoc::RemoveFaultRecord(int fault)
{
    // Later faults move down by one: after removing fault 1, the former fault 2 is fault 1.
    // Indexes held by a caller must be adjusted.
    if (FaultAt(fault)) FaultRecords.erase(FaultRecords.begin() + fault);
}

int CTessvanDoc::GetSegmentCountByName(const std::string& name) const
{
    // Searches from the back because fault names need not be unique: if two faults share a name
    // and hold 3 and then 5 segments, the answer is 5.
    for (auto it = FaultRecords.rbegin(); it != FaultRecords.rend(); ++it)
        if (it->Name == name) return it->HeldSegmentCount();
    // An unknown name looks the same as a fault without segments.
    return 0;
}

int CTessvanDoc::GetSegmentCount(int fault) const
{
    const CFaultRecord* f = FaultAt(fault);
    return f ? f->HeldSegmentCount() : 0;
}

std::string CTessvanDoc::GetFaultName(int fault) const
{
    const CFaultRecord* f = FaultAt(fault);
    return f ? f->Name : std::string();
}

// Unlike SetWaveName, this accepts a name that is already taken, since faults are addressed by
// index. Duplicates matter only to GetSegmentCountByName, which takes the last one.
void CTessvanDoc::SetFaultName(int fault, const std::string& v)
{
    if (CFaultRecord* f = FaultAt(fault)) {
        f->Name = v;
        SetModifiedFlag(true);
    }
}

// Replaces the three whole lists of one corner, with one entry per segment. The lengths are not
// compared with each other or with the other corners, so the caller has to keep them equal. Any
// corner other than 1 to 3 is stored as corner 4.
void CTessvanDoc::SetSegmentCorner(int corner, int fault, const std::vector<double>& x,
                                   const std::vector<double>& y, const std::vector<double>& z)
{
    CFaultRecord* f = FaultAt(fault);
    if (!f) return;
    switch (corner) {
    case 1: f->SegmentCorner1X = x; f->SegmentCorner1Y = y; f->SegmentCorner1Z = z; break;
    case 2: f->SegmentCorner2X = x; f->SegmentCorner2Y = y; f->SegmentCorner2Z = z; break;
    case 3: f->SegmentCorner3X = x; f->SegmentCorner3Y = y; f->SegmentCorner3Z = z; break;
    default: f->SegmentCorner4X = x; f->SegmentCorner4Y = y; f->SegmentCorner4Z = z; break;
    }
    SetModifiedFlag(true);
}

void CTessvanDoc::GetSegmentCorner(int corner, int fault, int segment, double& x, double& y,
                                   double& z) const
{
    // Zeroed first so that the outputs are defined on the early return too.
    x = y = z = 0.0;
    const CFaultRecord* f = FaultAt(fault);
    if (!f) return;
    // Rows are corners and columns are x, y, z. Pointers are used so that no coordinate list is
    // copied to read a single element.
    const std::vector<double>* lists[4][3] = {
        {&f->SegmentCorner1X, &f->SegmentCorner1Y, &f->SegmentCorner1Z},
        {&f->SegmentCorner2X, &f->SegmentCorner2Y, &f->SegmentCorner2Z},
        {&f->SegmentCorner3X, &f->SegmentCorner3Y, &f->SegmentCorner3Z},
        {&f->SegmentCorner4X, &f->SegmentCorner4Y, &f->SegmentCorner4Z},
    };
    // Corner 4 gives row 3, and the clamp keeps any other number inside the table: 0 reads corner
    // 1, 9 reads corner 4. The setter would store 0 as corner 4, but the public wrappers pass only
    // 1 to 4.
    const auto& c = lists[std::clamp(corner, 1, 4) - 1];
    x = CFaultRecord::ElementAt(*c[0], segment);
    y = CFaultRecord::ElementAt(*c[1], segment);
    z = CFaultRecord::ElementAt(*c[2], segment);
}

// The pointer to member lets one body serve lists of different element types. T is deduced from
// both the list and the value, so they must agree exactly: a list of double needs 0.0, and a plain
// 0 would not compile.
template <class T>
void CTessvanDoc::AppendToFault(int fault, std::vector<T> CFaultRecord::*list, const T& value)
{
    if (CFaultRecord* f = FaultAt(fault)) {
        (f->*list).push_back(value);
        SetModifiedFlag(true);
    }
}

template <class T>
void CTessvanDoc::SetSegmentElement(int fault, int segment, std::vector<T> CFaultRecord::*list,
                                    const T& value)
{
    CFaultRecord* f = FaultAt(fault);
    // The flag is raised only when SetElementAt reports success, so a missing fault or a refused
    // segment leaves the project unmodified.
    if (f && CFaultRecord::SetElementAt(f->*list, segment, value)) SetModifiedFlag(true);
}

void CTessvanDoc::SetAttenuationUsed(int fault, int segment, bool used)
{
    SetSegmentElement(fault, segment, &CFaultRecord::AttenuationUsed, used);
}
// These calls each add one segment's entry to a single list: display and use flags start true,
// base choices false and areas 0.0. Position is the only link to the segment, so the third call on
// an empty list fills segment 2. The lists grow independently, and a caller adding a segment must
// extend every list it will index later.
void CTessvanDoc::AppendAttenuationShown(int fault) { AppendToFault(fault, &CFaultRecord::AttenuationShown, true); }
void CTessvanDoc::AppendAttenuationUsed(int fault) { AppendToFault(fault, &CFaultRecord::AttenuationUsed, true); }
void CTessvanDoc::AppendShortestBaseShown(int fault) { AppendToFault(fault, &CFaultRecord::ShortestBaseShown, true); }
void CTessvanDoc::AppendShortestBaseChosen(int fault) { AppendToFault(fault, &CFaultRecord::ShortestBaseChosen, false); }
void CTessvanDoc::AppendShortestSpectrumArea(int fault) { AppendToFault(fault, &CFaultRecord::ShortestSpectrumArea, 0.0); }
void CTessvanDoc::AppendEquivalentBaseShown(int fault) { AppendToFault(fault, &CFaultRecord::EquivalentBaseShown, true); }
void CTessvanDoc::AppendEquivalentBaseChosen(int fault) { AppendToFault(fault, &CFaultRecord::EquivalentBaseChosen, false); }
void CTessvanDoc::AppendEquivalentSpectrumArea(int fault) { AppendToFault(fault, &CFaultRecord::EquivalentSpectrumArea, 0.0); }
void CTessvanDoc::AppendShortestAdjustBaseShown(int fault) { AppendToFault(fault, &CFaultRecord::ShortestAdjustBaseShown, true); }
void CTessvanDoc::AppendEquivalentAdjustBaseShown(int fault) { AppendToFault(fault, &CFaultRecord::EquivalentAdjustBaseShown, true); }

namespace {

// Starts from the first value, not from zero, so a curve of -3, -1, -2 gives -1. An empty curve
// has no first value and gives 0.0.
double LargestValue(const std::vector<double>& curve)
{
    if (curve.empty()) return 0.0;
    double best = curve.front();
    for (double v : curve)
        if (v > best) best = v;  // a later value wins only when strictly larger
    return best;
}

}  // namespace

// Generates getters that return copies, so changing the result does not touch the project. A
// missing fault gives Type{}: an empty list, 0.0 or colour value 0.
#define ZENTREL_DOC_SEGMENT_GET(Type, Method, Field)                        \
    Type CTessvanDoc::Method(int fault, int segment) const                  \
    {                                                                       \
        const CFaultRecord* f = FaultAt(fault);                             \
        return f ? CFaultRecord::ElementAt(f->Field, segment) : Type{};     \
    }
ZENTREL_DOC_SEGMENT_GET(std::vector<double>, GetShortestSpectrumPeriods, ShortestSpectrumPeriods)
ZENTREL_DOC_SEGMENT_GET(std::vector<double>, GetShortestSpectrumValues, ShortestSpectrumValues)
ZENTREL_DOC_SEGMENT_GET(std::vector<double>, GetEquivalentSpectrumPeriods, EquivalentSpectrumPeriods)
ZENTREL_DOC_SEGMENT_GET(std::vector<double>, GetEquivalentSpectrumValues, EquivalentSpectrumValues)
ZENTREL_DOC_SEGMENT_GET(double, GetShortestSpectrumArea, ShortestSpectrumArea)
ZENTREL_DOC_SEGMENT_GET(double, GetEquivalentSpectrumArea, EquivalentSpectrumArea)
ZENTREL_DOC_SEGMENT_GET(COLORREF, GetEquivalentBaseColor, EquivalentBaseColor)
#undef ZENTREL_DOC_SEGMENT_GET

bool CTessvanDoc::GetEquivalentBaseChosen(int fault, int segment) const
{
    const CFaultRecord* f = FaultAt(fault);
    return f && CFaultRecord::ElementAt(f->EquivalentBaseChosen, segment);
}

bool CTessvanDoc::GetEquivalentAdjustBaseShown(int fault, int segment) const
{
    const CFaultRecord* f = FaultAt(fault);
    return f && CFaultRecord::ElementAt(f->EquivalentAdjustBaseShown, segment);
}

// A fault or segment outside the lists yields an empty curve and so a maximum of 0.0; a caller
// scaling a graph has to expect that value.
double CTessvanDoc::GetMaxShortestSpectrumValue(int fault, int segment) const
{
    return LargestValue(GetShortestSpectrumValues(fault, segment));
}

double CTessvanDoc::GetMaxEquivalentSpectrumValue(int fault, int segment) const
{
    return LargestValue(GetEquivalentSpectrumValues(fault, segment));
}

void CTessvanDoc::SetShortestBaseShown(int fault, int segment, bool v)
{
    SetSegmentElement(fault, segment, &CFaultRecord::ShortestBaseShown, v);
}

void CTessvanDoc::SetEquivalentBaseShown(int fault, int segment, bool v)
{
    SetSegmentElement(fault, segment, &CFaultRecord::EquivalentBaseShown, v);
}

// Can only switch the choice on, and leaves any other choice standing. To keep a single base, call
// ClearAllBaseChosen first; that is also the way to switch a choice off.
void CTessvanDoc::SetEquivalentBaseChosen(int fault, int segment)
{
    SetSegmentElement(fault, segment, &CFaultRecord::EquivalentBaseChosen, true);
}

std::string CTessvanDoc::GetFaultDataCode(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= FaultDataRows.size()) return {};
    return FaultDataRows[static_cast<std::size_t>(row)].Code;
}

std::string CTessvanDoc::GetFaultDataName(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= FaultDataRows.size()) return {};
    return FaultDataRows[static_cast<std::size_t>(row)].Name;
}

// ---------------------------------------------------------------- lower-limit spectra

std::string CTessvanDoc::GetLowerLimitSpectrumName(int index) const
{
    return index < 0 ? std::string() : LowerLimitSpectra.GetNameAt(static_cast<std::size_t>(index));
}

std::vector<double> CTessvanDoc::GetLowerLimitSpectrumPeriods(int index) const
{
    return index < 0 ? std::vector<double>()
                     : LowerLimitSpectra.GetSpectrumPeriodsAt(static_cast<std::size_t>(index));
}

std::vector<double> CTessvanDoc::GetLowerLimitSpectrumValues(int index) const
{
    return index < 0 ? std::vector<double>()
                     : LowerLimitSpectra.GetSpectrumValuesAt(static_cast<std::size_t>(index));
}

double CTessvanDoc::GetSelectedLowerLimitSpectrumArea() const
{
    const CWaveRecord* r = LowerLimitSpectra.FindSelected();
    // With no spectrum selected the area reads as 0.0, which cannot be told from a stored area of
    // zero.
    return r ? r->SpectrumArea : 0.0;
}

// ---------------------------------------------------------------- target spectrum

void CTessvanDoc::SetTargetSpectrumName(const std::string& newName, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= TargetSpectra.Size()) return;
    // Setting the same name again does not mark the project as modified. After a real change, the
    // period and value setters must be given the new name, since they find the spectrum by it.
    if (TargetSpectra.Records[static_cast<std::size_t>(index)].Name == newName) return;
    TargetSpectra.Records[static_cast<std::size_t>(index)].Name = newName;
    SetModifiedFlag(true);
}

void CTessvanDoc::SetTargetSpectrumPeriods(const std::string& name, const std::vector<double>& v)
{
    TargetSpectra.SetSpectrumPeriods(name, v);
    SetModifiedFlag(true);
}

void CTessvanDoc::SetTargetSpectrumValues(const std::string& name, const std::vector<double>& v)
{
    TargetSpectra.SetSpectrumValues(name, v);
    SetModifiedFlag(true);
}

// ---------------------------------------------------------------- texts

void CTessvanDoc::SetPlaneRectZoneName(const std::string& name)
{
    PlaneRectZoneName = name;
    SetModifiedFlag(true);
}

// ---------------------------------------------------------------- compound resets

void CTessvanDoc::ClearWaveSeedChosen()
{
    // Only the marks on the waves are cleared; AdoptedWaveFlag and AdoptedWaveBaseLabel keep their
    // values. ResetSeedWaveAndAdjustment resets those as well.
    for (const std::string& name : Waves.GetNames()) Waves.SetSeedChosen(name, false);
    SetModifiedFlag(true);
}

// Goes further than ClearWaveSeedChosen by also switching adjustment off and emptying its results,
// but it too leaves the adopted flag and label alone.
void CTessvanDoc::ClearWaveAdjustmentResults()
{
    for (const std::string& name : Waves.GetNames()) {
        Waves.SetSeedChosen(name, false);
        Waves.SetAdjustEnabled(name, false);
        Waves.ClearAdjustment(name);
    }
    SetModifiedFlag(true);
}

void CTessvanDoc::ResetAdjustedWaves()
{
    // The adopted seed wave stays as it is.
    for (const std::string& name : Waves.GetNames()) {
        Waves.SetAdjustEnabled(name, false);
        // Raised inside the loop, so a project without waves is not marked as modified.
        SetModifiedFlag(true);
        Waves.ClearAdjustment(name);
    }
}

// Returns the adjustment step to its start: no seed, no results, no adopted label, and the base
// curves shown again. The base spectrum itself is kept, so it can be used when only the seed has
// to be chosen anew.
void CTessvanDoc::ResetSeedWaveAndAdjustment()
{
    for (const std::string& name : Waves.GetNames()) {
        Waves.SetAdjustBaseShown(name, true);
        Waves.SetSeedChosen(name, false);
        Waves.SetAdjustEnabled(name, false);
        Waves.ClearAdjustment(name);
    }
    // For the lower-limit spectra only the selected ones are shown again, whereas waves and fault
    // segments are all covered.
    LowerLimitSpectra.SetAdjustBaseShownOfSelected(true);
    for (CFaultRecord& f : FaultRecords) {
        // Filling changes the values but not the length, so the entries still line up with the
        // segments.
        std::fill(f.ShortestAdjustBaseShown.begin(), f.ShortestAdjustBaseShown.end(), true);
        std::fill(f.EquivalentAdjustBaseShown.begin(), f.EquivalentAdjustBaseShown.end(), true);
    }
    AdoptedWaveFlag = false;
    AdoptedWaveBaseLabel.clear();
    SetModifiedFlag(true);
}

// A base can be chosen among waves, fault segments or lower-limit spectra, so all three are
// cleared. BaseSpectrumName is not touched here; a caller dropping the base must clear it too, or
// the name would outlive the choice.
void CTessvanDoc::ClearAllBaseChosen()
{
    for (const std::string& name : Waves.GetNames()) Waves.SetBaseChosen(name, false);
    for (CFaultRecord& f : FaultRecords) {
        std::fill(f.ShortestBaseChosen.begin(), f.ShortestBaseChosen.end(), false);
        std::fill(f.EquivalentBaseChosen.begin(), f.EquivalentBaseChosen.end(), false);
    }
    LowerLimitSpectra.ClearBaseChosen();
    SetModifiedFlag(true);
}

// Drops the choice, then its name, then the seed wave and adjustment that were made against it.
// Leaving out the last step would keep results that belong to a base no longer chosen.
void CTessvanDoc::ResetBaseSpectrum()
{
    ClearAllBaseChosen();
    BaseSpectrumName.clear();
    ResetSeedWaveAndAdjustment();
}

void CTessvanDoc::ClearFaultRecords()
{
    for (CFaultRecord& f : FaultRecords) f.Clear();
    FaultRecords.clear();
    SetModifiedFlag(true);
}

// With the faults removed first, the fault loops of the later steps have nothing to do. Those
// steps are still needed, because waves and lower-limit spectra carry base and adjustment marks of
// their own.
void CTessvanDoc::ClearFaultsAndBaseSpectrum()
{
    ClearFaultRecords();
    ClearAllBaseChosen();
    BaseSpectrumName.clear();
    ResetSeedWaveAndAdjustment();
}

// Quotes AdoptedWaveBaseLabel, the base recorded with the seed wave, while GetBaseDiscardPrompt
// quotes the current BaseSpectrumName. An empty label would leave the brackets empty, so ask only
// when one is set.
std::string CTessvanDoc::GetBaseChangePrompt() const
{
    return "既に基準スペクトルとして「" + AdoptedWaveBaseLabel +
           "」を選択済みですがよろしいですか？\n\n基準スペクトルを変更した場合、原種波形の選択、振幅調整が再度必要になります。";
}

std::string CTessvanDoc::GetBaseDiscardPrompt() const
{
    return "既に基準スペクトルとして「" + BaseSpectrumName +
           "」を選択済みですがよろしいですか？\n\n変更した場合、原種波形の選択、振幅調整が再度必要になります。";
}
