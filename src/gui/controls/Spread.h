#pragma once
// The spreadsheet grid of every table in the program: text, number, check and list cells,
// locked cells, cell colours, a header of one or more rows (and columns) with spans, a corner
// text, spans in the body, clipboard copy/cut/paste as tab-separated text, and row insertion
// and deletion. Columns and rows count from 1; column 0 (or -1000) is the row header, row 0
// (or -1000) the column header.
//
// Notifications reach the owner only for what the user does (typing, clicking, moving the
// active cell, the clipboard methods); the program's own writes are silent.
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Values.h"

class CSpreadModel;
class CSpreadHeader;

// Cell texts that the grid's owner keeps instead of the grid: a grid of very many rows (a long
// record) then asks for a row's texts only when it shows or reads that row, and costs no
// memory per row. Rows and columns count from 0 here. Formats stay the grid's own.
class ISpreadRowSource {
public:
    virtual ~ISpreadRowSource() = default;
    virtual QString Text(int row, int col) const = 0;
    // The text the grid stores after its own rules (a number cell's text with its decimals).
    virtual void SetText(int row, int col, const QString& text) = 0;
    // The row count became `rows`; rows added at the end are empty.
    virtual void Resize(int rows) = 0;
    // `count` empty rows before `row`; the row count stays, the last rows leave at the bottom.
    virtual void InsertRows(int row, int count) = 0;
    // `count` rows from `row` removed; the row count stays, empty rows come in at the bottom.
    virtual void DeleteRows(int row, int count) = 0;
    // The number of rows up to the last one that holds any text.
    virtual int DataRows() const = 0;
};

// A rectangle of cells; -1 in both columns (or both rows) means whole rows (or columns).
struct SSpreadBlock {
    int Col = 0;
    int Row = 0;
    int Col2 = 0;
    int Row2 = 0;
};

class CSpread7 : public QTableView {
    Q_OBJECT
public:
    // Cell types (the grid's own numbering).
    static constexpr int TypeText = 1;
    static constexpr int TypeStatic = 5;
    static constexpr int TypeList = 8;
    static constexpr int TypeCheck = 10;
    static constexpr int TypeNumber = 13;
    static constexpr int kHeader = -1000;

    explicit CSpread7(QWidget* parent = nullptr);
    ~CSpread7() override;

    // Size.
    // A growth by hundreds of thousands of rows (a long record) is shown in steps, the window
    // painting and timers running between them (user input waits); the call returns with every
    // row shown. AnyGrowing tells whether some grid is between two such steps.
    void SetMaxRows(int rows);
    int MaxRows() const;
    static bool AnyGrowing();
    void SetMaxCols(int cols);
    int MaxCols() const;
    // Last row that holds any text (0 when none).
    int DataRowCount() const;
    // Texts kept by the owner (null: by the grid, as by default); the grid's texts so far are
    // dropped. The grid keeps the source as long as it uses it.
    void SetRowSource(std::shared_ptr<ISpreadRowSource> source);
    // The owner changed texts of its source behind the grid's back: shown rows are read again.
    void RowSourceChanged();

    // The current cell of the property-style access: a cell access sets the row, then the column.
    void SetRow(int row) { m_row = row; }
    void SetCol(int col) { m_col = col; }
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    QString GetText() const { return Text(m_col, m_row); }
    // "1" or "0" for a check cell, else the text.
    QString GetValue() const { return Value(m_col, m_row); }
    void SetText(const QString& text) { SetText(m_col, m_row, text); }
    void SetValue(const QString& value) { SetValue(m_col, m_row, value); }
    // Block mode: while on, the format setters below act on the block from (Col, Row) to
    // (Col2, Row2); otherwise on the current cell. -1 stands for whole rows or columns.
    void SetRow2(int row) { m_row2 = row; }
    void SetCol2(int col) { m_col2 = col; }
    void SetBlockMode(bool on) { m_blockMode = on; }
    bool BlockMode() const { return m_blockMode; }
    SSpreadBlock CurrentBlock() const
    {
        return m_blockMode ? SSpreadBlock{m_col, m_row, m_col2, m_row2} : SSpreadBlock{m_col, m_row, m_col, m_row};
    }
    void SetLock(bool locked) { SetLock(CurrentBlock(), locked); }
    void SetBackColor(COLORREF color) { SetBackColor(CurrentBlock(), color); }
    void SetForeColor(COLORREF color) { SetForeColor(CurrentBlock(), color); }
    void SetCellType(int type) { SetCellType(CurrentBlock(), type); }

