/*
 * Checks the message, question and file dialog helpers in two ways. Some tests install a
 * CScriptedDialogs, which answers from a queue and records what was asked; others let a real
 * QMessageBox open and act on it from a zero timer or with keys typed ahead. Answers and timers
 * have to be in place before the call, because a modal box returns only once it is closed.
 * Remembered folders and the fallback provider outlive a single call, so the folder test resets
 * the first at its start and the second at its end.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "controls/Dialogs.h"
#include "controls/WaitCursor.h"
#include "gui/GuiTestApp.h"
#include "gui/KeysTypedAhead.h"
#include "gui/ScriptedDialogs.h"

using namespace zgui;
using zentrel_test::CScriptedDialogs;

namespace {

class DialogsTest : public zentrel_test::CGuiTest {};

// Makes an empty file, since its existence is what the overwrite check looks at. ASSERT_TRUE needs
// a function returning void, and on failure it leaves this function, not the calling test.
void Touch(const std::filesystem::path& path)
{
    QFile f(QString::fromStdString(path.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST_F(DialogsTest, MessagesCarryTheCaptionIconAndButtonsAndQuestionsTakeQueuedAnswers)
{
    CScriptedDialogs dialogs;
    // Both answers are queued ahead and are used up by questions only: the Yes goes to the first
    // AskYesNo, the No to the second, although plain messages are shown before and between them.
    dialogs.AnswerYes();
    dialogs.AnswerNo();
    ShowError(QStringLiteral("エラー"));
    EXPECT_TRUE(AskYesNo(QStringLiteral("よろしいですか？")));
    ShowMessage(QStringLiteral("確認"), MsgIcon::Warning, MsgButtons::Ok, nullptr, QStringLiteral("入力確認"));
    EXPECT_FALSE(AskYesNo(QStringLiteral("二度目"), MsgIcon::Question));
    EXPECT_FALSE(AskYesNo(QStringLiteral("台本なし")));  // nothing queued: the safe answer

    ASSERT_EQ(dialogs.Shown.size(), 5u);
    EXPECT_EQ(dialogs.Shown[0].Caption, QStringLiteral("Zentrel"));
    EXPECT_EQ(dialogs.Shown[0].Icon, MsgIcon::Error);
    EXPECT_EQ(dialogs.Shown[1].Buttons, MsgButtons::YesNo);
    // This question was asked without an icon argument, so Warning is the default for AskYesNo.
    EXPECT_EQ(dialogs.Shown[1].Icon, MsgIcon::Warning);
    EXPECT_EQ(dialogs.Shown[2].Caption, QStringLiteral("入力確認"));
    EXPECT_EQ(dialogs.Shown[3].Icon, MsgIcon::Question);
    EXPECT_EQ(dialogs.UnscriptedQuestions, 1);
    EXPECT_EQ(dialogs.Texts().back(), QStringLiteral("台本なし"));
}

TEST_F(DialogsTest, SaveAddsTheExtensionAndAsksBeforeReplacing)
{
    zentrel_test::CTempDir dir;
    Touch(dir / "old.csv");
    const QString folder = QString::fromStdString(dir.Path().string());
    CScriptedDialogs dialogs;
    SFileRequest request{QStringLiteral("CSVファイル (*.csv)|*.csv||"), QStringLiteral(".csv"), {}, {}, true, {}, {}};

    // A new name without extension gets it and no question.
    dialogs.ChooseFile(folder + QStringLiteral("/new"));
    EXPECT_EQ(AskSavePath(request), folder + QStringLiteral("/new.csv"));
    EXPECT_TRUE(dialogs.Shown.empty());

    // An existing file: No brings the dialog back, the second pick is taken.
    dialogs.ChooseFile(folder + QStringLiteral("/old"));
    dialogs.AnswerNo();
    dialogs.ChooseFile(folder + QStringLiteral("/other.csv"));
    EXPECT_EQ(AskSavePath(request), folder + QStringLiteral("/other.csv"));
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, QStringLiteral("old.csv は既に存在します。\n上書きしますか?"));
    EXPECT_EQ(dialogs.Shown[0].Buttons, MsgButtons::YesNo);

    // Yes takes the existing file; without the prompt flag nothing is asked.
    dialogs.ChooseFile(folder + QStringLiteral("/old.csv"));
    dialogs.AnswerYes();
    EXPECT_EQ(AskSavePath(request), folder + QStringLiteral("/old.csv"));
    request.OverwritePrompt = false;
    dialogs.ChooseFile(folder + QStringLiteral("/old.csv"));
    EXPECT_EQ(AskSavePath(request), folder + QStringLiteral("/old.csv"));
    // Two questions in all so far: one answered No and one answered Yes. The pass with the prompt
    // switched off added none.
    EXPECT_EQ(dialogs.Shown.size(), 2u);

    // Cancel, and No followed by Cancel, give nothing.
    dialogs.CancelFile();
    EXPECT_FALSE(AskSavePath(request).has_value());
    request.OverwritePrompt = true;
    dialogs.ChooseFile(folder + QStringLiteral("/old.csv"));
    dialogs.AnswerNo();
    // After the No the dialog opens again with no choice queued, which the script treats as a
    // cancel.
    EXPECT_FALSE(AskSavePath(request).has_value());
    // Counted by step: 1 for the new name, 2 for No and the second pick, 1 for Yes, 1 without the
    // prompt, 1 for the cancel and 2 for the last No, which makes 8.
    EXPECT_EQ(dialogs.FilesAsked.size(), 8u);  // the last No brought the dialog back once more
    EXPECT_TRUE(dialogs.FilesAsked[0].Save);
    EXPECT_FALSE(dialogs.PendingAnswers());
}

TEST_F(DialogsTest, FilterPairsBecomeQtNameFilters)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // The filter is a list of label and pattern pairs split by "|". The patterns in the result
    // come from the second half of a pair, so "Text" gains "(*.txt *.csv)", with ";" turned into a
    // space. "*.*" becomes "*", the closing "||" may be missing, and an empty filter gives an
    // empty list.
    const Case cases[] = {
        {"CSVファイル (*.csv)|*.csv|All Files (*.*)|*.*||",
         {QStringLiteral("CSVファイル (*.csv)"), QStringLiteral("All Files (*)")}},
        {"CSVファイル (*.csv)|*.csv", {QStringLiteral("CSVファイル (*.csv)")}},
        {"Zentrel files (*.zntl)|*.zntl|All Files (*.*)|*.*||",
         {QStringLiteral("Zentrel files (*.zntl)"), QStringLiteral("All Files (*)")}},
        {"Text|*.txt;*.csv||", {QStringLiteral("Text (*.txt *.csv)")}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(QtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
    // The default extension may be given with or without its dot. The dot in the folder "a.b" does
    // not count as an extension, while an existing ".txt" is kept.
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/a.b/c"), QStringLiteral("csv")), QStringLiteral("/a.b/c.csv"));
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/a/c.txt"), QStringLiteral(".csv")), QStringLiteral("/a/c.txt"));
}

TEST_F(DialogsTest, RealBoxLabelsItsButtonsInJapanese)
{
    QStringList seen;
    QString caption;
    // ShowMessage blocks until the box closes, so the timer is set first and fires inside the
    // box's own event loop. The captured locals are still alive then, because the call below has
    // not returned.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        QPushButton* yes = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            seen << b->text();
            if (b->text() == QStringLiteral("はい")) yes = qobject_cast<QPushButton*>(b);
        }
        ASSERT_NE(yes, nullptr);
        yes->click();
    });
    EXPECT_EQ(ShowMessage(QStringLiteral("質問"), MsgIcon::Question, MsgButtons::YesNo), MsgResult::Yes);
    // The order of the buttons in a QMessageBox depends on the platform, so the labels are sorted
    // before they are compared.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("いいえ"), QStringLiteral("はい")}));
    EXPECT_EQ(caption, QStringLiteral("Zentrel"));
}

TEST_F(DialogsTest, KeysTypedBeforeAQuestionAppearedAnswerOnlyWhatChangesNothing)
{
    // The real box: Enter presses the default button, Space the focused one; whatever was
    // typed ahead, a question comes out at its keeping answer and a notice at OK.
    struct SCase {
        MsgButtons Buttons;
        MsgResult Expected;
        const char* Button;
    } cases[] = {
        {MsgButtons::YesNo, MsgResult::No, "いいえ"},
        {MsgButtons::OkCancel, MsgResult::Cancel, "キャンセル"},
        {MsgButtons::YesNoCancel, MsgResult::Cancel, "キャンセル"},
        {MsgButtons::Ok, MsgResult::Ok, "OK"},
    };
    for (const SCase& c : cases) {
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)}) {
            // A fresh object for each of the twelve passes keeps Boxes down to the one box of this
            // pass. The two digits come first, so the box must get past keys that press no button
            // before the last one closes it.
            zentrel_test::CKeysTypedAhead typed{Qt::Key_5, Qt::Key_0, key};
            EXPECT_EQ(ShowMessage(QStringLiteral("質問"), MsgIcon::Warning, c.Buttons), c.Expected) << c.Button << key;
            ASSERT_EQ(typed.Boxes.size(), 1u);
            EXPECT_TRUE(typed.Boxes[0].ClosedByKeys) << c.Button << key;
            EXPECT_EQ(typed.Boxes[0].DefaultButton, QString::fromUtf8(c.Button));
            EXPECT_EQ(typed.Boxes[0].FocusedButton, QString::fromUtf8(c.Button));
        }
    }
}

TEST_F(DialogsTest, FileDialogsOpenInTheFolderLastUsedForTheirKind)
{
    // Chosen folders are kept in QSettings, so entries from an earlier run would hide the
    // first-time case tested below.
    QSettings().remove(QStringLiteral("Folders"));
    zentrel_test::CTempDir project, waves, results;
    const auto q = [](const zentrel_test::CTempDir& d) { return QString::fromStdString(d.Path().string()); };
    CScriptedDialogs dialogs;
    SFileRequest open{QStringLiteral("CSVファイル (*.csv)|*.csv||"), QStringLiteral(".csv"), {}, {}, true,
                      QStringLiteral("WaveCsv"), {}};
    // The copy differs in its key and suggested name, so a different start folder for the two can
    // be traced to FolderKey.
    SFileRequest save = open;
    save.FolderKey = QStringLiteral("ResultCsv");
    save.InitialPath = QStringLiteral("結果.csv");

    // The first time: the home folder (no project), then the fallback (the open project's).
    dialogs.CancelFile();
    EXPECT_FALSE(AskOpenPath(open));
    EXPECT_EQ(dialogs.FilesAsked.back().Request.InitialPath, QDir::homePath());
    // The lambda refers to locals of this test, so it must be replaced before they go out of
    // scope; the nullptr near the end does that.
    SetFallbackFolderProvider([&] { return q(project); });
    dialogs.CancelFile();
    EXPECT_FALSE(AskSavePath(save));
    EXPECT_EQ(dialogs.FilesAsked.back().Request.InitialPath, q(project) + QStringLiteral("/結果.csv"));

    // A chosen file sets the folder of its own kind only; a cancelled dialog sets nothing.
    dialogs.ChooseFile(q(waves) + QStringLiteral("/seed.csv"));
    EXPECT_TRUE(AskOpenPath(open));
    dialogs.ChooseFile(q(results) + QStringLiteral("/out"));
    EXPECT_EQ(AskSavePath(save), q(results) + QStringLiteral("/out.csv"));
    dialogs.CancelFile();
    EXPECT_FALSE(AskOpenPath(open));
    // The latest pick was in the results folder, yet the open dialog still starts in the waves
    // folder, because each key has its own entry.
    EXPECT_EQ(dialogs.FilesAsked.back().Request.InitialPath, q(waves));
    dialogs.CancelFile();
    EXPECT_FALSE(AskSavePath(save));
    EXPECT_EQ(dialogs.FilesAsked.back().Request.InitialPath, q(results) + QStringLiteral("/結果.csv"));

    // An absolute suggestion is kept; a remembered folder that is gone falls back.
    save.InitialPath = q(project) + QStringLiteral("/named.csv");
    EXPECT_EQ(WithInitialFolder(save).InitialPath, save.InitialPath);
    // The entry for WaveCsv still names this folder, so the lookup has to notice that it no longer
    // exists before it turns to the fallback.
    QDir(q(waves)).removeRecursively();
    EXPECT_EQ(InitialFolder(QStringLiteral("WaveCsv")), q(project));
    SetFallbackFolderProvider(nullptr);
    EXPECT_EQ(InitialFolder(QStringLiteral("WaveCsv")), QDir::homePath());
}

TEST_F(DialogsTest, BoxesUnderAWaitCursorShowTheArrow)
{
    // Starting from the wait shape means that a timer that did not run would fail the arrow check
    // below.
    Qt::CursorShape during = Qt::WaitCursor;
    {
        // The block sets the lifetime of the wait cursor: it is in force until the closing brace,
        // and the last check then expects no override at all.
        const CWaitCursor wait;
        QTimer::singleShot(0, [&] {
            during = QGuiApplication::overrideCursor()->shape();
            QApplication::activeModalWidget()->close();
        });
        ShowMessage(QStringLiteral("通知"));
        // Qt keeps override cursors on a stack, so the arrow must be taken off when the box closes
        // to bring the wait cursor back.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
