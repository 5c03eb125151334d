/*
 * Keeps a list of waveform and spectrum records that callers address by name, and finds peaks,
 * resets graph settings and edits samples in them. Names aren't forced to be unique: lookups
 * through Find take the first match, while several setters and clearers loop over every record
 * with the name. An unknown name is no error; the call then changes nothing or returns an empty or
 * zero result. Each record carries two graph blocks, one for its own graphs and one for the
 * spectrum graph, which start from different ranges.
 */
#include "document/WaveRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Copies field by field instead of assigning the whole block, because that would also reset the
// curve colours, which ResetCurveColors handles separately. A new range field must be added here
// too, or a reset will leave it as it was.
void CGraphSettings::ResetRangesBlock1()
{
    const CGraphSettings d;  // member initialisers are the block-1 defaults
    AutoRange = d.AutoRange;
    TimeAxisMin = d.TimeAxisMin;
    TimeAxisMax = d.TimeAxisMax;
    TimeAxisStep = d.TimeAxisStep;
    AccAxisMin = d.AccAxisMin;
    AccAxisMax = d.AccAxisMax;
    AccAxisStep = d.AccAxisStep;
    SpectrumLogPeriod = d.SpectrumLogPeriod;
    SpectrumPeriodMin = d.SpectrumPeriodMin;
    SpectrumPeriodMax = d.SpectrumPeriodMax;
    SpectrumPeriodStep = d.SpectrumPeriodStep;
    SpectrumLogPeriodMin = d.SpectrumLogPeriodMin;
    SpectrumLogPeriodMax = d.SpectrumLogPeriodMax;
    SpectrumAxisMin = d.SpectrumAxisMin;
    SpectrumAxisMax = d.SpectrumAxisMax;
    SpectrumAxisStep = d.SpectrumAxisStep;
    FourierLogPeriod = d.FourierLogPeriod;
    FourierPeriodMin = d.FourierPeriodMin;
    FourierPeriodMax = d.FourierPeriodMax;
    FourierPeriodStep = d.FourierPeriodStep;
    FourierLogPeriodMin = d.FourierLogPeriodMin;
    FourierLogPeriodMax = d.FourierLogPeriodMax;
    FourierAxisMin = d.FourierAxisMin;
    FourierAxisMax = d.FourierAxisMax;
    FourierAxisStep = d.FourierAxisStep;
}

void CGraphSettings::ResetRangesBlock2()
{
    // Must run first: it sets the linear period axis as well and would overwrite the two values
    // below.
    ResetRangesBlock1();
    // The second block differs only in the linear period axis of the response spectrum.
    SpectrumPeriodMax = 5.0;
    SpectrumPeriodStep = 1.0;
}

void CGraphSettings::ResetCurveColors()
{
    TimeColor = kDefaultCurveColor;
    SpectrumColor = kDefaultCurveColor;
    FourierColor = kDefaultCurveColor;
}

CWaveRecord::CWaveRecord()
{
    ResetGraphSettings();
    ResetSpectrumGraphSettings();
    // The range resets leave the colours alone, so both blocks need this second step.
    GraphSettings.ResetCurveColors();
    SpectrumGraphSettings.ResetCurveColors();
}

// Works on a copy, so the record keeps its blanks. Blanks become 0 instead of being dropped, which
// keeps every later sample at its index and therefore at its time.
std::vector<double> SamplesForComputing(const std::vector<double>& samples)
{
    std::vector<double> out(samples);
    for (double& v : out) v = SampleOrZero(v);
    return out;
}

void CWaveRecord::ResetGraphSettings() { GraphSettings.ResetRangesBlock1(); }
void CWaveRecord::ResetSpectrumGraphSettings() { SpectrumGraphSettings.ResetRangesBlock2(); }

namespace {

// Finds the best non-blank sample and its time, index times timeStep. With a "greater" test, a
// step of 0.01 and the samples blank, 3, 5, 5, the search starts from 3 at 0.01 and ends with 5 at
// 0.02; the second 5 isn't strictly better, so the earliest peak wins.
template <class Better>
void PeakSample(const std::vector<double>& samples, double timeStep, Better better, double& value,
                double& time)
{
    // This result stands when there are no samples or all are blank, so callers must expect NaN.
    value = std::numeric_limits<double>::quiet_NaN();
    time = 0.0;
    std::size_t i = 0;
    while (i < samples.size() && IsBlankSample(samples[i])) ++i;
    if (i == samples.size()) return;
    // Starting from a real sample instead of 0 gives the right maximum for a record whose samples
    // are all negative.
    value = samples[i];
    time = static_cast<double>(i) * timeStep;
    for (; i < samples.size(); ++i) {
        const double s = samples[i];
        if (IsBlankSample(s)) continue;
        if (better(s, value)) {
            value = s;
            time = static_cast<double>(i) * timeStep;
        }
    }
}

double LargestOf(const std::vector<double>& v)
{
    if (v.empty()) return 0.0;
    // Starts from the first element so that a list of negative values doesn't yield 0; 0 is
    // returned only for an empty list or when it is the largest value.
    double m = v.front();
    for (double x : v)
        if (x > m) m = x;
    return m;
}

// The member pointer chooses which vector of the record is edited, so one loop serves samples,
// periods and values. An index past the end is ignored for that record; the vector never grows.
void SetElement(std::vector<CWaveRecord>& records, const std::string& name,
                std::vector<double> CWaveRecord::*field, std::size_t index, double value)
{
    for (auto& r : records) {
        if (r.Name != name) continue;
        auto& v = r.*field;
        if (index < v.size()) v[index] = value;
    }
}

}  // namespace

