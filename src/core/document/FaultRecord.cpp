#include "document/FaultRecord.h"

void CFaultRecord::Clear() { *this = CFaultRecord(); }

namespace {

template <class T>
void EraseAt(std::vector<T>& list, int index)
{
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
