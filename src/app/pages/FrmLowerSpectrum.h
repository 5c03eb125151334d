#pragma once
// Lower-limit spectrum ("下限スペクトル"): the lower-limit spectra of the program's table, one
// of which is ticked as the one in use; the chart shows it. Choosing another one while the
// base spectrum is a lower-limit spectrum asks first and then discards the base choice.

#include <string>

#include "charts/ChartPanel.h"
#include "pages/ChartPage.h"
#include "shell/PageIds.h"

class CExpButton;
class CSpread7;
class QLabel;

class CFrmLowerSpectrum : public CChartPage {
    Q_OBJECT
public:
    explicit CFrmLowerSpectrum(QWidget* parent = nullptr);

    void InitPage() override;
    void RefreshPage() override;

    void OnHelp();
    // Check cell of the list clicked (column 3 selects the row).
    void OnLowerGridButtonClicked(int col, int row, int state);
    // Zero-based index of the first row whose name is SelectionName; the list size when none.
    int FindSelectionRow() const;
    // Makes the row (from 1) the selected lower-limit spectrum.
    void SelectLowerLimitRow(int row);

    std::string SelectionName;
    bool GridsReady = false;

    CExpButton* HelpButton = nullptr;
    CSpread7* Grid = nullptr;
    QLabel* GraphTitle = nullptr;
    QWidget* ChartFrame = nullptr;
    CExpButton* CopyButton = nullptr;
    CExpButton* SettingsButton = nullptr;
    CChartPanel Chart;

protected:
    // The chart's settings are the second block of the selected spectrum; none while no row
    // is selected.
    CWaveRecord* ChartRecord() const override;
    ESettingsBlock SettingsBlock() const override { return ESettingsBlock::Second; }
    bool AnswersColorReset() const override { return true; }
    void paintEvent(QPaintEvent* event) override;

private:
    void WriteRows();
};
