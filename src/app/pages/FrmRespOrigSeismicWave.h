#pragma once
// Seed wave of the spectrum-adjustment mode: the one wave the mode adjusts (the first record
// of the document's waves), its name, time step and samples, and its chart.
#include <QPointer>

#include "charts/WavePanel.h"
#include "controls/ProgressDialogs.h"
#include "pages/ChartPage.h"
#include "shell/PageIds.h"

class QLabel;
class QPushButton;

class CFrmRespOrigSeismicWave : public CChartPage {
    Q_OBJECT
public:
    explicit CFrmRespOrigSeismicWave(QWidget* parent = nullptr);

    void InitPage() override;
    void RefreshPage() override;

    void OnWaveNameKillFocus();
    void OnReadWaveCsv();
    void OnTimeStepKillFocus();
    void OnGraphType();
    void OnGridChange(int col, int row);

    void OnGridInsertRows() override;
    void OnGridAppendRow() override;
    void OnGridDeleteRows() override;
    void OnGridPaste() override;
    bool& GridUpdating() override { return m_Wave.Busy; }

    EGraphType GraphType = EGraphType::TimeHistory;
    // How the spectrum job runs (tests drop the pause).
    SWorkerSettings WorkerSettings;
    CWavePanel& Wave() { return m_Wave; }
    CExpEdit* NameEdit() const { return m_NameEdit; }
    CExpEdit* TimeEdit() const { return m_TimeEdit; }
    QPushButton* ReadButton() const { return m_ReadButton; }

protected:
    // The mode's one wave, whose block the chart uses.
    CWaveRecord* ChartRecord() const override;
    bool AnswersColorReset() const override { return true; }
    void paintEvent(QPaintEvent* event) override;
    // The response spectrum of the wave shown, when the chart shows it and the wave holds none.
    bool ComputeShownSpectrum() override;

private:
    std::string WaveName() const;
    // The wave in the controls; `shown`, when given, is a copy of its samples made beforehand
    // (with a read) that the grid takes over.
    void ShowWave(const std::string& name, std::vector<double>* shown = nullptr);
    void ShowPeaks(const std::string& name);
    void StoreSamples(const std::string& name, const std::vector<double>& samples);
    void DiscardAdjustment();
    void AfterRowCommand(const std::vector<double>& samples);

    CWavePanel m_Wave;
    CDlgNowCalcAccSpec* m_SpectrumProgress = nullptr;
    CExpEdit* m_NameEdit = nullptr;
    CExpEdit* m_TimeEdit = nullptr;
    QPushButton* m_ReadButton = nullptr;
    CSpread7* m_DataGrid = nullptr;
    CSpread7* m_PeakGrid = nullptr;
    QLabel* m_Title = nullptr;
    QWidget* m_ChartFrame = nullptr;
    CExpButton* m_CopyButton = nullptr;
    CExpButton* m_SettingsButton = nullptr;
};
