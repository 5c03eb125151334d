// The base-spectrum and amplitude-adjustment pages as the program shows them: the real main
// frame at its default size, the system tables shipped with the program, offscreen. Every
// header, cell and label must show its whole text, and the wave grid must not scroll sideways.
// The tests leave pictures of the pages in the build folder (screenshots/).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <memory>

#include "TestPaths.h"
#include "core/LoopbackHttpServer.h"
#include "app/StartDialogAnswer.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

#include "compute/ResponseSpectrum.h"
#include "controls/CellHelpers.h"
#include "document/TessvanDoc.h"
#include "pages/FrmAdjustSeismicWave.h"
#include "pages/FrmBaseSpectrum.h"
#include "platform/Paths.h"
#include "shell/MainFrame.h"
#include "shell/PageIds.h"
#include "shell/StartDialogs.h"
#include "shell/TessvanApp.h"

namespace fs = std::filesystem;
using zentrel_test::CTempDir;

namespace {

std::vector<double> SmallWave(double frequency)
{
    std::vector<double> a(256);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double t = static_cast<double>(i) * 0.01;
        a[i] = 100.0 * std::exp(-t) * std::sin(2 * M_PI * frequency * t);
    }
    return a;
}

// Where a cell's text goes: the cell less the grid's padding of 3 pixels left and right.
constexpr int kCellPadX = 3;

// Every column header and every text of the grid is shown whole: on one line, or wrapped onto
// lines that all fit inside the cell; and every cell lies inside the grid's window sideways.
void ExpectGridTextsWhole(const CSpread7& grid, const char* what)
{
    const QFontMetrics headerMetrics(grid.horizontalHeader()->font());
    const QFontMetrics fm(grid.font());
    const int viewportWidth = grid.viewport()->width();
    for (int c = 1; c <= grid.MaxCols(); ++c) {
        const QString header = grid.ColHeaderText(c);
        EXPECT_LE(headerMetrics.horizontalAdvance(header) + 4, grid.columnWidth(c - 1))
            << what << " header " << header.toStdString();
        for (int r = 1; r <= grid.MaxRows(); ++r) {
            const QRect cell = grid.visualRect(grid.model()->index(r - 1, c - 1));
            EXPECT_GE(cell.left(), 0) << what << " cell " << c << "," << r;
            EXPECT_LE(cell.right(), viewportWidth - 1) << what << " cell " << c << "," << r;
            if (grid.CellType(c, r) == CSpread7::TypeCheck) continue;
            const QString text = grid.Text(c, r);
            if (text.isEmpty()) continue;
            const int width = cell.width() - 2 * kCellPadX;
            if (fm.horizontalAdvance(text) <= width) continue;
            // Longer than the cell: it must wrap, every line within the cell, all lines in its height.
            EXPECT_TRUE(grid.WordWrap(c, r)) << what << " cut off: " << text.toStdString();
            const QRect lines = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
            EXPECT_LE(lines.width(), width) << what << " " << text.toStdString();
            EXPECT_LE(lines.height(), cell.height()) << what << " " << text.toStdString();
        }
    }
}

// Every visible label and button of the page shows its whole text.
void ExpectLabelsWhole(const QWidget& page)
{
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&page) || label->text().isEmpty() || label->wordWrap()) continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
    }
    for (const QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&page) || button->text().isEmpty()) continue;
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
            << button->text().toStdString();
    }
}

void SaveScreenshot(QWidget& window, const char* name)
{
    const fs::path dir = zentrel_test::ProgramDir().parent_path() / "screenshots";
    fs::create_directories(dir);
    EXPECT_TRUE(window.grab().save(QString::fromStdString((dir / name).string())));
}

class DefaultWindowTest : public zentrel_test::CGuiTest {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        // The system tables exactly as shipped.
        for (const char* dir : {"LowSpec", "DamCoef", "SystemData"})
            fs::copy(zentrel_test::ProgramDir() / dir, m_program / dir, fs::copy_options::recursive);
        zplat::SetProgramFolderForTesting(m_program.Path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(m_settings.Path().string()));
        const std::string refused = "http://127.0.0.1:" + std::to_string(zentrel_test::CLoopbackHttpServer::UnusedPort());
        qputenv("ZENTREL_TILE_URL", QByteArray::fromStdString(refused));
        qputenv("ZENTREL_JSHIS_URL", QByteArray::fromStdString(refused));

