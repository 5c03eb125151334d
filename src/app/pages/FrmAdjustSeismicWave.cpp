/*
 * Shows the response spectra of the registered waves against one base spectrum, lets the user
 * adopt one wave and starts its amplitude adjustment. CanEnterPage computes what is missing, fills
 * both grids from the document and looks up the base spectrum, which is kept in BaseSeries until
 * the next entry. The click handlers write each change to the grid and the document and repaint
 * where the curves are affected; paintEvent then builds the curves afresh through BuildSeries.
 * GridsReady is false while code fills cells, so that the check handlers ignore changes the user
 * did not make.
 */
#include "pages/FrmAdjustSeismicWave.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "charts/ColorChooser.h"
#include "compute/ResponseSpectrum.h"
#include "controls/CellHelpers.h"
#include "controls/Dialogs.h"
#include "controls/QtText.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPageLayout.h"
#include "pages/SpectrumJob.h"

namespace {

constexpr COLORREF kLockedGrey = MakeRgb(208, 212, 200);
constexpr COLORREF kWhite = MakeRgb(255, 255, 255);
// A COLORREF holds red in its lowest byte, so 255 is pure red.
constexpr COLORREF kRed = 255;

}  // namespace

// Builds the widgets and connections only. Nothing here reads the document; the rows get their
// contents in CanEnterPage.
CFrmAdjustSeismicWave::CFrmAdjustSeismicWave(QWidget* parent)
    : CChartPage(ID_PAGE_ADJUST_SEISMIC_WAVE, "AdjustSeismicWave", parent)
{
    zlayout::MakeListButtons(this, HelpButton, ShowAllButton, HideAllButton);

    BaseGrid = new CSpread7(this);
    BaseGrid->setObjectName("BaseGrid");
    zlayout::SetUpTableGrid(*BaseGrid,
                            {U("選択した基準スペクトル"), U("面積"), U("ピーク値"), U("色"), U("表示")},
                            {190, 80, 80, 40, 44}, BaseColLabel);
    // Must follow SetUpTableGrid, which sets the row count to 0. The block below is given as first
    // column, first row, last column, last row, so it covers the first four cells of row 1.
    BaseGrid->SetMaxRows(1);
    BaseGrid->SetCellType(SSpreadBlock{1, 1, 4, 1}, CSpread7::TypeStatic);
    BaseGrid->SetCellType(BaseColShown, 1, CSpread7::TypeCheck);
    BaseGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Exactly as high as its header and its one row, which grows with a long label.
    auto fitBaseGridHeight = [this] {
        // rowHeight is Qt's own method and counts from 0, while the CSpread7 calls count from 1,
        // so both mean the same single row here. The frame width is added twice, for the top and
        // the bottom edge.
        BaseGrid->setFixedHeight(BaseGrid->horizontalHeader()->sizeHint().height() + BaseGrid->rowHeight(0) +
                                 2 * BaseGrid->frameWidth());
    };
    // Wrapping can change the row height after the label is filled in, so the height is fitted
    // again on each resize and once directly for the start.
    connect(BaseGrid->verticalHeader(), &QHeaderView::sectionResized, this, fitBaseGridHeight);
    fitBaseGridHeight();

    WaveGrid = new CSpread7(this);
    WaveGrid->setObjectName("WaveGrid");
    zlayout::SetUpTableGrid(*WaveGrid,
                            {U("No."), U("原種波形名"), U("面積"), U("ピーク値"), U("色"), U("表示"),
                             U("採用"), U("振幅調整")},
                            {36, 150, 72, 72, 36, 40, 40, 64}, ColName);
    WaveGrid->SetClickCells(SSpreadBlock{ColColor, -1, ColColor, -1});

    const zlayout::SChartBlock chart = zlayout::MakeChartBlock(this, U("グラフ（時間－加速度応答スペクトル）"), false);
    chart.HandTo(ChartTitle, CopyButton, SettingsButton, ChartFrame);

    // Installs the page's root layout and returns the left column, already holding the button row.
    // The widgets below are appended in their order from top to bottom, and WaveGrid alone takes
    // the spare height.
    QVBoxLayout* left = zlayout::ListBesideChart(this, HelpButton, ShowAllButton, HideAllButton, 520, chart.Layout);
    left->addWidget(new QLabel(U("基準スペクトル"), this));
    left->addWidget(BaseGrid);
    left->addSpacing(8);
    left->addWidget(new QLabel(U("原種波形"), this));
    left->addWidget(WaveGrid, 1);

    connect(HelpButton, &QAbstractButton::clicked, this, [this] { OnHelp(); });
    connect(ShowAllButton, &QPushButton::clicked, this, [this] { SetAllCurvesShown(true); });
    connect(HideAllButton, &QPushButton::clicked, this, [this] { SetAllCurvesShown(false); });
    connect(WaveGrid, &CSpread7::ButtonClicked, this,
            [this](int c, int r, int state) { OnWaveGridButtonClicked(c, r, state); });
    connect(WaveGrid, &CSpread7::Click, this, [this](int c, int r) { OnWaveGridClick(c, r); });
    connect(BaseGrid, &CSpread7::ButtonClicked, this,
            [this](int c, int r, int state) { OnBaseGridButtonClicked(c, r, state); });

    // One dialog, owned by the page, serves every run of ComputeMissingSpectra.
    SpectrumDialog = new CDlgNowCalcAccSpec(this);
}

