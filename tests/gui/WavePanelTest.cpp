#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <malloc.h>

#include <cmath>
#include <memory>
#include <optional>

#include "charts/ColorChooser.h"
#include "charts/WavePanel.h"
#include "controls/CellHelpers.h"
#include "gui/CellTyping.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

namespace {

const double kInf = kBlankSample;

class WavePanelTest : public zentrel_test::CGuiTest {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        page = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(page.get());
        selector = new QComboBox(page.get());
        edit = new CExpEdit(page.get());
        edit->Mode = CExpEdit::ModeReal;
        edit->Decimals = 5;
        grid = new CSpread7(page.get());
        peaks = new CSpread7(page.get());
        copy = new CExpButton(page.get());
        settings = new CExpButton(page.get());
        for (QWidget* w : std::initializer_list<QWidget*>{selector, edit, grid, peaks, copy, settings})
            layout->addWidget(w);
        panel.SetOwner(page.get());
        panel.WaveSelector = selector;
        panel.TimeEdit = edit;
        panel.SetDataGrid(grid);
        panel.SetPeakGrid(peaks);
        panel.SetupCopyButton(copy);
        panel.SetupSettingsButton(settings);
        edit->setText(QStringLiteral("0.01"));
        page->resize(400, 600);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    std::vector<QString> Column(int col)
    {
        std::vector<QString> texts;
        for (int r = 1; r <= grid->MaxRows(); ++r) texts.push_back(GetCellText(*grid, col, r));
        return texts;
    }
    static void ExpectSamples(const std::vector<double>& got, const std::vector<double>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
    }

    zentrel_test::CScriptedDialogs quietBoxes;  // no real message box may stop a test
    std::unique_ptr<QWidget> page;
    QComboBox* selector = nullptr;
    CExpEdit* edit = nullptr;
    CSpread7* grid = nullptr;
    CSpread7* peaks = nullptr;
    CExpButton* copy = nullptr;
    CExpButton* settings = nullptr;
    CWavePanel panel;
};

}  // namespace

TEST_F(WavePanelTest, SamplesGoToTheGridWithTheirTimesAndComeBack)
{
    panel.SetSamples({1.5, kInf, -2.25, 0.0});
    EXPECT_EQ(Column(1), (std::vector<QString>{"0.00000", "0.01000", "0.02000", "0.03000"}));
    EXPECT_EQ(Column(2), (std::vector<QString>{"1.500000", "", "-2.250000", "0.000000"}));
    ExpectSamples(panel.GetSamples(), {1.5, kInf, -2.25, 0.0});
    EXPECT_EQ(grid->ColHeaderText(1), QString::fromUtf8("時間(sec)"));
    EXPECT_EQ(grid->ColHeaderText(2), QString::fromUtf8("加速度(gal)"));
    EXPECT_TRUE(grid->Locked(1, 2));

    // Without a time step the time column stays blank rather than showing nonsense.
    edit->setText(QString());
    panel.FillTimeColumn();
    EXPECT_EQ(Column(1), (std::vector<QString>{"", "", "", ""}));
}

