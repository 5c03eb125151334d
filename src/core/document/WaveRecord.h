#pragma once
// One named wave (seed wave, lower-limit spectrum, target spectrum or chart-only record)
// and the ordered list of them that the document keeps.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Values.h"

// Display settings of one chart area: time history, response spectrum and Fourier chart.
struct CGraphSettings {
    std::int32_t AutoRange = 1;
    double TimeAxisMin = 0.0;
    double TimeAxisMax = 30.0;
    double TimeAxisStep = 5.0;
    double AccAxisMin = -500.0;
    double AccAxisMax = 500.0;
    double AccAxisStep = 100.0;
    std::int32_t SpectrumLogPeriod = 1;
    double SpectrumPeriodMin = 0.0;
    double SpectrumPeriodMax = 50.0;
    double SpectrumPeriodStep = 5.0;
    double SpectrumLogPeriodMin = 0.01;
    double SpectrumLogPeriodMax = 10.0;
    double SpectrumAxisMin = 0.0;
    double SpectrumAxisMax = 1200.0;
    double SpectrumAxisStep = 200.0;
    std::int32_t FourierLogPeriod = 0;
    double FourierPeriodMin = 0.0;
    double FourierPeriodMax = 10.0;
    double FourierPeriodStep = 2.0;
    double FourierLogPeriodMin = 0.1;
    double FourierLogPeriodMax = 10.0;
    double FourierAxisMin = 0.0;
    double FourierAxisMax = 500.0;
    double FourierAxisStep = 50.0;
    COLORREF TimeColor = kDefaultCurveColor;
    COLORREF SpectrumColor = kDefaultCurveColor;
    COLORREF FourierColor = kDefaultCurveColor;
    // Result-chart colours, edited only by the visualisation settings dialog.
    COLORREF ResultColors[6] = {0, 0, 0, 0, 0, 0};
    // Copied with the block, never given a value of its own, not stored in the project file.
    std::uint32_t Reserved = 0;

    // Fields 1-25 to the defaults of the first (or second) block; colours untouched.
    void ResetRangesBlock1();
    void ResetRangesBlock2();
    // The three curve colours to RGB(50,50,255); ResultColors untouched.
    void ResetCurveColors();

    bool operator==(const CGraphSettings&) const = default;
};

class CWaveRecord {
public:
    CWaveRecord();

    std::string Name;
    bool SpectrumComputed = false;
    double TimeStep = 0.0;
    std::vector<double> Samples;
    bool Current = false;
    CGraphSettings GraphSettings;
    COLORREF SiteWaveColor = 0;
    bool SiteWaveShown = true;
    bool SiteWaveUsed = false;
    std::vector<double> SpectrumPeriods;
    std::vector<double> SpectrumValues;
    bool Selected = false;
    CGraphSettings SpectrumGraphSettings;
    COLORREF BaseColor = 0;
    bool BaseShown = true;
    bool BaseChosen = false;
    double SpectrumArea = 0.0;
    COLORREF AdjustColor = 0;
    bool AdjustBaseShown = true;
    bool AdjustShown = true;
    bool SeedChosen = false;
    bool AdjustEnabled = false;
    std::vector<double> AdjustedSamples;
    std::vector<double> AdjustedSpectrumPeriods;
    std::vector<double> AdjustedSpectrumValues;
    bool Adjusted = false;

    // Ranges of block 1 (block 2) to their defaults; colours are kept.
    void ResetGraphSettings();
    void ResetSpectrumGraphSettings();

    // Largest (smallest) sample and its time; +Infinity blanks are skipped, ties keep the
    // earliest. With no usable sample the value is NaN and the time 0.
    void GetMaxSample(double& value, double& time) const;
    void GetMinSample(double& value, double& time) const;

    std::string GetName() const { return Name; }
    std::vector<double> GetSamples() const { return Samples; }
    std::vector<double> GetSpectrumPeriods() const { return SpectrumPeriods; }
    std::vector<double> GetSpectrumValues() const { return SpectrumValues; }
    std::vector<double> GetAdjustedSamples() const { return AdjustedSamples; }
    std::vector<double> GetAdjustedSpectrumPeriods() const { return AdjustedSpectrumPeriods; }
    std::vector<double> GetAdjustedSpectrumValues() const { return AdjustedSpectrumValues; }
};

// A copy of a wave's samples as every spectrum, fit and Fourier chart computes with them: a
// blank sample (+Infinity), and any other value that is not a finite number, counts as 0. The
// stored samples keep their blanks.
std::vector<double> SamplesForComputing(const std::vector<double>& samples);

// Ordered list of wave records addressed by name. Names need not be unique: setters change
// every record of the name, getters read the first, unless an operation says otherwise.
class CWaveList {
public:
    std::vector<CWaveRecord> Records;

    void Add(const std::string& name);
    void AddSpectrum(const std::string& name, const std::vector<double>& periods,
                     const std::vector<double>& values);
    void Remove(const std::string& name);
    void Clear() { Records.clear(); }
    std::size_t Size() const { return Records.size(); }

    std::vector<std::string> GetNames() const;
    // Index of the first record of the name; the list size when there is none.
    std::size_t IndexOf(const std::string& name) const;
    // Index-addressed reads; an index outside the list gives the empty value.
    std::string GetNameAt(std::size_t index) const;
    std::vector<double> GetSpectrumPeriodsAt(std::size_t index) const;
    std::vector<double> GetSpectrumValuesAt(std::size_t index) const;

