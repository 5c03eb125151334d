// Every dialog of the program on a small or scaled screen: it lies within the screen's free
// area, keeps its layout whole, and each of its buttons and rows can be brought into view and
// clicked; on a screen that holds it, it keeps its designed size.

#include "charts/ColorChooser.h"
#include "charts/DlgSeismicWaveAdd.h"
#include "charts/GraphSettingsDialogs.h"
#include "controls/ProgressDialogs.h"
#include "controls/Spread.h"
#include "gui/GuiTestApp.h"
#include "shell/DlgAdjustSetting.h"
#include "shell/StartDialogs.h"
#include "site/DlgFaultExploration.h"
#include "site/DlgSelectRectangularPlane.h"
#include "site/FrmMakeSeismicWave2.h"
#include "workflow/PropertyQa.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zentrel_test::ScreenNamed;

class CNoOwner : public IGraphSettingsOwner {
public:
    void ApplyGraphSettings(const CGraphSettings&) override {}
    void ResetGraphRange() override {}
};

struct SDialogCase {
    const char* Name;
    std::function<std::unique_ptr<QDialog>(QWidget* parent)> Make;
};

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

// The widgets that `layout` places (through its nested layouts too).
void CollectLaidOut(const QLayout* layout, QList<QWidget*>& widgets)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            widgets.append(widget);
        else if (const QLayout* inner = item->layout())
            CollectLaidOut(inner, widgets);
    }
}

QString Named(const QWidget* widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text += QStringLiteral(" ") + button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text += QStringLiteral(" ") + label->text().left(12);
    return text;
}

// No two shown widgets that a layout places beside each other overlap, in `root` and in every
// widget it holds: a layout squeezed below what its widgets need draws them over each other.
void ExpectLayoutsWhole(const QWidget* root)
{
    QList<const QWidget*> holders{root};
    for (const QWidget* child : root->findChildren<QWidget*>()) holders.append(child);
    for (const QWidget* holder : holders) {
        if (holder->layout() == nullptr || !holder->isVisible()) continue;
        QList<QWidget*> laidOut;
        CollectLaidOut(holder->layout(), laidOut);
        for (qsizetype i = 0; i < laidOut.size(); ++i) {
            for (qsizetype j = i + 1; j < laidOut.size(); ++j) {
                const QWidget* a = laidOut[i];
                const QWidget* b = laidOut[j];
                if (!a->isVisible() || !b->isVisible()) continue;
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << Named(a).toStdString() << " " << a->geometry().x() << "," << a->geometry().y() << " "
                    << a->width() << "x" << a->height() << " overlaps " << Named(b).toStdString() << " "
                    << b->geometry().x() << "," << b->geometry().y() << " " << b->width() << "x" << b->height();
            }
        }
    }
}

// Brings `inView` (a rectangle of `widget`) into the dialog's view, through its scroll area if
// it has one; returns where it then is in the dialog.
QRect BringIntoView(QDialog& dialog, QWidget* widget, const QRect& inView)
{
    if (auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("DialogScroll"))) {
        const QPoint centre = widget->mapTo(scroll->widget(), inView.center());
        scroll->ensureVisible(centre.x(), centre.y(), inView.width() / 2 + 1, inView.height() / 2 + 1);
        QApplication::processEvents();
    }
    return {widget->mapTo(&dialog, inView.topLeft()), inView.size()};
}

// Each row of each list and grid of the dialog shows whole in its view once brought into view,
// and no other widget lies over it: a click there reaches the row.
void ExpectRowsWithinReach(QDialog& dialog)
{
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(&dialog) || view->model() == nullptr || qobject_cast<QHeaderView*>(view) != nullptr)
            continue;
        QWidget* viewport = view->viewport();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            SCOPED_TRACE("row " + std::to_string(row + 1));
            const QModelIndex index = view->model()->index(row, 0);
            view->scrollTo(index);
            const QRect cell = view->visualRect(index);
            EXPECT_TRUE(viewport->rect().contains(cell)) << "the row shows whole in its view " << cell.x() << ","
                                                         << cell.y() << " " << cell.width() << "x" << cell.height()
                                                         << " in " << viewport->width() << "x" << viewport->height();
            const QRect shown = BringIntoView(dialog, viewport, cell);
            QWidget* hit = dialog.childAt(shown.center());
            EXPECT_TRUE(hit == viewport || viewport->isAncestorOf(hit))
                << "a click on the row reaches " << (hit != nullptr ? Named(hit).toStdString() : "nothing");
        }
    }
}

// The zone dialog as the site page opens it, with the zone of the site (the first one) chosen and
// its area shown.
std::unique_ptr<CDlgSelectRectangularPlane> ZoneDialog(QWidget* parent)
{
    auto dialog = std::make_unique<CDlgSelectRectangularPlane>(parent);
    dialog->SelectedZoneIndex = 0;
    dialog->OnInitDialog();
    return dialog;
}

