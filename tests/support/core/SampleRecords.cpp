/*
 * Fills a fault record with fixed texts and, for each segment, with values computed from the
 * segment's index. Tests can then move, copy or store segments and tell from a value where it came
 * from.
 */
#include "core/SampleRecords.h"

#include <string>

namespace zentrel_test {

CFaultRecord MakeSampleFault(int segments, const std::string& name)
{
    CFaultRecord f;
    f.Rank = "1";
    // Three segments give the code "F003", so records of different sizes also differ in code.
    f.Code = "F00" + std::to_string(segments);
    f.Name = name;
    f.Magnitude = "7.5";
    f.Ijma = "5.8";
    f.I45Ps = "0.12";
    f.I50Ps = "0.05";
    f.I55Ps = "0.01";
    f.I60Ps = "-";
    f.SegmentCount = segments;
    f.Avract = "1000";
    f.Newact = "1200";
    f.T30p = "0.03";
    f.T50p = "0.05";
    f.Magu = "7.9";
    // Each pass adds one entry to every per-segment list, which keeps the lists equally long. A
    // new list in the record needs its own push here. With zero segments they all stay empty.
    for (int k = 0; k < segments; ++k) {
        const double d = k;
        const std::string s = std::to_string(k);
        // The letters cycle from A to D, so segment 4 gets A again.
        f.SegmentEarthquakeTypes.push_back(std::string(1, static_cast<char>('A' + k % 4)));
        f.SegmentLongitudes.push_back("137." + s);
        f.SegmentLatitudes.push_back("36." + s);
        f.SegmentDepths.push_back("2." + s);
        // The index is appended as a digit, not added: segment 2 gets length "12", width "22",
        // strike "32" and dip "42".
        f.SegmentLengths.push_back("1" + s);
        f.SegmentWidths.push_back("2" + s);
        f.SegmentStrikes.push_back("3" + s);
        f.SegmentDips.push_back("4" + s);
        f.SegmentCorner1X.push_back(137.0 + d);
        f.SegmentCorner2X.push_back(137.1 + d);
        f.SegmentCorner3X.push_back(137.2 + d);
        f.SegmentCorner4X.push_back(137.3 + d);
        f.SegmentCorner1Y.push_back(36.0 + d);
        f.SegmentCorner2Y.push_back(36.1 + d);
        f.SegmentCorner3Y.push_back(36.2 + d);
        f.SegmentCorner4Y.push_back(36.3 + d);
        f.SegmentCorner1Z.push_back(1.0 + d);
        f.SegmentCorner2Z.push_back(2.0 + d);
        f.SegmentCorner3Z.push_back(3.0 + d);
        f.SegmentCorner4Z.push_back(4.0 + d);
        f.SegmentCenterDepths.push_back(10.0 + d);
        f.SegmentSpareValues1.push_back(-1.0 - d);
        f.SegmentSpareValues2.push_back(-2.0 - d);
        f.SegmentShortestDistances.push_back(20.0 + d);
        f.SegmentEquivalentDistances.push_back(30.0 + d);
        // Three points here against two for the equivalent spectrum, so swapping the two kinds
        // shows in the list sizes. Each period list must stay as long as its value list.
        f.ShortestSpectrumPeriods.push_back({5.0, 1.0, 0.02 + d});
        f.ShortestSpectrumValues.push_back({100.0 + d, 400.0, 300.0});
        f.EquivalentSpectrumPeriods.push_back({5.0, 0.5 + d});
        f.EquivalentSpectrumValues.push_back({80.0, 250.0 + d});
        f.AttenuationColor.push_back(static_cast<COLORREF>(0x010203 * (k + 1)));
        // Shown on even segments and used on odd ones, so mixing up the two flags is noticed at
        // every index.
        f.AttenuationShown.push_back(k % 2 == 0);
        f.AttenuationUsed.push_back(k % 2 == 1);
        f.ShortestBaseColor.push_back(static_cast<COLORREF>(0x100000 + k));
        f.ShortestBaseShown.push_back(k % 2 == 1);
        f.ShortestBaseChosen.push_back(k == 1);
        f.ShortestSpectrumArea.push_back(500.0 + d);
        f.EquivalentBaseColor.push_back(static_cast<COLORREF>(0x200000 + k));
        f.EquivalentBaseShown.push_back(k % 2 == 0);
        // Only segment 2 is chosen here and only segment 1 in the shortest-distance list, so a
        // test needs at least three segments to see both.
        f.EquivalentBaseChosen.push_back(k == 2);
        f.EquivalentSpectrumArea.push_back(600.0 + d);
        f.ShortestAdjustBaseShown.push_back(k % 2 == 1);
        f.EquivalentAdjustBaseShown.push_back(k % 2 == 0);
    }
    return f;
}

}  // namespace zentrel_test