void CWaveRecord::GetMaxSample(double& value, double& time) const
{
    PeakSample(Samples, TimeStep, [](double a, double b) { return a > b; }, value, time);
}

void CWaveRecord::GetMinSample(double& value, double& time) const
{
    PeakSample(Samples, TimeStep, [](double a, double b) { return a < b; }, value, time);
}

// Doesn't check whether the name is taken; FreeName supplies one that isn't. Adding may move the
// records in memory, so pointers from Find must not be kept across it.
void CWaveList::Add(const std::string& name)
{
    CWaveRecord r;
    r.Name = name;
    Records.push_back(std::move(r));
}

// The two vectors are stored as given; their lengths aren't compared here.
void CWaveList::AddSpectrum(const std::string& name, const std::vector<double>& periods,
                            const std::vector<double>& values)
{
    CWaveRecord r;
    r.Name = name;
    r.SpectrumPeriods = periods;
    r.SpectrumValues = values;
    Records.push_back(std::move(r));
}

// Removes every record with this name. Later records move down, so indexes and pointers obtained
// earlier no longer fit.
void CWaveList::Remove(const std::string& name)
{
    std::erase_if(Records, [&](const CWaveRecord& r) { return r.Name == name; });
}

std::vector<std::string> CWaveList::GetNames() const
{
    std::vector<std::string> names;
    names.reserve(Records.size());
    for (const auto& r : Records) names.push_back(r.Name);
    return names;
}

// Returns the record count when nothing matches. The ...At getters accept that value and answer
// with an empty result, so the index can be passed on unchecked.
std::size_t CWaveList::IndexOf(const std::string& name) const
{
    for (std::size_t i = 0; i < Records.size(); ++i)
        if (Records[i].Name == name) return i;
    return Records.size();
}

std::string CWaveList::GetNameAt(std::size_t index) const
{
    return index < Records.size() ? Records[index].Name : std::string();
}

std::vector<double> CWaveList::GetSpectrumPeriodsAt(std::size_t index) const
{
    return index < Records.size() ? Records[index].SpectrumPeriods : std::vector<double>();
}

std::vector<double> CWaveList::GetSpectrumValuesAt(std::size_t index) const
{
    return index < Records.size() ? Records[index].SpectrumValues : std::vector<double>();
}

CWaveRecord* CWaveList::Find(const std::string& name)
{
    for (auto& r : Records)
        if (r.Name == name) return &r;
    return nullptr;
}

const CWaveRecord* CWaveList::Find(const std::string& name) const
{
    for (const auto& r : Records)
        if (r.Name == name) return &r;
    return nullptr;
}

// Several records can be selected at once; the first in list order is taken.
const CWaveRecord* CWaveList::FindSelected() const
{
    for (const auto& r : Records)
        if (r.Selected) return &r;
    return nullptr;
}

// `except` is the index of a record whose own name doesn't count as taken, as when renaming it; an
// index past the end excludes none. With "A" and "A_1" in the list, asking for "A" tries both and
// returns "A_2".
std::string CWaveList::FreeName(const std::string& name, std::size_t except) const
{
    const auto taken = [&](const std::string& candidate) {
        for (std::size_t i = 0; i < Records.size(); ++i)
            if (i != except && Records[i].Name == candidate) return true;
        return false;
    };
    // At most one try per record: one of the first Size() + 1 candidates is always free.
    std::string candidate = name;
    for (std::size_t n = 1; taken(candidate); ++n) candidate = name + "_" + std::to_string(n);
    return candidate;
}

// Sets or clears the flag on every record, so the previous current one is released in the same
// pass. An unknown name leaves no record current.
void CWaveList::SelectCurrent(const std::string& name)
{
    for (auto& r : Records) r.Current = (r.Name == name);
}

std::string CWaveList::GetCurrentName() const
{
    for (const auto& r : Records)
        if (r.Current) return r.Name;
    return {};
}

