// The two settings dialogs of the Settings menu: the amplitude-adjustment settings and the
// J-SHIS parameters, driven with keys and clicks under the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <climits>
#include <memory>

#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"

#include "controls/ExpEdit.h"
#include "document/TessvanDoc.h"
#include "shell/DlgAdjustSetting.h"
#include "site/DlgFaultExploration.h"

using zentrel_test::CScriptedDialogs;

namespace {

const QString kInputError = QStringLiteral("入力エラーです。");

void Show(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// Gives the box the focus and replaces its text by typing (an empty text by deleting it).
void TypeInto(CExpEdit* edit, const QString& text)
{
    edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void PressKey(QWidget* target, int key)
{
    QTest::keyClick(target, static_cast<Qt::Key>(key));
    QApplication::processEvents();
}

// Handles the events and zero timers queued so far: one queued now comes after them. False
// when that did not happen within the bound.
bool HandleWhatIsQueued()
{
    bool reached = false;
    QTimer::singleShot(0, qApp, [&reached] { reached = true; });
    return QTest::qWaitFor([&reached] { return reached; }, 10000);
}

class SettingsDialogsTest : public zentrel_test::CGuiTest {};

}  // namespace

TEST_F(SettingsDialogsTest, AdjustSettingsShowTheValuesAndCheckEachEntryOnLeaving)
{
    struct Case {
        bool count;          // the iteration-count box, else the tolerance box
        const char* typed;
        const char* shown;   // text after leaving
        const char* message; // "" when accepted
        int storedCount;
        double storedTolerance;
    };
    const Case cases[] = {
        {false, "0.120", "0.12", "", 100, 0.0012},
        {false, "0.123", "5.00", "少数桁がオーバーしています。\n\n（少数 2桁 以内で入力してください。）", 100, 0.05},
        {false, "99.99", "99.99", "", 100, 0.9999},
        {true, "20000", "100", "数値が範囲外です。\n\n（1 ～ 10000 までの範囲で入力してください。）", 100, 0.05},
        {true, "0", "100", "数値が範囲外です。\n\n（1 ～ 10000 までの範囲で入力してください。）", 100, 0.05},
        {true, "250", "250", "", 250, 0.05},
        // Left empty: the previous text comes back.
        {true, "", "100", "入力エラーです。", 100, 0.05},
        {false, "", "5.00", "入力エラーです。", 100, 0.05},
        // A tolerance of 0 is never met (the fit's error must fall strictly below it): the
        // range the message gives is the one the box takes.
        {false, "0", "5.00", "数値が範囲外です。\n\n（0.01 ～ 99.99 までの範囲で入力してください。）", 100, 0.05},
        {false, "0.00", "5.00", "数値が範囲外です。\n\n（0.01 ～ 99.99 までの範囲で入力してください。）", 100, 0.05},
        {false, "-1", "5.00", "数値が範囲外です。\n\n（0.01 ～ 99.99 までの範囲で入力してください。）", 100, 0.05},
        {false, "0.01", "0.01", "", 100, 0.0001},
    };
    for (const Case& c : cases) {
        CScriptedDialogs dialogs;
        CDlgAdjustSetting dialog;
        dialog.OnInitDialog();
        ASSERT_NO_FATAL_FAILURE(Show(dialog));
        EXPECT_EQ(dialog.CountEdit()->text(), QStringLiteral("100"));
        EXPECT_EQ(dialog.ToleranceEdit()->text(), QStringLiteral("5.00"));

        CExpEdit* edit = c.count ? dialog.CountEdit() : dialog.ToleranceEdit();
        CExpEdit* other = c.count ? dialog.ToleranceEdit() : dialog.CountEdit();
        TypeInto(edit, QString::fromUtf8(c.typed));
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();

        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.typed;
        if (*c.message == '\0') {
            EXPECT_TRUE(dialogs.Shown.empty()) << c.typed;
            EXPECT_TRUE(other->hasFocus()) << c.typed;
        } else {
            ASSERT_EQ(dialogs.Shown.size(), 1u) << c.typed;
            EXPECT_EQ(dialogs.Last().Text, QString::fromUtf8(c.message));
            EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
            EXPECT_TRUE(edit->hasFocus()) << "the focus goes back to the box: " << c.typed;
        }
        EXPECT_EQ(dialog.IterationCount, c.storedCount) << c.typed;
        EXPECT_DOUBLE_EQ(dialog.Tolerance, c.storedTolerance) << c.typed;
        // The empty-entry message is the program's own; the others are the box's.
        if (!dialogs.Shown.empty()) {
            EXPECT_EQ(dialogs.Last().Caption == QStringLiteral("入力確認"), c.message != kInputError) << c.typed;
        }
    }
}

TEST_F(SettingsDialogsTest, AdjustSettingsBoxesTakeFiveCharactersAndShowAnEmptyCount)
{
    CScriptedDialogs dialogs;
    CDlgAdjustSetting dialog;
    dialog.IterationCount = INT_MIN;
    dialog.Tolerance = 0.0;
    dialog.OnInitDialog();
    ASSERT_NO_FATAL_FAILURE(Show(dialog));
    EXPECT_EQ(dialog.CountEdit()->text(), QString());
    EXPECT_EQ(dialog.ToleranceEdit()->text(), QStringLiteral("0.00"));
    for (CExpEdit* edit : {dialog.CountEdit(), dialog.ToleranceEdit()}) {
        TypeInto(edit, QStringLiteral("123456"));
        EXPECT_EQ(edit->text(), QStringLiteral("12345"));
    }
}

TEST_F(SettingsDialogsTest, AdjustSettingsKeysEnterMovesOnEscapeIsIgnoredOkEndsWithTheValues)
{
    CScriptedDialogs dialogs;
    CDlgAdjustSetting dialog;
    dialog.IterationCount = 30;
    dialog.Tolerance = 0.1;
    dialog.OnInitDialog();
    ASSERT_NO_FATAL_FAILURE(Show(dialog));
    // Escape does nothing: it neither cancels nor lets a wrong entry past the box's check.
    TypeInto(dialog.CountEdit(), QStringLiteral("20000"));
    PressKey(dialog.CountEdit(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    PressKey(dialog.CountEdit(), Qt::Key_Return);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Caption, QStringLiteral("入力確認"));
    EXPECT_TRUE(dialog.CountEdit()->hasFocus());
    EXPECT_EQ(dialog.IterationCount, 30);

    // Enter walks the controls in order and ends the dialog only on OK.
    TypeInto(dialog.CountEdit(), QStringLiteral("40"));
    PressKey(dialog.CountEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.ToleranceEdit()->hasFocus());
    EXPECT_EQ(dialog.IterationCount, 40);
    PressKey(dialog.ToleranceEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.OkButton()->hasFocus());
    EXPECT_TRUE(dialog.isVisible());
    PressKey(dialog.OkButton(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), CDlgAdjustSetting::IDOK);
    EXPECT_EQ(dialog.IterationCount, 40);
    EXPECT_DOUBLE_EQ(dialog.Tolerance, 0.1);
    EXPECT_EQ(dialogs.Shown.size(), 1u);

    // Leaving an emptied box for Cancel asks nothing and cancels.
    CDlgAdjustSetting again;
    again.OnInitDialog();
    ASSERT_NO_FATAL_FAILURE(Show(again));
    TypeInto(again.CountEdit(), QString());
    QTest::mouseClick(again.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(again.result(), CDlgAdjustSetting::IDCANCEL);
    EXPECT_EQ(again.CountEdit()->text(), QStringLiteral("100"));
    EXPECT_EQ(dialogs.Shown.size(), 1u);
}

TEST_F(SettingsDialogsTest, AdjustSettingsOkChecksBothValuesAndARefusedClickDoesNotPressIt)
{
    const QString range = QStringLiteral("数値が範囲外です。\n\n（%1 ～ %2 までの範囲で入力してください。）");
    struct Case {
        const char* what;
        int count;           // the values given to the dialog (as read from a project)
        double tolerance;
        bool emptyCount;     // empty this box by hand before clicking OK
        bool emptyTolerance;
        QString message;
        bool countHasFocus;  // the box the focus is put back in
        QString shown;       // the text of that box afterwards
    };
    const Case cases[] = {
        {"count emptied", 100, 0.05, true, false, kInputError, true, QStringLiteral("100")},
        {"tolerance emptied", 100, 0.05, false, true, kInputError, false, QStringLiteral("5.00")},
        {"no count given", INT_MIN, 0.05, false, false, kInputError, true, QString()},
        {"count given empty and emptied again", INT_MIN, 0.05, true, false, kInputError, true, QString()},
        {"no tolerance given", 100, kBlankDouble, false, false, kInputError, false, QString()},
        {"count out of range", 0, 0.05, false, false, range.arg(QStringLiteral("1"), QStringLiteral("10000")), true,
         QStringLiteral("0")},
        {"tolerance 0", 100, 0.0, false, false, kInputError, false, QStringLiteral("0.00")},
        {"tolerance out of range", 100, 2.0, false, false, range.arg(QStringLiteral("0.01"), QStringLiteral("99.99")),
         false, QStringLiteral("200.00")},
    };
    for (const Case& c : cases) {
        CScriptedDialogs dialogs;
        CDlgAdjustSetting dialog;
        dialog.IterationCount = c.count;
        dialog.Tolerance = c.tolerance;
        dialog.OnInitDialog();
        ASSERT_NO_FATAL_FAILURE(Show(dialog));
        if (c.emptyCount)
            TypeInto(dialog.CountEdit(), QString());
        if (c.emptyTolerance)
            TypeInto(dialog.ToleranceEdit(), QString());
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        // Whatever the refused click left queued has run before the dialog is looked at.
        ASSERT_TRUE(HandleWhatIsQueued()) << c.what;

        ASSERT_EQ(dialogs.Shown.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.Last().Text, c.message) << c.what;
        EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning) << c.what;
        EXPECT_EQ(dialogs.Last().Caption == QStringLiteral("入力確認"), c.message != kInputError) << c.what;
        EXPECT_TRUE(dialog.isVisible()) << c.what;
        EXPECT_NE(dialog.result(), CDlgAdjustSetting::IDOK) << c.what;
        CExpEdit* edit = c.countHasFocus ? dialog.CountEdit() : dialog.ToleranceEdit();
        EXPECT_TRUE(edit->hasFocus()) << c.what;
        EXPECT_EQ(edit->text(), c.shown) << c.what;

        // Mended, the same click ends the dialog with the values of the boxes.
        dialog.CountEdit()->setText(QStringLiteral("250"));
        dialog.ToleranceEdit()->setText(QStringLiteral("1.5"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, 10000)) << c.what;
        EXPECT_EQ(dialog.result(), CDlgAdjustSetting::IDOK) << c.what;
        EXPECT_EQ(dialog.IterationCount, 250) << c.what;
        EXPECT_DOUBLE_EQ(dialog.Tolerance, 0.015) << c.what;
        EXPECT_EQ(dialogs.Shown.size(), 1u) << c.what;
    }
}

TEST_F(SettingsDialogsTest, FaultParameterVersionListsMapPositionsAndIndexes)
{
    struct Case {
        int searchIndex;
        int modelIndex;
        const char* searchShown;  // "" when nothing is selected
        const char* modelShown;
    };
    const Case cases[] = {
        {0, 13, "2014年版", "2019年版"},
        {13, 9, "2019年版", "2008年版"},
        {14, -1, "", ""},
    };
    for (const Case& c : cases) {
        CDlgFaultExploration dialog;
        dialog.SearchVersionIndex = c.searchIndex;
        dialog.ModelVersionIndex = c.modelIndex;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.SearchVersionList()->count(), 14);
        EXPECT_EQ(dialog.SearchVersionList()->currentText(), QString::fromUtf8(c.searchShown)) << c.searchIndex;
        EXPECT_EQ(dialog.ModelVersionList()->currentText(), QString::fromUtf8(c.modelShown)) << c.modelIndex;
    }
    EXPECT_EQ(CDlgFaultExploration::VersionIndexToPosition(0), 4);
    EXPECT_EQ(CDlgFaultExploration::VersionIndexToPosition(13), 0);
    EXPECT_EQ(CDlgFaultExploration::VersionIndexToPosition(9), 13);
    EXPECT_EQ(CDlgFaultExploration::VersionIndexToPosition(-1), -1);
    // Every text of the list maps back to the index of its position.
    for (int position = 0; position < CDlgFaultExploration::kVersionCount; ++position) {
        const int index = CDlgFaultExploration::VersionTextToIndex(CDlgFaultExploration::VersionTextAt(position));
        EXPECT_EQ(CDlgFaultExploration::VersionIndexToPosition(index), position);
    }

    // Choosing "2013年版(モデル2)" (two below "2014年版") stores version index 2.
    CDlgFaultExploration dialog;
    dialog.SearchVersionIndex = 0;
    dialog.ModelVersionIndex = 0;
    dialog.OnInitDialog();
    ASSERT_NO_FATAL_FAILURE(Show(dialog));
    for (QComboBox* list : {dialog.SearchVersionList(), dialog.ModelVersionList()}) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentText(), QStringLiteral("2013年版(モデル2)"));
    }
    EXPECT_EQ(dialog.SearchVersionIndex, 2);
    EXPECT_EQ(dialog.ModelVersionIndex, 2);
}

