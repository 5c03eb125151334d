/*
 * Shows the registered waves in a grid with two independent ticks, shown and used, and draws the
 * response spectra of the shown ones. CanEnterPage writes one row per wave in the order of the
 * document and then has missing spectra computed. Clicks are turned into a wave name through
 * RowName and stored in the document at once, and BuildSeries reads the document again at each
 * paint. Taking the use mark from the wave that is the current base spectrum needs the user's
 * consent and resets the base first.
 */
#include "pages/FrmDamsiteWave.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "charts/ColorChooser.h"
#include "controls/CellHelpers.h"
#include "controls/Dialogs.h"
#include "controls/ExpButton.h"
#include "controls/QtText.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPageLayout.h"
#include "pages/SpectrumJob.h"
#include "platform/Values.h"

CFrmDamsiteWave::CFrmDamsiteWave(QWidget* parent) : CChartPage(ID_PAGE_DAMSITE_WAVE, "DamsiteWave", parent)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(8);

    auto* top = new QHBoxLayout;
    HelpButton = zlayout::MakeHelpButton(this);
    top->addWidget(HelpButton, 0, Qt::AlignTop);
    top->addStretch(1);
    auto* buttons = new QGridLayout;
    buttons->setHorizontalSpacing(6);
    buttons->setVerticalSpacing(4);
    ShowAllButton = new QPushButton(U("全表示"), this);
    HideAllButton = new QPushButton(U("全非表示"), this);
    UseAllButton = new QPushButton(U("全て利用する"), this);
    UseNoneButton = new QPushButton(U("全て利用しない"), this);
    buttons->addWidget(ShowAllButton, 0, 0);
    buttons->addWidget(HideAllButton, 1, 0);
    buttons->addWidget(UseAllButton, 0, 1);
    buttons->addWidget(UseNoneButton, 1, 1);
    top->addLayout(buttons);
    root->addLayout(top);

    Grid = new CSpread7(this);
    Grid->setObjectName(QStringLiteral("siteWaves"));
    Grid->SetMaxCols(5);
    // The handlers address these columns by bare number: 2 is the name, 3 the colour, 4 shown and
    // 5 used. Changing the order here means changing them as well.
    const char* const headers[5] = {"No.", "現場近隣地震波形", "色", "表示", "利用する"};
    for (int c = 1; c <= 5; ++c) Grid->SetColHeaderText(c, U(headers[c - 1]));
    Grid->SetRowHeaderVisible(false);
    // The grid has no wave rows yet; a row of -1 makes the setting hold for the column instead of
    // for single cells.
    Grid->SetCellType(SSpreadBlock{1, -1, 2, -1}, CSpread7::TypeText);
    Grid->SetLock(SSpreadBlock{1, -1, 2, -1}, true);
    // The colour cells show their own background: static, not locked, never edited.
    Grid->SetCellType(SSpreadBlock{3, -1, 3, -1}, CSpread7::TypeStatic);
    Grid->SetClickCells(SSpreadBlock{3, -1, 3, -1});
    Grid->SetCellType(SSpreadBlock{4, -1, 5, -1}, CSpread7::TypeCheck);
    Grid->SetGrayAreaBackColor(MakeRgb(219, 255, 255));
    Grid->SetLockBackColor(MakeRgb(255, 255, 207));
    Grid->SetColWidth(1, 50);
    Grid->SetColWidth(2, 420);
    Grid->SetColWidth(3, 60);
    Grid->SetColWidth(4, 60);
    Grid->SetColWidth(5, 80);
    Grid->setFixedHeight(190);
    root->addWidget(Grid);

    const zlayout::SChartBlock chart = zlayout::MakeChartBlock(this, U("グラフ（周期－加速度応答スペクトル）"), false);
    chart.HandTo(GraphTitle, CopyButton, SettingsButton, ChartFrame);
    ChartFrame->setMinimumSize(480, 300);
    root->addLayout(chart.Layout, 1);

    connect(HelpButton, &QPushButton::clicked, this, &CFrmDamsiteWave::OnHelp);
    connect(ShowAllButton, &QPushButton::clicked, this, &CFrmDamsiteWave::OnShowAll);
    connect(HideAllButton, &QPushButton::clicked, this, &CFrmDamsiteWave::OnHideAll);
    connect(UseAllButton, &QPushButton::clicked, this, &CFrmDamsiteWave::OnUseAll);
    connect(UseNoneButton, &QPushButton::clicked, this, &CFrmDamsiteWave::OnUseNone);
    connect(Grid, &CSpread7::Click, this, &CFrmDamsiteWave::OnGridClick);
    connect(Grid, &CSpread7::ButtonClicked, this, &CFrmDamsiteWave::OnGridButtonClicked);
}