// The dialogs of the program, each made over `parent`.
std::vector<SDialogCase> EveryDialog(IGraphSettingsOwner* owner, CGraphSettings* block)
{
    return {
        {"splash", [](QWidget* p) { return std::make_unique<CDlgSplash>(3000, p); }},
        {"start", [](QWidget* p) { return std::make_unique<CDlgTop>(p); }},
        {"about", [](QWidget* p) { return std::make_unique<CAboutDlg>(p); }},
        {"adjustment settings", [](QWidget* p) { return std::make_unique<CDlgAdjustSetting>(p); }},
        {"drawing settings", [=](QWidget* p) { return std::make_unique<CDlgGraphEdit>(owner, block, p); }},
        {"drawing settings, results",
         [=](QWidget* p) { return std::make_unique<CDlgGraphEditVisual>(owner, block, p); }},
        {"zone", [](QWidget* p) { return ZoneDialog(p); }},
        {"zone help", [](QWidget* p) { return std::make_unique<CDlgHelpFieldRect>(p); }},
        {"fault search parameters", [](QWidget* p) { return std::make_unique<CDlgFaultExploration>(p); }},
        {"attenuation reference", [](QWidget* p) { return std::make_unique<CFrmMakeSeismicWave2Refer>(p); }},
        {"work-flow question", [](QWidget* p) { return std::make_unique<CDlgPhaseProperty2>(p); }},
        {"add wave", [](QWidget* p) { return std::make_unique<CDlgSeismicWaveAdd>(p); }},
        {"progress", [](QWidget* p) {
             return std::make_unique<CDlgProgress>(QStringLiteral("Zentrel"), QStringLiteral("計算中"), p);
         }},
    };
}

// Opens the dialog `make` makes over a window that fills the free area of `screen`, as over the
// program's frame there. Until it is shown the dialog lies at its owner's top-left on that
// screen, as every window does on a machine with one screen (Qt sizes a window it has not been
// given a size to a part of the screen it lies on).
std::unique_ptr<QDialog> OpenOver(QWidget& frame, QScreen* screen, const SDialogCase& make)
{
    const QRect area = screen->availableGeometry();
    frame.setScreen(screen);
    frame.setGeometry(area.adjusted(0, 30, 0, 0));
    frame.show();
    auto dialog = make.Make(&frame);
    dialog->move(area.topLeft());
    dialog->setAttribute(Qt::WA_Moved, false);
    dialog->show();
    QApplication::processEvents();
    return dialog;
}

class DialogFitTest : public zentrel_test::CGuiTest {};

TEST_F(DialogFitTest, EveryDialogLiesWithinTheScreenKeepsItsLayoutAndItsButtonsAndRowsCanBeReached)
{
    CNoOwner owner;
    CGraphSettings block;
    const char* screens[] = {"Desktop", "Laptop", "Laptop1280", "LaptopScale1.5", "LaptopScale2"};

    for (const SDialogCase& d : EveryDialog(&owner, &block)) {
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
            QWidget frame;
            auto dialog = OpenOver(frame, screen, d);

            EXPECT_TRUE(area.contains(dialog->frameGeometry()));
            const QSize border = dialog->frameGeometry().size() - dialog->size();
            if (full.width() + border.width() <= area.width() && full.height() + border.height() <= area.height()) {
                EXPECT_EQ(dialog->size(), full) << "a dialog the screen holds keeps its size";
            }
            ExpectLayoutsWhole(dialog.get());
            ExpectButtonsWithinReach(*dialog, area);
            ExpectRowsWithinReach(*dialog);
            // Made as small as it lets itself be (by the user, where it is not fixed), it still
            // keeps its layout whole.
            dialog->resize(dialog->minimumSize());
            QApplication::processEvents();
            ExpectLayoutsWhole(dialog.get());
        }
    }
}

// The zone dialog on a laptop: the last zone is chosen with a click on its box, where the
// click lands on whatever the dialog shows there.
TEST_F(DialogFitTest, TheLastZoneIsChosenByAClickOnALaptop)
{
    const SDialogCase zone{"zone", [](QWidget* p) { return ZoneDialog(p); }};
    for (const char* name : {"Laptop", "Laptop1280", "LaptopScale2"}) {
        SCOPED_TRACE(name);
        QScreen* screen = ScreenNamed(QString::fromLatin1(name));
        ASSERT_NE(screen, nullptr);
        QWidget frame;
        auto opened = OpenOver(frame, screen, zone);
        auto& dialog = static_cast<CDlgSelectRectangularPlane&>(*opened);
        CSpread7* grid = dialog.ZoneGrid();
        const QRect box = BringIntoView(dialog, grid->viewport(),
                                        grid->visualRect(grid->model()->index(kZoneCount - 1, 0)));
        QWidget* hit = dialog.childAt(box.center());
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&dialog, box.center()));
        EXPECT_EQ(dialog.SelectedZoneIndex, kZoneCount - 1);
        EXPECT_EQ(grid->Text(1, kZoneCount), QStringLiteral("1"));
    }
}

// The colour chooser of the drawing settings and the charts is one of Qt's, fitted as ours are.
TEST_F(DialogFitTest, TheColourChooserFitsTheLaptops)
{
    for (const char* name : {"Laptop", "Laptop1280", "LaptopScale2"}) {
        SCOPED_TRACE(name);
        QScreen* screen = ScreenNamed(QString::fromLatin1(name));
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
            ExpectLayoutsWhole(dialog);
            ExpectButtonsWithinReach(*dialog, area);
            dialog->reject();
        });
        EXPECT_EQ(ChooseColor(&owner, 0x0000ff), std::nullopt);
        EXPECT_TRUE(seen);
    }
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
