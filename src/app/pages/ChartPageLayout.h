#pragma once
// Small layout pieces of the chart pages: the chart column (title, tool buttons, frame), the
// graph-type radios and titles of the wave charts, the one-cell colour grids, the help button
// and the common look of a table grid.
#include <QString>

#include "charts/ChartPanel.h"

class CExpButton;
class CSpread7;
class QLabel;
class QLayout;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace zlayout {

// The chart column: the title on the left, the copy and settings buttons on the right, below
// them the frame (a plain child that draws nothing: the page paints the chart at its place)
// taking the rest, and above them, when asked, the group "グラフ種類" with the three
// graph-type radios (the first one checked).
struct SChartBlock {
    QRadioButton* GraphTypeRadios[kGraphTypeCount] = {nullptr, nullptr, nullptr};
    QLabel* Title = nullptr;
    QWidget* Frame = nullptr;
    CExpButton* CopyButton = nullptr;
    CExpButton* SettingsButton = nullptr;
    QVBoxLayout* Layout = nullptr;

    // Hands the title, the two buttons and the frame to the page's own pointers.
    void HandTo(QLabel*& title, CExpButton*& copyButton, CExpButton*& settingsButton, QWidget*& frame) const;
};
SChartBlock MakeChartBlock(QWidget* page, const QString& title, bool radios);

// The help button and the buttons "全表示" and "全非表示" that stand above a list of curves.
void MakeListButtons(QWidget* page, CExpButton*& helpButton, QPushButton*& showAllButton,
                     QPushButton*& hideAllButton);
// The page of a list beside its chart: on the left a column of the given width that starts
// with the list buttons in a row (the page adds the rest to the column returned), on the
// right the chart column taking the rest.
QVBoxLayout* ListBesideChart(QWidget* page, CExpButton* helpButton, QPushButton* showAllButton,
                             QPushButton* hideAllButton, int listWidth, QLayout* chart);

// A graph type of the wave charts: its radio text ("時間－加速度", ...) and the graph title
// ("グラフ (時間－加速度)", ...).
QString GraphTypeText(EGraphType graphType);
QString GraphTitle(EGraphType graphType);

// One cell under the column header "色".
CSpread7* MakeColorCellGrid(QWidget* parent, const char* objectName);
// The help button in its two-picture style.
CExpButton* MakeHelpButton(QWidget* parent);
// A read-only table: no row header, columns set, no editing except through check cells.
// Every column is at least as wide as its header text. The name column (from 1; 0 for none)
// takes the width the others leave in the grid and wraps its texts onto further lines, so
// that no name is cut off and the table never scrolls sideways.
void SetUpTableGrid(CSpread7& grid, const QStringList& headers, const QList<int>& widths,
                    int nameCol = 0);

}  // namespace zlayout