void CFrmDamsiteWave::InitPage()
{
    SetUpChartControls(Chart, ChartFrame, CopyButton, SettingsButton, EGraphDialog::BaseSpec);
    ProgressDialog = std::make_unique<CDlgNowCalcAccSpec>(this);
}

// The name in the grid is the key for the document's setters, which is why column 2 is locked
// against editing.
std::string CFrmDamsiteWave::RowName(int row) const { return Grid->Text(2, row).toStdString(); }

void CFrmDamsiteWave::WriteCheck(int col, int row, bool ticked) { SetCellCheck(*Grid, col, row, ticked ? 1 : 0); }

// Refuses entry, with a warning, when no wave is registered. Otherwise row n shows record n - 1,
// so with three waves the last record, index 2, is in row 3. The spectra are computed only after
// the grid is filled, and their outcome does not change the result.
bool CFrmDamsiteWave::CanEnterPage()
{
    CTessvanDoc* doc = GetDocument();
    if (doc->Waves.Size() == 0) {
        zgui::ShowWarning(U("「波形登録」で波形を登録してください。"), this);
        return false;
    }
    Grid->SetMaxRows(0);
    Grid->SetMaxRows(static_cast<int>(doc->Waves.Size()));
    int row = 1;
    for (const CWaveRecord& wave : doc->Waves.Records) {
        SetCellInt(*Grid, row, row, QString());
        SetCellText(*Grid, 2, row, QString::fromStdString(wave.Name));
        SetCellBackColor(*Grid, 3, row, wave.SiteWaveColor);
        WriteCheck(4, row, wave.SiteWaveShown);
        WriteCheck(5, row, wave.SiteWaveUsed);
        ++row;
    }
    GridsReady = true;
    ComputeMissingSpectra();
    return true;
}

void CFrmDamsiteWave::ComputeMissingSpectra()
{
    // Makes the method independent of InitPage, which normally creates the dialog.
    if (!ProgressDialog) ProgressDialog = std::make_unique<CDlgNowCalcAccSpec>(this);
    // The filter is left empty because any registered wave may be shown here, whereas the base
    // spectrum page limits its job to the used ones. JobsRun goes up only when the call reports
    // true.
    if (RunSpectrumJob(*ProgressDialog, *GetDocument(), {}, WorkerSettings)) ++JobsRun;
}

// The tick is set by position and the flag by name, so the list of names must have the order of
// the grid rows. One repaint at the end covers all the changes.
void CFrmDamsiteWave::SetAllShown(bool shown)
{
    CTessvanDoc* doc = GetDocument();
    const std::vector<std::string> names = doc->GetWaveNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        WriteCheck(4, static_cast<int>(i) + 1, shown);
        doc->SetWaveSiteWaveShown(names[i], shown);
    }
    Chart.Repaint();
}

// Asks nothing about the base spectrum; OnUseNone has to settle that before it calls this with
// false.
void CFrmDamsiteWave::SetAllUsed(bool used)
{
    CTessvanDoc* doc = GetDocument();
    const std::vector<std::string> names = doc->GetWaveNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        WriteCheck(5, static_cast<int>(i) + 1, used);
        doc->SetWaveSiteWaveUsed(names[i], used);
    }
    Chart.Repaint();
}

