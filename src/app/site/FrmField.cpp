/*
 * Edits the project and site data held by the current document and shows the site on a tile map.
 * Edits in the grids reach the document through the Change handlers, which also mark it modified;
 * RefreshPage goes the other way and fills the grids and the map from the document. The document
 * owns the position, zoom and scale, and MapView only works on copies that are renewed from it.
 * Map input comes in through eventFilter: a press starts a drag, moves show a preview in the
 * position cells, and the release stores the result. While faults are stored, a new position or
 * zone first needs a Yes from AskSiteChange, after which DiscardFaults clears them.
 */
#include "site/FrmField.h"

#include "controls/QtText.h"
#include "pages/ChartPage.h"
#include "site/MapAttribution.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "controls/CellHelpers.h"
#include "controls/Dialogs.h"
#include "controls/ExpButton.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "shell/CommandIds.h"
#include "site/DlgSelectRectangularPlane.h"
#include "site/TileMath.h"
#include "site/ZonePolygons.h"

namespace {

const QString kBlank;

// The back-to-site picture: a site marker on a small map face.
QPixmap BackToSitePicture()
{
    // The frame is drawn before antialiasing is turned on, so its lines stay sharp. With a
    // one-pixel pen, a rectangle of 19 covers pixels 0 to 19, the outer edge of the 20-pixel
    // picture. The cross lines meet at (10, 10), where the ring is centred.
    QPixmap pm(20, 20);
    pm.fill(QColor(236, 233, 216));
    QPainter p(&pm);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, 0, 19, 19);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(10, 3), QPointF(10, 17));
    p.drawLine(QPointF(3, 10), QPointF(17, 10));
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 10), 4.5, 4.5);
    return pm;
}

// A one-column text grid without column header or scroll bars. The header loop runs over the
// texts, not the rows, so the list may be empty, as it is for the comment grid.
CSpread7* MakeTextGrid(QWidget* parent, int rows, const QStringList& rowHeaders)
{
    auto* grid = new CSpread7(parent);
    grid->SetMaxCols(1);
    grid->SetMaxRows(rows);
    grid->SetColHeaderVisible(false);
    for (int row = 1; row <= rowHeaders.size(); ++row) grid->SetRowHeaderText(row, rowHeaders.at(row - 1));
    grid->SetCellType(SSpreadBlock{1, -1, 1, -1}, CSpread7::TypeText);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return grid;
}

// Height that shows every row of a grid and its column header.
int FullHeight(CSpread7* grid)
{
    // The frame counts twice, for top and bottom. isHidden() is asked because the constructor
    // calls this before the page is shown, when isVisible() would still be false for a header that
    // will appear. Rows count from 0 here, as in Qt, but from 1 in the grid's own cell calls.
    int h = 2 * grid->frameWidth();
    if (!grid->horizontalHeader()->isHidden()) h += grid->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < grid->MaxRows(); ++r) h += grid->rowHeight(r);
    return h;
}

}  // namespace

