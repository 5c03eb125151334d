/*
 * Checks how a fault record keeps its segment count and its parallel per-segment lists in step
 * when it is cleared, copied, shortened, or given a count that disagrees with its lists. Sample
 * records come from MakeSampleFault, whose first argument is the number of segments, and are then
 * compared whole with == or list by list. The last test passes a record on to CTessvanDoc and
 * ComputeAttenuationSpectra, which must go by the held count instead of the stored one. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "compute/Attenuation.h"
#include "core/DocumentFixture.h"
#include "core/SampleRecords.h"
#include "document/FaultRecord.h"
#include "document/TessvanDoc.h"

using zentrel_test::MakeSampleFault;

TEST(FaultRecord, NewAndClearedRecordsAreEmpty)
{
    // Also the yardstick for Clear() below: a cleared record must compare equal to a newly built
    // one.
    const CFaultRecord empty;
    EXPECT_EQ(empty.SegmentCount, 0);
    EXPECT_TRUE(empty.Name.empty());
    EXPECT_TRUE(empty.SegmentCorner4Z.empty());
    EXPECT_TRUE(empty.EquivalentAdjustBaseShown.empty());

    // A copy is independent of the record it came from.
    CFaultRecord original = MakeSampleFault(3);
    // Taken before Clear(). If the two records shared their lists, clearing the original would
    // empty them here too, and the comparison with a fresh sample would fail.
    const CFaultRecord copy = original;
    original.Clear();
    EXPECT_EQ(original, empty);
    EXPECT_EQ(copy, MakeSampleFault(3));
    EXPECT_EQ(copy.SegmentCount, 3);
}

TEST(FaultRecord, RemoveSegmentShiftsEveryDescriptiveListAndKeepsCurves)
{
    CFaultRecord f = MakeSampleFault(3);
    // The middle flag differs from its neighbours, so wrongly removing entry 1 would leave {true,
    // true} and show up in the comparison with before.
    f.SegmentSpareFlags = {true, false, true};
    const CFaultRecord before = f;
    // Removing the middle of three segments tests both sides at once: entry 0 must stay where it
    // is, and entry 2 must move down by one.
    f.RemoveSegment(1);

    EXPECT_EQ(f.SegmentCount, 2);
    // The former segment 2 now sits at index 1 in every per-segment list.
    EXPECT_EQ(f.SegmentEarthquakeTypes, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(f.SegmentLongitudes, (std::vector<std::string>{"137.0", "137.2"}));
    EXPECT_EQ(f.SegmentDips, (std::vector<std::string>{"40", "42"}));
    EXPECT_EQ(f.SegmentCorner1X, (std::vector<double>{137.0, 139.0}));
    EXPECT_EQ(f.SegmentCorner4Z, (std::vector<double>{4.0, 6.0}));
    EXPECT_EQ(f.SegmentCenterDepths, (std::vector<double>{10.0, 12.0}));
    EXPECT_EQ(f.SegmentShortestDistances, (std::vector<double>{20.0, 22.0}));
    EXPECT_EQ(f.SegmentEquivalentDistances, (std::vector<double>{30.0, 32.0}));
    EXPECT_EQ(f.AttenuationColor, (std::vector<COLORREF>{0x010203, 0x030609}));
    EXPECT_EQ(f.ShortestBaseColor, (std::vector<COLORREF>{0x100000, 0x100002}));
    EXPECT_EQ(f.EquivalentBaseColor, (std::vector<COLORREF>{0x200000, 0x200002}));
    EXPECT_EQ(f.EquivalentBaseChosen, (std::vector<bool>{false, true}));
    EXPECT_EQ(f.ShortestSpectrumArea, (std::vector<double>{500.0, 502.0}));
    EXPECT_EQ(f.EquivalentSpectrumArea, (std::vector<double>{600.0, 602.0}));
    // For these seven flag lists the length is enough; the values of EquivalentBaseChosen above
    // already show which entry went.
    for (const auto* flags : {&f.AttenuationShown, &f.AttenuationUsed, &f.ShortestBaseShown,
                              &f.ShortestBaseChosen, &f.EquivalentBaseShown,
                              &f.ShortestAdjustBaseShown, &f.EquivalentAdjustBaseShown})
        EXPECT_EQ(flags->size(), 2u);
    // Spare lists and curves are not per-segment descriptions: untouched.
    EXPECT_EQ(f.SegmentSpareValues1, before.SegmentSpareValues1);
    EXPECT_EQ(f.SegmentSpareValues2, before.SegmentSpareValues2);
    EXPECT_EQ(f.SegmentSpareFlags, before.SegmentSpareFlags);
    // The curve lists keep their old length while SegmentCount drops to 2, so after a removal a
    // curve index no longer matches the segment index from the removed position on.
    EXPECT_EQ(f.ShortestSpectrumPeriods, before.ShortestSpectrumPeriods);
    EXPECT_EQ(f.EquivalentSpectrumValues, before.EquivalentSpectrumValues);
}

TEST(FaultRecord, OutOfRangeSegmentsChangeNothingAndReadEmpty)
{
    // With three segments the valid indexes are 0 to 2, so 3 is the first one past the end. Each
    // index gets a fresh record, so one failure can't affect the next.
    for (int bad : {-1, 3, 1000}) {
        CFaultRecord f = MakeSampleFault(3);
        f.RemoveSegment(bad);
        EXPECT_EQ(f, MakeSampleFault(3)) << bad;
        EXPECT_TRUE(f.GetShortestSpectrumPeriods(bad).empty());
        EXPECT_TRUE(f.GetEquivalentSpectrumValues(bad).empty());
    }
    // Lists shorter than the segment count (as a loaded file may have) are left alone.
    CFaultRecord f = MakeSampleFault(3);
    f.SegmentDips.resize(1);
    // Index 2 is valid for the count but lies past the single dip. The count still falls from 3 to
    // 2 and the full lists lose their last entry, while the short list keeps "40".
    f.RemoveSegment(2);
    EXPECT_EQ(f.SegmentCount, 2);
    EXPECT_EQ(f.SegmentDips, (std::vector<std::string>{"40"}));
    EXPECT_EQ(f.SegmentLongitudes.size(), 2u);

    const CFaultRecord g = MakeSampleFault(2);
    // The counterpart to the empty answers above: index 1 is the last valid one of two segments
    // and returns that segment's own periods.
    EXPECT_EQ(g.GetShortestSpectrumPeriods(1), (std::vector<double>{5.0, 1.0, 1.02}));
}

TEST(FaultRecord, AppendedColoursAreBlack)
{
    CFaultRecord f;
    f.AppendAttenuationColor();
    f.AppendShortestBaseColor();
    // The second call for this list alone gives it a different length from the other two, so an
    // append that went to the wrong list would be noticed.
    f.AppendShortestBaseColor();
    f.AppendEquivalentBaseColor();
    EXPECT_EQ(f.AttenuationColor, (std::vector<COLORREF>{0}));
    EXPECT_EQ(f.ShortestBaseColor, (std::vector<COLORREF>{0, 0}));
    EXPECT_EQ(f.EquivalentBaseColor, (std::vector<COLORREF>{0}));
}

// A project file stores SegmentCount apart from the lists it counts, so the count can say
// anything. What loops and allocates over the segments stays within the lists held.
TEST(FaultRecord, StoredSegmentCountIsHeldWithinTheLists)
{
    struct Case {
        std::int32_t stored;
        std::size_t longestList;  // the sample fault's lists cut to this length
        // Expected result: the stored count, but never below 0 nor above the longest list. A
        // stored 2'000'000'000 with lists of 3 gives 3, a stored 2 with lists of 3 gives 2, and -5
        // gives 0.
        int held;
    };
    const Case cases[] = {
        {3, 3, 3}, {2'000'000'000, 3, 3}, {INT32_MAX, 1, 1}, {2, 3, 2}, {0, 3, 0}, {-5, 3, 0}, {INT32_MIN, 3, 0},
        {7, 0, 0},
    };
    for (const Case& c : cases) {
        CFaultRecord f = MakeSampleFault(3, "甲");
        f.SegmentCount = c.stored;
        // The min keeps resize from growing a list that is already shorter than the limit. The
        // lambda is generic because the lists hold different element types.
        auto cut = [&](auto&... lists) { (lists.resize(std::min(lists.size(), c.longestList)), ...); };
        cut(f.SegmentEarthquakeTypes, f.SegmentLongitudes, f.SegmentLatitudes, f.SegmentDepths, f.SegmentLengths,
            f.SegmentWidths, f.SegmentStrikes, f.SegmentDips, f.SegmentCorner1X, f.SegmentCorner2X, f.SegmentCorner3X,
            f.SegmentCorner4X, f.SegmentCorner1Y, f.SegmentCorner2Y, f.SegmentCorner3Y, f.SegmentCorner4Y,
            f.SegmentCorner1Z, f.SegmentCorner2Z, f.SegmentCorner3Z, f.SegmentCorner4Z, f.SegmentCenterDepths,
            f.SegmentSpareValues1, f.SegmentSpareValues2, f.SegmentShortestDistances, f.SegmentEquivalentDistances,
            f.ShortestSpectrumPeriods, f.ShortestSpectrumValues, f.EquivalentSpectrumPeriods,
            f.EquivalentSpectrumValues, f.AttenuationColor, f.AttenuationShown, f.AttenuationUsed,
            f.ShortestBaseColor, f.ShortestBaseShown, f.ShortestBaseChosen, f.ShortestSpectrumArea,
            f.EquivalentBaseColor, f.EquivalentBaseShown, f.EquivalentBaseChosen, f.EquivalentSpectrumArea,
            f.SegmentSpareFlags, f.ShortestAdjustBaseShown, f.EquivalentAdjustBaseShown);
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(f.HeldSegmentCount(), c.held);

        // The document answers with the held count, and the attenuation spectra are
        // computed for the held segments only.
        CTessvanDoc doc;
        // Both records go by the same name, and the first has no segments. A lookup by name that
        // stopped at the first match would answer 0 where the second record holds, say, 3.
        doc.FaultRecords = {CFaultRecord(), f};
        doc.FaultRecords[0].Name = "甲";
        EXPECT_EQ(doc.GetSegmentCount(1), c.held);
        EXPECT_EQ(doc.GetSegmentCountByName("甲"), c.held);
        const std::string formula = "(水平)H20ダム距離減衰";
        CAttenuationTable kind0, kind1;
        // Two one-row tables, one of each kind, both carrying the formula name that the call asks
        // for, so the computation has data to work with.
        for (CAttenuationTable* t : {&kind0, &kind1}) {
            t->FormulaName = formula;
            t->Kind = t == &kind1 ? 1 : 0;
            for (auto* column : t->Columns()) column->push_back(1.0);
        }
        ASSERT_TRUE(ComputeAttenuationSpectra(doc.FaultRecords, formula, {kind0, kind1}));
        // An upper bound, not an exact size: in each case held is at most longestList, so the
        // limit is the length the lists were cut to. A loop over the stored count would go far
        // past it, or never get here.
        EXPECT_LE(doc.FaultRecords[1].ShortestSpectrumPeriods.size(), std::max<std::size_t>(c.longestList, c.held));
        EXPECT_LE(doc.FaultRecords[1].EquivalentSpectrumValues.size(), std::max<std::size_t>(c.longestList, c.held));
    }
}