// Clearing every use mark would also drop a wave that serves as base spectrum. If a row carries
// the base's name the user is asked first, and declining leaves both grid and document as they
// were. Marking all as used takes nothing away, so OnUseAll needs no such question.
void CFrmDamsiteWave::OnUseNone()
{
    CTessvanDoc* doc = GetDocument();
    const std::string base = doc->GetBaseSpectrumName();
    bool holdsBase = false;
    for (int row = 1; row <= Grid->MaxRows(); ++row)
        if (RowName(row) == base) holdsBase = true;
    if (holdsBase) {
        if (!AskBaseDiscard(*doc, this)) return;
        doc->ResetBaseSpectrum();
    }
    SetAllUsed(false);
}

// Only a click on the colour cell of a wave row counts. If no colour is chosen, nothing is
// changed.
void CFrmDamsiteWave::OnGridClick(int col, int row)
{
    if (col != 3 || row < 1) return;
    const std::optional<COLORREF> chosen = ChooseColor(this, Grid->BackColor(3, row));
    if (!chosen) return;
    SetCellBackColor(*Grid, 3, row, *chosen);
    GetDocument()->SetWaveSiteWaveColor(RowName(row), *chosen);
    Chart.Repaint();
}

void CFrmDamsiteWave::OnGridButtonClicked(int col, int row, int state)
{
    if (row < 1 || !GridsReady) return;
    CTessvanDoc* doc = GetDocument();
    const std::string name = RowName(row);
    const bool ticked = state == 1;
    if (col == 4) {
        doc->SetWaveSiteWaveShown(name, ticked);
        Chart.Repaint();
        // Being shown has no effect on the base spectrum, so this column needs no question.
        return;
    }
    if (col != 5) return;
    // Only removing the mark can cost the base spectrum, so setting a tick passes straight
    // through.
    if (!ticked && name == doc->GetBaseSpectrumName()) {
        if (!AskBaseDiscard(*doc, this)) {
            // The grid has already dropped the tick while the document has not been changed, so
            // putting it back brings the two into line.
            WriteCheck(5, row, true);
            return;
        }
        doc->ResetBaseSpectrum();
    }
    // No repaint here, as BuildSeries picks the waves by their shown flag alone.
    doc->SetWaveSiteWaveUsed(name, ticked);
}

void CFrmDamsiteWave::OnHelp()
{
    zgui::ShowMessage(U("現場近隣地震波形の加速度応答スペクトルを選択します。\n\n登録した地震波形の中から、現場近隣の地震波形の"
                        "加速度応答スペクトルを選択してください。"),
                      zgui::MsgIcon::Information, zgui::MsgButtons::Ok, this);
}

// A record kept in the document for this page's chart, not one of the waves; null without a
// document.
CWaveRecord* CFrmDamsiteWave::ChartRecord() const
{
    CTessvanDoc* doc = GetDocument();
    return doc != nullptr ? &doc->DamsiteChartRecord : nullptr;
}

std::vector<CChartSeries> CFrmDamsiteWave::BuildSeries() const
{
    std::vector<CChartSeries> series;
    for (const CWaveRecord& wave : GetDocument()->Waves.Records) {
        if (!wave.SiteWaveShown) continue;
        CChartSeries s;
        s.Kind = ESeriesKind::SiteWave;
        s.Name = wave.Name;
        s.XValues = wave.SpectrumPeriods;
        s.YValues = wave.SpectrumValues;
        // A shown wave whose spectrum is still missing is drawn as the point 0, 0 instead of being
        // left out.
        if (s.XValues.empty() || s.YValues.empty()) {
            s.XValues.push_back(0.0);
            s.YValues.push_back(0.0);
        }
        s.Width = 1;
        s.Color = wave.SiteWaveColor;
        s.PenStyle = 0;
        series.push_back(std::move(s));
    }
    // With no wave shown, the chart gets the placeholder series and not an empty list.
    if (series.empty()) series.push_back(EmptyChartSeries());
    return series;
}

void CFrmDamsiteWave::paintEvent(QPaintEvent* event)
{
    CChartPage::paintEvent(event);
    // The null test has to stand before BuildSeries, which uses the document unchecked.
    if (GetDocument() == nullptr || !PaintsChart(event)) return;
    TakeStoredSettings();
    QPainter dc(this);
    Chart.DrawSpectra(dc, BuildSeries());
}
