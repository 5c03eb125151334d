// The site page, its map view and the zone dialog, under the offscreen platform with
// scripted message boxes, map tiles from a loopback server and a recording host (online) in
// place of the application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

#include "core/DocumentFixture.h"
#include "core/LoopbackHttpServer.h"
#include "app/RecordingPageHost.h"
#include "core/ScopedEnv.h"
#include "gui/CellTyping.h"
#include "gui/GuiTestApp.h"
#include "gui/KeysTypedAhead.h"
#include "gui/ScriptedDialogs.h"
#include "gui/WhenShown.h"

#include "controls/CellHelpers.h"
#include "controls/ExpButton.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "platform/Paths.h"
#include "shell/CommandIds.h"
#include "site/DlgSelectRectangularPlane.h"
#include "pages/ChartPage.h"
#include "site/FrmField.h"
#include "site/TileMapView.h"

namespace fs = std::filesystem;
using zentrel_test::CannedAnswer;
using zentrel_test::CLoopbackHttpServer;
using zentrel_test::CScopedEnv;
using zentrel_test::CScriptedDialogs;
using zentrel_test::WhenShown;

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

std::string PngBytes(const QColor& colour)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

bool WaitFor(const std::function<bool()>& condition, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A program folder with the tables, a zone file of two squares (zones I and II) and the
// offline picture; the tile service is a loopback server.
class SitePageTest : public zentrel_test::CGuiTest {
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_folder.Write("SystemData/keiarea.csv", "KEI,1\r\n10,490\r\n110,490\r\n110,390\r\n10,390\r\n"
                                                 "KEI,2\r\n200,490\r\n300,490\r\n300,390\r\n200,390\r\n");
        fs::copy_file(zentrel_test::ProgramDir() / "SystemData" / "OffLine.bmp",
                      m_folder.Path() / "SystemData" / "OffLine.bmp");
        fs::copy_file(zentrel_test::ProgramDir() / "SystemData" / "zonemap.png",
                      m_folder.Path() / "SystemData" / "zonemap.png");
        m_shell.Initializing = true;
        m_doc = std::make_unique<CTessvanDoc>(&m_shell);
        ASSERT_TRUE(m_doc->OnNewDocument());
        m_doc->WorkMode = true;
        m_doc->SetModifiedFlag(false);
        m_host.Online = true;
    }

    std::unique_ptr<CFrmField> MakePage()
    {
        auto page = std::make_unique<CFrmField>();
        page->SetDocument(m_doc.get());
        page->SetHost(&m_host);
        page->InitPage();
        page->RefreshPage();
        page->resize(1000, 720);
        page->show();
        // A first paint fixes the map's client rectangle.
        page->MapArea()->grab();
        return page;
    }

    void AddFault()
    {
        m_doc->AddFaultRecord();
        m_doc->SetFaultName(0, "F");
        m_doc->SetModifiedFlag(false);
    }

    std::array<double, 6> Position() const
    {
        return {m_doc->SiteLatitudeDegrees,  m_doc->SiteLatitudeMinutes,  m_doc->SiteLatitudeSeconds,
                m_doc->SiteLongitudeDegrees, m_doc->SiteLongitudeMinutes, m_doc->SiteLongitudeSeconds};
    }

    CLoopbackHttpServer m_server;
    CScopedEnv m_tiles{"ZENTREL_TILE_URL", m_server.BaseUrl().c_str()};
    zentrel_test::CTableFolder m_folder;
    zentrel_test::CRecordingShell m_shell;
    zentrel_test::CRecordingPageHost m_host;
    std::unique_ptr<CTessvanDoc> m_doc;
    CScriptedDialogs m_dialogs;
};

TEST_F(SitePageTest, RefreshFillsTheGridsAndEditsGoToTheDocument)
{
    m_doc->ProjectTitle = "ダム耐震";
    m_doc->CommentLines[9] = "最後";
    auto page = MakePage();
    EXPECT_EQ(page->ProjectGrid()->Text(1, 1), Q("ダム耐震"));
    EXPECT_EQ(page->CommentGrid()->Text(1, 10), Q("最後"));
    EXPECT_EQ(page->PositionGrid()->Text(3, 1), QStringLiteral("20.6600"));
    EXPECT_EQ(page->PositionGrid()->Text(2, 2), QStringLiteral("46"));
    EXPECT_EQ(page->ZoneGrid()->Text(1, 1), QStringLiteral("I (1)"));
    EXPECT_NEAR(page->MapView.CenterLatitude, 38.0 + 15.0 / 60 + 20.66 / 3600, 1e-12);
    EXPECT_EQ(page->MapView.Zoom, 5);

    // Typing into the grids (the paste path notifies like typing does).
    page->PositionGrid()->Activate(1, 1);
    page->PositionGrid()->PasteText(QStringLiteral("35\t41\t22.5"));
    EXPECT_EQ(m_doc->SiteLatitudeDegrees, 35);
    EXPECT_EQ(m_doc->SiteLatitudeMinutes, 41);
    EXPECT_EQ(m_doc->SiteLatitudeSeconds, 22.5);
    EXPECT_NEAR(page->MapView.CenterLatitude, 35.6895833, 1e-7);
    EXPECT_TRUE(m_doc->IsModified());

    page->SiteGrid()->Activate(1, 2);
    page->SiteGrid()->PasteText(Q("北海道"));
    EXPECT_EQ(m_doc->SiteAddress, "北海道");
    page->CommentGrid()->Activate(1, 3);
    page->CommentGrid()->PasteText(Q("一\n二"));
    ASSERT_EQ(m_doc->CommentLines.size(), 10u);
    EXPECT_EQ(m_doc->CommentLines[2], "一");
    EXPECT_EQ(m_doc->CommentLines[3], "二");
    page->ProjectGrid()->Activate(1, 6);
    page->ProjectGrid()->PasteText(QStringLiteral("03-0000"));
    EXPECT_EQ(m_doc->FaxNumber, "03-0000");
    EXPECT_EQ(m_doc->ProjectTitle, "ダム耐震");
    EXPECT_EQ(m_dialogs.Shown.size(), 0u);
}

