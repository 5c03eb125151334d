#pragma once
// What the result pages of both work modes share: the seed wave and its adjusted wave charted
// as time histories, response spectra or Fourier spectra, with the block "グラフに表示する波形"
// (a box that shows or hides each wave and a colour cell for each curve) and the graph-type
// radios. The boxes and colours are stored in the document (ShowSeedWave, ShowAdjustedWave,
// SeedWaveColor, AdjustedWaveColor), which marks it modified, and the chart is drawn again.
#include <functional>
#include <string>
#include <vector>

#include "charts/ChartPanel.h"
#include "pages/ChartPage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class CSpread7;
class CWavePanel;

class CResultPage : public CChartPage {
    Q_OBJECT
public:
    using CChartPage::CChartPage;

    void OnShowSeedWave();
    void OnShowAdjustedWave();
    void OnSeedColorCell(int col, int row);
    void OnAdjustedColorCell(int col, int row);
    void OnGraphType();
    virtual void OnExportSeedWave() = 0;
    virtual void OnExportAdjustedWave() = 0;

    // Members bound to the controls.
    int ShowSeedChecked = 1;
    int ShowAdjustedChecked = 1;
    EGraphType GraphType = EGraphType::TimeHistory;

protected:
    // The points of one wave on the result chart, where they are kept; none stands for none.
    struct SResultCurve {
        const std::vector<double>* Samples = nullptr;
        const std::vector<double>* Periods = nullptr;
        const std::vector<double>* Values = nullptr;
    };
    // The curves of the result chart, as the document's flags and colours ask: the seed wave
    // (ESeriesKind::SeedWave) while ShowSeedWave is 1, the adjusted wave
    // (ESeriesKind::AdjustedWave) while ShowAdjustedWave is 1,
    // both under the seed wave's name and time step; with neither, the placeholder that shows
    // the axes only. Each series takes only what the chart draws of it for GraphType: the
    // samples for a time history or a Fourier spectrum, the periods and values for a response
    // spectrum (a long record is not copied for a chart that does not draw it).
    std::vector<CChartSeries> ResultSeries(const std::string& name, double timeStep, SResultCurve seed,
                                           SResultCurve adjusted) const;

    // The chart the handlers redraw (its graph-type radios are read too) and its title; set by
    // the page's InitPage.
    void SetResultChart(CWavePanel* chart, QLabel* title)
    {
        m_WaveChart = chart;
        m_ChartTitle = title;
    }
    // The block "グラフに表示する波形": a box (checked) and a colour cell for the seed wave and
    // for the adjusted wave, connected to the handlers above, which read them. The page places
    // the group.
    struct SShownWaves {
        QGroupBox* Group = nullptr;
        QCheckBox* SeedCheck = nullptr;
        CSpread7* SeedColor = nullptr;
        QCheckBox* AdjustedCheck = nullptr;
        CSpread7* AdjustedColor = nullptr;
    };
    SShownWaves MakeShownWaves();
    // The boxes and the radios into the members.
    void TakeResultControls();
    // The colour cells show the document's colours.
    void ShowWaveColors();

private:
    void ChooseWaveColor(COLORREF CTessvanDoc::*colour, CSpread7& grid, int col, int row);
    // `store` writes into the document, which is then marked modified; the chart is redrawn.
    void StoreAndRedraw(const std::function<void(CTessvanDoc&)>& store);

    SShownWaves m_Shown;
    CWavePanel* m_WaveChart = nullptr;
    QLabel* m_ChartTitle = nullptr;
};
