// The sample inputs shipped under examples/ for a first run of the spectrum-adjustment mode:
// they are in the program's own file formats, load through the pages' readers, and a new
// project with its default adjustment settings takes them to an exported adjusted wave.
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

#include <gtest/gtest.h>

#include "TestPaths.h"
#include "compute/ResponseSpectrum.h"
#include "controls/CellHelpers.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "document/WaveCsv.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"
#include "pages/FrmAdjustSeismicWave.h"
#include "pages/FrmBaseSpectrum.h"
#include "pages/FrmLowerSpectrum.h"
#include "pages/FrmOrigSeismicWave.h"
#include "pages/FrmRespAdjustSpectrum.h"
#include "pages/FrmRespOrigSeismicWave.h"
#include "pages/FrmRespVisualization.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

using namespace zentrel_test;

namespace {

const std::string kSeedName = "サンプル原種波形";
const std::string kTargetName = "サンプル目標スペクトル";

std::filesystem::path SeedFile() { return ExamplesDir() / "seed-wave.csv"; }
std::filesystem::path TargetFile() { return ExamplesDir() / "target-spectrum.csv"; }

std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    EXPECT_TRUE(zplat::ReadTextLines(path.string(), lines)) << path;
    return lines;
}

// Every line of the file ends with CR LF, the last one included.
void ExpectCrLfLines(const std::filesystem::path& path)
{
    const std::string bytes = Bytes(path);
    ASSERT_FALSE(bytes.empty()) << path;
    EXPECT_EQ(bytes.back(), '\n') << path;
    std::size_t bare = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) ++bare;
    EXPECT_EQ(bare, 0u) << path << ": lines without CR";
}

// What the grid does on a user's click of a check cell: toggle it, then report.
void ClickCheck(CSpread7& grid, int col, int row)
{
    const int state = GetCellText(grid, col, row) == "1" ? 0 : 1;
    SetCellCheck(grid, col, row, state);
    emit grid.ButtonClicked(col, row, state);
}

// The largest absolute sample and the largest one outside its half-cycle (the run of
// samples of its sign around it), so a lone spike shows as a ratio far above 1.
std::pair<double, double> PeakAndNextHalfCycle(const std::vector<double>& a)
{
    std::size_t p = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i]) > std::fabs(a[p])) p = i;
    const auto sameSign = [&](std::size_t i) { return a[i] != 0.0 && (a[i] > 0.0) == (a[p] > 0.0); };
    std::size_t lo = p, hi = p;
    while (lo > 0 && sameSign(lo - 1)) --lo;
    while (hi + 1 < a.size() && sameSign(hi + 1)) ++hi;
    double next = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i < lo || i > hi) next = std::max(next, std::fabs(a[i]));
    return {std::fabs(a[p]), next};
}

// Root mean square of (1 - target / response) over the response's periods whose frequency
// lies within the target's, the target read on a straight line between its points over
// frequency; `counted` gets the number of periods taken.
double MisfitToTarget(const std::vector<double>& periods, const std::vector<double>& values,
                      const std::vector<double>& targetPeriods, const std::vector<double>& targetValues,
                      int& counted)
{
    std::vector<std::pair<double, double>> target;  // (frequency, value), frequencies ascending
    for (std::size_t i = 0; i < targetPeriods.size() && i < targetValues.size(); ++i)
        target.emplace_back(1.0 / targetPeriods[i], targetValues[i]);
    std::sort(target.begin(), target.end());
    double sum = 0.0;
    counted = 0;
    if (target.size() < 2) return std::nan("");
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const double f = 1.0 / periods[i];
        if (f < target.front().first || f > target.back().first) continue;
        std::size_t j = 1;
        while (j + 1 < target.size() && target[j].first < f) ++j;
        const auto [f0, v0] = target[j - 1];
        const auto [f1, v1] = target[j];
        const double wanted = v0 + (v1 - v0) * (f - f0) / (f1 - f0);
        const double miss = 1.0 - wanted / values[i];
        sum += miss * miss;
        ++counted;
    }
    return counted > 0 ? std::sqrt(sum / counted) : std::nan("");
}

}  // namespace