TEST_F(SitePageTest, MovingTheSiteWithFaultsAsksFirst)
{
    auto page = MakePage();
    AddFault();
    const auto before = Position();

    // No: the edit is undone and the faults stay.
    m_dialogs.AnswerNo();
    page->PositionGrid()->Activate(1, 2);
    page->PositionGrid()->PasteText(QStringLiteral("140"));
    ASSERT_EQ(m_dialogs.Shown.size(), 1u);
    EXPECT_EQ(m_dialogs.Last().Text, CFrmField::BuildSiteChangeQuestion());
    EXPECT_EQ(m_dialogs.Last().Icon, zgui::MsgIcon::Warning);
    EXPECT_EQ(m_dialogs.Last().Buttons, zgui::MsgButtons::YesNo);
    EXPECT_EQ(Position(), before);
    EXPECT_EQ(page->PositionGrid()->Text(1, 2), QStringLiteral("137"));
    EXPECT_EQ(m_doc->GetFaultCount(), 1);

    // Yes: faults gone, the new position stored.
    m_doc->BaseSpectrumName = "base";
    m_dialogs.AnswerYes();
    page->PositionGrid()->PasteText(QStringLiteral("140"));
    EXPECT_EQ(m_doc->GetFaultCount(), 0);
    EXPECT_EQ(m_doc->BaseSpectrumName, "");
    EXPECT_EQ(m_doc->SiteLongitudeDegrees, 140);
    EXPECT_NEAR(page->MapView.CenterLongitude, 140 + 46.0 / 60 + 37.0 / 3600, 1e-12);
    EXPECT_EQ(m_dialogs.UnscriptedQuestions, 0);
}

TEST_F(SitePageTest, DraggingTheMapMovesTheSite)
{
    auto page = MakePage();
    QWidget* map = page->MapArea();
    const QPoint centre(map->width() / 2, map->height() / 2);
    double anchorLon = 0, anchorLat = 0;
    page->MapView.ClientToLonLat(centre.x(), centre.y(), anchorLon, anchorLat);

    QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, centre);
    QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(-40, 30)), map->mapToGlobal(QPointF(centre + QPoint(-40, 30))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(map, &move);
    EXPECT_TRUE(page->SiteDragging);
    // The grid follows at once, the document at the release.
    const double shownSeconds = GetCellDouble(*page->PositionGrid(), 3, 1);
    EXPECT_EQ(m_doc->SiteLatitudeSeconds, 20.66);
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, centre + QPoint(-40, 30));
    EXPECT_FALSE(page->SiteDragging);
    EXPECT_DOUBLE_EQ(m_doc->SiteLatitudeSeconds, shownSeconds);
    // The map moved north-east by the drag; the anchor lies under the cursor.
    const double lat = DmsToDegrees(m_doc->SiteLatitudeDegrees, m_doc->SiteLatitudeMinutes, m_doc->SiteLatitudeSeconds);
    const double lon = DmsToDegrees(m_doc->SiteLongitudeDegrees, m_doc->SiteLongitudeMinutes, m_doc->SiteLongitudeSeconds);
    EXPECT_GT(lon, anchorLon);
    EXPECT_GT(lat, anchorLat);
    // The map centre is the stored site, whose seconds are truncated to thousandths.
    double underLon = 0, underLat = 0;
    page->MapView.ClientToLonLat(centre.x() - 40, centre.y() + 30, underLon, underLat);
    EXPECT_NEAR(underLon, anchorLon, 1.0 / 3600 / 1000);
    EXPECT_NEAR(lon, page->MapView.CenterLongitude, 1e-12);
    EXPECT_NEAR(lat, page->MapView.CenterLatitude, 1e-12);
    // Seconds are truncated to thousandths.
    EXPECT_DOUBLE_EQ(m_doc->SiteLatitudeSeconds * 1000, std::trunc(m_doc->SiteLatitudeSeconds * 1000));
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_TRUE(m_dialogs.Shown.empty());
}

TEST_F(SitePageTest, BlankPositionCellGivesNoMapAndNoDrag)
{
    auto page = MakePage();
    page->PositionGrid()->Activate(3, 1);
    page->PositionGrid()->PasteText(QString(" "));
    EXPECT_EQ(m_doc->SiteLatitudeSeconds, kBlankDouble);  // stored unchanged, as the cell reads
    m_doc->SiteLatitudeDegrees = kBlankDouble;
    ASSERT_TRUE(WaitFor([&page] { return page->MapView.PendingDownloads() == 0; }));
    m_server.ClearTargets();
    page->RefreshPage();
    page->MapArea()->grab();
    QWidget* map = page->MapArea();
    QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 150), map->mapToGlobal(QPointF(150, 150)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(map, &move);
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    EXPECT_FALSE(page->SiteDragging);
    EXPECT_EQ(m_doc->SiteLatitudeDegrees, kBlankDouble);
    EXPECT_EQ(m_doc->SiteLongitudeDegrees, 137);
    EXPECT_EQ(page->PositionGrid()->Text(1, 1), QString());
    QApplication::processEvents();
    EXPECT_EQ(page->MapView.PendingDownloads(), 0);
    EXPECT_TRUE(m_server.Targets().empty());
}

