#include "pages/ChartPageLayout.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/ExpButton.h"
#include "controls/Spread.h"

namespace zlayout {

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

QLayout* ChartColumn(QLabel* title, CExpButton* copyButton, CExpButton* settingsButton,
                     QWidget* frame)
{
    auto* head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch(1);
    for (CExpButton* b : {copyButton, settingsButton}) {
        if (b == nullptr) continue;
        b->setFixedSize(28, 24);
        head->addWidget(b);
    }
    auto* column = new QVBoxLayout;
    column->addLayout(head);
    column->addWidget(frame, 1);
    return column;
}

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

void SetUpTableGrid(CSpread7& grid, const QStringList& headers, const QList<int>& widths, int nameCol)
{
    grid.SetMaxCols(static_cast<int>(headers.size()));
    grid.SetMaxRows(0);
    grid.SetRowHeaderVisible(false);
    const QFontMetrics header(grid.horizontalHeader()->font());
    for (int c = 0; c < headers.size(); ++c) {
        grid.SetColHeaderText(c + 1, headers[c]);
        const int given = c < widths.size() ? widths[c] : 0;
        grid.SetColWidth(c + 1, std::max(given, header.horizontalAdvance(headers[c]) + 12));
    }
    if (nameCol >= 1 && nameCol <= headers.size()) {
        grid.SetColStretch(nameCol);
        grid.SetWordWrap(SSpreadBlock{nameCol, -1, nameCol, -1}, true);
    }
}

}  // namespace zlayout
