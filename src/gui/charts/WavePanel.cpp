/*
 * Shows one waveform as a grid of rows generated on demand: a row source holds the samples and the
 * time step, and the grid asks it for cell texts instead of storing them. Binding a grid creates
 * that source. Loading samples or running a row command then follows the same path: change the row
 * count, change the samples, refresh the times. The number of timed rows also tells real rows from
 * spare ones, so the times are refreshed only after the row count has settled. Row commands raise
 * the busy flag while they work and hand the resulting samples back to the caller.
 */
#include "charts/WavePanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <climits>
#include <cmath>

#include "charts/ColorChooser.h"
#include "controls/CellHelpers.h"
#include "controls/Dialogs.h"
#include "controls/QtText.h"
#include "platform/Numbers.h"

namespace {

const COLORREF kGridArea = MakeRgb(219, 255, 255);
const COLORREF kTimeColumn = MakeRgb(255, 255, 207);
const COLORREF kWhite = MakeRgb(255, 255, 255);
const COLORREF kDisabled = MakeRgb(160, 160, 160);

// Redraw of a grid off while the panel fills it, back on (one repaint) at the end.
class CRedrawOff {
public:
    // The earlier redraw state is remembered rather than assumed on, so a guard made while redraw
    // is already off leaves it off when it ends.
    explicit CRedrawOff(CSpread7& grid) : m_Grid(grid), m_Was(grid.Redraw()) { grid.SetRedraw(false); }
    ~CRedrawOff() { m_Grid.SetRedraw(m_Was); }
    CRedrawOff(const CRedrawOff&) = delete;
    CRedrawOff& operator=(const CRedrawOff&) = delete;

private:
    CSpread7& m_Grid;
    bool m_Was;
};

}  // namespace

// The data grid's rows, made from the samples when the grid asks for them: column 1 the time
// of the row, column 2 the sample. Writes to column 2 store the number the grid's text holds;
// the time column is the panel's to fill (FillTimeColumn).
class CWaveRows final : public ISpreadRowSource {
public:
    std::vector<double> Samples;  // one per grid row; +Infinity for an empty cell
    double Step = 0.0;
    int TimedRows = 0;  // rows 0 .. TimedRows-1 show their time

    QString Text(int row, int col) const override
    {
        if (row < 0 || static_cast<std::size_t>(row) >= Samples.size()) return QString();
        // Rows and columns count from 0 here, while the panel's grid calls count from 1. With a
        // step of 0.01, row 3 shows "0.03000". Adding 0.0 turns a negative zero into a plain zero,
        // so row 0 with a negative step does not show a minus sign.
        if (col == 0)
            return row < TimedRows ? QString::fromStdString(zplat::FormatFixed(row * Step + 0.0, 5)) : QString();
        if (col != 1) return QString();
        const double v = Samples[static_cast<std::size_t>(row)];
        return IsBlankSample(v) ? QString() : QString::fromStdString(zplat::FormatFixed(v, 6));
    }

    void SetText(int row, int col, const QString& text) override
    {
        if (col != 1 || row < 0 || static_cast<std::size_t>(row) >= Samples.size()) return;
        Samples[static_cast<std::size_t>(row)] = ValueOf(text);
    }

    void Resize(int rows) override
    {
        // New rows start blank and untimed: TimedRows can shrink here but does not grow until
        // FillTimeColumn runs.
        Samples.resize(static_cast<std::size_t>(std::max(0, rows)), kBlankSample);
        TimedRows = std::min(TimedRows, rows);
    }

    void InsertRows(int row, int count) override
    {
        const auto at = Samples.begin() + row;
        // The sample count stays the same: the blanks push the last `count` samples off the end.
        // The caller must therefore add that many rows first, or real samples are lost. `row` must
        // lie within the samples.
        Samples.insert(at, static_cast<std::size_t>(count), kBlankSample);
        Samples.resize(Samples.size() - static_cast<std::size_t>(count));
    }