        CTessvanApp::SOptions options;
        options.InstanceLockPath = QString::fromStdString((m_program / "instance.lock").string());
        options.SplashMilliseconds = 0;
        options.OnlineProbe = [] { return false; };
        options.EndProcess = [](int) {};
        options.UpdateChecker = [](bool) {};
        m_app = std::make_unique<CTessvanApp>(options);
        // The start dialog: the mode that makes analysis waveforms.
        const auto answer = zentrel_test::AnswerStartDialog(1);
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_EQ(m_app->MainFrame()->size(), QSize(1200, 800));
        Doc = m_app->Document();
    }

    void TearDown() override
    {
        m_app.reset();
        zplat::SetProgramFolderForTesting({});
    }

    void SelectLowerLimit(const std::string& name)
    {
        for (CWaveRecord& r : Doc->LowerLimitSpectra.Records) r.Selected = r.Name == name;
    }

    void Show(int pageId)
    {
        ASSERT_NE(m_app->SwitchPage(pageId), nullptr);
        QApplication::processEvents();
    }

    zentrel_test::CScriptedDialogs Dialogs;
    CTempDir m_program;
    CTempDir m_settings;
    std::unique_ptr<CTessvanApp> m_app;
    CTessvanDoc* Doc = nullptr;
};

TEST_F(DefaultWindowTest, BaseSpectrumCandidatesAreShownWhole)
{
    Doc->FlowUseSiteWaves = true;
    Doc->FlowUseFaultSpectra = true;
    const std::string siteWave = "IWTH25 一関西 2008年岩手・宮城内陸地震 EW成分";
    Doc->Waves.Add(siteWave);
    Doc->Waves.SetSamples(siteWave, SmallWave(3.0));
    Doc->Waves.SetTimeStep(siteWave, 0.01);
    Doc->Waves.SetSiteWaveUsed(siteWave, true);
    Doc->AddFaultRecord();
    CFaultRecord& f = Doc->FaultRecords[0];
    f.Name = "糸魚川－静岡構造線断層帯（北部区間）";
    f.SegmentCount = 2;
    f.AttenuationUsed = {true, true};
    for (auto* flags : {&f.ShortestBaseShown, &f.ShortestBaseChosen, &f.EquivalentBaseShown, &f.EquivalentBaseChosen,
                        &f.ShortestAdjustBaseShown, &f.EquivalentAdjustBaseShown})
        flags->assign(2, false);
    f.ShortestBaseColor = f.EquivalentBaseColor = {0, 0};
    f.ShortestSpectrumArea = f.EquivalentSpectrumArea = {0.0, 0.0};

    auto* page = m_app->Page<CFrmBaseSpectrum>(kPageBaseSpectrum);
    page->WorkerSettings.PauseMs = 0;
    ASSERT_EQ(Doc->LowerLimitSpectra.Records.size(), 3u) << "the shipped lower-limit spectra";
    for (const CWaveRecord& lower : std::vector<CWaveRecord>(Doc->LowerLimitSpectra.Records)) {
        SelectLowerLimit(lower.Name);
        page->PreparePage();
        Show(ID_PAGE_BASE_SPECTRUM);
        ASSERT_EQ(page->RowCount, 6);
        EXPECT_EQ(GetCellText(*page->CandidateGrid, CFrmBaseSpectrum::ColLabel, 6).toStdString(), lower.Name);
        ExpectGridTextsWhole(*page->CandidateGrid, "candidates");
        ExpectLabelsWhole(*page);
    }
    EXPECT_TRUE(Dialogs.Shown.empty());
    SaveScreenshot(*m_app->MainFrame(), "base-spectrum.png");
}

