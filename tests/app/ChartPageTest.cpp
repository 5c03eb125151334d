// Behaviour shared by the chart pages: settings hand-over, menus, grid commands and keys.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "charts/ChartPanel.h"
#include "controls/CellHelpers.h"
#include "controls/ExpButton.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPage.h"
#include "pages/FrmDamsiteWave.h"
#include "pages/FrmLowerSpectrum.h"
#include "pages/FrmOrigSeismicWave.h"
#include "shell/CommandIds.h"
#include "gui/GuiTestApp.h"

namespace {

// A chart page cut down to what the tests can observe. Settings pass through Stored, and the grid
// handlers add a letter to Log and leave the grid alone, so a check on Log shows which handler ran
// and in what order.
class CTestPage : public CChartPage {
public:
    // The answersColors argument fixes what AnswersColorReset reports, so one class covers pages
    // that take part in a colour reset and pages that do not.
    explicit CTestPage(bool answersColors) : CChartPage(59700, "TestPage"), m_AnswersColors(answersColors)
    {
        auto* layout = new QVBoxLayout(this);
        // Qt's default tab order follows the order in which children are created. Edit is created
        // just before Grid, and the key test expects Enter in Edit to land on Grid.
        Edit = new QLineEdit(this);
        Grid = new CSpread7(this);
        Grid->SetMaxCols(2);
        Grid->SetMaxRows(5);
        Frame = new QWidget(this);
        Frame->setMinimumSize(200, 120);
        Copy = new CExpButton(this);
        Settings = new CExpButton(this);
        After = new QLineEdit(this);
        // An initializer list needs one element type, so the pointers to derived widgets are cast
        // to QWidget*; Frame already has that type.
        for (QWidget* w : {static_cast<QWidget*>(Edit), static_cast<QWidget*>(Grid), Frame,
                           static_cast<QWidget*>(Copy), static_cast<QWidget*>(Settings),
                           static_cast<QWidget*>(After)})
            layout->addWidget(w);
        // Doc and Chart are members, so they are constructed by the time this body runs, though
        // not yet while the CChartPage constructor runs. That is why they are handed over here.
        SetDocument(&Doc);
        SetUpChartControls(Chart, Frame, Copy, Settings, EGraphDialog::Edit);
        SetDataGrid(Grid);
        resize(400, 500);
    }

    bool ReadGraphSettings(CGraphSettings& block) const override
    {
        block = Stored;
        return true;
    }
    void StoreGraphSettings(const CGraphSettings& block) override { Stored = block; }
    // Works on Stored directly, so the chart's own block goes stale until the settings are read
    // again; the settings test compares Chart.Settings to check that.
    void ResetStoredGraphRange() override { Stored.ResetRangesBlock1(); }
    bool AnswersColorReset() const override { return m_AnswersColors; }
    void ResetStoredGraphColors() override { Stored.ResetCurveColors(); }

    // The asterisk records that GridUpdating() was true while the handler ran, which tells a
    // removal that is part of a cut ("D*") from a plain delete ("D").
    void OnGridInsertRows() override { Log += GridUpdating() ? "I*" : "I"; }
    void OnGridAppendRow() override { Log += "A"; }
    void OnGridDeleteRows() override { Log += GridUpdating() ? "D*" : "D"; }
    void OnGridPaste() override { Log += "P"; }

    CTessvanDoc Doc;
    CChartPanel Chart;
    CGraphSettings Stored;
    std::string Log;
    QLineEdit* Edit;
    QLineEdit* After;
    CSpread7* Grid;
    QWidget* Frame;
    CExpButton* Copy;
    CExpButton* Settings;

private:
    bool m_AnswersColors;
};

// RecordMenu is installed as a plain function pointer and can carry no state, so its result and
// its choice are kept in globals that SetUp resets.
QStringList g_MenuTexts;
// Index into the menu's actions, with separators counted; a negative value chooses nothing.
int g_Choose = -1;

// Takes the place of showing the menu: it notes the entries and returns at once, so no test waits
// for a user.
QAction* RecordMenu(QMenu& menu, const QPoint&)
{
    g_MenuTexts.clear();
    for (QAction* a : menu.actions()) g_MenuTexts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // An index outside the menu gives nullptr, which is also what QMenu::exec returns for a
    // dismissed menu. With g_Choose at 2, a menu of one entry therefore yields no choice.
    return g_Choose >= 0 && g_Choose < menu.actions().size() ? menu.actions().at(g_Choose) : nullptr;
}

class ChartPageTest : public zentrel_test::CGuiTest {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        SetGridMenuRunner(&RecordMenu);
        g_MenuTexts.clear();
        g_Choose = -1;
    }
    // The runner is set without naming a page, so it is taken back here before another test opens
    // a menu.
    void TearDown() override { SetGridMenuRunner(nullptr); }

