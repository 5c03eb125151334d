#pragma once
// Small layout pieces of the chart pages: the chart column (title, tool buttons, frame), the
// one-cell colour grids, the help button and the common look of a table grid.
#include <QString>

class CExpButton;
class CSpread7;
class QLabel;
class QLayout;
class QWidget;

namespace zlayout {

// A plain child that draws nothing: the page paints the chart at its place.
QWidget* MakeChartFrame(QWidget* parent);
// Title on the left, copy and settings buttons on the right, the frame below taking the rest.
QLayout* ChartColumn(QLabel* title, CExpButton* copyButton, CExpButton* settingsButton,
                     QWidget* frame);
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