// Needs the frame and the buttons that the constructor has made.
void CFrmAdjustSeismicWave::InitPage()
{
    SetUpChartControls(Chart, ChartFrame, CopyButton, SettingsButton, EGraphDialog::BaseSpec);
}

void CFrmAdjustSeismicWave::OnHelp()
{
    zgui::ShowMessage(U("原種波形のスペクトルが、基準スペクトルを下回る場合には振幅調整を行います。\n\n"
                        "原種波形のスペクトルが調整され、調整した地震波形を求めることができます。"),
                      zgui::MsgIcon::Information, zgui::MsgButtons::Ok, this);
}

// Dereferences the document without a test, so the caller has to make sure there is one, as
// CanEnterPage does.
void CFrmAdjustSeismicWave::ComputeMissingSpectra()
{
    RunSpectrumJob(*SpectrumDialog, *GetDocument(), {}, WorkerSettings);
}

// Lock and colour are set together so that a grey cell is one that cannot be ticked. The cell is
// open only in the row of the adopted wave.
void CFrmAdjustSeismicWave::SetAdjustCellState(int row, bool unlocked)
{
    WaveGrid->SetLock(ColAdjust, row, !unlocked);
    WaveGrid->SetBackColor(ColAdjust, row, unlocked ? kWhite : kLockedGrey);
}

// Both figures come from the curve passed in, so the caller chooses between the original and the
// adjusted spectrum and must pass periods and values of the same one.
void CFrmAdjustSeismicWave::WriteAreaAndPeak(int row, const std::vector<double>& periods,
                                             const std::vector<double>& values)
{
    SetCellDouble(*WaveGrid, ColArea, row, 2, QString(), TrapezoidArea(periods, values));
    SetCellDouble(*WaveGrid, ColPeak, row, 2, QString(), SpectrumPeak(values));
}