TEST_F(SitePageTest, DragWithFaultsAsksOnTheFirstMoveAndNoKeepsEverything)
{
    auto page = MakePage();
    AddFault();
    const auto before = Position();
    QWidget* map = page->MapArea();
    const QPoint centre(map->width() / 2, map->height() / 2);
    m_dialogs.AnswerNo();
    QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, centre);
    QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(50, 0)), map->mapToGlobal(QPointF(centre + QPoint(50, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(map, &move);
    QApplication::sendEvent(map, &move);
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, centre + QPoint(50, 0));
    EXPECT_EQ(m_dialogs.Shown.size(), 1u);
    EXPECT_EQ(Position(), before);
    EXPECT_EQ(page->PositionGrid()->Text(2, 2), QStringLiteral("46"));
    EXPECT_EQ(m_doc->GetFaultCount(), 1);
    EXPECT_FALSE(page->SiteDragging);
}

TEST_F(SitePageTest, DragQuestionLeavesTheShownAndTheStoredSiteAlike)
{
    // The question box takes the mouse: the release never reaches the map, only later moves
    // without a button may.
    for (bool yes : {false, true}) {
        auto page = MakePage();
        AddFault();
        const auto before = Position();
        QWidget* map = page->MapArea();
        const QPoint centre(map->width() / 2, map->height() / 2);
        const auto move = [map](const QPoint& to, Qt::MouseButtons buttons) {
            QMouseEvent event(QEvent::MouseMove, QPointF(to), map->mapToGlobal(QPointF(to)), Qt::NoButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(map, &event);
        };
        const auto shown = [&page] {
            std::array<double, 6> cells{};
            for (int i = 0; i < 6; ++i) cells[i] = GetCellDouble(*page->PositionGrid(), i % 3 + 1, i / 3 + 1);
            return cells;
        };
        const auto expectAlike = [&] {
            EXPECT_FALSE(page->SiteDragging) << yes;
            EXPECT_EQ(shown(), Position()) << yes;
            EXPECT_NEAR(page->MapView.CenterLatitude,
                        DmsToDegrees(m_doc->SiteLatitudeDegrees, m_doc->SiteLatitudeMinutes, m_doc->SiteLatitudeSeconds),
                        1.0 / 3600 / 1000)
                << yes;
            EXPECT_NEAR(page->MapView.CenterLongitude,
                        DmsToDegrees(m_doc->SiteLongitudeDegrees, m_doc->SiteLongitudeMinutes, m_doc->SiteLongitudeSeconds),
                        1.0 / 3600 / 1000)
                << yes;
        };
        if (yes)
            m_dialogs.AnswerYes();
        else
            m_dialogs.AnswerNo();
        const std::size_t asked = m_dialogs.Shown.size();
        QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, centre);
        move(centre + QPoint(60, -40), Qt::LeftButton);
        ASSERT_EQ(m_dialogs.Shown.size(), asked + 1);
        expectAlike();
        EXPECT_EQ(Position() == before, !yes);
        EXPECT_EQ(m_doc->GetFaultCount() > 0, !yes);
        EXPECT_EQ(m_doc->IsModified(), yes);

        // Moves after the answer leave everything where the answer put it.
        const auto answered = Position();
        move(centre + QPoint(150, 90), Qt::NoButton);
        move(centre + QPoint(-70, 20), Qt::NoButton);
        expectAlike();
        EXPECT_EQ(Position(), answered);
    }
}

TEST_F(SitePageTest, WheelZoomStoresOnlyLevelsFourToSixteen)
{
    struct Case {
        int zoom;
        double scale;
        int delta;
        int wantZoom;
        double wantScale;
    };
    const Case cases[] = {
        {16, 1.4641, 120, 16, 1.4641},  // would reach 17: nothing stored
        {4, 0.8, -120, 4, 0.8},         // would reach 3
        {6, 1.0, 120, 6, 1.1},
        {6, 1.4641, 120, 7, 0.805255},
    };
    for (const Case& c : cases) {
        m_doc->MapZoom = c.zoom;
        m_doc->MapScale = c.scale;
        auto page = MakePage();
        const double lon = page->MapView.CenterLongitude;
        QWidget* map = page->MapArea();
        const QPointF at(30, 30);  // the map zooms about its centre wherever the cursor is
        QWheelEvent wheel(at, map->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(map, &wheel);
        EXPECT_EQ(m_doc->MapZoom, c.wantZoom) << c.zoom;
        EXPECT_NEAR(m_doc->MapScale, c.wantScale, 1e-9) << c.zoom;
        EXPECT_NEAR(page->MapView.CenterLongitude, lon, 1e-9);
        map->grab();
        EXPECT_EQ(page->MapView.Zoom, c.wantZoom);
    }
}

// The window around a page: records a value of the document whenever a wheel event
// reaches it.
class CWheelWitness : public QWidget {
public:
    std::function<double()> Watched;
    std::vector<double> SeenAtWheel;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        SeenAtWheel.push_back(Watched());
        event->accept();
    }
};

// A wheel step as the window system delivers it: what a widget ignores goes on to its parent.
void WheelFromTheSystem(QWidget* target, const QPoint& at, int delta)
{
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);  // sendEvent would clear the flag
}

TEST_F(SitePageTest, WheelOnTheMapZoomsThenGoesOnToThePage)
{
    m_doc->MapZoom = 6;
    m_doc->MapScale = 1.4641;
    CWheelWitness around;  // outlives the page
    around.Watched = [this] { return m_doc->MapZoom; };
    auto page = MakePage();
    page->setParent(&around);
    around.resize(page->size());
    around.show();
    page->show();

    WheelFromTheSystem(page->MapArea(), QPoint(30, 30), 120);
    EXPECT_EQ(m_doc->MapZoom, 7);
    // The page's own wheel handling follows the zoom, and passes the wheel on.
    EXPECT_EQ(around.SeenAtWheel, std::vector<double>{7});

    // Off the map the wheel only goes on.
    WheelFromTheSystem(page.get(), QPoint(2, 2), 120);
    EXPECT_EQ(m_doc->MapZoom, 7);
    EXPECT_EQ(around.SeenAtWheel, (std::vector<double>{7, 7}));
}

TEST_F(SitePageTest, ZoneButtonAsksThenRunsTheDialog)
{
    auto page = MakePage();
    AddFault();
    // The faults go only when a zone is chosen: Yes, then Cancel in the dialog, keeps them.
    m_dialogs.AnswerYes();
    auto cancel = WhenShown<CDlgSelectRectangularPlane>([](CDlgSelectRectangularPlane* d) { d->reject(); });
    page->ZoneButton()->click();
    EXPECT_EQ(m_doc->GetFaultCount(), 1);
    EXPECT_EQ(m_doc->PlaneRectZoneName, "I (1)");

    // A click in the second square of the zone file chooses zone II; with OK the faults go.
    m_dialogs.AnswerYes();
    int shownIndex = -2;
    auto choose = WhenShown<CDlgSelectRectangularPlane>([&shownIndex](CDlgSelectRectangularPlane* d) {
        shownIndex = d->SelectedZoneIndex;
        QTest::mouseClick(d->MapPicture(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 50));
        d->OkButton()->click();
    });
    page->ZoneButton()->click();
    EXPECT_EQ(shownIndex, 0);
    EXPECT_EQ(m_doc->GetFaultCount(), 0);
    EXPECT_EQ(m_doc->PlaneRectZoneName, "II (2)");
    EXPECT_EQ(page->ZoneGrid()->Text(1, 1), QStringLiteral("II (2)"));

    // An unknown zone text opens the dialog with none chosen; OK without a choice stores I.
    m_doc->PlaneRectZoneName = "ii (2)";
    auto none = WhenShown<CDlgSelectRectangularPlane>([&shownIndex](CDlgSelectRectangularPlane* d) {
        shownIndex = d->SelectedZoneIndex;
        d->OkButton()->click();
    });
    page->ZoneButton()->click();
    EXPECT_EQ(shownIndex, -1);
    EXPECT_EQ(m_doc->PlaneRectZoneName, "I (1)");
    EXPECT_EQ(m_dialogs.Shown.size(), 2u);
}