TEST(SampleInputs, AreInTheProgramsFileFormats)
{
    ExpectCrLfLines(SeedFile());
    ExpectCrLfLines(TargetFile());

    // The names are CP932 text, which is not UTF-8.
    const std::string seedHeader = Lines(SeedFile()).at(0);
    std::string utf8;
    EXPECT_TRUE(zplat::Cp932ToUtf8(seedHeader, utf8));
    EXPECT_EQ(utf8.substr(0, utf8.find(',')), kSeedName);
    EXPECT_EQ(seedHeader.find(kSeedName), std::string::npos) << "the name must not be stored as UTF-8";

    std::string name, message;
    double step = 0.0;
    std::vector<double> samples;
    ASSERT_TRUE(ReadWaveCsv(SeedFile().string(), name, step, samples, &message)) << message;
    EXPECT_EQ(name, kSeedName);
    EXPECT_EQ(step, 0.01);
    ASSERT_EQ(samples.size(), 6000u) << "60 s at 0.01 s, one sample on every data line";
    EXPECT_EQ(samples.size() + 1, Lines(SeedFile()).size());
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](double a) { return std::isfinite(a); }));
    double peak = 0.0;
    for (double a : samples) peak = std::max(peak, std::fabs(a));
    EXPECT_NEAR(peak, 300.0, 0.001);

    std::vector<double> periods, values;
    ASSERT_TRUE(ReadTargetSpectrumFile(TargetFile().string(), name, periods, values, message)) << message;
    EXPECT_EQ(name, kTargetName);
    ASSERT_EQ(periods.size(), 60u);
    ASSERT_EQ(values.size(), 60u);
    EXPECT_EQ(*std::min_element(periods.begin(), periods.end()), 0.02);
    EXPECT_EQ(*std::max_element(periods.begin(), periods.end()), 5.0);
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double v) { return v > 0.0; }));
}

TEST(SampleInputs, SecondModeAdjustsThemAndExportsThreeFilesWithTheDefaultSettings)
{
    GuiApp();
    CTessvanDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.WorkMode = false;
    // The guide promises convergence with the settings a new project has.
    ASSERT_EQ(doc.IterationCount, 100);
    ASSERT_EQ(doc.Tolerance, 0.05);

    CFrmRespOrigSeismicWave seed;
    CFrmRespAdjustSpectrum target;
    CFrmRespVisualization result;
    for (CWorkPage* page : {static_cast<CWorkPage*>(&seed), static_cast<CWorkPage*>(&target),
                            static_cast<CWorkPage*>(&result)}) {
        page->SetDocument(&doc);
        page->InitPage();
    }
    result.WorkerSettings.PauseMs = 0;
    seed.RefreshPage();
    target.PreparePage();

    CScriptedDialogs dialogs;
    dialogs.ChooseFile(QString::fromStdString(SeedFile().string()));
    seed.ReadButton()->click();
    EXPECT_EQ(doc.GetWaveNameAt(0), kSeedName);
    EXPECT_EQ(doc.Waves.GetSamples(kSeedName).size(), 6000u);

    dialogs.ChooseFile(QString::fromStdString(TargetFile().string()));
    target.ReadButton()->click();
    EXPECT_EQ(doc.GetTargetSpectrumName(), kTargetName);
    EXPECT_EQ(doc.GetTargetSpectrumPeriods(kTargetName).size(), 60u);

    ASSERT_TRUE(result.CanEnterPage()) << (dialogs.Texts().empty() ? "" : dialogs.Texts().back().toStdString());
    // The adjusted wave's own spectrum meets the target within the tolerance.
    std::vector<double> periods, values;
    ComputeAccelerationResponseSpectrum(doc.GetWaveAdjustedSamples(kSeedName), 0.01, periods, values);
    int counted = 0;
    const double misfit = MisfitToTarget(periods, values, doc.GetTargetSpectrumPeriods(kTargetName),
                                         doc.GetTargetSpectrumValues(kTargetName), counted);
    EXPECT_GT(counted, 100);
    EXPECT_LT(misfit, doc.Tolerance);
    const std::size_t adjusted = doc.GetWaveAdjustedSamples(kSeedName).size();
    EXPECT_EQ(adjusted, 8192u) << "the fit works on the wave padded to a power of two";

    CTempDir out;
    dialogs.ChooseFile(QString::fromStdString((out / "adjusted.csv").string()));
    result.ExportAdjustedButton()->click();
    struct SFile {
        const char* File;
        std::string Header;
    };
    for (const SFile& f : {SFile{"adjusted.csv", kSeedName + ", 0.01, 1"},
                           SFile{"adjusted_AccSpec.csv", kSeedName + "_加速度応答スペクトル, 0.01, 1"},
                           SFile{"adjusted_FFT.csv", kSeedName + "_フーリエスペクトル, 0.01, 1"}}) {
        SCOPED_TRACE(f.File);
        const std::vector<std::string> lines = Lines(out / f.File);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(zplat::Cp932ToUtf8Lossy(lines[0]), f.Header);
        ExpectCrLfLines(out / f.File);
    }
    EXPECT_EQ(Lines(out / "adjusted.csv").size(), adjusted + 1);

    // The exported wave is itself a seed-wave file: it reads back with the same samples.
    std::string name;
    double step = 0.0;
    std::vector<double> back;
    ASSERT_TRUE(ReadWaveCsv((out / "adjusted.csv").string(), name, step, back));
    EXPECT_EQ(back.size(), adjusted);
    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Texts().front().toStdString();
    EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
}

