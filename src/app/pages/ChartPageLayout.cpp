/*
 * Builds the controls that chart pages have in common and arranges them, keeping no state between
 * calls. The widgets are made as children of the page, so Qt's parent tree owns them and
 * SChartBlock carries plain pointers. MakeChartBlock returns a column layout that is not yet
 * attached to anything. ListBesideChart then installs the page's root layout and takes in that
 * column together with the buttons from MakeListButtons, so both must have run before it.
 */
#include "pages/ChartPageLayout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/ExpButton.h"
#include "controls/Spread.h"

namespace zlayout {

namespace {

// Auto-fill is off so that the frame lays no background over what the page paints beneath it. The
// minimum size keeps room for the chart when the window shrinks, and the expanding policy lets it
// take spare space.
QWidget* MakeChartFrame(QWidget* parent)
{
    auto* frame = new QWidget(parent);
    frame->setObjectName("ChartFrame");
    frame->setAutoFillBackground(false);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    frame->setMinimumSize(420, 320);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return frame;
}

// Only the frame has a stretch factor in the column, so extra height goes to the chart and the
// title row keeps its own height.
QVBoxLayout* ChartColumn(QLabel* title, CExpButton* copyButton, CExpButton* settingsButton,
                         QWidget* frame)
{
    auto* head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch(1);
    for (CExpButton* b : {copyButton, settingsButton}) {
        b->setFixedSize(28, 24);
        head->addWidget(b);
    }
    auto* column = new QVBoxLayout;
    column->addLayout(head);
    column->addWidget(frame, 1);
    return column;
}

}  // namespace

// Without radios the entries of GraphTypeRadios stay null, so a page must ask for them before it
// uses them.
SChartBlock MakeChartBlock(QWidget* page, const QString& title, bool radios)
{
    SChartBlock b;
    b.Title = new QLabel(title, page);
    b.CopyButton = new CExpButton(page);
    b.CopyButton->setObjectName("CopyButton");
    b.SettingsButton = new CExpButton(page);
    b.SettingsButton->setObjectName("SettingsButton");
    b.Frame = MakeChartFrame(page);
    b.Layout = ChartColumn(b.Title, b.CopyButton, b.SettingsButton, b.Frame);
    if (radios) {
        auto* group = new QGroupBox(QString::fromUtf8("グラフ種類"), page);
        auto* row = new QHBoxLayout(group);
        // The index serves both as array position and as EGraphType value, so the enumerators have
        // to run from 0 to kGraphTypeCount - 1 without gaps.
        for (int i = 0; i < kGraphTypeCount; ++i) {
            b.GraphTypeRadios[i] = new QRadioButton(GraphTypeText(static_cast<EGraphType>(i)), group);
            row->addWidget(b.GraphTypeRadios[i]);
        }
        row->addStretch(1);
        b.GraphTypeRadios[0]->setChecked(true);
        b.Layout->insertWidget(0, group);
    }
    return b;
}

// Copies pointers only. Layout and the radios are not passed on, so the page has to take them from
// the block itself while it is in scope.
void SChartBlock::HandTo(QLabel*& title, CExpButton*& copyButton, CExpButton*& settingsButton,
                         QWidget*& frame) const
{
    title = Title;
    copyButton = CopyButton;
    settingsButton = SettingsButton;
    frame = Frame;
}

void MakeListButtons(QWidget* page, CExpButton*& helpButton, QPushButton*& showAllButton,
                     QPushButton*& hideAllButton)
{
    helpButton = MakeHelpButton(page);
    showAllButton = new QPushButton(QString::fromUtf8("全表示"), page);
    showAllButton->setObjectName("ShowAllButton");
    hideAllButton = new QPushButton(QString::fromUtf8("全非表示"), page);
    hideAllButton->setObjectName("HideAllButton");
}

QVBoxLayout* ListBesideChart(QWidget* page, CExpButton* helpButton, QPushButton* showAllButton,
                             QPushButton* hideAllButton, int listWidth, QLayout* chart)
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch(1);
    buttons->addWidget(showAllButton);
    buttons->addWidget(hideAllButton);
    auto* list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->addLayout(buttons);
    auto* listWidget = new QWidget(page);
    // Installing the layout moves the three buttons from the page to listWidget as their parent,
    // and the same happens to widgets the page adds to the returned column later.
    listWidget->setLayout(list);
    listWidget->setFixedWidth(listWidth);

    // Constructing the layout with the page installs it at once, so the page must not have a
    // layout yet.
    auto* root = new QHBoxLayout(page);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(14);
    root->addWidget(listWidget);
    root->addLayout(chart, 1);
    return list;
}

// TimeHistory leaves the switch and shares the final return, which also gives a value outside the
// enumerators a text.
QString GraphTypeText(EGraphType graphType)
{
    switch (graphType) {
    case EGraphType::TimeHistory: break;
    case EGraphType::ResponseSpectrum: return QString::fromUtf8("周期－加速度応答スペクトル");
    case EGraphType::FourierSpectrum: return QString::fromUtf8("フーリエスペクトル");
    }
    return QString::fromUtf8("時間－加速度");
}

QString GraphTitle(EGraphType graphType) { return QString::fromUtf8("グラフ (") + GraphTypeText(graphType) + ')'; }

CSpread7* MakeColorCellGrid(QWidget* parent, const char* objectName)
{
    auto* grid = new CSpread7(parent);
    grid->setObjectName(objectName);
    grid->SetMaxCols(1);
    grid->SetMaxRows(1);
    grid->SetRowHeaderVisible(false);
    grid->SetColHeaderText(1, QString::fromUtf8("色"));
    grid->SetColWidth(1, 48);
    grid->SetCellType(1, 1, CSpread7::TypeStatic);
    grid->SetClickCells(SSpreadBlock{1, 1, 1, 1});
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFixedSize(52, 48);
    return grid;
}

CExpButton* MakeHelpButton(QWidget* parent)
{
    auto* button = new CExpButton(parent);
    button->setObjectName("HelpButton");
    button->SetBitmaps(378, 377);
    button->setFixedSize(button->sizeHint());
    return button;
}

// Leaves the grid with columns but no rows; the caller sets the row count and the cell types
// afterwards.
void SetUpTableGrid(CSpread7& grid, const QStringList& headers, const QList<int>& widths, int nameCol)
{
    grid.SetMaxCols(static_cast<int>(headers.size()));
    grid.SetMaxRows(0);
    grid.SetRowHeaderVisible(false);
    const QFontMetrics header(grid.horizontalHeader()->font());
    for (int c = 0; c < headers.size(); ++c) {
        grid.SetColHeaderText(c + 1, headers[c]);
        // A missing width counts as 0, so the header text decides. With 40 given and a header text
        // 50 pixels wide, the column gets max(40, 50 + 12) = 62.
        const int given = c < widths.size() ? widths[c] : 0;
        grid.SetColWidth(c + 1, std::max(given, header.horizontalAdvance(headers[c]) + 12));
    }
    if (nameCol >= 1 && nameCol <= headers.size()) {
        grid.SetColStretch(nameCol);
        // The row bounds of -1 stand for the whole column, so rows added later wrap as well.
        grid.SetWordWrap(SSpreadBlock{nameCol, -1, nameCol, -1}, true);
    }
}

}  // namespace zlayout
