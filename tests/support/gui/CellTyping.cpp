/*
 * Simulated keys drive a grid in two halves, so a test can inspect the open editor between the
 * first character and the key that ends the edit.
 */
#include "gui/CellTyping.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/Spread.h"

namespace zentrel_test {

QWidget* OpenCellEditor(CSpread7& grid, int col, int row, const QString& first)
{
    grid.setFocus();
    grid.Activate(col, row);
    QTest::keyClicks(&grid, first);
    return grid.indexWidget(grid.currentIndex());
}

void FinishCellEdit(QWidget* editor, const QString& rest, Qt::Key endKey)
{
    QTest::keyClicks(editor, rest);
    QTest::keyClick(editor, endKey);
    QApplication::processEvents();  // the editor commits and closes on a queued call
}

void TypeIntoCell(CSpread7& grid, int col, int row, const QString& text, Qt::Key endKey)
{
    // For "125" the grid gets "1" and the editor "25"; an empty text sends the grid no key.
    QWidget* editor = OpenCellEditor(grid, col, row, text.left(1));
    ASSERT_NE(editor, nullptr);
    FinishCellEdit(editor, text.mid(1), endKey);
}

}  // namespace zentrel_test
