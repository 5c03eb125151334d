/*
 * Drives a CExpEdit number box with the events a user causes: key presses, input-method commits,
 * pastes, clicks and focus moves. The fixture sets it in a window with a second box and a Cancel
 * button, because the check of an entry runs when the focus leaves. A typical test sets the mode
 * and limits, calls Enter to load a start text and take the focus, types, calls Leave, then looks
 * at the text, the focus and the dialogs recorded by CScriptedDialogs. The Modified flag ties
 * these steps together: a box left with it false is not checked.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "controls/ExpEdit.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

using zentrel_test::CScriptedDialogs;

namespace {

// Key presses carrying each character as typed text (QTest::keyClicks takes ASCII only).
void TypeKeys(QWidget* w, const QString& text)
{
    for (QChar ch : text) {
        // Qt's key codes for ASCII letters are the codes of the capitals, so 'a' gives 0x41, which
        // is Qt::Key_A. A character such as 'あ' has no code of that kind; it goes as Key_unknown
        // and only the event's text carries it.
        const int key = ch.unicode() < 0x80 ? QChar(ch).toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        // sendEvent delivers before it returns and takes no ownership, so the events can live on
        // the stack and the text can be read right after TypeKeys.
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// These texts are compared whole, numbers included. The first holds only for Decimals = 2, the
// second only for limits 0 and 99.99 shown with two decimals.
const QString kDecimalsMessage2 = QStringLiteral("少数桁がオーバーしています。\n\n（少数 2桁 以内で入力してください。）");
const QString kRangeMessage = QStringLiteral("数値が範囲外です。\n\n（0.00 ～ 99.99 までの範囲で入力してください。）");
const QString kInvalidMessage = QStringLiteral("値が正しくありません。\n\n（数値を入力してください。）");

// A window with the box under test, a second box to move the focus to and a Cancel button.
class ExpEditTest : public zentrel_test::CGuiTest {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        // The window is the parent of the widgets below and deletes them with itself, so the raw
        // pointers of the fixture must not be deleted.
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        edit = new CExpEdit(window.get());
        other = new CExpEdit(window.get());
        cancel = new QPushButton(QStringLiteral("キャンセル"), window.get());
        // The mark is what lets the box tell a move to this button from any other move; without it
        // the cancel test would run into the check.
        CExpEdit::MarkAsCancelButton(cancel);
        layout->addWidget(edit);
        layout->addWidget(other);
        layout->addWidget(cancel);
        window->show();
        window->activateWindow();
        // Widgets get the keyboard focus only in an active window, and the tests rest on focus
        // changes. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Brings the box to a known state. Modified is cleared first, because the box may still hold
    // the focus and a doubtful text from the step before, and moving to the other box would then
    // run the check. The start text is set while the focus is elsewhere, so the box finds it on
    // arrival; a refused entry later goes back to it.
    void Enter(const QString& start = QString())
    {
        edit->Modified = false;
        other->setFocus(Qt::TabFocusReason);
        edit->setText(start);
        edit->setFocus(Qt::TabFocusReason);
        // It has to run now: left in the queue, it would come after a test's own setSelection or
        // end(false) and undo it.
        QApplication::processEvents();  // the posted select-all
    }
    // Replaces the text by typing, as a user would after the select-all of the focus.
    void Type(const QString& keys)
    {
        // With empty keys the old text stays, merely selected, so a caller that wants an empty box
        // has to delete it as well.
        edit->selectAll();
        TypeKeys(edit, keys);
    }
    // Tests read the outcome straight after this call with no event processing between, so the
    // check, its dialog and the reformatting are expected to be done inside setFocus.
    void Leave() { other->setFocus(Qt::TabFocusReason); }

    std::unique_ptr<QWidget> window;
    CExpEdit* edit = nullptr;
    CExpEdit* other = nullptr;
    QPushButton* cancel = nullptr;
};

TEST_F(ExpEditTest, RealModeChecksAndReformatsWhenTheFocusLeaves)
{
    edit->Mode = CExpEdit::ModeReal;
    edit->Decimals = 2;
    edit->MinValue = 0.0;
    edit->MaxValue = 99.99;
    struct Case {
        const char* typed;
        const char* shown;  // the text after leaving
        QString message;    // empty: accepted
    };
    // Trailing zeros do not count as decimals: 1.550 passes with two and is shown as 1.55, while
    // 1.555 needs a third and is refused. 100 lies above 99.99 and -1 below 0. An empty box is
    // accepted and stays empty instead of becoming 0.00. Refused entries go back to 7.00, the text
    // given to Enter.
    const Case cases[] = {
        {"1.5", "1.50", {}},
        {"1.555", "7.00", kDecimalsMessage2},
        {"1.550", "1.55", {}},
        {"100", "7.00", kRangeMessage},
        {"", "", {}},
        {"-1", "7.00", QStringLiteral("数値が範囲外です。\n\n（0.00 ～ 99.99 までの範囲で入力してください。）")},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so that the count of dialogs below belongs to this case
        // alone.
        CScriptedDialogs dialogs;
        Enter(QStringLiteral("7.00"));
        // Created after Enter, so the focus moves made there are not counted.
        QSignalSpy lost(edit, &CExpEdit::focusLost);
        Type(QString::fromUtf8(c.typed));
        // Type has sent no keys here but left 7.00 selected; del() removes the selection.
        if (QString::fromUtf8(c.typed).isEmpty()) edit->del();
        Leave();
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.typed;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.Shown.empty()) << c.typed;
            EXPECT_EQ(lost.count(), 1) << c.typed;
            EXPECT_TRUE(other->hasFocus());
        } else {
            // ASSERT instead of EXPECT, as the next lines read Shown[0], which must exist.
            ASSERT_EQ(dialogs.Shown.size(), 1u) << c.typed;
            EXPECT_EQ(dialogs.Shown[0].Text, c.message);
            EXPECT_EQ(dialogs.Shown[0].Caption, QStringLiteral("入力確認"));
            EXPECT_EQ(dialogs.Shown[0].Icon, zgui::MsgIcon::Warning);
            EXPECT_EQ(lost.count(), 0) << "the owner hears nothing of a rejected entry";
            EXPECT_TRUE(edit->hasFocus()) << c.typed;
        }
    }
}

TEST_F(ExpEditTest, CancelAndUnchangedTextSkipTheCheck)
{
    // One recorder serves all three parts, so a dialog in an early part fails the later
    // expectations too.
    CScriptedDialogs dialogs;
    edit->Mode = CExpEdit::ModeReal;
    edit->Decimals = 2;
    edit->MaxValue = 10.0;
    edit->MinValue = 0.0;

    // Leaving for the Cancel button: no check, the wrong text stays.
    Enter(QStringLiteral("1.00"));
    // 55 is above the maximum of 10, so a check would have shown a dialog.
    Type(QStringLiteral("55"));
    cancel->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_FALSE(edit->CancelPressed) << "cleared once the focus has gone";

    // Escape marks the box cancelled as well.
    Enter(QStringLiteral("1.00"));
    Type(QStringLiteral("77"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(edit->CancelPressed);
    Leave();
    EXPECT_TRUE(dialogs.Shown.empty());

    // Not changed since the focus came: no check, but still shown with two decimals.
    edit->setText(QStringLiteral("3"));
    edit->Modified = false;
    Enter(QStringLiteral("3"));
    // Cleared again after Enter, so that Leave meets an unmodified box whatever setText did to the
    // flag. The result 3.00 shows that the formatting does not depend on the check having run.
    edit->Modified = false;
    Leave();
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(edit->text(), QStringLiteral("3.00"));
}

TEST_F(ExpEditTest, TypedCharactersAreFilteredByMode)
{
    struct Case {
        int mode;
        const char* start;
        int selFrom, selLength;  // selection (length 0: cursor at selFrom)
        const char* typed;
        const char* result;
    };
    // Each row types into start at the given place and compares the whole text. In the row with
    // ".7" the selection is ".5": the typed '.' must replace it although the text already has one.
    // Were it refused, the selection would stay and '7' would replace it, giving 17 instead of
    // 1.7.
    const Case cases[] = {
        {CExpEdit::ModeInteger, "12", 2, 0, "-", "12"},      // '-' after the first place
        {CExpEdit::ModeInteger, "-12", 0, 0, "-", "-12"},    // a second '-'
        {CExpEdit::ModeInteger, "12", 0, 0, "-", "-12"},
        {CExpEdit::ModeInteger, "12", 2, 0, "a.", "12"},
        {CExpEdit::ModeReal, "1.5", 3, 0, ".", "1.5"},        // a second '.'
        {CExpEdit::ModeReal, "1.5", 1, 1, ".", "1.5"},        // the selection holds the '.'
        {CExpEdit::ModeReal, "1.5", 1, 2, ".7", "1.7"},
        {CExpEdit::ModeReal, "1.5", 3, 0, "x", "1.5"},
        {CExpEdit::ModeText, "ab", 2, 0, "-.xあ", "ab-.xあ"},
    };
    for (const Case& c : cases) {
        edit->Mode = c.mode;
        Enter(QString::fromUtf8(c.start));
        edit->setSelection(c.selFrom, c.selLength);
        // Nothing is selected with length 0, so the cursor alone decides: '-' goes into 12 at
        // place 0 and is refused at place 2.
        if (c.selLength == 0) edit->setCursorPosition(c.selFrom);
        TypeKeys(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.result)) << c.start << " + " << c.typed;
        // Only the filter matters here; with the flag down, Leave does not check the result.
        edit->Modified = false;
        Leave();
    }
}

TEST_F(ExpEditTest, ByteLimitCountsCp932BytesForTypingPastingAndInputMethods)
{
    // The limit is in bytes, not characters: in CP932 an ASCII character takes one, a kana or
    // kanji such as those below two.
    edit->MaxLength = 5;
    Enter(QStringLiteral("1234"));
    // Drops the select-all made by Enter and puts the cursor at the end; otherwise the first key
    // would replace the start text and free its bytes.
    edit->end(false);
    // 1234 leaves one byte of room, so 5 goes in and 6 is refused.
    TypeKeys(edit, QStringLiteral("56"));
    EXPECT_EQ(edit->text(), QStringLiteral("12345"));

    Enter(QStringLiteral("1234"));
    edit->end(false);
    TypeKeys(edit, QStringLiteral("あ"));  // two bytes, one byte of room
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    Enter(QStringLiteral("123"));
    edit->end(false);
    TypeKeys(edit, QStringLiteral("あ"));
    EXPECT_EQ(edit->text(), QStringLiteral("123あ"));

    // Input-method text is held to the same room.
    Enter(QStringLiteral("12"));
    edit->end(false);
    QInputMethodEvent tooLong;
    // 地震 needs four bytes and 12 leaves three. The commit is refused as a whole, not cut down to
    // 地, which would fit by itself.
    tooLong.setCommitString(QStringLiteral("地震"));
    QApplication::sendEvent(edit, &tooLong);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    QInputMethodEvent fits;
    fits.setCommitString(QStringLiteral("地"));
    QApplication::sendEvent(edit, &fits);
    EXPECT_EQ(edit->text(), QStringLiteral("12地"));

    // Ctrl+V: the clipboard text must fit in the room, the selection counted as freed.
    Enter(QStringLiteral("123"));
    edit->end(false);
    QApplication::clipboard()->setText(QStringLiteral("456"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    // With 123 selected all five bytes are free, so the three bytes of 456 fit; before, there was
    // room for two.
    edit->setSelection(0, 3);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("456"));
    // Any other paste road (context menu, middle click, drop) meets the same limit.
    edit->end(false);
    // Called directly, without the key: 456 after 456 would take six bytes, so the text has to
    // stay.
    edit->paste();
    EXPECT_EQ(edit->text(), QStringLiteral("456"));
    edit->Modified = false;
    Leave();
}

TEST_F(ExpEditTest, PastedTextIsCheckedOnLeavingAndInputMethodDigitsOnly)
{
    CScriptedDialogs dialogs;
    edit->Mode = CExpEdit::ModeInteger;
    Enter(QStringLiteral("7"));
    // A typed 'a' is filtered out in this mode, but pasted text goes in unfiltered. The check on
    // leaving has to catch it and bring back 7.
    QApplication::clipboard()->setText(QStringLiteral("12a"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12a"));
    Leave();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, kInvalidMessage);
    EXPECT_EQ(edit->text(), QStringLiteral("7"));

    QInputMethodEvent wide;
    wide.setCommitString(QStringLiteral("１２"));  // full-width digits are not digits here
    QApplication::sendEvent(edit, &wide);
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
    edit->Modified = false;
    Leave();
}

TEST_F(ExpEditTest, ClickOnAButtonWithAWrongEntryShowsTheBoxAndDoesNotPressTheButton)
{
    // The real message box, closed by a click on its OK button.
    edit->Mode = CExpEdit::ModeInteger;
    // MinValue is left unset, which is why the expected message has nothing before the ～.
    edit->MaxValue = 10;
    auto* apply = new QPushButton(QStringLiteral("適用"), window.get());
    window->layout()->addWidget(apply);
    QSignalSpy clicked(apply, &QPushButton::clicked);
    Enter(QStringLiteral("5"));
    Type(QStringLiteral("99"));
    QString shown;
    QTimer closer;
    // The message box runs an event loop of its own and holds up the test, so only a timer started
    // beforehand can close it. It fires every 20 ms and does nothing until a box is up. The text
    // is read before the click, which ends the box.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->buttons().front()->click();
        }
    });
    closer.start(20);
    // The press moves the focus to the button and so starts the check of 99 against 10. The
    // refusal gives the focus back, and the button must not count the click.
    QTest::mouseClick(apply, Qt::LeftButton);
    QApplication::processEvents();
    closer.stop();
    // The offscreen platform does not give the window back its activation by itself.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(shown, QStringLiteral("数値が範囲外です。\n\n（ ～ 10 までの範囲で入力してください。）"));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    EXPECT_TRUE(edit->hasFocus());

    // With a good entry the same click goes through.
    Type(QStringLiteral("7"));
    QTest::mouseClick(apply, Qt::LeftButton);
    // The spy has been counting since before the refused click, so 1 means that only this click
    // arrived.
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ExpEditTest, ValidationRulesAndAccessors)
{
    // This box has no window and no focus; its rules are called directly.
    CExpEdit e;
    struct Case {
        int mode;
        int decimals;
        double lo, hi;
        const char* text;
        int error;
    };
    // The error is 0 for accepted, 1 for no number, 2 for out of range, 3 for wrong decimals;
    // kBlankDouble sets no limit. Negative Decimals ask for zeros at the end of the integer part:
    // with -2, 1200 and 1200.0 pass, while 1250, 5 and 1200.5 do not. With 3, 0.1230000 passes
    // since only zeros follow the third place. ModeText ignores the limits.
    const Case cases[] = {
        {CExpEdit::ModeInteger, 0, kBlankDouble, kBlankDouble, "-12", 0},
        {CExpEdit::ModeInteger, 0, kBlankDouble, kBlankDouble, "1-2", 1},
        {CExpEdit::ModeInteger, 0, kBlankDouble, kBlankDouble, "1.0", 1},
        {CExpEdit::ModeInteger, 0, 1, 10, "11", 2},
        {CExpEdit::ModeInteger, 0, 1, 10, "0", 2},
        {CExpEdit::ModeInteger, 0, 1, 10, "", 0},
        {CExpEdit::ModeReal, 3, kBlankDouble, kBlankDouble, "1.2.3", 1},
        {CExpEdit::ModeReal, 3, kBlankDouble, kBlankDouble, "1e5", 1},
        {CExpEdit::ModeReal, 3, kBlankDouble, kBlankDouble, "0.12345", 3},
        {CExpEdit::ModeReal, 3, kBlankDouble, kBlankDouble, "0.1230000", 0},
        {CExpEdit::ModeReal, -2, kBlankDouble, kBlankDouble, "1200", 0},
        {CExpEdit::ModeReal, -2, kBlankDouble, kBlankDouble, "1250", 3},
        {CExpEdit::ModeReal, -2, kBlankDouble, kBlankDouble, "1200.5", 3},
        {CExpEdit::ModeReal, -2, kBlankDouble, kBlankDouble, "1200.0", 0},
        {CExpEdit::ModeReal, -2, kBlankDouble, kBlankDouble, "5", 3},
        {CExpEdit::ModeReal, 2, 0, 3000, "3000.01", 2},
        {CExpEdit::ModeText, 0, 0, 1, "abc", 0},
    };
    for (const Case& c : cases) {
        e.Mode = c.mode;
        e.Decimals = c.decimals;
        e.MinValue = c.lo;
        e.MaxValue = c.hi;
        EXPECT_EQ(e.Validate(QString::fromUtf8(c.text)), c.error) << c.text << " decimals " << c.decimals;
    }
    // ErrorMessage builds its text from the current Decimals and limits, so they are set before
    // each call.
    e.Decimals = -2;
    EXPECT_EQ(e.ErrorMessage(3), QStringLiteral("整数部下 2桁 はゼロで入力してください。"));
    e.Decimals = 0;
    e.MinValue = 1;
    e.MaxValue = 10;
    EXPECT_EQ(e.ErrorMessage(2), QStringLiteral("数値が範囲外です。\n\n（1 ～ 10 までの範囲で入力してください。）"));

    // Empty text stands for EmptyValue; GetInt falls back to INT_MIN outside the int range.
    e.setText(QString());
    EXPECT_EQ(e.GetDouble(), kBlankDouble);
    EXPECT_EQ(e.GetInt(), INT_MIN);
    e.EmptyValue = 5.0;
    EXPECT_EQ(e.GetInt(), 5);
    // The way back: a value equal to EmptyValue is shown as empty text, not as 5.
    e.SetDouble(5.0);
    EXPECT_EQ(e.text(), QString());
    e.Decimals = 3;
    e.SetDouble(0.5);
    EXPECT_EQ(e.text(), QStringLiteral("0.500"));
    EXPECT_DOUBLE_EQ(e.GetDouble(), 0.5);
    // GetInt reads the number at the start and ignores what follows it.
    e.setText(QStringLiteral("12abc"));
    EXPECT_EQ(e.GetInt(), 12);
    // Digits beyond the int range give the nearest limit, here INT_MAX.
    e.setText(QStringLiteral("99999999999"));
    EXPECT_EQ(e.GetInt(), INT_MAX);
    // One sign only: a doubled one is no number (and no saturated one either).
    for (int mode : {CExpEdit::ModeInteger, CExpEdit::ModeReal}) {
        e.Mode = mode;
        // The limits leave out 0, the value read from these texts. Validate still answers 1 and
        // not 2, so the form is judged before the range.
        e.MinValue = 1;
        e.MaxValue = 10;
        for (const char* text : {"--5", "+-5", "-+5", "--99999999999"}) {
            e.setText(QString::fromUtf8(text));
            EXPECT_EQ(e.GetInt(), 0) << text;
            EXPECT_EQ(e.GetDouble(), 0.0) << text;
            EXPECT_EQ(e.Validate(e.text()), 1) << text;
        }
    }
}

TEST_F(ExpEditTest, ReadOnlyBoxDoesNotKeepTheFocus)
{
    edit->setReadOnly(true);
    other->setFocus(Qt::TabFocusReason);
    // The box under test comes just before the other one in the tab order, so Shift+Tab would land
    // on it if it took the focus.
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
    edit->setReadOnly(false);
    EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);
}

}  // namespace