// Builds the grids, the map area and the layouts, and connects the signals last, so that nothing
// raised during the set-up reaches handlers that write to the document. The cells stay without
// document values until RefreshPage runs.
CFrmField::CFrmField(QWidget* parent) : CWorkPage(ID_PAGE_FIELD, "Field", parent)
{
    // Project texts.
    m_projectGrid = MakeTextGrid(this, 6,
                                 {U("タイトル"), U("サブタイトル"), U("日付"), U("会社名"), U("電話番号"), U("FAX番号")});
    auto* projectBox = new QGroupBox(U("業務情報"), this);
    auto* projectLayout = new QVBoxLayout(projectBox);
    projectLayout->addWidget(m_projectGrid);

    // Site texts, position and zone.
    m_siteGrid = MakeTextGrid(this, 2, {U("現場名"), U("住所")});
    m_positionGrid = new CSpread7(this);
    m_positionGrid->SetMaxCols(3);
    m_positionGrid->SetMaxRows(2);
    // Two header columns: the first carries one caption spanned over both rows, the second tells
    // latitude (row 1) from longitude (row 2).
    m_positionGrid->SetRowHeaderCols(2);
    m_positionGrid->SetRowHeaderText(1, U("現場位置( °)"), 1);
    m_positionGrid->SpanRowHeader(1, 1, 2, 1);
    m_positionGrid->SetRowHeaderText(1, U("北緯"), 2);
    m_positionGrid->SetRowHeaderText(2, U("東経"), 2);
    m_positionGrid->SetColHeaderText(1, U("度"));
    m_positionGrid->SetColHeaderText(2, U("分"));
    m_positionGrid->SetColHeaderText(3, U("秒"));
    m_positionGrid->SetCellType(SSpreadBlock{1, 1, 3, 2}, CSpread7::TypeNumber);
    // Degrees and minutes are whole numbers and seconds have four decimals. The upper bounds are
    // far wider than a real angle, so the format does not keep minutes or seconds below 60.
    m_positionGrid->SetNumberFormat(SSpreadBlock{1, 1, 2, 2}, 0.0, 99999999.0, 0);
    m_positionGrid->SetNumberFormat(SSpreadBlock{3, 1, 3, 2}, 0.0, 99999999.9999, 4);
    m_positionGrid->horizontalHeader()->setStretchLastSection(true);
    m_positionGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_positionGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_zoneGrid = new CSpread7(this);
    m_zoneGrid->SetMaxCols(1);
    m_zoneGrid->SetMaxRows(1);
    m_zoneGrid->SetColHeaderVisible(false);
    m_zoneGrid->SetRowHeaderText(1, U("平面直角座標系番号"));
    m_zoneGrid->SetCellType(1, 1, CSpread7::TypeList);
    QStringList zones;
    // The list keeps the order of kZoneNames, and its texts are the very names stored in the
    // document, so OnZoneGridChange can store the cell text as it stands.
    for (const char* name : kZoneNames) zones << Q(name);
    m_zoneGrid->SetListItems(SSpreadBlock{1, 1, 1, 1}, zones);
    m_zoneGrid->horizontalHeader()->setStretchLastSection(true);
    m_zoneGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_zoneGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_zoneButton = new CExpButton(this);
    m_zoneButton->setToolTip(U("平面直角座標系番号の選択"));
    m_backButton = new CExpButton(this);
    m_backButton->setToolTip(U("現場位置に戻る"));
    m_backButton->hide();
    m_mapKindButton = new QPushButton(U("地図種類選択"), this);
    m_mapKindButton->hide();

    auto* siteBox = new QGroupBox(U("現場情報"), this);
    auto* siteLayout = new QGridLayout(siteBox);
    siteLayout->addWidget(m_siteGrid, 0, 0, 1, 2);
    siteLayout->addWidget(m_positionGrid, 1, 0);
    siteLayout->addWidget(m_zoneGrid, 2, 0);
    siteLayout->addWidget(m_zoneButton, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    siteLayout->setColumnStretch(0, 1);

    m_commentGrid = MakeTextGrid(this, 10, {});
    m_commentGrid->SetColHeaderVisible(true);
    m_commentGrid->SetColHeaderText(1, U("コメント"));
    m_commentGrid->SetRowHeaderVisible(false);

    // The map and its attribution.
    m_mapArea = new QFrame(this);
    m_mapArea->setFocusPolicy(Qt::StrongFocus);
    m_mapArea->setMinimumSize(480, 320);
    m_mapArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_mapArea->setCursor(Qt::OpenHandCursor);
    // The map area is a plain QFrame with no drawing or mouse code of its own; eventFilter does
    // that work for it.
    m_mapArea->installEventFilter(this);
    m_attribution = new QLabel(this);
    m_attribution->setText(MapAttributionText());
    m_attribution->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_attribution->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont small = m_attribution->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_attribution->setFont(small);

    auto* left = new QVBoxLayout;
    left->addWidget(projectBox);
    left->addWidget(siteBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_mapKindButton);
    buttons->addWidget(m_backButton);
    buttons->addStretch(1);
    left->addLayout(buttons);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_mapArea, 1);
    right->addWidget(m_attribution);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 0);
    top->addLayout(right, 1);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(12, 10, 12, 10);
    main->addLayout(top, 1);
    main->addWidget(m_commentGrid);

    // The scroll bars are off, so a grid lower than its content would leave rows out of reach. The
    // heights are therefore taken only after rows, headers and their visibility are settled.
    for (CSpread7* grid : {m_projectGrid, m_siteGrid, m_positionGrid, m_zoneGrid})
        grid->setFixedHeight(FullHeight(grid));
    m_commentGrid->setFixedHeight(FullHeight(m_commentGrid));
    for (CSpread7* grid : {m_projectGrid, m_siteGrid}) grid->setMinimumWidth(340);
    m_positionGrid->SetColWidth(1, 64);
    m_positionGrid->SetColWidth(2, 64);
    for (CSpread7* grid : {m_positionGrid, m_zoneGrid}) grid->setFixedWidth(340);

    connect(m_projectGrid, &CSpread7::Change, this, &CFrmField::OnProjectGridChange);
    connect(m_siteGrid, &CSpread7::Change, this, &CFrmField::OnSiteGridChange);
    connect(m_positionGrid, &CSpread7::Change, this, &CFrmField::OnPositionGridChange);
    connect(m_zoneGrid, &CSpread7::Change, this, &CFrmField::OnZoneGridChange);
    connect(m_commentGrid, &CSpread7::Change, this, &CFrmField::OnCommentGridChange);
    for (CSpread7* grid : {m_projectGrid, m_siteGrid, m_positionGrid, m_commentGrid})
        connect(grid, &CSpread7::EditModeChanged, this, &CFrmField::OnGridEditMode);
    // The zone grid has its own edit handler, because with faults stored the document may be
    // marked modified only after the question is answered.
    connect(m_zoneGrid, &CSpread7::EditModeChanged, this, &CFrmField::OnZoneGridEditMode);
    connect(m_zoneGrid, &CSpread7::ChangeAsked, this, &CFrmField::OnZoneGridChangeAsked);
    connect(m_zoneButton, &QPushButton::clicked, this, &CFrmField::OnSelectZone);
    connect(m_backButton, &QPushButton::clicked, this, &CFrmField::OnBackToSite);
    for (CSpread7* grid : {m_projectGrid, m_siteGrid, m_positionGrid, m_zoneGrid, m_commentGrid}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal gives only the position, so the lambda captures the grid that the menu is
        // for.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint& pos) { ShowContextMenu(grid, pos); });
    }
    // Tiles arrive after the paint that wanted them, so each arrival asks for another paint.
    // qOverload<>() picks the update() without arguments.
    connect(&MapView, &CTileMapView::TileArrived, m_mapArea, qOverload<>(&QWidget::update));
}

