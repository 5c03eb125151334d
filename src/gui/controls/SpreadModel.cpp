/*
 * Serves a grid's cell texts and formats to a Qt view. Texts live either in the model's own sparse
 * rows or in an attached row source, while formats stay in the model in both cases. Reads go
 * through CellAt, which allocates nothing, and writes through CellForWrite, which grows the
 * storage on demand. Format lays a cell's own settings over its column's, and data and flags are
 * answered from the result. Two row counts are kept: the real one bounds the access, the other is
 * what the view has been told so far. Edits end in Changed or ChangedAll, which stay quiet while
 * Silent is set.
 */
#include "controls/SpreadModel.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <algorithm>
#include <iterator>

#include "controls/Spread.h"

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c)));
}

const QString kEmpty;

}  // namespace

CSpreadModel::CSpreadModel(CSpread7* grid) : QAbstractTableModel(grid), m_grid(grid) {}

// Reports the rows already announced, not m_rows, so the view does not ask for rows ahead of their
// insert signal. A valid parent has no children because the table is flat.
int CSpreadModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_viewRows;
}

int CSpreadModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

// A null result means either out of range or not written yet; m_cells and its rows may both be
// shorter than the grid.
const SCell* CSpreadModel::CellAt(int r, int c) const
{
    if (r < 0 || r >= m_rows || c < 0 || c >= m_cols || r >= static_cast<int>(m_cells.size())) return nullptr;
    const auto& row = m_cells[static_cast<std::size_t>(r)];
    if (static_cast<int>(row.size()) <= c) return nullptr;
    return &row[static_cast<std::size_t>(c)];
}

SCell* CSpreadModel::CellForWrite(int r, int c)
{
    if (r < 0 || r >= m_rows || c < 0 || c >= m_cols) return nullptr;
    if (r >= static_cast<int>(m_cells.size())) m_cells.resize(static_cast<std::size_t>(r) + 1);
    auto& row = m_cells[static_cast<std::size_t>(r)];
    // An untouched row is empty and takes the full grid width on its first write. With 5 columns,
    // writing column 1 creates 5 cells.
    if (static_cast<int>(row.size()) <= c) row.resize(static_cast<std::size_t>(m_cols));
    return &row[static_cast<std::size_t>(c)];
}

QString CSpreadModel::RawText(int r, int c) const
{
    if (m_source != nullptr) {
        if (r < 0 || r >= m_rows || c < 0 || c >= m_cols) return kEmpty;
        return m_source->Text(r, c);
    }
    const SCell* cell = CellAt(r, c);
    return cell != nullptr ? cell->Text : kEmpty;
}

void CSpreadModel::SetRawText(int r, int c, const QString& text)
{
    if (m_source != nullptr) {
        if (r < 0 || r >= m_rows || c < 0 || c >= m_cols || m_source->Text(r, c) == text) return;
        m_source->SetText(r, c, text);
        Changed(r, c, r, c);
        return;
    }
    const SCell* existing = CellAt(r, c);
    // Clearing a cell that has no storage changes nothing, and returning here keeps the rows
    // sparse.
    if (existing == nullptr && text.isEmpty()) return;
    SCell* cell = CellForWrite(r, c);
    if (cell == nullptr || cell->Text == text) return;
    cell->Text = text;
    Changed(r, c, r, c);
}

void CSpreadModel::SetSource(std::shared_ptr<ISpreadRowSource> source)
{
    beginResetModel();
    m_source = std::move(source);
    // The texts are cleared but the cells stay, since their formats still apply over the source.
    // Detaching with null therefore leaves a blank grid.
    for (auto& row : m_cells)
        for (SCell& cell : row) cell.Text.clear();
    if (m_source != nullptr) m_source->Resize(m_rows);
    endResetModel();
}

// The cell is merged last, so it wins field by field: a column with Decimals 3 and a cell that
// sets just Locked give 3 and locked. Items points into the stored format and must not be kept
// across a format edit.
SEffectiveFormat CSpreadModel::Format(int r, int c) const
{
    SEffectiveFormat f;
    auto merge = [&f](const SCellFormat& s) {
        if (s.Type) f.Type = *s.Type;
        if (s.Lowest) f.Lowest = *s.Lowest;
        if (s.Highest) f.Highest = *s.Highest;
        if (s.Decimals) f.Decimals = *s.Decimals;
        if (s.Items) f.Items = &*s.Items;
        if (s.Back) f.Back = s.Back;
        if (s.Fore) f.Fore = s.Fore;
        if (s.Locked) f.Locked = *s.Locked;
        if (s.WordWrap) f.WordWrap = *s.WordWrap;
    };
    if (c >= 0 && c < m_cols) merge(m_colFormats[static_cast<std::size_t>(c)]);
    const SCell* cell = CellAt(r, c);
    if (cell != nullptr && cell->Format) merge(*cell->Format);
    return f;
}

QVariant CSpreadModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int r = index.row();
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // A check cell shows no text, yet its raw state is still available through EditRole.
        if (role == Qt::DisplayRole && Format(r, c).Type == CSpread7::TypeCheck) return QString();
        return RawText(r, c);
    }
    case Qt::BackgroundRole: {
        const SEffectiveFormat f = Format(r, c);
        // The lock colour takes precedence over a cell's or column's own background.
        if (f.Locked && HasLockBack) return QBrush(ToQColor(LockBack));
        if (f.Back) return QBrush(ToQColor(*f.Back));
        return QBrush(Qt::white);
    }
    case Qt::ForegroundRole: {
        const SEffectiveFormat f = Format(r, c);
        if (f.Fore) return QBrush(ToQColor(*f.Fore));
        return QBrush(Qt::black);
    }
    case Qt::TextAlignmentRole: {
        const int type = Format(r, c).Type;
        if (type == CSpread7::TypeNumber) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (type == CSpread7::TypeCheck) return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default: return {};
    }
}