TEST_F(SettingsDialogsTest, FaultParameterRadiosAndEvaluationParameter)
{
    CScriptedDialogs dialogs;
    CDlgFaultExploration dialog;
    dialog.IntensityThresholdIndex = 1;
    dialog.EvaluationParameter = 0.6;
    dialog.ScenarioIndex = 1;
    dialog.CaseIndex = 0;
    dialog.PeriodIndex = 7;  // no such button: none checked
    dialog.OnInitDialog();
    ASSERT_NO_FATAL_FAILURE(Show(dialog));
    EXPECT_EQ(dialog.ParameterEdit()->text(), QStringLiteral("0.6000000"));
    EXPECT_EQ(dialog.IntensityGroup()->checkedId(), 1);
    EXPECT_EQ(dialog.ScenarioGroup()->checkedId(), 1);
    EXPECT_EQ(dialog.PeriodGroup()->checkedId(), -1);

    struct Click {
        QButtonGroup* group;
        int id;
        int* member;
    };
    const Click clicks[] = {{dialog.IntensityGroup(), 3, &dialog.IntensityThresholdIndex},
                            {dialog.ScenarioGroup(), 0, &dialog.ScenarioIndex},
                            {dialog.CaseGroup(), 1, &dialog.CaseIndex},
                            {dialog.PeriodGroup(), 1, &dialog.PeriodIndex}};
    for (const Click& c : clicks) {
        QTest::mouseClick(c.group->button(c.id), Qt::LeftButton);
        EXPECT_EQ(*c.member, c.id);
    }

    // Emptied and left: the message, the previous text back, the value kept.
    TypeInto(dialog.ParameterEdit(), QString());
    dialog.OkButton()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, kInputError);
    EXPECT_EQ(dialogs.Last().Icon, zgui::MsgIcon::Warning);
    EXPECT_EQ(dialog.ParameterEdit()->text(), QStringLiteral("0.6000000"));
    EXPECT_TRUE(dialog.ParameterEdit()->hasFocus());
    EXPECT_DOUBLE_EQ(dialog.EvaluationParameter, 0.6);

    // Enter in the box: a refused entry keeps the dialog open, a good one is taken along.
    TypeInto(dialog.ParameterEdit(), QStringLiteral("1.5"));
    PressKey(dialog.ParameterEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_DOUBLE_EQ(dialog.EvaluationParameter, 0.6);
    TypeInto(dialog.ParameterEdit(), QStringLiteral("-0.25"));
    PressKey(dialog.ParameterEdit(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.EvaluationParameter, -0.25);
    EXPECT_EQ(dialogs.Shown.size(), 2u);
}

TEST_F(SettingsDialogsTest, FaultParameterDefaultsFillTheDialogAndReachTheProjectOnlyThroughOk)
{
    CTessvanDoc doc;
    doc.IntensityThresholdIndex = 0;
    doc.EvaluationParameter = -0.5;
    doc.ScenarioIndex = 1;
    doc.SearchVersionIndex = 4;
    doc.ModelVersionIndex = 5;
    doc.CaseIndex = 1;
    doc.PeriodIndex = 1;
    doc.SetModifiedFlag(false);
    const std::vector<double> before{0, -0.5, 1, 4, 5, 1, 1};
    const auto values = [](const auto& o) {
        return std::vector<double>{double(o.IntensityThresholdIndex), o.EvaluationParameter, double(o.ScenarioIndex),
                                   double(o.SearchVersionIndex), double(o.ModelVersionIndex), double(o.CaseIndex),
                                   double(o.PeriodIndex)};
    };

    CDlgFaultExploration dialog;
    dialog.IntensityThresholdIndex = doc.IntensityThresholdIndex;
    dialog.EvaluationParameter = doc.EvaluationParameter;
    dialog.ScenarioIndex = doc.ScenarioIndex;
    dialog.SearchVersionIndex = doc.SearchVersionIndex;
    dialog.ModelVersionIndex = doc.ModelVersionIndex;
    dialog.CaseIndex = doc.CaseIndex;
    dialog.PeriodIndex = doc.PeriodIndex;
    dialog.OnInitDialog();
    ASSERT_NO_FATAL_FAILURE(Show(dialog));
    EXPECT_EQ(dialog.SearchVersionList()->currentText(), QStringLiteral("2012年版(モデル1)"));

    QTest::mouseClick(dialog.ResetButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // The dialog shows and holds the defaults...
    EXPECT_EQ(values(dialog), (std::vector<double>{2, 0.6, 0, 13, 13, 0, 0}));
    EXPECT_EQ(dialog.ParameterEdit()->text(), QStringLiteral("0.6000000"));
    EXPECT_EQ(dialog.SearchVersionList()->currentIndex(), 0);
    EXPECT_EQ(dialog.ModelVersionList()->currentIndex(), 0);
    EXPECT_EQ(dialog.IntensityGroup()->checkedId(), 2);
    EXPECT_EQ(dialog.ScenarioGroup()->checkedId(), 0);
    EXPECT_EQ(dialog.CaseGroup()->checkedId(), 0);
    EXPECT_EQ(dialog.PeriodGroup()->checkedId(), 0);
    // ...and Cancel leaves the project's parameters as they were.
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(values(doc), before);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SettingsDialogsTest, ClosingAShownDialogRunsNoHandlerOfTheHalfDestroyedDialog)
{
    // Destroying a shown dialog takes the focus out of its emptied box; the dialog's own
    // "left empty" handler must not run any more (it would show its message and give the
    // focus back from a dialog half torn down).
    CScriptedDialogs dialogs;
    {
        auto dialog = std::make_unique<CDlgAdjustSetting>();
        dialog->OnInitDialog();
        ASSERT_NO_FATAL_FAILURE(Show(*dialog));
        TypeInto(dialog->CountEdit(), QString());
        ASSERT_TRUE(dialog->CountEdit()->hasFocus());
        dialog.reset();
    }
    {
        auto dialog = std::make_unique<CDlgFaultExploration>();
        dialog->EvaluationParameter = 0.6;
        dialog->OnInitDialog();
        ASSERT_NO_FATAL_FAILURE(Show(*dialog));
        TypeInto(dialog->ParameterEdit(), QString());
        ASSERT_TRUE(dialog->ParameterEdit()->hasFocus());
        dialog.reset();
    }
    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Shown.front().Text.toStdString();
}
