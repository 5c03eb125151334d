/*
 * Lets the user search for earthquake faults near the site, see their outlines on a tile map and
 * edit one distance per fault segment. The document holds the site, the search settings and the
 * fault records; the two fault tables are views of those records, one row per segment in document
 * order. PreparePage loads the site and the settings, and RefreshPage fills the table of the
 * current search mode. OnFetchFaults runs a search through a worker and a job object, puts the
 * outcome into the document and refreshes table and map. A typed distance passes three handlers:
 * one keeps the old value, one may refuse, one stores.
 */
#include "site/FrmMakeSeismicWave1.h"

#include "controls/QtText.h"
#include "site/MapAttribution.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <array>

#include "compute/FaultGeometry.h"
#include "controls/CellHelpers.h"
#include "controls/Dialogs.h"
#include "controls/ExpButton.h"
#include "controls/ExpEdit.h"
#include "controls/ProgressDialogs.h"
#include "controls/Spread.h"
#include "document/Helpers.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPage.h"
#include "platform/Numbers.h"
#include "shell/CommandIds.h"
#include "site/Projection.h"
#include "site/TileMapView.h"

namespace {

// The least equivalent distance a fault segment takes (km).
constexpr double kLeastDistance = 0.01;

// Two command ids that OnPageCommand answers with the same grid copy.
constexpr int kCopyCommand = 32834;
constexpr int kEditCopyCommand = 57634;

// Both header lists need nine entries, and their first five agree, so code that reads column 2 or
// column 5 works on either table.
const QStringList kRankingHeaders = {"順位", "断層名称", "マグニチュード(Mj)", "最短距離(km)", "等価震源距離(km)",
                                     "震度5弱超過確率(%)", "震度5強超過確率(%)", "震度6弱超過確率(%)",
                                     "震度6強超過確率(%)"};
const QStringList kRangeHeaders = {"順位", "断層名称", "マグニチュード(Mj)", "最短距離(km)", "等価震源距離(km)",
                                   "平均活動間隔(年)", "最新活動時期(年)", "30年発生確率(%)", "50年発生確率(%)"};

// Builds an empty fault table of nine columns. `headers` must hold at least nine texts, because
// the loop reads indexes 0 to 8.
CSpread7* MakeFaultGrid(QWidget* parent, const QStringList& headers)
{
    auto* grid = new CSpread7(parent);
    grid->SetMaxCols(9);
    grid->SetMaxRows(0);
    grid->SetRowHeaderVisible(false);
    for (int c = 1; c <= 9; ++c) grid->SetColHeaderText(c, headers[c - 1]);
    grid->SetLock(SSpreadBlock{1, -1, 9, -1}, true);
    // The equivalent distance is the one column open for typing. This has to follow the lock on
    // all nine columns, which would otherwise close it again.
    grid->SetLock(SSpreadBlock{5, -1, 5, -1}, false);
    grid->SetCellType(SSpreadBlock{5, -1, 5, -1}, CSpread7::TypeNumber);
    // The format lets 0 through, so the lower limit of 0.01 has to be kept by the change handlers.
    grid->SetNumberFormat(SSpreadBlock{5, -1, 5, -1}, 0.0, 99999.0, 4);
    const int widths[9] = {50, 200, 120, 100, 120, 130, 130, 130, 130};
    for (int c = 1; c <= 9; ++c) grid->SetColWidth(c, widths[c - 1]);
    return grid;
}

// "%.5lf" of the number a text begins with (0 for "-").
QString FiveDecimals(const std::string& text)
{
    return QString::fromStdString(zplat::FormatFixed(CStringToDouble(text), 5));
}

// Translates a job's icon into a message box icon; a value other than Warning and Information
// comes out as Error.
zgui::MsgIcon IconOf(JobMessageIcon icon)
{
    switch (icon) {
    case JobMessageIcon::Warning: return zgui::MsgIcon::Warning;
    case JobMessageIcon::Information: return zgui::MsgIcon::Information;
    default: return zgui::MsgIcon::Error;
    }
}

}  // namespace

// Holds the tile view behind a pointer, so that the header can do without TileMapView.h.
struct CFrmMakeSeismicWave1::SMap {
    CTileMapView View;
};