    // Cells. Writing a number cell stores the number shown with the cell's decimals (an empty
    // or non-numeric text leaves it blank); writing a list cell chooses the item of that text.
    QString Text(int col, int row) const;
    void SetText(int col, int row, const QString& text);
    QString Value(int col, int row) const;
    void SetValue(int col, int row, const QString& value);
    int ListIndex(int col, int row) const;  // -1 when the text is none of the items
    void SetListIndex(int col, int row, int index);

    // Formats, on one cell or on a block (-1 for whole rows or columns). A format set on whole
    // columns also holds for rows added later.
    void SetCellType(const SSpreadBlock& block, int type);
    void SetCellType(int col, int row, int type) { SetCellType(SSpreadBlock{col, row, col, row}, type); }
    void SetNumberFormat(const SSpreadBlock& block, double lowest, double highest, int decimals);
    void SetListItems(const SSpreadBlock& block, const QStringList& items);
    void SetBackColor(const SSpreadBlock& block, COLORREF color);
    void SetBackColor(int col, int row, COLORREF color) { SetBackColor(SSpreadBlock{col, row, col, row}, color); }
    void SetForeColor(const SSpreadBlock& block, COLORREF color);
    void SetLock(const SSpreadBlock& block, bool locked);
    void SetLock(int col, int row, bool locked) { SetLock(SSpreadBlock{col, row, col, row}, locked); }
    // Text and static cells of the block show their text on as many lines as their column's
    // width needs (breaking between words, and between any two Japanese characters); each row
    // is as high as its tallest such text, and never lower than the default row height.
    void SetWordWrap(const SSpreadBlock& block, bool wrap);
    // Cells that act when clicked (a colour to choose, a row to pick): on the active one, Space,
    // Enter, F2 and Alt+Down are that click, so the keyboard reaches what the mouse does. Blocks
    // add up; -1 stands for whole rows or columns, as above.
    void SetClickCells(const SSpreadBlock& block);
    bool IsClickCell(int col, int row) const;
    int CellType(int col, int row) const;
    COLORREF BackColor(int col, int row) const;  // the colour the cell shows
    COLORREF ForeColor(int col, int row) const;
    bool Locked(int col, int row) const;
    int Decimals(int col, int row) const;
    bool WordWrap(int col, int row) const;

    // Colours of the grid.
    void SetLockBackColor(COLORREF color);  // locked cells show this background
    void SetGrayAreaBackColor(COLORREF color);  // the area beyond the cells
    COLORREF GrayAreaBackColor() const { return m_grayArea; }

    // Headers. `level` counts header rows (columns) from 1 at the top (left).
    void SetColHeaderRows(int levels);
    void SetRowHeaderCols(int levels);
    void SetColHeaderText(int col, const QString& text, int level = 1);
    void SetRowHeaderText(int row, const QString& text, int level = 1);
    QString ColHeaderText(int col, int level = 1) const;
    QString RowHeaderText(int row, int level = 1) const;
    void SpanColHeader(int col, int level, int cols, int levels);
    void SpanRowHeader(int row, int level, int rows, int levels);
    void SetCornerText(const QString& text);
    QString CornerText() const { return m_corner; }
    void SetColHeaderVisible(bool visible);
    void SetRowHeaderVisible(bool visible);
    void SetColWidth(int col, int pixels);
    // The column takes the width that the other columns leave in the grid's window, so that
    // the columns always fill the window and never need a horizontal scroll bar.
    void SetColStretch(int col);
    void SetRowHeight(int row, int pixels);
    // Body span (col, row, cols, rows).
    void AddCellSpan(int col, int row, int cols, int rows);

    // Redraw off while filling; on again repaints once.
    void SetRedraw(bool redraw);
    bool Redraw() const { return m_redraw; }

    // The cell editor. Set false from the editor-opened notification to refuse the editor, or at
    // any time to close it (keeping what was typed); true opens it on the active cell.
    void SetEditMode(bool edit);
    bool EditMode() const;
    // Closes an open cell editor, writing what was typed through the cell's own rules; false
    // when the cell refused the text (the cell keeps its value). True when no editor is open.
    bool CommitEdit();

    // Active cell (1-based) without notification.
    void Activate(int col, int row);
    int ActiveCol() const;
    int ActiveRow() const;

    // First selected block, -1 for whole rows or columns; the active cell when nothing is selected.
    SSpreadBlock SelectedBlock() const;
    // SelectedBlock with whole rows or columns given as their cells (1 to the count).
    SSpreadBlock SelectedCells() const;
    void SetSelection(int col, int row, int col2, int row2);

