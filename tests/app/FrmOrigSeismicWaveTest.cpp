// The waveform registration page: adding, reading, deleting and renaming waves, the guard
// questions before a wave's data change, the sample grid and the chart's spectrum.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtGlobal>

#include <cmath>
#include <fstream>
#include <functional>

#include "TestPaths.h"
#include "gui/CellTyping.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

#include "controls/CellHelpers.h"
#include "controls/ExpEdit.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "pages/FrmOrigSeismicWave.h"
#include "shell/CommandIds.h"

using zentrel_test::CScriptedDialogs;

namespace {

// The wording for a changed time step, with a second paragraph on what has to be done again. Other
// edits of an adjusted wave ask the first sentence only, so the two texts are not interchangeable
// in the checks.
const QString kLongQuestion = QString::fromUtf8(
    "振幅調整がされていますがよろしいですか？\n\n時間間隔を変更した場合、原種波形の選択、振幅調整が再度必要となります。");

// The application exists before the page member is made.
struct SAppFirst {
    SAppFirst() { zentrel_test::GuiApp(); }
};

// SetUp leaves the page refreshed on a document without waves. Tests that need waves add them to
// the document and call RefreshPage again, or go through the page's own commands.
class OrigSeismicWavePage : public zentrel_test::CGuiTest, private SAppFirst {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        page.SetDocument(&doc);
        page.resize(1000, 700);
        page.InitPage();
        page.RefreshPage();
    }

    // Registers a wave directly in the document.
    void AddWave(const std::string& name, double dt, std::vector<double> samples)
    {
        // Writes to the document only. The combo box and the grids learn of the wave at the next
        // RefreshPage, which is why the tests call that after adding and selecting.
        doc.Waves.Add(name);
        doc.Waves.SetTimeStep(name, dt);
        doc.Waves.SetSamples(name, std::move(samples));
    }

    // Marks the wave adjusted, with an adopted seed wave.
    void MakeAdjusted(const std::string& name)
    {
        // Sets the wave's adjusted mark, seed choice and adjusted samples, plus the flag that
        // belongs to the whole document. The tests can then check that a refusal keeps these and a
        // Yes clears them.
        doc.Waves.SetAdjusted(name, true);
        doc.Waves.SetSeedChosen(name, true);
        doc.Waves.SetAdjustedSamples(name, {1.0, 2.0});
        doc.AdoptedWaveFlag = true;
    }

    // Answers the new-wave dialog when it opens: OK with its proposal, or Cancel.
    void AnswerAddDialog(bool ok)
    {
        // OnAddWave does not return until its dialog is closed, so the click has to be queued
        // before the call: the timer fires inside the dialog's event loop. ok is captured by value
        // because this helper has returned by then. The ASSERT ends only the lambda.
        QTimer::singleShot(0, &page, [this, ok] {
            CDlgSeismicWaveAdd* dialog = page.Chart.AddWaveDialog();
            ASSERT_NE(dialog, nullptr);
            QTest::mouseClick(ok ? dialog->OkButton() : dialog->CancelButton(), Qt::LeftButton);
        });
    }

    // Reads the list entries and not the edit text, so that the tests can compare the list with
    // the document's wave names.
    QStringList ComboTexts() const
    {
        QStringList texts;
        for (int i = 0; i < page.WaveCombo->count(); ++i) texts << page.WaveCombo->itemText(i);
        return texts;
    }

    CTessvanDoc doc;
    CFrmOrigSeismicWave page;
};