TEST_F(DefaultWindowTest, AdjustmentPageShowsTheBaseWholeAndTickingAdjustKeepsTheNoColumn)
{
    // Enough seed waves for a vertical scroll bar in the wave grid, one with a long name.
    for (int i = 1; i <= 30; ++i) {
        const std::string name = i == 3 ? "1995年兵庫県南部地震 神戸海洋気象台 NS成分" : "原種波形" + std::to_string(i);
        Doc->Waves.Add(name);
        Doc->Waves.SetSamples(name, SmallWave(1.0 + 0.3 * i));
        Doc->Waves.SetTimeStep(name, 0.01);
    }
    // The second wave is adjusted already: ticking its adjust cell only shows the result.
    std::vector<double> periods, values;
    ComputeAccelerationResponseSpectrum(SmallWave(2.0), 0.01, periods, values);
    Doc->Waves.SetAdjustedSamples("原種波形2", SmallWave(2.0));
    Doc->Waves.SetAdjustedSpectrumPeriods("原種波形2", periods);
    Doc->Waves.SetAdjustedSpectrumValues("原種波形2", values);
    Doc->Waves.SetAdjusted("原種波形2", true);

    auto* page = m_app->Page<CFrmAdjustSeismicWave>(kPageAdjustSeismicWave);
    page->WorkerSettings.PauseMs = 0;
    for (const CWaveRecord& lower : std::vector<CWaveRecord>(Doc->LowerLimitSpectra.Records)) {
        // Chosen as the base on its page (which stores its area), then the adjustment page.
        SelectLowerLimit(lower.Name);
        m_app->Page<CFrmBaseSpectrum>(kPageBaseSpectrum)->PreparePage();
        m_app->Page<CFrmBaseSpectrum>(kPageBaseSpectrum)->SelectBaseSpectrum(1, lower.Name);
        ASSERT_TRUE(page->CanEnterPage());
        Show(ID_PAGE_ADJUST_SEISMIC_WAVE);
        EXPECT_EQ(GetCellText(*page->BaseGrid, CFrmAdjustSeismicWave::BaseColLabel, 1).toStdString(), lower.Name);
        ExpectGridTextsWhole(*page->BaseGrid, "base");
        ExpectGridTextsWhole(*page->WaveGrid, "waves");
        ExpectLabelsWhole(*page);
    }
    CSpread7& grid = *page->WaveGrid;
    EXPECT_TRUE(grid.verticalScrollBar()->isVisible());

    // Adopt the second wave and tick its adjust cell, by mouse.
    auto click = [&grid](int col, int row) {
        const QRect cell = grid.visualRect(grid.model()->index(row - 1, col - 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    };
    click(CFrmAdjustSeismicWave::ColAdopted, 2);
    ASSERT_EQ(GetCellText(grid, CFrmAdjustSeismicWave::ColAdopted, 2), "1");
    click(CFrmAdjustSeismicWave::ColAdjust, 2);
    // The view brings a clicked cell into sight a little after the click, by a coarse timer
    // of the double-click interval and 100 ms (coarse: up to a twentieth late). A precise
    // timer started now and due after the latest that one can fire has its turn only after
    // it, however slow the machine: wait for that, not for a time.
    bool pastTheViewScroll = false;
    const int viewDelay = QApplication::doubleClickInterval() + 100;
    QTimer::singleShot(viewDelay + viewDelay / 10 + 50, Qt::PreciseTimer,
                       [&pastTheViewScroll] { pastTheViewScroll = true; });
    ASSERT_TRUE(QTest::qWaitFor([&pastTheViewScroll] { return pastTheViewScroll; }, 60000));
    EXPECT_EQ(GetCellText(grid, CFrmAdjustSeismicWave::ColAdjust, 2), "1");
    EXPECT_TRUE(Doc->Waves.GetAdjustEnabled("原種波形2"));
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid.columnViewportPosition(CFrmAdjustSeismicWave::ColNo - 1), 0) << "the No. column stays in view";
    EXPECT_TRUE(Dialogs.Shown.empty());
    SaveScreenshot(*m_app->MainFrame(), "adjust-seismic-wave.png");
}

}  // namespace