// Creates the controls, their layout and their connections without reading the document; the
// values come later through InitPage, PreparePage and RefreshPage. The map view is made in the
// initializer list because a connection at the end needs it.
CFrmMakeSeismicWave1::CFrmMakeSeismicWave1(QWidget* parent)
    : CWorkPage(ID_PAGE_MAKE_SEISMIC_WAVE1, "MakeSeismicWave1", parent), m_map(std::make_unique<SMap>())
{
    HelpButton = new CExpButton(this);
    MapFrame = new QFrame(this);
    MapFrame->setObjectName(QStringLiteral("MapFrame"));
    MapFrame->setFrameShape(QFrame::Box);
    MapFrame->setFocusPolicy(Qt::StrongFocus);
    MapFrame->setMinimumSize(560, 400);
    // The map is a plain QFrame: its paint, wheel and mouse press events are caught in eventFilter
    // instead of in a class of its own.
    MapFrame->installEventFilter(this);

    auto* group = new QGroupBox(QStringLiteral("断層データの取得方法"), this);
    RankingRadio = new QRadioButton(QStringLiteral("現場位置に影響の大きい断層を取得"), group);
    RangeRadio = new QRadioButton(QStringLiteral("探索範囲内の断層を取得"), group);
    JshisButton = new CExpButton(group);
    ExplainButton = new CExpButton(group);
    RangeEdit = new CExpEdit(group);
    RangeEdit->setObjectName(QStringLiteral("RangeEdit"));
    RangeEdit->setFixedWidth(90);
    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(RankingRadio, 0, 0, 1, 3);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(JshisButton);
    iconRow->addWidget(ExplainButton);
    groupLayout->addLayout(iconRow, 0, 3);
    groupLayout->addWidget(RangeRadio, 1, 0, 1, 4);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addSpacing(40);
    rangeRow->addWidget(new QLabel(QStringLiteral("探索範囲"), group));
    rangeRow->addWidget(RangeEdit);
    rangeRow->addWidget(new QLabel(QStringLiteral("km"), group));
    rangeRow->addStretch();
    groupLayout->addLayout(rangeRow, 2, 0, 1, 4);

    FetchButton = new QPushButton(QStringLiteral("断層データを取得"), this);
    OfflineText = new QLabel(QStringLiteral("オフラインではデータを取得できません。"), this);
    OfflineText->setAlignment(Qt::AlignCenter);
    OfflineText->setStyleSheet(QStringLiteral("color: #c00000;"));

    SiteDegreeGrid = new CSpread7(this);
    SiteDegreeGrid->SetMaxCols(3);
    SiteDegreeGrid->SetMaxRows(2);
    SiteDegreeGrid->SetColHeaderVisible(false);
    SiteDegreeGrid->SetRowHeaderCols(2);
    SiteDegreeGrid->SetRowHeaderText(1, QStringLiteral("現場位置(°)"), 1);
    SiteDegreeGrid->SpanRowHeader(1, 1, 2, 1);
    SiteDegreeGrid->SetRowHeaderText(1, QStringLiteral("北緯"), 2);
    SiteDegreeGrid->SetRowHeaderText(2, QStringLiteral("東経"), 2);
    // The site position is for display on this page, so the whole grid is locked.
    SiteDegreeGrid->SetLock(SSpreadBlock{-1, -1, -1, -1}, true);
    SiteDegreeGrid->SetColWidth(1, 55);
    SiteDegreeGrid->SetColWidth(2, 55);
    SiteDegreeGrid->SetColWidth(3, 90);

    SitePlaneGrid = new CSpread7(this);
    SitePlaneGrid->SetMaxCols(1);
    SitePlaneGrid->SetMaxRows(2);
    SitePlaneGrid->SetColHeaderVisible(false);
    SitePlaneGrid->SetRowHeaderCols(2);
    SitePlaneGrid->SetRowHeaderText(1, QStringLiteral("平面直角(km)"), 1);
    SitePlaneGrid->SpanRowHeader(1, 1, 2, 1);
    SitePlaneGrid->SetRowHeaderText(1, QStringLiteral("X座標"), 2);
    SitePlaneGrid->SetRowHeaderText(2, QStringLiteral("Y座標"), 2);
    SitePlaneGrid->SetLock(SSpreadBlock{-1, -1, -1, -1}, true);
    SitePlaneGrid->SetColWidth(1, 200);
    for (CSpread7* grid : {SiteDegreeGrid, SitePlaneGrid}) {
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setFixedSize(340, 46);
    }

    RankingGrid = MakeFaultGrid(this, kRankingHeaders);
    RankingGrid->setObjectName(QStringLiteral("RankingGrid"));
    RangeGrid = MakeFaultGrid(this, kRangeHeaders);
    RangeGrid->setObjectName(QStringLiteral("RangeGrid"));
    // Both tables share the lower part of the page and the search mode decides which one shows.
    // The ranking table starts out visible, matching SearchModeRadio, which starts at 0.
    RangeGrid->hide();

    MapNotice = new QLabel(MapAttributionText(), this);
    MapNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AttenuationButton = new QPushButton(QStringLiteral("距離減衰の計算"), this);
    AttenuationButton->setMinimumWidth(150);

    // Layout: site and search on the left, the map on the right, the fault table below.
    auto* left = new QVBoxLayout;
    group->setFixedWidth(340);
    left->addWidget(HelpButton, 0, Qt::AlignLeft);
    left->addSpacing(12);
    left->addWidget(SiteDegreeGrid);
    left->addWidget(SitePlaneGrid);
    left->addSpacing(8);
    left->addWidget(group);
    left->addWidget(FetchButton, 0, Qt::AlignRight);
    left->addWidget(OfflineText);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(MapFrame, 1);
    right->addWidget(MapNotice, 0, Qt::AlignRight);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 0);
    top->addSpacing(16);
    top->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(AttenuationButton);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top, 3);
    page->addWidget(RankingGrid, 2);
    page->addWidget(RangeGrid, 2);
    page->addLayout(bottom);

    // One dialog, owned by the page, serves every search; its state is reset before each run.
    NowGetFaultDialog = new CDlgNowGetFault(this);

    connect(FetchButton, &QPushButton::clicked, this, [this] { OnFetchFaults(); });
    connect(JshisButton, &QAbstractButton::clicked, this, [this] { OnJshisParameters(); });
    connect(HelpButton, &QAbstractButton::clicked, this, [this] { OnHelp(); });
    connect(ExplainButton, &QAbstractButton::clicked, this, [this] { OnExplainRanking(); });
    connect(AttenuationButton, &QPushButton::clicked, this, [this] { OnCalcAttenuation(); });
    // `clicked` is emitted for user actions and not for setChecked, so PreparePage can set the two
    // buttons without running OnSearchModeChanged.
    connect(RankingRadio, &QRadioButton::clicked, this, [this] { OnSearchModeChanged(); });
    connect(RangeRadio, &QRadioButton::clicked, this, [this] { OnSearchModeChanged(); });
    connect(RangeEdit, &CExpEdit::focusLost, this, [this] { OnRangeKillFocus(); });
    // The two tables share their handlers. Each lambda keeps its own grid pointer, which tells the
    // handler where the signal came from.
    for (CSpread7* grid : {RankingGrid, RangeGrid}) {
        connect(grid, &CSpread7::EditModeChanged, this,
                [this, grid](int col, int row, int mode, bool changed) { OnFaultGridEditMode(grid, col, row, mode, changed); });
        connect(grid, &CSpread7::ChangeAsked, this,
                [this, grid](int, int row, bool* refuse) { OnFaultGridChangeAsked(grid, row, refuse); });
        connect(grid, &CSpread7::Change, this, [this, grid](int col, int row) { OnFaultGridChange(grid, col, row); });
    }
    // Tiles can arrive after the paint that needed them, so an arrival schedules another paint of
    // the frame.
    connect(&m_map->View, &CTileMapView::TileArrived, MapFrame, [this] { MapFrame->update(); });
}

