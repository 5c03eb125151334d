/*
 * Resets a fault record, drops one segment from it and bounds its stored segment count. The
 * per-segment lists run in parallel, with index i standing for segment i, and their lengths are
 * not tied to SegmentCount. RemoveSegment therefore erases list by list with one shared index,
 * while HeldSegmentCount looks at what the lists really hold.
 */
#include "document/FaultRecord.h"

#include <algorithm>

void CFaultRecord::Clear() { *this = CFaultRecord(); }

namespace {

template <class T>
void EraseAt(std::vector<T>& list, int index)
{
    // The sign test comes first because -1 cast to size_t would be a huge index; the size test
    // lets a short list pass untouched.
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
        list.erase(list.begin() + index);
}

}  // namespace

void CFaultRecord::RemoveSegment(int segment)
{
    if (segment < 0 || segment >= SegmentCount) return;
    --SegmentCount;
    EraseAt(SegmentEarthquakeTypes, segment);
    for (Texts* t : {&SegmentLongitudes, &SegmentLatitudes, &SegmentDepths, &SegmentLengths,
                     &SegmentWidths, &SegmentStrikes, &SegmentDips})
        EraseAt(*t, segment);
    for (Doubles* d : {&SegmentCorner1X, &SegmentCorner2X, &SegmentCorner3X, &SegmentCorner4X,
                       &SegmentCorner1Y, &SegmentCorner2Y, &SegmentCorner3Y, &SegmentCorner4Y,
                       &SegmentCorner1Z, &SegmentCorner2Z, &SegmentCorner3Z, &SegmentCorner4Z,
                       &SegmentCenterDepths, &SegmentShortestDistances,
                       &SegmentEquivalentDistances, &ShortestSpectrumArea,
                       &EquivalentSpectrumArea})
        EraseAt(*d, segment);
    for (Colors* c : {&AttenuationColor, &ShortestBaseColor, &EquivalentBaseColor})
        EraseAt(*c, segment);
    for (Flags* f : {&AttenuationShown, &AttenuationUsed, &ShortestBaseShown,
                     &ShortestBaseChosen, &EquivalentBaseShown, &EquivalentBaseChosen,
                     &ShortestAdjustBaseShown, &EquivalentAdjustBaseShown})
        EraseAt(*f, segment);
}

int CFaultRecord::HeldSegmentCount() const
{
    if (SegmentCount <= 0) return 0;
    std::size_t held = 0;
    // Folds the size of each list into held with max, which works across the different element
    // types; lists of 3, 5 and 0 elements leave held at 5.
    auto hold = [&held](const auto&... lists) { ((held = std::max(held, lists.size())), ...); };
    hold(SegmentEarthquakeTypes, SegmentLongitudes, SegmentLatitudes, SegmentDepths, SegmentLengths, SegmentWidths,
         SegmentStrikes, SegmentDips);
    hold(SegmentCorner1X, SegmentCorner2X, SegmentCorner3X, SegmentCorner4X, SegmentCorner1Y, SegmentCorner2Y,
         SegmentCorner3Y, SegmentCorner4Y, SegmentCorner1Z, SegmentCorner2Z, SegmentCorner3Z, SegmentCorner4Z);
    hold(SegmentCenterDepths, SegmentSpareValues1, SegmentSpareValues2, SegmentShortestDistances,
         SegmentEquivalentDistances);
    hold(ShortestSpectrumPeriods, ShortestSpectrumValues, EquivalentSpectrumPeriods, EquivalentSpectrumValues);
    hold(AttenuationColor, AttenuationShown, AttenuationUsed, ShortestBaseColor, ShortestBaseShown, ShortestBaseChosen,
         ShortestSpectrumArea, EquivalentBaseColor, EquivalentBaseShown, EquivalentBaseChosen, EquivalentSpectrumArea,
         SegmentSpareFlags, ShortestAdjustBaseShown, EquivalentAdjustBaseShown);
    // With SegmentCount 8 and a longest list of 5 the result is 5; with SegmentCount 3 it is 3.
    // The early return above keeps a negative count from turning into a huge size_t here.
    return static_cast<int>(std::min(held, static_cast<std::size_t>(SegmentCount)));
}