    // Keyboard focus needs an active window, hence the wait. A failed ASSERT returns from this
    // helper alone; the calling test runs on.
    static void Show(CTestPage& page)
    {
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    }
};

TEST_F(ChartPageTest, SettingsChangesAreStoredMarkedAndReadBack)
{
    for (bool answers : {true, false}) {
        CTestPage page(answers);
        CGraphSettings changed;
        // One range setting and one colour are changed together, so each reset can be seen to
        // touch its own kind and spare the other.
        changed.AutoRange = 0;
        changed.TimeAxisMax = 12.5;
        changed.TimeColor = MakeRgb(1, 2, 3);
        page.ApplyGraphSettings(changed);
        EXPECT_EQ(page.Stored, changed);
        EXPECT_TRUE(page.Doc.IsModified());

        // The flag is cleared before each step, so the next check on it speaks for that step
        // alone.
        page.Doc.SetModifiedFlag(false);
        page.ResetGraphRange();
        CGraphSettings expected = changed;
        expected.ResetRangesBlock1();
        EXPECT_EQ(page.Stored, expected);
        EXPECT_EQ(page.Stored.TimeColor, MakeRgb(1, 2, 3)) << "a range reset keeps the colours";
        EXPECT_EQ(page.Chart.Settings, expected) << "the dialog's block holds the reset values";
        EXPECT_TRUE(page.Doc.IsModified());

        page.Doc.SetModifiedFlag(false);
        page.ResetGraphColors();
        // The comparison itself is matched with answers: a page that takes part must now hold 50,
        // 50, 255, and one that does not must still differ from it, and must also leave the
        // document unmodified.
        EXPECT_EQ(page.Stored.TimeColor == MakeRgb(50, 50, 255), answers);
        EXPECT_EQ(page.Doc.IsModified(), answers);
    }
}

TEST_F(ChartPageTest, ContextMenusByPlace)
{
    CTestPage page(true);
    Show(page);
    const QPoint onGrid = page.Grid->mapToGlobal(QPoint(20, 20));
    const QPoint onChart = page.Frame->mapToGlobal(QPoint(20, 20));
    const QPoint elsewhere = page.Edit->mapToGlobal(QPoint(2, 2));

    EXPECT_TRUE(page.ShowContextMenu(onGrid));
    EXPECT_EQ(g_MenuTexts, (QStringList{"挿入\tINS", "末尾に挿入\tCtrl+INS", "削除\tDEL", "-",
                                        "切り取り\tCtrl+X", "コピー\tCtrl+C", "貼り付け\tCtrl+V"}));
    // Entry 2 is the delete command, after insert at 0 and append at 1. The call above ran with
    // -1, so Log was still empty.
    g_Choose = 2;
    page.ShowContextMenu(onGrid);
    EXPECT_EQ(page.Log, "D");

    g_Choose = -1;
    EXPECT_TRUE(page.ShowContextMenu(onChart));
    EXPECT_EQ(g_MenuTexts, QStringList{"コピー"});

    page.Grid->setEnabled(false);
    page.Copy->setEnabled(false);
    // Emptied first, so that an empty list at the end proves the runner was not called for the
    // disabled grid, the disabled copy button or the plain edit field.
    g_MenuTexts.clear();
    EXPECT_FALSE(page.ShowContextMenu(onGrid));
    EXPECT_FALSE(page.ShowContextMenu(onChart));
    EXPECT_FALSE(page.ShowContextMenu(elsewhere));
    EXPECT_TRUE(g_MenuTexts.isEmpty());
}

