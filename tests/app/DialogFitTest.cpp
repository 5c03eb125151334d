// Every dialog of the program on a small or scaled screen: it lies within the screen's free
// area and each of its buttons can be brought into view; on a large screen it keeps its size.

#include "charts/ColorChooser.h"
#include "charts/DlgSeismicWaveAdd.h"
#include "charts/GraphSettingsDialogs.h"
#include "controls/ProgressDialogs.h"
#include "gui/GuiTestApp.h"
#include "shell/DlgAdjustSetting.h"
#include "shell/StartDialogs.h"
#include "site/DlgFaultExploration.h"
#include "site/DlgSelectRectangularPlane.h"
#include "site/FrmMakeSeismicWave2.h"
#include "workflow/PropertyQa.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class CNoOwner : public IGraphSettingsOwner {
public:
    void ApplyGraphSettings(const CGraphSettings&) override {}
    void ResetGraphRange() override {}
};

struct SDialogCase {
    const char* Name;
    std::function<std::unique_ptr<QDialog>(QWidget* parent)> Make;
};

QScreen* ScreenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    return nullptr;
}

// The button's rectangle in its dialog's client area (empty when it stays out of view), after the dialog's scroll area (if it
// has one) has brought it into view.
QRect ShownRect(QDialog& dialog, QWidget* button)
{
    if (auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("DialogScroll"))) {
        scroll->ensureWidgetVisible(button, 0, 0);
        QApplication::processEvents();
        const QRect inView(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
        if (!scroll->viewport()->rect().contains(inView)) return {};
    }
    return {button->mapTo(&dialog, QPoint(0, 0)), button->size()};
}

// Each button of the dialog can be brought into view, on the free area `area`.
void ExpectButtonsWithinReach(QDialog& dialog, const QRect& area)
{
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&dialog) || button->text().isEmpty()) continue;
        SCOPED_TRACE(button->text().toStdString());
        const QRect shown = ShownRect(dialog, button);
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_TRUE(dialog.rect().contains(shown));
        EXPECT_TRUE(area.contains(QRect(dialog.mapToGlobal(shown.topLeft()), shown.size()))) << "on the screen";
    }
}

class DialogFitTest : public zentrel_test::CGuiTest {};

TEST_F(DialogFitTest, EveryDialogLiesWithinTheScreenAndItsButtonsCanBeReached)
{
    CNoOwner owner;
    CGraphSettings block;
    const SDialogCase dialogs[] = {
        {"splash", [](QWidget* p) { return std::make_unique<CDlgSplash>(3000, p); }},
        {"start", [](QWidget* p) { return std::make_unique<CDlgTop>(p); }},
        {"about", [](QWidget* p) { return std::make_unique<CAboutDlg>(p); }},
        {"adjustment settings", [](QWidget* p) { return std::make_unique<CDlgAdjustSetting>(p); }},
        {"drawing settings", [&](QWidget* p) { return std::make_unique<CDlgGraphEdit>(&owner, &block, p); }},
        {"drawing settings, results", [&](QWidget* p) { return std::make_unique<CDlgGraphEditVisual>(&owner, &block, p); }},
        {"zone", [](QWidget* p) {
             auto dialog = std::make_unique<CDlgSelectRectangularPlane>(p);
             dialog->OnInitDialog();
             return dialog;
         }},
        {"zone help", [](QWidget* p) { return std::make_unique<CDlgHelpFieldRect>(p); }},
        {"fault search parameters", [](QWidget* p) { return std::make_unique<CDlgFaultExploration>(p); }},
        {"attenuation reference", [](QWidget* p) { return std::make_unique<CFrmMakeSeismicWave2Refer>(p); }},
        {"work-flow question", [](QWidget* p) { return std::make_unique<CDlgPhaseProperty2>(p); }},
        {"add wave", [](QWidget* p) { return std::make_unique<CDlgSeismicWaveAdd>(p); }},
        {"progress", [](QWidget* p) {
             return std::make_unique<CDlgProgress>(QStringLiteral("Zentrel"), QStringLiteral("計算中"), p);
         }},
    };
    const char* screens[] = {"Desktop", "Laptop", "LaptopScale1.5", "LaptopScale2"};

    for (const SDialogCase& d : dialogs) {
        SCOPED_TRACE(d.Name);
        // Its own size, as the desktop shows it.
        QSize full;
        {
            auto dialog = d.Make(nullptr);
            dialog->show();
            QApplication::processEvents();
            full = dialog->size();
            EXPECT_EQ(dialog->findChild<QScrollArea*>(QStringLiteral("DialogScroll")), nullptr);
        }
        for (const char* name : screens) {
            SCOPED_TRACE(name);
            QScreen* screen = ScreenNamed(QString::fromLatin1(name));
            ASSERT_NE(screen, nullptr);
            const QRect area = screen->availableGeometry();
            // Opened over a window on that screen, as over the program's frame.
            QWidget frame;
            frame.setScreen(screen);
            frame.setGeometry(area.adjusted(0, 30, 0, 0));
            frame.show();
            auto dialog = d.Make(&frame);
            dialog->show();
            QApplication::processEvents();

            EXPECT_TRUE(area.contains(dialog->frameGeometry()));
            const QSize border = dialog->frameGeometry().size() - dialog->size();
            if (full.width() + border.width() <= area.width() && full.height() + border.height() <= area.height()) {
                EXPECT_EQ(dialog->size(), full) << "a dialog the screen holds keeps its size";
            }
            ExpectButtonsWithinReach(*dialog, area);
        }
    }
}