    // First record of the name, or nullptr.
    CWaveRecord* Find(const std::string& name);
    const CWaveRecord* Find(const std::string& name) const;
    // First selected record, or nullptr.
    const CWaveRecord* FindSelected() const;
    // `name` when no record but the one at `except` holds it; otherwise `name` + "_" + n with
    // the smallest n >= 1 that is free in the same sense.
    std::string FreeName(const std::string& name, std::size_t except = static_cast<std::size_t>(-1)) const;

    void SelectCurrent(const std::string& name);
    std::string GetCurrentName() const;
    std::string GetSelectedName() const;

    void GetMaxSample(const std::string& name, double& value, double& time) const;
    void GetMinSample(const std::string& name, double& value, double& time) const;

    void ResetGraphSettings(const std::string& name);
    void ResetGraphColors(const std::string& name);
    void SetGraphSettings(const std::string& name, const CGraphSettings& block);
    void GetGraphSettings(const std::string& name, CGraphSettings& block) const;
    void SetSpectrumGraphSettings(const std::string& name, const CGraphSettings& block);
    void GetSpectrumGraphSettings(const std::string& name, CGraphSettings& block) const;

    // Grid edits of one element; the vector never grows, an index outside it writes nothing.
    void SetSample(const std::string& name, std::size_t index, double value);
    void SetSpectrumPeriod(const std::string& name, std::size_t index, double value);
    void SetSpectrumValue(const std::string& name, std::size_t index, double value);

    double GetMaxSpectrumValue(const std::string& name) const;
    double GetMaxSpectrumValueOfSelected() const;
    double GetMaxAdjustedSpectrumValue(const std::string& name) const;

    void ClearBaseChosen();
    void SetBaseChosenOfSelected();
    void ClearAdjustedSamples(const std::string& name);
    void ClearAdjustedSpectrumPeriods(const std::string& name);
    void ClearAdjustedSpectrumValues(const std::string& name);
    // The adjustment result of every record of the name: adjusted samples and spectrum
    // emptied, Adjusted false.
    void ClearAdjustment(const std::string& name);

#define ZENTREL_WAVE_FIELD(Type, Field)                                  \
    void Set##Field(const std::string& name, const Type& value)          \
    {                                                                    \
        for (auto& r : Records)                                          \
            if (r.Name == name) r.Field = value;                         \
    }                                                                    \
    Type Get##Field(const std::string& name) const                       \
    {                                                                    \
        const CWaveRecord* r = Find(name);                               \
        return r ? r->Field : Type{};                                    \
    }
    ZENTREL_WAVE_FIELD(bool, SpectrumComputed)
    ZENTREL_WAVE_FIELD(double, TimeStep)
    ZENTREL_WAVE_FIELD(std::vector<double>, Samples)
    ZENTREL_WAVE_FIELD(bool, Current)
    ZENTREL_WAVE_FIELD(COLORREF, SiteWaveColor)
    ZENTREL_WAVE_FIELD(bool, SiteWaveShown)
    ZENTREL_WAVE_FIELD(bool, SiteWaveUsed)
    ZENTREL_WAVE_FIELD(std::vector<double>, SpectrumPeriods)
    ZENTREL_WAVE_FIELD(std::vector<double>, SpectrumValues)
    ZENTREL_WAVE_FIELD(COLORREF, BaseColor)
    ZENTREL_WAVE_FIELD(bool, BaseShown)
    ZENTREL_WAVE_FIELD(bool, BaseChosen)
    ZENTREL_WAVE_FIELD(double, SpectrumArea)
    ZENTREL_WAVE_FIELD(COLORREF, AdjustColor)
    ZENTREL_WAVE_FIELD(bool, AdjustBaseShown)
    ZENTREL_WAVE_FIELD(bool, AdjustShown)
    ZENTREL_WAVE_FIELD(bool, SeedChosen)
    ZENTREL_WAVE_FIELD(bool, AdjustEnabled)
    ZENTREL_WAVE_FIELD(std::vector<double>, AdjustedSamples)
    ZENTREL_WAVE_FIELD(std::vector<double>, AdjustedSpectrumPeriods)
    ZENTREL_WAVE_FIELD(std::vector<double>, AdjustedSpectrumValues)
    ZENTREL_WAVE_FIELD(bool, Adjusted)
#undef ZENTREL_WAVE_FIELD

    void SetSelected(const std::string& name, bool value);

#define ZENTREL_WAVE_SELECTED_GET(Type, Field)                           \
    Type Get##Field##OfSelected() const                                  \
    {                                                                    \
        const CWaveRecord* r = FindSelected();                           \
        return r ? r->Field : Type{};                                    \
    }
#define ZENTREL_WAVE_SELECTED_SET(Type, Field)                           \
    void Set##Field##OfSelected(const Type& value)                       \
    {                                                                    \
        for (auto& r : Records)                                          \
            if (r.Selected) r.Field = value;                             \
    }
    ZENTREL_WAVE_SELECTED_GET(std::vector<double>, SpectrumPeriods)
    ZENTREL_WAVE_SELECTED_GET(std::vector<double>, SpectrumValues)
    ZENTREL_WAVE_SELECTED_GET(COLORREF, BaseColor)
    ZENTREL_WAVE_SELECTED_SET(COLORREF, BaseColor)
    ZENTREL_WAVE_SELECTED_GET(bool, BaseShown)
    ZENTREL_WAVE_SELECTED_SET(bool, BaseShown)
    ZENTREL_WAVE_SELECTED_GET(bool, BaseChosen)
    ZENTREL_WAVE_SELECTED_SET(double, SpectrumArea)
    ZENTREL_WAVE_SELECTED_GET(bool, AdjustBaseShown)
    ZENTREL_WAVE_SELECTED_SET(bool, AdjustBaseShown)
#undef ZENTREL_WAVE_SELECTED_GET
#undef ZENTREL_WAVE_SELECTED_SET
};
