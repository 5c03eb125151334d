#pragma once
// Typing into a grid's cell as a user does: the first key, typed on the grid, opens the cell's
// editor with that character; the rest go into the editor, and a last key ends the edit.
#include <QString>
#include <Qt>

class CSpread7;
class QWidget;

namespace zentrel_test {

// Makes (col, row) the grid's active cell and types `first` on the grid; returns the editor
// that opened (nullptr if none did).
QWidget* OpenCellEditor(CSpread7& grid, int col, int row, const QString& first);

// Types `rest` into an open cell editor, then `endKey` (Enter commits, Escape leaves the cell
// as it was), and lets the editor close.
void FinishCellEdit(QWidget* editor, const QString& rest, Qt::Key endKey = Qt::Key_Return);

// Both: `text` typed into (col, row) and ended with `endKey`. Fails the test (fatally) when no
// editor opens.
void TypeIntoCell(CSpread7& grid, int col, int row, const QString& text, Qt::Key endKey = Qt::Key_Return);

}  // namespace zentrel_test
