// Times the spreadsheet grid on the sizes of a long waveform: filling a two-column sample grid
// cell by cell (redraw on and off), pasting a clipboard text of 100000 lines after raising the
// row count, and reading the samples back.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

#include "controls/CellHelpers.h"
#include "controls/Spread.h"

namespace {

void Fill(CSpread7& grid, int rows, bool redrawOff)
{
    grid.SetMaxRows(0);
    grid.SetMaxRows(rows);
    if (redrawOff) grid.SetRedraw(false);
    for (int r = 1; r <= rows; ++r) {
        SetCellDouble(grid, 1, r, 5, QString(), (r - 1) * 0.01);
        SetCellDouble(grid, 2, r, 6, QString(), 100.0 * ((r % 97) - 48));
    }
    if (redrawOff) grid.SetRedraw(true);
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CSpread7 grid;
    grid.SetMaxCols(2);
    grid.SetNumberFormat(SSpreadBlock{1, -1, 2, -1}, -1e9, 1e9, 6);
    grid.resize(400, 600);
    grid.show();

    const int rows = 20000;
    QElapsedTimer t;
    t.start();
    Fill(grid, rows, false);
    std::printf("fill %d rows, redraw on:   %8.1f ms\n", rows, t.nsecsElapsed() / 1e6);
    t.restart();
    Fill(grid, rows, true);
    std::printf("fill %d rows, redraw off:  %8.1f ms\n", rows, t.nsecsElapsed() / 1e6);

    QString text;
    for (int i = 0; i < 100000; ++i) text += QStringLiteral("%1\t%2\r\n").arg(i * 0.01).arg(i % 1000);
    grid.SetMaxRows(1);
    grid.SetMaxRows(1 + 100000);
    grid.Activate(1, 1);
    t.restart();
    grid.PasteText(text);
    grid.SetMaxRows(grid.DataRowCount());
    std::printf("paste 100000 lines:          %8.1f ms (rows now %d)\n", t.nsecsElapsed() / 1e6, grid.MaxRows());

    t.restart();
    double sum = 0.0;
    for (int r = 1; r <= grid.MaxRows(); ++r) sum += GetCellDoubleOrDefault(grid, 2, r, 0.0);
    std::printf("read 100000 cells:           %8.1f ms (sum %.0f)\n", t.nsecsElapsed() / 1e6, sum);
    return 0;
}
