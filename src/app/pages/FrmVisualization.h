#pragma once
// Results of the analysis-waveform mode: the adopted seed wave and its amplitude-adjusted
// wave as time histories, response spectra or Fourier spectra, and their CSV export.
#include <QPointer>

#include <string>
#include <vector>

#include "charts/WavePanel.h"
#include "controls/ProgressDialogs.h"
#include "pages/ResultPage.h"
#include "shell/PageIds.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CFrmVisualization : public CResultPage {
    Q_OBJECT
public:
    explicit CFrmVisualization(QWidget* parent = nullptr);

    void InitPage() override;
    bool CanEnterPage() override;
    void ReloadFromDocument() override { CanEnterPage(); }

    void OnExportSeedWave() override;
    void OnExportAdjustedWave() override;

    // The series the chart draws now (what the paint hands to the chart).
    std::vector<CChartSeries> BuildSeries() const;

    std::string SeedName;
    double SeedTimeStep = 0.0;
    // How the export's worker runs (tests drop the pause).
    SWorkerSettings WorkerSettings;

    CWavePanel Chart;
    QCheckBox* SeedCheck = nullptr;       // "原種波形"
    QCheckBox* AdjustedCheck = nullptr;   // "調整後波形"
    CSpread7* SeedColorGrid = nullptr;
    CSpread7* AdjustedColorGrid = nullptr;
    QLabel* ChartTitle = nullptr;
    QWidget* ChartFrame = nullptr;
    CExpButton* CopyButton = nullptr;
    CExpButton* SettingsButton = nullptr;
    QPushButton* ExportSeedButton = nullptr;
    QPushButton* ExportAdjustedButton = nullptr;

protected:
    // The page's chart record.
    CWaveRecord* ChartRecord() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The Fourier spectra of the waves the Fourier graph shows (on entry, when a box is ticked
    // or the graph type chosen), for the chart alone.
    bool ComputeShownSpectrum() override;
    // The first adopted record of the document's waves, or nullptr.
    const CWaveRecord* AdoptedRecord() const;
    void WriteValuesToControls();
};
