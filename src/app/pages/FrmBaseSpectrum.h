#pragma once
// Choice of the base spectrum among the response spectra of the site-neighbour waves, the
// distance-attenuation spectra of the used fault segments and the lower-limit spectrum.
#include <string>
#include <vector>

#include "charts/ChartPanel.h"
#include "controls/ProgressDialogs.h"
#include "pages/ChartPage.h"
#include "shell/PageIds.h"

class QLabel;
class QPushButton;

class CFrmBaseSpectrum : public CChartPage {
    Q_OBJECT
public:
    enum { ColNo = 1, ColLabel, ColArea, ColPeak, ColColor, ColShown, ColChosen };
    // Kinds returned by FindCandidate besides the page ids of the waves and the lower limit.
    static constexpr int kShortestCurve = 0;
    static constexpr int kEquivalentCurve = 1;

    explicit CFrmBaseSpectrum(QWidget* parent = nullptr);

    void InitPage() override;
    bool PreparePage() override;
    void ReloadFromDocument() override { PreparePage(); }

    void OnHelp();
    void SetAllCurvesShown(bool shown);
    void OnCandidateGridButtonClicked(int col, int row, int buttonDown);
    void OnCandidateGridClick(int col, int row);
    // Which candidate a label names: the wave page id, kShortestCurve or kEquivalentCurve
    // (with the fault and segment), the lower-limit page id, or -1.
    int FindCandidate(const std::string& label, int& fault, int& segment) const;
    void SelectBaseSpectrum(int row, const std::string& label);

    std::vector<CChartSeries> BuildSeries() const;

    bool GridsReady = false;
    int RowCount = 0;
    SWorkerSettings WorkerSettings;
    // Shown while the missing response spectra are computed.
    CDlgNowCalcAccSpec* SpectrumDialog = nullptr;

    CChartPanel Chart;
    CExpButton* HelpButton = nullptr;
    QPushButton* ShowAllButton = nullptr;
    QPushButton* HideAllButton = nullptr;
    CSpread7* CandidateGrid = nullptr;
    QLabel* ChartTitle = nullptr;
    QWidget* ChartFrame = nullptr;
    CExpButton* CopyButton = nullptr;
    CExpButton* SettingsButton = nullptr;

protected:
    // The page's chart record.
    CWaveRecord* ChartRecord() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void WriteShown(const std::string& label, bool shown);
    void SetTick(int row, int ticked);
};
