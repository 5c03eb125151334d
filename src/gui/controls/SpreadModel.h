#pragma once
// Storage of the grid's cells and their formats (internal to CSpread7).
#include <QAbstractTableModel>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Values.h"

class CSpread7;
class ISpreadRowSource;

struct SCellFormat {
    std::optional<int> Type;
    std::optional<double> Lowest;
    std::optional<double> Highest;
    std::optional<int> Decimals;
    std::optional<QStringList> Items;
    std::optional<COLORREF> Back;
    std::optional<COLORREF> Fore;
    std::optional<bool> Locked;
    std::optional<bool> WordWrap;
};

struct SCell {
    QString Text;
    std::unique_ptr<SCellFormat> Format;
};

// The format a cell shows after its own, its column's and the grid's defaults.
struct SEffectiveFormat {
    int Type = 1;
    double Lowest = -99999999.0;
    double Highest = 99999999.0;
    int Decimals = 2;
    const QStringList* Items = nullptr;
    std::optional<COLORREF> Back;
    std::optional<COLORREF> Fore;
    bool Locked = false;
    bool WordWrap = false;
};

class CSpreadModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CSpreadModel(CSpread7* grid);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A grid that grows by more rows than this (a long record) tells its view of them in
    // steps of this many, the window painting between the steps; SetRows returns once the
    // view shows every row.
    static constexpr int kViewRowsAtOnce = 200000;
    // Whether some grid is between two such steps: work queued for later (a computation behind
    // a modal progress window) waits until the call that grows it is over.
    static bool AnyGrowing() { return s_growing > 0; }
    void SetRows(int rows);
    void SetCols(int cols);
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }

    // 0-based access.
    QString RawText(int r, int c) const;
    void SetRawText(int r, int c, const QString& text);
    SEffectiveFormat Format(int r, int c) const;
    // Applies `apply` to the format of every cell of the 0-based block; -1 bounds mean all.
    template <typename F>
    void EditFormat(int c1, int r1, int c2, int r2, F apply);

    void InsertRows(int r, int count);
    void DeleteRows(int r, int count);
    int LastDataRow() const;
    void Changed(int r1, int c1, int r2, int c2);
    void ChangedAll();
    void SetSource(std::shared_ptr<ISpreadRowSource> source);

    COLORREF LockBack = 0;
    bool HasLockBack = false;
    bool Silent = false;  // redraw off: no change signals until switched back on

private:
    SCell* CellForWrite(int r, int c);
    const SCell* CellAt(int r, int c) const;

    CSpread7* m_grid;
    std::shared_ptr<ISpreadRowSource> m_source;  // keeps the texts when set
    void ShowRowsToView();

    static inline int s_growing = 0;

    int m_rows = 0;
    int m_viewRows = 0;  // rows the view knows of (rowCount); below m_rows only while growing
    int m_cols = 0;
    // Per row up to the last row written (format or text); rows beyond it are empty, so a
    // grid of many rows costs nothing for the rows nobody wrote.
    std::vector<std::vector<SCell>> m_cells;
    std::vector<SCellFormat> m_colFormats;      // per column
};

template <typename F>
void CSpreadModel::EditFormat(int c1, int r1, int c2, int r2, F apply)
{
    const bool allRows = r1 < 0;
    const bool allCols = c1 < 0;
    const int cFirst = allCols ? 0 : std::max(0, c1);
    const int cLast = allCols ? m_cols - 1 : std::min(m_cols - 1, c2);
    if (allRows) {
        // Whole columns: the column format, and the cells' own values of it are dropped.
        for (int c = cFirst; c <= cLast; ++c) {
            apply(m_colFormats[static_cast<std::size_t>(c)]);
            for (auto& row : m_cells) {
                if (static_cast<int>(row.size()) > c && row[static_cast<std::size_t>(c)].Format) {
                    SCellFormat probe;
                    apply(probe);
                    SCellFormat& own = *row[static_cast<std::size_t>(c)].Format;
                    if (probe.Type) own.Type.reset();
                    if (probe.Lowest) own.Lowest.reset();
                    if (probe.Highest) own.Highest.reset();
                    if (probe.Decimals) own.Decimals.reset();
                    if (probe.Items) own.Items.reset();
                    if (probe.Back) own.Back.reset();
                    if (probe.Fore) own.Fore.reset();
                    if (probe.Locked) own.Locked.reset();
                    if (probe.WordWrap) own.WordWrap.reset();
                }
            }
        }
        Changed(0, cFirst, m_rows - 1, cLast);
        return;
    }
    const int rFirst = std::max(0, r1);
    const int rLast = std::min(m_rows - 1, r2);
    for (int r = rFirst; r <= rLast; ++r) {
        for (int c = cFirst; c <= cLast; ++c) {
            SCell* cell = CellForWrite(r, c);
            if (cell == nullptr) continue;
            if (!cell->Format) cell->Format = std::make_unique<SCellFormat>();
            apply(*cell->Format);
        }
    }
    if (rFirst <= rLast && cFirst <= cLast) Changed(rFirst, cFirst, rLast, cLast);
}
