/*
 * Runs the graph settings dialogs against a fake owner page and checks that each kind of edit
 * reaches the settings and the page. The fixture's one CGraphSettings block is shared: the dialog
 * writes to it, the page's resets change it and the tests compare it with what the cells show.
 * Open builds a dialog of the wanted type on this block, so a test sets the block's fields before
 * the call. The page keeps a copy of each hand-over, which lets the tests count them and compare
 * the last one with the block.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "charts/ColorChooser.h"
#include "charts/GraphSettingsDialogs.h"
#include "controls/CellHelpers.h"
#include "controls/Spread.h"
#include "TestPaths.h"
#include "gui/GuiTestApp.h"

namespace {

// The page side: stores what the dialog hands over; the resets work on the dialog's block as
// the page's repaint does.
class CFakePage : public IGraphSettingsOwner {
public:
    // The block is not owned; it is the very one the dialog edits and must outlive the page.
    explicit CFakePage(CGraphSettings* working) : Working(working) {}
    // Stores a copy, so later changes to the block do not reach the entries already recorded.
    void ApplyGraphSettings(const CGraphSettings& block) override { Applied.push_back(block); }
    void ResetGraphRange() override
    {
        // Changes the block without telling the dialog, which has to read it again to show the new
        // ranges. Nothing goes into Applied here, so a hand-over seen after a reset was made by
        // the dialog.
        ++RangeResets;
        Working->ResetRangesBlock1();
    }
    void ResetGraphColors() override
    {
        ++ColorResets;
        Working->ResetCurveColors();
    }
    CGraphSettings* Working;
    std::vector<CGraphSettings> Applied;
    int RangeResets = 0;
    int ColorResets = 0;
};

class GraphSettingsDialogsTest : public zentrel_test::CGuiTest {
protected:
    template <class D>
    D& Open()
    {
        // A new page for each dialog, so its counts and Applied start from nothing. The block is
        // not renewed: changes made through one dialog are still there for the next one in the
        // same test.
        page = std::make_unique<CFakePage>(&block);
        // dlg holds only the base type, so the exact type is kept for the return value. The
        // reference is good until the next Open, which deletes the dialog.
        auto* d = new D(page.get(), &block);
        dlg.reset(d);
        dlg->show();
        dlg->activateWindow();
        // ASSERT would not compile here, since it returns without a value and this function has to
        // return one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        return *d;
    }
    // On the box itself: a check box takes clicks on its mark and label only.
    static void ClickBox(QCheckBox* box)
    {
        // By default QTest clicks the middle of a widget, which in a wide check box can lie to the
        // right of the label; six pixels from the left edge hits the mark.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // The user's way: F2 opens the cell editor, the text replaces what it holds, Enter ends.
    void TypeInto(CSpread7* grid, int col, int row, const QString& text)
    {
        grid->setFocus();
        grid->Activate(col, row);
        QTest::keyClick(grid, Qt::Key_F2);
        // Read only after F2, when the focus has gone to the editor; the keys that follow must go
        // there and not to the grid.
        QWidget* editor = QApplication::focusWidget();
        // Selecting everything makes the new text replace the old. For an empty text there is no
        // key to do that, hence the Delete below.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the editor commits on the next turn
    }

    // Declared before page and dlg, which both point to it: members are destroyed in reverse
    // order, so the block goes last.
    CGraphSettings block;
    std::unique_ptr<CFakePage> page;
    std::unique_ptr<CDlgGraphEditBase> dlg;
};

}  // namespace

TEST_F(GraphSettingsDialogsTest, OpeningShowsTheBlock)
{
    block.AutoRange = 0;
    // One spectrum linear and the other logarithmic, so that a single dialog shows both forms of
    // the period row.
    block.SpectrumLogPeriod = 0;
    block.FourierLogPeriod = 1;
    auto& d = Open<CDlgGraphEdit>();
    CSpread7& t = *d.TimeGrid();
    CSpread7& s = *d.SpectrumGrid();
    CSpread7& f = *d.FourierGrid();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("描画設定"));
    EXPECT_EQ(t.CornerText(), QString::fromUtf8("グラフ(時間-平均応答加速度)"));
    EXPECT_EQ(s.CornerText(), QString::fromUtf8("周期-加速度応答スペクトル"));
    EXPECT_EQ(f.CornerText(), QString::fromUtf8("フーリエスペクトル(対数)"));
    // A logarithmic row shows exponents, not seconds: -1 and 1 in the Fourier grid stand for 0.1 s
    // and 10 s, as its row header (×10^n) tells. It has no step, so the third cell reads 対数 and is
    // locked.
    struct Cell {
        CSpread7* grid;
        int col, row;
        const char* text;
    } cells[] = {
        {&t, 1, 1, "0.00"},    {&t, 2, 1, "30.00"},  {&t, 3, 1, "5"},
        {&t, 1, 2, "-500.000"}, {&t, 2, 2, "500.000"}, {&t, 3, 2, "100"},
        {&s, 1, 1, "0.00"},    {&s, 2, 1, "50.00"},  {&s, 3, 1, "5.0"},
        {&s, 1, 2, "0.00"},    {&s, 2, 2, "1200.00"}, {&s, 3, 2, "200"},
        {&f, 1, 1, "-1"},      {&f, 2, 1, "1"},      {&f, 3, 1, "対数"},
        {&f, 1, 2, "0.0"},     {&f, 2, 2, "500.0"},  {&f, 3, 2, "50"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(GetCellText(*c.grid, c.col, c.row), QString::fromUtf8(c.text))
            << c.grid->objectName().toStdString() << " " << c.col << "," << c.row;
    EXPECT_TRUE(f.Locked(3, 1));
    EXPECT_FALSE(s.Locked(3, 1));
    EXPECT_EQ(f.RowHeaderText(1), QString::fromUtf8("周期T (sec) (×10^n)"));
    EXPECT_EQ(s.RowHeaderText(1), QString::fromUtf8("周期T (sec)"));
    EXPECT_EQ(f.RowHeaderText(2), QString::fromUtf8("フーリエスペクトル (gal･sec)"));
    // The colour grid: names and the curve colours as backgrounds.
    CSpread7& c = *d.ColorGridWidget();
    EXPECT_EQ(GetCellText(c, 1, 1), QString::fromUtf8("時間-平均応答加速度"));
    EXPECT_EQ(GetCellText(c, 1, 2), QString::fromUtf8("周期-加速度応答スペクトル"));
    EXPECT_EQ(GetCellText(c, 1, 3), QString::fromUtf8("フーリエスペクトル(対数)"));
    EXPECT_EQ(c.BackColor(2, 1), kDefaultCurveColor);
    EXPECT_TRUE(c.Locked(1, 2));
    EXPECT_EQ(c.GrayAreaBackColor(), MakeRgb(219, 255, 255));
    // Opening alone must hand nothing over. Backup equals the block as it was at that time, which
    // is what Cancel gives back later.
    EXPECT_TRUE(page->Applied.empty());
    EXPECT_EQ(d.Backup(), block);

    const std::filesystem::path dir = zentrel_test::ProgramDir().parent_path() / "chart-shots";
    // Saving a picture does not create folders, so this comes first; a folder that is already
    // there is no error. No expectation rests on the picture.
    std::filesystem::create_directories(dir);
    d.grab().save(QString::fromStdString((dir / "settings-dialog.png").string()));
}

TEST_F(GraphSettingsDialogsTest, CellEditsAreStoredAndHandedOverAtOnce)
{
    block.AutoRange = 0;
    block.SpectrumLogPeriod = 1;
    auto& d = Open<CDlgGraphEdit>();
    CSpread7* t = d.TimeGrid();
    CSpread7* s = d.SpectrumGrid();
    // The steps run in order on one dialog and build on each other: each starts from the block the
    // step before left behind, and the expected hand-overs are running totals. Moving or adding a
    // step changes the totals after it.
    struct Step {
        const char* what;
        CSpread7* grid;
        int col, row;
        const char* typed;
        std::function<void()> check;
        std::size_t applied;  // total hand-overs after the step
    } steps[] = {
        {"minimum above the maximum is swapped", t, 1, 1, "50",
         [&] {
             // The maximum was 30, so a minimum of 50 turns the pair into 30 to 50, in the block
             // and in both cells. That is why typing 50 as the maximum in the next step changes
             // nothing and the total stays at 1.
             EXPECT_EQ(block.TimeAxisMin, 30.0);
             EXPECT_EQ(block.TimeAxisMax, 50.0);
             EXPECT_EQ(GetCellText(*t, 1, 1), QStringLiteral("30.00"));
             EXPECT_EQ(GetCellText(*t, 2, 1), QStringLiteral("50.00"));
         },
         1},
        {"the same value again hands nothing over", t, 2, 1, "50", [] {}, 1},
        {"an emptied step becomes the lowest step", t, 3, 2, "",
         [&] {
             // A step cannot be blank as a minimum can in the step after this one, so the cell is
             // filled again with 1.
             EXPECT_EQ(block.AccAxisStep, 1.0);
             EXPECT_EQ(GetCellText(*t, 3, 2), QStringLiteral("1"));
         },
         2},
        {"an emptied minimum is stored blank", t, 1, 2, "",
         [&] { EXPECT_EQ(block.AccAxisMin, kBlankDouble); }, 3},
        {"logarithmic minimum 0 is 1 s", s, 1, 1, "0",
         [&] { EXPECT_DOUBLE_EQ(block.SpectrumLogPeriodMin, 1.0); }, 4},
        {"logarithmic maximum 2 is 100 s", s, 2, 1, "2",
         [&] { EXPECT_DOUBLE_EQ(block.SpectrumLogPeriodMax, 100.0); }, 5},
        {"an emptied exponent is refused and put back", s, 1, 1, "",
         [&] {
             // The cell goes back to 0, the exponent of 1 s, since 10^0 = 1. The block is
             // unchanged, so there is no hand-over and the total stays at 5.
             EXPECT_DOUBLE_EQ(block.SpectrumLogPeriodMin, 1.0);
             EXPECT_EQ(GetCellText(*s, 1, 1), QStringLiteral("0"));
         },
         5},
        {"amplitude range", s, 2, 2, "900",
         [&] { EXPECT_EQ(block.SpectrumAxisMax, 900.0); }, 6},
    };
    for (const Step& st : steps) {
        TypeInto(st.grid, st.col, st.row, QString::fromUtf8(st.typed));
        st.check();
        EXPECT_EQ(page->Applied.size(), st.applied) << st.what;
        // back() needs at least one entry. The last hand-over must equal the whole block, not just
        // the edited field, and this also holds after a step that hands nothing over.
        if (!page->Applied.empty()) {
            EXPECT_EQ(page->Applied.back(), block) << st.what;
        }
    }
}

TEST_F(GraphSettingsDialogsTest, CheckBoxesSwitchTheLogarithmicRowAndTheLocks)
{
    block.SpectrumLogPeriod = 0;
    auto& d = Open<CDlgGraphEdit>();
    CSpread7& s = *d.SpectrumGrid();
    CSpread7& t = *d.TimeGrid();
    // Automatic at opening: the range cells are locked, the steps and periods are not.
    EXPECT_TRUE(t.Locked(1, 1));
    EXPECT_TRUE(t.Locked(2, 2));
    EXPECT_FALSE(t.Locked(3, 1));
    EXPECT_TRUE(s.Locked(1, 2));
    EXPECT_FALSE(s.Locked(1, 1));

    // One click changes the block, the row and the names. The cells now show the logarithmic
    // limits as exponents, -2 to 1 or 0.01 s to 10 s, and the (対数) ending appears in the corner
    // and in the colour grid alike.
    ClickBox(d.SpectrumLogCheck());
    EXPECT_EQ(block.SpectrumLogPeriod, 1);
    EXPECT_EQ(GetCellText(s, 1, 1), QStringLiteral("-2"));
    EXPECT_EQ(GetCellText(s, 2, 1), QStringLiteral("1"));
    EXPECT_EQ(GetCellText(s, 3, 1), QString::fromUtf8("対数"));
    EXPECT_TRUE(s.Locked(3, 1));
    EXPECT_EQ(s.CornerText(), QString::fromUtf8("周期-加速度応答スペクトル(対数)"));
    EXPECT_EQ(GetCellText(*d.ColorGridWidget(), 1, 2),
              QString::fromUtf8("周期-加速度応答スペクトル(対数)"));
    // ASSERT, because the next line reads the first entry.
    ASSERT_EQ(page->Applied.size(), 1u);
    EXPECT_EQ(page->Applied[0].SpectrumLogPeriod, 1);

    // Turning the automatic range off unlocks the minimum and maximum cells and is a hand-over of
    // its own, the second one.
    ClickBox(d.AutoCheck());
    EXPECT_EQ(block.AutoRange, 0);
    EXPECT_FALSE(t.Locked(1, 1));
    EXPECT_FALSE(s.Locked(2, 2));
    EXPECT_EQ(page->Applied.size(), 2u);

    // The linear row has values of its own, which the logarithmic form did not overwrite: its step
    // reads 5.0 again and can be edited.
    ClickBox(d.SpectrumLogCheck());
    EXPECT_EQ(GetCellText(s, 3, 1), QStringLiteral("5.0"));
    EXPECT_FALSE(s.Locked(3, 1));
    EXPECT_EQ(s.CornerText(), QString::fromUtf8("周期-加速度応答スペクトル"));
}

TEST_F(GraphSettingsDialogsTest, ResetsThenCancelHandBackTheBlockOfTheOpening)
{
    block.AutoRange = 0;
    block.TimeAxisMax = 60.0;
    block.TimeColor = MakeRgb(1, 2, 3);
    // Copied before the dialog opens, while the block still holds 60 and the odd colour, for the
    // comparison after Cancel.
    const CGraphSettings opening = block;
    auto& d = Open<CDlgGraphEdit>();
    // The first hand-over; each of the two resets below adds one, which makes three.
    TypeInto(d.TimeGrid(), 2, 2, QStringLiteral("300"));
    QTest::mouseClick(d.ResetRangeButton(), Qt::LeftButton);
    EXPECT_EQ(page->RangeResets, 1);
    EXPECT_EQ(GetCellText(*d.TimeGrid(), 2, 1), QStringLiteral("30.00"));
    // The reset also brings back the automatic range, which was off at the opening, so the check
    // box has to follow the block.
    EXPECT_TRUE(d.AutoCheck()->isChecked());
    EXPECT_EQ(page->Applied.back().TimeAxisMax, 30.0);
    QTest::mouseClick(d.ResetColorsButton(), Qt::LeftButton);
    EXPECT_EQ(page->ColorResets, 1);
    EXPECT_EQ(d.ColorGridWidget()->BackColor(2, 1), kDefaultCurveColor);
    EXPECT_EQ(page->Applied.size(), 3u);

    QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    ASSERT_EQ(page->Applied.size(), 4u);
    // Cancel is a hand-over too, the fourth: it undoes the typed 300 and both resets by giving the
    // page the block of the opening.
    EXPECT_EQ(page->Applied.back(), opening);
}

TEST_F(GraphSettingsDialogsTest, ColourCellsOpenTheColourDialog)
{
    // Taken from the front, one for each time the dialog is asked for: first a chosen colour, then
    // a cancel. There is no third answer, so the test must not open it more often.
    std::vector<std::optional<COLORREF>> answers{MakeRgb(10, 20, 30), std::nullopt};
    std::vector<COLORREF> asked;
    // The chooser is shared by all dialogs and this one refers to local variables, so the former
    // one is put back at the end of the test.
    const ColorChooserFn previous = SetColorChooser([&](QWidget*, COLORREF initial) {
        asked.push_back(initial);
        const std::optional<COLORREF> a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    auto& d = Open<CDlgGraphEdit>();
    CSpread7* c = d.ColorGridWidget();
    // The signal is emitted directly in place of a mouse click. Only column 2 holds colours.
    emit c->Click(1, 3);  // the name column: nothing
    EXPECT_TRUE(asked.empty());
    emit c->Click(2, 3);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], kDefaultCurveColor);
    EXPECT_EQ(block.FourierColor, MakeRgb(10, 20, 30));
    EXPECT_EQ(c->BackColor(2, 3), MakeRgb(10, 20, 30));
    EXPECT_EQ(page->Applied.size(), 1u);
    // The second answer is empty, so neither the block nor the number of hand-overs may change.
    emit c->Click(2, 1);  // cancelled
    EXPECT_EQ(block.TimeColor, kDefaultCurveColor);
    EXPECT_EQ(page->Applied.size(), 1u);
    SetColorChooser(previous);
}

TEST_F(GraphSettingsDialogsTest, TheFourKindsHaveTheirParts)
{
    {
        // Each kind is opened in a scope of its own, since the next Open deletes this dialog and
        // its reference must not be used after that.
        auto& d = Open<CDlgGraphEditAccSpec>();
        EXPECT_EQ(d.TimeGrid(), nullptr);
        EXPECT_EQ(d.FourierGrid(), nullptr);
        ASSERT_NE(d.ColorGridWidget(), nullptr);
        EXPECT_EQ(d.ColorGridWidget()->MaxRows(), 1);
        EXPECT_EQ(GetCellText(*d.ColorGridWidget(), 1, 1),
                  QString::fromUtf8("周期-加速度応答スペクトル(対数)"));
        EXPECT_NE(d.ResetColorsButton(), nullptr);
    }
    {
        auto& d = Open<CDlgGraphEditBaseSpec>();
        // A part that a kind lacks is reported as a null pointer, so callers have to test for it
        // before use.
        EXPECT_EQ(d.ColorGridWidget(), nullptr);
        EXPECT_EQ(d.ResetColorsButton(), nullptr);
        EXPECT_NE(d.SpectrumGrid(), nullptr);
    }
    {
        block.ResultColors[4] = MakeRgb(9, 9, 9);  // column 3, row 2
        auto& d = Open<CDlgGraphEditVisual>();
        EXPECT_NE(d.TimeGrid(), nullptr);
        EXPECT_NE(d.FourierGrid(), nullptr);
        ASSERT_NE(d.ColorGridWidget(), nullptr);
        // Here the grid and its button exist but stay hidden. The pointers are usable, and the
        // cells carry the colours of the block all the same.
        EXPECT_FALSE(d.ColorGridWidget()->isVisible());
        EXPECT_FALSE(d.ResetColorsButton()->isVisible());
        EXPECT_EQ(d.ColorGridWidget()->BackColor(3, 2), MakeRgb(9, 9, 9));
    }
}

TEST_F(GraphSettingsDialogsTest, EscStaysOpenEnterMovesOnOrPressesOk)
{
    auto& d = Open<CDlgGraphEditBaseSpec>();
    // A plain QDialog closes on Escape; this one must not.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    d.AutoCheck()->setFocus();
    // Enter on a check box may only move the focus on. Had it pressed the default button, the
    // dialog would be closed.
    QTest::keyClick(d.AutoCheck(), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(QApplication::focusWidget(), d.AutoCheck());
    d.OkButton()->setFocus();
    QTest::keyClick(d.OkButton(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(page->Applied.empty());  // OK hands nothing more over
}

// The keyboard reaches what the mouse does: each colour cell opens the colour dialog with
// Space, Enter, F2 or Alt+Down, and each button presses with Space or Enter alike.
TEST_F(GraphSettingsDialogsTest, ColourCellsAndButtonsAnswerTheKeyboard)
{
    // Counts the calls and also goes into the colour handed back, so each press gives a different
    // one: the first (40, 50, 1), the second (40, 50, 2). A press that stored nothing could not
    // pass on the colour left by the one before.
    int asked = 0;
    const ColorChooserFn previous = SetColorChooser([&](QWidget*, COLORREF) {
        ++asked;
        return std::optional<COLORREF>(MakeRgb(40, 50, asked));
    });
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
    } presses[] = {{Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier},
                   {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_F2, Qt::NoModifier},
                   {Qt::Key_Down, Qt::AltModifier}};
    {
        auto& d = Open<CDlgGraphEdit>();
        CSpread7* colours = d.ColorGridWidget();
        // In the order of the grid's rows, so row 1 belongs to targets[0].
        COLORREF* const targets[] = {&block.TimeColor, &block.SpectrumColor, &block.FourierColor};
        for (int row = 1; row <= 3; ++row) {
            for (const auto& k : presses) {
                SCOPED_TRACE(testing::Message() << "row " << row << " key " << k.Key);
                // Set again before each press, so that a key which moves the focus or the active
                // cell cannot spoil the next one.
                colours->setFocus();
                colours->Activate(2, row);
                const int before = asked;
                QTest::keyClick(colours, k.Key, k.Mods);
                EXPECT_EQ(asked, before + 1);
                EXPECT_EQ(*targets[row - 1], MakeRgb(40, 50, asked));
                EXPECT_EQ(colours->BackColor(2, row), MakeRgb(40, 50, asked));
                // The grid must use up Return and Enter itself; passed on, they could press a
                // button and close the dialog.
                EXPECT_TRUE(d.isVisible());
            }
        }
        // The names beside them are no colour.
        colours->Activate(1, 2);
        const int before = asked;
        QTest::keyClick(colours, Qt::Key_Space);
        EXPECT_EQ(asked, before);
    }
    SetColorChooser(previous);

    // Buttons, on a dialog of their own each: what Space or Enter on the focused button does.
    struct SButtonCase {
        const char* What;
        // A pointer to the getter, not to a button, because the table is written before the
        // dialogs exist; it is called on each new dialog below.
        QPushButton* (CDlgGraphEditBase::*Button)() const;
        Qt::Key Key;
        int RangeResets, ColorResets;
        int Result;  // -1 while the dialog stays open
    };
    const SButtonCase buttons[] = {
        {"Enter on Cancel", &CDlgGraphEditBase::CancelButton, Qt::Key_Return, 0, 0, QDialog::Rejected},
        {"Space on Cancel", &CDlgGraphEditBase::CancelButton, Qt::Key_Space, 0, 0, QDialog::Rejected},
        {"Enter on OK", &CDlgGraphEditBase::OkButton, Qt::Key_Return, 0, 0, QDialog::Accepted},
        {"Enter on the range reset", &CDlgGraphEditBase::ResetRangeButton, Qt::Key_Return, 1, 0, -1},
        {"Enter on the colour reset", &CDlgGraphEditBase::ResetColorsButton, Qt::Key_Return, 0, 1, -1},
        {"Space on the colour reset", &CDlgGraphEditBase::ResetColorsButton, Qt::Key_Space, 0, 1, -1},
    };
    for (const SButtonCase& c : buttons) {
        SCOPED_TRACE(c.What);
        // The new page starts both counts at 0, so the numbers in the table are those of a single
        // press.
        auto& d = Open<CDlgGraphEdit>();
        QPushButton* button = (d.*c.Button)();
        button->setFocus();
        // Without the focus the key would not show what a user's press does, so the test stops
        // here.
        ASSERT_TRUE(button->hasFocus());
        QTest::keyClick(button, c.Key);
        EXPECT_EQ(page->RangeResets, c.RangeResets);
        EXPECT_EQ(page->ColorResets, c.ColorResets);
        // QDialog::Rejected is 0 and Accepted is 1, so a negative Result can only mean that the
        // dialog stays open.
        EXPECT_EQ(d.isVisible(), c.Result < 0);
        if (c.Result >= 0) {
            EXPECT_EQ(d.result(), c.Result);
        } else {
            EXPECT_TRUE(button->hasFocus()) << "a press does not move the focus on";
        }
    }
}