void CFrmField::InitPage()
{
    // Both buttons get their pictures first and their fixed size afterwards, so that sizeHint() is
    // asked of the finished button.
    m_zoneButton->SetBitmaps(378, 377);
    m_zoneButton->setFixedSize(m_zoneButton->sizeHint());
    m_backButton->Style = 7;
    m_backButton->NormalBitmap = BackToSitePicture();
    m_backButton->PushedBitmap = BackToSitePicture();
    m_backButton->setFixedSize(m_backButton->sizeHint());
}

QString CFrmField::BuildSiteChangeQuestion()
{
    return U("現在の現場位置で断層データを取得していますがよろしいですか？\n\n現場位置を変更する場合、断層データをクリアするため，\n") +
           U("・断層データの取得\n") + U("・基準スペクトル設定\n") + U("・原種波形の選択\n") + U("・振幅調整\n") +
           U("が再度必要となります。");
}

// Needs a current document. The order of the six values, latitude before longitude and degrees,
// minutes, seconds within each, is shared by StorePosition, the two cell functions and
// DragPosition; a change here must be made in all of them.
std::array<double, 6> CFrmField::DocumentPosition() const
{
    const CTessvanDoc* doc = GetDocument();
    return {doc->SiteLatitudeDegrees,  doc->SiteLatitudeMinutes,  doc->SiteLatitudeSeconds,
            doc->SiteLongitudeDegrees, doc->SiteLongitudeMinutes, doc->SiteLongitudeSeconds};
}

