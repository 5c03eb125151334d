#pragma once
// Target spectrum of the spectrum-adjustment mode: a name and a list of (period, response
// acceleration) points, typed in or read from a file, charted against period.
#include <cstddef>
#include <string>
#include <vector>

#include "charts/ChartPanel.h"
#include "controls/ExpEdit.h"
#include "pages/ChartPage.h"
#include "shell/PageIds.h"

class QPushButton;

class CFrmRespAdjustSpectrum : public CChartPage {
    Q_OBJECT
public:
    explicit CFrmRespAdjustSpectrum(QWidget* parent = nullptr);

    void InitPage() override;
    bool PreparePage() override;

    void ReadTargetSpectrumCsv();
    void OnTargetNameKillFocus();
    void OnGridChange(int col, int row);

    void OnGridInsertRows() override;
    void OnGridAppendRow() override;
    void OnGridDeleteRows() override;
    void OnGridPaste() override;

    void ReadSpectrumGrid(std::vector<double>& periods, std::vector<double>& values) const;
    void WriteSpectrumGrid(const std::vector<double>& periods, const std::vector<double>& values);
    void ClearSpectrumGrid();

    CExpEdit* NameEdit() const { return m_NameEdit; }
    CSpread7* Grid() const { return m_Grid; }
    QPushButton* ReadButton() const { return m_ReadButton; }

protected:
    // The target spectrum, whose block the chart uses; none before the page was prepared.
    CWaveRecord* ChartRecord() const override;
    bool AnswersColorReset() const override { return true; }
    void paintEvent(QPaintEvent* event) override;

private:
    void StoreTargetSpectrum(const std::vector<double>& periods, const std::vector<double>& values);
    void DiscardSeedAdjustment();
    void RereadAndStore();

    CChartPanel m_Chart;
    QPushButton* m_ReadButton = nullptr;
    CExpEdit* m_NameEdit = nullptr;
    CSpread7* m_Grid = nullptr;
    QWidget* m_ChartFrame = nullptr;
    CExpButton* m_CopyButton = nullptr;
    CExpButton* m_SettingsButton = nullptr;
};
