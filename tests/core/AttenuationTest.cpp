/*
 * Checks that attenuation coefficients are looked up by formula name and kind and then turned into
 * response spectra for fault segments. Small tables built in memory go through the lookup, and the
 * resulting coefficients go into the shortest-distance and equivalent-distance equations, whose
 * values are compared with hand-worked numbers. Later tests run the same path from whole fault
 * records, from a document with a recording shell, and from the CSV tables in the DamCoef folder.
 * Two conventions run through all of it: kind 0 feeds the shortest-distance equation and kind 1
 * the equivalent-distance one, and spectra come out with the longest period first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/Attenuation.h"
#include "core/DocumentFixture.h"
#include "document/FaultRecord.h"
#include "document/SystemTables.h"
#include "document/TessvanDoc.h"
#include "TestPaths.h"

namespace {

// Rows are written as positional initialisers, so the member order matters: after the four type
// factors come a, b, h, k, e, c, d, with e ahead of c. In {0.5, 1.3, 0, 0, 0, 0.6, -0.05, 0.008,
// 0.003, 0.0002, 0.4, 0.006} the 0.0002 is e, the 0.4 is c and the 0.006 is d.
struct Row {
    double period, fa, fb, fc, fd, a, b, h, k, e, c, d;
};

// Turns rows into the table's parallel columns. Each row pushes one entry to every column, so
// index i means the same row in all of them; a column added here must be pushed in the same loop.
CAttenuationTable MakeTable(const std::string& name, int kind, const std::vector<Row>& rows)
{
    CAttenuationTable t;
    t.FormulaName = name;
    t.Kind = kind;
    for (const Row& r : rows) {
        t.ColumnPeriod.push_back(r.period);
        t.ColumnTypeA.push_back(r.fa);
        t.ColumnTypeB.push_back(r.fb);
        t.ColumnTypeC.push_back(r.fc);
        t.ColumnTypeD.push_back(r.fd);
        t.ColumnMagnitude.push_back(r.a);
        t.ColumnMagnitudeSquare.push_back(r.b);
        t.ColumnDepth.push_back(r.h);
        t.ColumnDistance.push_back(r.k);
        t.ColumnDepthDistance.push_back(r.e);
        t.ColumnConstant.push_back(r.c);
        t.ColumnNearSource.push_back(r.d);
    }
    return t;
}

// Sends the rows through the real lookup as a kind 0 table and returns that half of the result.
// Tests pass these coefficients to both equations, since each equation works on whatever
// coefficients it is given. The lookup takes the kind 1 output before the kind 0 one.
AttenuationCoefficients Coefficients(const std::vector<Row>& rows)
{
    AttenuationCoefficients kind1, kind0;
    EXPECT_TRUE(FindAttenuationCoefficients("f", {MakeTable("f", 0, rows)}, kind1, kind0));
    return kind0;
}

// Meant for one-row coefficients. Any other number of values becomes NAN, which fails every
// EXPECT_NEAR, so a missing spectrum cannot pass as a number.
double Shortest(const AttenuationCoefficients& c, const std::string& type, double m, double depth, double x)
{
    std::vector<double> p, v;
    ComputeShortestDistanceSpectrum(c, type, m, depth, x, p, v);
    return v.size() == 1 ? v[0] : NAN;
}

double Equivalent(const AttenuationCoefficients& c, const std::string& type, double m, double depth, double x)
{
    std::vector<double> p, v;
    ComputeEquivalentDistanceSpectrum(c, type, m, depth, x, p, v);
    return v.size() == 1 ? v[0] : NAN;
}

}  // namespace

TEST(Attenuation, BothEquationsWithEveryTerm)
{
    const auto c = Coefficients({{0.5, 1.3, 0, 0, 0, 0.6, -0.05, 0.008, 0.003, 0.0002, 0.4, 0.006}});
    // The base-10 logarithm is log10(1.3) + 0.6*6.5 - 0.05*1.5^2 + 0.008*12 + 0.4 - (0.003 +
    // 0.0002*12)*25 - log10(25 + 0.006*10^3.25), about 2.7101, which gives 513.03.
    EXPECT_NEAR(Shortest(c, "A", 6.5, 12.0, 25.0), 513.0316780167851, 1e-9);
    // Two terms change here: the squared term uses 6.5 - 6 = 0.5, and the near-source term is
    // added unscaled as log10(25 + 0.006). The logarithm becomes about 2.9644, hence 921.30.
    EXPECT_NEAR(Equivalent(c, "A", 6.5, 12.0, 25.0), 921.2958724608695, 1e-9);

    // The near-source term is scaled by 10^(M/2) only in the shortest-distance equation.
    const auto near = Coefficients({{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}});
    // With M = 6 the denominator is 9 + 1*10^3 = 1009, against 9 + 1 = 10 in the next check.
    EXPECT_NEAR(Shortest(near, "A", 6.0, 0, 9.0), 2.0 / 1009.0, 1e-15);
    EXPECT_NEAR(Equivalent(near, "A", 6.0, 0, 9.0), 2.0 / 10.0, 1e-15);
}

TEST(Attenuation, SquaredMagnitudeTermStartsAboveFiveAndSix)
{
    // With b = 0.4 against b = 0 the ratio of the values is 10^(0.4 (M - M0)^2) above M0.
    const auto withB = Coefficients({{1, 1, 0, 0, 0, 0.3, 0.4, 0.01, 0.002, 0.0001, 0.2, 0.01}});
    // Differs from withB in b alone, so every other term cancels in the ratio.
    const auto noB = Coefficients({{1, 1, 0, 0, 0, 0.3, 0.0, 0.01, 0.002, 0.0001, 0.2, 0.01}});
    struct Case {
        double m, shortestRatio, equivalentRatio;
    };
    // M = 5 and M = 6 sit exactly on the two thresholds. M = 4 shows that the term is switched off
    // below them: squaring without that condition would give 10^0.4 in the shortest column instead
    // of 1. At 6.5 the offsets are 1.5 and 0.5, squared 2.25 and 0.25.
    const Case cases[] = {
        {5.0, 1.0, 1.0},
        {5.5, std::pow(10.0, 0.4 * 0.25), 1.0},
        {6.0, std::pow(10.0, 0.4 * 1.0), 1.0},
        {6.5, std::pow(10.0, 0.4 * 2.25), std::pow(10.0, 0.4 * 0.25)},
        {4.0, 1.0, 1.0},
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(Shortest(withB, "A", k.m, 10, 20) / Shortest(noB, "A", k.m, 10, 20), k.shortestRatio, 1e-12) << k.m;
        EXPECT_NEAR(Equivalent(withB, "A", k.m, 10, 20) / Equivalent(noB, "A", k.m, 10, 20), k.equivalentRatio, 1e-12)
            << k.m;
    }
}

// The rows are stored with ascending periods while the expected curves descend, so this covers
// both the choice of factor column and the reversal.
TEST(Attenuation, TypeColumnsAndDescendingPeriods)
{
    // Only the factor differs per row and type; X = 10 and nothing else gives SA = F / 10.
    const auto c = Coefficients({
        {0.1, 1, 10, 100, 1000, 0, 0, 0, 0, 0, 0, 0},
        {0.5, 2, 20, 200, 2000, 0, 0, 0, 0, 0, 0, 0},
        {1.0, 3, 30, 300, 3000, 0, 0, 0, 0, 0, 0, 0},
    });
    struct Case {
        std::string type;
        std::vector<double> values;
    };
    // Type names must match exactly: lower case, a trailing blank, an empty text and an unknown
    // letter each give no spectrum. For "A" the first value is 3 / 10, from the last row at period
    // 1.0.
    const Case cases[] = {
        {"A", {0.3, 0.2, 0.1}}, {"B", {3, 2, 1}}, {"C", {30, 20, 10}}, {"D", {300, 200, 100}},
        {"a", {}}, {"", {}}, {"A ", {}}, {"E", {}},
    };
    for (const Case& k : cases) {
        std::vector<double> p, v;
        ComputeShortestDistanceSpectrum(c, k.type, 7.0, 5.0, 10.0, p, v);
        ASSERT_EQ(v.size(), k.values.size()) << k.type;
        for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], k.values[i], 1e-12) << k.type;
        if (!v.empty()) {
            // Periods must be reversed together with the values, or each value would belong to the
            // wrong period.
            EXPECT_EQ(p, (std::vector<double>{1.0, 0.5, 0.1}));
        }
    }

    // A list that already descends has to stay as it is; reversing it unconditionally would put
    // the short periods first.
    std::vector<double> p{3, 2, 1}, v{30, 20, 10};
    ReverseIfAscending(p, v);
    EXPECT_EQ(p, (std::vector<double>{3, 2, 1}));
    p = {1, 2, 3};
    v = {10, 20, 30};
    ReverseIfAscending(p, v);
    EXPECT_EQ(p, (std::vector<double>{3, 2, 1}));
    EXPECT_EQ(v, (std::vector<double>{30, 20, 10}));
    p = {};
    v = {};
    ReverseIfAscending(p, v);
    EXPECT_TRUE(p.empty());
}

TEST(Attenuation, FormulaTablesAreFoundByNameAndKind)
{
    const std::string h = "(水平)H20ダム距離減衰", v = "(鉛直)H20ダム距離減衰";
    const Row r1{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Row r2{2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Row r3{3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Row r4{4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Row r5{5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Each table's single period serves as its identity, so the checks below can tell which table
    // was picked. The kind 7 table carries another name and must not disturb lookups of h or v.
    std::vector<CAttenuationTable> tables = {MakeTable(h, 0, {r1}), MakeTable(v, 0, {r2}), MakeTable(h, 1, {r3}),
                                             MakeTable(v, 1, {r4}), MakeTable(h, 0, {r5}), MakeTable("other", 7, {r1})};
    AttenuationCoefficients kind1, kind0;
    ASSERT_TRUE(FindAttenuationCoefficients(v, tables, kind1, kind0));
    EXPECT_EQ(kind0.Period, std::vector<double>{2});
    EXPECT_EQ(kind1.Period, std::vector<double>{4});
    ASSERT_TRUE(FindAttenuationCoefficients(h, tables, kind1, kind0));
    EXPECT_EQ(kind0.Period, std::vector<double>{5});  // the later table of the same kind wins
    EXPECT_EQ(kind1.Period, std::vector<double>{3});
    // The trailing blank makes this a different name. Finding no table still counts as success,
    // but both outputs are cleared, so the periods 5 and 3 from the previous lookup do not linger.
    ASSERT_TRUE(FindAttenuationCoefficients("(水平)H20ダム距離減衰 ", tables, kind1, kind0));
    EXPECT_TRUE(kind0.Period.empty());
    EXPECT_TRUE(kind1.Period.empty());

    // An unexpected kind under the requested name makes the lookup fail, although valid tables of
    // kinds 0 and 1 are present too.
    tables.push_back(MakeTable(h, 2, {r1}));
    // A marker value, to show that a failed lookup leaves this output untouched.
    kind0.Period = {42};
    EXPECT_FALSE(FindAttenuationCoefficients(h, tables, kind1, kind0));
    EXPECT_EQ(kind0.Period, std::vector<double>{42});
    std::vector<CFaultRecord> faults(1);
    // With one segment a successful run would leave one entry per list, so the empty list below
    // proves that nothing was written.
    faults[0].SegmentCount = 1;
    EXPECT_FALSE(ComputeAttenuationSpectra(faults, h, tables));
    EXPECT_TRUE(faults[0].ShortestSpectrumPeriods.empty());
}

TEST(Attenuation, FaultRecordsGetEmptySpectraWhereTheInputsCannotGiveOne)
{
    const std::string name = "(水平)H20ダム距離減衰";
    // All four factors are equal, so a segment's type matters only by being known or unknown.
    const Row row{0.5, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<CAttenuationTable> tables = {MakeTable(name, 0, {row}), MakeTable(name, 1, {row})};

    CFaultRecord fault;
    fault.Magnitude = "7.0";
    // The count exceeds the length of some lists below on purpose: there are five centre depths
    // and four equivalent distances, so the last segments lack inputs.
    fault.SegmentCount = 6;
    fault.SegmentEarthquakeTypes = {"A", "B", "A", "Z", "A", "A"};
    fault.SegmentCenterDepths = {5, 5, 5, 5, 5};
    fault.SegmentShortestDistances = {10, 0, -3, 10, 10, 10};
    fault.SegmentEquivalentDistances = {20, 0, 20, 20};
    fault.ShortestSpectrumPeriods = {{9.0}};  // replaced
    std::vector<CFaultRecord> faults = {fault};
    ASSERT_TRUE(ComputeAttenuationSpectra(faults, name, tables));
    const CFaultRecord& f = faults[0];
    // Each list keeps one entry per segment even where no curve exists, so a segment index stays
    // valid across all four.
    for (const auto* curves : {&f.ShortestSpectrumPeriods, &f.ShortestSpectrumValues, &f.EquivalentSpectrumPeriods,
                               &f.EquivalentSpectrumValues})
        ASSERT_EQ(curves->size(), 6u);
    struct Expect {
        std::vector<double> shortest, equivalent;
    };
    const Expect expected[] = {
        {{0.2}, {0.1}},  // 2 / 10 and 2 / 20
        {{}, {}},        // distance 0 and no near-source term: log10(0)
        {{}, {0.1}},     // negative distance
        {{}, {}},        // unknown earthquake type
        {{0.2}, {}},     // no equivalent distance
        {{}, {}},        // no centre depth
    };
    for (std::size_t s = 0; s < 6; ++s) {
        ASSERT_EQ(f.ShortestSpectrumValues[s].size(), expected[s].shortest.size()) << s;
        ASSERT_EQ(f.EquivalentSpectrumValues[s].size(), expected[s].equivalent.size()) << s;
        ASSERT_EQ(f.ShortestSpectrumPeriods[s].size(), expected[s].shortest.size()) << s;
        for (std::size_t i = 0; i < expected[s].shortest.size(); ++i)
            EXPECT_NEAR(f.ShortestSpectrumValues[s][i], expected[s].shortest[i], 1e-12) << s;
        for (std::size_t i = 0; i < expected[s].equivalent.size(); ++i)
            EXPECT_NEAR(f.EquivalentSpectrumValues[s][i], expected[s].equivalent[i], 1e-12) << s;
    }

    // A negative count acts as no segments, and an unusable magnitude is not an error: the call
    // succeeds with empty lists.
    CFaultRecord odd;
    odd.SegmentCount = -2;
    odd.Magnitude = "nan";
    std::vector<CFaultRecord> oddList = {odd};
    EXPECT_TRUE(ComputeAttenuationSpectra(oddList, name, tables));
    EXPECT_TRUE(oddList[0].ShortestSpectrumPeriods.empty());
}

TEST(Attenuation, DocumentUsesItsSelectedFormulaAndStopsOnABrokenTable)
{
    const std::string h = "(水平)H20ダム距離減衰", v = "(鉛直)H20ダム距離減衰";
    // The factors 2 and 4 tell the formulas apart: at distance 10 the horizontal tables would give
    // 0.2, the selected vertical ones 0.4.
    const Row horizontal{0.5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Row vertical{0.5, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Declared before the document, which is handed its address, so that it is destroyed after it.
    zentrel_test::CRecordingShell shell;
    CTessvanDoc doc(&shell);
    doc.AttenuationTables = {MakeTable(h, 0, {horizontal}), MakeTable(h, 1, {horizontal}), MakeTable(v, 0, {vertical}),
                             MakeTable(v, 1, {vertical})};
    doc.AttenuationFormulaName = v;
    CFaultRecord fault;
    fault.Magnitude = "7";
    fault.SegmentCount = 1;
    fault.SegmentEarthquakeTypes = {"A"};
    fault.SegmentCenterDepths = {10};
    fault.SegmentShortestDistances = {10};
    fault.SegmentEquivalentDistances = {40};
    doc.FaultRecords = {fault};
    // Cleared so that the modified state seen afterwards can only come from the computation.
    doc.SetModifiedFlag(false);
    ASSERT_TRUE(ComputeAttenuationSpectra(doc));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(doc.FaultRecords[0].ShortestSpectrumValues.size(), 1u);
    ASSERT_EQ(doc.FaultRecords[0].EquivalentSpectrumValues.size(), 1u);
    ASSERT_EQ(doc.FaultRecords[0].ShortestSpectrumValues[0].size(), 1u);
    ASSERT_EQ(doc.FaultRecords[0].EquivalentSpectrumValues[0].size(), 1u);
    EXPECT_NEAR(doc.FaultRecords[0].ShortestSpectrumValues[0][0], 4.0 / 10.0, 1e-12);  // the vertical tables
    EXPECT_NEAR(doc.FaultRecords[0].EquivalentSpectrumValues[0][0], 4.0 / 40.0, 1e-12);
    EXPECT_TRUE(shell.ExitCodes.empty());

    doc.AttenuationTables.push_back(MakeTable(v, 3, {vertical}));
    // Restores a record without spectra; otherwise the curves of the first run would hide whether
    // the failing run wrote any.
    doc.FaultRecords = {fault};
    EXPECT_FALSE(ComputeAttenuationSpectra(doc));
    EXPECT_EQ(shell.Messages, std::vector<std::string>{"ダム距離減衰式の係数取得においてエラーが発生しました。"});
    EXPECT_EQ(shell.MessageIcons, std::vector<EMessageIcon>{EMessageIcon::None});
    // The shell records the exit request, so the test can go on to check that the record stayed
    // empty.
    EXPECT_EQ(shell.ExitCodes, std::vector<int>{1});
    EXPECT_TRUE(doc.FaultRecords[0].ShortestSpectrumValues.empty());
}

TEST(Attenuation, ShippedTablesMatchIndependentlyComputedSpectra)
{
    // Segment (type, M, D, distance) through each shipped table; values at 5 s, 0.4 s and
    // 0.02 s (rows 0, 20 and 39 once stored long to short) were computed apart from this code.
    struct Case {
        const char* file;
        const char* type;
        double m, depth, distance;
        double at5s, at04s, at002s;
    };
    // Two rows use distance 0 and still expect finite values, which requires a near-source term
    // above zero in those tables; without it log10(0) would leave the spectrum empty.
    const Case cases[] = {
        {"H20_MinDis_H.csv", "A", 5.0, 8.0, 12.0, 7.09761778201437, 130.5684017865581, 83.23708990178035},
        {"H20_MinDis_H.csv", "B", 5.5, 10.0, 3.0, 36.09291707468348, 627.2833406139109, 393.7043866313489},
        {"H20_MinDis_H.csv", "D", 6.5, 15.0, 40.0, 11.51014605128081, 145.6972767532223, 83.82680900458392},
        {"H20_MinDis_V.csv", "C", 7.3, 6.0, 0.0, 41.08064585627742, 491.8606312400921, 278.70878805926145},
        {"H20_Ehd_H.csv", "A", 5.0, 8.0, 12.0, 3.2175610697373855, 60.32429826955517, 38.65726091971163},
        {"H20_Ehd_H.csv", "B", 5.5, 10.0, 3.0, 15.778089969856671, 279.47064558789106, 176.32045511520295},
        {"H20_Ehd_V.csv", "D", 6.5, 15.0, 40.0, 4.293662416972832, 55.38708329866567, 32.0329175328526},
        {"H20_Ehd_V.csv", "C", 7.3, 6.0, 0.0, 157.7356820327507, 1924.7518599359464, 1096.326338765691},
    };
    for (const Case& c : cases) {
        CAttenuationTable table;
        ASSERT_TRUE(ReadAttenuationTable((zentrel_test::ProgramDir() / "DamCoef" / c.file).string(), table).ok) << c.file;
        AttenuationCoefficients kind1, kind0;
        ASSERT_TRUE(FindAttenuationCoefficients(table.FormulaName, {table}, kind1, kind0));
        std::vector<double> p, v;
        // The kind read from the file decides both the equation and which of the two outputs holds
        // the coefficients; the other output has no rows.
        if (table.Kind == 0)
            ComputeShortestDistanceSpectrum(kind0, c.type, c.m, c.depth, c.distance, p, v);
        else
            ComputeEquivalentDistanceSpectrum(kind1, c.type, c.m, c.depth, c.distance, p, v);
        ASSERT_EQ(v.size(), 40u) << c.file << c.type;
        EXPECT_EQ(p[0], 5.0);
        EXPECT_EQ(p[20], 0.4);
        EXPECT_EQ(p[39], 0.02);
        // The tolerance is relative, because the expected values range from about 3 to 1925.
        EXPECT_NEAR(v[0], c.at5s, 1e-10 * c.at5s) << c.file << c.type;
        EXPECT_NEAR(v[20], c.at04s, 1e-10 * c.at04s) << c.file << c.type;
        EXPECT_NEAR(v[39], c.at002s, 1e-10 * c.at002s) << c.file << c.type;
    }

    // A magnitude or distance so large that a term runs out of range gives no spectrum, not
    // a row of zeros.
    AttenuationCoefficients kind1, kind0;
    CAttenuationTable table;
    ASSERT_TRUE(ReadAttenuationTable((zentrel_test::ProgramDir() / "DamCoef" / "H20_MinDis_H.csv").string(), table).ok);
    ASSERT_TRUE(FindAttenuationCoefficients(table.FormulaName, {table}, kind1, kind0));
    // Squaring 1e308 - 5 exceeds the largest double, about 1.8e308, and the infinite distance
    // enters the equation directly.
    for (const auto& [m, x] : std::vector<std::pair<double, double>>{{1e308, 10.0}, {7.0, INFINITY}}) {
        std::vector<double> p, v;
        ComputeShortestDistanceSpectrum(kind0, "A", m, 10.0, x, p, v);
        EXPECT_TRUE(p.empty() && v.empty()) << m << " " << x;
    }
}
