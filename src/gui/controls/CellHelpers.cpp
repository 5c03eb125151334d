/*
 * Reads and writes single grid cells by moving the grid's current cell and then using its text,
 * value or colour. Reading turns an empty text into a blank marker and writing turns that marker
 * back into the caller's blank text, so blanks survive a round trip. The paste functions work as a
 * pair around the paste itself: one stops a paste that would take nothing, the other reports the
 * values left out.
 */
#include "controls/CellHelpers.h"

#include <climits>
#include <string>

#include <QApplication>
#include <QClipboard>

#include "controls/Dialogs.h"
#include "platform/Numbers.h"

namespace {

// The grid's current cell stays at this position afterwards, so code that relies on the current
// cell must set it again.
QString CurrentText(CSpread7& grid, int col, int row)
{
    grid.SetRow(row);
    grid.SetCol(col);
    return grid.GetText();
}

}  // namespace

QString GetCellText(CSpread7& grid, int col, int row)
{
    return CurrentText(grid, col, row);
}

double GetCellDoubleOrDefault(CSpread7& grid, int col, int row, double defaultValue)
{
    const QString text = CurrentText(grid, col, row);
    // Empty text and unreadable text differ: the first gives the caller's default, the second
    // gives 0.
    if (text.isEmpty()) return defaultValue;
    double value = 0.0;
    if (!zplat::ParseDouble(text.toStdString(), value)) return 0.0;
    return value;
}

double GetCellDouble(CSpread7& grid, int col, int row)
{
    return GetCellDoubleOrDefault(grid, col, row, kBlankDouble);
}

int GetCellInt(CSpread7& grid, int row)
{
    QString text = CurrentText(grid, 1, row);
    // Removes thousands separators, so "1,234" reads as 1234.
    text.remove(u',');
    if (text.isEmpty()) return kBlankInt;
    const std::string s = text.toStdString();
    int value = 0;
    if (zplat::ParseInt(s, value)) return value;
    // Digits beyond the int range saturate as the C runtime does; no number reads as 0.
    const QString t = text.trimmed();
    const bool negative = t.startsWith(u'-');
    const qsizetype first = (negative || t.startsWith(u'+')) ? 1 : 0;
    // Reached when parsing failed. A digit after the optional sign means the number was too large:
    // "99999999999" gives INT_MAX. The length test covers a lone sign, which falls through to 0.
    if (first < t.size() && t[first] >= u'0' && t[first] <= u'9') return negative ? INT_MIN : INT_MAX;
    return 0;
}

void SetCellText(CSpread7& grid, int col, int row, const QString& text)
{
    grid.SetRow(row);
    grid.SetCol(col);
    grid.SetText(text);
}

void SetCellDouble(CSpread7& grid, int col, int row, int decimals, const QString& blank, double value)
{
    // An exact comparison, so only the marker itself counts as blank and nearby values are written
    // as numbers.
    if (value == kBlankDouble) {
        SetCellText(grid, col, row, blank);
        return;
    }
    SetCellText(grid, col, row, QString::fromStdString(zplat::FormatFixed(value, decimals)));
}

void SetCellInt(CSpread7& grid, int row, int value, const QString& blank)
{
    SetCellText(grid, 1, row, value == kBlankInt ? blank : QString::number(value));
}

void SetCellCheck(CSpread7& grid, int col, int row, int ticked)
{
    grid.SetRow(row);
    grid.SetCol(col);
    grid.SetValue(ticked == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void SetCellBackColor(CSpread7& grid, int col, int row, COLORREF color)
{
    grid.SetRow(row);
    grid.SetCol(col);
    grid.SetBackColor(col, row, color);
}

void GetSelectedBlock(CSpread7& grid, int& colMin, int& rowMin, int& colMax, int& rowMax)
{
    const SSpreadBlock b = grid.SelectedCells();
    // The two ends of a selection may come in either order: rows 8 and 3 become 3 to 8.
    colMin = std::min(b.Col, b.Col2);
    colMax = std::max(b.Col, b.Col2);
    rowMin = std::min(b.Row, b.Row2);
    rowMax = std::max(b.Row, b.Row2);
}

namespace {

const char* const kPasteHint = "（数値でない値や範囲外の値は貼り付けられません。小数点にカンマ（,）は使えません。）";

}  // namespace

bool RefuseEmptyPaste(const CSpread7& grid, QWidget* parent, int extraRows)
{
    const CSpread7::SPasteCount count = grid.CountPaste(QApplication::clipboard()->text(), extraRows);
    // One usable value is enough to let the paste go ahead; TellRefusedPaste can report the rest
    // afterwards.
    if (count.Taken > 0) return false;
    if (count.Refused == 0) return true;
    zgui::ShowInformation(QStringLiteral("貼り付けられる値がなかったため、何も貼り付けませんでした。\n\n") +
                              QString::fromUtf8(kPasteHint),
                          parent);
    return true;
}

void TellRefusedPaste(const CSpread7::SPasteCount& count, QWidget* parent)
{
    if (count.Refused == 0) return;
    zgui::ShowInformation(QStringLiteral("貼り付けられない値が%1個あったため、そのセルは元のままです。\n\n")
                                  .arg(count.Refused) +
                              QString::fromUtf8(kPasteHint),
                          parent);
}