TEST_F(SitePageTest, AZoneChangedInItsCellWithFaultsAsksOnceTheListCloses)
{
    auto page = MakePage();
    AddFault();
    CSpread7* grid = page->ZoneGrid();
    const QString before = grid->Text(1, 1);
    // Opens the zone list, chooses another zone or none, and closes it.
    const auto pick = [&](bool other) {
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        auto* editor = qobject_cast<QComboBox*>(grid->indexWidget(grid->currentIndex()));
        ASSERT_NE(editor, nullptr);
        if (other) editor->setCurrentIndex(editor->currentIndex() == 1 ? 2 : 1);
        grid->SetEditMode(false);
    };
    grid->setFocus();
    grid->Activate(1, 1);
    // No keeps the zone and the faults; a list left as it was asks nothing.
    m_dialogs.AnswerNo();
    pick(true);
    EXPECT_EQ(m_dialogs.Shown.size(), 1u);
    EXPECT_EQ(grid->Text(1, 1), before);
    EXPECT_EQ(m_doc->GetFaultCount(), 1);
    EXPECT_FALSE(m_doc->IsModified());
    pick(false);
    EXPECT_EQ(m_dialogs.Shown.size(), 1u);
    EXPECT_EQ(m_doc->GetFaultCount(), 1);
    // Yes: the new zone and no faults.
    m_dialogs.AnswerYes();
    pick(true);
    EXPECT_EQ(m_dialogs.Shown.size(), 2u);
    EXPECT_NE(grid->Text(1, 1), before);
    EXPECT_EQ(m_doc->PlaneRectZoneName, grid->Text(1, 1).toStdString());
    EXPECT_EQ(m_doc->GetFaultCount(), 0);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(SitePageTest, KeysTypedAheadOfTheSiteQuestionKeepTheSiteTheZoneAndTheFaults)
{
    // The real box, answered by the keys a quick hand sent on before it could be read.
    auto page = MakePage();
    QWidget* map = page->MapArea();
    const QPoint centre(map->width() / 2, map->height() / 2);
    struct SCase {
        const char* Name;
        std::function<void()> Act;
    } cases[] = {
        {"北緯の度", [&] { zentrel_test::TypeIntoCell(*page->PositionGrid(), 1, 1, QStringLiteral("39")); }},
        {"平面直角座標系番号", [&] {
             CSpread7* grid = page->ZoneGrid();
             grid->setFocus();
             grid->Activate(1, 1);
             QTest::keyClick(grid, Qt::Key_F2);
             auto* editor = qobject_cast<QComboBox*>(grid->indexWidget(grid->currentIndex()));
             ASSERT_NE(editor, nullptr);
             editor->setCurrentIndex(editor->currentIndex() == 1 ? 2 : 1);
             grid->SetEditMode(false);
         }},
        {"地図のドラッグ", [&] {
             QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, centre);
             QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(50, 0)),
                              map->mapToGlobal(QPointF(centre + QPoint(50, 0))), Qt::NoButton, Qt::LeftButton,
                              Qt::NoModifier);
             QApplication::sendEvent(map, &move);
             QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, centre + QPoint(50, 0));
         }},
    };
    AddFault();
    const auto position = Position();
    const std::string zone = m_doc->PlaneRectZoneName;
    const QString shownZone = page->ZoneGrid()->Text(1, 1);
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.Name);
            zentrel_test::CKeysTypedAhead typed{Qt::Key_0, key};
            c.Act();
            ASSERT_EQ(typed.Boxes.size(), 1u);
            EXPECT_EQ(typed.Boxes[0].DefaultButton, QStringLiteral("いいえ"));
            EXPECT_EQ(typed.Boxes[0].FocusedButton, QStringLiteral("いいえ"));
            EXPECT_TRUE(typed.Boxes[0].ClosedByKeys);
            EXPECT_EQ(Position(), position);
            EXPECT_EQ(page->PositionGrid()->Text(1, 1), QStringLiteral("38"));
            EXPECT_EQ(m_doc->PlaneRectZoneName, zone);
            EXPECT_EQ(page->ZoneGrid()->Text(1, 1), shownZone);
            EXPECT_EQ(m_doc->GetFaultCount(), 1);
            EXPECT_FALSE(page->SiteDragging);
        }
    }
}

TEST_F(SitePageTest, ClipboardCommandsFollowTheFocus)
{
    auto page = MakePage();
    page->activateWindow();
    m_doc->CommentLines[0] = "c1";
    m_doc->SiteLatitudeDegrees = 33;
    page->RefreshPage();
    page->CommentGrid()->Activate(1, 1);
    page->CommentGrid()->SetSelection(1, 1, 1, 1);
    page->PositionGrid()->Activate(1, 1);
    page->PositionGrid()->SetSelection(1, 1, 1, 1);

    // Cut with the focus on the position grid does nothing.
    page->PositionGrid()->setFocus();
    ASSERT_TRUE(page->OnPageCommand(ID_EDIT_CUT));
    EXPECT_EQ(page->PositionGrid()->Text(1, 1), QStringLiteral("33"));
    EXPECT_EQ(m_doc->CommentLines[0], "c1");
    // With the focus on the zone grid it cuts from the comment grid.
    page->ZoneGrid()->setFocus();
    ASSERT_TRUE(page->OnPageCommand(ID_EDIT_CUT));
    EXPECT_EQ(page->CommentGrid()->Text(1, 1), QString());
    EXPECT_EQ(m_doc->CommentLines[0], "");
    // Paste on the zone grid does nothing.
    ASSERT_TRUE(page->OnPageCommand(ID_EDIT_PASTE));
    EXPECT_EQ(page->ZoneGrid()->Text(1, 1), QStringLiteral("I (1)"));
    EXPECT_FALSE(page->OnPageCommand(ID_FILE_NEW));
}

