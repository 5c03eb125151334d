// Every control by key: the colour cells of the result pages, the buttons of the pages and
// dialogs, the zone list, and the dialogs that close by Enter and Escape. Each case presses a
// real key on the focused control of a shown window and checks what it did.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

#include "gui/GuiTestApp.h"
#include "gui/ScriptedDialogs.h"
#include "gui/WhenShown.h"

#include "charts/ColorChooser.h"
#include "charts/DlgSeismicWaveAdd.h"
#include "controls/CellHelpers.h"
#include "controls/ExpButton.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "pages/FrmDamsiteWave.h"
#include "pages/FrmOrigSeismicWave.h"
#include "pages/FrmRespAdjustSpectrum.h"
#include "pages/FrmRespOrigSeismicWave.h"
#include "pages/FrmRespVisualization.h"
#include "pages/FrmVisualization.h"
#include "shell/DlgAdjustSetting.h"
#include "shell/StartDialogs.h"
#include "site/DlgFaultExploration.h"
#include "site/DlgSelectRectangularPlane.h"
#include "site/FrmMakeSeismicWave2.h"

using zentrel_test::CScriptedDialogs;

namespace {

struct SKey {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    const char* Name;
};

const SKey kSpace{Qt::Key_Space, Qt::NoModifier, "Space"};
const SKey kReturn{Qt::Key_Return, Qt::NoModifier, "Enter"};
const SKey kKeypadEnter{Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"};
const SKey kF2{Qt::Key_F2, Qt::NoModifier, "F2"};
const SKey kAltDown{Qt::Key_Down, Qt::AltModifier, "Alt+Down"};
const SKey kEscape{Qt::Key_Escape, Qt::NoModifier, "Esc"};

void ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void Focus(QWidget* widget)
{
    widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(widget->hasFocus());
}

QPushButton* ButtonNamed(QWidget& page, const QString& textOrName)
{
    for (QPushButton* b : page.findChildren<QPushButton*>())
        if (b->text() == textOrName || b->objectName() == textOrName) return b;
    return nullptr;
}

class KeyboardTest : public zentrel_test::CGuiTest {
protected:
    KeyboardTest() { zentrel_test::GuiApp(); }
    CTessvanDoc Doc;
    CScriptedDialogs Dialogs;
};

}  // namespace

// The 色 cells of both result pages: each key that presses an item opens the colour dialog, and
// the chosen colour reaches the project.
TEST_F(KeyboardTest, ResultPageColourCellsOpenTheChooserByKey)
{
    int asked = 0;
    const ColorChooserFn previous = SetColorChooser([&](QWidget*, COLORREF) {
        ++asked;
        return std::optional<COLORREF>(MakeRgb(10, 20, asked));
    });
    CFrmVisualization first;
    CFrmRespVisualization second;
    struct SCell {
        const char* What;
        CWorkPage* Page;
        CSpread7* Grid;
        COLORREF CTessvanDoc::*Colour;
    };
    const SCell cells[] = {
        {"可視化, seed", &first, first.SeedColorGrid, &CTessvanDoc::SeedWaveColor},
        {"可視化, adjusted", &first, first.AdjustedColorGrid, &CTessvanDoc::AdjustedWaveColor},
        {"second mode 可視化, seed", &second, second.SeedColorGrid(), &CTessvanDoc::SeedWaveColor},
        {"second mode 可視化, adjusted", &second, second.AdjustedColorGrid(), &CTessvanDoc::AdjustedWaveColor},
    };
    for (CWorkPage* page : {static_cast<CWorkPage*>(&first), static_cast<CWorkPage*>(&second)}) {
        page->SetDocument(&Doc);
        page->InitPage();
    }
    for (const SCell& c : cells) {
        if (!c.Page->isVisible()) {
            for (CWorkPage* page : {static_cast<CWorkPage*>(&first), static_cast<CWorkPage*>(&second)}) page->hide();
            ASSERT_NO_FATAL_FAILURE(ShowActive(*c.Page));
        }
        for (const SKey& k : {kSpace, kReturn, kKeypadEnter, kF2, kAltDown}) {
            SCOPED_TRACE(testing::Message() << c.What << ", " << k.Name);
            ASSERT_NO_FATAL_FAILURE(Focus(c.Grid));
            const int before = asked;
            QTest::keyClick(c.Grid, k.Key, k.Mods);
            EXPECT_EQ(asked, before + 1);
            EXPECT_EQ(Doc.*c.Colour, MakeRgb(10, 20, asked));
            EXPECT_EQ(c.Grid->BackColor(1, 1), MakeRgb(10, 20, asked));
            EXPECT_TRUE(c.Grid->hasFocus());
        }
    }
    SetColorChooser(previous);
}

// A focused push button of a page presses with Space and Enter alike and keeps the focus, on
// the pages whose Enter otherwise walks the controls as on the others; the chart's picture
// buttons too.
TEST_F(KeyboardTest, PageButtonsPressWithSpaceAndEnter)
{
    CFrmRespAdjustSpectrum target;
    CFrmRespOrigSeismicWave seed;
    CFrmOrigSeismicWave waves;
    CFrmDamsiteWave site;
    CFrmMakeSeismicWave2 faults;
    struct SButton {
        const char* What;
        CWorkPage* Page;
        QString Button;  // its text or object name
    };
    const SButton buttons[] = {
        {"加速度応答スペクトル読込", &target, QStringLiteral("加速度応答スペクトル読込")},
        {"the target's copy picture", &target, QStringLiteral("CopyButton")},
        {"波形データ読込 (second mode)", &seed, QStringLiteral("波形データ読込")},
        {"波形データ読込 (first mode)", &waves, QStringLiteral("波形データ読込")},
        {"全表示 (site waves)", &site, QStringLiteral("全表示")},
        {"全非表示 (faults)", &faults, QStringLiteral("全非表示")},
    };
    CWorkPage* const pages[] = {&target, &seed, &waves, &site, &faults};
    for (CWorkPage* page : pages) {
        page->SetDocument(&Doc);
        page->InitPage();
        page->RefreshPage();
    }
    for (const SButton& b : buttons) {
        if (!b.Page->isVisible()) {
            for (CWorkPage* page : pages) page->hide();
            ASSERT_NO_FATAL_FAILURE(ShowActive(*b.Page));
        }
        QPushButton* button = ButtonNamed(*b.Page, b.Button);
        ASSERT_NE(button, nullptr) << b.What;
        ASSERT_TRUE(button->isEnabled()) << b.What;
        QSignalSpy clicked(button, &QPushButton::clicked);
        for (const SKey& k : {kSpace, kReturn, kKeypadEnter}) {
            SCOPED_TRACE(testing::Message() << b.What << ", " << k.Name);
            ASSERT_NO_FATAL_FAILURE(Focus(button));
            clicked.clear();
            QTest::keyClick(button, k.Key, k.Mods);
            EXPECT_EQ(clicked.count(), 1);
            EXPECT_TRUE(button->hasFocus()) << "the focus stays on the button";
            // What a press opened is answered by the scripted layer (a file dialog cancelled).
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        }
    }
}

// The zone list of the zone dialog: the arrows move along the zones, Space (or Enter) ticks the
// zone of the active row, as a click on that row does.
TEST_F(KeyboardTest, ZoneListMovesWithTheArrowsAndTicksWithSpace)
{
    CDlgSelectRectangularPlane dialog;
    dialog.SelectedZoneIndex = 0;
    dialog.OnInitDialog();
    ASSERT_NO_FATAL_FAILURE(ShowActive(dialog));
    CSpread7* list = dialog.ZoneGrid();
    ASSERT_NO_FATAL_FAILURE(Focus(list));
    list->Activate(2, 1);
    const auto ticked = [list] {
        std::vector<int> rows;
        for (int row = 1; row <= list->MaxRows(); ++row)
            if (list->Value(1, row) == QStringLiteral("1")) rows.push_back(row);
        return rows;
    };
    struct SStep {
        SKey Key;
        int ActiveRow;  // afterwards
        int Zone;       // SelectedZoneIndex afterwards
    };
    const SStep steps[] = {
        {{Qt::Key_Down, Qt::NoModifier, "Down"}, 2, 0},
        {{Qt::Key_Down, Qt::NoModifier, "Down"}, 3, 0},
        {kSpace, 3, 2},
        {{Qt::Key_End, Qt::ControlModifier, "Ctrl+End"}, 19, 2},
        {kReturn, 19, 18},
        {{Qt::Key_Up, Qt::NoModifier, "Up"}, 18, 18},
        {{Qt::Key_Home, Qt::NoModifier, "Home"}, 18, 18},
        {kSpace, 18, 17},  // on the tick column itself
        {kSpace, 18, 17},  // once more: still this zone
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.Key.Name);
        QTest::keyClick(list, s.Key.Key, s.Key.Mods);
        EXPECT_EQ(list->ActiveRow(), s.ActiveRow);
        EXPECT_EQ(dialog.SelectedZoneIndex, s.Zone);
        EXPECT_EQ(ticked(), std::vector<int>{s.Zone + 1});
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_FALSE(dialog.AreaText()->text().isEmpty());
    // The help mark beside the list presses with Enter: its dialog, not the zone dialog's OK.
    int helpShown = 0;
    const auto answer =
        zentrel_test::WhenShown<CDlgHelpFieldRect>([](CDlgHelpFieldRect* help) { help->reject(); }, &helpShown);
    ASSERT_NO_FATAL_FAILURE(Focus(dialog.HelpButton()));
    QTest::keyClick(dialog.HelpButton(), Qt::Key_Return);
    EXPECT_EQ(helpShown, 1);
    EXPECT_TRUE(dialog.isVisible());
}

// The dialogs by key: a dialog with only OK (or 閉じる) closes by Enter and Escape; a focused
// button presses with Enter, never the dialog's default button in its place.
TEST_F(KeyboardTest, DialogsCloseByEnterAndEscapeAndPressTheFocusedButton)
{
    struct SCase {
        const char* What;
        std::function<std::unique_ptr<QDialog>()> Make;
        std::function<QWidget*(QDialog&)> Focused;  // null: the dialog's own first focus
        SKey Key;
        int Result;  // -1 while it stays open
    };
    const auto about = [] { return std::make_unique<CAboutDlg>(); };
    const auto zoneHelp = [] { return std::make_unique<CDlgHelpFieldRect>(); };
    const auto formulaHelp = [] { return std::make_unique<CFrmMakeSeismicWave2Refer>(); };
    const auto faultParameters = [] {
        auto d = std::make_unique<CDlgFaultExploration>();
        d->OnInitDialog();
        return d;
    };
    const auto adjustSettings = [] {
        auto d = std::make_unique<CDlgAdjustSetting>();
        d->OnInitDialog();
        return d;
    };
    const auto waveAdd = [] { return std::make_unique<CDlgSeismicWaveAdd>(); };
    const auto button = [](QPushButton* (*pick)(QDialog&)) {
        return std::function<QWidget*(QDialog&)>(pick);
    };
    const auto faultCancel = button([](QDialog& d) -> QPushButton* {
        return static_cast<CDlgFaultExploration&>(d).CancelButton();
    });
    const auto adjustCancel = button([](QDialog& d) -> QPushButton* {
        return static_cast<CDlgAdjustSetting&>(d).CancelButton();
    });
    const auto adjustOk = button([](QDialog& d) -> QPushButton* { return static_cast<CDlgAdjustSetting&>(d).OkButton(); });
    const auto waveCancel = button([](QDialog& d) -> QPushButton* {
        return static_cast<CDlgSeismicWaveAdd&>(d).CancelButton();
    });
    const SCase cases[] = {
        {"about, Enter", about, nullptr, kReturn, QDialog::Accepted},
        {"about, keypad Enter", about, nullptr, kKeypadEnter, QDialog::Accepted},
        {"about, Esc", about, nullptr, kEscape, QDialog::Rejected},
        {"zone help, Enter", zoneHelp, nullptr, kReturn, QDialog::Rejected},
        {"zone help, Esc", zoneHelp, nullptr, kEscape, QDialog::Rejected},
        {"formula help, Enter", formulaHelp, nullptr, kReturn, QDialog::Rejected},
        {"formula help, Esc", formulaHelp, nullptr, kEscape, QDialog::Rejected},
        {"fault parameters, Enter on Cancel", faultParameters, faultCancel, kReturn, QDialog::Rejected},
        {"adjust settings, Enter on Cancel", adjustSettings, adjustCancel, kReturn, CDlgAdjustSetting::IDCANCEL},
        {"adjust settings, Space on Cancel", adjustSettings, adjustCancel, kSpace, CDlgAdjustSetting::IDCANCEL},
        {"adjust settings, Enter on OK", adjustSettings, adjustOk, kReturn, CDlgAdjustSetting::IDOK},
        {"new wave, Enter on Cancel", waveAdd, waveCancel, kReturn, QDialog::Rejected},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<QDialog> dialog = c.Make();
        dialog->setModal(true);
        ASSERT_NO_FATAL_FAILURE(ShowActive(*dialog));
        QWidget* target = c.Focused ? c.Focused(*dialog) : QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (c.Focused) ASSERT_NO_FATAL_FAILURE(Focus(target));
        QTest::keyClick(target, c.Key.Key, c.Key.Mods);
        EXPECT_EQ(dialog->isVisible(), c.Result < 0);
        if (c.Result >= 0) EXPECT_EQ(dialog->result(), c.Result);
    }
    EXPECT_EQ(Dialogs.UnscriptedQuestions, 0);
}