    void DeleteRows(int row, int count) override
    {
        const auto at = Samples.begin() + row;
        // The block must lie wholly within the samples, since the end of the erased range is not
        // clamped. Blanks added at the end keep the row count unchanged until the grid is shrunk.
        Samples.erase(at, at + count);
        Samples.resize(Samples.size() + static_cast<std::size_t>(count), kBlankSample);
        // The rows below move up with their times: the last timed rows become empty.
        TimedRows -= std::max(0, std::min(TimedRows, row + count) - row);
    }

    int DataRows() const override
    {
        // Drops blank rows from the end, but stops at the timed rows, so a blank that already has
        // a time still counts. With 3 timed rows and 5 samples of which only the last is blank,
        // the result is 4.
        std::size_t last = Samples.size();
        while (last > static_cast<std::size_t>(TimedRows) && IsBlankSample(Samples[last - 1])) --last;
        return static_cast<int>(last);
    }

    // The number that the sample's cell text "%lf" reads as.
    static double ShownValue(double v)
    {
        double value = 0.0;
        return zplat::ParseDouble(zplat::FormatFixed(v, 6), value) ? value : 0.0;
    }

    // What a cell's text reads as: +Infinity when empty, its leading number, 0 when none.
    static double ValueOf(const QString& text)
    {
        // Only an exactly empty text is a blank sample. Text without a number becomes 0, which is
        // a real sample and is kept.
        if (text.isEmpty()) return kBlankSample;
        double value = 0.0;
        return zplat::ParseDouble(text.toStdString(), value) ? value : 0.0;
    }
};

bool ConfirmDeleteWave(const std::string& name, QWidget* parent)
{
    const QString text = U("「") + QString::fromStdString(name) + U("」を削除しますがよろしいですか？");
    return zgui::ShowMessage(text, zgui::MsgIcon::None, zgui::MsgButtons::YesNo, parent) == zgui::MsgResult::Yes;
}

CWavePanel::~CWavePanel()
{
    // The guarded pointer becomes null when the dialog is destroyed with its owner, and deleting
    // null does nothing, so the dialog is not deleted twice.
    delete m_AddDialog.data();
}

void CWavePanel::SetDataGrid(CSpread7* grid)
{
    m_DataGrid = grid;
    if (!grid) return;
    grid->SetMaxCols(2);
    // Binding a grid starts with a fresh, empty row source, so samples shown through an earlier
    // grid are not carried over. The grid and the panel share this one object, which is how
    // changes made in the grid reach GetSamples.
    m_Rows = std::make_shared<CWaveRows>();
    grid->SetRowSource(m_Rows);
    grid->SetColHeaderText(1, U("時間(sec)"));
    grid->SetColHeaderText(2, U("加速度(gal)"));
    grid->SetCellType(SSpreadBlock{1, -1, 1, -1}, CSpread7::TypeText);
    grid->SetLock(SSpreadBlock{1, -1, 1, -1}, true);
    grid->SetCellType(SSpreadBlock{2, -1, 2, -1}, CSpread7::TypeNumber);
    grid->SetNumberFormat(SSpreadBlock{2, -1, 2, -1}, -99999999.0, 99999999.0, 6);
    ColourGrids(grid->isEnabled());
}

void CWavePanel::SetPeakGrid(CSpread7* grid)
{
    m_PeakGrid = grid;
    if (!grid) return;
    grid->SetMaxCols(2);
    grid->SetMaxRows(2);
    grid->SetColHeaderText(1, U("最大"));
    grid->SetColHeaderText(2, U("最小"));
    grid->SetRowHeaderText(1, U("加速度(gal)"));
    grid->SetRowHeaderText(2, U("時間(sec)"));
    grid->SetCellType(SSpreadBlock{1, 1, 2, 2}, CSpread7::TypeText);
    grid->SetLock(SSpreadBlock{1, 1, 2, 2}, true);
    ColourGrids(grid->isEnabled());
}

