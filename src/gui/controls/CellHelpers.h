#pragma once
// Single-cell reads and writes of a grid with the empty-value conventions every table shares:
// -9e32 a blank number cell, INT_MIN a blank integer cell (and +Infinity, handed in as the
// default, a blank sample). Each access sets the grid's current row, then its column.
#include <QString>

#include "controls/Spread.h"
#include "platform/Values.h"

QString GetCellText(CSpread7& grid, int col, int row);
// kBlankDouble for an exactly empty text, else the leading decimal number (0 when none).
double GetCellDouble(CSpread7& grid, int col, int row);
// As GetCellDouble, with `defaultValue` for an empty text.
double GetCellDoubleOrDefault(CSpread7& grid, int col, int row, double defaultValue);
// Column 1: commas removed, then kBlankInt for an empty text, else the leading integer.
int GetCellInt(CSpread7& grid, int row);

void SetCellText(CSpread7& grid, int col, int row, const QString& text);
// `blank` for a value exactly kBlankDouble, else the value with `decimals` digits after the point.
void SetCellDouble(CSpread7& grid, int col, int row, int decimals, const QString& blank, double value);
// Column 1: `blank` for kBlankInt, else the decimal integer.
void SetCellInt(CSpread7& grid, int row, int value, const QString& blank);
// "1" when `ticked` is 1, "0" for any other value.
void SetCellCheck(CSpread7& grid, int col, int row, int ticked);
void SetCellBackColor(CSpread7& grid, int col, int row, COLORREF color);
// The first selected block, whole rows and columns expanded, each pair ordered.
void GetSelectedBlock(CSpread7& grid, int& colMin, int& rowMin, int& colMax, int& rowMax);

// Pasting the clipboard into a grid of numbers. A paste that would take no value at all (a
// text such as "1,5" for number cells, a decimal comma among them) pastes nothing:
// RefuseEmptyPaste says so and returns true, before the caller asks or changes anything;
// `extraRows` counts rows the caller adds below the grid for the paste. An empty clipboard
// pastes nothing either: true, without a word.
bool RefuseEmptyPaste(const CSpread7& grid, QWidget* parent, int extraRows = 0);
// After a paste: says how many values it could not take (their cells kept what they held).
void TellRefusedPaste(const CSpread7::SPasteCount& count, QWidget* parent);