// Defined here, where SMap is complete, because unique_ptr cannot delete an incomplete type.
CFrmMakeSeismicWave1::~CFrmMakeSeismicWave1() = default;

void CFrmMakeSeismicWave1::InitPage()
{
    HelpButton->SetBitmaps(378, 377);
    ExplainButton->SetBitmaps(378, 377);
    JshisButton->SetBitmaps(385, 384);
    RankingGrid->SetMaxRows(0);
    RangeGrid->SetMaxRows(0);
    RangeEdit->SetUpReal(0.0, 3000.0, 8, 3);
    // Left blank and not set to 0, since RunFaultFetchThread treats an empty range as a case of
    // its own.
    RangeEdit->setText(QString());
}

// Copies the site, the map view and the search settings from the document into the controls. The
// fault tables are not filled here; that is the work of RefreshPage.
bool CFrmMakeSeismicWave1::PreparePage()
{
    CTessvanDoc* doc = GetDocument();
    if (!doc) return false;
    SetCellDouble(*SiteDegreeGrid, 1, 1, 0, QString(), doc->SiteLatitudeDegrees);
    SetCellDouble(*SiteDegreeGrid, 2, 1, 0, QString(), doc->SiteLatitudeMinutes);
    SetCellDouble(*SiteDegreeGrid, 3, 1, 4, QString(), doc->SiteLatitudeSeconds);
    SetCellDouble(*SiteDegreeGrid, 1, 2, 0, QString(), doc->SiteLongitudeDegrees);
    SetCellDouble(*SiteDegreeGrid, 2, 2, 0, QString(), doc->SiteLongitudeMinutes);
    SetCellDouble(*SiteDegreeGrid, 3, 2, 4, QString(), doc->SiteLongitudeSeconds);

    // Degrees, minutes and seconds become decimal degrees: 35, 30 and 36 give 35 + 0.5 + 0.01 =
    // 35.51.
    SiteLatitude = doc->SiteLatitudeDegrees + doc->SiteLatitudeMinutes / 60.0 + doc->SiteLatitudeSeconds / 3600.0;
    SiteLongitude = doc->SiteLongitudeDegrees + doc->SiteLongitudeMinutes / 60.0 + doc->SiteLongitudeSeconds / 3600.0;
    // PaintMap renews zoom and scale from the document but not the centre, so a changed site
    // reaches the map through these two lines.
    m_map->View.CenterLongitude = SiteLongitude;
    m_map->View.CenterLatitude = SiteLatitude;
    m_map->View.Zoom = doc->MapZoom;
    m_map->View.Scale = doc->MapScale;
    MapFrame->update();

    double northing = 0.0, easting = 0.0;
    // The northing comes back first and the easting second, while the grid shows the easting in
    // its X row and the northing in its Y row. Dividing by 1000 turns metres into the kilometres
    // of the header, so 12345.6 shows as 12.3456.
    LatLonToPlaneRect(northing, easting, GetPlaneRectZoneNumber(doc->PlaneRectZoneName), SiteLatitude, SiteLongitude);
    SetCellDouble(*SitePlaneGrid, 1, 1, 4, QString(), easting / 1000.0);
    SetCellDouble(*SitePlaneGrid, 1, 2, 4, QString(), northing / 1000.0);

    SearchModeRadio = doc->FaultSearchMode;
    // The button being switched on does the switching: in an exclusive pair, setChecked(false) has
    // no effect on the button that is checked.
    RankingRadio->setChecked(SearchModeRadio == 0);
    RangeRadio->setChecked(SearchModeRadio == 1);
    // The mode is read back from the buttons, so a stored value other than 0 or 1 is replaced by
    // one of the two, in the field and in the document.
    SearchModeRadio = RangeRadio->isChecked() ? 1 : 0;
    doc->FaultSearchMode = SearchModeRadio;
    doc->SetModifiedFlag(true);
    RankingGrid->setVisible(SearchModeRadio == 0);
    RangeGrid->setVisible(SearchModeRadio == 1);

    RangeEdit->SetDouble(doc->FaultSearchRange);

    ShowOnlineState();
    return false;
}

