/*
 * Exercises the CSpread7 grid as a user and as a program would, and compares cell contents, active
 * cell and notifications. The fixture builds a fresh window with a 3 by 5 grid for each test; its
 * helpers turn cell numbers into mouse clicks and key strokes. CEventLog writes the grid's signals
 * down as short strings, so a test can compare their exact order. Most checks rest on one
 * contrast: calls made by the program stay silent, while user actions notify the owner, who can
 * answer some signals through a bool pointer. Key and focus tests need an active window, which
 * SetUp waits for.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

#include "controls/CellHelpers.h"
#include "controls/Spread.h"
#include "gui/GuiTestApp.h"

namespace {

// Every notification of a grid, in order, as text.
struct CEventLog {
    // The lambdas are connected without a receiver object, so the connections last as long as the
    // grid and not as long as the log. The log must therefore be alive during every user action on
    // that grid. ChangeAsked is not recorded here; the test that needs it adds its own handler.
    explicit CEventLog(CSpread7& g)
    {
        QObject::connect(&g, &CSpread7::ButtonClicked, [this](int c, int r, int s) { Add("check", c, r, s); });
        QObject::connect(&g, &CSpread7::Change, [this](int c, int r) { Add("change", c, r); });
        QObject::connect(&g, &CSpread7::Click, [this](int c, int r) { Add("click", c, r); });
        QObject::connect(&g, &CSpread7::EditModeChanged,
                         [this](int c, int r, int m, bool ch) { Add("edit", c, r, m, ch ? 1 : 0); });
        QObject::connect(&g, &CSpread7::LeaveCell,
                         [this](int c, int r, int nc, int nr, bool* cancel) {
                             // The move is logged before it is answered, so a refused move shows
                             // in Events too. "leave 1,2 3 2" reads: from column 1, row 2 to
                             // column 3, row 2.
                             Add("leave", c, r, nc, nr);
                             *cancel = CancelMoves;
                         });
    }
    // INT_MIN marks a number that was not given and is left out of the text. Add("edit", 1, 2, 1,
    // 0) gives "edit 1,2 1 0", while Add("click", 3, 2) gives just "click 3,2".
    void Add(const char* name, int a, int b, int c = INT_MIN, int d = INT_MIN)
    {
        QString s = QString::fromLatin1(name) + QStringLiteral(" %1,%2").arg(a).arg(b);
        if (c != INT_MIN) s += QStringLiteral(" %1").arg(c);
        if (d != INT_MIN) s += QStringLiteral(" %1").arg(d);
        Events << s;
    }
    QStringList Events;
    // The answer given to each LeaveCell: true keeps the active cell where it is.
    bool CancelMoves = false;
};

// Counts the events of one type that a widget receives while it lives.
class CEventCounter final : public QObject {
public:
    // The count is held by reference, so the caller's variable has to outlive the counter. Qt
    // drops the event filter when the counter is destroyed, so its scope limits what is counted.
    CEventCounter(QWidget* widget, QEvent::Type type, int& count) : m_type(type), m_count(count)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type) ++m_count;
        // False passes the event on; true would swallow it, and the watched widget would never
        // paint.
        return false;
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

class SpreadTest : public zentrel_test::CGuiTest {
protected:
    // Lays out the columns the tests rely on: 1 takes text, 2 numbers from -1000 to 1000 shown
    // with three decimals, 3 is a check column. A window that never becomes active ends the test
    // here, before its body runs, because the key helpers depend on the focus.
    void SetUp() override
    {
        CGuiTest::SetUp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        grid = new CSpread7(window.get());
        layout->addWidget(grid);
        window->resize(500, 400);
        grid->SetMaxCols(3);
        grid->SetMaxRows(5);
        // A block is given as Col, Row, Col2, Row2, and -1 stands for all rows or all columns. {2,
        // -1, 2, -1} is therefore the whole of column 2.
        grid->SetNumberFormat(SSpreadBlock{2, -1, 2, -1}, -1000.0, 1000.0, 3);
        grid->SetCellType(SSpreadBlock{3, -1, 3, -1}, CSpread7::TypeCheck);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
    }

    // The grid counts columns and rows from 1, its model from 0: cell (3, 2) is index(1, 2), row
    // first. The point is in viewport coordinates, which is why clicks go to the viewport and not
    // to the grid.
    QPoint CellCentre(int col, int row)
    {
        return grid->visualRect(grid->model()->index(row - 1, col - 1)).center();
    }
    void ClickCell(int col, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(col, row));
    }
    // Types as a user does: the first character goes to the grid and opens the editor, the rest
    // goes to whatever then has the focus, and Return commits. For "500" the grid gets "5" and the
    // editor "00". The ASSERT leaves only this helper on failure, not the calling test.
    void TypeInto(int col, int row, const QString& text)
    {
        grid->Activate(col, row);
        QTest::keyClicks(grid, text.left(1));  // the first key opens the editor
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClicks(editor, text.mid(1));
        ASSERT_NE(editor, grid) << "the editor has the focus";
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the editor commits after its own key handling
    }

    std::unique_ptr<QWidget> window;
    // Owned by window through Qt's parent link, so it is never deleted by hand and dies with the
    // window.
    CSpread7* grid = nullptr;
};

TEST_F(SpreadTest, ProgramWritesAreSilentAndUserActionsNotify)
{
    CEventLog log(*grid);
    SetCellText(*grid, 1, 1, QStringLiteral("名前"));
    // Asks for 4 decimals, yet the cell reads "1.500" below: in a number cell the column's own
    // format wins over this argument.
    SetCellDouble(*grid, 2, 1, 4, QString(), 1.5);
    SetCellCheck(*grid, 3, 1, 1);
    SetCellBackColor(*grid, 1, 2, MakeRgb(255, 0, 0));
    grid->InsertRows(1, 1);
    grid->DeleteRows(1, 1);
    grid->Activate(2, 3);
    grid->SetSelection(1, 1, 2, 2);
    grid->Activate(1, 1);
    EXPECT_TRUE(log.Events.isEmpty()) << log.Events.join(u'|').toStdString();
    EXPECT_EQ(GetCellText(*grid, 2, 1), QStringLiteral("1.500")) << "number cells show their own decimals";

    TypeInto(1, 2, QStringLiteral("abc"));
    EXPECT_EQ(GetCellText(*grid, 1, 2), QStringLiteral("abc"));
    ClickCell(3, 2);  // first click makes it active and ticks it
    QTest::keyClick(grid, Qt::Key_Down);
    // One edit gives the open notice, the close notice with its last number 1 for "changed", and
    // then the change. Return in the editor commits without moving, so the first leave comes from
    // the click on (3, 2). That single click moves, ticks and reports the click, in this order;
    // Down then leaves to (3, 3).
    EXPECT_EQ(log.Events, (QStringList{QStringLiteral("edit 1,2 1 0"), QStringLiteral("edit 1,2 0 1"),
                                       QStringLiteral("change 1,2"), QStringLiteral("leave 1,2 3 2"),
                                       QStringLiteral("check 3,2 1"), QStringLiteral("click 3,2"),
                                       QStringLiteral("leave 3,2 3 3")}));
    EXPECT_EQ(grid->Value(3, 2), QStringLiteral("1"));

    // An edit that changes nothing closes without a change notice.
    log.Events.clear();
    grid->Activate(1, 2);
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    // The last number of the close notice is 0 here, and no change follows it.
    EXPECT_EQ(log.Events, (QStringList{QStringLiteral("edit 1,2 1 0"), QStringLiteral("edit 1,2 0 0")}));
}

TEST_F(SpreadTest, OwnerIsAskedOnceAfterAnEditorClosesWithAnotherValueAndMayKeepTheCell)
{
    CEventLog log(*grid);
    bool refuse = true;
    QStringList askedWith;  // the cell's text while the owner is asked
    // The question comes between the closing of the editor and the close notice. The cell already
    // holds the new text by then, which is why askedWith collects "500.000" and not the old
    // "1.500".
    QObject::connect(grid, &CSpread7::ChangeAsked, grid, [&](int col, int row, bool* answer) {
        log.Add("asked", col, row);
        askedWith << GetCellText(*grid, col, row);
        EXPECT_FALSE(grid->EditMode()) << "the editor is gone before the owner asks";
        *answer = refuse;
    });
    SetCellDouble(*grid, 2, 1, 3, QString(), 1.5);
    TypeInto(2, 1, QStringLiteral("500"));
    // A true answer puts the old value back. The close notice then ends in 0 and no change is
    // sent, as if nothing had been edited.
    EXPECT_EQ(GetCellText(*grid, 2, 1), QStringLiteral("1.500"));
    EXPECT_EQ(log.Events, (QStringList{QStringLiteral("edit 2,1 1 0"), QStringLiteral("asked 2,1"),
                                       QStringLiteral("edit 2,1 0 0")}));
    refuse = false;
    log.Events.clear();
    TypeInto(2, 1, QStringLiteral("500"));
    EXPECT_EQ(GetCellText(*grid, 2, 1), QStringLiteral("500.000"));
    EXPECT_EQ(log.Events, (QStringList{QStringLiteral("edit 2,1 1 0"), QStringLiteral("asked 2,1"),
                                       QStringLiteral("edit 2,1 0 1"), QStringLiteral("change 2,1")}));
    // Two edits, two entries: the owner was asked once for each, whether the answer was yes or no.
    EXPECT_EQ(askedWith, (QStringList{QStringLiteral("500.000"), QStringLiteral("500.000")}));
    // The same value again, or an editor left with Escape: nothing to ask.
    log.Events.clear();
    TypeInto(2, 1, QStringLiteral("500"));
    grid->Activate(1, 1);
    // The typed x opens an editor on the empty cell and Escape throws it away, so the cell must
    // still be empty below.
    QTest::keyClick(grid, Qt::Key_X);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(log.Events.join(u'|').contains(QStringLiteral("asked"))) << log.Events.join(u'|').toStdString();
    EXPECT_EQ(GetCellText(*grid, 1, 1), QString());
}

TEST_F(SpreadTest, OwnerCanRefuseTheEditorAndTheMove)
{
    CEventLog log(*grid);
    // Closes the editor from inside the notice that it opens, so the grid must cope with
    // SetEditMode() being called while it is still opening. Testing for mode 1 keeps the handler
    // from answering the close notice as well.
    QObject::connect(grid, &CSpread7::EditModeChanged, grid, [this](int, int, int mode, bool) {
        if (mode == 1) grid->SetEditMode(false);
    });
    SetCellText(*grid, 1, 1, QStringLiteral("keep"));
    grid->Activate(1, 1);
    QTest::keyClicks(grid, QStringLiteral("x"));
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(GetCellText(*grid, 1, 1), QStringLiteral("keep"));
    // A double click is the second way into the editor and has to obey the same refusal.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
    EXPECT_FALSE(grid->EditMode());
    EXPECT_FALSE(log.Events.contains(QStringLiteral("change 1,1")));

    log.CancelMoves = true;
    QTest::keyClick(grid, Qt::Key_Down);
    ClickCell(2, 3);
    // Both the key and the click asked to leave and were refused, so the active cell is still (1,
    // 1). The log holds the attempt by Down, towards row 2.
    EXPECT_EQ(grid->ActiveRow(), 1);
    EXPECT_EQ(grid->ActiveCol(), 1);
    EXPECT_TRUE(log.Events.contains(QStringLiteral("leave 1,1 1 2")));
}

TEST_F(SpreadTest, KeysWithoutTextNeitherOpenTheEditorNorNotify)
{
    CEventLog log(*grid);
    grid->Activate(1, 1);
    // Keys that type nothing, and shortcuts whose letter must not be taken as text: an editor
    // opened by Ctrl+C would replace the cell's content with a c.
    for (auto [key, mods] : {std::pair{Qt::Key_Delete, Qt::NoModifier}, std::pair{Qt::Key_Insert, Qt::NoModifier},
                             std::pair{Qt::Key_Insert, Qt::ControlModifier}, std::pair{Qt::Key_Shift, Qt::ShiftModifier},
                             std::pair{Qt::Key_C, Qt::ControlModifier}, std::pair{Qt::Key_V, Qt::ControlModifier},
                             std::pair{Qt::Key_Escape, Qt::NoModifier}}) {
        QTest::keyClick(grid, key, mods);
        EXPECT_FALSE(grid->EditMode()) << key;
    }
    EXPECT_TRUE(log.Events.isEmpty()) << log.Events.join(u'|').toStdString();
}

TEST_F(SpreadTest, InputMethodTextOpensTheEditorAndEntersTheCell)
{
    CEventLog log(*grid);
    grid->Activate(1, 3);
    // Composing text arrives as an input method event, not as a key press, so the grid has to open
    // its editor for this event too.
    QInputMethodEvent preedit(QStringLiteral("じしん"), {});
    QApplication::sendEvent(grid, &preedit);
    ASSERT_TRUE(grid->EditMode());
    // The commit is sent to the widget that has the focus once the editor is open, which may be
    // the grid itself or the editor. Only the committed text ends in the cell; the composing text
    // before it must leave no trace.
    QWidget* target = QApplication::focusWidget() == grid ? static_cast<QWidget*>(grid) : QApplication::focusWidget();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("地震"));
    QApplication::sendEvent(target, &commit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->Text(1, 3), QStringLiteral("地震"));
    EXPECT_EQ(log.Events, (QStringList{QStringLiteral("edit 1,3 1 0"), QStringLiteral("edit 1,3 0 1"),
                                       QStringLiteral("change 1,3")}));
}

TEST_F(SpreadTest, LockedCellsAndNumberLimitsHoldAgainstTheUser)
{
    CEventLog log(*grid);
    grid->SetLock(1, 1, true);
    grid->SetLockBackColor(MakeRgb(207, 207, 207));
    grid->SetLock(3, 1, true);
    // The lock binds the user, not the program: this write into a locked cell goes through.
    SetCellText(*grid, 1, 1, QStringLiteral("固定"));
    TypeInto(2, 1, QStringLiteral("5000"));  // beyond 1000
    TypeInto(2, 2, QStringLiteral("-2.5"));
    grid->Activate(1, 1);
    QTest::keyClicks(grid, QStringLiteral("z"));
    ClickCell(3, 1);
    // Two ticks would cancel out and leave the value at 0 again. The empty list of check events
    // below is what shows that neither click ticked the cell.
    ClickCell(3, 1);
    EXPECT_EQ(GetCellText(*grid, 1, 1), QStringLiteral("固定"));
    EXPECT_EQ(GetCellText(*grid, 2, 1), QString());
    EXPECT_EQ(GetCellText(*grid, 2, 2), QStringLiteral("-2.500"));
    EXPECT_EQ(grid->Value(3, 1), QStringLiteral("0"));
    EXPECT_EQ(grid->BackColor(1, 1), MakeRgb(207, 207, 207));
    EXPECT_EQ(grid->BackColor(1, 2), MakeRgb(255, 255, 255));
    // Of the two numbers typed, 5000 is dropped and its cell stays empty, so -2.5 in (2, 2) gives
    // the only change notice.
    EXPECT_EQ(log.Events.filter(QStringLiteral("change")), QStringList{QStringLiteral("change 2,2")});
    EXPECT_TRUE(log.Events.filter(QStringLiteral("check")).isEmpty());

    // A number takes one sign: the typing filter allows no second one, and text that comes
    // in whole (pasted) with a doubled sign is no number.
    grid->Activate(2, 3);
    // The three lines land in rows 3, 4 and 5 of column 2, one wrong sign pair in each.
    grid->PasteText(QStringLiteral("--5\n+-5\n-+5"));
    for (int row = 3; row <= 5; ++row) EXPECT_EQ(GetCellText(*grid, 2, row), QString()) << row;
}

TEST_F(SpreadTest, EnterStaysInTheGridInsideADialog)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* g = new CSpread7(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // A default button is pressed by an Enter that reaches the dialog, so a grid that passed the
    // key on would close the dialog through accept().
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(g);
    layout->addWidget(ok);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    g->setFocus();
    g->Activate(1, 1);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 0);
    // The move to row 2 shows that the grid used the key itself. The second Enter goes to an open
    // editor, which has to keep it from the dialog as well.
    EXPECT_EQ(g->ActiveRow(), 2);
    QTest::keyClicks(g, QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(g->Text(1, 2), QStringLiteral("7"));
    dialog.reject();
}

TEST_F(SpreadTest, BlockModeAppliesFormatsToTheBlock)
{
    const COLORREF yellow = MakeRgb(255, 255, 207);
    grid->SetRow(2);
    grid->SetCol(1);
    grid->SetRow2(4);
    grid->SetCol2(2);
    // While block mode is on, a format set without a cell goes to columns 1 to 2 and rows 2 to 4.
    // With it off, the same calls touch only the cell named by SetCol and SetRow, here (1, 2).
    grid->SetBlockMode(true);
    grid->SetBackColor(yellow);
    grid->SetLock(true);
    grid->SetBlockMode(false);
    grid->SetLock(false);  // the current cell (1, 2) only
    struct Case {
        int col, row;
        bool yellow, locked;
    };
    // (1, 2) is yellow but no longer locked, since the single unlock came after the block. (2, 2)
    // and (2, 4) keep both formats; the other three cells lie outside the block.
    const Case cases[] = {{1, 1, false, false}, {1, 2, true, false}, {2, 2, true, true},
                          {2, 4, true, true}, {3, 3, false, false}, {1, 5, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(grid->BackColor(c.col, c.row) == yellow, c.yellow) << c.col << "," << c.row;
        EXPECT_EQ(grid->Locked(c.col, c.row), c.locked) << c.col << "," << c.row;
    }
    // Whole columns through -1, and rows added later take the column's format.
    grid->SetRow(-1);
    grid->SetCol(3);
    grid->SetLock(true);
    // Rows 6 to 8 do not exist when column 3 is locked. Row 8 still comes up locked there, so the
    // format is kept for the column and not only for its present cells. Column 2 was locked for
    // rows 2 to 4 only, and its row 8 stays open.
    grid->SetMaxRows(8);
    EXPECT_TRUE(grid->Locked(3, 8));
    EXPECT_FALSE(grid->Locked(2, 8));
}

TEST_F(SpreadTest, InsertAndDeleteKeepTheRowCount)
{
    CSpread7 fresh;
    EXPECT_EQ(fresh.ActiveCol(), 1) << "a new grid has an active cell for paste and row commands";
    EXPECT_EQ(fresh.ActiveRow(), 1);
    // With no rows there can be no active cell; growing again from zero has to bring one back.
    fresh.SetMaxRows(0);
    fresh.SetMaxRows(3);
    EXPECT_EQ(fresh.ActiveRow(), 1);

    for (int r = 1; r <= 5; ++r) SetCellText(*grid, 1, r, QString::number(r));
    // Two empty rows go in before row 2. The row count stays at 5, so the old 4 and 5 are pushed
    // off the end and are lost.
    grid->InsertRows(2, 2);
    QStringList col;
    for (int r = 1; r <= 5; ++r) col << GetCellText(*grid, 1, r);
    EXPECT_EQ(col, (QStringList{"1", "", "", "2", "3"}));
    EXPECT_EQ(grid->MaxRows(), 5);
    // Takes out 1 and the two empty rows. 2 and 3 move up, and three empty rows fill the end.
    grid->DeleteRows(1, 3);
    col.clear();
    for (int r = 1; r <= 5; ++r) col << GetCellText(*grid, 1, r);
    EXPECT_EQ(col, (QStringList{"2", "3", "", "", ""}));
    EXPECT_EQ(grid->DataRowCount(), 2);
    // Cuts the empty rows at the end: DataRowCount() is 2, as 2 and 3 are the only rows with
    // content left.
    grid->SetMaxRows(grid->DataRowCount());
    EXPECT_EQ(grid->MaxRows(), 2);
}

TEST_F(SpreadTest, PasteWritesTabSeparatedLinesFromTheActiveCell)
{
    CEventLog log(*grid);
    grid->SetLock(1, 2, true);
    SetCellText(*grid, 1, 2, QStringLiteral("locked"));
    grid->Activate(1, 1);
    // Lines beyond the last row and cells beyond the last column are dropped; a number cell
    // takes only numbers; \r\n, \n and a missing last line feed all work.
    grid->PasteText(QStringLiteral("a\t1.25\t1\r\nb\tx\t0\nc\t2\t1\textra\nd\t3\ne\t4\nf\t5\ng\t6"));
    EXPECT_EQ(grid->Text(1, 1), QStringLiteral("a"));
    EXPECT_EQ(grid->Text(2, 1), QStringLiteral("1.250"));
    EXPECT_EQ(grid->Value(3, 1), QStringLiteral("1"));
    // A locked or refused cell is skipped without stopping its line or the lines after it: row 2
    // keeps "locked" and an empty number cell, and row 3 still gets 2.000.
    EXPECT_EQ(grid->Text(1, 2), QStringLiteral("locked"));
    EXPECT_EQ(grid->Text(2, 2), QString());
    EXPECT_EQ(grid->Text(2, 3), QStringLiteral("2.000"));
    EXPECT_EQ(grid->Text(1, 5), QStringLiteral("e"));
    // Seven lines were pasted into five rows. f and g are dropped and do not make the grid grow.
    EXPECT_EQ(grid->DataRowCount(), 5);
    EXPECT_TRUE(log.Events.contains(QStringLiteral("change 2,5")));
    EXPECT_FALSE(log.Events.contains(QStringLiteral("change 1,2")));

    // Room made first, as the data pages do, takes every line.
    grid->SetMaxRows(5 + 100000);
    QString many;
    for (int i = 0; i < 100010; ++i) many += QStringLiteral("r\t%1\n").arg(i);
    grid->Activate(1, 1);
    grid->PasteText(many);
    // 100010 lines meet 100005 rows, so the last five are dropped. Line i lands in row i + 1: row
    // 1000 holds 999, while row 1002 would need 1001, which is over the limit of 1000, and only
    // its number cell stays empty.
    EXPECT_EQ(grid->DataRowCount(), 100005);
    EXPECT_EQ(grid->Text(1, 100005), QStringLiteral("r"));
    EXPECT_EQ(grid->Text(2, 1000), QStringLiteral("999.000"));
    EXPECT_EQ(grid->Text(2, 1002), QString()) << "beyond the cell's highest number";

    // Copy gives the selected block back as tab-separated lines; cut empties it.
    grid->SetMaxRows(3);
    grid->SetSelection(1, 1, 2, 2);
    EXPECT_EQ(grid->CopyText(), QStringLiteral("r\t0.000\r\nlocked\t1.000\r\n"));
    grid->ClipboardCut();
    // The clipboard holds the whole block, locked text included, although the cut then empties
    // only the cells that are not locked.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("r\t0.000\r\nlocked\t1.000\r\n"));
    EXPECT_EQ(grid->Text(1, 1), QString());
    EXPECT_EQ(grid->Text(1, 2), QStringLiteral("locked"));
    EXPECT_EQ(grid->Text(2, 2), QString());
}

TEST_F(SpreadTest, CellHelpersReadAndWriteByTheEmptyValueRules)
{
    // Column 2 becomes text because a number cell shows its own decimals; the write cases below
    // would otherwise not see the decimals they pass.
    grid->SetCellType(SSpreadBlock{2, -1, 2, -1}, CSpread7::TypeText);
    struct Read {
        const char* text;
        double asDouble;
        int asInt;
    };
    // The double reader stops at a comma, while the int reader reads on as if commas were not
    // there: "1,234.5" gives 1.0 and 1234, and a lone "," gives 0.0 and the blank int. " -12.5e1x"
    // gives -125 with its exponent, but -12 as an int, which ends at the point. An int too large
    // is held at INT_MAX, and a doubled sign gives 0. Only text with no characters at all is blank
    // as a double; spaces read as 0.
    const Read reads[] = {
        {"", kBlankDouble, kBlankInt},
        {"   ", 0.0, 0},
        {"1,234.5", 1.0, 1234},
        {"1,234", 1.0, 1234},
        {",", 0.0, kBlankInt},
        {" -12.5e1x", -125.0, -12},
        {"abc", 0.0, 0},
        {"99999999999", 99999999999.0, INT_MAX},
        {"--5", 0.0, 0},
        {" +-2.5", 0.0, 0},
        {"-+99999999999", 0.0, 0},
    };
    for (const Read& c : reads) {
        SetCellText(*grid, 1, 1, QString::fromUtf8(c.text));
        EXPECT_EQ(GetCellDouble(*grid, 1, 1), c.asDouble) << c.text;
        // The int helpers take a row only and work on column 1.
        EXPECT_EQ(GetCellInt(*grid, 1), c.asInt) << c.text;
    }
    SetCellText(*grid, 1, 1, QString());
    // An empty cell gives back the default that was passed in, here an infinite one, and not
    // kBlankDouble.
    EXPECT_TRUE(std::isinf(GetCellDoubleOrDefault(*grid, 1, 1, kBlankSample)));

    struct Write {
        double value;
        int decimals;
        const char* text;
    };
    // The blank value is written as an empty cell. -0.5 with no decimals rounds to zero but keeps
    // its sign, hence "-0".
    const Write writes[] = {
        {kBlankDouble, 4, ""},
        {1.23456, 2, "1.23"},
        {-0.5, 0, "-0"},
        {2.0, 6, "2.000000"},
    };
    for (const Write& c : writes) {
        SetCellDouble(*grid, 2, 1, c.decimals, QString(), c.value);
        EXPECT_EQ(GetCellText(*grid, 2, 1), QString::fromUtf8(c.text)) << c.value;
    }
    // A value next to the blank one is a number.
    SetCellDouble(*grid, 2, 1, 0, QString(), -9.00000000000001e32);
    // Only the leading digits are compared, because a double cannot hold all 33 digits of this
    // number exactly.
    EXPECT_TRUE(GetCellText(*grid, 2, 1).startsWith(QStringLiteral("-90000000000000")));
    SetCellInt(*grid, 2, kBlankInt, QString());
    EXPECT_EQ(GetCellText(*grid, 1, 2), QString());
    SetCellInt(*grid, 2, -42, QString());
    EXPECT_EQ(GetCellInt(*grid, 2), -42);
    EXPECT_EQ(GetCellText(*grid, 3, 4), QStringLiteral("0")) << "a check cell never written reads 0";
    // Only 1 ticks the cell; 2 is written as unticked, just as 0 is.
    for (auto [ticked, value] : {std::pair{1, "1"}, std::pair{2, "0"}, std::pair{0, "0"}}) {
        SetCellCheck(*grid, 3, 1, ticked);
        // GetValue() is given no cell and reads the current one, so this relies on SetCellCheck
        // leaving (3, 1) current.
        EXPECT_EQ(grid->GetValue(), QString::fromLatin1(value)) << ticked;
    }
    SetCellBackColor(*grid, 2, 3, 0x00332211u);
    EXPECT_EQ(grid->BackColor(2, 3), 0x00332211u);
}

TEST_F(SpreadTest, SelectedBlockExpandsWholeRowsAndColumns)
{
    struct Case {
        SSpreadBlock select;
        int colMin, rowMin, colMax, rowMax;
    };
    // -1 is widened to the full range: {-1, 3, -1, 5} becomes columns 1 to 3 and rows 3 to 5.
    // Corners given in reverse, as in {3, 4, 2, 2}, come back ordered from low to high.
    const Case cases[] = {
        {{-1, 3, -1, 5}, 1, 3, 3, 5},
        {{2, -1, 3, -1}, 2, 1, 3, 5},
        {{-1, -1, -1, -1}, 1, 1, 3, 5},
        {{3, 4, 2, 2}, 2, 2, 3, 4},
    };
    for (const Case& c : cases) {
        grid->SetSelection(c.select.Col, c.select.Row, c.select.Col2, c.select.Row2);
        int c1, r1, c2, r2;
        GetSelectedBlock(*grid, c1, r1, c2, r2);
        EXPECT_EQ((std::vector<int>{c1, r1, c2, r2}), (std::vector<int>{c.colMin, c.rowMin, c.colMax, c.rowMax}));
    }
    // Rows chosen with the mouse on the row header.
    QHeaderView* rows = grid->verticalHeader();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(5, rows->sectionViewportPosition(1) + rows->sectionSize(1) / 2));
    // Header sections count from 0, so 1 and 3 are rows 2 and 4; Shift extends the selection from
    // the first to the second.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, rows->sectionViewportPosition(3) + rows->sectionSize(3) / 2));
    const SSpreadBlock b = grid->SelectedBlock();
    // SelectedBlock() itself keeps -1 for whole rows. Only GetSelectedBlock() replaces it by real
    // column numbers.
    EXPECT_EQ((std::vector<int>{b.Col, b.Row, b.Col2, b.Row2}), (std::vector<int>{-1, 2, -1, 4}));
}

TEST_F(SpreadTest, ListCellsHeadersAndCorner)
{
    CEventLog log(*grid);
    grid->SetListItems(SSpreadBlock{1, -1, 1, -1}, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // List indices count from 0, unlike columns and rows: 2 picks "C". A cell whose text matches
    // no item, such as an empty one, has index -1.
    grid->SetListIndex(1, 1, 2);
    EXPECT_EQ(grid->Text(1, 1), QStringLiteral("C"));
    SetCellText(*grid, 1, 2, QStringLiteral("B"));
    EXPECT_EQ(grid->ListIndex(1, 2), 1);
    EXPECT_EQ(grid->ListIndex(1, 3), -1);

    // The user picks another item: the editor notices and a change.
    grid->Activate(1, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr);
    // Setting the index only changes the open editor; the cell takes the item when Return commits
    // it.
    combo->setCurrentIndex(0);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->Text(1, 1), QStringLiteral("A"));
    EXPECT_EQ(log.Events, (QStringList{QStringLiteral("edit 1,1 1 0"), QStringLiteral("edit 1,1 0 1"),
                                       QStringLiteral("change 1,1")}));

    grid->SetColHeaderRows(2);
    grid->SetColHeaderText(3, QStringLiteral("経度(東経)"), 2);
    grid->SetColHeaderText(2, QStringLiteral("座標系原点の経緯度"), 1);
    grid->SpanColHeader(2, 1, 2, 1);
    grid->SetCornerText(QStringLiteral("グラフ"));
    EXPECT_EQ(grid->ColHeaderText(3, 2), QStringLiteral("経度(東経)"));
    // Column 0, row 0 addresses the corner. A row header that was never given a text shows its row
    // number, as row 4 does below.
    EXPECT_EQ(grid->Text(0, 0), QStringLiteral("グラフ"));
    EXPECT_EQ(grid->RowHeaderText(4), QStringLiteral("4"));
    EXPECT_GT(grid->horizontalHeader()->sizeHint().height(), QFontMetrics(grid->font()).height() * 2);
    grid->grab();  // paints headers, spans and the corner without complaint
}

TEST_F(SpreadTest, ActiveListCellOpensItsListWithOneClick)
{
    CEventLog log(*grid);
    grid->SetListItems(SSpreadBlock{1, -1, 1, -1}, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    SetCellText(*grid, 1, 2, QStringLiteral("B"));
    // Gives the combo box only while a cell editor is open on the current cell and is a list. It
    // returns null in the other cases, so one check covers "not open" and "another kind of
    // editor".
    auto openCombo = [this]() -> QComboBox* {
        return grid->EditMode() ? qobject_cast<QComboBox*>(grid->indexWidget(grid->currentIndex())) : nullptr;
    };

    // The first click only makes the cell active.
    ClickCell(1, 2);
    QApplication::processEvents();
    EXPECT_EQ(openCombo(), nullptr);
    EXPECT_EQ(grid->ActiveRow(), 2);

    // A click on the active cell opens the editor with its list shown, at once.
    ClickCell(1, 2);
    // Read straight after the click, without processEvents() in between, so an editor that opened
    // only on a later event would be missed.
    QComboBox* combo = openCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(combo->currentText(), QStringLiteral("B"));
    combo->hidePopup();
    combo->setCurrentIndex(2);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->Text(1, 2), QStringLiteral("C"));
    EXPECT_TRUE(log.Events.contains(QStringLiteral("edit 1,2 1 0")));
    EXPECT_TRUE(log.Events.contains(QStringLiteral("change 1,2")));

    // Locked, or refused by the owner: no list.
    grid->SetLock(1, 3, true);
    grid->Activate(1, 3);
    // (1, 3) is made active first, so the lock alone is what keeps this click from opening the
    // list.
    ClickCell(1, 3);
    EXPECT_EQ(openCombo(), nullptr);
    QObject::connect(grid, &CSpread7::EditModeChanged, grid, [this](int, int, int mode, bool) {
        if (mode == 1) grid->SetEditMode(false);
    });
    ClickCell(1, 2);
    EXPECT_EQ(openCombo(), nullptr);
    EXPECT_FALSE(grid->EditMode());
}

TEST_F(SpreadTest, WordWrappedCellsSetTheirRowHeights)
{
    // rowHeight() belongs to Qt's view and counts from 0: rowHeight(1) is the height of grid row
    // 2, which gets the long text.
    const int plain = grid->rowHeight(0);
    grid->SetColWidth(1, 90);
    grid->SetWordWrap(SSpreadBlock{1, -1, 1, -1}, true);
    const QString longText = QString::fromUtf8("H20大規模地震に対するダム耐震性能照査指針（案）・同解説（水平版）");
    SetCellText(*grid, 1, 2, longText);
    SetCellText(*grid, 1, 3, QStringLiteral("short"));
    // The long text takes several lines, the whole of it inside its cell.
    const QFontMetrics fm(grid->font());
    // Rounds up the lines needed at 84 pixels each, a little less than the column's 90: a text 500
    // wide gives (500 + 83) / 84 = 6, and 505 gives 7. This is a lower bound, since wrapping can
    // leave a line partly empty.
    const int lines = (fm.horizontalAdvance(longText) + 83) / 84;
    EXPECT_GE(grid->rowHeight(1), lines * fm.lineSpacing());
    EXPECT_EQ(grid->rowHeight(0), plain);
    // Wrapping is on for the whole column, but a text that fits on one line must not make its row
    // taller.
    EXPECT_EQ(grid->rowHeight(2), plain);

    // A wider column needs fewer lines; a shorter text gives the row back its height.
    const int narrowHeight = grid->rowHeight(1);
    grid->SetColWidth(1, 200);
    EXPECT_LT(grid->rowHeight(1), narrowHeight);
    EXPECT_GT(grid->rowHeight(1), plain);
    SetCellText(*grid, 1, 2, QStringLiteral("x"));
    EXPECT_EQ(grid->rowHeight(1), plain);

    // Filled with redraw off: fitted when redraw comes back on.
    grid->SetRedraw(false);
    SetCellText(*grid, 1, 4, longText);
    grid->SetRedraw(true);
    EXPECT_GT(grid->rowHeight(3), plain);
    grid->grab();
}

}  // namespace

TEST_F(SpreadTest, TabWalksTheOpenCellsAndLeavesAtTheEndCtrlTabAlwaysLeaves)
{
    // A control before and one after the grid, in that tab order.
    auto* before = new QLineEdit(window.get());
    auto* after = new QLineEdit(window.get());
    window->layout()->addWidget(after);
    before->show();
    QWidget::setTabOrder(before, grid);
    QWidget::setTabOrder(grid, after);
    // With two rows the last cell is (3, 2). Column 3 becomes text so that typing a 7 opens an
    // editor there too, which a check cell would not do.
    grid->SetMaxRows(2);
    grid->SetCellType(SSpreadBlock{3, -1, 3, -1}, CSpread7::TypeText);

    struct SCase {
        const char* What;
        int Col, Row;            // the active cell
        bool Editing;            // a cell editor open
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        QWidget* Focus;          // where the focus goes; the grid for "stays"
        int ToCol, ToRow;        // the active cell afterwards
    };
    // With an editor open, Tab goes from cell to cell and wraps at the row end: (3, 1) to (1, 2),
    // and backwards (1, 2) to (3, 1). From the last or first cell it leaves the grid and the
    // active cell stays. Without an editor, plain Tab leaves at once. Qt reports Shift+Tab as the
    // key Backtab.
    const SCase cases[] = {
        {"Tab in an open cell walks on", 1, 1, true, Qt::Key_Tab, Qt::NoModifier, grid, 2, 1},
        {"Tab at the row end goes to the next row", 3, 1, true, Qt::Key_Tab, Qt::NoModifier, grid, 1, 2},
        {"Tab in the last cell leaves", 3, 2, true, Qt::Key_Tab, Qt::NoModifier, after, 3, 2},
        {"Shift+Tab in the first cell leaves backwards", 1, 1, true, Qt::Key_Backtab, Qt::ShiftModifier, before, 1, 1},
        {"Shift+Tab walks back", 1, 2, true, Qt::Key_Backtab, Qt::ShiftModifier, grid, 3, 1},
        {"Ctrl+Tab in an open cell leaves", 2, 1, true, Qt::Key_Tab, Qt::ControlModifier, after, 2, 1},
        {"Ctrl+Shift+Tab in an open cell leaves backwards", 2, 1, true, Qt::Key_Backtab,
         Qt::ControlModifier | Qt::ShiftModifier, before, 2, 1},
        {"Ctrl+Tab on the grid leaves", 2, 1, false, Qt::Key_Tab, Qt::ControlModifier, after, 2, 1},
        {"Tab on the grid leaves", 2, 1, false, Qt::Key_Tab, Qt::NoModifier, after, 2, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        grid->setFocus();
        grid->Activate(c.Col, c.Row);
        if (c.Editing) {
            QTest::keyClicks(grid, QStringLiteral("7"));
            ASSERT_TRUE(grid->EditMode());
        }
        QTest::keyClick(QApplication::focusWidget(), c.Key, c.Mods);
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        // Staying may mean that an editor inside the grid has the focus, so a child of the grid
        // counts as well.
        if (c.Focus == grid)
            EXPECT_TRUE(focus == grid || grid->isAncestorOf(focus));
        else
            EXPECT_EQ(focus, c.Focus);
        EXPECT_EQ(grid->ActiveCol(), c.ToCol);
        EXPECT_EQ(grid->ActiveRow(), c.ToRow);
        // What was typed is kept whichever way the cell was left.
        if (c.Editing) {
            // Compared as a number, because column 2 shows the typed 7 as "7.000".
            EXPECT_EQ(grid->Text(c.Col, c.Row).toDouble(), 7.0);
        }
        grid->SetEditMode(false);
        // Several cases start from the same cell. A 7 left over from an earlier one would let a
        // later case pass the check above without having kept its own input.
        grid->SetText(c.Col, c.Row, QString());
    }
}

// Cells that act when clicked (a colour, a row of a list) are pressed by the keys that press an
// item in Qt's views; other cells keep what those keys do there.
TEST_F(SpreadTest, ClickCellsArePressedBySpaceEnterF2AndAltDown)
{
    grid->SetCellType(SSpreadBlock{1, -1, 1, -1}, CSpread7::TypeStatic);
    // Column 1 is static and takes no editor, so for its cells a key press can only mean a click.
    grid->SetClickCells(SSpreadBlock{1, -1, 1, -1});
    grid->SetClickCells(SSpreadBlock{3, 4, 3, 4});  // a locked check cell pressed as a row of a list
    grid->SetLock(3, 4, true);
    struct SCase {
        const char* What;
        int Col, Row;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        QStringList Events;  // what the owner hears
        int ToRow;           // the active row afterwards
    };
    const QString click22 = QStringLiteral("click 1,2");
    // The same keys are tried on cells of three kinds: Enter on a number cell moves down, Space on
    // an open check cell ticks it, and on the locked click cell (3, 4) Space gives a click and no
    // tick. Alt tells pressing from moving for Down, and Shift stops Space from pressing.
    const SCase cases[] = {
        {"Space presses", 1, 2, Qt::Key_Space, Qt::NoModifier, {click22}, 2},
        {"Enter presses", 1, 2, Qt::Key_Return, Qt::NoModifier, {click22}, 2},
        {"keypad Enter presses", 1, 2, Qt::Key_Enter, Qt::KeypadModifier, {click22}, 2},
        {"F2 presses", 1, 2, Qt::Key_F2, Qt::NoModifier, {click22}, 2},
        {"Alt+Down presses", 1, 2, Qt::Key_Down, Qt::AltModifier, {click22}, 2},
        {"Down moves", 1, 2, Qt::Key_Down, Qt::NoModifier, {QStringLiteral("leave 1,2 1 3")}, 3},
        {"Shift+Space does not press", 1, 2, Qt::Key_Space, Qt::ShiftModifier, {}, 2},
        {"a locked check cell of a list is pressed, not ticked", 3, 4, Qt::Key_Space, Qt::NoModifier,
         {QStringLiteral("click 3,4")}, 4},
        {"Enter on a number cell moves down", 2, 2, Qt::Key_Return, Qt::NoModifier,
         {QStringLiteral("leave 2,2 2 3")}, 3},
        {"Space on a check cell ticks it", 3, 2, Qt::Key_Space, Qt::NoModifier, {QStringLiteral("check 3,2 1")}, 2},
    };
    CEventLog log(*grid);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        grid->setFocus();
        grid->Activate(c.Col, c.Row);
        // Unticks the row's check cell so that Space reports a tick, "check 3,2 1", whatever an
        // earlier case left there.
        SetCellCheck(*grid, 3, c.Row, 0);
        log.Events.clear();
        QTest::keyClick(grid, c.Key, c.Mods);
        EXPECT_EQ(log.Events, c.Events);
        EXPECT_FALSE(grid->EditMode()) << "no cell editor opens";
        EXPECT_EQ(grid->ActiveRow(), c.ToRow);
        // Checked after each case: a click on the locked cell (3, 4) must not change its value.
        EXPECT_EQ(grid->Value(3, 4), QStringLiteral("0"));
    }
}

// Only the grid the keys go to draws its active cell bold: two grids side by side, the focus
// passed from one to the other.
TEST_F(SpreadTest, OnlyTheFocusedGridDrawsItsActiveCellBold)
{
    auto* other = new CSpread7(window.get());
    window->layout()->addWidget(other);
    other->show();
    grid->Activate(2, 2);
    other->Activate(1, 1);
    // The left edge of an active cell, inside the grid line: black under the bold frame.
    const auto boldAt = [](CSpread7* g) {
        // Looks one pixel in from the left edge, at half height. The active cells are empty, so no
        // text can supply the black pixel; it has to come from the frame.
        const QRect cell = g->visualRect(g->model()->index(g->ActiveRow() - 1, g->ActiveCol() - 1));
        const QImage shot = g->viewport()->grab().toImage();
        return shot.pixelColor(cell.left() + 1, cell.center().y()) == QColor(0, 0, 0);
    };
    // Coming back to the first grid checks that a frame lost with the focus is drawn again. Both
    // grids keep their active cells all the time, so the focus alone decides.
    for (CSpread7* focused : {grid, other, grid}) {
        focused->setFocus();
        ASSERT_TRUE(focused->hasFocus());
        EXPECT_TRUE(boldAt(focused));
        EXPECT_FALSE(boldAt(focused == grid ? other : grid));
    }
    // A grid left for another control no longer shows a bold cell.
    auto* box = new QLineEdit(window.get());
    window->layout()->addWidget(box);
    box->show();
    box->setFocus();
    EXPECT_FALSE(boldAt(grid));
    EXPECT_FALSE(boldAt(other));
}

// A grid grown by a long record's rows tells its view of them in steps: between two steps the
// window paints and timers fire, the call returns with every row shown, and a row count set
// meanwhile (by a timer) is the one that holds.
TEST_F(SpreadTest, AGridGrownByAMillionRowsKeepsTheWindowAnsweringAndShowsEveryRow)
{
    struct SCase {
        const char* Name;
        int ShrinkAtTick;  // 0: none
        int Rows;          // rows at the end
    };
    // The second case calls SetMaxRows(7) from a timer while SetMaxRows(1000000) is still running.
    // The outer call must then stop adding rows and leave 7 standing.
    const SCase cases[] = {{"grown whole", 0, 1000000}, {"cut to 7 rows meanwhile", 2, 7}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts each case small; after the first one the grid already has a million rows, and
        // there would be nothing left to grow.
        grid->SetMaxRows(5);
        int ticks = 0, paints = 0, shownAtFirstTick = -1, shownAtLastTick = -1;
        QTimer timer;
        // Interval 0 fires on each pass of event handling, so ticks counts how often the running
        // SetMaxRows call let events through.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            // Read before the cut below, so at the second tick of the second case it still gives
            // the count reached by growing.
            shownAtLastTick = grid->model()->rowCount();
            if (shownAtFirstTick < 0) shownAtFirstTick = shownAtLastTick;
            if (ticks == c.ShrinkAtTick) grid->SetMaxRows(7);
        });
        CEventCounter paintsOfTheGrid(grid->viewport(), QEvent::Paint, paints);
        timer.start();
        grid->SetMaxRows(1000000);
        timer.stop();

        EXPECT_GE(ticks, 2) << "the program stood still while the rows were told";
        EXPECT_LT(shownAtFirstTick, 1000000) << "the first tick came before the last rows";
        // The cut run may be over soon after its second tick, so painting and steady growth are
        // asked only of the full run.
        if (c.ShrinkAtTick == 0) {
            EXPECT_GT(paints, 0) << "the grid was not painted while it grew";
            EXPECT_GT(shownAtLastTick, shownAtFirstTick) << "the rows came in steps";
        }
        // The grid's own count, the model and the row header are compared one by one, because rows
        // told in steps could leave them apart.
        EXPECT_EQ(grid->MaxRows(), c.Rows);
        EXPECT_EQ(grid->model()->rowCount(), c.Rows);
        EXPECT_EQ(grid->verticalHeader()->count(), c.Rows);
        SetCellText(*grid, 1, c.Rows, QStringLiteral("last"));
        EXPECT_EQ(GetCellText(*grid, 1, c.Rows), QStringLiteral("last"));
        grid->Activate(1, c.Rows);
        // The grid's row count starts at 1 and the view's at 0, so row 7 is index row 6.
        EXPECT_EQ(grid->currentIndex().row(), c.Rows - 1) << "the last row can be made active";
    }
}
