#pragma once
// Results of the spectrum-adjustment mode: entering the page fits the seed wave to the target
// spectrum (on a worker, behind the progress dialog) unless the wave already holds a result;
// the page charts the seed and adjusted waves and exports either as three CSV files. The seed
// wave's response spectrum, when missing, is computed by the spectrum job as soon as the chart
// shows it (on entry, when its box is ticked or the graph type chosen) or it is exported; the
// Fourier spectra of the waves shown are computed at the same moments, for the chart alone.
#include <string>
#include <vector>

#include "charts/WavePanel.h"
#include "controls/ProgressDialogs.h"
#include "pages/ResultPage.h"
#include "pages/SpectrumJob.h"
#include "shell/PageIds.h"

class QCheckBox;
class QLabel;
class QPushButton;

class CFrmRespVisualization : public CResultPage {
    Q_OBJECT
public:
    explicit CFrmRespVisualization(QWidget* parent = nullptr);

    void InitPage() override;
    bool CanEnterPage() override;
    void ReloadFromDocument() override { CanEnterPage(); }

    void OnExportSeedWave() override;
    void OnExportAdjustedWave() override;

    // How the workers run (tests shorten the pause).
    SWorkerSettings WorkerSettings;

    QCheckBox* SeedCheck() const { return m_SeedCheck; }
    QCheckBox* AdjustedCheck() const { return m_AdjustedCheck; }
    CSpread7* SeedColorGrid() const { return m_SeedColor; }
    CSpread7* AdjustedColorGrid() const { return m_AdjustedColor; }
    QPushButton* ExportSeedButton() const { return m_ExportSeed; }
    QPushButton* ExportAdjustedButton() const { return m_ExportAdjusted; }
    CWavePanel& Wave() { return m_Wave; }

protected:
    // The page's chart record.
    CWaveRecord* ChartRecord() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Export(bool adjusted);
    // The spectrum job for the seed wave when it has no response spectrum yet.
    bool ComputeSeedSpectrum();
    // The seed wave's spectrum while the chart shows it (its box ticked, the spectrum graph);
    // the Fourier spectra of the waves shown on the Fourier graph.
    bool ComputeShownSpectrum() override;
    // The series the chart draws now.
    std::vector<CChartSeries> ChartSeries() const;

    // The seed wave as the page took it at its last entry (blank samples as 0): what the chart
    // and the seed export show.
    std::string m_SeedName;
    double m_SeedTimeStep = 0.0;
    std::vector<double> m_SeedSamples;

    CWavePanel m_Wave;
    CDlgNowCalc* m_Progress = nullptr;
    CDlgNowCalcAccSpec* m_SpectrumProgress = nullptr;
    QCheckBox* m_SeedCheck = nullptr;
    QCheckBox* m_AdjustedCheck = nullptr;
    CSpread7* m_SeedColor = nullptr;
    CSpread7* m_AdjustedColor = nullptr;
    QPushButton* m_ExportSeed = nullptr;
    QPushButton* m_ExportAdjusted = nullptr;
    QLabel* m_Title = nullptr;
    QWidget* m_ChartFrame = nullptr;
    CExpButton* m_CopyButton = nullptr;
    CExpButton* m_SettingsButton = nullptr;
};
