#pragma once
// What the result pages of both work modes do with their block "グラフに表示する波形": the
// boxes that show or hide the seed and the adjusted wave, and the colour cells of the two
// curves. Both are stored in the document (ShowSeedWave, ShowAdjustedWave, SeedWaveColor,
// AdjustedWaveColor), which marks it modified, and the chart is drawn again.
#include <cstdint>

#include "platform/Values.h"

class CChartPanel;
class CSpread7;
class CTessvanDoc;
class CWavePanel;

namespace zresult {

// A box was clicked: `flag` of the document takes `checked` (1 or 0).
void StoreShownWave(CTessvanDoc* doc, std::int32_t CTessvanDoc::*flag, int checked, CChartPanel& chart);

// Cell (`col`, `row`) of a colour grid was clicked: on its one cell (1,1) the colour dialog opens
// on the cell's background; a colour chosen there goes to `colour` of the document.
void ChooseWaveColor(CTessvanDoc* doc, COLORREF CTessvanDoc::*colour, CSpread7& grid, int col, int row,
                     CWavePanel& chart);

// The colour cells show the document's colours.
void ShowWaveColors(const CTessvanDoc& doc, CSpread7& seedGrid, CSpread7& adjustedGrid);

}  // namespace zresult
