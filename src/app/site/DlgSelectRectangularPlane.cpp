/*
 * Lets the user choose one coordinate zone from a table or a map, and explains the system in a
 * small help dialog. A click on a row or in a map polygon ends in ChooseZone, which stores the
 * zone in SelectedZoneIndex and refreshes the display. The ticks in column 1 are written from that
 * index, and the row colours and area text are then read from the ticks, so the ticks must come
 * first. Zones count from 0 and grid rows from 1. Cancel does not put the index back, so the
 * result of exec decides whether it counts.
 */
#include "site/DlgSelectRectangularPlane.h"

#include "controls/QtText.h"
#include "controls/ScreenFit.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "controls/CellHelpers.h"
#include "controls/ExpButton.h"
#include "controls/Spread.h"
#include "platform/Paths.h"

namespace {

constexpr COLORREF kGrayArea = MakeRgb(219, 255, 255);
constexpr COLORREF kBlockBack = MakeRgb(255, 255, 207);
constexpr COLORREF kChosenText = MakeRgb(255, 0, 128);

}  // namespace

void CZoneMapLabel::mousePressEvent(QMouseEvent* event)
{
    // The position serves as a picture pixel, which holds because the label has the picture's
    // size, no scaling and top-left alignment.
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        emit PictureClicked(p.x(), p.y());
    }
    QLabel::mousePressEvent(event);
}