// Returns false, after a warning, when there are no waves or no base spectrum is chosen. In the
// second case the wave grid has already been filled, but the base grid keeps its former contents.
bool CFrmAdjustSeismicWave::CanEnterPage()
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr || doc->Waves.Size() == 0) {
        zgui::ShowWarning(U("原種波形が設定されていません。「波形登録」で波形を設定してください。"), this);
        return false;
    }
    struct SNoted {
        COLORREF Color;
        bool Shown, Adopted, Adjust;
    };
    // The settings are copied before the spectra are computed, so the grid shows them as they were
    // on entry even if the run touches the records. The copies are matched by position, which
    // requires the run to keep the number and order of the waves.
    std::vector<SNoted> noted;
    for (const CWaveRecord& r : doc->Waves.Records)
        noted.push_back({r.AdjustColor, r.AdjustShown, r.SeedChosen, r.AdjustEnabled});

    ComputeMissingSpectra();

    GridsReady = false;
    const int rows = static_cast<int>(doc->Waves.Size());
    WaveGrid->SetMaxRows(rows);
    // The two blocks rely on the column order: everything from ColNo to ColColor is static,
    // everything from ColShown to ColAdjust is a check cell.
    WaveGrid->SetCellType(SSpreadBlock{ColNo, 1, ColColor, rows}, CSpread7::TypeStatic);
    WaveGrid->SetCellType(SSpreadBlock{ColShown, 1, ColAdjust, rows}, CSpread7::TypeCheck);
    for (int row = 1; row <= rows; ++row) {
        const CWaveRecord& r = doc->Waves.Records[static_cast<std::size_t>(row - 1)];
        const SNoted& n = noted[static_cast<std::size_t>(row - 1)];
        SetCellInt(*WaveGrid, row, row, QString());
        SetCellText(*WaveGrid, ColName, row, Q(r.Name));
        // The figures have to match the curve drawn for the wave, so the adjusted spectrum is used
        // when adjustment is on, as in BuildSeries.
        if (n.Adjust)
            WriteAreaAndPeak(row, r.AdjustedSpectrumPeriods, r.AdjustedSpectrumValues);
        else
            WriteAreaAndPeak(row, r.SpectrumPeriods, r.SpectrumValues);
        SetCellBackColor(*WaveGrid, ColColor, row, n.Color);
        SetCellCheck(*WaveGrid, ColShown, row, n.Shown ? 1 : 0);
        SetCellCheck(*WaveGrid, ColAdopted, row, n.Adopted ? 1 : 0);
        SetCellCheck(*WaveGrid, ColAdjust, row, n.Adjust ? 1 : 0);
    }
    // Runs after the check cells are filled because it reads the adopted tick back from the grid.
    for (int row = 1; row <= rows; ++row)
        SetAdjustCellState(row, GetCellDouble(*WaveGrid, ColAdopted, row) != 0.0);
    GridsReady = true;

    FindBaseSpectrum();
    if (BaseSeries.Kind == ESeriesKind::None) {
        zgui::ShowWarning(U("基準スペクトルが選択されていません。「基準スペクトル設定」で基準スペクトルを選択してください。"),
                          this);
        return false;
    }
    GridsReady = false;
    SetCellText(*BaseGrid, BaseColLabel, 1, Q(BaseSeries.Name));
    SetCellDouble(*BaseGrid, BaseColArea, 1, 2, QString(), BaseArea);
    SetCellDouble(*BaseGrid, BaseColPeak, 1, 2, QString(), BasePeak);
    SetCellBackColor(*BaseGrid, BaseColColor, 1, kRed);
    SetCellCheck(*BaseGrid, BaseColShown, 1, BaseCurveShown ? 1 : 0);
    GridsReady = true;
    return true;
}

