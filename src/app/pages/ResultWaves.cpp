/*
 * Stores a clicked display flag or a chosen curve colour in the document, marks it modified and
 * redraws the chart. The caller passes the document member to write. A null document skips the
 * store but not the redraw.
 */
#include "pages/ResultWaves.h"

#include "charts/WavePanel.h"
#include "controls/CellHelpers.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"

namespace zresult {

void StoreShownWave(CTessvanDoc* doc, std::int32_t CTessvanDoc::*flag, int checked, CChartPanel& chart)
{
    if (doc != nullptr) {
        doc->*flag = checked;
        doc->SetModifiedFlag(true);
    }
    chart.RedrawChart();
}

void ChooseWaveColor(CTessvanDoc* doc, COLORREF CTessvanDoc::*colour, CSpread7& grid, int col, int row,
                     CWavePanel& chart)
{
    if (col != 1 || row != 1) return;
    // On false nothing is stored and the chart is not redrawn.
    if (!chart.ChooseCellColor(grid)) return;
    if (doc != nullptr) {
        doc->*colour = grid.BackColor(1, 1);
        doc->SetModifiedFlag(true);
    }
    chart.RedrawChart();
}

void ShowWaveColors(const CTessvanDoc& doc, CSpread7& seedGrid, CSpread7& adjustedGrid)
{
    SetCellBackColor(seedGrid, 1, 1, doc.SeedWaveColor);
    SetCellBackColor(adjustedGrid, 1, 1, doc.AdjustedWaveColor);
}

}  // namespace zresult