std::vector<QStringList> g_siteMenus;
QAction* ChooseFirstSiteMenuItem(QMenu& menu, const QPoint&)
{
    QStringList texts;
    for (QAction* action : menu.actions()) texts << action->text();
    g_siteMenus.push_back(texts);
    return menu.actions().isEmpty() ? nullptr : menu.actions().front();
}

TEST_F(SitePageTest, RightClickOffersEachGridItsMenuAndRunsTheChoice)
{
    auto page = MakePage();
    page->activateWindow();
    m_doc->CommentLines[0] = "c1";
    m_doc->SiteLatitudeDegrees = 33;
    page->RefreshPage();
    SetGridMenuRunner(&ChooseFirstSiteMenuItem);
    const QStringList clipboard{"切り取り\tCtrl+X", "コピー\tCtrl+C", "貼り付け\tCtrl+V"};
    struct Case {
        const char* what;
        CSpread7* grid;
        QStringList items;
    };
    const Case cases[] = {
        {"project", page->ProjectGrid(), clipboard},
        {"site", page->SiteGrid(), clipboard},
        {"comment", page->CommentGrid(), clipboard},
        {"zone", page->ZoneGrid(), {"コピー\tCtrl+C"}},
        {"position", page->PositionGrid(), {"コピー\tCtrl+C", "貼り付け\tCtrl+V"}},
    };
    for (const Case& c : cases) {
        g_siteMenus.clear();
        emit c.grid->customContextMenuRequested(QPoint(5, 5));
        ASSERT_EQ(g_siteMenus.size(), 1u) << c.what;
        EXPECT_EQ(g_siteMenus[0], c.items) << c.what;
    }
    // The first item of the comment grid's menu cuts its selection.
    page->CommentGrid()->Activate(1, 1);
    page->CommentGrid()->SetSelection(1, 1, 1, 1);
    emit page->CommentGrid()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(m_doc->CommentLines[0], "");
    SetGridMenuRunner(nullptr);
}

// Puts the map over central Honshu at zoom 6, where the tests' tiles lie.
void CentreOnHonshu(CTileMapView& view)
{
    view.Zoom = 6;
    view.CenterLongitude = 137.5;
    view.CenterLatitude = 35.5;
}

// Draws the map into the whole of a 600 x 400 picture.
void PaintMap(CTileMapView& view, QImage& target, bool overlays = false)
{
    QPainter p(&target);
    view.Paint(p, QRect(0, 0, 600, 400), overlays);
}

TEST_F(SitePageTest, MapDownloadsTilesInTheBackgroundAndCachesThem)
{
    const std::string green = PngBytes(QColor(0, 200, 0));
    m_server.SetFallback(CannedAnswer{200, "", {{"Content-Type", "image/png"}}, green, {}, 0});
    m_server.Serve("/xyz/std/6/56/25.png", CannedAnswer::Html("<html>busy</html>", 503));
    CTileMapView view;
    CentreOnHonshu(view);
    view.FirstRetryMs = 600;
    CTileMapView::Clock::time_point now = CTileMapView::Clock::now();
    view.SetClock([&now] { return now; });
    QImage target(600, 400, QImage::Format_RGB32);
    PaintMap(view, target);  // returns at once; the tiles come in the background
    EXPECT_GT(view.PendingDownloads(), 0);
    ASSERT_TRUE(WaitFor([&view] { return view.PendingDownloads() == 0; }));
    const int requests = static_cast<int>(m_server.Targets().size());
    EXPECT_GE(requests, 6);
    PaintMap(view, target);
    PaintMap(view, target);
    // Neither a stored tile nor, within its back-off, the failed one is asked for again.
    EXPECT_EQ(static_cast<int>(m_server.Targets().size()), requests);
    EXPECT_EQ(view.FailedTiles(), 1);

    // Stored tiles are green on screen and on disk; the busy answer left no file.
    EXPECT_TRUE(fs::exists(MakeTileCachePath(view.CacheFolder, 6, 57, 25)));
    EXPECT_FALSE(fs::exists(MakeTileCachePath(view.CacheFolder, 6, 56, 25)));
    int px = 0, py = 0;
    LonLatToClient(view.Viewport(), 140.0, 35.0, px, py);  // in tile 6/56/25? no: column 56 spans 135..140.6
    double tx = 0, ty = 0;
    LonLatToTile(6, 141.0, 35.5, tx, ty);
    ASSERT_EQ(static_cast<int>(tx), 57);
    LonLatToClient(view.Viewport(), 141.0, 35.5, px, py);
    EXPECT_EQ(QColor(target.pixel(px, py + 20)), QColor(0, 200, 0));
    LonLatToClient(view.Viewport(), 136.0, 35.5, px, py);
    EXPECT_NE(QColor(target.pixel(px, py + 20)), QColor(0, 200, 0));  // the busy tile stays empty

    // Overlays: a translucent red fill over the map, drawn only when asked for.
    view.AddOverlayPolygon({{{140.8, 35.3}, {141.4, 35.3}, {141.4, 35.9}, {140.8, 35.9}, {140.8, 35.3}}});
    PaintMap(view, target, true);
    LonLatToClient(view.Viewport(), 141.1, 35.6, px, py);
    const QColor filled(target.pixel(px, py));
    EXPECT_GT(filled.red(), 60);
    EXPECT_LT(filled.red(), 200);
    EXPECT_GT(filled.green(), 60);
    view.ClearOverlays();
    PaintMap(view, target, true);
    EXPECT_EQ(QColor(target.pixel(px, py)), QColor(0, 200, 0));

    // Once its back-off has ended, the failed tile, and only it, is asked for again by a
    // later paint; not a millisecond before.
    m_server.ClearTargets();
    now += std::chrono::milliseconds(599);
    PaintMap(view, target);
    EXPECT_EQ(view.PendingDownloads(), 0);
    now += std::chrono::milliseconds(1);
    PaintMap(view, target);
    ASSERT_TRUE(WaitFor([&view] { return view.PendingDownloads() == 0; }));
    EXPECT_EQ(m_server.Targets(), std::vector<std::string>{"/xyz/std/6/56/25.png"});

    // A new view finds the stored tiles on disk and asks the server only for the others.
    std::set<std::string> onDisk;
    for (int x = 50; x < 64; ++x)
        for (int y = 20; y < 30; ++y)
            if (fs::exists(MakeTileCachePath(view.CacheFolder, 6, x, y)))
                onDisk.insert("/xyz/std/6/" + std::to_string(x) + "/" + std::to_string(y) + ".png");
    EXPECT_GE(onDisk.size(), 5u);
    m_server.ClearTargets();
    CTileMapView second;
    second.Zoom = 6;
    second.CenterLongitude = 137.5;
    second.CenterLatitude = 35.5;
    QPainter p(&target);
    second.Paint(p, QRect(0, 0, 600, 400), false);
    ASSERT_TRUE(WaitFor([&second] { return second.PendingDownloads() == 0; }));
    const auto targets = m_server.Targets();
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "/xyz/std/6/56/25.png"), 1);
    for (const std::string& t : targets) EXPECT_FALSE(onDisk.count(t)) << t;
}