// Runs at binding time as well as from EnableControls, so either grid may still be missing.
void CWavePanel::ColourGrids(bool enable)
{
    if (m_DataGrid) {
        CSpread7& g = *m_DataGrid;
        g.SetGrayAreaBackColor(enable ? kGridArea : kDisabled);
        g.SetLockBackColor(enable ? kTimeColumn : kDisabled);
        g.SetBackColor(SSpreadBlock{1, -1, 1, -1}, enable ? kTimeColumn : kDisabled);
        g.SetBackColor(SSpreadBlock{2, -1, 2, -1}, enable ? kWhite : kDisabled);
    }
    if (m_PeakGrid) {
        CSpread7& g = *m_PeakGrid;
        g.SetGrayAreaBackColor(enable ? kGridArea : kDisabled);
        g.SetLockBackColor(enable ? kTimeColumn : kDisabled);
        g.SetBackColor(SSpreadBlock{1, 1, 2, 2}, enable ? kTimeColumn : kDisabled);
    }
}

EGraphType CWavePanel::CheckedGraphType(EGraphType current) const
{
    // The array index is cast straight to the graph type, so the radios must be bound in the order
    // of the enumeration.
    for (int i = 0; i < kGraphTypeCount; ++i)
        if (GraphTypeRadios[i] && GraphTypeRadios[i]->isChecked()) return static_cast<EGraphType>(i);
    return current;
}

void CWavePanel::CheckGraphType(EGraphType type)
{
    if (QRadioButton* radio = GraphTypeRadios[static_cast<int>(type)]) radio->setChecked(true);
}

void CWavePanel::EnableControls(bool enable, bool& state)
{
    state = enable;
    // The radios are listed one by one, so a further graph type needs its own entry here. Unbound
    // controls are null and are skipped below.
    const QWidget* controls[] = {WaveSelector, TimeEdit, GraphTypeRadios[0], GraphTypeRadios[1],
                                 GraphTypeRadios[2], DeleteButton, GetCopyButton(),
                                 GetSettingsButton(), m_DataGrid, m_PeakGrid};
    for (const QWidget* w : controls)
        if (w) const_cast<QWidget*>(w)->setEnabled(enable);
    ColourGrids(enable);
}

void CWavePanel::ClearWave(bool& state)
{
    EnableControls(false, state);
    if (m_DataGrid) {
        // The guard puts back the previous value of Busy on leaving the scope, so nested
        // operations do not clear the flag early.
        const QScopedValueRollback<bool> busy(Busy, true);
        m_DataGrid->SetMaxRows(0);
    }
    ClearPeakValues();
}

int CWavePanel::ShowAddWaveDialog(const std::vector<std::string>& names, const std::string& baseName)
{
    // The dialog is kept between calls, so the list of names and the proposed name are set again
    // each time. With the base name "Wave" and two existing names it proposes "Wave3".
    if (!m_AddDialog) m_AddDialog = new CDlgSeismicWaveAdd(GetOwner());
    m_AddDialog->SetExistingNames(names);
    m_AddDialog->SetName(baseName + std::to_string(names.size() + 1));
    return m_AddDialog->DoModal();
}

std::string CWavePanel::GetNewWaveName() const
{
    return m_AddDialog ? m_AddDialog->GetName() : std::string();
}

bool CWavePanel::ValidateTimeStep()
{
    if (!TimeEdit) return true;
    // An empty edit, or a text that gives no positive step (0, ".", letters read as 0), is
    // no time step: samples 0 s apart have no spectrum and no time axis.
    const double step = TimeEdit->GetDouble();
    if (!TimeEdit->GetText().isEmpty() && std::isfinite(step) && step > 0.0) return true;
    TimeEdit->RefuseEntry(U("時間間隔の入力エラーです。"), GetOwner());
    return false;
}

bool CWavePanel::HoldsTimeStep(double stored) const
{
    if (!TimeEdit) return true;
    const QString text = TimeEdit->GetText();
    if (text.isEmpty()) return false;
    const int decimals = TimeEdit->Decimals > 0 ? TimeEdit->Decimals : 0;
    // Compares what the edit would display before comparing numbers. With 2 decimals a stored
    // 0.0125 displays as "0.01", and that text counts as unchanged although it reads as 0.01. The
    // numeric test below accepts other spellings, such as "0.010" for a stored 0.01.
    if (text == QString::fromStdString(zplat::FormatFixed(stored, decimals))) return true;
    return TimeEdit->GetDouble() == stored;
}