void CFrmField::StorePosition(const std::array<double, 6>& v)
{
    CTessvanDoc* doc = GetDocument();
    // The pointers must stand in the order that DocumentPosition returns, or a position read and
    // stored again would swap its parts.
    double* fields[6] = {&doc->SiteLatitudeDegrees,  &doc->SiteLatitudeMinutes,  &doc->SiteLatitudeSeconds,
                         &doc->SiteLongitudeDegrees, &doc->SiteLongitudeMinutes, &doc->SiteLongitudeSeconds};
    for (int i = 0; i < 6; ++i) *fields[i] = v[i];
    doc->SetModifiedFlag(true);
}

void CFrmField::WritePositionCells(const std::array<double, 6>& v)
{
    static constexpr int kDecimals[3] = {0, 0, 4};
    // The index runs along the rows of the grid: i % 3 + 1 is the column and i / 3 + 1 the row.
    // For i = 5 that gives column 3, row 2, the longitude seconds, with four decimals; i = 3 gives
    // column 1, row 2, the longitude degrees.
    for (int i = 0; i < 6; ++i) SetCellDouble(*m_positionGrid, i % 3 + 1, i / 3 + 1, kDecimals[i % 3], kBlank, v[i]);
}

std::array<double, 6> CFrmField::PositionCells() const
{
    std::array<double, 6> v{};
    // The same index rule as in WritePositionCells, so what is written there comes back in the
    // same place.
    for (int i = 0; i < 6; ++i) v[i] = GetCellDouble(*m_positionGrid, i % 3 + 1, i / 3 + 1);
    return v;
}

// Sets only the centre of the view. Nothing is repainted here; callers that want the move seen
// call update() on the map area.
void CFrmField::CentreMapOnSite()
{
    const std::array<double, 6> p = DocumentPosition();
    MapView.CenterLatitude = DmsToDegrees(p[0], p[1], p[2]);
    MapView.CenterLongitude = DmsToDegrees(p[3], p[4], p[5]);
}

void CFrmField::RefreshPage()
{
    CTessvanDoc* doc = GetDocument();
    // Without a document the cells and the map keep what they show.
    if (doc == nullptr) return;
    // The order is that of the grid rows and must match the table in OnProjectGridChange, or an
    // edit would store texts in the wrong fields.
    const std::string* project[6] = {&doc->ProjectTitle, &doc->ProjectSubtitle, &doc->ProjectDate,
                                     &doc->CompanyName,  &doc->PhoneNumber,     &doc->FaxNumber};
    for (int row = 1; row <= 6; ++row) SetCellText(*m_projectGrid, 1, row, Q(*project[row - 1]));
    SetCellText(*m_siteGrid, 1, 1, Q(doc->SiteName));
    SetCellText(*m_siteGrid, 1, 2, Q(doc->SiteAddress));
    WritePositionCells(DocumentPosition());
    SetCellText(*m_zoneGrid, 1, 1, Q(doc->PlaneRectZoneName));
    // All ten rows are written even when the document has fewer lines, so that no text of an
    // earlier document stays behind. With three lines stored, rows 4 to 10 are emptied.
    for (int row = 1; row <= 10; ++row)
        SetCellText(*m_commentGrid, 1, row,
                    row - 1 < static_cast<int>(doc->CommentLines.size()) ? Q(doc->CommentLines[row - 1]) : QString());
    CentreMapOnSite();
    MapView.Zoom = doc->MapZoom;
    MapView.Scale = doc->MapScale;
    m_mapArea->update();
}