TEST_F(SitePageTest, FailedTileIsAskedAgainAfterAGrowingBackOffAndAtOnceWhenOnlineAgain)
{
    const std::string green = PngBytes(QColor(0, 200, 0));
    const std::string failing = "/xyz/std/6/56/25.png";
    m_server.SetFallback(CannedAnswer{200, "", {{"Content-Type", "image/png"}}, green, {}, 0});
    m_server.Serve(failing, CannedAnswer::Html("<html>busy</html>", 503));
    CTileMapView view;
    CentreOnHonshu(view);
    view.FirstRetryMs = 400;
    view.LongestRetryMs = 1600;
    CTileMapView::Clock::time_point now = CTileMapView::Clock::now();
    view.SetClock([&now] { return now; });
    int repaintsAsked = 0;
    QObject::connect(&view, &CTileMapView::TileArrived, [&repaintsAsked] { ++repaintsAsked; });
    QImage target(600, 400, QImage::Format_RGB32);
    const auto asked = [this, &failing] {
        const auto targets = m_server.Targets();
        return std::count(targets.begin(), targets.end(), failing);
    };
    const auto settle = [&view] { return WaitFor([&view] { return view.PendingDownloads() == 0; }); };

    PaintMap(view, target);
    ASSERT_TRUE(settle());
    ASSERT_EQ(asked(), 1);
    // The end of the back-off asks the page for a paint; that paint asks for the tile again.
    repaintsAsked = 0;
    now += std::chrono::milliseconds(400);
    ASSERT_TRUE(WaitFor([&repaintsAsked] { return repaintsAsked > 0; }));
    PaintMap(view, target);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked(), 2);
    // The second failure waits twice as long: not yet after the first back-off, then.
    now += std::chrono::milliseconds(400);
    PaintMap(view, target);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked(), 2);
    now += std::chrono::milliseconds(400);
    PaintMap(view, target);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked(), 3);

    // Going online again asks at once, and a tile that comes is drawn.
    m_server.Serve(failing, CannedAnswer{200, "", {{"Content-Type", "image/png"}}, green, {}, 0});
    view.SetOnline(false);
    PaintMap(view, target);
    EXPECT_EQ(asked(), 3);
    view.SetOnline(true);
    PaintMap(view, target);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked(), 4);
    EXPECT_EQ(view.FailedTiles(), 0);
    PaintMap(view, target);
    int px = 0, py = 0;
    LonLatToClient(view.Viewport(), 136.0, 35.5, px, py);
    EXPECT_EQ(QColor(target.pixel(px, py + 20)), QColor(0, 200, 0));
}

