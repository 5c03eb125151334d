#pragma once
// Site-neighbour earthquake waveforms ("現場近隣地震波形"): every registered wave in a grid,
// where the user marks which are observed near the dam site (their response spectra become
// base-spectrum candidates) and which are drawn, in which colour. On entry the response
// spectra of the waves that have none yet are computed on a worker thread.

#include <memory>
#include <string>
#include <vector>

#include "charts/ChartPanel.h"
#include "controls/ProgressDialogs.h"
#include "pages/ChartPage.h"
#include "shell/PageIds.h"

class CExpButton;
class CSpread7;
class QLabel;
class QPushButton;

class CFrmDamsiteWave : public CChartPage {
    Q_OBJECT
public:
    explicit CFrmDamsiteWave(QWidget* parent = nullptr);

    void InitPage() override;
    bool CanEnterPage() override;

    void OnHelp();
    void OnShowAll() { SetAllShown(true); }
    void OnHideAll() { SetAllShown(false); }
    void OnUseAll() { SetAllUsed(true); }
    void OnUseNone();
    void OnGridClick(int col, int row);
    void OnGridButtonClicked(int col, int row, int state);

    // The series the chart draws (one per shown wave, or the placeholder point).
    std::vector<CChartSeries> BuildSeries() const;

    bool GridsReady = true;
    // Pause of the worker before it reports (shorter in tests).
    SWorkerSettings WorkerSettings;
    // Number of spectrum jobs run so far.
    int JobsRun = 0;

    CExpButton* HelpButton = nullptr;
    QPushButton* ShowAllButton = nullptr;
    QPushButton* HideAllButton = nullptr;
    QPushButton* UseAllButton = nullptr;
    QPushButton* UseNoneButton = nullptr;
    CSpread7* Grid = nullptr;
    QLabel* GraphTitle = nullptr;
    QWidget* ChartFrame = nullptr;
    CExpButton* CopyButton = nullptr;
    CExpButton* SettingsButton = nullptr;
    CChartPanel Chart;
    std::unique_ptr<CDlgNowCalcAccSpec> ProgressDialog;

protected:
    // The page's chart record.
    CWaveRecord* ChartRecord() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetAllShown(bool shown);
    void SetAllUsed(bool used);
    void WriteCheck(int col, int row, bool ticked);
    std::string RowName(int row) const;
    void ComputeMissingSpectra();
};
