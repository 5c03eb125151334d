/*
 * Saves and loads the whole project as one binary stream and carries the open and save steps
 * around it. The stream holds values in a fixed order without tags, so each store function and its
 * load partner must name the same fields in the same order. Counts read from the file are checked
 * against the bytes left and a memory budget before anything is allocated. Opening reads into a
 * copy of the document and moves it over the open one only after a full read; saving builds all
 * bytes in memory and then replaces the target by renaming a temporary file.
 */
#include "document/ProjectFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

#include "document/TessvanDoc.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "site/TileMath.h"

using zplat::CArchiveReader;
using zplat::CArchiveWriter;

namespace {

// Smallest number of bytes one element can take in the file; counts are checked against
// the bytes that remain before anything is allocated for them.
constexpr std::size_t kMinTextBytes = 1;
constexpr std::size_t kMinVectorBytes = 4;
// A record body with every vector empty: 12 bools, 2 doubles, 6 counts, 3 colours and two
// settings blocks.
constexpr std::size_t kMinWaveBodyBytes = 12 + 2 * 8 + 6 * 4 + 3 * 4 + 2 * kGraphSettingsBytes;
// The bools, doubles, counts and colours make 12 + 16 + 24 + 12 = 64 bytes, so the check pins
// kGraphSettingsBytes to 224. The figure has to follow when StoreWaveRecord gains or loses a
// field.
static_assert(kMinWaveBodyBytes == 512);
// A fault body with every text and vector empty: 14 texts, 1 int, 34 vectors.
constexpr std::size_t kMinFaultBodyBytes = 14 * kMinTextBytes + 4 + 34 * kMinVectorBytes;

// What the writer itself puts in a file is at least this large: every text in the wide form
// (an empty one is FF FE FF 00), a fault body with its 14 texts, 1 int and 42 vectors. The
// load budget must cover the memory of everything the writer can put in a list, or a project
// saved here could not be opened again.
constexpr std::size_t kWrittenTextBytes = 4;
// Comes to 56 + 4 + 168 = 228 bytes, the number StoreFaultRecord writes for a record with nothing
// in it.
constexpr std::size_t kWrittenFaultBodyBytes = 14 * kWrittenTextBytes + 4 + 42 * kMinVectorBytes;
// An empty text takes 4 bytes in the file but a whole std::string in memory, so the budget granted
// per file byte must be at least a quarter of that size. The checks below do the same for vectors
// and for whole records.
static_assert(sizeof(std::string) <= zplat::kArchiveMemoryPerByte * kWrittenTextBytes);
static_assert(sizeof(std::vector<double>) <= zplat::kArchiveMemoryPerByte * kMinVectorBytes);
static_assert(sizeof(CWaveRecord) <= zplat::kArchiveMemoryPerByte * (kWrittenTextBytes + kMinWaveBodyBytes));
static_assert(sizeof(CFaultRecord) <= zplat::kArchiveMemoryPerByte * kWrittenFaultBodyBytes);

// Settings-block doubles in file order, grouped between the int flags.
double CGraphSettings::*const kTimeDoubles[] = {
    &CGraphSettings::TimeAxisMin, &CGraphSettings::TimeAxisMax, &CGraphSettings::TimeAxisStep,
    &CGraphSettings::AccAxisMin,  &CGraphSettings::AccAxisMax,  &CGraphSettings::AccAxisStep,
};
// The order of the entries is the file order. Store and load walk the same table, so a new or
// moved entry shifts the doubles after it and files saved earlier would be read wrongly.
double CGraphSettings::*const kSpectrumDoubles[] = {
    &CGraphSettings::SpectrumPeriodMin,    &CGraphSettings::SpectrumPeriodMax,
    &CGraphSettings::SpectrumPeriodStep,   &CGraphSettings::SpectrumLogPeriodMin,
    &CGraphSettings::SpectrumLogPeriodMax, &CGraphSettings::SpectrumAxisMin,
    &CGraphSettings::SpectrumAxisMax,      &CGraphSettings::SpectrumAxisStep,
};
double CGraphSettings::*const kFourierDoubles[] = {
    &CGraphSettings::FourierPeriodMin,    &CGraphSettings::FourierPeriodMax,
    &CGraphSettings::FourierPeriodStep,   &CGraphSettings::FourierLogPeriodMin,
    &CGraphSettings::FourierLogPeriodMax, &CGraphSettings::FourierAxisMin,
    &CGraphSettings::FourierAxisMax,      &CGraphSettings::FourierAxisStep,
};

bool ReadColor(CArchiveReader& ar, COLORREF& c)
{
    std::uint32_t v = 0;
    if (!ar.ReadUInt32(v)) return false;
    c = v;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- settings block

void StoreGraphSettings(CArchiveWriter& ar, const CGraphSettings& g)
{
    ar.WriteInt32(g.AutoRange);
    for (auto m : kTimeDoubles) ar.WriteDouble(g.*m);
    ar.WriteInt32(g.SpectrumLogPeriod);
    for (auto m : kSpectrumDoubles) ar.WriteDouble(g.*m);
    ar.WriteInt32(g.FourierLogPeriod);
    for (auto m : kFourierDoubles) ar.WriteDouble(g.*m);
    ar.WriteUInt32(g.TimeColor);
    ar.WriteUInt32(g.SpectrumColor);
    ar.WriteUInt32(g.FourierColor);
    for (COLORREF c : g.ResultColors) ar.WriteUInt32(c);
}

bool LoadGraphSettings(CArchiveReader& ar, CGraphSettings& g)
{
    // The block has a fixed size, so one test up front keeps g from being half overwritten. Fail
    // marks the reader, which matters because LoadWaveRecord ignores this return value and asks
    // Failed() only at its end.
    if (ar.Remaining() < kGraphSettingsBytes) {
        ar.Fail();
        return false;
    }
    ar.ReadInt32(g.AutoRange);
    for (auto m : kTimeDoubles) ar.ReadDouble(g.*m);
    ar.ReadInt32(g.SpectrumLogPeriod);
    for (auto m : kSpectrumDoubles) ar.ReadDouble(g.*m);
    ar.ReadInt32(g.FourierLogPeriod);
    for (auto m : kFourierDoubles) ar.ReadDouble(g.*m);
    ReadColor(ar, g.TimeColor);
    ReadColor(ar, g.SpectrumColor);
    ReadColor(ar, g.FourierColor);
    for (COLORREF& c : g.ResultColors) ReadColor(ar, c);
    return !ar.Failed();
}

// ---------------------------------------------------------------- vectors

namespace {

// How one element of a stored vector is written and read, and how a count of them is checked
// against the bytes left and charged against the memory budget before anything is allocated.
template <class T>
struct SElement;

template <>
struct SElement<double> {
    static void Write(CArchiveWriter& ar, double d) { ar.WriteDouble(d); }
    static bool Read(CArchiveReader& ar, double& d) { return ar.ReadDouble(d); }
    // Each element takes 8 bytes of the file, so a count of 1000 needs 8000 bytes left, and the
    // memory for 1000 doubles is charged to the budget.
    static bool ReadCount(CArchiveReader& ar, std::size_t& n) { return ar.ReadCount(n, 8, sizeof(double)); }
};

template <>
struct SElement<COLORREF> {
    static void Write(CArchiveWriter& ar, COLORREF c) { ar.WriteUInt32(c); }
    static bool Read(CArchiveReader& ar, COLORREF& c) { return ReadColor(ar, c); }
    static bool ReadCount(CArchiveReader& ar, std::size_t& n) { return ar.ReadCount(n, 4, sizeof(COLORREF)); }
};

// Flags take a whole byte each in the file but far less in memory, so the charge is made apart
// from the count check: 100 flags need 100 bytes left and are charged 100 / 8 + 8 = 20.
template <>
struct SElement<bool> {
    static void Write(CArchiveWriter& ar, bool b) { ar.WriteBool(b); }
    static bool Read(CArchiveReader& ar, bool& b) { return ar.ReadBool(b); }
    // A vector<bool> keeps a bit per element.
    static bool ReadCount(CArchiveReader& ar, std::size_t& n) { return ar.ReadCount(n, 1) && ar.Charge(n / 8 + 8); }
};

template <>
struct SElement<std::string> {
    static void Write(CArchiveWriter& ar, const std::string& t) { ar.WriteText(t); }
    static bool Read(CArchiveReader& ar, std::string& t) { return ar.ReadText(t); }
    static bool ReadCount(CArchiveReader& ar, std::size_t& n)
    {
        return ar.ReadCount(n, kMinTextBytes, sizeof(std::string));
    }
};

template <class T>
void StoreVector(CArchiveWriter& ar, const std::vector<T>& v);
template <class T>
bool LoadVector(CArchiveReader& ar, std::vector<T>& v);

// Makes a list of curves a vector of vectors: the outer count, then each curve with its own count.
// Two curves of 3 and 0 points take 4 + (4 + 24) + 4 = 36 bytes.
template <>
struct SElement<std::vector<double>> {
    static void Write(CArchiveWriter& ar, const std::vector<double>& v) { StoreVector(ar, v); }
    static bool Read(CArchiveReader& ar, std::vector<double>& v) { return LoadVector(ar, v); }
    static bool ReadCount(CArchiveReader& ar, std::size_t& n)
    {
        return ar.ReadCount(n, kMinVectorBytes, sizeof(std::vector<double>));
    }
};

// A vector in the file: its count (int32), then its elements.
template <class T>
void StoreVector(CArchiveWriter& ar, const std::vector<T>& v)
{
    ar.WriteInt32(static_cast<std::int32_t>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) SElement<T>::Write(ar, v[i]);
}

// Reads a whole vector into `v`; `v` is left as it was when the bytes run out.
template <class T>
bool LoadVector(CArchiveReader& ar, std::vector<T>& v)
{
    std::size_t n = 0;
    if (!SElement<T>::ReadCount(ar, n)) return false;
    // Comes after ReadCount has accepted n, so a damaged count cannot ask for more memory than the
    // file and the budget allow.
    std::vector<T> read(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Read into a local first because a vector<bool> element has no bool& to hand to Read.
        T element{};
        if (!SElement<T>::Read(ar, element)) return false;
        read[i] = std::move(element);
    }
    v = std::move(read);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- wave records and lists

void StoreWaveRecord(CArchiveWriter& ar, const CWaveRecord& r)
{
    // The name is not part of the body; StoreWaveList writes it beforehand, and the document's
    // single chart records go without one. The order below must match LoadWaveRecord line by line.
    ar.WriteBool(r.SpectrumComputed);
    ar.WriteDouble(r.TimeStep);
    StoreVector(ar, r.Samples);
    ar.WriteBool(r.Current);
    StoreGraphSettings(ar, r.GraphSettings);
    ar.WriteUInt32(r.SiteWaveColor);
    ar.WriteBool(r.SiteWaveShown);
    ar.WriteBool(r.SiteWaveUsed);
    StoreVector(ar, r.SpectrumPeriods);
    StoreVector(ar, r.SpectrumValues);
    ar.WriteBool(r.Selected);
    StoreGraphSettings(ar, r.SpectrumGraphSettings);
    ar.WriteUInt32(r.BaseColor);
    ar.WriteBool(r.BaseShown);
    ar.WriteBool(r.BaseChosen);
    ar.WriteDouble(r.SpectrumArea);
    ar.WriteUInt32(r.AdjustColor);
    ar.WriteBool(r.AdjustBaseShown);
    ar.WriteBool(r.AdjustShown);
    ar.WriteBool(r.SeedChosen);
    ar.WriteBool(r.AdjustEnabled);
    StoreVector(ar, r.AdjustedSamples);
    StoreVector(ar, r.AdjustedSpectrumPeriods);
    StoreVector(ar, r.AdjustedSpectrumValues);
    ar.WriteBool(r.Adjusted);
}

bool LoadWaveRecord(CArchiveReader& ar, CWaveRecord& r)
{
    // The single results are not tested, as the reader remembers a failure and Failed() at the end
    // covers them all. On false the record may be partly filled, so the caller has to drop it.
    ar.ReadBool(r.SpectrumComputed);
    ar.ReadDouble(r.TimeStep);
    LoadVector(ar, r.Samples);
    ar.ReadBool(r.Current);
    LoadGraphSettings(ar, r.GraphSettings);
    ReadColor(ar, r.SiteWaveColor);
    ar.ReadBool(r.SiteWaveShown);
    ar.ReadBool(r.SiteWaveUsed);
    LoadVector(ar, r.SpectrumPeriods);
    LoadVector(ar, r.SpectrumValues);
    ar.ReadBool(r.Selected);
    LoadGraphSettings(ar, r.SpectrumGraphSettings);
    ReadColor(ar, r.BaseColor);
    ar.ReadBool(r.BaseShown);
    ar.ReadBool(r.BaseChosen);
    ar.ReadDouble(r.SpectrumArea);
    ReadColor(ar, r.AdjustColor);
    ar.ReadBool(r.AdjustBaseShown);
    ar.ReadBool(r.AdjustShown);
    ar.ReadBool(r.SeedChosen);
    ar.ReadBool(r.AdjustEnabled);
    LoadVector(ar, r.AdjustedSamples);
    LoadVector(ar, r.AdjustedSpectrumPeriods);
    LoadVector(ar, r.AdjustedSpectrumValues);
    ar.ReadBool(r.Adjusted);
    return !ar.Failed();
}

void StoreWaveList(CArchiveWriter& ar, const CWaveList& list)
{
    // All names come first and all bodies after them, so two records are stored as count, name,
    // name, body, body.
    ar.WriteInt32(static_cast<std::int32_t>(list.Size()));
    for (const CWaveRecord& r : list.Records) ar.WriteText(r.Name);
    for (const CWaveRecord& r : list.Records) StoreWaveRecord(ar, r);
}

bool LoadWaveList(CArchiveReader& ar, CWaveList& list)
{
    std::size_t n = 0;
    // Each record needs at least 1 + 512 bytes, so a count of 2 is accepted only with 1026 bytes
    // or more left.
    if (!ar.ReadCount(n, kMinTextBytes + kMinWaveBodyBytes, sizeof(CWaveRecord))) return false;
    // Records are appended, so loading 2 into a list of 3 fills indices 3 and 4. A caller that
    // wants only the file's records has to clear the list first.
    const std::size_t first = list.Size();
    list.Records.reserve(first + n);
    for (std::size_t i = 0; i < n; ++i) {
        std::string name;
        if (!ar.ReadText(name)) return false;
        // The bodies below are matched by position, which relies on Add appending exactly one
        // record for every name, repeated and empty names included.
        list.Add(name);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!LoadWaveRecord(ar, list.Records[first + i])) return false;
    return true;
}

// ---------------------------------------------------------------- fault records

void StoreFaultRecord(CArchiveWriter& ar, const CFaultRecord& f)
{
    // SegmentCount is written as a value of its own, and each list carries its own count besides,
    // so nothing in the file forces them to agree. SegmentSpareFlags has no place in the file.
    ar.WriteText(f.Rank);
    ar.WriteText(f.Code);
    ar.WriteText(f.Name);
    StoreVector(ar, f.SegmentEarthquakeTypes);
    ar.WriteText(f.Magnitude);
    ar.WriteText(f.Ijma);
    for (const std::string* t : {&f.I45Ps, &f.I50Ps, &f.I55Ps, &f.I60Ps}) ar.WriteText(*t);
    ar.WriteInt32(f.SegmentCount);
    for (const std::string* t : {&f.Avract, &f.Newact, &f.T30p, &f.T50p, &f.Magu}) ar.WriteText(*t);
    for (const auto* v : {&f.SegmentLongitudes, &f.SegmentLatitudes, &f.SegmentDepths,
                          &f.SegmentLengths, &f.SegmentWidths, &f.SegmentStrikes, &f.SegmentDips})
        StoreVector(ar, *v);
    for (const auto* v :
         {&f.SegmentCorner1X, &f.SegmentCorner2X, &f.SegmentCorner3X, &f.SegmentCorner4X,
          &f.SegmentCorner1Y, &f.SegmentCorner2Y, &f.SegmentCorner3Y, &f.SegmentCorner4Y,
          &f.SegmentCorner1Z, &f.SegmentCorner2Z, &f.SegmentCorner3Z, &f.SegmentCorner4Z,
          &f.SegmentCenterDepths, &f.SegmentSpareValues1, &f.SegmentSpareValues2,
          &f.SegmentShortestDistances, &f.SegmentEquivalentDistances})
        StoreVector(ar, *v);
    for (const auto* v : {&f.ShortestSpectrumPeriods, &f.ShortestSpectrumValues,
                          &f.EquivalentSpectrumPeriods, &f.EquivalentSpectrumValues})
        StoreVector(ar, *v);
    // Written one by one because colours, flags and areas alternate in the file order; grouping
    // them by type as above would change the format.
    StoreVector(ar, f.AttenuationColor);
    StoreVector(ar, f.AttenuationShown);
    StoreVector(ar, f.AttenuationUsed);
    StoreVector(ar, f.ShortestBaseColor);
    StoreVector(ar, f.ShortestBaseShown);
    StoreVector(ar, f.ShortestBaseChosen);
    StoreVector(ar, f.ShortestSpectrumArea);
    StoreVector(ar, f.EquivalentBaseColor);
    StoreVector(ar, f.EquivalentBaseShown);
    StoreVector(ar, f.EquivalentBaseChosen);
    StoreVector(ar, f.EquivalentSpectrumArea);
    StoreVector(ar, f.ShortestAdjustBaseShown);
    StoreVector(ar, f.EquivalentAdjustBaseShown);
}

bool LoadFaultRecord(CArchiveReader& ar, CFaultRecord& f)
{
    // Expects a fresh record: what the file does not hold, such as SegmentSpareFlags, keeps the
    // value it had. As with wave records, one Failed() at the end stands for all reads.
    ar.ReadText(f.Rank);
    ar.ReadText(f.Code);
    ar.ReadText(f.Name);
    LoadVector(ar, f.SegmentEarthquakeTypes);
    ar.ReadText(f.Magnitude);
    ar.ReadText(f.Ijma);
    for (std::string* t : {&f.I45Ps, &f.I50Ps, &f.I55Ps, &f.I60Ps}) ar.ReadText(*t);
    ar.ReadInt32(f.SegmentCount);
    for (std::string* t : {&f.Avract, &f.Newact, &f.T30p, &f.T50p, &f.Magu}) ar.ReadText(*t);
    for (auto* v : {&f.SegmentLongitudes, &f.SegmentLatitudes, &f.SegmentDepths,
                    &f.SegmentLengths, &f.SegmentWidths, &f.SegmentStrikes, &f.SegmentDips})
        LoadVector(ar, *v);
    for (auto* v :
         {&f.SegmentCorner1X, &f.SegmentCorner2X, &f.SegmentCorner3X, &f.SegmentCorner4X,
          &f.SegmentCorner1Y, &f.SegmentCorner2Y, &f.SegmentCorner3Y, &f.SegmentCorner4Y,
          &f.SegmentCorner1Z, &f.SegmentCorner2Z, &f.SegmentCorner3Z, &f.SegmentCorner4Z,
          &f.SegmentCenterDepths, &f.SegmentSpareValues1, &f.SegmentSpareValues2,
          &f.SegmentShortestDistances, &f.SegmentEquivalentDistances})
        LoadVector(ar, *v);
    for (auto* v : {&f.ShortestSpectrumPeriods, &f.ShortestSpectrumValues,
                    &f.EquivalentSpectrumPeriods, &f.EquivalentSpectrumValues})
        LoadVector(ar, *v);
    LoadVector(ar, f.AttenuationColor);
    LoadVector(ar, f.AttenuationShown);
    LoadVector(ar, f.AttenuationUsed);
    LoadVector(ar, f.ShortestBaseColor);
    LoadVector(ar, f.ShortestBaseShown);
    LoadVector(ar, f.ShortestBaseChosen);
    LoadVector(ar, f.ShortestSpectrumArea);
    LoadVector(ar, f.EquivalentBaseColor);
    LoadVector(ar, f.EquivalentBaseShown);
    LoadVector(ar, f.EquivalentBaseChosen);
    LoadVector(ar, f.EquivalentSpectrumArea);
    LoadVector(ar, f.ShortestAdjustBaseShown);
    LoadVector(ar, f.EquivalentAdjustBaseShown);
    return !ar.Failed();
}

// ---------------------------------------------------------------- the document

void CTessvanDoc::Serialize(CArchiveWriter& ar) const
{
    ar.WriteBool(WorkMode);
    for (const std::string* t : {&ProjectTitle, &ProjectSubtitle, &SiteName, &ProjectDate,
                                 &CompanyName, &PhoneNumber, &FaxNumber, &SiteAddress})
        ar.WriteText(*t);
    for (double d : {SiteLatitudeDegrees, SiteLatitudeMinutes, SiteLatitudeSeconds,
                     SiteLongitudeDegrees, SiteLongitudeMinutes, SiteLongitudeSeconds})
        ar.WriteDouble(d);
    ar.WriteText(PlaneRectZoneName);
    // Always ten lines: the file has no count for them.
    for (std::size_t i = 0; i < 10; ++i)
        ar.WriteText(i < CommentLines.size() ? CommentLines[i] : std::string());
    ar.WriteInt32(MapZoom);
    ar.WriteDouble(MapScale);
    for (bool b : {FlowSeismometerInstalled, FlowAccelerationRecorded, FlowCollectMaterials,
                   FlowUseFaultSpectra, FlowUseSiteWaves, FlowDecided})
        ar.WriteBool(b);
    StoreWaveList(ar, Waves);
    StoreWaveRecord(ar, DamsiteChartRecord);
    ar.WriteInt32(static_cast<std::int32_t>(FaultRecords.size()));
    for (const CFaultRecord& f : FaultRecords) StoreFaultRecord(ar, f);
    ar.WriteInt32(FaultSearchMode);
    ar.WriteDouble(FaultSearchRange);
    ar.WriteText(AttenuationFormulaName);
    StoreWaveRecord(ar, AttenuationChartRecord);
    ar.WriteInt32(IntensityThresholdIndex);
    ar.WriteDouble(EvaluationParameter);
    for (std::int32_t v : {ScenarioIndex, SearchVersionIndex, ModelVersionIndex, CaseIndex,
                           PeriodIndex})
        ar.WriteInt32(v);
    StoreWaveList(ar, LowerLimitSpectra);
    StoreWaveRecord(ar, BaseChartRecord);
    ar.WriteBool(AdoptedWaveFlag);
    ar.WriteText(AdoptedWaveBaseLabel);
    ar.WriteText(BaseSpectrumName);
    StoreWaveRecord(ar, ResultChartRecord);
    ar.WriteInt32(IterationCount);
    ar.WriteDouble(Tolerance);
    StoreWaveRecord(ar, SpareChartRecord);
    ar.WriteInt32(ShowSeedWave);
    ar.WriteInt32(ShowAdjustedWave);
    ar.WriteInt32(ReservedValue);
    ar.WriteUInt32(SeedWaveColor);
    ar.WriteUInt32(AdjustedWaveColor);
    ar.WriteUInt32(SpareColor);
    StoreWaveList(ar, TargetSpectra);
}

bool CTessvanDoc::Serialize(CArchiveReader& ar)
{
    // Has to come first, because ReadProjectFile calls this on a copy of the open project and the
    // list loads below append to what is there.
    if (!ResetToDefaults()) return false;

    ar.ReadBool(WorkMode);
    for (std::string* t : {&ProjectTitle, &ProjectSubtitle, &SiteName, &ProjectDate,
                           &CompanyName, &PhoneNumber, &FaxNumber, &SiteAddress})
        ar.ReadText(*t);
    for (double* d : {&SiteLatitudeDegrees, &SiteLatitudeMinutes, &SiteLatitudeSeconds,
                      &SiteLongitudeDegrees, &SiteLongitudeMinutes, &SiteLongitudeSeconds})
        ar.ReadDouble(*d);
    ar.ReadText(PlaneRectZoneName);
    // Matches the ten texts that are always written: a project saved with three lines comes back
    // with those three and seven empty ones.
    CommentLines.resize(10);
    for (std::string& line : CommentLines) ar.ReadText(line);
    ar.ReadInt32(MapZoom);
    ar.ReadDouble(MapScale);
    // The map view draws what the wheel can reach; anything else would ask for the tiles
    // of half a country in one paint.
    BringMapZoomScaleIntoRange(MapZoom, MapScale);
    for (bool* b : {&FlowSeismometerInstalled, &FlowAccelerationRecorded, &FlowCollectMaterials,
                    &FlowUseFaultSpectra, &FlowUseSiteWaves, &FlowDecided})
        ar.ReadBool(*b);
    if (ar.Failed() || !LoadWaveList(ar, Waves)) return false;
    if (!LoadWaveRecord(ar, DamsiteChartRecord)) return false;

    std::size_t faults = 0;
    if (!ar.ReadCount(faults, kMinFaultBodyBytes, sizeof(CFaultRecord))) return false;
    FaultRecords.reserve(faults);
    for (std::size_t i = 0; i < faults; ++i) {
        // The record is created in the list and filled in place, so no loaded record is copied. A
        // failure leaves the partly read one at the end, which is why the caller drops the whole
        // document.
        FaultRecords.emplace_back();
        if (!LoadFaultRecord(ar, FaultRecords.back())) return false;
    }

    ar.ReadInt32(FaultSearchMode);
    ar.ReadDouble(FaultSearchRange);
    ar.ReadText(AttenuationFormulaName);
    if (!LoadWaveRecord(ar, AttenuationChartRecord)) return false;
    ar.ReadInt32(IntensityThresholdIndex);
    ar.ReadDouble(EvaluationParameter);
    for (std::int32_t* v : {&ScenarioIndex, &SearchVersionIndex, &ModelVersionIndex, &CaseIndex,
                            &PeriodIndex})
        ar.ReadInt32(*v);
    // The project carries its own lower-limit spectra and selection.
    LowerLimitSpectra.Clear();
    if (ar.Failed() || !LoadWaveList(ar, LowerLimitSpectra)) return false;
    if (!LoadWaveRecord(ar, BaseChartRecord)) return false;
    ar.ReadBool(AdoptedWaveFlag);
    ar.ReadText(AdoptedWaveBaseLabel);
    ar.ReadText(BaseSpectrumName);
    if (!LoadWaveRecord(ar, ResultChartRecord)) return false;
    ar.ReadInt32(IterationCount);
    ar.ReadDouble(Tolerance);
    if (!LoadWaveRecord(ar, SpareChartRecord)) return false;
    ar.ReadInt32(ShowSeedWave);
    ar.ReadInt32(ShowAdjustedWave);
    ar.ReadInt32(ReservedValue);
    ReadColor(ar, SeedWaveColor);
    ReadColor(ar, AdjustedWaveColor);
    ReadColor(ar, SpareColor);
    if (ar.Failed()) return false;
    return LoadWaveList(ar, TargetSpectra);
}

// The wait cursor of a file step; ended before any message of the step is shown.
class CTessvanDoc::CBusyScope {
public:
    explicit CBusyScope(IDocumentShell* shell) : m_shell(shell)
    {
        if (m_shell) m_shell->BeginBusy();
    }
    ~CBusyScope() { End(); }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;
    void End()
    {
        // The pointer is dropped after the first call, so an explicit End followed by the
        // destructor gives exactly one EndBusy for each BeginBusy.
        if (m_shell) m_shell->EndBusy();
        m_shell = nullptr;
    }

private:
    IDocumentShell* m_shell;
};

namespace {

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    // write may take only part of the bytes: if 4 of 10 go out, the next call starts at offset 4
    // with 6 left. An empty vector succeeds without a call.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the bytes to a new file in the target's folder and renames it over the target.
// On failure the target is as it was and the temporary file is gone.
bool ReplaceFileContents(const std::filesystem::path& target,
                         const std::vector<std::uint8_t>& bytes)
{
    std::error_code ec;
    std::filesystem::path real = target;
    if (std::filesystem::is_symlink(target, ec)) {
        // Replace the file the link points to, not the link.
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec) real = resolved;
    }
    std::filesystem::path folder = real.parent_path();
    // A bare file name has no parent path; the current folder is meant.
    if (folder.empty()) folder = ".";
    std::string tempName = real.filename().string();
    // For plan.dat the pattern is .plan.dat.XXXXXX, hidden by its leading dot. It must lie in the
    // same folder because rename cannot move a file to another file system.
    tempName.insert(0, 1, '.');
    tempName.append(".XXXXXX");
    std::string pattern = (folder / tempName).string();
    // mkstemp writes the chosen name back into pattern, which is why the string is mutable and
    // temp is taken from it afterwards.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    const std::filesystem::path temp = pattern;

    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st {};
    mode_t mode = 0;
    if (::stat(real.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // umask can be read only by setting it, so it is put back at once; for that moment it
        // changes for the whole process. A mask of 022 gives mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // mkstemp creates the file for its owner only, hence the fchmod. The sync comes before the
    // rename below, so the target gets its new contents only after they have been handed to the
    // disk.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed; its own error counts as
    // a failed write too.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), real.c_str()) == 0;
    if (!ok) std::filesystem::remove(temp, ec);
    return ok;
}

}  // namespace

// Joins the two steps that can also be called apart, ReadProjectFile and OpenReadProject. On false
// the message has been shown, unless the program ended meanwhile, and the data of the open project
// is as it was.
bool CTessvanDoc::OnOpenDocument(const std::filesystem::path& path)
{
    // One wait cursor for the whole open.
    CBusyScope busy(m_shell);
    std::unique_ptr<CTessvanDoc> loaded = ReadProjectFile(path, busy);
    if (loaded == nullptr) return false;
    OpenReadProject(std::move(*loaded), busy);
    return true;
}

std::unique_ptr<CTessvanDoc> CTessvanDoc::ReadProjectFile(const std::filesystem::path& path)
{
    CBusyScope busy(m_shell);
    return ReadProjectFile(path, busy);
}

void CTessvanDoc::OpenReadProject(CTessvanDoc&& loaded)
{
    CBusyScope busy(m_shell);
    OpenReadProject(std::move(loaded), busy);
}

std::unique_ptr<CTessvanDoc> CTessvanDoc::ReadProjectFile(const std::filesystem::path& path, CBusyScope& busy)
{
    const std::string shown = path.string();
    const std::string notAProject = shown + "を読み込めませんでした。プロジェクトファイルではないか、壊れています。";
    std::string bytes;
    bool ok = false;
    std::unique_ptr<CTessvanDoc> loaded;
    try {
        if (!zplat::ReadRegularFile(shown, bytes)) {
            // Something that is there but is no file (a folder, a FIFO, a device) is no
            // project; anything else could not be opened.
            std::error_code ec;
            const auto status = std::filesystem::status(path, ec);
            const bool there = !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
            busy.End();
            ShowMessage(there ? notAProject : shown + "を開けませんでした。", EMessageIcon::Error);
            return nullptr;
        }
        // Read into a copy, so that the open project stays as it was unless the whole file
        // could be read.
        loaded = std::make_unique<CTessvanDoc>(*this);
        // The copy brings the flag along, so it is cleared to show afterwards whether the program
        // ended during Serialize itself.
        loaded->m_programEnded = false;
        zplat::CArchiveReader ar(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ok = loaded->Serialize(ar);
        // The copy is about to be dropped, so the flag is passed on to this document; null is
        // returned without a message.
        if (loaded->m_programEnded) {
            m_programEnded = true;
            return nullptr;
        }
        if (ok) {
            // Path, title and the cleared modified flag are set on the copy, so they arrive
            // together with the data in the move.
            loaded->m_pathName = shown;
            loaded->m_title = path.filename().string();
            loaded->SetModifiedFlag(false);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        busy.End();
        ShowMessage(notAProject, EMessageIcon::Error);
        return nullptr;
    }
    return loaded;
}

void CTessvanDoc::OpenReadProject(CTessvanDoc&& loaded, CBusyScope& busy)
{
    *this = std::move(loaded);
    // The pages are refreshed under the wait cursor, which ends before the step buttons are set.
    // Without a shell, or while still initializing, only the notes at the end remain.
    if (m_shell && !Initializing()) {
        m_shell->RefreshAllPages();
        busy.End();
        SetFlowButtonsFromProject();
        m_shell->ShowFirstPage();
    }
    busy.End();
    TellTableNotes();
}

void CTessvanDoc::SetFlowButtonsFromProject()
{
    if (!m_shell) return;
    // Until the flow is decided, the choices for the fault and damsite wave steps are not looked
    // at.
    if (!FlowDecided) {
        m_shell->DisableStepButtons();
        return;
    }
    // General enabling comes first so that the choices for the two steps below have the last word.
    m_shell->EnableStepButtons();
    if (FlowUseFaultSpectra)
        m_shell->EnableFaultStep();
    else
        m_shell->DisableFaultStep();
    if (FlowUseSiteWaves)
        m_shell->EnableDamsiteWaveStep();
    else
        m_shell->DisableDamsiteWaveStep();
    m_shell->ResetCurrentStep();
}

bool CTessvanDoc::OnSaveDocument(const std::filesystem::path& path)
{
    bool ok = false;
    CBusyScope busy(m_shell);
    try {
        CArchiveWriter ar;
        Serialize(ar);
        // The whole project is in memory before the disk is touched, so a failed allocation in
        // Serialize leaves the saved file alone.
        ok = ReplaceFileContents(path, ar.Bytes());
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    busy.End();
    if (!ok) {
        ShowMessage(path.string() + "を保存できませんでした。", EMessageIcon::Error);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CTessvanDoc::DoSave(const std::string& path, bool replace)
{
    std::string target = path;
    const bool askedForName = target.empty();
    if (askedForName) {
        std::string suggested = m_pathName;
        if (suggested.empty() && replace) {
            // A project without a path is offered its title up to the first colon, slash or
            // backslash, so "Dam: east" suggests "Dam"; without such a character the whole title
            // is used.
            suggested = m_title.substr(0, m_title.find_first_of(":/\\"));
            std::u16string units = zplat::Utf8ToUtf16(suggested);
            // The limit of 256 counts UTF-16 units, so a name of 300 kana is cut to 256 although
            // its UTF-8 text is three times as long.
            if (units.size() > 256) suggested = zplat::Utf16ToUtf8(units.substr(0, 256));
        }
        // Without a shell nobody can be asked; that, a cancelled dialog and an empty answer all
        // return false with nothing written.
        if (!m_shell || !m_shell->AskSavePath(suggested, !replace, target) || target.empty())
            return false;
    }
    // Read before saving, since OnSaveDocument clears the flag on success.
    const bool wasModified = IsModified();
    if (!OnSaveDocument(target)) return false;
    // A copy leaves the project's own file as old as it was.
    if (!replace) SetModifiedFlag(wasModified);
    const std::string fileName = std::filesystem::path(target).filename().string();
    if (replace) {
        m_pathName = target;
        m_title = fileName;
    }
    if (askedForName && m_shell) m_shell->SetTitle(MakeWindowTitle(fileName, m_shell->IsOnline()));
    return true;
}
