/*
 * Runs the real wave name dialog modally and checks which names it accepts and what it reports.
 * Each test sets the dialog up, queues a zero timer that types and clicks once the modal loop is
 * running, and then calls DoModal. The timer must be queued first, since DoModal returns only
 * after a click has closed the dialog. Messages go to a CScriptedDialogs where a test expects
 * them, so no second box blocks the run.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "charts/DlgSeismicWaveAdd.h"
#include "controls/ExpEdit.h"
#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

namespace {

class DlgSeismicWaveAddTest : public zentrel_test::CGuiTest {};

}  // namespace

TEST_F(DlgSeismicWaveAddTest, RefusesEmptyAndExistingNamesThenAcceptsANewOne)
{
    zentrel_test::CScriptedDialogs dialogs;
    CDlgSeismicWaveAdd dlg;
    dlg.SetExistingNames({"地震波形1", "Wave"});
    dlg.SetName("地震波形3");
    int result = 0;
    QTimer::singleShot(0, [&] {
        CExpEdit* edit = dlg.NameEdit();
        EXPECT_EQ(edit->text(), QString::fromUtf8("地震波形3"));
        // Esc does not close the dialog.
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_TRUE(dlg.isVisible());
        struct Step {
            const char* typed;
            const char* message;  // nullptr: accepted
        } steps[] = {
            {"", "地震波形を入力してください。"},
            {"地震波形1", "既に登録されている地震波形名です。"},
            {"A,B", "地震波形名にカンマ（,）は使えません。"},
            {"wave", nullptr},  // differs from "Wave" by case only: a new name
        };
        // The accepted name has to be the last step, because it closes the dialog. Counting from
        // "before" ties a message to its own step: refusals add exactly one, acceptance none.
        for (const Step& s : steps) {
            const std::size_t before = dialogs.Shown.size();
            edit->setText(QString::fromUtf8(s.typed));
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            if (s.message) {
                ASSERT_EQ(dialogs.Shown.size(), before + 1) << s.typed;
                EXPECT_EQ(dialogs.Last().Text, QString::fromUtf8(s.message));
                EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
                EXPECT_TRUE(dlg.isVisible());
            } else {
                EXPECT_EQ(dialogs.Shown.size(), before);
            }
        }
    });
    result = dlg.DoModal();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dlg.GetName(), "wave");
}

TEST_F(DlgSeismicWaveAddTest, ANameWithCharactersTheCsvFileLacksIsTakenAndTheyAreNamed)
{
    zentrel_test::CScriptedDialogs dialogs;
    CDlgSeismicWaveAdd dlg;
    dlg.SetExistingNames({});
    dlg.SetName("地震波形1");
    QTimer::singleShot(0, [&] {
        dlg.NameEdit()->setText(QString::fromUtf8("東北한"));
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    });
    // The message is a notice, not a refusal: one click on OK shows it and still closes the dialog
    // with 1. The name keeps 한 unchanged, and the two characters before it are not listed.
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.GetName(), "東北한");
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, QString::fromUtf8("地震波形名の次の文字はCSVファイルに書き出せないため、「?」になります。\n한"));
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Information);
}

TEST_F(DlgSeismicWaveAddTest, CancelKeepsTheName)
{
    CDlgSeismicWaveAdd dlg;
    dlg.SetName("地震波形1");
    QTimer::singleShot(0, [&] {
        dlg.NameEdit()->setText(QStringLiteral("other"));
        QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), 2);
    // The edit held "other" when Cancel was clicked, so the typed text reaches the name through OK
    // only.
    EXPECT_EQ(dlg.GetName(), "地震波形1");
}