TEST_F(ChartPageTest, KeysOnTheGridRunRowCommandsAndEnterMovesOn)
{
    CTestPage page(false);
    Show(page);
    struct SCase {
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        const char* Log;
    };
    const SCase cases[] = {
        {Qt::Key_Insert, Qt::NoModifier, "I"},
        {Qt::Key_Insert, Qt::ControlModifier, "A"},
        {Qt::Key_Delete, Qt::NoModifier, "D"},
    };
    for (const SCase& c : cases) {
        page.Log.clear();
        // Focus is set again for each case, so no case depends on where the previous key left it.
        page.Grid->setFocus();
        QTest::keyClick(page.Grid, c.Key, c.Mods);
        EXPECT_EQ(page.Log, c.Log) << c.Key;
    }

    // The same keys elsewhere do nothing.
    page.Log.clear();
    page.Edit->setFocus();
    QTest::keyClick(page.Edit, Qt::Key_Insert);
    QTest::keyClick(page.Edit, Qt::Key_Delete);
    EXPECT_EQ(page.Log, "");

    // Enter moves on from a plain control and from the grid itself...
    QTest::keyClick(page.Edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), page.Grid);
    page.After->setFocus();
    QTest::keyClick(page.After, Qt::Key_Return);
    // After was created last, so where the focus goes from there is left open; the check is just
    // that Enter moved it away.
    EXPECT_NE(QApplication::focusWidget(), page.After);

    // ...but a cell being edited keeps it.
    page.Grid->setFocus();
    page.Grid->Activate(1, 1);
    page.Grid->SetEditMode(true);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Confirms that the focus is in the grid's own editor; otherwise the Enter below would test
    // the wrong widget.
    ASSERT_TRUE(page.Grid->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Return);
    QWidget* now = QApplication::focusWidget();
    EXPECT_TRUE(now == page.Grid || page.Grid->isAncestorOf(now)) << "the editor took the key";
}

TEST_F(ChartPageTest, ClipboardCommandsFollowTheFocus)
{
    CTestPage page(false);
    Show(page);
    page.Grid->SetText(1, 1, "3");

    page.Edit->setFocus();
    for (int id : {ID_EDIT_CUT, ID_EDIT_PASTE}) page.OnPageCommand(id);
    EXPECT_EQ(page.Log, "") << "with the focus off the grid the accelerators do nothing";

    page.Grid->setFocus();
    page.OnPageCommand(ID_EDIT_PASTE);
    EXPECT_EQ(page.Log, "P");
    page.Log.clear();
    // The arguments are first column, first row, last column, last row: here both columns of row
    // 1.
    page.Grid->SetSelection(1, 1, 2, 1);
    page.OnPageCommand(ID_EDIT_CUT);
    EXPECT_EQ(page.Log, "D*") << "a cut removes the rows, as the page's own operation";
    // The asterisk above shows the mark was set during the cut; this shows it was taken off again
    // afterwards.
    EXPECT_FALSE(page.GridUpdating());

    // Copy, from the menu or by the accelerator, puts the selected cells on the clipboard and
    // leaves the grid as it was.
    for (int id : {ID_CELL_COPY, ID_EDIT_COPY}) {
        page.Grid->SetText(1, 2, "4.5");
        page.Grid->SetText(2, 2, "x");
        page.Grid->SetText(1, 3, "6");
        // Columns 1 to 2 of rows 2 to 3. Cells are joined by tabs and each row, the last included,
        // ends in CR LF; the empty cell at column 2, row 3 leaves "6" followed by a bare tab.
        page.Grid->SetSelection(1, 2, 2, 3);
        // A known text on the clipboard, so that a copy that does nothing cannot pass on the
        // result of the previous round.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        page.Log.clear();
        if (id == ID_CELL_COPY)
            page.OnMenuCommand(id);
        else
            page.OnPageCommand(id);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4.5\tx\r\n6\t\r\n")) << id;
        EXPECT_EQ(page.Grid->Text(1, 2), QStringLiteral("4.5")) << id;
        EXPECT_EQ(page.Grid->Text(2, 2), QStringLiteral("x")) << id;
        EXPECT_EQ(page.Log, "") << id;
        EXPECT_FALSE(page.GridUpdating()) << id;
    }
}