std::string CWaveList::GetSelectedName() const
{
    const CWaveRecord* r = FindSelected();
    return r ? r->Name : std::string();
}

// An unknown name leaves value and time untouched, whereas a record without usable samples sets
// them to NaN and 0. Callers should initialise both.
void CWaveList::GetMaxSample(const std::string& name, double& value, double& time) const
{
    if (const CWaveRecord* r = Find(name)) r->GetMaxSample(value, time);
}

void CWaveList::GetMinSample(const std::string& name, double& value, double& time) const
{
    if (const CWaveRecord* r = Find(name)) r->GetMinSample(value, time);
}

void CWaveList::ResetGraphSettings(const std::string& name)
{
    if (CWaveRecord* r = Find(name)) r->ResetGraphSettings();
}

void CWaveList::ResetGraphColors(const std::string& name)
{
    if (CWaveRecord* r = Find(name)) r->GraphSettings.ResetCurveColors();
}

// Replaces the whole block, colours included, in the first record with this name.
void CWaveList::SetGraphSettings(const std::string& name, const CGraphSettings& block)
{
    if (CWaveRecord* r = Find(name)) r->GraphSettings = block;
}

void CWaveList::GetGraphSettings(const std::string& name, CGraphSettings& block) const
{
    if (const CWaveRecord* r = Find(name)) block = r->GraphSettings;
}

// Unlike SetGraphSettings, this writes to every record with the name; the getter below reads the
// first.
void CWaveList::SetSpectrumGraphSettings(const std::string& name, const CGraphSettings& block)
{
    for (auto& r : Records)
        if (r.Name == name) r.SpectrumGraphSettings = block;
}

void CWaveList::GetSpectrumGraphSettings(const std::string& name, CGraphSettings& block) const
{
    if (const CWaveRecord* r = Find(name)) block = r->SpectrumGraphSettings;
}

void CWaveList::SetSample(const std::string& name, std::size_t index, double value)
{
    SetElement(Records, name, &CWaveRecord::Samples, index, value);
}

void CWaveList::SetSpectrumPeriod(const std::string& name, std::size_t index, double value)
{
    SetElement(Records, name, &CWaveRecord::SpectrumPeriods, index, value);
}

void CWaveList::SetSpectrumValue(const std::string& name, std::size_t index, double value)
{
    SetElement(Records, name, &CWaveRecord::SpectrumValues, index, value);
}

// 0.0 stands for an unknown name as well as for an empty spectrum, so the result can't tell them
// apart.
double CWaveList::GetMaxSpectrumValue(const std::string& name) const
{
    const CWaveRecord* r = Find(name);
    return r ? LargestOf(r->SpectrumValues) : 0.0;
}

double CWaveList::GetMaxSpectrumValueOfSelected() const
{
    const CWaveRecord* r = FindSelected();
    return r ? LargestOf(r->SpectrumValues) : 0.0;
}

double CWaveList::GetMaxAdjustedSpectrumValue(const std::string& name) const
{
    const CWaveRecord* r = Find(name);
    return r ? LargestOf(r->AdjustedSpectrumValues) : 0.0;
}

void CWaveList::ClearBaseChosen()
{
    for (auto& r : Records) r.BaseChosen = false;
}

// Only adds marks. To have exactly the selected records marked, call ClearBaseChosen first.
void CWaveList::SetBaseChosenOfSelected()
{
    for (auto& r : Records)
        if (r.Selected) r.BaseChosen = true;
}

// Empties one of the three adjusted vectors and leaves the Adjusted flag as it is; ClearAdjustment
// drops all three together with the flag.
void CWaveList::ClearAdjustedSamples(const std::string& name)
{
    for (auto& r : Records)
        if (r.Name == name) r.AdjustedSamples.clear();
}

void CWaveList::ClearAdjustedSpectrumPeriods(const std::string& name)
{
    for (auto& r : Records)
        if (r.Name == name) r.AdjustedSpectrumPeriods.clear();
}

void CWaveList::ClearAdjustedSpectrumValues(const std::string& name)
{
    for (auto& r : Records)
        if (r.Name == name) r.AdjustedSpectrumValues.clear();
}

void CWaveList::ClearAdjustment(const std::string& name)
{
    for (auto& r : Records) {
        if (r.Name != name) continue;
        r.AdjustedSamples.clear();
        r.AdjustedSpectrumPeriods.clear();
        r.AdjustedSpectrumValues.clear();
        r.Adjusted = false;
    }
}

// Other records keep their flag, so a single selection requires the caller to deselect the rest.
void CWaveList::SetSelected(const std::string& name, bool value)
{
    for (auto& r : Records)
        if (r.Name == name) r.Selected = value;
}