void CFrmField::OnlineModeChanged()
{
    // OnMapPaint passes the same state on at every paint; setting it here as well puts it in place
    // before the repaint is asked for.
    MapView.SetOnline(Host().IsOnline());
    m_mapArea->update();
}

// The null test comes first, so without a document the answer is simply false.
bool CFrmField::HasFaults() const { return GetDocument() != nullptr && GetDocument()->GetFaultCount() > 0; }

bool CFrmField::AskSiteChange()
{
    // Only Yes counts as consent; any other result of the box leaves the faults alone.
    return zgui::ShowMessage(BuildSiteChangeQuestion(), zgui::MsgIcon::Warning, zgui::MsgButtons::YesNo, this) ==
           zgui::MsgResult::Yes;
}

void CFrmField::RefreshFaultPages()
{
    Host().RefreshPage(ID_PAGE_MAKE_SEISMIC_WAVE1);
    Host().RefreshPage(ID_PAGE_MAKE_SEISMIC_WAVE2);
}

void CFrmField::DiscardFaults()
{
    // The faults are cleared before the two pages are refreshed, so that those pages read the
    // emptied document.
    GetDocument()->ClearFaultsAndBaseSpectrum();
    RefreshFaultPages();
}

void CFrmField::OnProjectGridChange(int, int)
{
    CTessvanDoc* doc = GetDocument();
    std::string* project[6] = {&doc->ProjectTitle, &doc->ProjectSubtitle, &doc->ProjectDate,
                               &doc->CompanyName,  &doc->PhoneNumber,     &doc->FaxNumber};
    // The changed cell is not looked at: all six texts are stored again, which gives the same
    // result whichever row was edited.
    for (int row = 1; row <= 6; ++row) {
        *project[row - 1] = GetCellText(*m_projectGrid, 1, row).toStdString();
        doc->SetModifiedFlag(true);
    }
}

void CFrmField::OnSiteGridChange(int, int)
{
    CTessvanDoc* doc = GetDocument();
    doc->SiteName = GetCellText(*m_siteGrid, 1, 1).toStdString();
    doc->SetModifiedFlag(true);
    doc->SiteAddress = GetCellText(*m_siteGrid, 1, 2).toStdString();
    doc->SetModifiedFlag(true);
}

void CFrmField::OnCommentGridChange(int, int)
{
    CTessvanDoc* doc = GetDocument();
    std::vector<std::string> lines;
    // The list stored is always ten long, with empty rows kept as empty lines, so each line stays
    // in its row when RefreshPage reads it back.
    for (int row = 1; row <= 10; ++row) lines.push_back(GetCellText(*m_commentGrid, 1, row).toStdString());
    doc->CommentLines = std::move(lines);
    doc->SetModifiedFlag(true);
}

// Stores the name without asking about faults; the question and the discarding belong to
// OnZoneGridChangeAsked.
void CFrmField::OnZoneGridChange(int, int)
{
    CTessvanDoc* doc = GetDocument();
    doc->PlaneRectZoneName = GetCellText(*m_zoneGrid, 1, 1).toStdString();
    doc->SetModifiedFlag(true);
}

// A change of edit mode is enough to mark the document modified, whatever the mode and before any
// text is stored.
void CFrmField::OnGridEditMode(int, int, int, bool) { GetDocument()->SetModifiedFlag(true); }

void CFrmField::OnZoneGridEditMode(int, int, int mode, bool)
{
    // With faults stored, opening the list does not count as a change yet; OnZoneGridChangeAsked
    // marks the document once the user has agreed.
    if (mode == 1 && !HasFaults()) GetDocument()->SetModifiedFlag(true);
}

