#pragma once
// Registration of the seed waveforms ("波形登録"): the waves of the project in a combo box,
// added by name or read from a waveform CSV file, deleted and renamed there; the time step
// and the samples of the selected wave edited in its data grid, its peaks, and its chart as
// time history, response spectrum or Fourier spectrum. Every change of a wave's data is
// guarded by the questions that may discard the base choice and the adjustments.

#include <functional>
#include <string>
#include <vector>

#include "charts/WavePanel.h"
#include "controls/ProgressDialogs.h"
#include "controls/Spread.h"
#include "pages/ChartPage.h"
#include "shell/PageIds.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class CExpButton;
class CExpEdit;
class CSpread7;

class CFrmOrigSeismicWave : public CChartPage {
    Q_OBJECT
public:
    explicit CFrmOrigSeismicWave(QWidget* parent = nullptr);

    void InitPage() override;
    void RefreshPage() override;

    // Handlers.
    void OnHelp();
    void OnAddWave();
    void OnReadWaveCsv();
    void OnDeleteWave();
    void OnWaveSelChange();
    // The combo box's edit text left (`reason`: how the focus went): a rename, or its refusal.
    void OnWaveNameKillFocus(Qt::FocusReason reason = Qt::OtherFocusReason);
    void OnTimeStepKillFocus();
    void OnGraphType(EGraphType type);
    void OnGridChange(int col, int row);

    // The data grid's row commands and the cut: the guard runs first, and nothing happens
    // while no wave is shown.
    void OnGridInsertRows() override;
    void OnGridAppendRow() override;
    void OnGridDeleteRows() override;
    void OnGridPaste() override;
    void OnGridCut() override;
    bool& GridUpdating() override { return Chart.Busy; }

    // The guard before a change of the selected wave's time step or samples (a typed cell is
    // guarded when its editor closes with another value): false refuses it.
    bool ConfirmWaveEdit();
    std::string GetSelectedWaveName();

    // Members bound to the controls.
    EGraphType GraphType = EGraphType::TimeHistory;
    int WaveIndex = 0;
    std::string CurrentName;
    bool WaveControlsEnabled = false;
    // How the spectrum job runs (tests drop the pause).
    SWorkerSettings WorkerSettings;

    // Controls (the tests drive them).
    CExpButton* HelpButton = nullptr;
    QComboBox* WaveCombo = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* ReadButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    CExpEdit* TimeStepEdit = nullptr;
    CSpread7* DataGrid = nullptr;
    CSpread7* PeakGrid = nullptr;
    QLabel* GraphTitle = nullptr;
    QWidget* ChartFrame = nullptr;
    CExpButton* CopyButton = nullptr;
    CExpButton* SettingsButton = nullptr;
    CWavePanel Chart;

protected:
    // The selected wave, whose block the chart uses; none while no wave is shown.
    CWaveRecord* ChartRecord() const override;
    bool AnswersColorReset() const override { return true; }
    // The grid menu only while a wave is shown; Enter also stays in the peak grid's editors.
    bool IsPointInDataGrid(const QPoint& screenPoint) const override;
    bool KeepsEnter(const QWidget* focus) const override;
    void paintEvent(QPaintEvent* event) override;
    // The response spectrum of the wave shown, when the chart shows it and the wave holds none.
    bool ComputeShownSpectrum() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateData(bool fromControls);
    // The wave in the controls; `shown`, when given, is a copy of its samples made beforehand
    // (with a read) that the grid takes over.
    void ShowWave(const std::string& name, std::vector<double>* shown = nullptr);
    void ShowPeaks(const std::string& name);
    void StoreSamples(const std::string& name, const std::vector<double>& samples);
    bool IsWaveAdjusted(const std::string& name) const;
    void ApplyTimeStep(const std::string& name);
    void DeleteWave(const std::string& name);
    // `shown`: as ShowWave's.
    void RegisterNewWave(const std::string& name, double timeStep, std::vector<double> samples,
                         std::vector<double>* shown = nullptr);
    void SelectEntry(const std::string& name);
    void RefillCombo();
    // The selected entry's text, without reading the other controls.
    std::string ShownWaveName() const;
    // The guard before a row command; true inside a cut that has passed it already.
    bool ConfirmRowCommand();
    // A row command of the wave panel after the guard; the samples it leaves are stored.
    void RunRowCommand(void (CWavePanel::*command)(std::vector<double>&));

    bool m_CutConfirmed = false;
    CDlgNowCalcAccSpec* m_SpectrumProgress = nullptr;
};
