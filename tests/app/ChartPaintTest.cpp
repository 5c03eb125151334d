// Painting a page's chart draws what the document holds: no spectrum is computed and nothing
// of the document changes, whatever graph the chart shows and whatever spectrum is missing.
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "document/TessvanDoc.h"
#include "charts/ChartPanel.h"
#include "pages/ChartPage.h"
#include "gui/GuiTestApp.h"
#include "gui/ProgressWatch.h"
#include "pages/FrmOrigSeismicWave.h"
#include "pages/FrmRespOrigSeismicWave.h"
#include "pages/FrmRespVisualization.h"
#include "pages/FrmVisualization.h"

using namespace zentrel_test;

namespace {

std::vector<double> Wave(std::size_t n)
{
    std::vector<double> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = 80.0 * std::sin(0.21 * static_cast<double>(i));
    s[3] = kBlankSample;
    return s;
}

// A document whose one wave has no response spectrum yet; it is adopted, adjusted and shown on
// the result pages, as after a fit whose seed spectrum was never drawn.
void FillDocument(CTessvanDoc& doc, std::size_t samples = 128)
{
    doc.Waves.Add("W");
    doc.Waves.SetTimeStep("W", 0.01);
    doc.Waves.SetSamples("W", Wave(samples));
    doc.Waves.SelectCurrent("W");
    doc.Waves.SetSeedChosen("W", true);
    doc.Waves.SetAdjusted("W", true);
    doc.Waves.SetAdjustedSamples("W", Wave(samples));
    doc.Waves.SetAdjustedSpectrumPeriods("W", {1.0, 0.5});
    doc.Waves.SetAdjustedSpectrumValues("W", {100.0, 200.0});
    doc.TargetSpectra.AddSpectrum("T", {1.0, 0.5}, {100.0, 200.0});
    doc.ShowSeedWave = 1;
    doc.ShowAdjustedWave = 1;
}

template <class TPage>
std::unique_ptr<TPage> MakePage(CTessvanDoc& doc)
{
    auto page = std::make_unique<TPage>();
    page->SetDocument(&doc);
    page->InitPage();
    return page;
}

struct SPage {
    const char* Name;
    // Makes the page on the document, ready to paint; gives its three graph-type radios.
    std::function<std::unique_ptr<QWidget>(CTessvanDoc&, QRadioButton* (&)[3])> Make;
};

const SPage kPages[] = {
    {"registration",
     [](CTessvanDoc& doc, QRadioButton* (&radios)[3]) {
         auto page = MakePage<CFrmOrigSeismicWave>(doc);
         page->RefreshPage();
         for (int i = 0; i < 3; ++i) radios[i] = page->Chart.GraphTypeRadios[i].data();
         return std::unique_ptr<QWidget>(std::move(page));
     }},
    {"second-mode seed",
     [](CTessvanDoc& doc, QRadioButton* (&radios)[3]) {
         auto page = MakePage<CFrmRespOrigSeismicWave>(doc);
         page->RefreshPage();
         for (int i = 0; i < 3; ++i) radios[i] = page->Wave().GraphTypeRadios[i].data();
         return std::unique_ptr<QWidget>(std::move(page));
     }},
    {"second-mode result",
     [](CTessvanDoc& doc, QRadioButton* (&radios)[3]) {
         auto page = MakePage<CFrmRespVisualization>(doc);
         page->WorkerSettings.PauseMs = 0;
         EXPECT_TRUE(page->CanEnterPage());
         for (int i = 0; i < 3; ++i) radios[i] = page->Wave().GraphTypeRadios[i].data();
         return std::unique_ptr<QWidget>(std::move(page));
     }},
    {"first-mode result",
     [](CTessvanDoc& doc, QRadioButton* (&radios)[3]) {
         auto page = MakePage<CFrmVisualization>(doc);
         EXPECT_TRUE(page->CanEnterPage());
         for (int i = 0; i < 3; ++i) radios[i] = page->Chart.GraphTypeRadios[i].data();
         return std::unique_ptr<QWidget>(std::move(page));
     }},
};

class ChartPaintTest : public CGuiTest {};

TEST_F(ChartPaintTest, APaintComputesNothingAndChangesNoDocumentState)
{
    for (const SPage& p : kPages) {
        SCOPED_TRACE(p.Name);
        CTessvanDoc doc;
        FillDocument(doc);
        QRadioButton* radios[3] = {};
        const std::unique_ptr<QWidget> page = p.Make(doc, radios);
        page->resize(1000, 700);
        const CWaveRecord before = doc.Waves.Records.front();
        doc.SetModifiedFlag(false);
        for (int type : {0, 1, 2, 1}) {
            SCOPED_TRACE(type);
            radios[type]->setChecked(true);
            page->grab();
            const CWaveRecord& after = doc.Waves.Records.front();
            EXPECT_FALSE(doc.IsModified());
            EXPECT_FALSE(after.SpectrumComputed);
            EXPECT_TRUE(after.SpectrumPeriods.empty());
            EXPECT_TRUE(after.SpectrumValues.empty());
            EXPECT_EQ(after.Samples.size(), before.Samples.size());
            EXPECT_EQ(after.AdjustedSpectrumValues, before.AdjustedSpectrumValues);
        }
    }
}

int CountInChart(QWidget& page, QRgb colour)
{
    const CChartPanel* chart = dynamic_cast<CChartPage&>(page).ChartObject();
    const QWidget* frame = chart->GetChartWindow();
    const QImage img = page.grab(QRect(frame->mapTo(&page, QPoint(0, 0)), frame->size())).toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
    return n;
}

TEST_F(ChartPaintTest, TheFourierChartIsComputedWhenChosenLongWavesOnAWorker)
{
    const QRgb red = qRgb(255, 0, 0);
    const QString dialog = QString::fromUtf8("フーリエスペクトルの計算中です。");
    for (const SPage& p : kPages) {
        // 140 000 samples: a job long enough for the worker on every page.
        for (std::size_t n : {std::size_t{128}, std::size_t{140000}}) {
            SCOPED_TRACE(std::string(p.Name) + ", " + std::to_string(n) + " samples");
            CTessvanDoc doc;
            FillDocument(doc, n);
            doc.Waves.Records.front().GraphSettings.FourierColor = MakeRgb(255, 0, 0);
            doc.SeedWaveColor = doc.AdjustedWaveColor = MakeRgb(255, 0, 0);
            QRadioButton* radios[3] = {};
            const std::unique_ptr<QWidget> page = p.Make(doc, radios);
            page->resize(1000, 700);
            const CWaveRecord before = doc.Waves.Records.front();
            doc.SetModifiedFlag(false);

            CProgressWatch watch;
            radios[2]->click();
            EXPECT_EQ(watch.Shown, n > 128 ? QStringList{dialog} : QStringList{});
            EXPECT_GT(CountInChart(*page, red), 20);
            // Chosen again, or the page drawn again: the chart keeps the spectrum.
            radios[0]->click();
            radios[2]->click();
            EXPECT_EQ(watch.Shown.size(), n > 128 ? 1 : 0);
            EXPECT_GT(CountInChart(*page, red), 20);
            // The spectrum is the chart's: the document holds no more than before.
            EXPECT_FALSE(doc.IsModified());
            const CWaveRecord& after = doc.Waves.Records.front();
            EXPECT_FALSE(after.SpectrumComputed);
            EXPECT_EQ(after.AdjustedSpectrumValues, before.AdjustedSpectrumValues);
        }
    }
}

TEST_F(ChartPaintTest, AChangedWaveIsNotComputedByAPaint)
{
    // A wave changed behind the page's back (no handler ran): the Fourier chart shows no
    // spectrum until the page computes it, here when the page is shown again.
    const QRgb red = qRgb(255, 0, 0);
    CTessvanDoc doc;
    FillDocument(doc);
    doc.Waves.Records.front().GraphSettings.FourierColor = MakeRgb(255, 0, 0);
    QRadioButton* radios[3] = {};
    const std::unique_ptr<QWidget> page = kPages[1].Make(doc, radios);
    page->resize(1000, 700);
    radios[2]->click();
    ASSERT_GT(CountInChart(*page, red), 20);

    doc.Waves.SetSamples("W", Wave(200));
    EXPECT_EQ(CountInChart(*page, red), 0);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QApplication::processEvents();  // the computation follows the show on a queued call
    EXPECT_GT(CountInChart(*page, red), 20);
}

}  // namespace