void CFrmMakeSeismicWave1::ShowOnlineState()
{
    const bool online = Host().IsOnline();
    OfflineText->setVisible(!online);
    FetchButton->setEnabled(online);
}

void CFrmMakeSeismicWave1::OnlineModeChanged()
{
    m_map->View.SetOnline(Host().IsOnline());
    ShowOnlineState();
    MapFrame->update();
}

// Writes one row for each held segment, fault after fault. The caller must have made sure that
// there is a document and must have emptied the grid of rows and spans. OnFaultGridChange reads
// column 5 back by the same walk, so the order of rows must stay the same in both.
void CFrmMakeSeismicWave1::FillFaultGrid(CSpread7& grid, bool ranking)
{
    const CTessvanDoc* doc = GetDocument();
    // `r` is the first row of the current fault and `k` its running number in range mode. Faults
    // with 1, 3 and 2 segments take row 1, rows 2 to 4 and rows 5 to 6.
    int r = 1;
    int k = 1;
    // Drawing is held back while the cells are filled; a return added before the closing
    // SetRedraw(true) would leave the grid frozen.
    grid.SetRedraw(false);
    for (const CFaultRecord& fault : doc->FaultRecords) {
        const int n = fault.HeldSegmentCount();
        // A fault without segments takes no row and uses up no running number.
        if (n <= 0) continue;
        // The table grows fault by fault, before the cells are written: a fault of 3 segments
        // starting at row 2 needs 2 + 3 - 1 = 4 rows.
        grid.SetMaxRows(r + n - 1);
        if (n > 1) {
            // These columns hold values of the whole fault, so each is merged over its segment
            // rows. Name and distances stay separate per row.
            for (int col : {1, 3, 6, 7, 8, 9}) grid.AddCellSpan(col, r, 1, n);
        }
        // Ranking mode shows the rank text of the record, range mode counts the faults 1, 2, 3.
        if (ranking) {
            SetCellText(grid, 1, r, Q(fault.Rank));
        } else {
            SetCellText(grid, 1, r, QString::number(k));
            ++k;
        }
        SetCellText(grid, 3, r, Q(fault.Magnitude));
        if (ranking) {
            SetCellText(grid, 6, r, Q(fault.I45Ps));
            SetCellText(grid, 7, r, Q(fault.I50Ps));
            SetCellText(grid, 8, r, Q(fault.I55Ps));
            SetCellText(grid, 9, r, Q(fault.I60Ps));
        } else {
            SetCellText(grid, 6, r, Q(fault.Avract));
            SetCellText(grid, 7, r, Q(fault.Newact));
            // The two probabilities are brought to five decimals, so "0.0123" shows as "0.01230";
            // the other texts go in as they were received.
            SetCellText(grid, 8, r, FiveDecimals(fault.T30p));
            SetCellText(grid, 9, r, FiveDecimals(fault.T50p));
        }
        for (int j = 0; j < n; ++j) {
            // The name is repeated in every row of the fault because RowHoldsBaseCurve reads it
            // from the row it is asked about.
            SetCellText(grid, 2, r + j, Q(fault.Name));
            SetCellDouble(grid, 4, r + j, 4, QString(), CFaultRecord::ElementAt(fault.SegmentShortestDistances, j));
            SetCellDouble(grid, 5, r + j, 4, QString(), CFaultRecord::ElementAt(fault.SegmentEquivalentDistances, j));
        }
        r += n;
    }
    grid.SetRedraw(true);
}