// Looks through site waves, fault spectra and the lower limit spectrum in that order, and a later
// group counts only if the earlier ones gave nothing. Within a group each hit overwrites the one
// before: if waves 2 and 5 are both chosen, wave 5 is the base. When nothing is found, Kind stays
// None, which CanEnterPage tests, and BaseCurveShown keeps its previous value.
void CFrmAdjustSeismicWave::FindBaseSpectrum()
{
    const CTessvanDoc& doc = *GetDocument();
    BaseSeries = CChartSeries();
    BaseArea = 0.0;
    BasePeak = 0.0;
    auto take = [this](ESeriesKind kind, const std::string& label, std::vector<double> periods,
                       std::vector<double> values, bool shown, double area) {
        BaseSeries.Kind = kind;
        BaseSeries.Name = label;
        BaseSeries.XValues = std::move(periods);
        BaseSeries.YValues = std::move(values);
        BaseCurveShown = shown;
        BaseArea = area;
        // Read from BaseSeries because the parameter has been moved from by now. The area, in
        // contrast, is handed in by the caller.
        BasePeak = SpectrumPeak(BaseSeries.YValues);
    };

    if (doc.FlowUseSiteWaves) {
        for (const CWaveRecord& r : doc.Waves.Records)
            if (r.BaseChosen)
                take(ESeriesKind::SiteWave, r.Name, r.SpectrumPeriods, r.SpectrumValues,
                     r.AdjustBaseShown, r.SpectrumArea);
    }
    if (BaseSeries.Kind == ESeriesKind::None && doc.FlowUseFaultSpectra) {
        for (int f = 0; f < doc.GetFaultCount(); ++f) {
            const CFaultRecord& fault = doc.FaultRecords[static_cast<std::size_t>(f)];
            const int segments = doc.GetSegmentCount(f);
            for (int s = 0; s < segments; ++s) {
                // The shortest spectrum is looked at before the equivalent one, so if both are
                // chosen for a segment the equivalent one remains.
                if (CFaultRecord::ElementAt(fault.ShortestBaseChosen, s))
                    take(ESeriesKind::FaultSpectrum, FaultCurveLabel(false, fault.Name, segments, s),
                         doc.GetShortestSpectrumPeriods(f, s), doc.GetShortestSpectrumValues(f, s),
                         CFaultRecord::ElementAt(fault.ShortestAdjustBaseShown, s),
                         doc.GetShortestSpectrumArea(f, s));
                if (doc.GetEquivalentBaseChosen(f, s))
                    take(ESeriesKind::FaultSpectrum, FaultCurveLabel(true, fault.Name, segments, s),
                         doc.GetEquivalentSpectrumPeriods(f, s), doc.GetEquivalentSpectrumValues(f, s),
                         doc.GetEquivalentAdjustBaseShown(f, s), doc.GetEquivalentSpectrumArea(f, s));
            }
        }
    }
    // The test for a selected spectrum comes first, so the getters for the selected one are called
    // only when it exists.
    if (BaseSeries.Kind == ESeriesKind::None && doc.LowerLimitSpectra.FindSelected() != nullptr &&
        doc.GetSelectedLowerLimitBaseChosen()) {
        take(ESeriesKind::LowerLimitSpectrum, doc.GetSelectedLowerLimitSpectrumName(),
             doc.GetSelectedLowerLimitSpectrumPeriods(), doc.GetSelectedLowerLimitSpectrumValues(),
             doc.GetSelectedLowerLimitAdjustBaseShown(), doc.GetSelectedLowerLimitSpectrumArea());
    }
}

// The document is addressed by the wave name read from the grid, not by row number, so the name
// cell must hold the record's exact name.
void CFrmAdjustSeismicWave::OnWaveGridButtonClicked(int col, int row, int buttonDown)
{
    if (row < 1 || !GridsReady) return;
    CTessvanDoc& doc = *GetDocument();
    const std::string name = GetCellText(*WaveGrid, ColName, row).toStdString();
    const bool ticked = buttonDown == 1;

    if (col == ColShown) {
        doc.SetWaveAdjustShown(name, ticked);
        Chart.Repaint();
    } else if (col == ColAdopted) {
        // The column behaves like a group of radio buttons. The clicked row is set to 1 whatever
        // the new state was, so clicking the adopted wave again cannot leave the page without one.
        // With three rows and a click on row 2 the ticks become 0, 1, 0, and only row 2 has its
        // adjust cell open. GridsReady is off because these writes may come back here as button
        // events.
        GridsReady = false;
        const int rows = static_cast<int>(doc.Waves.Size());
        for (int r = 1; r <= rows; ++r) {
            if (r == row) {
                SetCellCheck(*WaveGrid, ColAdopted, r, 1);
                SetAdjustCellState(r, true);
                doc.AdoptedWaveFlag = true;
                doc.AdoptedWaveBaseLabel = GetCellText(*BaseGrid, BaseColLabel, 1).toStdString();
                doc.SetModifiedFlag(true);
            } else {
                SetCellCheck(*WaveGrid, ColAdopted, r, 0);
                SetAdjustCellState(r, false);
            }
        }
        GridsReady = true;
        // Clearing comes first so that the wave adopted before does not stay chosen. No repaint is
        // needed, since BuildSeries does not read this flag.
        doc.ClearWaveSeedChosen();
        doc.Waves.SetSeedChosen(name, true);
        doc.SetModifiedFlag(true);
    } else if (col == ColAdjust) {
        // Switching off returns to the original spectrum. When a wave that counts as adjusted is
        // ticked again, its stored result is shown and no new calculation runs.
        if (!ticked) {
            WriteAreaAndPeak(row, doc.GetWaveSpectrumPeriods(name), doc.GetWaveSpectrumValues(name));
            doc.SetWaveAdjustEnabled(name, false);
            Chart.Repaint();
        } else if (doc.GetWaveAdjusted(name)) {
            WriteAreaAndPeak(row, doc.GetWaveAdjustedSpectrumPeriods(name),
                             doc.GetWaveAdjustedSpectrumValues(name));
            doc.SetWaveAdjustEnabled(name, true);
            Chart.Repaint();
        } else {
            RunAdjustment(row, name);
        }
    }
}

