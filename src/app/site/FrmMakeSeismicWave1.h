#pragma once
// Fault search and fault distances: the site position, the map with the outlines of the fault
// segments found, the search mode and range, the search itself and one table of faults per
// search mode, whose equivalent hypocentral distances the user may edit.

#include <QPointer>
#include <memory>

#include "shell/PageIds.h"
#include "shell/WorkPage.h"
#include "site/FaultSearch.h"

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class CDlgNowGetFault;
class CExpButton;
class CExpEdit;
class CSpread7;

class CFrmMakeSeismicWave1 : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmMakeSeismicWave1(QWidget* parent = nullptr);
    ~CFrmMakeSeismicWave1() override;

    void InitPage() override;
    bool PreparePage() override;
    void RefreshPage() override;
    bool OnPageCommand(int commandId) override;
    void OnlineModeChanged() override;

    // ---- handlers ----
    void OnFetchFaults();
    void OnJshisParameters();
    void OnHelp();
    void OnExplainRanking();
    void OnCalcAttenuation();
    void OnSearchModeChanged();
    void OnRangeKillFocus();
    void OnFaultGridEditMode(CSpread7* grid, int col, int row, int mode, bool changed);
    // A typed distance about to change a cell: a row whose curve is the base spectrum asks first.
    void OnFaultGridChangeAsked(CSpread7* grid, int row, bool* refuse);
    void OnFaultGridChange(CSpread7* grid, int col, int row);
    // A wheel step at a screen point; true when it zoomed the map.
    bool OnMapWheel(int delta, const QPoint& screenPoint);
    // The right click at a screen point: on any of the four grids the menu "コピー", whose
    // command copies that grid's selection; false when no menu was shown.
    bool OnContextMenu(const QPoint& screenPoint);

    // Whether row `row` of a fault grid holds the segment whose curve is the chosen base spectrum.
    bool RowHoldsBaseCurve(CSpread7* grid, int row) const;

    // ---- controls ----
    CExpButton* HelpButton = nullptr;
    QFrame* MapFrame = nullptr;
    QRadioButton* RankingRadio = nullptr;
    QRadioButton* RangeRadio = nullptr;
    CExpButton* JshisButton = nullptr;
    CExpButton* ExplainButton = nullptr;
    CExpEdit* RangeEdit = nullptr;
    QPushButton* FetchButton = nullptr;
    QLabel* OfflineText = nullptr;
    CSpread7* SiteDegreeGrid = nullptr;
    CSpread7* SitePlaneGrid = nullptr;
    CSpread7* RankingGrid = nullptr;
    CSpread7* RangeGrid = nullptr;
    QLabel* MapNotice = nullptr;
    QPushButton* AttenuationButton = nullptr;

    // ---- state ----
    int SearchModeRadio = 0;
    double SiteLatitude = 0.0;
    double SiteLongitude = 0.0;
    double SavedCellValue = 0.01;
    bool FetchRunning = false;
    FaultSearchJob Job;
    CDlgNowGetFault* NowGetFaultDialog = nullptr;

    // Whether any segment's curve is the chosen base spectrum; `name` gets the fault of the
    // last such segment.
    bool FindChosenFaultCurve(std::string& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // `resetBase`: the user agreed to give up the base spectrum chosen among the old faults.
    void RunFaultFetchThread(bool resetBase);
    // The offline notice and the fetch button follow the online state.
    void ShowOnlineState();
    void PaintMap(QPainter& painter);
    void PaintMapFrame(QPainter& painter);
    void FillFaultGrid(CSpread7& grid, bool ranking);

    struct SMap;
    std::unique_ptr<SMap> m_map;
};