// Without faults both tables are emptied. Otherwise the table of the document's search mode is
// rebuilt and the other one is left as it is.
void CFrmMakeSeismicWave1::RefreshPage()
{
    const CTessvanDoc* doc = GetDocument();
    if (!doc) return;
    if (doc->FaultRecords.empty()) {
        for (CSpread7* grid : {RankingGrid, RangeGrid}) {
            grid->SetMaxRows(0);
            grid->clearSpans();
        }
        return;
    }
    CSpread7& grid = doc->FaultSearchMode == 1 ? *RangeGrid : *RankingGrid;
    grid.SetMaxRows(0);
    // The spans go along with the rows, so that no merged block of the former faults lies across
    // the new ones.
    grid.clearSpans();
    FillFaultGrid(grid, doc->FaultSearchMode != 1);
}

// Stores the mode and swaps the visible table. It neither searches nor refills a table, so the
// fault records stay as they are.
void CFrmMakeSeismicWave1::OnSearchModeChanged()
{
    SearchModeRadio = RangeRadio->isChecked() ? 1 : 0;
    if (CTessvanDoc* doc = GetDocument()) {
        doc->FaultSearchMode = SearchModeRadio;
        doc->SetModifiedFlag(true);
    }
    RankingGrid->setVisible(SearchModeRadio == 0);
    RangeGrid->setVisible(SearchModeRadio == 1);
}

void CFrmMakeSeismicWave1::OnRangeKillFocus()
{
    // An empty field is refused, and the document keeps the range it had.
    if (RangeEdit->text().isEmpty()) {
        RangeEdit->RefuseEntry(QStringLiteral("時間間隔の入力エラーです。"), this);
        return;
    }
    if (CTessvanDoc* doc = GetDocument()) {
        doc->FaultSearchRange = RangeEdit->GetDouble();
        doc->SetModifiedFlag(true);
    }
}

bool CFrmMakeSeismicWave1::FindChosenFaultCurve(std::string& name) const
{
    bool chosen = false;
    const CTessvanDoc* doc = GetDocument();
    if (!doc) return false;
    for (const CFaultRecord& fault : doc->FaultRecords) {
        for (int j = 0; j < fault.HeldSegmentCount(); ++j) {
            if (CFaultRecord::ElementAt(fault.ShortestBaseChosen, j) ||
                CFaultRecord::ElementAt(fault.EquivalentBaseChosen, j)) {
                chosen = true;
                // The loop goes on after a hit, so a later segment overwrites the name. When no
                // segment is marked, `name` keeps what the caller put in.
                name = fault.Name;
            }
        }
    }
    return chosen;
}

// Asks before a search that could cost the user the chosen base spectrum. A "no" leaves tables,
// faults and spectrum untouched; a "yes" is handed on as a flag, and the spectrum is reset later,
// once the outcome is known.
void CFrmMakeSeismicWave1::OnFetchFaults()
{
    CTessvanDoc* doc = GetDocument();
    if (!doc) return;
    std::string chosenName;
    const bool chosen = FindChosenFaultCurve(chosenName);
    if (chosen && !zgui::AskYesNo(Q(doc->GetBaseDiscardPrompt()), zgui::MsgIcon::Warning, this)) return;
    // While this is set, PaintMap draws the map without fault outlines.
    FetchRunning = true;
    RunFaultFetchThread(chosen);
    FetchRunning = false;
}

