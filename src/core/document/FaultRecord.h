#pragma once
// One active fault found for the dam site: ranking data, activity model, the geometry of
// each segment, the two distances of each segment to the site, the attenuation spectra of
// each segment and the per-segment flags of the pages that draw fault curves.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Values.h"

class CFaultRecord {
public:
    using Texts = std::vector<std::string>;
    using Doubles = std::vector<double>;
    using Curves = std::vector<std::vector<double>>;
    using Colors = std::vector<COLORREF>;
    using Flags = std::vector<bool>;

    std::string Rank;
    std::string Code;
    std::string Name;
    Texts SegmentEarthquakeTypes;
    std::string Magnitude;
    std::string Ijma;
    std::string I45Ps;
    std::string I50Ps;
    std::string I55Ps;
    std::string I60Ps;
    std::int32_t SegmentCount = 0;
    std::string Avract;
    std::string Newact;
    std::string T30p;
    std::string T50p;
    std::string Magu;
    Texts SegmentLongitudes;
    Texts SegmentLatitudes;
    Texts SegmentDepths;
    Texts SegmentLengths;
    Texts SegmentWidths;
    Texts SegmentStrikes;
    Texts SegmentDips;
    Doubles SegmentCorner1X;
    Doubles SegmentCorner2X;
    Doubles SegmentCorner3X;
    Doubles SegmentCorner4X;
    Doubles SegmentCorner1Y;
    Doubles SegmentCorner2Y;
    Doubles SegmentCorner3Y;
    Doubles SegmentCorner4Y;
    Doubles SegmentCorner1Z;
    Doubles SegmentCorner2Z;
    Doubles SegmentCorner3Z;
    Doubles SegmentCorner4Z;
    Doubles SegmentCenterDepths;
    Doubles SegmentSpareValues1;
    Doubles SegmentSpareValues2;
    Doubles SegmentShortestDistances;
    Doubles SegmentEquivalentDistances;
    Curves ShortestSpectrumPeriods;
    Curves ShortestSpectrumValues;
    Curves EquivalentSpectrumPeriods;
    Curves EquivalentSpectrumValues;
    Colors AttenuationColor;
    Flags AttenuationShown;
    Flags AttenuationUsed;
    Colors ShortestBaseColor;
    Flags ShortestBaseShown;
    Flags ShortestBaseChosen;
    Doubles ShortestSpectrumArea;
    Colors EquivalentBaseColor;
    Flags EquivalentBaseShown;
    Flags EquivalentBaseChosen;
    Doubles EquivalentSpectrumArea;
    Flags SegmentSpareFlags;
    Flags ShortestAdjustBaseShown;
    Flags EquivalentAdjustBaseShown;

    // Back to a new record: every text empty, no segments, every list empty.
    void Clear();
    // Erases segment i from every per-segment list that describes the segment itself (types,
    // geometry, distances, colours, flags and areas); the spare lists and the curves are
    // kept. An index outside 0..SegmentCount-1 changes nothing; a list shorter than the
    // index is left as it is.
    void RemoveSegment(int segment);

    // SegmentCount brought into its valid range: not below 0 and not above the longest
    // per-segment list the record holds. A count read from a project file can say anything;
    // loops and allocations over the segments use this one, so that they never go beyond
    // what the file really held. Equals SegmentCount for every record the program fills.
    int HeldSegmentCount() const;

    void AppendAttenuationColor() { AttenuationColor.push_back(0); }
    void AppendShortestBaseColor() { ShortestBaseColor.push_back(0); }
    void AppendEquivalentBaseColor() { EquivalentBaseColor.push_back(0); }

    // Curve of one segment; an empty curve for a segment outside the list.
    Doubles GetShortestSpectrumPeriods(int segment) const { return CurveAt(ShortestSpectrumPeriods, segment); }
    Doubles GetShortestSpectrumValues(int segment) const { return CurveAt(ShortestSpectrumValues, segment); }
    Doubles GetEquivalentSpectrumPeriods(int segment) const { return CurveAt(EquivalentSpectrumPeriods, segment); }
    Doubles GetEquivalentSpectrumValues(int segment) const { return CurveAt(EquivalentSpectrumValues, segment); }

    // Element of a per-segment list, or the empty value of its type when out of range.
    template <class T>
    static T ElementAt(const std::vector<T>& list, int index)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return T{};
        return list[static_cast<std::size_t>(index)];
    }
    // Writes an element of a per-segment list; false (and nothing written) when out of range.
    template <class T, class V>
    static bool SetElementAt(std::vector<T>& list, int index, const V& value)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
        list[static_cast<std::size_t>(index)] = value;
        return true;
    }