void CWavePanel::ClearPeakValues()
{
    if (!m_PeakGrid) return;
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 2; ++r) SetCellText(*m_PeakGrid, c, r, QString());
}

void CWavePanel::ShowPeakValues(double maximum, double maximumTime, double minimum, double minimumTime)
{
    if (!m_PeakGrid) return;
    // A wave without a usable sample has no peaks: the cells stay blank rather than "nan".
    auto put = [&](int col, int row, double v) {
        // The blank-number marker is finite, so it passes this test and is turned into an empty
        // cell by SetCellDouble.
        if (std::isfinite(v))
            SetCellDouble(*m_PeakGrid, col, row, 5, QString(), v);
        else
            SetCellText(*m_PeakGrid, col, row, QString());
    };
    put(1, 1, maximum);
    put(1, 2, maximumTime);
    put(2, 1, minimum);
    put(2, 2, minimumTime);
}

bool CWavePanel::IsPointInGrid(const QPoint& screenPoint) const
{
    if (!m_DataGrid || !m_DataGrid->isEnabled()) return false;
    // The rectangle is built in screen coordinates to match the point. A disabled grid has already
    // been ruled out, so no point counts as inside it.
    const QRect onScreen(m_DataGrid->mapToGlobal(QPoint(0, 0)), m_DataGrid->size());
    return onScreen.contains(screenPoint);
}

void CWavePanel::FillTimeColumn()
{
    if (!m_DataGrid || !m_Rows) return;
    const double step = TimeEdit ? TimeEdit->GetDouble() : 0.0;
    // An empty (or unreadable) edit gives no step: the times stay blank until one is entered.
    const bool known = std::isfinite(step) && step != kBlankDouble;
    m_Rows->Step = step;
    // No cell is written: the source works out each time from Step when asked. Rows up to
    // TimedRows also count as data in CWaveRows::DataRows, so call this only once the grid has its
    // final number of rows.
    m_Rows->TimedRows = known ? m_DataGrid->MaxRows() : 0;
    m_DataGrid->RowSourceChanged();
}

void CWavePanel::SetSamples(const std::vector<double>& samples)
{
    if (!m_DataGrid || !m_Rows) return;
    // Into the rows' own vector, whose memory a wave of the same length or less reuses.
    const std::size_t rows = std::min<std::size_t>(samples.size(), static_cast<std::size_t>(INT_MAX));
    m_Rows->Samples.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rows));
    ShowRows();
}

void CWavePanel::SetSamples(std::vector<double>&& samples)
{
    if (!m_DataGrid || !m_Rows) return;
    m_Rows->Samples = std::move(samples);
    if (m_Rows->Samples.size() > static_cast<std::size_t>(INT_MAX)) m_Rows->Samples.resize(INT_MAX);
    ShowRows();
}

void CWavePanel::ShowRows()
{
    CSpread7& g = *m_DataGrid;
    CRedrawOff quiet(g);
    // The rows' samples are in place before the grid grows to them.
    const int rows = static_cast<int>(m_Rows->Samples.size());
    g.SetMaxRows(rows);
    // The grid has the last word on its row count. Matching the vector to it keeps one sample per
    // row, with blanks for any rows added.
    m_Rows->Samples.resize(static_cast<std::size_t>(g.MaxRows()), kBlankSample);
    FillTimeColumn();
}

std::vector<double> CWavePanel::GetSamples() const
{
    std::vector<double> samples;
    if (!m_DataGrid || !m_Rows) return samples;
    // Each value as its cell's text reads: a row command keeps the samples as shown.
    samples.reserve(m_Rows->Samples.size());
    // Rounds through the cell text, so 0.1234564 comes back as 0.123456. Blanks are passed on
    // unchanged, because formatting infinity would not give an empty cell.
    for (const double v : m_Rows->Samples)
        samples.push_back(IsBlankSample(v) ? v : CWaveRows::ShownValue(v));
    return samples;
}