Qt::ItemFlags CSpreadModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const SEffectiveFormat fmt = Format(index.row(), index.column());
    if (!fmt.Locked && fmt.Type != CSpread7::TypeCheck && fmt.Type != CSpread7::TypeStatic) f |= Qt::ItemIsEditable;
    return f;
}

void CSpreadModel::SetRows(int rows)
{
    rows = std::max(0, rows);
    if (rows == m_rows) return;
    if (rows > m_rows) {
        // The new count and the source's size must be in place before the view hears of the rows,
        // because it may read them at once.
        m_rows = rows;
        if (m_source != nullptr) m_source->Resize(rows);
        ShowRowsToView();
        return;
    }
    // False when a growth is still being announced and the new count lies above what the view
    // knows: at 400000 of 1000000 rows told, shrinking to 500000 removes nothing from the view.
    const bool viewLoses = rows < m_viewRows;
    if (viewLoses) beginRemoveRows(QModelIndex(), rows, m_viewRows - 1);
    if (static_cast<int>(m_cells.size()) > rows) m_cells.resize(static_cast<std::size_t>(rows));
    m_rows = rows;
    if (viewLoses) m_viewRows = rows;
    if (m_source != nullptr) m_source->Resize(rows);
    if (viewLoses) endRemoveRows();
}

void CSpreadModel::ShowRowsToView()
{
    // The row header keeps an entry per row: millions of rows told at once would hold the
    // window for a long moment. They are told in steps instead, and between two steps the
    // window paints and timers run (user input waits until the call is over). A call made
    // meanwhile may change the row count: each step reads it again.
    while (m_viewRows < m_rows) {
        // Growing from 0 to 500000 rows goes to 200000, 400000 and then 500000.
        const int to = m_viewRows + std::min(m_rows - m_viewRows, kViewRowsAtOnce);
        beginInsertRows(QModelIndex(), m_viewRows, to - 1);
        m_viewRows = to;
        endInsertRows();
        if (m_viewRows < m_rows) {
            // A counter rather than a flag, since events handled here may start another growth
            // inside this one.
            ++s_growing;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            --s_growing;
        }
    }
}

void CSpreadModel::SetCols(int cols)
{
    cols = std::max(0, cols);
    if (cols == m_cols) return;
    if (cols > m_cols) {
        beginInsertColumns(QModelIndex(), m_cols, cols - 1);
        m_colFormats.resize(static_cast<std::size_t>(cols));
        m_cols = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
        m_colFormats.resize(static_cast<std::size_t>(cols));
        // Cutting the stored rows keeps old cells from reappearing when the grid is widened again.
        for (auto& row : m_cells)
            if (static_cast<int>(row.size()) > cols) row.resize(static_cast<std::size_t>(cols));
        m_cols = cols;
        endRemoveColumns();
    }
}

void CSpreadModel::InsertRows(int r, int count)
{
    if (r < 0 || r >= m_rows || count <= 0) return;
    // With 10 rows, inserting 5 at row 8 is cut to 2.
    count = std::min(count, m_rows - r);
    // The row count stays: the last rows leave at the bottom.
    if (r < static_cast<int>(m_cells.size())) {
        std::vector<std::vector<SCell>> fresh(static_cast<std::size_t>(count));
        // The rows are moved in because SCell owns its format through a unique_ptr and cannot be
        // copied.
        m_cells.insert(m_cells.begin() + r, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        if (static_cast<int>(m_cells.size()) > m_rows) m_cells.resize(static_cast<std::size_t>(m_rows));
    }
    if (m_source != nullptr) m_source->InsertRows(r, count);
    ChangedAll();
}

void CSpreadModel::DeleteRows(int r, int count)
{
    if (r < 0 || r >= m_rows || count <= 0) return;
    count = std::min(count, m_rows - r);
    // Stored rows below move up and the bottom reads as empty, so m_rows needs no change.
    if (r < static_cast<int>(m_cells.size())) {
        const int end = std::min(r + count, static_cast<int>(m_cells.size()));
        m_cells.erase(m_cells.begin() + r, m_cells.begin() + end);
    }
    if (m_source != nullptr) m_source->DeleteRows(r, count);
    ChangedAll();
}

// Returns a count, that is the last row with text plus one, or 0 when there is none. Rows holding
// just formats do not count.
int CSpreadModel::LastDataRow() const
{
    if (m_source != nullptr) return std::clamp(m_source->DataRows(), 0, m_rows);
    for (int r = static_cast<int>(m_cells.size()) - 1; r >= 0; --r) {
        for (const SCell& cell : m_cells[static_cast<std::size_t>(r)])
            if (!cell.Text.isEmpty()) return r + 1;
    }
    return 0;
}

void CSpreadModel::Changed(int r1, int c1, int r2, int c2)
{
    r2 = std::min(r2, m_viewRows - 1);  // rows not yet shown are drawn as they come
    if (Silent || r1 > r2 || c1 > c2) return;
    emit dataChanged(index(r1, c1), index(r2, c2));
}

void CSpreadModel::ChangedAll()
{
    if (Silent || m_viewRows == 0 || m_cols == 0) return;
    emit dataChanged(index(0, 0), index(m_viewRows - 1, m_cols - 1));
}
