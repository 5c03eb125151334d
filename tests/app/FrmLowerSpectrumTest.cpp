// The lower-limit spectrum page: one spectrum ticked at a time, and the base-discard question
// when the base spectrum is a lower-limit spectrum.

#include <gtest/gtest.h>

#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

#include "controls/CellHelpers.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "pages/FrmLowerSpectrum.h"

using zentrel_test::CScriptedDialogs;

namespace {

// The application exists before the page member is made.
struct SAppFirst {
    SAppFirst() { zentrel_test::GuiApp(); }
};

// SetUp gives the document three spectra with the same points and selects the first, then lets
// RefreshPage build the grid. The tests start from row 1 ticked and two unticked rows.
class LowerSpectrumPage : public zentrel_test::CGuiTest, private SAppFirst {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        for (const char* name : {"H20水平", "H20鉛直", "H17"})
            doc.LowerLimitSpectra.AddSpectrum(name, {1.0, 0.1}, {500.0, 300.0});
        // Set before RefreshPage, which takes the ticks from the records.
        doc.LowerLimitSpectra.Records[0].Selected = true;
        page.SetDocument(&doc);
        page.resize(900, 650);
        page.InitPage();
        page.RefreshPage();
    }

    // The ticks of column 3, top to bottom.
    std::vector<int> Ticks() const
    {
        // Grid rows count from 1 and the vector from 0, so entry 0 belongs to row 1. The result
        // lines up with Selected(), and the tests can give both sides the same kind of list.
        std::vector<int> ticks;
        for (int row = 1; row <= page.Grid->MaxRows(); ++row)
            ticks.push_back(page.Grid->Value(3, row) == QStringLiteral("1") ? 1 : 0);
        return ticks;
    }
    // The document's side of the same state, in record order. Grid and records are checked
    // separately because a refused click has to leave both unchanged.
    std::vector<int> Selected() const
    {
        std::vector<int> selected;
        for (const CWaveRecord& r : doc.LowerLimitSpectra.Records) selected.push_back(r.Selected ? 1 : 0);
        return selected;
    }
    // The user clicks the check cell: the grid toggles it, then tells the page.
    void Click(int row)
    {
        // A click on the row already ticked sends state 0. The page may not end with no spectrum
        // chosen that way, so it has to set the tick again.
        const int state = page.Grid->Value(3, row) == QStringLiteral("1") ? 0 : 1;
        page.Grid->SetValue(3, row, state ? QStringLiteral("1") : QStringLiteral("0"));
        page.OnLowerGridButtonClicked(3, row, state);
    }

    CTessvanDoc doc;
    CFrmLowerSpectrum page;
};