// Empties both tables, runs the search in a worker, then applies its outcome and shows the result.
// Since the tables are emptied up front, the RefreshPage near the end is needed after a failed
// search too: it brings the old faults back.
void CFrmMakeSeismicWave1::RunFaultFetchThread(bool resetBase)
{
    CTessvanDoc* doc = GetDocument();
    for (CSpread7* grid : {RankingGrid, RangeGrid}) {
        grid->SetMaxRows(0);
        grid->clearSpans();
    }
    // An empty field is passed as kBlankDouble, which keeps it apart from a typed range of 0.
    const double range = RangeEdit->text().isEmpty() ? kBlankDouble : RangeEdit->GetDouble();
    // The search input is gathered here, before the worker starts, so the worker needs neither the
    // controls nor the document.
    Job = MakeFaultSearchJob(*doc, SearchModeRadio, range);
    NowGetFaultDialog->ResetDone();
    FaultSearchJob* job = &Job;
    // The worker reads and writes only the job; the hand-off signals the dialog on every path,
    // as soon as the search ends (no pause, unlike the computing workers).
    SWorkerSettings noPause;
    noPause.PauseMs = 0;
    RunWorkerWithProgress(*NowGetFaultDialog, [job] {
        FaultFetchThreadProc(*job);
        return job->Succeeded;
    }, noPause);
    FetchRunning = false;  // from here on the map shows the outlines again

    // The base spectrum chosen among the old faults goes only when the faults do: a search
    // that did not run (bad zone, J-SHIS out of reach) leaves everything as it was.
    if (resetBase && FaultSearchChangesFaults(Job.Outcome)) doc->ResetBaseSpectrum();
    // Comes after the reset, since the marks of the chosen curve sit in the fault records that a
    // search may change.
    ApplyFaultSearchOutcome(*doc, Job);
    // The grids and the outlines show the faults the document holds now, whatever the outcome.
    RefreshPage();
    MapFrame->update();
    // The worker collects its messages in the job because windows may be opened in the GUI thread
    // alone. They are shown last, when table and map are already up to date behind them.
    for (const JobMessage& message : Job.Messages)
        zgui::ShowMessage(Q(message.Text), IconOf(message.Icon), zgui::MsgButtons::Ok, this);
}

void CFrmMakeSeismicWave1::OnJshisParameters()
{
    // The same command as the Settings menu's, with its questions.
    Host().RunCommand(ID_SETTING_FAULT_API);
}

void CFrmMakeSeismicWave1::OnHelp()
{
    zgui::ShowInformation(QStringLiteral("断層情報から加速度応答スペクトルを作成します。"), this);
}

void CFrmMakeSeismicWave1::OnExplainRanking()
{
    zgui::ShowInformation(
        QStringLiteral("現場位置に影響が大きい断層のランキングが得られます。\n\n指定した現場位置に対して、地震動の超過確率を"
                       "もとにランク付けして、断層名を表示します。評価方法に関してはマニュアルを参照してください。"),
        this);
}

void CFrmMakeSeismicWave1::OnCalcAttenuation()
{
    Host().SwitchPage(ID_PAGE_MAKE_SEISMIC_WAVE2);
}

bool CFrmMakeSeismicWave1::RowHoldsBaseCurve(CSpread7* grid, int row) const
{
    CTessvanDoc* doc = GetDocument();
    std::string chosenName;
    // This also covers a missing document: the search for a chosen curve then returns false, so
    // `doc` can be used below.
    if (!FindChosenFaultCurve(chosenName)) return false;
    const std::string name = GetCellText(*grid, 2, row).toStdString();
    // A fault with one segment carries no number in its curve name, so comparing the fault names
    // is enough.
    if (doc->GetSegmentCountByName(name) == 1) return name == chosenName;
    // Looks for the first row of the chosen fault, from which the segment number is counted. If
    // the fault fills rows 3 to 5 and row 4 is asked about, the number is 4 - 3 + 1 = 2 and the
    // label reads "(最短距離)(2)name".
    int first = 1;
    const int rows = grid->MaxRows();
    while (first <= rows && GetCellText(*grid, 2, first).toStdString() != chosenName) ++first;
    auto label = [&](const char* kind) {
        std::string text(kind);
        return text.append("(").append(std::to_string(row - first + 1)).append(")").append(name);
    };
    // The base spectrum may be either of the segment's two curves, so both labels are tried.
    return label("(最短距離)") == doc->BaseSpectrumName || label("(等価震源距離)") == doc->BaseSpectrumName;
}