// A server that sends no length and closes part way through a tile: what arrived is neither
// drawn nor kept, and the tile is asked for again as a failed one, after its back-off.
TEST_F(SitePageTest, CutOffTileIsAFailedTileAndIsFetchedAgain)
{
    const std::string green = PngBytes(QColor(0, 200, 0));
    const std::string cutTarget = "/xyz/std/6/57/25.png";
    m_server.SetFallback(CannedAnswer{200, "", {{"Content-Type", "image/png"}}, green, {}, 0});
    struct Case {
        const char* what;
        std::size_t bytes;
    };
    // Qt decodes a PNG whose last check sum is missing; the tile is not whole all the same.
    const Case cases[] = {{"the first 100 bytes", 100}, {"all but the last 4 bytes", green.size() - 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.Serve(cutTarget, CannedAnswer::RawBytes("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                                         "Connection: close\r\n\r\n" + green.substr(0, c.bytes)));
        m_server.ClearTargets();
        CTileMapView view;
        CentreOnHonshu(view);
        view.FirstRetryMs = 300;
        CTileMapView::Clock::time_point now = CTileMapView::Clock::now();
        view.SetClock([&now] { return now; });
        int repaintsAsked = 0;
        QObject::connect(&view, &CTileMapView::TileArrived, [&repaintsAsked] { ++repaintsAsked; });
        QImage target(600, 400, QImage::Format_RGB32);
        PaintMap(view, target);
        ASSERT_TRUE(WaitFor([&view] { return view.PendingDownloads() == 0; }));
        PaintMap(view, target);
        const fs::path file = MakeTileCachePath(view.CacheFolder, 6, 57, 25);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(view.TileCache.Contains(MakeTileKey(6, 57, 25)));
        EXPECT_EQ(view.FailedTiles(), 1);
        int px = 0, py = 0;
        LonLatToClient(view.Viewport(), 141.0, 35.5, px, py);
        EXPECT_NE(QColor(target.pixel(px, py + 20)), QColor(0, 200, 0));

        // The server mends its answer; the end of the back-off brings the whole tile.
        m_server.Serve(cutTarget, CannedAnswer{200, "", {{"Content-Type", "image/png"}}, green, {}, 0});
        repaintsAsked = 0;
        now += std::chrono::milliseconds(300);
        ASSERT_TRUE(WaitFor([&repaintsAsked] { return repaintsAsked > 0; }));
        PaintMap(view, target);
        ASSERT_TRUE(WaitFor([&view] { return view.PendingDownloads() == 0; }));
        PaintMap(view, target);
        const auto targets = m_server.Targets();
        EXPECT_EQ(std::count(targets.begin(), targets.end(), cutTarget), 2);
        EXPECT_EQ(view.FailedTiles(), 0);
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(QColor(target.pixel(px, py + 20)), QColor(0, 200, 0));
        fs::remove_all(TileCacheFolder(view.CacheFolder));
    }
}

TEST_F(SitePageTest, TilesOfAnotherSizeAreRefusedAndDecodedTilesStayBounded)
{
    const auto png = [](int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    };
    const std::string green = PngBytes(QColor(0, 200, 0));
    m_server.SetFallback(CannedAnswer{200, "", {{"Content-Type", "image/png"}}, green, {}, 0});
    m_server.Serve("/xyz/std/6/55/25.png", CannedAnswer{200, "", {{"Content-Type", "image/png"}}, png(4096, 4096), {}, 0});
    CTileMapView view;
    CentreOnHonshu(view);
    // Cached files of the wrong size: a large picture and one a pixel short.
    const auto writeTile = [&view](int zoom, int x, int y, const std::string& bytes) {
        ASSERT_TRUE(CreateTileCacheFolder(view.CacheFolder, zoom, x));
        std::ofstream(MakeTileCachePath(view.CacheFolder, zoom, x, y), std::ios::binary) << bytes;
    };
    writeTile(6, 56, 25, png(512, 512));
    writeTile(6, 57, 25, png(256, 255));
    // And one cut short of its last check sum, which Qt decodes all the same.
    const std::string cut = png(256, 256);
    writeTile(6, 57, 24, cut.substr(0, cut.size() - 4));
    QImage target(600, 400, QImage::Format_RGB32);
    PaintMap(view, target);
    ASSERT_TRUE(WaitFor([&view] { return view.PendingDownloads() == 0; }));
    // The files were dropped and came again from the service; the large download was
    // refused like a broken one.
    for (const auto [x, y] : {std::pair{56, 25}, std::pair{57, 25}, std::pair{57, 24}}) {
        std::ifstream in(MakeTileCachePath(view.CacheFolder, 6, x, y), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), green) << x << "/" << y;
    }
    PaintMap(view, target);
    int px = 0, py = 0;
    for (double lon : {136.0, 141.0}) {
        LonLatToClient(view.Viewport(), lon, 35.5, px, py);
        EXPECT_EQ(QColor(target.pixel(px, py + 20)), QColor(0, 200, 0)) << lon;
    }
    EXPECT_FALSE(fs::exists(MakeTileCachePath(view.CacheFolder, 6, 55, 25)));
    EXPECT_EQ(view.FailedTiles(), 1);

    // Panning across a thousand tiles keeps at most the bound decoded, the latest ones.
    const std::string blue = png(256, 256);
    view.Zoom = 12;
    std::size_t drawn = 0;
    for (int step = 0; step < 250; ++step) {
        view.CenterLongitude = 130.0 + step * 360.0 / 4096.0;
        for (const STilePlacement& t : VisibleTiles(view.Viewport())) {
            if (!fs::exists(MakeTileCachePath(view.CacheFolder, t.Zoom, t.X, t.Y))) {
                writeTile(t.Zoom, t.X, t.Y, blue);
                ++drawn;
            }
        }
        PaintMap(view, target);
        EXPECT_LE(view.TileCache.Size(), CTileMapView::kDecodedTiles);
    }
    EXPECT_GT(drawn, 2 * CTileMapView::kDecodedTiles);
    EXPECT_EQ(view.TileCache.Size(), CTileMapView::kDecodedTiles);
    for (const STilePlacement& t : VisibleTiles(view.Viewport()))
        EXPECT_TRUE(view.TileCache.Contains(MakeTileKey(t.Zoom, t.X, t.Y)));
    EXPECT_EQ(QColor(target.pixel(200, 150)), QColor(0, 0, 200));
    EXPECT_EQ(view.PendingDownloads(), 0);
}

TEST_F(SitePageTest, ProjectWithATinyMapScaleAsksForAFewDozenTiles)
{
    // Zoom 16 at scale 0.004 is one pixel per tile: the map area would need about 300 000.
    m_doc->MapZoom = 16;
    m_doc->MapScale = 0.004;
    const fs::path project = m_folder.Path() / "tiny-scale.zntl";
    ASSERT_TRUE(m_doc->OnSaveDocument(project));
    ASSERT_TRUE(m_doc->OnOpenDocument(project));
    EXPECT_EQ(m_doc->MapZoom, 16);
    EXPECT_EQ(m_doc->MapScale, 0.75);

    const auto start = std::chrono::steady_clock::now();
    auto page = MakePage();
    const int requested = page->MapView.PendingDownloads();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_GT(requested, 0);
    EXPECT_LE(requested, 48);
    ASSERT_TRUE(WaitFor([&page] { return page->MapView.PendingDownloads() == 0; }));
    EXPECT_EQ(static_cast<int>(m_server.Targets().size()), requested);
}

TEST_F(SitePageTest, MapDropsTilesLeftBehindAndClosesWithoutWaitingForTransfers)
{
    // Every tile drips 2 bytes every 100 ms: 20 s each if it were let run.
    m_server.SetFallback(CannedAnswer::Drip(400, 2, 100));
    auto view = std::make_unique<CTileMapView>();
    view->Zoom = 10;
    view->CenterLongitude = 137.5;
    view->CenterLatitude = 35.5;
    QImage target(600, 400, QImage::Format_RGB32);
    PaintMap(*view, target);
    const int first = view->PendingDownloads();
    ASSERT_TRUE(WaitFor([this] { return !m_server.Targets().empty(); }));

    // Far away: only the tiles already in transfer (four workers) stay besides the new ones.
    view->CenterLongitude = 140.5;
    PaintMap(*view, target);
    const int second = static_cast<int>(VisibleTiles(view->Viewport()).size());
    EXPECT_GT(first, 4);
    EXPECT_LE(view->PendingDownloads(), second + 4);
    EXPECT_GE(view->PendingDownloads(), second);

    const auto start = std::chrono::steady_clock::now();
    view.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(SitePageTest, OfflineAndUnusableCentresRequestNothing)
{
    CTileMapView view;
    int repaintsAsked = 0;
    QObject::connect(&view, &CTileMapView::TileArrived, [&repaintsAsked] { ++repaintsAsked; });
    QImage target(600, 400, QImage::Format_RGB32);
    target.fill(Qt::white);
    // Going offline or online asks for a paint; staying so does not.
    view.SetOnline(false);
    view.SetOnline(false);
    EXPECT_EQ(repaintsAsked, 1);
    EXPECT_FALSE(view.IsOnline());
    PaintMap(view, target, true);
    // The offline picture over the whole area, without cross-hair.
    QImage picture(QString::fromStdString((m_folder.Path() / "SystemData" / "OffLine.bmp").string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(QColor(target.pixel(300, 5)), QColor(picture.scaled(600, 400).pixel(300, 5)));
    EXPECT_EQ(QColor(target.pixel(5, 200)), QColor(target.pixel(6, 201)));
    view.SetOnline(true);
    EXPECT_EQ(repaintsAsked, 2);
    view.CenterLatitude = -9e32;
    PaintMap(view, target, true);
    EXPECT_EQ(view.PendingDownloads(), 0);
    EXPECT_TRUE(m_server.Targets().empty());
}

TEST_F(SitePageTest, ZoneDialogTableAndMap)
{
    CDlgSelectRectangularPlane dialog;
    dialog.SelectedZoneIndex = 8;
    dialog.OnInitDialog();
    CSpread7* grid = dialog.ZoneGrid();
    EXPECT_EQ(grid->Text(1, 9), QStringLiteral("1"));
    EXPECT_EQ(grid->ForeColor(2, 9), MakeRgb(255, 0, 128));
    EXPECT_EQ(grid->ForeColor(2, 3), MakeRgb(0, 0, 0));
    EXPECT_EQ(grid->Text(3, 2), Q("131度 0分0秒"));
    EXPECT_TRUE(dialog.AreaText()->text().startsWith(Q("東京都（XIV系")));
    EXPECT_EQ(dialog.ZonePolygons.size(), 2u);

    dialog.OnZoneGridClick(3, 9);  // already ticked: nothing
    EXPECT_EQ(dialog.SelectedZoneIndex, 8);
    dialog.OnZoneGridClick(1, 3);
    EXPECT_EQ(dialog.SelectedZoneIndex, 2);
    EXPECT_EQ(grid->Text(1, 9), QStringLiteral("0"));
    EXPECT_EQ(grid->Text(1, 3), QStringLiteral("1"));
    EXPECT_EQ(grid->ForeColor(4, 3), MakeRgb(255, 0, 128));
    EXPECT_EQ(dialog.AreaText()->text(), Q("山口県　島根県　広島県"));
    dialog.OnZoneGridClick(1, 20);
    EXPECT_EQ(dialog.SelectedZoneIndex, 2);

    dialog.OnMapClick(400, 400);  // outside every polygon
    EXPECT_EQ(dialog.SelectedZoneIndex, 2);
    dialog.OnMapClick(50, 50);
    EXPECT_EQ(dialog.SelectedZoneIndex, 0);
    EXPECT_EQ(grid->Text(1, 1), QStringLiteral("1"));
    EXPECT_EQ(grid->Text(1, 3), QStringLiteral("0"));
    // The picture is shown at its own size so that the polygons match it.
    EXPECT_EQ(dialog.MapPicture()->size(), QSize(540, 500));

    CDlgSelectRectangularPlane empty;
    empty.OnInitDialog();
    EXPECT_EQ(empty.AreaText()->text(), QString());
    for (int row = 1; row <= 19; ++row) EXPECT_EQ(empty.ZoneGrid()->Text(1, row), QStringLiteral("0"));
}

}  // namespace

TEST_F(SitePageTest, TheKeyboardGetsFromTheProjectTableToTheSiteName)
{
    auto page = MakePage();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    CSpread7* project = page->ProjectGrid();
    project->setFocus();
    project->Activate(1, 1);
    // Typing into every row of the table, Tab after each: the last one leaves the table.
    for (int row = 1; row <= project->MaxRows(); ++row) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);  // opens the cell editor
        QTest::keyClicks(QApplication::focusWidget(), QString::number(row));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    EXPECT_EQ(m_doc->ProjectTitle, "t1");
    EXPECT_FALSE(project->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == project);
    // Tab goes on through the page's controls to the site table.
    for (int i = 0; i < 10 && QApplication::focusWidget() != page->SiteGrid(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page->SiteGrid());
    // Ctrl+Tab leaves a table without walking its cells.
    page->SiteGrid()->Activate(1, 1);
    QTest::keyClick(page->SiteGrid(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(QApplication::focusWidget(), page->SiteGrid());
    EXPECT_EQ(page->SiteGrid()->ActiveRow(), 1);
}

// 地図画像キャッシュのクリア empties the tile folder and says the tiles are fetched again: the
// maps forget the tiles they have decoded too, draw again, and fetch what they show.
TEST_F(SitePageTest, ClearingTheTileCacheMakesTheMapsFetchTheirTilesAgain)
{
    m_server.SetFallback(CannedAnswer{200, "", {{"Content-Type", "image/png"}}, PngBytes(QColor(0, 200, 0)), {}, 0});
    CTileMapView view;
    CentreOnHonshu(view);
    QImage target(600, 400, QImage::Format_RGB32);
    PaintMap(view, target);
    ASSERT_TRUE(WaitFor([&view] { return view.PendingDownloads() == 0; }));
    PaintMap(view, target);
    int px = 0, py = 0;
    LonLatToClient(view.Viewport(), 141.0, 35.5, px, py);
    py += 20;  // clear of the place mark
    ASSERT_EQ(QColor(target.pixel(px, py)), QColor(0, 200, 0));

    // The tile service now draws its map in another colour; the cache folder is emptied.
    m_server.SetFallback(CannedAnswer{200, "", {{"Content-Type", "image/png"}}, PngBytes(QColor(0, 0, 200)), {}, 0});
    fs::remove_all(MakeTileCachePath(view.CacheFolder, 6, 57, 25).parent_path().parent_path().parent_path());
    ASSERT_FALSE(fs::exists(MakeTileCachePath(view.CacheFolder, 6, 57, 25)));
    m_server.ClearTargets();
    int redraws = 0;
    QObject::connect(&view, &CTileMapView::TileArrived, [&redraws] { ++redraws; });
    CTileMapView::ForgetAllTiles();
    EXPECT_GE(redraws, 1) << "the map's owner is asked to draw again";
    PaintMap(view, target);
    ASSERT_TRUE(WaitFor([&view] { return view.PendingDownloads() == 0; }));
    PaintMap(view, target);
    EXPECT_GE(m_server.Targets().size(), 6u);
    EXPECT_EQ(QColor(target.pixel(px, py)), QColor(0, 0, 200));
    EXPECT_TRUE(fs::exists(MakeTileCachePath(view.CacheFolder, 6, 57, 25)));
}
