#pragma once
// Amplitude adjustment of the seed waves: every registered wave with the area and peak of its
// response spectrum, the chosen base spectrum, the adoption of one seed wave and the fit of
// the adopted wave to the base spectrum on a worker thread.
#include <string>
#include <vector>

#include "charts/ChartPanel.h"
#include "controls/ProgressDialogs.h"
#include "pages/ChartPage.h"
#include "shell/PageIds.h"

class QLabel;
class QPushButton;

class CFrmAdjustSeismicWave : public CChartPage {
    Q_OBJECT
public:
    // Columns of the wave grid.
    enum { ColNo = 1, ColName, ColArea, ColPeak, ColColor, ColShown, ColAdopted, ColAdjust };
    // Columns of the base grid.
    enum { BaseColLabel = 1, BaseColArea, BaseColPeak, BaseColColor, BaseColShown };

    explicit CFrmAdjustSeismicWave(QWidget* parent = nullptr);

    void InitPage() override;
    bool CanEnterPage() override;
    void ReloadFromDocument() override { CanEnterPage(); }

    void OnHelp();
    void SetAllCurvesShown(bool shown);
    void OnWaveGridButtonClicked(int col, int row, int buttonDown);
    void OnWaveGridClick(int col, int row);
    void OnBaseGridButtonClicked(int col, int row, int buttonDown);
    void SetBaseCurveShownFlags(bool shown);

    // The series the chart draws now, base curve first.
    std::vector<CChartSeries> BuildSeries() const;

    CChartSeries BaseSeries;
    bool BaseCurveShown = true;
    double BaseArea = 0.0;
    double BasePeak = 0.0;
    bool GridsReady = false;
    // How the spectrum and adjustment workers are run (tests drop the pause).
    SWorkerSettings WorkerSettings;
    // Shown while the missing response spectra are computed on entry.
    CDlgNowCalcAccSpec* SpectrumDialog = nullptr;

    CChartPanel Chart;
    CExpButton* HelpButton = nullptr;
    QPushButton* ShowAllButton = nullptr;
    QPushButton* HideAllButton = nullptr;
    CSpread7* BaseGrid = nullptr;
    CSpread7* WaveGrid = nullptr;
    QLabel* ChartTitle = nullptr;
    QWidget* ChartFrame = nullptr;
    CExpButton* CopyButton = nullptr;
    CExpButton* SettingsButton = nullptr;

protected:
    // The page's chart record.
    CWaveRecord* ChartRecord() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ComputeMissingSpectra();
    void FindBaseSpectrum();
    void SetAdjustCellState(int row, bool unlocked);
    void WriteAreaAndPeak(int row, const std::vector<double>& periods,
                          const std::vector<double>& values);
    void RunAdjustment(int row, const std::string& name);
};