void CFrmMakeSeismicWave1::OnFaultGridEditMode(CSpread7* grid, int col, int row, int mode, bool changed)
{
    CTessvanDoc* doc = GetDocument();
    if (!doc) return;
    // Mode 1 is the moment to keep the cell's value, before the user types over it;
    // OnFaultGridChange puts it back if the new one is too small.
    if (mode == 1) SavedCellValue = GetCellDouble(*grid, col, row);
    // The row of the base curve is marked only by a change the user agreed to (below).
    if (changed || !RowHoldsBaseCurve(grid, row)) doc->SetModifiedFlag(true);
}

void CFrmMakeSeismicWave1::OnFaultGridChangeAsked(CSpread7* grid, int row, bool* refuse)
{
    CTessvanDoc* doc = GetDocument();
    // A row whose curve is not the base spectrum needs no question, so `refuse` is left alone and
    // the change goes on.
    if (!doc || !RowHoldsBaseCurve(grid, row)) return;
    // A distance that would be refused anyway (OnFaultGridChange) goes back without costing the
    // base spectrum a question.
    if (GetCellDouble(*grid, 5, row) < kLeastDistance) {
        zgui::ShowWarning(QStringLiteral("0.01より小さい値は入力できません。"), this);
        *refuse = true;
        return;
    }
    if (!zgui::AskYesNo(Q(doc->GetBaseDiscardPrompt()), zgui::MsgIcon::Warning, this)) {
        *refuse = true;
        return;
    }
    // The user agreed, so the base spectrum is given up before OnFaultGridChange stores the new
    // distance.
    doc->SetModifiedFlag(true);
    doc->ResetBaseSpectrum();
}

// Reads the whole of column 5 back into the records instead of just the edited cell, which is why
// the row argument is unnamed and ignored.
void CFrmMakeSeismicWave1::OnFaultGridChange(CSpread7* grid, int col, int)
{
    if (col != 5) return;
    CTessvanDoc* doc = GetDocument();
    if (!doc) return;
    // `r` runs on across the faults and is not reset for each: with 1 and 3 segments, row 1
    // belongs to the first fault and rows 2 to 4 to the second.
    int r = 1;
    for (CFaultRecord& fault : doc->FaultRecords) {
        std::vector<double> values;
        for (int j = 0; j < fault.HeldSegmentCount(); ++j, ++r) {
            double v = GetCellDouble(*grid, 5, r);
            if (v < kLeastDistance) {
                zgui::ShowWarning(QStringLiteral("0.01より小さい値は入力できません。"), this);
                // The value kept at the start of the edit takes the place of the small one, both
                // in the cell and in the list to be stored.
                SetCellDouble(*grid, 5, r, 2, QString(), SavedCellValue);
                v = SavedCellValue;
            }
            values.push_back(v);
        }
        // The list is replaced as a whole and so ends up with one entry per held segment.
        fault.SegmentEquivalentDistances = values;
        doc->SetModifiedFlag(true);
    }
}

bool CFrmMakeSeismicWave1::OnPageCommand(int commandId)
{
    if (commandId != kCopyCommand && commandId != kEditCopyCommand) return CWorkPage::OnPageCommand(commandId);
    for (CSpread7* grid : {SiteDegreeGrid, SitePlaneGrid, RankingGrid, RangeGrid}) {
        // The focus may sit on a child of the grid, such as a cell editor, so that counts as the
        // grid having it.
        if (grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget())) {
            grid->ClipboardCopy();
            break;
        }
    }
    // Both copy commands count as handled even if none of the four grids has the focus.
    return true;
}

bool CFrmMakeSeismicWave1::OnContextMenu(const QPoint& screenPoint)
{
    for (CSpread7* grid : {SiteDegreeGrid, SitePlaneGrid, RankingGrid, RangeGrid}) {
        if (!IsPointOnGrid(grid, screenPoint)) continue;
        // The copy acts on the grid that has the focus: the one clicked.
        grid->setFocus(Qt::MouseFocusReason);
        // Closing the menu without a choice copies nothing, yet the click still counts as used
        // because a menu was shown.
        if (ExecGridMenu(EGridMenu::CopyWithShortcut, screenPoint, this) == ID_CELL_COPY) grid->ClipboardCopy();
        return true;
    }
    return false;
}

void CFrmMakeSeismicWave1::contextMenuEvent(QContextMenuEvent* event)
{
    if (OnContextMenu(event->globalPos()))
        event->accept();
    else
        CWorkPage::contextMenuEvent(event);
}