// Works on a tick that is already visible in the grid. Each early return therefore takes the tick
// back, and the document's enabled flag is set only after a successful run, so cell and document
// agree.
void CFrmAdjustSeismicWave::RunAdjustment(int row, const std::string& name)
{
    CTessvanDoc& doc = *GetDocument();
    if (BaseSeries.XValues.empty() || BaseSeries.YValues.empty()) {
        SetCellCheck(*WaveGrid, ColAdjust, row, 0);
        zgui::ShowWarning(U("基準スペクトルとして「") + Q(BaseSeries.Name) +
                              U("」が選択されていますが，その波形データがありません。"),
                          this);
        return;
    }
    SAdjustmentJob job = MakeAdjustmentJob(doc, name);
    // A time step of exactly 0 or an empty sample list means there is nothing to adjust, so this
    // is caught before the dialog is created.
    if (job.TimeStep == 0.0 || job.Samples.empty()) {
        SetCellCheck(*WaveGrid, ColAdjust, row, 0);
        zgui::ShowWarning(U("調整する「") + Q(name) + U("」の波形データがありません。"), this);
        return;
    }
    // The base spectrum is copied into the job as its target, so the job does not depend on
    // BaseSeries while it runs.
    job.TargetPeriods = BaseSeries.XValues;
    job.TargetValues = BaseSeries.YValues;
    CDlgNowCalc dialog(this);
    if (!RunAdjustmentJob(dialog, doc, job, WorkerSettings)) {
        SetCellCheck(*WaveGrid, ColAdjust, row, 0);
        WarnAdjustmentFailed(this);
        return;
    }
    // The grid takes the new figures from the job, while the chart reads the adjusted spectrum
    // from the wave record once the flag below is set.
    WriteAreaAndPeak(row, job.AdjustedPeriods, job.AdjustedValues);
    doc.SetWaveAdjustEnabled(name, true);
    Chart.Repaint();
}

// Reacts to the colour cells of real rows only. If the user cancels, the optional is empty and the
// grid, the document and the chart stay as they are.
void CFrmAdjustSeismicWave::OnWaveGridClick(int col, int row)
{
    if (col != ColColor || row < 1) return;
    const std::optional<COLORREF> chosen = ChooseColor(this, WaveGrid->BackColor(ColColor, row));
    if (!chosen) return;
    SetCellBackColor(*WaveGrid, ColColor, row, *chosen);
    GetDocument()->SetWaveAdjustColor(GetCellText(*WaveGrid, ColName, row).toStdString(), *chosen);
    Chart.Repaint();
}

void CFrmAdjustSeismicWave::OnBaseGridButtonClicked(int col, int row, int buttonDown)
{
    if (col != BaseColShown || row < 1 || !GridsReady) return;
    // BuildSeries reads this member, while the flags in the document let FindBaseSpectrum restore
    // the state on the next entry.
    BaseCurveShown = buttonDown == 1;
    SetBaseCurveShownFlags(BaseCurveShown);
    Chart.Repaint();
}

// Unlike FindBaseSpectrum, this does not stop at the first group: every chosen base in an active
// group gets the same flag. The state is therefore right whichever of them is taken as the base
// later.
void CFrmAdjustSeismicWave::SetBaseCurveShownFlags(bool shown)
{
    CTessvanDoc& doc = *GetDocument();
    if (doc.FlowUseSiteWaves) {
        for (CWaveRecord& r : doc.Waves.Records)
            if (r.BaseChosen) {
                r.AdjustBaseShown = shown;
                doc.SetModifiedFlag(true);
            }
    }
    if (doc.FlowUseFaultSpectra) {
        for (CFaultRecord& f : doc.FaultRecords) {
            // The loop runs over the chosen flags, and the shown flag at the same index is set.
            // The document is marked as modified only if SetElementAt reports success.
            for (std::size_t s = 0; s < f.ShortestBaseChosen.size(); ++s)
                if (f.ShortestBaseChosen[s] &&
                    CFaultRecord::SetElementAt(f.ShortestAdjustBaseShown, static_cast<int>(s), shown))
                    doc.SetModifiedFlag(true);
            for (std::size_t s = 0; s < f.EquivalentBaseChosen.size(); ++s)
                if (f.EquivalentBaseChosen[s] &&
                    CFaultRecord::SetElementAt(f.EquivalentAdjustBaseShown, static_cast<int>(s), shown))
                    doc.SetModifiedFlag(true);
        }
    }
    if (doc.LowerLimitSpectra.FindSelected() != nullptr && doc.GetSelectedLowerLimitBaseChosen()) {
        doc.LowerLimitSpectra.SetAdjustBaseShownOfSelected(shown);
        doc.SetModifiedFlag(true);
    }
}

