#pragma once
// Distance-attenuation spectra of the faults: the formula, one row per fault segment with its
// earthquake type, colour and flags, the parameters of one segment and the chart of the two
// spectra of every shown segment (solid: shortest distance, dotted: equivalent distance).

#include <QDialog>
#include <memory>
#include <string>

#include "charts/ChartPanel.h"
#include "controls/Spread.h"
#include "pages/ChartPage.h"
#include "shell/PageIds.h"

class QLabel;
class QPushButton;
class CExpButton;
class CSpread7;

// "距離減衰式について": the formula of the dam distance attenuation, closed by "閉じる".
class CFrmMakeSeismicWave2Refer : public QDialog {
    Q_OBJECT
public:
    explicit CFrmMakeSeismicWave2Refer(QWidget* parent = nullptr);
};

class CFrmMakeSeismicWave2 : public CChartPage {
    Q_OBJECT
public:
    explicit CFrmMakeSeismicWave2(QWidget* parent = nullptr);
    ~CFrmMakeSeismicWave2() override;

    void InitPage() override;
    bool PreparePage() override;
    void RefreshPage() override { RefreshFaults(); }
    // Empties the grids when the document holds no fault; the number of faults.
    int RefreshFaults();

    // ---- handlers ----
    void OnFormulaHelp();
    void OnShowAll() { SetAllShown(true); }
    void OnHideAll() { SetAllShown(false); }
    void OnUseAll() { SetAllUsed(true); }
    void OnUseNone();
    void OnResetFaults();
    void OnFormulaGridButtonClicked(int col, int row, int state);
    void OnFaultGridClick(int col, int row);
    void OnFaultGridButtonClicked(int col, int row, int state);
    void OnFaultGridChange(int col, int row);
    void OnFaultGridChangeAsked(int col, int row, bool* refuse);
    void OnFaultGridLeaveCell(int col, int row, int newCol, int newRow, bool* cancel);
    // Copies the grid on which the menu was opened.
    void OnGridCopy() override;
    // Right click at a screen point: the copy menu on the fault and parameter grids, nothing
    // elsewhere (the chart has none); true when a menu was shown.
    bool ShowContextMenu(const QPoint& screenPoint) override;

    // ---- helpers ----
    void SelectFormulaRow(int row);
    void SetAllShown(bool shown);
    void SetAllUsed(bool used);
    bool IsFaultCurveBase() const;
    static int EarthquakeTypeIndex(const std::string& type);
    static std::vector<double> ParseDoubles(const std::vector<std::string>& texts);
    void ShowFaultParameters(int col, int row);
    // The fault and segment of a fault-grid row (1-based); false past the last segment.
    bool FindSegment(int row, int& fault, int& segment) const;
    // The chart's series as drawn by the paint.
    std::vector<CChartSeries> BuildSeries() const;

    // ---- controls ----
    CExpButton* FormulaHelpButton = nullptr;
    CSpread7* FormulaGrid = nullptr;
    QPushButton* ShowAllButton = nullptr;
    QPushButton* HideAllButton = nullptr;
    QPushButton* UseAllButton = nullptr;
    QPushButton* UseNoneButton = nullptr;
    CSpread7* FaultGrid = nullptr;
    CSpread7* ParameterGrid = nullptr;
    CExpButton* CopyButton = nullptr;
    CExpButton* SettingsButton = nullptr;
    QWidget* ChartFrame = nullptr;
    QPushButton* ResetFaultsButton = nullptr;

    CChartPanel Chart;
    bool GridsReady = true;
    bool CopyFaultGrid = false;
    bool CopyParameterGrid = false;

protected:
    // The page's chart record.
    CWaveRecord* ChartRecord() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RedrawChartNow();
    std::string RowLabel(int row) const;
};