TEST_F(WavePanelTest, RowCommandsHandBackTheSamples)
{
    panel.SetSamples({1, 2, 3, 4, 5, 6});
    std::vector<double> out;
    int changesWhileBusy = 0, changesIdle = 0;
    QObject::connect(grid, &CSpread7::Change, [&](int, int) { (panel.Busy ? changesWhileBusy : changesIdle)++; });

    grid->SetSelection(1, 3, 2, 5);
    panel.InsertRows(out);
    ExpectSamples(out, {1, 2, kInf, kInf, kInf, 3, 4, 5, 6});
    EXPECT_EQ(GetCellText(*grid, 1, 9), QStringLiteral("0.08000"));
    EXPECT_FALSE(panel.Busy);

    grid->SetSelection(1, 1, 2, 2);
    panel.DeleteRows(out);
    ExpectSamples(out, {kInf, kInf, kInf, 3, 4, 5, 6});
    EXPECT_EQ(GetCellText(*grid, 1, 7), QStringLiteral("0.06000"));

    panel.AppendRow(out);
    ExpectSamples(out, {kInf, kInf, kInf, 3, 4, 5, 6, kInf});
    EXPECT_EQ(grid->ActiveCol(), 2);
    EXPECT_EQ(grid->ActiveRow(), 8);

    // Paste at row 2: the rows it fills replace, the grid grows to the last pasted row.
    QGuiApplication::clipboard()->setText(QStringLiteral("10\n20\n30\n40\n50\n60\n70\n80\n90\n"));
    grid->Activate(2, 2);
    panel.PasteRows(out);
    ExpectSamples(out, {kInf, 10, 20, 30, 40, 50, 60, 70, 80, 90});
    EXPECT_EQ(GetCellText(*grid, 1, 10), QStringLiteral("0.09000"));
    EXPECT_GT(changesWhileBusy, 0);
    EXPECT_EQ(changesIdle, 0);

    // Deleting every row leaves one row of 0.
    grid->SetSelection(1, 1, 2, 10);
    panel.DeleteRows(out);
    ExpectSamples(out, {0.0});
    EXPECT_EQ(grid->MaxRows(), 1);
    EXPECT_EQ(GetCellText(*grid, 2, 1), QStringLiteral("0.000000"));
    EXPECT_EQ(GetCellText(*grid, 1, 1), QStringLiteral("0.00000"));
    EXPECT_EQ(grid->ActiveCol(), 2);
    EXPECT_EQ(grid->ActiveRow(), 1);
}

TEST_F(WavePanelTest, ALongWaveIsShownWithoutStateForEveryRow)
{
    // A million samples: the grid keeps no text or object per row, so showing the wave costs
    // little more than the panel's copy of the samples (8 bytes each).
    constexpr int n = 1000000;
    std::vector<double> wave(n);
    for (int i = 0; i < n; ++i) wave[static_cast<std::size_t>(i)] = (i % 2001) * 0.5 - 500.0;
    const std::size_t before = mallinfo2().uordblks;
    panel.SetSamples(wave);
    const std::size_t grown = mallinfo2().uordblks - before;
    EXPECT_LT(grown, static_cast<std::size_t>(n) * 24) << grown / n << " bytes per row";
    wave.clear();

    ASSERT_EQ(grid->MaxRows(), n);
    EXPECT_EQ(grid->DataRowCount(), n);
    EXPECT_EQ(GetCellText(*grid, 1, n), QStringLiteral("9999.99000"));
    EXPECT_EQ(GetCellText(*grid, 2, n), QStringLiteral("250.000000"));
    EXPECT_EQ(grid->RowHeaderText(n), QStringLiteral("1000000"));

    // The last row is shown and edited like any other: the typed value reaches the samples
    // through the grid's own checks and the owner hears of the change.
    int changedRow = 0;
    QObject::connect(grid, &CSpread7::Change, [&](int, int row) { changedRow = row; });
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    QWidget* editor = zentrel_test::OpenCellEditor(*grid, 2, n, QStringLiteral("1"));
    ASSERT_TRUE(editor != nullptr && editor == QApplication::focusWidget()) << "the editor has the focus";
    zentrel_test::FinishCellEdit(editor, QStringLiteral("2.5"));
    EXPECT_EQ(changedRow, n);
    EXPECT_EQ(GetCellText(*grid, 2, n), QStringLiteral("12.500000"));
    EXPECT_EQ(panel.GetSamples().back(), 12.5);
    EXPECT_FALSE(grid->grab().isNull());

    // A row command on the long wave: one empty row before the last.
    std::vector<double> out;
    grid->SetSelection(1, n, 2, n);
    panel.InsertRows(out);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_TRUE(IsBlankSample(out[n - 1]));
    EXPECT_EQ(out[n], 12.5);
    EXPECT_EQ(GetCellText(*grid, 1, n + 1), QStringLiteral("10000.00000"));
}