// Switches the curves of all listed waves and the base curve together, with one repaint at the end
// instead of one for each row.
void CFrmAdjustSeismicWave::SetAllCurvesShown(bool shown)
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr) return;
    GridsReady = false;
    const int rows = static_cast<int>(doc->Waves.Size());
    // The second bound keeps the loop inside the grid when it has fewer rows than the document has
    // waves.
    for (int r = 1; r <= rows && r <= WaveGrid->MaxRows(); ++r) {
        SetCellCheck(*WaveGrid, ColShown, r, shown ? 1 : 0);
        doc->Waves.SetAdjustShown(GetCellText(*WaveGrid, ColName, r).toStdString(), shown);
        doc->SetModifiedFlag(true);
    }
    SetCellCheck(*BaseGrid, BaseColShown, 1, shown ? 1 : 0);
    BaseCurveShown = shown;
    SetBaseCurveShownFlags(shown);
    GridsReady = true;
    Chart.Repaint();
}

// Puts the base curve first and then the shown waves in document order. The list is never empty,
// because a placeholder series is added when everything is hidden.
std::vector<CChartSeries> CFrmAdjustSeismicWave::BuildSeries() const
{
    std::vector<CChartSeries> list;
    if (BaseCurveShown) {
        // Works on a copy so that the placeholder point below does not reach BaseSeries.
        // RunAdjustment tests that member for emptiness and would otherwise take (0, 0) for real
        // data.
        CChartSeries base = BaseSeries;
        base.Color = kRed;
        base.Width = 2;
        if (base.XValues.empty() || base.YValues.empty()) {
            base.XValues.push_back(0.0);
            base.YValues.push_back(0.0);
        }
        list.push_back(std::move(base));
    }
    if (const CTessvanDoc* doc = GetDocument()) {
        for (const CWaveRecord& r : doc->Waves.Records) {
            if (!r.AdjustShown) continue;
            CChartSeries s;
            // One flag selects the kind, the periods and the values, so they always belong to the
            // same spectrum. A wave without data still gets an entry, with the single point (0,
            // 0).
            s.Kind = r.AdjustEnabled ? ESeriesKind::AdjustedWave : ESeriesKind::SeedWave;
            s.Name = r.Name;
            s.XValues = r.AdjustEnabled ? r.AdjustedSpectrumPeriods : r.SpectrumPeriods;
            s.YValues = r.AdjustEnabled ? r.AdjustedSpectrumValues : r.SpectrumValues;
            s.Width = 1;
            s.Color = r.AdjustColor;
            s.PenStyle = 0;
            if (s.XValues.empty() || s.YValues.empty()) {
                s.XValues.push_back(0.0);
                s.YValues.push_back(0.0);
            }
            list.push_back(std::move(s));
        }
    }
    if (list.empty()) list.push_back(EmptyChartSeries());
    return list;
}

// The painter is opened on the page itself, because the frame only marks the chart's place. The
// stored settings are taken over before drawing so that they apply to this very paint.
void CFrmAdjustSeismicWave::paintEvent(QPaintEvent* event)
{
    if (!PaintsChart(event)) return;
    QPainter dc(this);
    TakeStoredSettings();
    Chart.DrawSpectra(dc, BuildSeries());
}

// The record belongs to the document, so the pointer must not be deleted or kept beyond the
// document's life. It is null when there is no document.
CWaveRecord* CFrmAdjustSeismicWave::ChartRecord() const
{
    CTessvanDoc* doc = GetDocument();
    return doc != nullptr ? &doc->ResultChartRecord : nullptr;
}