TEST_F(LowerSpectrumPage, RefreshShowsTheNamesAndTicksTheSelectedOne)
{
    ASSERT_EQ(page.Grid->MaxRows(), 3);
    EXPECT_EQ(GetCellText(*page.Grid, 1, 2), QStringLiteral("2"));
    EXPECT_EQ(GetCellText(*page.Grid, 2, 3), QStringLiteral("H17"));
    EXPECT_EQ(Ticks(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(page.SelectionName, "H20水平");
    // FindSelectionRow counts from 0, as the records do, so grid row 1 is reported as 0.
    EXPECT_EQ(page.FindSelectionRow(), 0);
}

TEST_F(LowerSpectrumPage, SelectingAnotherSpectrum)
{
    // A row gives the base name, the queued answers and the clicked grid row, then the expected
    // questions, ticks, selection and base. In the last one the base is "H20水平" and row 3 is
    // clicked: one question, Yes, then the tick moves to the third spectrum and the base name
    // becomes empty. When the base is not a lower-limit spectrum the tick moves without a question
    // and the base stays.
    struct SCase {
        const char* What;
        std::string Base;
        std::vector<zgui::MsgResult> Answers;
        int ClickedRow;
        std::size_t Questions;
        std::vector<int> Ticks;
        std::vector<int> Selected;
        std::string BaseAfter;
    } cases[] = {
        {"base is a site wave: no question", "W1", {}, 2, 0, {0, 1, 0}, {0, 1, 0}, "W1"},
        {"no base at all", "", {}, 3, 0, {0, 0, 1}, {0, 0, 1}, ""},
        {"the ticked base row again", "H20水平", {}, 1, 0, {1, 0, 0}, {1, 0, 0}, "H20水平"},
        {"another row, declined", "H20水平", {zgui::MsgResult::No}, 2, 1, {1, 0, 0}, {1, 0, 0}, "H20水平"},
        {"another row, accepted", "H20水平", {zgui::MsgResult::Yes}, 3, 1, {0, 0, 1}, {0, 0, 1}, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Earlier cases move the selection and may clear the base, so the starting state is
        // rebuilt for this one. RefreshPage then brings the grid in line before the click reads
        // its tick.
        for (auto& r : doc.LowerLimitSpectra.Records) r.Selected = false;
        doc.LowerLimitSpectra.Records[0].Selected = true;
        doc.BaseSpectrumName = c.Base;
        doc.AdoptedWaveFlag = true;
        page.RefreshPage();
        doc.SetModifiedFlag(false);

        CScriptedDialogs dialogs;
        for (zgui::MsgResult a : c.Answers) dialogs.Answer(a);
        Click(c.ClickedRow);
        // A fatal check, because Shown[0] is read next when a question is expected.
        ASSERT_EQ(dialogs.Shown.size(), c.Questions);
        if (c.Questions) {
            EXPECT_EQ(dialogs.Shown[0].Text, QString::fromUtf8("既に基準スペクトルとして「H20水平」を選択済みですがよろしいですか？"
                                                               "\n\n変更した場合、原種波形の選択、振幅調整が再度必要になります。"));
            EXPECT_EQ(dialogs.Shown[0].Icon, zgui::MsgIcon::Warning);
        }
        EXPECT_EQ(Ticks(), c.Ticks);
        EXPECT_EQ(Selected(), c.Selected);
        EXPECT_EQ(doc.BaseSpectrumName, c.BaseAfter);
        // Only an accepted question discards the adopted seed wave.
        EXPECT_EQ(doc.AdoptedWaveFlag, !(c.Questions == 1 && c.BaseAfter.empty()));
        // Using the row as an index is valid here because a record is selected after every case;
        // with no selection it would lie past the end.
        EXPECT_EQ(doc.GetSelectedLowerLimitSpectrumName(),
                  doc.LowerLimitSpectra.Records[static_cast<std::size_t>(page.FindSelectionRow())].Name);
    }
}

TEST_F(LowerSpectrumPage, NoSelectionIndexesNothing)
{
    for (auto& r : doc.LowerLimitSpectra.Records) r.Selected = false;
    page.RefreshPage();
    EXPECT_EQ(Ticks(), (std::vector<int>{0, 0, 0}));
    // Without a selection the result is the number of records, 3, which is one past the last valid
    // index. Callers have to test for it before they index Records.
    EXPECT_EQ(page.FindSelectionRow(), 3);
    doc.SetModifiedFlag(false);
    CGraphSettings block;
    block.SpectrumAxisMax = 9.0;
    // With no record selected there is nowhere to store settings. These calls and the paint behind
    // grab() must cope with that, and the modified flag must stay off.
    page.ApplyGraphSettings(block);
    page.ResetGraphRange();
    page.ResetGraphColors();
    page.grab();
    EXPECT_FALSE(doc.IsModified());

    // A loaded project with a shorter list: the rows follow the list.
    doc.LowerLimitSpectra.Records.resize(1);
    // The loop at the top of the test cleared this record's flag, so it is set again before the
    // refresh.
    doc.LowerLimitSpectra.Records[0].Selected = true;
    page.RefreshPage();
    EXPECT_EQ(page.Grid->MaxRows(), 1);
    EXPECT_EQ(page.FindSelectionRow(), 0);
}

TEST_F(LowerSpectrumPage, DrawingSettingsGoToTheSecondBlockOfTheSelectedSpectrum)
{
    // The reference stays valid because the test neither adds nor removes records. The record
    // holds two settings blocks, and only SpectrumGraphSettings may change through this page;
    // GraphSettings is checked against a new record.
    CWaveRecord& selected = doc.LowerLimitSpectra.Records[0];
    CGraphSettings block = selected.SpectrumGraphSettings;
    block.SpectrumAxisMax = 777.0;
    block.SpectrumColor = MakeRgb(9, 8, 7);
    page.ApplyGraphSettings(block);
    EXPECT_DOUBLE_EQ(selected.SpectrumGraphSettings.SpectrumAxisMax, 777.0);
    EXPECT_EQ(selected.GraphSettings, CWaveRecord().GraphSettings);
    EXPECT_TRUE(doc.IsModified());

    page.ResetGraphRange();
    CWaveRecord fresh;
    // The expected range comes from the record's own reset for this block, not from a plain
    // CGraphSettings.
    fresh.ResetSpectrumGraphSettings();
    EXPECT_DOUBLE_EQ(selected.SpectrumGraphSettings.SpectrumAxisMax, fresh.SpectrumGraphSettings.SpectrumAxisMax);
    // Resetting the range leaves the colours alone; they wait for ResetGraphColors.
    EXPECT_EQ(selected.SpectrumGraphSettings.SpectrumColor, MakeRgb(9, 8, 7));
    page.ResetGraphColors();
    EXPECT_EQ(selected.SpectrumGraphSettings.SpectrumColor, 16724530u);
    EXPECT_EQ(page.Chart.Settings, selected.SpectrumGraphSettings);
}

}  // namespace