void CFrmField::OnZoneGridChangeAsked(int, int, bool* refuse)
{
    // The faults go only when the zone is changed, not when its list is left as it was.
    if (!HasFaults()) return;
    if (!AskSiteChange()) {
        *refuse = true;
        return;
    }
    GetDocument()->SetModifiedFlag(true);
    DiscardFaults();
}

void CFrmField::OnPositionGridChange(int, int)
{
    bool store = true;
    if (HasFaults()) {
        if (!AskSiteChange()) {
            WritePositionCells(DocumentPosition());
            store = false;
        } else {
            DiscardFaults();
        }
    }
    if (store) StorePosition(PositionCells());
    CentreMapOnSite();
    m_mapArea->update();
}

void CFrmField::OnSelectZone()
{
    const bool faults = HasFaults();
    if (faults && !AskSiteChange()) return;
    // The faults were found for the zone in use: they go only when a zone is chosen, not when
    // the zone dialog is cancelled.
    SelectZone(faults);
}

void CFrmField::SelectZone(bool discardFaults)
{
    CTessvanDoc* doc = GetDocument();
    CDlgSelectRectangularPlane dialog(this);
    dialog.SelectedZoneIndex = ZoneIndexOfName(doc->PlaneRectZoneName);
    if (dialog.exec() != QDialog::Accepted) return;
    if (discardFaults) DiscardFaults();
    if (dialog.SelectedZoneIndex >= 0 && dialog.SelectedZoneIndex < kZoneCount) {
        doc->SetPlaneRectZoneName(kZoneNames[dialog.SelectedZoneIndex]);
    } else {
        doc->PlaneRectZoneName = kZoneNames[0];
        doc->SetModifiedFlag(true);
    }
    SetCellText(*m_zoneGrid, 1, 1, Q(doc->PlaneRectZoneName));
}

void CFrmField::OnBackToSite()
{
    CentreMapOnSite();
    m_mapArea->update();
}

void CFrmField::OnMapPaint()
{
    QPainter painter(m_mapArea);
    if (const CTessvanDoc* doc = GetDocument()) {
        MapView.Zoom = doc->MapZoom;
        MapView.Scale = doc->MapScale;
    }
    MapView.SetOnline(Host().IsOnline());
    MapView.Paint(painter, m_mapArea, false);
    PaintMapBorder(painter, *m_mapArea);
}

void CFrmField::OnMapWheel(int delta)
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr) return;
    MapView.Zoom = doc->MapZoom;
    MapView.Scale = doc->MapScale;
    MapView.ZoomAt(static_cast<short>(std::clamp(delta, -32768, 32767)), m_mapArea->width() / 2, m_mapArea->height() / 2);
    if (MapView.Zoom >= 4 && MapView.Zoom <= 16) {
        doc->MapZoom = MapView.Zoom;
        doc->SetModifiedFlag(true);
        doc->MapScale = MapView.Scale;
        doc->SetModifiedFlag(true);
        m_mapArea->update();
    }
}

void CFrmField::OnMapPress(const QPoint& point)
{
    m_mapArea->setFocus();
    if (GetDocument() == nullptr) return;
    CentreMapOnSite();
    // A blank or impossible position gives no map to drag: the cells must be filled first.
    if (!IsUsableViewport(MapView.Viewport())) return;
    SiteDragging = true;
    DragPosition = DocumentPosition();
    MapView.BeginDrag(point.x(), point.y());
}

void CFrmField::OnMapMove(const QPoint& point, bool buttonDown)
{
    if (!MapView.Dragging) return;
    if (!buttonDown) {
        // The release went elsewhere (a question box was up): finish the drag as a release.
        OnMapRelease(point);
        return;
    }
    if (HasFaults()) {
        // The question box takes the mouse, and its release never comes back to the map: the
        // answer ends the drag, so that the page never shows a site the project does not hold.
        if (!AskSiteChange()) {
            MapView.EndDrag(point.x(), point.y());
            SiteDragging = false;
            WritePositionCells(DocumentPosition());
            CentreMapOnSite();
            m_mapArea->update();
            return;
        }
        DiscardFaults();
        MoveSiteByDrag(point);
        OnMapRelease(point);
        return;
    }
    MoveSiteByDrag(point);
}

