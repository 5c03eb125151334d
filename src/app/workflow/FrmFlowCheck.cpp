/*
 * Builds the page on which the user chooses how to settle the flowchart: by questions and answers
 * or by clicking boxes. Each mode has a button and a picture above its description in a one-row
 * table, and both lead to the same handler, which asks the host to switch page. The pictures come
 * from FlowchartDrawing and are painted on demand by CFlowPicture. The layout is fixed in pixels,
 * with the controls aligned to the table's columns.
 */
#include "workflow/FrmFlowCheck.h"

#include "shell/StepButton.h"
#include "workflow/FlowchartDrawing.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>

#include <functional>

// A picture that stands for a choice: drawn stretched over the control, a click chooses.
class CFlowPicture : public QWidget {
public:
    // `paint` must return a pixmap of exactly the size it is given and depend on nothing else,
    // because paintEvent reuses the result.
    CFlowPicture(std::function<QPixmap(const QSize&)> paint, QWidget* parent)
        : QWidget(parent), m_paint(std::move(paint))
    {
        setCursor(Qt::PointingHandCursor);
    }
    // Set by the owner after construction; while it is empty, clicks do nothing.
    std::function<void()> Clicked;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The picture is made at the first paint, when m_picture is still null, and again only
        // after a resize.
        if (m_picture.size() != size())
            m_picture = m_paint(size());
        QPainter p(this);
        p.drawPixmap(0, 0, m_picture);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Reacts to the press, not the release, and only to the left button.
        if (event->button() == Qt::LeftButton && Clicked)
            Clicked();
    }

private:
    std::function<QPixmap(const QSize&)> m_paint;
    QPixmap m_picture;
};

namespace {

// Turns the CRLF of the descriptions into the plain line feeds used in the cells.
QString CellText(const char* utf8)
{
    QString text = QString::fromUtf8(utf8);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

const char* kQaDescription =
    "\r\n国営造成農業用ダム耐震性能照査マニュアルに記載されているQ&A集に対して「YES、NO」をクリックして答えて頂くことで"
    "作業フローチャートを確定していくモードです。\r\n\r\nQ&A集を確認しながら作業フローチャートを決めたい場合には"
    "こちらを選択してください。\r\n\r\nフローチャートの結果によって画面左側の作業フローが許可されます。\r\n";
const char* kClickDescription =
    "\r\n国営造成農業用ダム耐震性能照査マニュアルに記載されている作業フローチャートを任意にクリックすることで"
    "作業フローチャートを確定していくモードです。\r\n\r\n本ソフトウェアに慣れた方にはこちらがお勧めです。\r\n\r\n\r\n"
    "フローチャートの結果によって画面左側の作業フローが許可されます。\r\n";

}  // namespace

CFrmFlowCheck::CFrmFlowCheck(QWidget* parent) : CWorkPage(ID_PAGE_FLOW_CHECK, "FlowCheck", parent)
{
    constexpr int kLeft = 30;
    constexpr int kHeadWidth = 110;
    constexpr int kColumnWidth = 430;
    // Left edges of the two description columns: 30 + 110 + 1 = 141 and 141 + 430 = 571. Controls
    // sit 20 pixels inside them.
    const int x2 = kLeft + kHeadWidth + 1;
    const int x3 = x2 + kColumnWidth;

    // A doubled ampersand shows as one; a single one would mark a shortcut key.
    m_qaButton = MakeStepButton(QStringLiteral("Q&&Aで確認"), this);
    m_qaButton->setObjectName(QStringLiteral("Button1106"));
    m_qaButton->setGeometry(x2 + 20, 20, kColumnWidth - 40, 40);
    connect(m_qaButton, &QAbstractButton::clicked, this, &CFrmFlowCheck::OnQa);
    m_clickButton = MakeStepButton(QStringLiteral("マウスクリックで確認"), this);
    m_clickButton->setObjectName(QStringLiteral("Button1107"));
    m_clickButton->setGeometry(x3 + 20, 20, kColumnWidth - 40, 40);
    connect(m_clickButton, &QAbstractButton::clicked, this, &CFrmFlowCheck::OnClickMode);

    m_qaPicture = new CFlowPicture(QaModePicture, this);
    m_qaPicture->setObjectName(QStringLiteral("Picture1108"));
    m_qaPicture->setGeometry(x2 + 20, 72, kColumnWidth - 40, 260);
    // Capturing `this` is sound because the picture is a child of the page and is destroyed with
    // it.
    m_qaPicture->Clicked = [this] { OnQa(); };
    m_clickPicture = new CFlowPicture(FlowchartModePicture, this);
    m_clickPicture->setObjectName(QStringLiteral("Picture1109"));
    m_clickPicture->setGeometry(x3 + 20, 72, kColumnWidth - 40, 260);
    m_clickPicture->Clicked = [this] { OnClickMode(); };

    m_grid = new QTableWidget(1, 3, this);
    m_grid->setObjectName(QStringLiteral("Grid1068"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setWordWrap(true);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without scroll bars, text beyond the grid's geometry could not be reached, so the size set
    // at the end must hold the whole row.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: #b9c3d0; }"));
    QFont cellFont = font();
    cellFont.setPixelSize(13);
    QFont headFont = cellFont;
    headFont.setBold(true);
    const char* cells[3] = {"機能説明", kQaDescription, kClickDescription};
    for (int col = 0; col < 3; ++col) {
        auto* item = new QTableWidgetItem(CellText(cells[col]));
        item->setFont(col == 0 ? headFont : cellFont);
        item->setTextAlignment(col == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        if (col == 0)
            item->setBackground(QColor(0xe9, 0xef, 0xf7));
        // The table takes ownership of the item.
        m_grid->setItem(0, col, item);
    }
    m_grid->setColumnWidth(0, kHeadWidth);
    m_grid->setColumnWidth(1, kColumnWidth);
    m_grid->setColumnWidth(2, kColumnWidth);
    // Needs the fonts and column widths set above, since both decide how the text wraps and how
    // high the row becomes.
    m_grid->resizeRowsToContents();
    m_grid->setRowHeight(0, m_grid->rowHeight(0) + 8);
    // The extra 2 leaves one pixel for the frame on each side: 110 + 860 + 2 = 972 wide.
    m_grid->setGeometry(kLeft, 350, kHeadWidth + 2 * kColumnWidth + 2, m_grid->rowHeight(0) + 2);
}

// Defined here because converting to QWidget* needs the full CFlowPicture class.
QWidget* CFrmFlowCheck::QaPicture() const { return m_qaPicture; }
QWidget* CFrmFlowCheck::ClickPicture() const { return m_clickPicture; }

void CFrmFlowCheck::OnQa() { Host().SwitchPage(ID_PAGE_FLOWCHART1); }
void CFrmFlowCheck::OnClickMode() { Host().SwitchPage(ID_PAGE_FLOWCHART2); }