// Draws the map at the zoom and scale held in the document. The fault outlines are handed to the
// view anew for each paint.
void CFrmMakeSeismicWave1::PaintMap(QPainter& painter)
{
    CTileMapView& view = m_map->View;
    const CTessvanDoc* doc = GetDocument();
    // The online state is passed on at each paint too, so the view is right even before the first
    // call of OnlineModeChanged.
    view.SetOnline(Host().IsOnline());
    if (doc) {
        view.Zoom = doc->MapZoom;
        view.Scale = doc->MapScale;
    }
    if (FetchRunning || !doc) {
        view.Paint(painter, MapFrame, false);
        return;
    }
    for (int f = 0; f < doc->GetFaultCount(); ++f) {
        const CFaultRecord& fault = doc->FaultRecords[static_cast<std::size_t>(f)];
        for (int s = 0; s < fault.HeldSegmentCount(); ++s) {
            std::array<std::pair<double, double>, 5> points;
            double x = 0, y = 0, z = 0;
            doc->GetSegmentCorner1(f, s, x, y, z);
            // Corner 1 both opens and closes the ring, so four corners fill five points. The depth
            // z is not used on the flat map.
            points[0] = points[4] = {x, y};
            doc->GetSegmentCorner2(f, s, x, y, z);
            points[1] = {x, y};
            doc->GetSegmentCorner3(f, s, x, y, z);
            points[2] = {x, y};
            doc->GetSegmentCorner4(f, s, x, y, z);
            points[3] = {x, y};
            view.AddOverlayPolygon(points);
        }
    }
    view.Paint(painter, MapFrame, true);
    // The outlines are dropped again after drawing; otherwise the next paint would add a second
    // set to them.
    view.ClearOverlays();
}

void CFrmMakeSeismicWave1::PaintMapFrame(QPainter& painter)
{
    PaintMap(painter);
    // The border comes after the map, so that the tiles do not cover it.
    PaintMapBorder(painter, *MapFrame);
}

bool CFrmMakeSeismicWave1::OnMapWheel(int delta, const QPoint& screenPoint)
{
    CTessvanDoc* doc = GetDocument();
    const QRect frame(MapFrame->mapToGlobal(QPoint(0, 0)), MapFrame->size());
    if (!doc || !frame.contains(screenPoint)) return false;
    CTileMapView& view = m_map->View;
    // Zooming starts from the document's values, which are the ones the last paint used.
    view.Zoom = doc->MapZoom;
    view.Scale = doc->MapScale;
    // The clamp comes before the cast because a delta of 40000 would wrap to -25536 in a short and
    // reverse the zoom. The fixed point is the middle of the frame, not the pointer.
    view.ZoomAt(static_cast<short>(std::clamp(delta, -32768, 32767)), MapFrame->width() / 2, MapFrame->height() / 2);
    // A zoom outside 4 to 16 is not stored. A step from 16 to 17 leaves 16 in the document, and
    // the next paint or wheel step sets the view back to it.
    if (view.Zoom >= 4 && view.Zoom <= 16) {
        doc->MapZoom = view.Zoom;
        doc->MapScale = view.Scale;
        doc->SetModifiedFlag(true);
        MapFrame->update();
    }
    return true;
}

bool CFrmMakeSeismicWave1::eventFilter(QObject* watched, QEvent* event)
{
    // A painter may be opened on the frame here because its paint event is under way. Returning
    // true keeps QFrame from painting over the map afterwards.
    if (watched == MapFrame && event->type() == QEvent::Paint) {
        QPainter painter(MapFrame);
        PaintMapFrame(painter);
        return true;
    }
    if (watched == MapFrame && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        OnMapWheel(wheel->angleDelta().y(), wheel->globalPosition().toPoint());
        // The wheel then goes on as any other: the frame passes it to the page, the page to
        // the windows around it.
        return false;
    }
    if (watched == MapFrame && event->type() == QEvent::MouseButtonPress) MapFrame->setFocus();
    return CWorkPage::eventFilter(watched, event);
}

// A click on a bare part of the page moves the focus to the map. An edit field thereby loses it,
// which is what makes the range field store its value.
void CFrmMakeSeismicWave1::mousePressEvent(QMouseEvent* event)
{
    MapFrame->setFocus();
    CWorkPage::mousePressEvent(event);
}

void CFrmMakeSeismicWave1::showEvent(QShowEvent* event)
{
    CWorkPage::showEvent(event);
    // Done after the base class, so that the page opens with the focus on the map and not in the
    // range field.
    MapFrame->setFocus();
}