TEST_F(ChartPageTest, ThePagesCheckCellWritesReachNoHandler)
{
    // The pages tick and clear check cells while they fill their grids without holding their
    // handlers off: the grid tells only of what the user does.
    CSpread7 grid;
    grid.SetMaxCols(1);
    grid.SetMaxRows(1);
    grid.SetCellType(1, 1, CSpread7::TypeCheck);
    int told = 0;
    QObject::connect(&grid, &CSpread7::ButtonClicked, [&told] { ++told; });
    QObject::connect(&grid, &CSpread7::Change, [&told] { ++told; });
    // The sequence ends ticked, so the user's key press further down has to turn the cell to "0".
    for (int ticked : {1, 0, 1}) {
        SetCellCheck(grid, 1, 1, ticked);
        EXPECT_EQ(grid.Text(1, 1), ticked == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    EXPECT_EQ(told, 0);
    grid.Activate(1, 1);
    QTest::keyClick(&grid, Qt::Key_Space);  // the user's tick
    EXPECT_EQ(grid.Text(1, 1), QStringLiteral("0"));
    // Both signals add to the same counter, so 1 means the key press raised one of them, once.
    EXPECT_EQ(told, 1);
}

// A page of the program and its chart frame.
struct SPageUnderTest {
    // Owns the page; Frame merely points into it and is valid as long as Page is.
    std::unique_ptr<QWidget> Page;
    QWidget* Frame = nullptr;
};

template <class Page>
SPageUnderTest Prepare(CTessvanDoc& doc, bool refresh)
{
    auto page = std::make_unique<Page>();
    page->SetDocument(&doc);
    page->InitPage();
    if (refresh) page->RefreshPage();
    // Read before the move: once page has been moved from it is null, and page->ChartFrame could
    // no longer be reached.
    QWidget* frame = page->ChartFrame;
    return {std::move(page), frame};
}

TEST_F(ChartPageTest, PagesOfferTheChartCopyMenuThroughTheReplaceableRunner)
{
    // The registration, site-neighbour and lower-limit pages, each with something to chart.
    struct SCase {
        const char* Name;
        std::function<SPageUnderTest(CTessvanDoc&)> Make;
    };
    const SCase cases[] = {
        {"registration",
         [](CTessvanDoc& doc) {
             doc.Waves.Add("W");
             doc.Waves.SetTimeStep("W", 0.01);
             doc.Waves.SetSamples("W", {1.0, 2.0});
             doc.Waves.SelectCurrent("W");
             return Prepare<CFrmOrigSeismicWave>(doc, true);
         }},
        {"site-neighbour", [](CTessvanDoc& doc) { return Prepare<CFrmDamsiteWave>(doc, false); }},
        {"lower-limit",
         [](CTessvanDoc& doc) {
             doc.LowerLimitSpectra.AddSpectrum("H20", {1.0, 0.1}, {500.0, 300.0});
             doc.LowerLimitSpectra.Records[0].Selected = true;
             return Prepare<CFrmLowerSpectrum>(doc, true);
         }},
    };
    for (const SCase& c : cases) {
        // Declared before the page so that it is destroyed after it; the page was given a pointer
        // to this document.
        CTessvanDoc doc;
        SPageUnderTest t = c.Make(doc);
        t.Page->resize(1000, 700);
        t.Page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(t.Page.get())) << c.Name;
        // A menu shown past the runner would wait for the user: close it.
        bool shownPastRunner = false;
        // A popup runs its own event loop, in which this timer still fires. Closing the popup
        // turns what would be a hang into a failed check.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&shownPastRunner] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                shownPastRunner = true;
                popup->close();
            }
        });
        closer.start(20);
        g_MenuTexts.clear();
        // The event is sent to the page, so the point 30, 30 inside the frame is converted to page
        // coordinates first.
        const QPoint at = t.Frame->mapTo(t.Page.get(), QPoint(30, 30));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, t.Page->mapToGlobal(at));
        QApplication::sendEvent(t.Page.get(), &event);
        EXPECT_EQ(g_MenuTexts, QStringList{QStringLiteral("コピー")}) << c.Name;
        EXPECT_FALSE(shownPastRunner) << c.Name;
    }
}

}  // namespace