void CWavePanel::InsertRows(std::vector<double>& samples)
{
    if (!m_DataGrid) return;
    const QScopedValueRollback<bool> busy(Busy, true);
    CSpread7& g = *m_DataGrid;
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    GetSelectedBlock(g, c1, r1, c2, r2);
    const int count = r2 - r1 + 1;
    // Without a usable selection the grid stays as it is, but the caller still receives the
    // current samples.
    if (r1 < 1 || count < 1) {
        samples = GetSamples();
        return;
    }
    // The grid must grow before the insertion, because CWaveRows::InsertRows keeps the row count
    // and drops what is pushed off the end. With 5 rows and rows 2 to 3 selected, the grid grows
    // to 7, rows 2 and 3 become blank and the old rows 2 to 5 move to 4 to 7.
    g.SetMaxRows(g.MaxRows() + count);
    g.InsertRows(r1, count);
    samples = GetSamples();
    FillTimeColumn();
}

void CWavePanel::AppendRow(std::vector<double>& samples)
{
    if (!m_DataGrid) return;
    const QScopedValueRollback<bool> busy(Busy, true);
    CSpread7& g = *m_DataGrid;
    g.SetMaxRows(g.MaxRows() + 1);
    samples = GetSamples();
    // Gives the new blank row a time, which makes it count as a data row; otherwise a later trim
    // to the data rows could drop it.
    FillTimeColumn();
    g.Activate(2, g.MaxRows());
}

void CWavePanel::DeleteRows(std::vector<double>& samples)
{
    if (!m_DataGrid) return;
    const QScopedValueRollback<bool> busy(Busy, true);
    CSpread7& g = *m_DataGrid;
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    GetSelectedBlock(g, c1, r1, c2, r2);
    if (r1 >= 1 && r2 >= r1) g.DeleteRows(r1, r2 - r1 + 1);
    // Deleting leaves blank, untimed rows at the end, and this cuts them off. Deleting rows 2 to 3
    // of 5 timed rows leaves 3 timed rows followed by 2 blanks, so 3 rows remain.
    g.SetMaxRows(g.DataRowCount());
    if (g.MaxRows() > 0) {
        samples = GetSamples();
        FillTimeColumn();
        return;
    }
    // Nothing left: one row holding 0.
    g.SetMaxRows(1);
    samples = {0.0};
    SetSamples(samples);
    g.Activate(2, 1);
}

namespace {

// Rows a paste may add below the grid.
constexpr int kPasteRows = 100000;

}  // namespace

void CWavePanel::PasteRows(std::vector<double>& samples)
{
    if (!m_DataGrid) return;
    CSpread7::SPasteCount pasted;
    {
        const QScopedValueRollback<bool> busy(Busy, true);
        CSpread7& g = *m_DataGrid;
        g.SetMaxRows(g.MaxRows() + kPasteRows);
        pasted = g.ClipboardPaste();
        // Must come before FillTimeColumn: the spare rows are still untimed, so the blank ones are
        // not counted. If they were timed first, all the added rows would stay. Pasting 10 numbers
        // from row 46 of a 50-row grid leaves 55 rows.
        g.SetMaxRows(g.DataRowCount());
        samples = GetSamples();
        FillTimeColumn();
    }
    // Told outside the block above, so Busy is already back to its earlier value while the message
    // is open.
    TellRefusedPaste(pasted, GetOwner());
}

bool CWavePanel::RefusesPaste() const
{
    // Counts with the same number of spare rows as PasteRows adds, so that the check and the paste
    // agree on which values fit.
    return m_DataGrid && RefuseEmptyPaste(*m_DataGrid, GetOwner(), kPasteRows);
}

bool CWavePanel::ChooseCellColor(CSpread7& grid)
{
    // The cell's present background is the dialog's starting colour. Without a choice, neither the
    // cell nor the chart is touched.
    const std::optional<COLORREF> chosen = ChooseColor(GetOwner(), grid.BackColor(1, 1));
    if (!chosen) return false;
    SetCellBackColor(grid, 1, 1, *chosen);
    Repaint();
    return true;
}