TEST_F(WavePanelTest, RowNumbersOnScreenFollowTheRowsWhenALongerWaveReplacesTheShownEnd)
{
    // The user looks at the end of a long wave and reads a longer one: the row numbers drawn
    // on the screen are those of the rows beside them, as a fresh drawing of the header shows.
    // Only a window system that keeps the painted picture shows the fault: there the view lays
    // the new rows out after the window painted, and old numbers were left beside new rows.
    // The offscreen platform draws afresh, so ctest runs this test on an X server (xvfb-run).
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        GTEST_SKIP() << "needs an X display: QT_QPA_PLATFORM=xcb (ctest runs it under xvfb-run)";
    QWidget* header = grid->verticalHeader()->viewport();
    const auto onScreen = [&] {
        const QPoint at = header->mapTo(page.get(), QPoint(0, 0));
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(page->winId()).toImage();
        return shot.copy(QRect(at, header->size())).convertToFormat(QImage::Format_RGB32);
    };
    const auto drawn = [&] { return header->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    panel.SetSamples(std::vector<double>(200000, 1.0));
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    // The screen catches up with the drawing once the window system has shown the paint; old
    // numbers left beside new rows never do.
    const auto screenShowsTheDrawing = [&] { return QTest::qWaitFor([&] { return onScreen() == drawn(); }, 2000); };
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(screenShowsTheDrawing());
    for (int n : {400000, 300000, 300001}) {
        SCOPED_TRACE(n);
        panel.SetSamples(std::vector<double>(static_cast<std::size_t>(n), 2.0));
        EXPECT_TRUE(screenShowsTheDrawing());
    }
}

TEST_F(WavePanelTest, PasteAddsAtMostOneHundredThousandRows)
{
    panel.SetSamples(std::vector<double>(10, 1.0));
    QString text;
    text.reserve(100020 * 3);
    for (int i = 0; i < 100015; ++i) text += QStringLiteral("7\n");
    QGuiApplication::clipboard()->setText(text);
    grid->Activate(2, 1);
    std::vector<double> out;
    panel.PasteRows(out);
    EXPECT_EQ(out.size(), 100010u);
    EXPECT_EQ(out.back(), 7.0);
}

TEST_F(WavePanelTest, EnablingColoursAndClearing)
{
    bool state = true;
    panel.SetSamples({1, 2});
    panel.ShowPeakValues(12.345678, 1.5, -3.0, 0.25);
    EXPECT_EQ(GetCellText(*peaks, 1, 1), QStringLiteral("12.34568"));
    EXPECT_EQ(GetCellText(*peaks, 1, 2), QStringLiteral("1.50000"));
    EXPECT_EQ(GetCellText(*peaks, 2, 1), QStringLiteral("-3.00000"));
    EXPECT_EQ(GetCellText(*peaks, 2, 2), QStringLiteral("0.25000"));
    panel.ShowPeakValues(std::nan(""), 0.0, std::nan(""), 0.0);  // an all-blank wave
    EXPECT_EQ(GetCellText(*peaks, 1, 1), QString());

    panel.EnableControls(true, state);
    EXPECT_TRUE(state);
    EXPECT_EQ(grid->BackColor(1, 2), MakeRgb(255, 255, 207));
    EXPECT_EQ(grid->BackColor(2, 2), MakeRgb(255, 255, 255));
    EXPECT_EQ(grid->GrayAreaBackColor(), MakeRgb(219, 255, 255));
    EXPECT_EQ(peaks->BackColor(2, 2), MakeRgb(255, 255, 207));
    const QPoint onGrid = grid->mapToGlobal(QPoint(5, 5));
    EXPECT_TRUE(panel.IsPointInGrid(onGrid));
    EXPECT_FALSE(panel.IsPointInGrid(grid->mapToGlobal(QPoint(-5, -5))));

    panel.ClearWave(state);
    EXPECT_FALSE(state);
    EXPECT_EQ(grid->MaxRows(), 0);
    EXPECT_EQ(GetCellText(*peaks, 2, 1), QString());
    for (QWidget* w : std::initializer_list<QWidget*>{selector, edit, grid, peaks, copy, settings})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(grid->GrayAreaBackColor(), MakeRgb(160, 160, 160));
    EXPECT_EQ(peaks->BackColor(1, 1), MakeRgb(160, 160, 160));
    EXPECT_FALSE(panel.IsPointInGrid(onGrid));
}

TEST_F(WavePanelTest, NewWaveNameAndDeleteQuestion)
{
    QTimer::singleShot(0, [&] {
        CDlgSeismicWaveAdd* dlg = panel.AddWaveDialog();
        ASSERT_NE(dlg, nullptr);
        // Owned by the page and centred on it, like the page's other dialogs.
        EXPECT_EQ(dlg->parentWidget(), page.get());
        EXPECT_EQ(QApplication::activeModalWidget(), dlg);
        const QPoint offset = dlg->frameGeometry().center() - page->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        EXPECT_EQ(dlg->NameEdit()->text(), QString::fromUtf8("地震波形3"));
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(panel.ShowAddWaveDialog({"地震波形1", "地震波形2"}, "地震波形"), 1);
    EXPECT_EQ(panel.GetNewWaveName(), "地震波形3");

    zentrel_test::CScriptedDialogs dialogs;
    dialogs.AnswerYes();
    dialogs.AnswerNo();
    EXPECT_TRUE(ConfirmDeleteWave("地震波形1"));
    EXPECT_FALSE(ConfirmDeleteWave("地震波形1"));
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[0].Text, QString::fromUtf8("「地震波形1」を削除しますがよろしいですか？"));
    EXPECT_EQ(dialogs.Shown[0].Icon, zgui::MsgIcon::None);
    EXPECT_EQ(dialogs.Shown[0].Buttons, zgui::MsgButtons::YesNo);
}

TEST_F(WavePanelTest, TimeStepCheckPutsTheEarlierTextBack)
{
    zentrel_test::CScriptedDialogs dialogs;
    edit->TextOnFocus = QStringLiteral("0.02");
    edit->setText(QStringLiteral("0.005"));
    EXPECT_TRUE(panel.ValidateTimeStep());
    EXPECT_TRUE(dialogs.Shown.empty());

    // No text, or a text that gives no positive step.
    for (const char* bad : {"", "0", "0.00000", ".", "-0.01", "abc"}) {
        SCOPED_TRACE(bad);
        dialogs.Shown.clear();
        edit->setText(QString::fromUtf8(bad));
        EXPECT_FALSE(panel.ValidateTimeStep());
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Last().Text, QString::fromUtf8("時間間隔の入力エラーです。"));
        EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
        EXPECT_EQ(edit->text(), QStringLiteral("0.02"));
    }
}

TEST_F(WavePanelTest, ColourCellOfAResultPage)
{
    CSpread7 colours;
    colours.SetMaxCols(1);
    colours.SetMaxRows(1);
    SetCellBackColor(colours, 1, 1, MakeRgb(1, 2, 3));
    int redraws = 0;
    panel.TakeValuesFromControls = [&] { ++redraws; };
    std::optional<COLORREF> answer;
    COLORREF asked = 0;
    const ColorChooserFn previous = SetColorChooser([&](QWidget*, COLORREF initial) {
        asked = initial;
        return answer;
    });
    EXPECT_FALSE(panel.ChooseCellColor(colours));
    EXPECT_EQ(asked, MakeRgb(1, 2, 3));
    EXPECT_EQ(colours.BackColor(1, 1), MakeRgb(1, 2, 3));
    EXPECT_EQ(redraws, 0);
    answer = MakeRgb(200, 100, 0);
    EXPECT_TRUE(panel.ChooseCellColor(colours));
    EXPECT_EQ(colours.BackColor(1, 1), MakeRgb(200, 100, 0));
    EXPECT_EQ(redraws, 1);
    SetColorChooser(previous);
}