TEST(SampleInputs, FirstModeAdjustsTheSeedToTheDefaultLowerLimitWithoutALoneSpike)
{
    // The first walk of the analysis-waveform mode: the sample seed registered, the default
    // lower-limit spectrum of the shipped tables chosen as base, the seed adopted and
    // adjusted with a new project's settings.
    GuiApp();
    CTessvanDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.WorkMode = true;
    CFrmOrigSeismicWave registration;
    CFrmLowerSpectrum lowerLimit;
    CFrmBaseSpectrum base;
    CFrmAdjustSeismicWave adjust;
    for (CWorkPage* page : {static_cast<CWorkPage*>(&registration), static_cast<CWorkPage*>(&lowerLimit),
                            static_cast<CWorkPage*>(&base), static_cast<CWorkPage*>(&adjust)}) {
        page->SetDocument(&doc);
        page->InitPage();
    }
    base.WorkerSettings.PauseMs = 0;
    adjust.WorkerSettings.PauseMs = 0;
    CScriptedDialogs dialogs;

    registration.RefreshPage();
    dialogs.ChooseFile(QString::fromStdString(SeedFile().string()));
    registration.OnReadWaveCsv();
    ASSERT_EQ(doc.GetWaveNames(), std::vector<std::string>{kSeedName});

    lowerLimit.RefreshPage();
    ASSERT_EQ(doc.LowerLimitSpectra.GetSelectedName(), kDefaultLowerLimitName);
    ASSERT_TRUE(base.PreparePage());
    ASSERT_EQ(base.RowCount, 1) << "without the flow's answers only the lower limit is a candidate";
    ClickCheck(*base.CandidateGrid, 7, 1);
    ASSERT_EQ(doc.BaseSpectrumName, kDefaultLowerLimitName);

    ASSERT_TRUE(adjust.CanEnterPage());
    ClickCheck(*adjust.WaveGrid, 7, 1);  // 採用
    ClickCheck(*adjust.WaveGrid, 8, 1);  // 振幅調整
    ASSERT_TRUE(dialogs.Shown.empty()) << dialogs.Texts().front().toStdString();
    ASSERT_TRUE(doc.GetWaveAdjusted(kSeedName)) << "the fit converges";
    // The adjusted wave's own spectrum meets the base within the tolerance.
    std::vector<double> periods, values;
    ComputeAccelerationResponseSpectrum(doc.GetWaveAdjustedSamples(kSeedName), 0.01, periods, values);
    int counted = 0;
    EXPECT_LT(MisfitToTarget(periods, values, doc.LowerLimitSpectra.GetSpectrumPeriods(kDefaultLowerLimitName),
                             doc.LowerLimitSpectra.GetSpectrumValues(kDefaultLowerLimitName), counted),
              doc.Tolerance);
    EXPECT_GT(counted, 100);

    // A design-like wave, not one spike: its largest peak stays within 1.5 times the
    // largest peak of any other half-cycle.
    const auto [peak, next] = PeakAndNextHalfCycle(doc.GetWaveAdjustedSamples(kSeedName));
    EXPECT_LE(peak, 1.5 * next) << "peak " << peak << " gal, next half-cycle " << next << " gal";
    EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
}