void CFrmField::MoveSiteByDrag(const QPoint& point)
{
    double lon = 0.0, lat = 0.0;
    MapView.DragTo(point.x(), point.y(), lon, lat);
    SplitDegrees(lat, DragPosition[0], DragPosition[1], DragPosition[2]);
    SplitDegrees(lon, DragPosition[3], DragPosition[4], DragPosition[5]);
    WritePositionCells(DragPosition);
    m_mapArea->update();
}

void CFrmField::OnMapRelease(const QPoint& point)
{
    if (!SiteDragging) return;
    MapView.EndDrag(point.x(), point.y());
    SiteDragging = false;
    StorePosition(DragPosition);
    // The cross-hair marks the site just stored. The drag moves the centre by differences of
    // degrees, which on the Mercator map leaves the last step of the release off the site
    // (kilometres in latitude at low zoom levels).
    CentreMapOnSite();
    m_mapArea->update();
}

bool CFrmField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_mapArea) return CWorkPage::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        OnMapPaint();
        return true;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        OnMapWheel(wheel->angleDelta().y());
        // The wheel then goes on as any other: the map area passes it to the page, the page
        // to the windows around it.
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) OnMapPress(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        OnMapMove(mouse->position().toPoint(), (mouse->buttons() & Qt::LeftButton) != 0);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) OnMapRelease(mouse->position().toPoint());
        return true;
    }
    default:
        return CWorkPage::eventFilter(watched, event);
    }
}

void CFrmField::showEvent(QShowEvent* event)
{
    CWorkPage::showEvent(event);
    m_mapArea->setFocus();
}

CSpread7* CFrmField::FocusGrid() const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) focus = window()->focusWidget();  // the window is not the active one
    for (CSpread7* grid : {m_projectGrid, m_siteGrid, m_positionGrid, m_zoneGrid, m_commentGrid})
        if (focus != nullptr && (focus == grid || grid->isAncestorOf(focus))) return grid;
    return nullptr;
}

bool CFrmField::OnPageCommand(int commandId)
{
    CSpread7* grid = FocusGrid();
    switch (commandId) {
    case ID_CELL_CUT:
    case ID_EDIT_CUT:
        if (grid == m_positionGrid) return true;
        if (grid == m_projectGrid || grid == m_siteGrid || grid == m_commentGrid)
            grid->ClipboardCut();
        else
            m_commentGrid->ClipboardCut();
        return true;
    case ID_CELL_COPY:
    case ID_EDIT_COPY:
        (grid != nullptr ? grid : m_commentGrid)->ClipboardCopy();
        return true;
    case ID_CELL_PASTE:
    case ID_EDIT_PASTE:
        if (grid == m_projectGrid || grid == m_siteGrid || grid == m_commentGrid) {
            grid->ClipboardPaste();
        } else if (grid == m_positionGrid) {
            if (HasFaults()) {
                if (!AskSiteChange()) return true;
                DiscardFaults();
            }
            m_positionGrid->ClipboardPaste();
            m_mapArea->update();
        }
        return true;
    default:
        return false;
    }
}

void CFrmField::ShowContextMenu(CSpread7* grid, const QPoint& pos)
{
    grid->setFocus();
    // The text grids take the whole clipboard, the zone grid only a copy, the position grid
    // copy and paste.
    EGridMenu kind = EGridMenu::CopyPaste;
    if (grid == m_projectGrid || grid == m_siteGrid || grid == m_commentGrid)
        kind = EGridMenu::CutCopyPaste;
    else if (grid == m_zoneGrid)
        kind = EGridMenu::CopyWithShortcut;
    if (const int id = ExecGridMenu(kind, grid->viewport()->mapToGlobal(pos), this))
        OnPageCommand(id);
}