#define ZENTREL_FAULT_FIELD(Type, Field)                        \
    Type Get##Field() const { return Field; }                   \
    void Set##Field(const Type& value) { Field = value; }
    ZENTREL_FAULT_FIELD(std::string, Rank)
    ZENTREL_FAULT_FIELD(std::string, Code)
    ZENTREL_FAULT_FIELD(std::string, Name)
    ZENTREL_FAULT_FIELD(Texts, SegmentEarthquakeTypes)
    ZENTREL_FAULT_FIELD(std::string, Magnitude)
    ZENTREL_FAULT_FIELD(std::string, Ijma)
    ZENTREL_FAULT_FIELD(std::string, I45Ps)
    ZENTREL_FAULT_FIELD(std::string, I50Ps)
    ZENTREL_FAULT_FIELD(std::string, I55Ps)
    ZENTREL_FAULT_FIELD(std::string, I60Ps)
    ZENTREL_FAULT_FIELD(std::int32_t, SegmentCount)
    ZENTREL_FAULT_FIELD(std::string, Avract)
    ZENTREL_FAULT_FIELD(std::string, Newact)
    ZENTREL_FAULT_FIELD(std::string, T30p)
    ZENTREL_FAULT_FIELD(std::string, T50p)
    ZENTREL_FAULT_FIELD(std::string, Magu)
    ZENTREL_FAULT_FIELD(Texts, SegmentLongitudes)
    ZENTREL_FAULT_FIELD(Texts, SegmentLatitudes)
    ZENTREL_FAULT_FIELD(Texts, SegmentDepths)
    ZENTREL_FAULT_FIELD(Texts, SegmentLengths)
    ZENTREL_FAULT_FIELD(Texts, SegmentWidths)
    ZENTREL_FAULT_FIELD(Texts, SegmentStrikes)
    ZENTREL_FAULT_FIELD(Texts, SegmentDips)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner1X)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner2X)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner3X)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner4X)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner1Y)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner2Y)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner3Y)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner4Y)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner1Z)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner2Z)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner3Z)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCorner4Z)
    ZENTREL_FAULT_FIELD(Doubles, SegmentCenterDepths)
    ZENTREL_FAULT_FIELD(Doubles, SegmentSpareValues1)
    ZENTREL_FAULT_FIELD(Doubles, SegmentSpareValues2)
    ZENTREL_FAULT_FIELD(Doubles, SegmentShortestDistances)
    ZENTREL_FAULT_FIELD(Doubles, SegmentEquivalentDistances)
    ZENTREL_FAULT_FIELD(Curves, ShortestSpectrumPeriods)
    ZENTREL_FAULT_FIELD(Curves, ShortestSpectrumValues)
    ZENTREL_FAULT_FIELD(Curves, EquivalentSpectrumPeriods)
    ZENTREL_FAULT_FIELD(Curves, EquivalentSpectrumValues)
    ZENTREL_FAULT_FIELD(Colors, AttenuationColor)
    ZENTREL_FAULT_FIELD(Flags, AttenuationShown)
    ZENTREL_FAULT_FIELD(Flags, AttenuationUsed)
    ZENTREL_FAULT_FIELD(Colors, ShortestBaseColor)
    ZENTREL_FAULT_FIELD(Flags, ShortestBaseShown)
    ZENTREL_FAULT_FIELD(Flags, ShortestBaseChosen)
    ZENTREL_FAULT_FIELD(Doubles, ShortestSpectrumArea)
    ZENTREL_FAULT_FIELD(Colors, EquivalentBaseColor)
    ZENTREL_FAULT_FIELD(Flags, EquivalentBaseShown)
    ZENTREL_FAULT_FIELD(Flags, EquivalentBaseChosen)
    ZENTREL_FAULT_FIELD(Doubles, EquivalentSpectrumArea)
    ZENTREL_FAULT_FIELD(Flags, SegmentSpareFlags)
    ZENTREL_FAULT_FIELD(Flags, ShortestAdjustBaseShown)
    ZENTREL_FAULT_FIELD(Flags, EquivalentAdjustBaseShown)
#undef ZENTREL_FAULT_FIELD

    bool operator==(const CFaultRecord&) const = default;

private:
    static Doubles CurveAt(const Curves& curves, int segment)
    {
        return ElementAt<Doubles>(curves, segment);
    }
};