TEST_F(OrigSeismicWavePage, AddRegistersAWaveAndCancelChangesNothing)
{
    EXPECT_FALSE(page.WaveControlsEnabled);
    EXPECT_FALSE(page.DataGrid->isEnabled());

    // Queued before OnAddWave, and once for each call: a queued click answers one dialog.
    AnswerAddDialog(false);
    page.OnAddWave();
    EXPECT_EQ(doc.Waves.Size(), 0u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(page.WaveControlsEnabled);

    AnswerAddDialog(true);
    page.OnAddWave();
    AnswerAddDialog(true);
    page.OnAddWave();
    // The proposed names count up: the first dialog offers 地震波形1 and the second, with that one
    // registered, 地震波形2.
    ASSERT_EQ(doc.GetWaveNames(), (std::vector<std::string>{"地震波形1", "地震波形2"}));
    EXPECT_EQ(doc.GetCurrentWaveName(), "地震波形2");
    EXPECT_FALSE(doc.Waves.Records[0].Current);
    EXPECT_DOUBLE_EQ(doc.GetWaveTimeStep("地震波形2"), 0.01);
    // A new wave is not empty. It starts with one sample of 0, which gives the grid its single row
    // below.
    EXPECT_EQ(doc.GetWaveSamples("地震波形2"), std::vector<double>{0.0});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(page.WaveControlsEnabled);
    EXPECT_TRUE(page.DataGrid->isEnabled());
    EXPECT_EQ(page.WaveCombo->currentText(), QString::fromUtf8("地震波形2"));
    EXPECT_EQ(page.CurrentName, "地震波形2");
    EXPECT_EQ(page.TimeStepEdit->text(), QStringLiteral("0.01000"));
    EXPECT_EQ(page.DataGrid->MaxRows(), 1);
}

TEST_F(OrigSeismicWavePage, ReadingAFileWhoseNameIsTakenCountsUp)
{
    zentrel_test::CTempDir dir;
    const std::filesystem::path file = dir / "wave.csv";
    std::ofstream(file, std::ios::binary) << "N,0.02,1\r\n0,1.5\r\n0.02,-3\r\n0.04,2\r\n";

    // The name in the file is used as it is when free; otherwise the lowest free number is
    // appended. With "N" and "N_2" registered, "N" is taken and "N_1" is free, so the gap is
    // filled. With "N" to "N_3" taken the result is "N_4".
    struct SCase {
        std::vector<std::string> Registered;
        std::string Expected;
    } cases[] = {
        {{}, "N"},
        {{"N", "N_1"}, "N_2"},
        {{"N", "N_2"}, "N_1"},
        {{"N", "N_1", "N_2", "N_3"}, "N_4"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        // The waves of the previous case would count as taken names, so the list starts afresh.
        doc.Waves.Clear();
        for (const std::string& name : c.Registered) AddWave(name, 0.01, {0.0});
        page.RefreshPage();
        CScriptedDialogs dialogs;
        dialogs.ChooseFile(QString::fromStdString(file.string()));
        page.OnReadWaveCsv();
        ASSERT_EQ(doc.Waves.Size(), c.Registered.size() + 1);
        const CWaveRecord& added = doc.Waves.Records.back();
        EXPECT_EQ(added.Name, c.Expected);
        EXPECT_DOUBLE_EQ(added.TimeStep, 0.02);
        EXPECT_EQ(added.Samples, (std::vector<double>{1.5, -3.0, 2.0}));
        EXPECT_EQ(doc.GetCurrentWaveName(), c.Expected);
        EXPECT_EQ(page.WaveCombo->currentText().toStdString(), c.Expected);
        // Column 1 of the peak grid is the largest sample and column 2 the smallest; row 1 is the
        // value and row 2 its time. Here the largest is 2.0. The smallest, -3.0, is at index 1, so
        // its time is 1 × 0.02 = 0.02.
        EXPECT_EQ(GetCellText(*page.PeakGrid, 1, 1), QStringLiteral("2.00000"));
        EXPECT_EQ(GetCellText(*page.PeakGrid, 2, 2), QStringLiteral("0.02000"));
    }

    // A cancelled dialog changes nothing.
    const std::size_t before = doc.Waves.Size();
    CScriptedDialogs dialogs;
    dialogs.CancelFile();
    page.OnReadWaveCsv();
    EXPECT_EQ(doc.Waves.Size(), before);
}

TEST_F(OrigSeismicWavePage, AFileWithoutTimeStepIsRefusedAndSkippedOrPartlyReadLinesAreTold)
{
    zentrel_test::CTempDir dir;
    const std::filesystem::path headerless = dir / "headerless.csv";
    std::ofstream(headerless, std::ios::binary) << "0,0\r\n0.01,1.5\r\n";
    const std::filesystem::path untidy = dir / "untidy.csv";
    // Three lines after the header lack a time and value pair: "x", the empty one and "0.02". The
    // message below counts two of them, and the samples are the values of the remaining lines, 1
    // and 2.
    std::ofstream(untidy, std::ios::binary) << "U,0.01,1\r\n0,1\r\nx\r\n0.01,2\r\n\r\n0.02\r\n";
    AddWave("W", 0.01, {1.0});
    doc.Waves.SelectCurrent("W");
    page.RefreshPage();
    doc.SetModifiedFlag(false);

    // One object serves all three reads, so Shown grows from 1 to 3, with one message per file.
    CScriptedDialogs dialogs;
    dialogs.ChooseFile(QString::fromStdString(headerless.string()));
    page.OnReadWaveCsv();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, QString::fromStdString(headerless.string() + "の1行目に波形名と時間刻みがありません。"));
    // The refusal comes before a wave is registered, so the names, the combo box and the modified
    // flag are as they were.
    EXPECT_EQ(doc.GetWaveNames(), std::vector<std::string>{"W"});
    EXPECT_EQ(ComboTexts(), QStringList{QStringLiteral("W")});
    EXPECT_FALSE(doc.IsModified());

    // The lines that hold no sample are counted once the wave is in.
    dialogs.ChooseFile(QString::fromStdString(untidy.string()));
    page.OnReadWaveCsv();
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Last().Text, QString::fromUtf8("読み取れない行が2行あったため、読み飛ばしました。"));
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Information);
    EXPECT_EQ(doc.GetWaveSamples("U"), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(page.WaveCombo->currentText(), QStringLiteral("U"));

    // A third column still loads; the lines it is on are told, the first one named.
    const std::filesystem::path third = dir / "third.csv";
    std::ofstream(third, std::ios::binary) << "T,0.01,1\r\n0,1\r\n0.01,2,9\r\n0.02,3,9\r\n";
    dialogs.ChooseFile(QString::fromStdString(third.string()));
    page.OnReadWaveCsv();
    ASSERT_EQ(dialogs.Shown.size(), 3u);
    EXPECT_EQ(dialogs.Last().Text,
              QString::fromUtf8("2つ目の数値より後ろにも文字がある行が2行あり、その部分は読み取っていません（最初は3行目）。"
                                "小数点にカンマ（,）を使っている可能性があります。"));
    EXPECT_EQ(doc.GetWaveSamples("T"), (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST_F(OrigSeismicWavePage, EntriesAreFoundByTheirWholeText)
{
    // "A12" is registered ahead of "A" on purpose: a lookup by the beginning of the text would
    // stop at index 0 and show the wrong wave.
    AddWave("A12", 0.01, {1.0});
    AddWave("A", 0.01, {2.0});
    doc.Waves.SelectCurrent("A");
    page.RefreshPage();
    EXPECT_EQ(page.WaveCombo->currentIndex(), 1);
    EXPECT_EQ(page.CurrentName, "A");
    EXPECT_EQ(GetCellText(*page.DataGrid, 2, 1), QStringLiteral("2.000000"));

    // A project without a current wave shows its first wave.
    doc.Waves.SelectCurrent("none");
    page.RefreshPage();
    EXPECT_EQ(page.WaveCombo->currentIndex(), 0);
    // The fallback is also written to the document, so that the combo box and the current wave
    // name the same wave.
    EXPECT_EQ(doc.GetCurrentWaveName(), "A12");
}

TEST_F(OrigSeismicWavePage, DeletingTheBaseWaveAsksTheDeleteQuestionFirst)
{
    AddWave("W1", 0.01, {1.0});
    AddWave("W2", 0.01, {2.0});
    doc.Waves.SelectCurrent("W1");
    doc.BaseSpectrumName = "W1";
    doc.Waves.SetBaseChosen("W1", true);
    // W1 is the base and W2 is the adjusted wave, so deleting W1 can be seen to affect a wave that
    // is not deleted.
    MakeAdjusted("W2");
    page.RefreshPage();
    const QString deleteQuestion = QString::fromUtf8("「W1」を削除しますがよろしいですか？");
    // Taken before the loop, while W1 is still the base, because the text names it and a Yes
    // clears it.
    const QString basePrompt = QString::fromStdString(doc.GetBaseDiscardPrompt());

    // No to either question: the wave, the base choice and the adjustments stay.
    struct SCase {
        std::vector<zgui::MsgResult> Answers;
        std::vector<QString> Asked;
    } declined[] = {
        {{zgui::MsgResult::No}, {deleteQuestion}},
        {{zgui::MsgResult::Yes, zgui::MsgResult::No}, {deleteQuestion, basePrompt}},
    };
    // In the second case Yes to the deletion is followed by No to the discard. Nothing may have
    // been removed after the first answer, so both questions have to be answered before the first
    // change.
    for (const SCase& c : declined) {
        CScriptedDialogs dialogs;
        for (zgui::MsgResult a : c.Answers) dialogs.Answer(a);
        page.OnDeleteWave();
        EXPECT_EQ(dialogs.Texts(), c.Asked);
        EXPECT_EQ(dialogs.Shown[0].Icon, zgui::MsgIcon::None);
        // With one question asked, back() is the same dialog as Shown[0] and has no icon; with two
        // it is the discard question, which has a warning icon.
        EXPECT_EQ(dialogs.Shown.back().Icon, c.Asked.size() == 2 ? zgui::MsgIcon::Warning : zgui::MsgIcon::None);
        EXPECT_EQ(doc.GetWaveNames(), (std::vector<std::string>{"W1", "W2"}));
        EXPECT_EQ(ComboTexts(), (QStringList{QStringLiteral("W1"), QStringLiteral("W2")}));
        EXPECT_EQ(doc.BaseSpectrumName, "W1");
        EXPECT_TRUE(doc.Waves.GetBaseChosen("W1"));
        EXPECT_TRUE(doc.GetWaveAdjusted("W2"));
        EXPECT_TRUE(doc.AdoptedWaveFlag);
    }
    {
        // Yes to both: the base and the adjustments are reset, then the wave goes; the first
        // remaining wave is shown.
        CScriptedDialogs dialogs;
        dialogs.AnswerYes();
        dialogs.AnswerYes();
        page.OnDeleteWave();
        EXPECT_EQ(dialogs.Texts(), (std::vector<QString>{deleteQuestion, basePrompt}));
        EXPECT_EQ(dialogs.Shown[0].Parent, &page) << "asked over the page";
        EXPECT_EQ(doc.BaseSpectrumName, "");
        EXPECT_FALSE(doc.GetWaveAdjusted("W2"));
        EXPECT_FALSE(doc.AdoptedWaveFlag);
        EXPECT_EQ(doc.GetWaveNames(), std::vector<std::string>{"W2"});
        EXPECT_EQ(ComboTexts(), QStringList{QStringLiteral("W2")});
        EXPECT_EQ(doc.GetCurrentWaveName(), "W2");
        EXPECT_EQ(GetCellText(*page.DataGrid, 2, 1), QStringLiteral("2.000000"));
    }
    {
        // Deleting the last wave disables the controls and empties the grid.
        CScriptedDialogs dialogs;
        // The base went with W1, so only the delete question is left and one answer is enough.
        dialogs.AnswerYes();
        page.OnDeleteWave();
        EXPECT_EQ(doc.Waves.Size(), 0u);
        EXPECT_FALSE(page.WaveControlsEnabled);
        EXPECT_EQ(page.DataGrid->MaxRows(), 0);
        EXPECT_FALSE(page.CopyButton->isEnabled());
        EXPECT_EQ(GetCellText(*page.PeakGrid, 1, 1), QString());
        // The chart area is greyed.
        const QImage shot = page.grab().toImage();
        // The screenshot is in the page's coordinates and the frame's geometry in its parent's, so
        // the rectangle is mapped to the page before its centre is sampled.
        const QRect chart(page.ChartFrame->mapTo(&page, QPoint(0, 0)), page.ChartFrame->size());
        EXPECT_EQ(QColor(shot.pixel(chart.center())), QColor(212, 208, 200));
    }
}

TEST_F(OrigSeismicWavePage, DeletingOneOfTwoWavesOfOneNameKeepsTheListInStep)
{
    AddWave("W", 0.01, {1.0});
    AddWave("W", 0.01, {2.0});
    AddWave("X", 0.01, {3.0});
    doc.Waves.SelectCurrent("W");
    page.RefreshPage();
    CScriptedDialogs dialogs;
    dialogs.AnswerYes();
    page.OnDeleteWave();
    // Deletion goes by name, so both waves called "W" leave the document. The combo box has to
    // drop both entries too; removing only the selected one would leave its positions out of step
    // with the records.
    EXPECT_EQ(doc.GetWaveNames(), std::vector<std::string>{"X"});
    EXPECT_EQ(ComboTexts(), QStringList{QStringLiteral("X")});
    EXPECT_EQ(page.CurrentName, "X");
}

TEST_F(OrigSeismicWavePage, RenameThroughTheComboEdit)
{
    AddWave("A", 0.01, {1.0});
    AddWave("B", 0.01, {2.0});
    doc.Waves.SelectCurrent("B");
    doc.BaseSpectrumName = "B";
    doc.Waves.SetBaseChosen("B", true);
    page.RefreshPage();
    doc.SetModifiedFlag(false);
    // Reads the page and the document at the time it is called, so the same checks can follow each
    // refused name. They include the base name, which must not take the rejected text.
    const auto expectUntouched = [&] {
        EXPECT_EQ(page.WaveCombo->currentText(), QStringLiteral("B"));
        EXPECT_EQ(page.CurrentName, "B");
        EXPECT_EQ(doc.GetWaveNames(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(ComboTexts(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        EXPECT_EQ(doc.BaseSpectrumName, "B");
        EXPECT_FALSE(doc.IsModified());
    };

    CScriptedDialogs dialogs;
    // The text is set and the handler called directly, so the test needs neither a visible window
    // nor real focus changes.
    page.WaveCombo->setEditText(QString());
    page.OnWaveNameKillFocus();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, QString::fromUtf8("波形名の入力エラーです。"));
    expectUntouched();

    // The name of another registered wave is refused: names are keys.
    page.WaveCombo->setEditText(QStringLiteral("A"));
    page.OnWaveNameKillFocus();
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Last().Text, QString::fromUtf8("既に登録されている地震波形名です。"));
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
    expectUntouched();

    // Leaving the edit unchanged does nothing.
    page.OnWaveNameKillFocus();
    EXPECT_EQ(dialogs.Shown.size(), 2u);
    expectUntouched();

    // A free name: the base wave stays the base under it.
    page.WaveCombo->setEditText(QStringLiteral("C"));
    page.OnWaveNameKillFocus();
    EXPECT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(doc.GetWaveNames(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(ComboTexts(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // The wave is renamed in its place: "C" is still the second entry, not a new one at the end.
    EXPECT_EQ(page.WaveCombo->currentIndex(), 1);
    EXPECT_EQ(page.CurrentName, "C");
    EXPECT_EQ(doc.BaseSpectrumName, "C");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(OrigSeismicWavePage, ACommaInTheNameIsRefusedAndMissingCharactersAreTold)
{
    AddWave("A", 0.01, {1.0});
    page.RefreshPage();
    doc.SetModifiedFlag(false);
    CScriptedDialogs dialogs;
    page.WaveCombo->setEditText(QStringLiteral("A,B"));
    page.OnWaveNameKillFocus();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, QString::fromUtf8("地震波形名にカンマ（,）は使えません。"));
    EXPECT_EQ(page.WaveCombo->currentText(), QStringLiteral("A"));
    EXPECT_EQ(doc.GetWaveNames(), std::vector<std::string>{"A"});
    EXPECT_FALSE(doc.IsModified());

    page.WaveCombo->setEditText(QStringLiteral("Ré"));
    page.OnWaveNameKillFocus();
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Last().Text, QString::fromUtf8("地震波形名の次の文字はCSVファイルに書き出せないため、「?」になります。\né"));
    // Unlike the comma, a character that the file cannot hold only brings a notice; the new name
    // is kept as typed, in the document and in the list.
    EXPECT_EQ(doc.GetWaveNames(), std::vector<std::string>{"Ré"});
    EXPECT_EQ(ComboTexts(), QStringList{QStringLiteral("Ré")});
}

TEST_F(OrigSeismicWavePage, LeavingTheTimeStepOfAnAdjustedWaveAsks)
{
    AddWave("W", 0.01, {1.0, 2.0, 3.0});
    AddWave("V", 0.01, {1.0});
    doc.Waves.SelectCurrent("W");
    MakeAdjusted("W");
    MakeAdjusted("V");
    page.RefreshPage();
    // Set by hand because the handler is called without the edit ever having had the focus.
    page.TimeStepEdit->TextOnFocus = page.TimeStepEdit->text();
    doc.SetModifiedFlag(false);
    // V is checked along with W because accepting a new step for W discards the adjustments of
    // both waves; a refusal must leave both alone.
    const auto expectKept = [&] {
        EXPECT_EQ(page.TimeStepEdit->text(), QStringLiteral("0.01000"));
        EXPECT_DOUBLE_EQ(doc.GetWaveTimeStep("W"), 0.01);
        EXPECT_TRUE(doc.GetWaveAdjusted("W"));
        EXPECT_TRUE(doc.GetWaveAdjusted("V"));
        EXPECT_EQ(doc.GetWaveAdjustedSamples("V"), (std::vector<double>{1.0, 2.0}));
        EXPECT_TRUE(doc.Waves.GetSeedChosen("W"));
        EXPECT_FALSE(doc.IsModified());
    };

    // The value it already had, in any spelling: no question, nothing changes.
    for (const char* same : {"0.01000", "0.01", "0.010"}) {
        CScriptedDialogs dialogs;
        page.TimeStepEdit->setText(QString::fromUtf8(same));
        page.OnTimeStepKillFocus();
        EXPECT_TRUE(dialogs.Shown.empty()) << same;
        // Puts the five-decimal text back, so that expectKept can use one expected text after all
        // three spellings.
        page.TimeStepEdit->setText(QStringLiteral("0.01000"));
        expectKept();
    }
    // No step: rejected before anything is asked or cleared.
    for (const char* bad : {"", "0", "0.00000"}) {
        CScriptedDialogs dialogs;
        page.TimeStepEdit->setText(QString::fromUtf8(bad));
        page.OnTimeStepKillFocus();
        ASSERT_EQ(dialogs.Shown.size(), 1u) << bad;
        EXPECT_EQ(dialogs.Shown[0].Text, QString::fromUtf8("時間間隔の入力エラーです。"));
        // The page itself has to bring back "0.01000" here: unlike the loop above, this one does
        // not reset the edit.
        expectKept();
    }
    {
        // A new step, No: the edit gets its text back and nothing is cleared.
        CScriptedDialogs dialogs;
        dialogs.AnswerNo();
        page.TimeStepEdit->setText(QStringLiteral("0.02"));
        page.OnTimeStepKillFocus();
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Text, kLongQuestion);
        expectKept();
    }
    {
        // Yes: every wave's adjustment goes and the step is stored.
        CScriptedDialogs dialogs;
        dialogs.AnswerYes();
        page.TimeStepEdit->setText(QStringLiteral("0.02"));
        page.OnTimeStepKillFocus();
        EXPECT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_DOUBLE_EQ(doc.GetWaveTimeStep("W"), 0.02);
        EXPECT_FALSE(doc.GetWaveAdjusted("W"));
        EXPECT_FALSE(doc.GetWaveAdjusted("V"));
        // V was never edited, yet its adjusted samples are emptied along with its mark.
        EXPECT_TRUE(doc.GetWaveAdjustedSamples("V").empty());
        EXPECT_FALSE(doc.Waves.GetSeedChosen("W"));
    }
    {
        // Not adjusted any more: a new step is stored without a question.
        CScriptedDialogs dialogs;
        // Marked as computed only so that the check below can see the mark fall: a spectrum
        // depends on the time step.
        doc.Waves.SetSpectrumComputed("W", true);
        page.TimeStepEdit->setText(QStringLiteral("0.03"));
        page.OnTimeStepKillFocus();
        EXPECT_TRUE(dialogs.Shown.empty());
        EXPECT_DOUBLE_EQ(doc.GetWaveTimeStep("W"), 0.03);
        EXPECT_FALSE(doc.Waves.GetSpectrumComputed("W"));
        // Times start at 0, so row 3 is 2 × 0.03 = 0.06. That is also the time of the largest
        // sample, 3.0, in the peak grid.
        EXPECT_EQ(GetCellText(*page.DataGrid, 1, 3), QStringLiteral("0.06000"));
        EXPECT_EQ(GetCellText(*page.PeakGrid, 1, 2), QStringLiteral("0.06000"));
    }
}

TEST_F(OrigSeismicWavePage, AStepFinerThanTheEditShowsSurvivesLeavingTheEdit)
{
    // 0.000125 s shows as 0.00013 (five decimals); passing through the edit keeps it.
    AddWave("W", 0.000125, {1.0, 2.0});
    doc.Waves.SelectCurrent("W");
    doc.Waves.SetSpectrumComputed("W", true);
    page.RefreshPage();
    doc.SetModifiedFlag(false);
    // Nothing was typed. Storing what the edit shows, 0.00013, would change the step by 4 percent
    // and make the spectrum stale, so a shortened display must not count as a new value.
    page.OnTimeStepKillFocus();
    // Compared exactly, since the stored step must not have been written again from the text.
    EXPECT_EQ(doc.GetWaveTimeStep("W"), 0.000125);
    EXPECT_TRUE(doc.Waves.GetSpectrumComputed("W"));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(OrigSeismicWavePage, LeavingTheNameAndTheTimeStepByFocus)
{
    AddWave("A", 0.01, {1.0, 2.0});
    doc.Waves.SelectCurrent("A");
    page.RefreshPage();
    page.show();
    page.activateWindow();
    // Focus events reach the widgets only in an active window, so the rest of the test depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));

    CScriptedDialogs dialogs;
    // Passing through both boxes without typing changes nothing.
    MakeAdjusted("A");
    doc.SetModifiedFlag(false);
    page.WaveCombo->setFocus(Qt::TabFocusReason);
    page.TimeStepEdit->setFocus(Qt::TabFocusReason);
    // Moving on to the button makes the time-step edit lose the focus as well; the combo box lost
    // it on the line before. Both handlers have run by the checks.
    page.AddButton->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetWaveAdjusted("A"));
    EXPECT_TRUE(dialogs.Shown.empty());
    // With the mark left on, the new time step further down would bring up the adjustment
    // question.
    doc.Waves.SetAdjusted("A", false);

    page.WaveCombo->setFocus(Qt::TabFocusReason);
    page.WaveCombo->setEditText(QStringLiteral("Renamed"));
    page.AddButton->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(doc.GetWaveNames(), std::vector<std::string>{"Renamed"});
    EXPECT_EQ(page.WaveCombo->itemText(0), QStringLiteral("Renamed"));

    page.TimeStepEdit->setFocus(Qt::TabFocusReason);
    page.TimeStepEdit->setText(QStringLiteral("0.005"));
    page.AddButton->setFocus(Qt::TabFocusReason);
    EXPECT_DOUBLE_EQ(doc.GetWaveTimeStep("Renamed"), 0.005);
    // Row 2 is the sample at index 1, so its time is one step, 0.005.
    EXPECT_EQ(GetCellText(*page.DataGrid, 1, 2), QStringLiteral("0.00500"));
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(OrigSeismicWavePage, ARefusedNameDropsTheClickThatLeftTheCombo)
{
    // A refused rename, left by a click on the delete button: the button, which the click has
    // given the focus, does not act on it; the combo box keeps the focus and the old name.
    AddWave("A", 0.01, {1.0});
    AddWave("B", 0.01, {2.0});
    doc.Waves.SelectCurrent("A");
    page.RefreshPage();
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    doc.SetModifiedFlag(false);
    // Pairs a typed name with the warning it must bring: an empty name, one with a comma and one
    // that another wave has.
    struct SCase {
        const char* Typed;
        const char* Warning;
    };
    const SCase cases[] = {
        {"", "波形名の入力エラーです。"},
        {"A,B", "地震波形名にカンマ（,）は使えません。"},
        {"B", "既に登録されている地震波形名です。"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        CScriptedDialogs dialogs;
        QSignalSpy clicked(page.DeleteButton, &QPushButton::clicked);
        page.WaveCombo->setFocus(Qt::TabFocusReason);
        page.WaveCombo->setEditText(QString::fromUtf8(c.Typed));
        // The press takes the focus from the combo box, whose handler then refuses the name and
        // takes the focus back. The release that follows must not complete the click.
        QTest::mouseClick(page.DeleteButton, Qt::LeftButton);
        // Exactly one text: the delete question would show up here as a second one if the button
        // had acted.
        EXPECT_EQ(dialogs.Texts(), std::vector<QString>{QString::fromUtf8(c.Warning)});
        EXPECT_EQ(clicked.count(), 0);
        EXPECT_TRUE(page.WaveCombo->hasFocus());
        EXPECT_EQ(page.WaveCombo->currentText(), QStringLiteral("A"));
        QApplication::processEvents();  // only that click is dropped
    }
    EXPECT_EQ(doc.GetWaveNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(OrigSeismicWavePage, TheBaseWaveAsksBothQuestionsBeforeAnEdit)
{
    AddWave("W", 0.01, {1.0, 2.0});
    doc.Waves.SelectCurrent("W");
    doc.BaseSpectrumName = "W";
    MakeAdjusted("W");
    page.RefreshPage();

    // The cases run on one document in this order. The two refusals leave it unchanged, so the
    // third still finds a base and an adjustment to discard; the accepting case has to stay last.
    struct SCase {
        std::vector<zgui::MsgResult> Answers;
        std::size_t Questions;
        bool Accepted;
    } cases[] = {
        {{zgui::MsgResult::No}, 1, false},
        {{zgui::MsgResult::Yes, zgui::MsgResult::No}, 2, false},
        {{zgui::MsgResult::Yes, zgui::MsgResult::Yes}, 2, true},
    };
    // Built before the loop, because the last case clears the base that the text names.
    const QString basePrompt = QString::fromStdString(doc.GetBaseDiscardPrompt());
    EXPECT_TRUE(basePrompt.contains(QString::fromUtf8("「W」")));
    for (const SCase& c : cases) {
        CScriptedDialogs dialogs;
        for (zgui::MsgResult a : c.Answers) dialogs.Answer(a);
        EXPECT_EQ(page.ConfirmWaveEdit(), c.Accepted);
        ASSERT_EQ(dialogs.Shown.size(), c.Questions);
        EXPECT_EQ(dialogs.Shown[0].Text, basePrompt);
        if (c.Questions == 2) {
            EXPECT_EQ(dialogs.Shown[1].Text, QString::fromUtf8("振幅調整がされていますがよろしいですか？"));
        }
        // After Yes and then No the base is still there: the first Yes takes effect only once the
        // second question is accepted as well.
        EXPECT_EQ(doc.BaseSpectrumName.empty(), c.Accepted);
        EXPECT_EQ(doc.GetWaveAdjusted("W"), !c.Accepted);
    }
}

// A paste into the sample grid that takes no value (decimal commas, words, an empty
// clipboard) pastes nothing and says so: no question comes, and the base, the adjustment and
// the project stay as they were. A paste that takes some values says how many it refused.
TEST_F(OrigSeismicWavePage, APasteThatTakesNoValueSaysSoAndChangesNothing)
{
    const QString nothing = QString::fromUtf8(
        "貼り付けられる値がなかったため、何も貼り付けませんでした。\n\n"
        "（数値でない値や範囲外の値は貼り付けられません。小数点にカンマ（,）は使えません。）");
    const QString oneRefused = QString::fromUtf8(
        "貼り付けられない値が1個あったため、そのセルは元のままです。\n\n"
        "（数値でない値や範囲外の値は貼り付けられません。小数点にカンマ（,）は使えません。）");
    // In "1.5\n2,5\n3.5" the first value replaces 1.0, the second is refused and leaves 2.0, and
    // the third adds a row, which gives 1.5, 2.0, 3.5 and one refusal. "1,5" is not a number here,
    // so nothing is taken. For an empty clipboard no message is expected.
    struct SCase {
        const char* Clipboard;
        bool Pastes;  // the questions come and the paste takes something
        std::vector<double> Samples;
        std::vector<QString> Told;  // after the questions
    } cases[] = {
        {"1,5\n2,5", false, {1.0, 2.0}, {nothing}},
        {"1,5", false, {1.0, 2.0}, {nothing}},
        {"abc\r\n", false, {1.0, 2.0}, {nothing}},
        {"", false, {1.0, 2.0}, {}},
        {"1.5\n2,5\n3.5", true, {1.5, 2.0, 3.5}, {oneRefused}},
        {"7\n8", true, {7.0, 8.0}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Clipboard);
        // Removing and adding the wave brings back the two original samples for the next paste,
        // whatever the previous one stored.
        doc.Waves.Remove("W");
        AddWave("W", 0.01, {1.0, 2.0});
        doc.Waves.SelectCurrent("W");
        doc.BaseSpectrumName = "W";
        MakeAdjusted("W");
        page.RefreshPage();
        doc.SetModifiedFlag(false);
        page.DataGrid->SetSelection(2, 1, 2, 1);
        QApplication::clipboard()->setText(QString::fromUtf8(c.Clipboard));

        CScriptedDialogs dialogs;
        // Both answers are queued even for pastes that should ask nothing. A question that came
        // anyway would be answered Yes and would then show up in the texts and in the cleared
        // base.
        dialogs.AnswerYes();
        dialogs.AnswerYes();
        page.OnGridPaste();
        std::vector<QString> told = dialogs.Texts();
        if (c.Pastes) {
            // Guards the erase below, which removes the first two entries and leaves only the
            // notices.
            ASSERT_GE(told.size(), 2u);
            told.erase(told.begin(), told.begin() + 2);  // the base and the adjustment questions
        }
        EXPECT_EQ(told, c.Told);
        EXPECT_EQ(doc.GetWaveSamples("W"), c.Samples);
        EXPECT_EQ(doc.BaseSpectrumName.empty(), c.Pastes);
        EXPECT_EQ(doc.GetWaveAdjusted("W"), !c.Pastes);
        EXPECT_EQ(doc.IsModified(), c.Pastes);
    }
}

TEST_F(OrigSeismicWavePage, GridEditsAndRowCommands)
{
    AddWave("W", 0.01, {1.0, 2.0, 3.0});
    doc.Waves.SelectCurrent("W");
    doc.Waves.SetSpectrumComputed("W", true);
    page.RefreshPage();

    // A typed cell becomes the sample; an emptied one a blank left out of the peaks.
    page.DataGrid->SetText(2, 2, QStringLiteral("-7.5"));
    page.OnGridChange(2, 2);
    page.DataGrid->SetText(2, 3, QString());
    page.OnGridChange(2, 3);
    const std::vector<double> samples = doc.GetWaveSamples("W");
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_DOUBLE_EQ(samples[1], -7.5);
    // A blank is stored as an infinite value and not removed, so the wave keeps its three samples
    // and the rows below would keep their times.
    EXPECT_TRUE(std::isinf(samples[2]));
    EXPECT_FALSE(doc.Waves.GetSpectrumComputed("W"));
    // The largest is 1.0 and the smallest -7.5. The infinite blank has to be left out, or it would
    // be one of the peaks itself.
    EXPECT_EQ(GetCellText(*page.PeakGrid, 1, 1), QStringLiteral("1.00000"));
    EXPECT_EQ(GetCellText(*page.PeakGrid, 2, 1), QStringLiteral("-7.50000"));

    // Rows 2 and 3 deleted through the row command.
    page.DataGrid->SetSelection(2, 2, 2, 3);
    page.OnMenuCommand(ID_ROW_DELETE);
    EXPECT_EQ(doc.GetWaveSamples("W"), std::vector<double>{1.0});

    // An adjusted wave: No to the question leaves rows and samples as they are.
    MakeAdjusted("W");
    {
        CScriptedDialogs dialogs;
        dialogs.AnswerNo();
        page.OnMenuCommand(ID_ROW_APPEND);
        EXPECT_EQ(dialogs.Shown.size(), 1u);
        // The question comes before the row is added, so No has nothing to undo.
        EXPECT_EQ(page.DataGrid->MaxRows(), 1);
        EXPECT_EQ(doc.GetWaveSamples("W"), std::vector<double>{1.0});
    }
    {
        CScriptedDialogs dialogs;
        dialogs.AnswerYes();
        page.OnMenuCommand(ID_ROW_APPEND);
        const std::vector<double> grown = doc.GetWaveSamples("W");
        // The appended row becomes a sample at once, as a blank, and the wave loses its
        // adjustment.
        ASSERT_EQ(grown.size(), 2u);
        EXPECT_TRUE(std::isinf(grown[1]));
        EXPECT_FALSE(doc.GetWaveAdjusted("W"));
    }
}

// Qt takes its message handler as a plain function pointer, which cannot carry captures, so the
// texts are collected in a variable at namespace scope. The test clears it before use.
QStringList g_Warnings;
// Keeps warnings and drops other messages. While it is installed none are printed, which is why
// the final check writes out the collected texts.
void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg) g_Warnings << text;
}

TEST_F(OrigSeismicWavePage, EnterInACellEditorStaysThereAndMovesOnElsewhere)
{
    AddWave("W", 0.01, {1.0, 2.0, 3.0});
    doc.Waves.SelectCurrent("W");
    page.RefreshPage();
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    g_Warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&KeepWarnings);

    page.DataGrid->setFocus();
    page.DataGrid->Activate(2, 2);
    QTest::keyClick(page.DataGrid, Qt::Key_F2);
    // F2 opens the editor and gives it the focus, so the focus widget is the way to reach it; the
    // check after it makes sure that it belongs to the grid.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(page.DataGrid->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("9.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor commits and closes on a queued call
    QWidget* now = QApplication::focusWidget();
    // If the page treated this Enter as "go to the next control", the focus would leave the grid
    // while the editor is still committing.
    EXPECT_TRUE(now == page.DataGrid || page.DataGrid->isAncestorOf(now)) << "the editor took the key";
    EXPECT_DOUBLE_EQ(doc.GetWaveSamples("W")[1], 9.5);

    // Enter on the time-step edit goes on to the next control.
    page.TimeStepEdit->setFocus();
    QTest::keyClick(page.TimeStepEdit, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), page.TimeStepEdit);

    // The handler applies to the whole process, so the earlier one goes back before the result is
    // checked.
    qInstallMessageHandler(previous);
    // Qt warns about commitData when an editor is committed to a view it no longer belongs to, so
    // a closing that ran twice would show up here.
    EXPECT_TRUE(g_Warnings.filter(QStringLiteral("commitData")).isEmpty()) << g_Warnings.join('\n').toStdString();
}

TEST_F(OrigSeismicWavePage, ATypedCellAsksOnceWhenItsEditorClosesWithAnotherValue)
{
    // Every key typed goes into the cell; the questions come once the editor has closed with
    // another value, so that no key typed into the cell can answer them. No leaves the cell
    // and the wave as they were; Yes takes the whole typed value and discards what it costs.
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    const QString base = QString::fromUtf8("既に基準スペクトルとして「W」を選択済みですがよろしいですか？");
    const QString adjusted = QString::fromUtf8("振幅調整がされていますがよろしいですか？");
    using zgui::MsgResult;
    // Typed and EndKey are what the user enters, Answers what the dialogs get, and the rest is
    // what must follow. In "base, Yes then No" both questions come, but the last answer refuses:
    // the sample stays 2.0 and Kept is true. Typing "2" over 2.0 or leaving with Escape asks
    // nothing, as no other value results.
    struct SCase {
        const char* Name;
        bool Base;
        const char* Typed;
        int EndKey;
        std::vector<MsgResult> Answers;
        std::vector<QString> Questions;  // their beginnings
        double Sample;
        bool Kept;  // base and adjustment kept
    } cases[] = {
        {"adjusted, No", false, "500", Qt::Key_Return, {MsgResult::No}, {adjusted}, 2.0, true},
        {"adjusted, Yes", false, "500", Qt::Key_Return, {MsgResult::Yes}, {adjusted}, 500.0, false},
        {"adjusted, Tab", false, "-7.25", Qt::Key_Tab, {MsgResult::Yes}, {adjusted}, -7.25, false},
        {"the same value", false, "2", Qt::Key_Return, {}, {}, 2.0, true},
        {"left with Escape", false, "500", Qt::Key_Escape, {}, {}, 2.0, true},
        {"base, No", true, "500", Qt::Key_Return, {MsgResult::No}, {base}, 2.0, true},
        {"base, Yes then No", true, "500", Qt::Key_Return, {MsgResult::Yes, MsgResult::No}, {base, adjusted}, 2.0, true},
        {"base, Yes twice", true, "500", Qt::Key_Return, {MsgResult::Yes, MsgResult::Yes}, {base, adjusted}, 500.0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts the case from an empty wave list, so no sample or mark of the previous case is
        // left.
        doc.ClearWaves();
        AddWave("W", 0.01, {1.0, 2.0, 3.0});
        doc.Waves.SelectCurrent("W");
        MakeAdjusted("W");
        doc.BaseSpectrumName = c.Base ? "W" : "";
        page.RefreshPage();
        doc.SetModifiedFlag(false);
        CScriptedDialogs dialogs;
        for (MsgResult a : c.Answers) dialogs.Answer(a);

        const QString typed = QString::fromUtf8(c.Typed);
        // The first character opens the editor and the rest goes into it: "500" is entered as "5"
        // and then "00". No question may have come in between, since the remaining keys could have
        // answered it.
        QWidget* editor = zentrel_test::OpenCellEditor(*page.DataGrid, 2, 2, typed.left(1));
        ASSERT_TRUE(editor != nullptr && editor == QApplication::focusWidget());
        EXPECT_TRUE(dialogs.Shown.empty()) << "asked before the value was typed";
        zentrel_test::FinishCellEdit(editor, typed.mid(1), static_cast<Qt::Key>(c.EndKey));
        EXPECT_FALSE(page.DataGrid->EditMode());

        ASSERT_EQ(dialogs.Shown.size(), c.Questions.size());
        for (std::size_t i = 0; i < c.Questions.size(); ++i) EXPECT_TRUE(dialogs.Shown[i].Text.startsWith(c.Questions[i]));
        EXPECT_EQ(dialogs.UnscriptedQuestions, 0);
        // Index 1 is grid row 2. The document and the cell are both compared, because after No the
        // cell has to be set back to the wave's value.
        EXPECT_DOUBLE_EQ(doc.GetWaveSamples("W")[1], c.Sample);
        EXPECT_DOUBLE_EQ(GetCellDouble(*page.DataGrid, 2, 2), c.Sample);
        EXPECT_EQ(doc.GetWaveAdjusted("W"), c.Kept);
        // The name is still "W" only if the case had a base and it was kept; in the cases without
        // one it was empty from the start.
        EXPECT_EQ(doc.BaseSpectrumName == "W", c.Base && c.Kept);
        EXPECT_EQ(doc.IsModified(), !c.Kept);
    }
}

TEST_F(OrigSeismicWavePage, CutAsksBeforeTheCellsAreCut)
{
    AddWave("W", 0.01, {1.0, 2.0, 3.0});
    doc.Waves.SelectCurrent("W");
    page.RefreshPage();
    MakeAdjusted("W");
    // Columns 1 and 2 of row 2 together make the whole row, so the cut removes the row and the
    // samples 1 and 3 move together.
    page.DataGrid->SetSelection(1, 2, 2, 2);
    {
        CScriptedDialogs dialogs;
        dialogs.AnswerNo();
        page.OnMenuCommand(ID_CELL_CUT);
        EXPECT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(page.DataGrid->MaxRows(), 3);
        EXPECT_EQ(GetCellText(*page.DataGrid, 2, 2), QStringLiteral("2.000000")) << "the cells stay";
        EXPECT_EQ(doc.GetWaveSamples("W"), (std::vector<double>{1.0, 2.0, 3.0}));
    }
    {
        CScriptedDialogs dialogs;
        dialogs.AnswerYes();
        page.OnMenuCommand(ID_CELL_CUT);
        EXPECT_EQ(dialogs.Shown.size(), 1u) << "one question for the cut and its deletion";
        EXPECT_EQ(doc.GetWaveSamples("W"), (std::vector<double>{1.0, 3.0}));
        EXPECT_FALSE(doc.GetWaveAdjusted("W"));
    }
}

TEST_F(OrigSeismicWavePage, SpectrumIsComputedOnceWhenTheChartNeedsItNeverInAPaint)
{
    std::vector<double> samples(64);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.3 * static_cast<double>(i)) * 50.0;
    // The blank is there to show that it does not spread non-finite values into the spectrum.
    samples[5] = kBlankSample;
    AddWave("W", 0.01, samples);
    AddWave("V", 0.01, samples);
    doc.Waves.SelectCurrent("W");
    page.WorkerSettings.PauseMs = 0;
    page.RefreshPage();
    doc.SetModifiedFlag(false);

    // A paint draws what is stored, whatever the graph type.
    for (int type : {0, 1, 2}) {
        // setChecked makes a radio button emit toggled but not clicked, and the test relies on
        // this switch not computing anything. The page's own reaction to a choice is called
        // separately, as OnGraphType.
        page.Chart.GraphTypeRadios[type]->setChecked(true);
        page.grab();
    }
    EXPECT_FALSE(doc.Waves.GetSpectrumComputed("W"));
    EXPECT_TRUE(doc.GetWaveSpectrumValues("W").empty());
    EXPECT_FALSE(doc.IsModified());

    // Choosing the graph computes and stores it, with the document marked.
    page.Chart.GraphTypeRadios[1]->setChecked(true);
    page.OnGraphType(EGraphType::ResponseSpectrum);
    EXPECT_EQ(page.GraphTitle->text(), QString::fromUtf8("グラフ (周期－加速度応答スペクトル)"));
    EXPECT_TRUE(doc.Waves.GetSpectrumComputed("W"));
    EXPECT_TRUE(doc.IsModified());
    const std::vector<double> values = doc.GetWaveSpectrumValues("W");
    // Half of the 64 samples, and all finite in spite of the blank one.
    ASSERT_EQ(values.size(), 32u);
    for (double v : values) EXPECT_TRUE(std::isfinite(v));

    // Choosing it again uses the stored spectrum.
    doc.Waves.SetSpectrumValues("W", {123.0});
    // 123.0 is a marker, not a real result: if the spectrum were computed again, the marker would
    // be gone.
    page.OnGraphType(EGraphType::ResponseSpectrum);
    EXPECT_EQ(doc.GetWaveSpectrumValues("W"), std::vector<double>{123.0});

    // A stored spectrum holding values that are not numbers (taken over blank samples by an
    // earlier version of the program) is computed again when needed, not by a paint.
    doc.Waves.SetSpectrumValues("W", {123.0, kBlankSample});
    page.grab();
    EXPECT_EQ(doc.GetWaveSpectrumValues("W"), (std::vector<double>{123.0, kBlankSample}));
    page.OnGraphType(EGraphType::ResponseSpectrum);
    // The same samples give the same values as the first time, which also shows that the infinite
    // entry was not carried over.
    EXPECT_EQ(doc.GetWaveSpectrumValues("W"), values);

    // While the chart shows the spectrum, a change of the wave or another wave selected
    // computes it at once.
    struct SCase {
        // Each Act calls the page as the grid, the edit or the combo box would. The first three
        // work on W, which has to be selected, so the switch to V comes last; they also build on
        // one another's changes.
        const char* Change;
        std::function<void()> Act;
        std::string Wave;
    } cases[] = {
        {"cell", [this] { page.DataGrid->SetText(2, 3, QStringLiteral("9.5")); page.OnGridChange(2, 3); }, "W"},
        {"time step", [this] { page.TimeStepEdit->setText(QStringLiteral("0.02")); page.OnTimeStepKillFocus(); }, "W"},
        {"row", [this] { page.DataGrid->SetSelection(1, 4, 2, 4); page.OnGridDeleteRows(); }, "W"},
        {"selection", [this] { page.WaveCombo->setCurrentIndex(1); page.OnWaveSelChange(); }, "V"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Change);
        // Puts the marker in place before the change. The computed mark alone would prove little,
        // as W has it already; the marker's disappearance shows that the values are new.
        doc.Waves.SetSpectrumValues(c.Wave, {123.0});
        c.Act();
        EXPECT_TRUE(doc.Waves.GetSpectrumComputed(c.Wave));
        EXPECT_NE(doc.GetWaveSpectrumValues(c.Wave), std::vector<double>{123.0});
    }
}

TEST_F(OrigSeismicWavePage, EnteringThePageComputesTheSpectrumTheChartShows)
{
    AddWave("W", 0.01, {1.0, -2.0, 3.0, -4.0});
    doc.Waves.SelectCurrent("W");
    page.WorkerSettings.PauseMs = 0;
    // Set directly and not through OnGraphType, which would compute the spectrum and leave nothing
    // to see on entry.
    page.GraphType = EGraphType::ResponseSpectrum;
    page.RefreshPage();  // a hidden page computes nothing
    EXPECT_FALSE(doc.Waves.GetSpectrumComputed("W"));

    page.show();
    // The spectrum may come some time after show() returns, so the test runs the event loop until
    // it is there, for at most 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc.Waves.GetSpectrumComputed("W"); }, 5000));
    // Four samples give two values.
    EXPECT_EQ(doc.GetWaveSpectrumValues("W").size(), 2u);
    page.hide();
}

TEST_F(OrigSeismicWavePage, DrawingSettingsGoToTheSelectedWave)
{
    AddWave("A", 0.01, {1.0});
    AddWave("B", 0.01, {1.0});
    // The second wave is selected, so settings that went to the first record by mistake would be
    // noticed.
    doc.Waves.SelectCurrent("B");
    page.RefreshPage();

    CGraphSettings block;
    block.TimeAxisMax = 77.0;
    block.TimeColor = MakeRgb(1, 2, 3);
    page.ApplyGraphSettings(block);
    EXPECT_DOUBLE_EQ(doc.Waves.Records[1].GraphSettings.TimeAxisMax, 77.0);
    EXPECT_DOUBLE_EQ(doc.Waves.Records[0].GraphSettings.TimeAxisMax, CGraphSettings().TimeAxisMax);

    page.ResetGraphRange();
    EXPECT_DOUBLE_EQ(doc.Waves.Records[1].GraphSettings.TimeAxisMax, CGraphSettings().TimeAxisMax);
    // Resetting the range must leave the colour set above alone, just as ResetGraphColors later
    // restores only colours.
    EXPECT_EQ(doc.Waves.Records[1].GraphSettings.TimeColor, MakeRgb(1, 2, 3));
    // The chart draws from its own copy of the settings, which has to match the record after a
    // reset.
    EXPECT_EQ(page.Chart.Settings, doc.Waves.Records[1].GraphSettings);

    page.ResetGraphColors();
    EXPECT_EQ(doc.Waves.Records[1].GraphSettings.TimeColor, MakeRgb(50, 50, 255));
    EXPECT_EQ(page.Chart.Settings.TimeColor, MakeRgb(50, 50, 255));
}

}  // namespace
