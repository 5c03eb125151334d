/*
 * Carries the controls of a result page into the document and from there into the chart. A click
 * is read by TakeResultControls, stored through StoreAndRedraw and followed by
 * EnsureSpectraAndRedraw. ResultSeries takes flags and colours from the document, not from the
 * controls, so a change has to be stored before the redraw. The page must have called both
 * MakeShownWaves and SetResultChart before the handlers can run.
 */
#include "pages/ResultPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "charts/WavePanel.h"
#include "controls/CellHelpers.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPageLayout.h"
#include "shell/PageIds.h"

CResultPage::SShownWaves CResultPage::MakeShownWaves()
{
    SShownWaves w;
    w.Group = new QGroupBox(QStringLiteral("グラフに表示する波形"), this);
    w.SeedCheck = new QCheckBox(QStringLiteral("原種波形"), w.Group);
    w.SeedCheck->setObjectName("SeedCheck");
    w.SeedColor = zlayout::MakeColorCellGrid(w.Group, "SeedColorGrid");
    w.AdjustedCheck = new QCheckBox(QStringLiteral("調整後波形"), w.Group);
    w.AdjustedCheck->setObjectName("AdjustedCheck");
    w.AdjustedColor = zlayout::MakeColorCellGrid(w.Group, "AdjustedColorGrid");
    // Both boxes start checked, like ShowSeedChecked and ShowAdjustedChecked. QCheckBox emits
    // clicked for a user's click and not for setChecked, so setting a box from code does not run
    // the handlers or mark the document modified.
    w.SeedCheck->setChecked(true);
    w.AdjustedCheck->setChecked(true);
    auto* rows = new QGridLayout(w.Group);
    rows->addWidget(w.SeedCheck, 0, 0);
    rows->addWidget(w.SeedColor, 0, 1);
    rows->addWidget(w.AdjustedCheck, 1, 0);
    rows->addWidget(w.AdjustedColor, 1, 1);
    rows->setColumnStretch(0, 1);
    connect(w.SeedCheck, &QCheckBox::clicked, this, &CResultPage::OnShowSeedWave);
    connect(w.AdjustedCheck, &QCheckBox::clicked, this, &CResultPage::OnShowAdjustedWave);
    connect(w.SeedColor, &CSpread7::Click, this, &CResultPage::OnSeedColorCell);
    connect(w.AdjustedColor, &CSpread7::Click, this, &CResultPage::OnAdjustedColorCell);
    // The handlers reach the controls through this copy of the pointers; the widgets themselves
    // belong to their Qt parents.
    m_Shown = w;
    return w;
}

void CResultPage::TakeResultControls()
{
    if (m_WaveChart == nullptr) return;  // before InitPage
    ShowSeedChecked = m_Shown.SeedCheck->isChecked() ? 1 : 0;
    ShowAdjustedChecked = m_Shown.AdjustedCheck->isChecked() ? 1 : 0;
    GraphType = m_WaveChart->CheckedGraphType(GraphType);
}

void CResultPage::ShowWaveColors()
{
    const CTessvanDoc* doc = GetDocument();
    // Without a document the cells keep the colours they have.
    if (doc == nullptr) return;
    SetCellBackColor(*m_Shown.SeedColor, 1, 1, doc->SeedWaveColor);
    SetCellBackColor(*m_Shown.AdjustedColor, 1, 1, doc->AdjustedWaveColor);
}

void CResultPage::OnShowSeedWave()
{
    TakeResultControls();
    // All controls were read above, but just this wave's flag goes to the document.
    StoreAndRedraw([this](CTessvanDoc& doc) { doc.ShowSeedWave = ShowSeedChecked; });
}

void CResultPage::OnShowAdjustedWave()
{
    TakeResultControls();
    StoreAndRedraw([this](CTessvanDoc& doc) { doc.ShowAdjustedWave = ShowAdjustedChecked; });
}

void CResultPage::OnSeedColorCell(int col, int row)
{
    ChooseWaveColor(&CTessvanDoc::SeedWaveColor, *m_Shown.SeedColor, col, row);
}

void CResultPage::OnAdjustedColorCell(int col, int row)
{
    ChooseWaveColor(&CTessvanDoc::AdjustedWaveColor, *m_Shown.AdjustedColor, col, row);
}

void CResultPage::ChooseWaveColor(COLORREF CTessvanDoc::*colour, CSpread7& grid, int col, int row)
{
    // Cells count from 1 and each colour grid has one that matters; a click elsewhere is ignored.
    if (col != 1 || row != 1) return;
    if (!m_WaveChart->ChooseCellColor(grid)) return;
    // The colour is read back from the cell, which ChooseCellColor has updated by the time it
    // returns true. The member pointer selects the seed or the adjusted colour of the document.
    StoreAndRedraw([colour, &grid](CTessvanDoc& doc) { doc.*colour = grid.BackColor(1, 1); });
}

void CResultPage::StoreAndRedraw(const std::function<void(CTessvanDoc&)>& store)
{
    if (CTessvanDoc* doc = GetDocument()) {
        store(*doc);
        doc->SetModifiedFlag(true);
    }
    // Runs even without a document, in which case nothing was stored.
    EnsureSpectraAndRedraw();
}

void CResultPage::OnGraphType()
{
    // The order matters: the title and the redraw both depend on the GraphType read here. The type
    // stays in the page and is not written to the document, so the document is not marked
    // modified.
    TakeResultControls();
    m_ChartTitle->setText(zlayout::GraphTitle(GraphType));
    EnsureSpectraAndRedraw();
}

std::vector<CChartSeries> CResultPage::ResultSeries(const std::string& name, double timeStep, SResultCurve seed,
                                                    SResultCurve adjusted) const
{
    std::vector<CChartSeries> list;
    const CTessvanDoc* doc = GetDocument();
    const auto add = [&](ESeriesKind kind, COLORREF colour, const SResultCurve& curve) {
        CChartSeries s;
        s.Kind = kind;
        s.Name = name;
        s.Color = colour;
        s.TimeStep = timeStep;
        // A null pointer leaves the vector of the series empty, so a wave without data still gives
        // a series with its kind and colour.
        const auto take = [](const std::vector<double>* from, std::vector<double>& to) {
            if (from != nullptr) to = *from;
        };
        if (GraphType == EGraphType::ResponseSpectrum) {
            take(curve.Periods, s.XValues);
            take(curve.Values, s.YValues);
        } else {
            // A Fourier graph takes this branch too: its series carry samples, from which the
            // spectrum is computed separately.
            take(curve.Samples, s.Samples);
        }
        list.push_back(std::move(s));
    };
    // Only the exact value 1 shows a wave. With ShowSeedWave 0 and ShowAdjustedWave 1 the list
    // holds the adjusted curve alone; with both at 1 the seed comes first.
    if (doc != nullptr && doc->ShowSeedWave == 1) add(ESeriesKind::SeedWave, doc->SeedWaveColor, seed);
    if (doc != nullptr && doc->ShowAdjustedWave == 1)
        add(ESeriesKind::AdjustedWave, doc->AdjustedWaveColor, adjusted);
    // Also reached when there is no document, so callers never get an empty list.
    if (list.empty()) list.push_back(EmptyChartSeries());
    return list;
}
