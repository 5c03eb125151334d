#pragma once
// Registration of the seed waveforms ("波形登録"): the waves of the project in a combo box,
// added by name or read from a waveform CSV file, deleted and renamed there; the time step
// and the samples of the selected wave edited in its data grid, its peaks, and its chart as
// time history, response spectrum or Fourier spectrum. Every change of a wave's data is
// guarded by the questions that may discard the base choice and the adjustments.

#include <string>
#include <vector>

#include "charts/GraphSettingsDialogs.h"
#include "charts/WavePanel.h"
#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class CExpButton;
class CExpEdit;
class CSpread7;

class CFrmOrigSeismicWave : public CWorkPage, public IGraphSettingsOwner {
    Q_OBJECT
public:
    // Commands of the grid's context menu and of the edit accelerators.
    enum : int {
        IdRowInsert = 32830,
        IdRowAppend = 32831,
        IdRowDelete = 32832,
        IdCellCut = 32833,
        IdCellCopy = 32834,
        IdCellPaste = 32835,
        IdGraphCopy = 32824,
    };

    explicit CFrmOrigSeismicWave(QWidget* parent = nullptr);

    void InitPage() override;
    void RefreshPage() override;
    bool OnPageCommand(int commandId) override;

    // Handlers.
    void OnHelp();
    void OnAddWave();
    void OnReadWaveCsv();
    void OnDeleteWave();
    void OnWaveSelChange();
    void OnWaveNameKillFocus();
    void OnTimeStepKillFocus();
    void OnGraphType(int type);
    void OnGridEditMode(int col, int row, int mode);
    void OnGridChange(int col, int row);
    // A row or clipboard command of the data grid (ids above); the guard runs first.
    void OnGridCommand(int commandId);
    void OnCopyChart();
    void OnEditGraphSettings();

    // Drawing settings of the selected wave (the settings dialog calls these).
    void ApplyGraphSettings(const CGraphSettings& block) override;
    void ResetGraphRange() override;
    void ResetGraphColors() override;

    // The guard before a change of the selected wave's time step or samples: false refuses it.
    bool ConfirmWaveEdit();
    std::string GetSelectedWaveName();

    // Members bound to the controls.
    int GraphType = 0;
    int WaveIndex = 0;
    std::string CurrentName;
    bool WaveControlsEnabled = false;

    // Controls (the tests drive them).
    CExpButton* HelpButton = nullptr;
    QComboBox* WaveCombo = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* ReadButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    CExpEdit* TimeStepEdit = nullptr;
    CSpread7* DataGrid = nullptr;
    CSpread7* PeakGrid = nullptr;
    QRadioButton* GraphRadios[3] = {nullptr, nullptr, nullptr};
    QLabel* GraphTitle = nullptr;
    QWidget* ChartFrame = nullptr;
    CExpButton* CopyButton = nullptr;
    CExpButton* SettingsButton = nullptr;
    CWavePanel Chart;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateData(bool fromControls);
    void ShowWave(const std::string& name);
    void ShowPeaks(const std::string& name);
    void StoreSamples(const std::string& name, const std::vector<double>& samples);
    bool IsWaveAdjusted(const std::string& name) const;
    void ApplyTimeStep(const std::string& name);
    void DeleteWave(const std::string& name);
    void RegisterNewWave(const std::string& name, double timeStep, const std::vector<double>& samples);
    void SelectEntry(const std::string& name);
    void RefillCombo();
    void ShowGridMenu(const QPoint& screenPoint);
};