// The colour chooser of the drawing settings and the charts is one of Qt's, fitted as ours are.
TEST_F(DialogFitTest, TheColourChooserFitsAScaledLaptop)
{
    QScreen* screen = ScreenNamed(QStringLiteral("LaptopScale2"));
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QWidget owner;
    owner.setScreen(screen);
    owner.setGeometry(area);
    owner.show();
    bool seen = false;
    QTimer::singleShot(0, &owner, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_TRUE(area.contains(dialog->frameGeometry()));
        ExpectButtonsWithinReach(*dialog, area);
        dialog->reject();
    });
    EXPECT_EQ(ChooseColor(&owner, 0x0000ff), std::nullopt);
    EXPECT_TRUE(seen);
}

// The start dialog scrolled on a scaled laptop still chooses its mode by a click on a picture
// or the arrows, and answers Enter and Escape.
TEST_F(DialogFitTest, TheScrolledStartDialogKeepsItsMouseAndKeys)
{
    QScreen* screen = ScreenNamed(QStringLiteral("LaptopScale2"));
    ASSERT_NE(screen, nullptr);
    QWidget owner;
    owner.setScreen(screen);
    owner.setGeometry(screen->availableGeometry());
    owner.show();
    const struct {
        Qt::Key Key;
        int Result;
    } answers[] = {{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Escape, QDialog::Rejected}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.Key);
        CDlgTop top(&owner);
        top.show();
        QApplication::processEvents();
        auto* scroll = top.findChild<QScrollArea*>(QStringLiteral("DialogScroll"));
        auto* pictures = top.findChild<QWidget*>(QStringLiteral("ModePictures"));
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(pictures, nullptr);

        // Half-way down, a click on the right picture where it now is.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        QApplication::processEvents();
        const QPoint right = pictures->mapFrom(&top, top.RightPictureRect().center());
        QTest::mouseClick(pictures, Qt::LeftButton, {}, right);
        EXPECT_EQ(top.SelectedMode, 0);
        QTest::mouseClick(pictures, Qt::LeftButton, {}, pictures->mapFrom(&top, top.LeftPictureRect().center()));
        EXPECT_EQ(top.SelectedMode, 1);

        top.OkButton()->setFocus();
        QTest::keyClick(top.OkButton(), Qt::Key_Right);
        EXPECT_EQ(top.SelectedMode, 0);
        QTest::keyClick(top.OkButton(), answer.Key);
        EXPECT_FALSE(top.isVisible());
        EXPECT_EQ(top.result(), answer.Result);
    }
}

}  // namespace
