/*
 * Checks the in-memory wave record and the list that holds such records by name. The record tests
 * fix the values a new record starts with and how its peaks and their times come out of the
 * samples. The list tests build a small list, change it through calls keyed by name, then look
 * both at the getters and at the records themselves, because names may repeat and a getter alone
 * would show just the first match. Selection is state of the list that the "OfSelected" calls
 * depend on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "document/WaveRecord.h"

TEST(WaveRecord, DefaultsOfBothSettingsBlocks)
{
    // The two settings blocks share a type but start with different period axes: 50 in steps of 5
    // for one, 5 in steps of 1 for the other.
    const CWaveRecord r;
    EXPECT_TRUE(r.Name.empty());
    EXPECT_FALSE(r.SpectrumComputed);
    EXPECT_TRUE(r.SiteWaveShown);
    EXPECT_TRUE(r.BaseShown);
    EXPECT_TRUE(r.AdjustBaseShown);
    EXPECT_TRUE(r.AdjustShown);
    EXPECT_EQ(r.SiteWaveColor, 0u);
    EXPECT_EQ(r.GraphSettings.SpectrumPeriodMax, 50.0);
    EXPECT_EQ(r.GraphSettings.SpectrumPeriodStep, 5.0);
    EXPECT_EQ(r.SpectrumGraphSettings.SpectrumPeriodMax, 5.0);
    EXPECT_EQ(r.SpectrumGraphSettings.SpectrumPeriodStep, 1.0);
    EXPECT_EQ(r.SpectrumGraphSettings.SpectrumLogPeriodMin, 0.01);
    EXPECT_EQ(r.GraphSettings.FourierLogPeriod, 0);
    EXPECT_EQ(r.GraphSettings.SpectrumLogPeriod, 1);
    for (const CGraphSettings* g : {&r.GraphSettings, &r.SpectrumGraphSettings}) {
        EXPECT_EQ(g->TimeColor, 16724530u);
        EXPECT_EQ(g->SpectrumColor, 16724530u);
        EXPECT_EQ(g->FourierColor, 16724530u);
    }
}

TEST(WaveRecord, PeakSamplesSkipOnlyPositiveInfinity)
{
    const double inf = kBlankSample;
    struct Case {
        std::vector<double> samples;
        double max, maxTime, min, minTime;
    };
    // Time is index times step, blanks included: in the first row the 7 at index 2 gives 0.02, and
    // the equal 7 after it does not replace it. Negative infinity still counts as a minimum.
    const Case cases[] = {
        {{inf, 3, 7, 7, -2}, 7, 0.02, -2, 0.04},
        {{inf, 9, 1}, 9, 0.01, 1, 0.02},
        {{-inf, 5}, 5, 0.01, -inf, 0.0},
    };
    for (const auto& c : cases) {
        CWaveRecord r;
        r.TimeStep = 0.01;
        r.Samples = c.samples;
        double v = 0, t = -1;
        r.GetMaxSample(v, t);
        EXPECT_EQ(v, c.max);
        EXPECT_DOUBLE_EQ(t, c.maxTime);
        r.GetMinSample(v, t);
        EXPECT_EQ(v, c.min);
        EXPECT_DOUBLE_EQ(t, c.minTime);
    }
    // With nothing but blanks the value becomes NaN and the time is set to 0, so a caller has to
    // test the value, not the time.
    for (const std::vector<double>& blank : {std::vector<double>{}, std::vector<double>{inf, inf}}) {
        CWaveRecord r;
        r.TimeStep = 0.01;
        r.Samples = blank;
        double v = 0, t = -1;
        r.GetMaxSample(v, t);
        EXPECT_TRUE(std::isnan(v));
        EXPECT_EQ(t, 0.0);
    }
}

TEST(WaveList, DuplicateNamesSettersChangeEveryMatchGettersReadFirst)
{
    CWaveList list;
    // A name that is not found gives the list size, so on an empty list the result is 0 and must
    // be compared with the size before use.
    EXPECT_EQ(list.IndexOf("a"), 0u);
    list.Add("a");
    list.Add("b");
    list.Add("a");
    EXPECT_EQ(list.IndexOf("zzz"), 3u);
    EXPECT_EQ(list.IndexOf("a"), 0u);

    list.SetTimeStep("a", 0.02);
    EXPECT_EQ(list.Records[0].TimeStep, 0.02);
    EXPECT_EQ(list.Records[2].TimeStep, 0.02);
    EXPECT_EQ(list.Records[1].TimeStep, 0.0);

    // Just the second "a" gets samples, which tells first-match reads from every-match writes.
    list.Records[2].Samples = {1, 2, 3};
    EXPECT_TRUE(list.GetSamples("a").empty()) << "getter reads the first match";
    list.SetSample("a", 1, 9);  // only the record long enough changes
    EXPECT_EQ(list.Records[2].Samples[1], 9);
    list.SetSample("a", 3, 5);  // out of range: nothing
    EXPECT_EQ(list.Records[2].Samples.size(), 3u);

    CGraphSettings block;
    block.AccAxisMax = 42;
    list.SetGraphSettings("a", block);
    EXPECT_EQ(list.Records[0].GraphSettings.AccAxisMax, 42);
    EXPECT_EQ(list.Records[2].GraphSettings.AccAxisMax, 500) << "block 1 goes to the first only";
    list.SetSpectrumGraphSettings("a", block);
    EXPECT_EQ(list.Records[0].SpectrumGraphSettings.AccAxisMax, 42);
    EXPECT_EQ(list.Records[2].SpectrumGraphSettings.AccAxisMax, 42);

    CGraphSettings untouched;
    untouched.AccAxisMax = -1;
    list.GetGraphSettings("missing", untouched);
    EXPECT_EQ(untouched.AccAxisMax, -1);

    // Both records named "a" go, leaving one of three.
    list.Remove("a");
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.GetNameAt(0), "b");
    EXPECT_EQ(list.GetNameAt(5), "");
}

TEST(WaveList, ResetsKeepTheOtherHalf)
{
    CWaveList list;
    list.Add("w");
    // The reference is read after both resets, so they must change the record in place.
    auto& g = list.Records[0].GraphSettings;
    g.TimeColor = 1;
    g.AccAxisMax = 7;
    g.ResultColors[0] = 99;
    list.ResetGraphSettings("w");
    EXPECT_EQ(g.TimeColor, 1u);
    EXPECT_EQ(g.AccAxisMax, 500.0);
    g.AccAxisMax = 7;
    list.ResetGraphColors("w");
    EXPECT_EQ(g.TimeColor, kDefaultCurveColor);
    EXPECT_EQ(g.AccAxisMax, 7.0);
    EXPECT_EQ(g.ResultColors[0], 99u);
}

TEST(WaveList, SelectedAndCurrentLookups)
{
    CWaveList list;
    list.AddSpectrum("x", {2, 1}, {10, 30});
    list.AddSpectrum("y", {2, 1}, {50, 40});
    // With nothing current or selected, lookups fall back to empty, zero or false.
    EXPECT_EQ(list.GetCurrentName(), "");
    EXPECT_EQ(list.GetSelectedName(), "");
    EXPECT_EQ(list.GetBaseColorOfSelected(), 0u);
    EXPECT_FALSE(list.GetBaseShownOfSelected());
    EXPECT_EQ(list.GetMaxSpectrumValueOfSelected(), 0.0);

    list.SelectCurrent("y");
    EXPECT_EQ(list.GetCurrentName(), "y");
    list.SetSelected("y", true);
    EXPECT_EQ(list.GetSelectedName(), "y");
    EXPECT_EQ(list.GetMaxSpectrumValueOfSelected(), 50.0);
    EXPECT_EQ(list.GetMaxSpectrumValue("x"), 30.0);
    // The flag lands on "y", the selected record, and leaves "x" alone.
    list.SetBaseChosenOfSelected();
    EXPECT_TRUE(list.GetBaseChosen("y"));
    EXPECT_FALSE(list.GetBaseChosen("x"));
    list.ClearBaseChosen();
    EXPECT_FALSE(list.GetBaseChosenOfSelected());
}
