#pragma once
// The chart panel with the controls through which a page shows and edits one acceleration
// waveform: wave selector, time-interval edit, the two-column data grid of the samples, the
// 2 x 2 grid of peak values, the graph-type radio buttons and the new-wave dialog. The panel
// never touches the document: every operation that changes the samples hands them back to
// the page, which stores them.
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "charts/ChartPanel.h"
#include "charts/DlgSeismicWaveAdd.h"
#include "controls/ExpEdit.h"
#include "controls/Spread.h"

class QAbstractButton;
class QComboBox;
class CWaveRows;
class QRadioButton;

// Asks "「name」を削除しますがよろしいですか？" (Yes/No, no icon) over the parent; true for Yes.
bool ConfirmDeleteWave(const std::string& name, QWidget* parent = nullptr);

class CWavePanel : public CChartPanel {
public:
    CWavePanel() = default;
    ~CWavePanel() override;

    // Control slots, bound by the page; an empty slot is skipped. The two grids are given
    // their columns, headers, cell types and colours when bound.
    void SetDataGrid(CSpread7* grid);
    void SetPeakGrid(CSpread7* grid);
    CSpread7* GetDataGrid() const { return m_DataGrid; }
    CSpread7* GetPeakGrid() const { return m_PeakGrid; }
    QPointer<QComboBox> WaveSelector;
    QPointer<QAbstractButton> DeleteButton;
    QPointer<CExpEdit> TimeEdit;
    QPointer<QRadioButton> GraphTypeRadios[kGraphTypeCount];  // in the order of EGraphType
    QPointer<QWidget> ChartCaption;
    // The graph type whose radio is checked; `current` when none is.
    EGraphType CheckedGraphType(EGraphType current) const;
    // Checks the radio of the graph type.
    void CheckGraphType(EGraphType type);

    // Set while the panel itself changes the data grid's rows; the page's cell-change
    // handler returns at once while it is set.
    bool Busy = false;

    // Enables or disables every bound control and the chart buttons, colours the grids and
    // writes the flag.
    void EnableControls(bool enable, bool& state);
    // Disables the controls, removes every row of the data grid and blanks the peak grid.
    void ClearWave(bool& state);

    // The new-wave dialog proposing base name + (number of names + 1): 1 for OK, 2 for Cancel.
    // The dialog belongs to the panel's owner (the page) and opens centred on it.
    int ShowAddWaveDialog(const std::vector<std::string>& names, const std::string& baseName);
    // The name accepted by the last OK of the new-wave dialog.
    std::string GetNewWaveName() const;
    CDlgSeismicWaveAdd* AddWaveDialog() const { return m_AddDialog.data(); }

    // False, with "時間間隔の入力エラーです。", the edit's earlier text put back and the focus
    // in the edit, when the time edit is empty or holds no positive step.
    bool ValidateTimeStep();
    // Whether the time edit still holds `stored`: its text is the one the edit shows for that
    // step, or reads as exactly that step. A step finer than the edit's decimals thus survives
    // the focus passing through.
    bool HoldsTimeStep(double stored) const;

    void ClearPeakValues();
    void ShowPeakValues(double maximum, double maximumTime, double minimum, double minimumTime);
    // Whether a screen point lies on the enabled data grid (context menus).
    bool IsPointInGrid(const QPoint& screenPoint) const;

    // Column 1 of every row: (row - 1) x the time edit's step, 5 decimals; blank while the
    // edit holds no step.
    void FillTimeColumn();
    // The data grid shows one row per sample: "%lf" (6 decimals), blank for a blank sample.
    // The grid reads its rows from the panel's copy of the samples when it shows them, so a
    // long record costs no more to show than a short one.
    void SetSamples(const std::vector<double>& samples);
    // The same with a copy the caller has made beforehand (a read's worker makes it): the
    // panel keeps it, so a long record is not copied on the UI thread.
    void SetSamples(std::vector<double>&& samples);
    // The samples as the grid shows them (to its 6 decimals); +Infinity for a blank cell.
    std::vector<double> GetSamples() const;

    // Row commands on the selected block; each hands back the samples as they now stand.
    void InsertRows(std::vector<double>& samples);
    void AppendRow(std::vector<double>& samples);
    void DeleteRows(std::vector<double>& samples);
    // Pastes the clipboard from the selected cell on, the grid growing by as many rows as the
    // text holds; then says how many values it could not take.
    void PasteRows(std::vector<double>& samples);
    // A paste of the clipboard that would take no value (an empty clipboard, or text that
    // holds no number): says that nothing is pasted, if there was text, and returns true
    // (the page then asks and changes nothing).
    bool RefusesPaste() const;

    // Colour cell (1, 1) of a result page's grid: the colour dialog on its background; on OK
    // the colour is set, the chart redrawn and true returned.
    bool ChooseCellColor(CSpread7& grid);

private:
    void ColourGrids(bool enable);
    // The grid grows (or shrinks) to the rows' samples and shows them.
    void ShowRows();

    QPointer<CSpread7> m_DataGrid;
    std::shared_ptr<CWaveRows> m_Rows;  // the data grid's texts
    QPointer<CSpread7> m_PeakGrid;
    // A child of the owner, made on first use; the panel deletes it unless the owner has.
    QPointer<CDlgSeismicWaveAdd> m_AddDialog;
};