CDlgSelectRectangularPlane::CDlgSelectRectangularPlane(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(U("平面直角座標系番号の選択"));

    m_grid = new CSpread7(this);
    m_grid->SetMaxCols(4);
    m_grid->SetMaxRows(kZoneCount);
    m_grid->SetColHeaderRows(2);
    m_grid->SetColHeaderText(1, U("系番号"), 1);
    m_grid->SpanColHeader(1, 1, 2, 2);
    m_grid->SetColHeaderText(3, U("座標系原点の経緯度"), 1);
    m_grid->SpanColHeader(3, 1, 2, 1);
    m_grid->SetColHeaderText(3, U("経度(東経)"), 2);
    m_grid->SetColHeaderText(4, U("緯度(北緯)"), 2);
    m_grid->SetRowHeaderVisible(false);
    // A block is given as first column, first row, last column, last row, counted from 1.
    m_grid->SetCellType(SSpreadBlock{1, 1, 1, kZoneCount}, CSpread7::TypeCheck);
    m_grid->SetCellType(SSpreadBlock{2, 1, 4, kZoneCount}, CSpread7::TypeStatic);
    // A row is chosen by a click on it, or by Space (Enter) on its active cell; the dialog sets
    // the ticks.
    m_grid->SetLock(SSpreadBlock{1, 1, 4, kZoneCount}, true);
    m_grid->SetClickCells(SSpreadBlock{1, 1, 4, kZoneCount});
    m_grid->SetColWidth(1, 24);
    m_grid->SetColWidth(2, 48);
    m_grid->SetColWidth(3, 96);
    m_grid->SetColWidth(4, 86);
    // Row 1 takes entry 0 of the zone tables. The text of column 1 is the tick itself: "1" for the
    // chosen zone, "0" for the others.
    for (int row = 1; row <= kZoneCount; ++row) {
        m_grid->SetText(1, row, QStringLiteral("0"));
        m_grid->SetText(2, row, Q(kZoneNumerals[row - 1]));
        m_grid->SetText(3, row, Q(kZoneOriginLongitudes[row - 1]));
        m_grid->SetText(4, row, Q(kZoneOriginLatitudes[row - 1]));
    }
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off the grid must be large enough for everything. The width repeats
    // the four column widths, 254 pixels, plus the frame on both sides, so a changed column width
    // has to be changed here too. The area box below copies this width.
    m_grid->setFixedWidth(24 + 48 + 96 + 86 + 2 * m_grid->frameWidth());
    int height = 2 * m_grid->frameWidth() + m_grid->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < kZoneCount; ++r) height += m_grid->rowHeight(r);
    m_grid->setFixedHeight(height);
    connect(m_grid, &CSpread7::Click, this, &CDlgSelectRectangularPlane::OnZoneGridClick);

    auto* areaLabel = new QLabel(U("適用区域"), this);
    m_help = new CExpButton(this);
    m_help->SetBitmaps(378, 377);
    m_help->setFixedSize(m_help->sizeHint());
    connect(m_help, &QPushButton::clicked, this, &CDlgSelectRectangularPlane::OnHelp);
    m_area = new QLabel(this);
    m_area->setWordWrap(true);
    m_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_area->setFrameShape(QFrame::StyledPanel);
    m_area->setMinimumHeight(5 * m_area->fontMetrics().height());
    m_area->setFixedWidth(m_grid->width());
    m_area->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // If the picture cannot be loaded, the label is 540 by 500 pixels; clicks on it are still
    // tested, since the polygons come from another file.
    m_map = new CZoneMapLabel(this);
    const QPixmap picture(QString::fromStdString((zplat::ProgramFolder() / "SystemData" / "zonemap.png").string()));
    m_map->setPixmap(picture);
    // The polygons are in pixels of the picture: it is shown at its own size, unscaled.
    m_map->setFixedSize(picture.isNull() ? QSize(540, 500) : picture.size());
    m_map->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_map->setCursor(Qt::PointingHandCursor);
    connect(m_map, &CZoneMapLabel::PictureClicked, this, &CDlgSelectRectangularPlane::OnMapClick);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(U("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(U("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(m_grid, 1);
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(areaLabel);
    areaRow->addStretch(1);
    areaRow->addWidget(m_help);
    left->addLayout(areaRow);
    left->addWidget(m_area);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(m_map, 0, Qt::AlignTop);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(buttons);
    zgui::KeepDialogOnScreen(this);
}

int CDlgSelectRectangularPlane::exec()
{
    // Runs here and not in the constructor, so that the caller can set SelectedZoneIndex first.
    OnInitDialog();
    return QDialog::exec();
}

void CDlgSelectRectangularPlane::OnInitDialog()
{
    // The set-up is done once per dialog object: a second exec keeps the ticks of the last choice
    // and does not read SelectedZoneIndex or the polygon file again.
    if (m_initialised) return;
    m_initialised = true;
    m_grid->SetGrayAreaBackColor(kGrayArea);
    m_grid->SetBackColor(SSpreadBlock{2, 1, 4, kZoneCount}, kBlockBack);
    if (SelectedZoneIndex != -1) ShowZoneChecks();
    ShowZoneColors();
    ShowZoneArea();
    ReadZonePolygons();
}

void CDlgSelectRectangularPlane::ShowZoneChecks()
{
    // Index 8 ticks row 9 and writes "0" to the others, so at most one row is ticked; -1 would
    // match row 0, which the loop does not visit.
    for (int row = 1; row <= kZoneCount; ++row)
        m_grid->SetText(1, row, row == SelectedZoneIndex + 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void CDlgSelectRectangularPlane::ShowZoneColors()
{
    m_grid->SetRedraw(false);
    for (int row = 1; row <= kZoneCount; ++row)
        m_grid->SetForeColor(SSpreadBlock{2, row, 4, row}, GetCellInt(*m_grid, row) == 1 ? kChosenText : MakeRgb(0, 0, 0));
    m_grid->SetRedraw(true);
}

void CDlgSelectRectangularPlane::ShowZoneArea()
{
    QString text;
    for (int row = 1; row <= kZoneCount; ++row) {
        if (GetCellInt(*m_grid, row) == 1) {
            text = Q(kZoneAreas[row - 1]);
            break;
        }
    }
    m_area->setText(text);
}

void CDlgSelectRectangularPlane::OnZoneGridClick(int /*col*/, int row)
{
    // Rows outside the table are ignored. A click on the chosen row changes nothing either, so a
    // choice can be replaced but not taken away.
    if (row < 1 || row > kZoneCount) return;
    if (GetCellInt(*m_grid, row) == 1) return;
    ChooseZone(row - 1);
}

void CDlgSelectRectangularPlane::ChooseZone(int zone)
{
    SelectedZoneIndex = zone;
    ShowZoneChecks();
    ShowZoneColors();
    ShowZoneArea();
}

void CDlgSelectRectangularPlane::OnMapClick(int x, int y)
{
    const int zone = FindZoneAtPoint(ZonePolygons, CDPoint{double(x), double(y), 0});
    // A click that hits no valid zone leaves the present choice as it is.
    if (zone < 0 || zone >= kZoneCount) return;
    ChooseZone(zone);
}

void CDlgSelectRectangularPlane::ReadZonePolygons()
{
    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // arguments, and not the free function that reads the file.
    ZonePolygons = ::ReadZonePolygons(zplat::ProgramFolder() / "SystemData" / "keiarea.csv");
}

void CDlgSelectRectangularPlane::OnHelp()
{
    CDlgHelpFieldRect help(this);
    help.exec();
}

CDlgHelpFieldRect::CDlgHelpFieldRect(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(U("平面直角座標系について"));
    auto* picture = new QLabel(this);
    picture->setPixmap(Picture());
    picture->setFixedSize(460, 326);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(U("閉じる"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(buttons);
    zgui::KeepDialogOnScreen(this);
}

QPixmap CDlgHelpFieldRect::Picture()
{
    QPixmap pm(460, 326);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title = p.font();
    title.setPixelSize(15);
    title.setBold(true);
    QFont body = p.font();
    body.setPixelSize(12);

    p.setFont(title);
    p.setPen(QColor(30, 50, 110));
    p.drawText(QRect(14, 8, 432, 22), Qt::AlignLeft | Qt::AlignVCenter, U("平面直角座標系"));
    p.setPen(QPen(QColor(30, 50, 110), 1));
    p.drawLine(14, 32, 446, 32);

    // The plane of one zone: the origin, X to the north, Y to the east, a point P.
    const QPointF origin(85, 210);
    p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
    // Grid lines stand 30 pixels apart, at x 25 to 175 and y 270 to 120. The pair for i = 0 passes
    // through the origin, so the axes drawn later lie on grid lines.
    for (int i = -2; i <= 3; ++i) {
        p.drawLine(QPointF(origin.x() + i * 30, 70), QPointF(origin.x() + i * 30, 300));
        if (origin.y() - i * 30 >= 70 && origin.y() - i * 30 <= 300)
            p.drawLine(QPointF(20, origin.y() - i * 30), QPointF(190, origin.y() - i * 30));
    }
    // The head is a triangle with its tip at the end point, 10 pixels long and 5 wide on each side
    // of the line. For the X axis, from (85, 290) to (85, 60), the direction is (0, -1) and the
    // corners are (90, 70) and (80, 70). The two ends must differ, since the direction is divided
    // by the length.
    const auto arrow = [&p](QPointF from, QPointF to, const QString& text, QPointF textAt) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(from, to);
        QPointF dir = to - from;
        const double len = std::hypot(dir.x(), dir.y());
        dir /= len;
        const QPointF normal(-dir.y(), dir.x());
        QPainterPath head;
        head.moveTo(to);
        head.lineTo(to - dir * 10 + normal * 5);
        head.lineTo(to - dir * 10 - normal * 5);
        head.closeSubpath();
        p.fillPath(head, Qt::black);
        p.drawText(textAt, text);
    };
    p.setFont(body);
    arrow(origin + QPointF(0, 80), QPointF(origin.x(), 60), U("X（北）"), QPointF(origin.x() + 8, 66));
    arrow(origin + QPointF(-70, 0), QPointF(195, origin.y()), U("Y（東）"), QPointF(150, origin.y() + 18));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(origin, 4, 4);
    p.setPen(Qt::black);
    p.drawText(origin + QPointF(-36, 18), U("原点"));
    // Screen y grows downwards, so north is a subtraction: P lies at (160, 120). The dashed lines
    // meet the Y axis at (160, 210) and the X axis at (85, 120), showing its two coordinates.
    const QPointF point(origin.x() + 75, origin.y() - 90);
    p.setPen(QPen(QColor(40, 90, 200), 1, Qt::DashLine));
    p.drawLine(point, QPointF(point.x(), origin.y()));
    p.drawLine(point, QPointF(origin.x(), point.y()));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 200));
    p.drawEllipse(point, 4, 4);
    p.setPen(Qt::black);
    p.drawText(point + QPointF(8, -6), U("P (X, Y)"));

    const QStringList bullets = {
        U("・全国を19の系（I〜XIX）に分け、系ごとに原点を定めた直角座標です。"),
        U("・原点から北向きにX軸、東向きにY軸をとり、距離はメートルで表します。"),
        U("・ダム地点の都府県（北海道は振興局、島しょは経緯度の範囲）で系が決まります。"),
        U("・系番号は表か地図で選択します。"),
    };
    p.setPen(QColor(40, 40, 40));
    QRect text(215, 62, 232, 250);
    // Each text is measured with the same flags it is drawn with, so the next one starts 10 pixels
    // below its last wrapped line. setTop moves only the upper edge; the lower edge of the column
    // stays put and the space left shrinks.
    for (const QString& bullet : bullets) {
        const QRect used = p.boundingRect(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, bullet);
        p.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, bullet);
        text.setTop(used.bottom() + 10);
    }
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the one-pixel pen on pixel centres, from 0.5 to 459.5 across and
    // 0.5 to 325.5 down. On whole coordinates antialiasing would spread the border over two
    // pixels.
    p.drawRect(QRectF(0.5, 0.5, 459, 325));
    return pm;
}