    // Rows. The row count stays: insertion pushes the last rows out, deletion adds empty rows
    // at the end.
    void InsertRows(int row, int count);
    void DeleteRows(int row, int count);

    // Clipboard: the selected block as tab-separated lines; cut copies and then empties the
    // unlocked cells; paste writes from the active cell on, dropping what falls outside the
    // grid and skipping locked cells. Cut and paste notify a change for every changed cell.
    void ClipboardCopy();
    void ClipboardCut();
    // What a paste did or would do: the cells it writes and the cells it refuses (a number
    // cell given no number or one outside its range, a list cell given an item not in its
    // list); a refused cell keeps its text.
    struct SPasteCount {
        int Taken = 0;
        int Refused = 0;
    };
    SPasteCount ClipboardPaste();
    // The same on a given text (what the clipboard methods use).
    QString CopyText() const;
    SPasteCount PasteText(const QString& text);
    // What PasteText would do, without doing it; `extraRows` counts rows that the caller adds
    // below the grid before pasting.
    SPasteCount CountPaste(const QString& text, int extraRows = 0) const;

signals:
    // A check cell clicked by the user: its new state (1 ticked, 0 not).
    void ButtonClicked(int col, int row, int buttonDown);
    // The user changed the content of a cell.
    void Change(int col, int row);
    // The user clicked a cell (0 for a header row or column).
    void Click(int col, int row);
    // The cell editor opens (mode 1) or closes (mode 0, `changeMade` when the text changed).
    void EditModeChanged(int col, int row, int mode, bool changeMade);
    // The user's edit is about to change the cell: its editor has closed with another text.
    // Set *refuse to keep the cell as it was (nothing else is notified). The owner asks what
    // a change costs here, once per edit and after the editor is gone, so that every key typed
    // goes into the cell and none of them can answer the question.
    void ChangeAsked(int col, int row, bool* refuse);
    // The user is about to move the active cell; set *cancel to keep it.
    void LeaveCell(int col, int row, int newCol, int newRow, bool* cancel);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void updateGeometries() override;

private:
    friend class CSpreadModel;
    friend class CSpreadDelegate;
    friend class CSpreadSelectionModel;

    // Writes the user's text into a cell by the rules of its type; true when it changed.
    bool UserWrite(int col, int row, const QString& text);
    // Whether the type of a cell takes the user's text (UserWrite refuses it otherwise).
    bool Accepts(int col, int row, const QString& text) const;
    // The cells a paste of `text` reaches, from the active cell or the selected block's first
    // cell on, row by row, up to row `lastRow`: `cell(col, row, text)` for each that is not
    // locked and lies within the columns.
    template <class CellFunction>
    void ForEachPasteCell(const QString& text, int lastRow, CellFunction&& cell) const;
    void ToggleCheck(int col, int row);
    void SelectHeaderRange(bool rows, int from, int to);
    void EnsureActiveCell();
    bool UserActing() const { return m_userActing > 0; }
    // Row heights of the 0-based rows after their word-wrapped texts.
    void FitRowHeights(int firstRow, int lastRow);
    // The editor of a list cell with its list open.
    void OpenList(const QModelIndex& index);
    // Tab from a cell editor walks the cells; past the last cell (Shift+Tab: before the
    // first) it would wrap round: true when `hint` is such a step, which leaves the grid.
    bool TabWouldWrap(QAbstractItemDelegate::EndEditHint hint);
    // The focus to the next (previous) control after the grid, as Tab does from any control.
    void LeaveByTab(bool forward);

    CSpreadModel* m_model;
    CSpreadHeader* m_colHeader;
    CSpreadHeader* m_rowHeader;
    int m_row = 1;
    int m_col = 1;
    int m_row2 = 1;
    int m_col2 = 1;
    bool m_blockMode = false;
    bool m_redraw = true;
    COLORREF m_grayArea;
    QString m_corner;
    int m_userActing = 0;
    bool m_editVeto = false;
    bool m_editChanged = false;
    bool m_writeRefused = false;
    bool m_inOpenNotification = false;
    QPersistentModelIndex m_editing;
    QString m_textBeforeEdit;
    QPersistentModelIndex m_pressed;
    bool m_pressedWasCurrent = false;
    bool m_wordWrapUsed = false;
    std::vector<SSpreadBlock> m_clickCells;  // 0-based bounds, -1 for all
    int m_headerAnchor = -1;
};
