/*
 * Lists the candidate response spectra in a grid, takes one of them as the base spectrum and draws
 * the shown ones in a chart. PreparePage computes what is needed, stores the areas in the document
 * and fills the grid. From then on the text in ColLabel is the link from a row back to its source:
 * the handlers pass it to FindCandidate, which tells the kind of curve and, for fault curves, the
 * fault and segment. Flags and colours live in the document, and BuildSeries reads them again at
 * each paint. GridsReady is false while code writes ticks, so the button handler ignores them.
 */
#include "pages/FrmBaseSpectrum.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "charts/ColorChooser.h"
#include "compute/Attenuation.h"
#include "compute/ResponseSpectrum.h"
#include "controls/CellHelpers.h"
#include "controls/Dialogs.h"
#include "controls/QtText.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPageLayout.h"
#include "pages/SpectrumJob.h"

namespace {

// One grid row, gathered before the grid is touched because the row count must be known first.
// PreparePage fills it by position in braces, so the order of the fields must match those calls.
// It is a copy: later edits go to the document, not here.
struct SCandidateRow {
    std::string Label;
    double Area = 0.0;
    double Peak = 0.0;
    COLORREF Color = 0;
    bool Shown = false;
    bool Chosen = false;
};

// Returns the element by value, so it serves for reading only; changes go through
// CFaultRecord::SetElementAt or a setter of the document.
template <class T>
T At(const std::vector<T>& list, int index)
{
    return CFaultRecord::ElementAt(list, index);
}

}  // namespace

CFrmBaseSpectrum::CFrmBaseSpectrum(QWidget* parent)
    : CChartPage(ID_PAGE_BASE_SPECTRUM, "BaseSpectrum", parent)
{
    zlayout::MakeListButtons(this, HelpButton, ShowAllButton, HideAllButton);

    CandidateGrid = new CSpread7(this);
    CandidateGrid->setObjectName("CandidateGrid");
    // The seven headers and seven widths follow the order of the column enum, ColNo to ColChosen;
    // a new column has to be added in all three places.
    zlayout::SetUpTableGrid(*CandidateGrid,
                            {U("No."), U("スペクトル一覧"), U("面積"), U("ピーク値"), U("色"),
                             U("表示"), U("選択")},
                            {36, 210, 76, 76, 36, 40, 40}, ColLabel);
    CandidateGrid->SetClickCells(SSpreadBlock{ColColor, -1, ColColor, -1});

    const zlayout::SChartBlock chart = zlayout::MakeChartBlock(this, U("グラフ（周期－加速度応答スペクトル）"), false);
    chart.HandTo(ChartTitle, CopyButton, SettingsButton, ChartFrame);

    zlayout::ListBesideChart(this, HelpButton, ShowAllButton, HideAllButton, 540, chart.Layout)
        ->addWidget(CandidateGrid, 1);

    connect(HelpButton, &QAbstractButton::clicked, this, [this] { OnHelp(); });
    connect(ShowAllButton, &QPushButton::clicked, this, [this] { SetAllCurvesShown(true); });
    connect(HideAllButton, &QPushButton::clicked, this, [this] { SetAllCurvesShown(false); });
    connect(CandidateGrid, &CSpread7::ButtonClicked, this,
            [this](int c, int r, int state) { OnCandidateGridButtonClicked(c, r, state); });
    connect(CandidateGrid, &CSpread7::Click, this,
            [this](int c, int r) { OnCandidateGridClick(c, r); });

    // Created here and not in InitPage, since PreparePage dereferences it without a check.
    SpectrumDialog = new CDlgNowCalcAccSpec(this);
}

void CFrmBaseSpectrum::InitPage()
{
    SetUpChartControls(Chart, ChartFrame, CopyButton, SettingsButton, EGraphDialog::BaseSpec);
}

void CFrmBaseSpectrum::OnHelp()
{
    zgui::ShowMessage(U("一覧から、現場への影響が一番大きいスペクトルを基準スペクトルとして選択してください。"),
                      zgui::MsgIcon::Information, zgui::MsgButtons::Ok, this);
}

// Gathers the rows in a fixed order: used site waves, then two curves for each used fault segment,
// then the lower limit. With 2 used waves and a fault that has 2 of its 3 segments in use, that
// gives 2 + 4 + 1 = 7 rows, the lower limit in row 7. Without a document it returns true and
// leaves the grid alone.
bool CFrmBaseSpectrum::PreparePage()
{
    CTessvanDoc* docPtr = GetDocument();
    if (docPtr == nullptr) return true;
    CTessvanDoc& doc = *docPtr;
    std::vector<SCandidateRow> rows;

    if (doc.FlowUseSiteWaves) {
        // Must come before the loop below, which integrates the periods and values of the same
        // records. The filter matches the loop's own test, so waves that give no row are left out
        // of the job.
        RunSpectrumJob(*SpectrumDialog, doc, [](const CWaveRecord& r) { return r.SiteWaveUsed; },
                       WorkerSettings);
        for (const CWaveRecord& r : doc.Waves.Records) {
            if (!r.SiteWaveUsed) continue;
            const double area = TrapezoidArea(r.SpectrumPeriods, r.SpectrumValues);
            doc.Waves.SetSpectrumArea(r.Name, area);
            doc.SetModifiedFlag(true);
            rows.push_back({r.Name, area, doc.Waves.GetMaxSpectrumValue(r.Name), r.BaseColor,
                            r.BaseShown, r.BaseChosen});
        }
    }

    if (doc.FlowUseFaultSpectra) {
        // The fault loop reads the attenuation spectra through the document, so they are computed
        // first.
        ComputeAttenuationSpectra(doc);
        for (int f = 0; f < doc.GetFaultCount(); ++f) {
            CFaultRecord& fault = doc.FaultRecords[static_cast<std::size_t>(f)];
            const int segments = doc.GetSegmentCount(f);
            for (int s = 0; s < segments; ++s) {
                if (!At(fault.AttenuationUsed, s)) continue;
                const auto sp = doc.GetShortestSpectrumPeriods(f, s);
                const auto sv = doc.GetShortestSpectrumValues(f, s);
                const double shortestArea = TrapezoidArea(sp, sv);
                if (CFaultRecord::SetElementAt(fault.ShortestSpectrumArea, s, shortestArea))
                    doc.SetModifiedFlag(true);
                // FindCandidate builds its labels with the same call and arguments. If the two
                // differ, the row can no longer be traced back to its segment.
                rows.push_back({FaultCurveLabel(false, fault.Name, segments, s), shortestArea,
                                SpectrumPeak(sv), At(fault.ShortestBaseColor, s),
                                At(fault.ShortestBaseShown, s), At(fault.ShortestBaseChosen, s)});
                const auto ep = doc.GetEquivalentSpectrumPeriods(f, s);
                const auto ev = doc.GetEquivalentSpectrumValues(f, s);
                const double equivalentArea = TrapezoidArea(ep, ev);
                if (CFaultRecord::SetElementAt(fault.EquivalentSpectrumArea, s, equivalentArea))
                    doc.SetModifiedFlag(true);
                rows.push_back({FaultCurveLabel(true, fault.Name, segments, s), equivalentArea,
                                SpectrumPeak(ev), At(fault.EquivalentBaseColor, s),
                                At(fault.EquivalentBaseShown, s), At(fault.EquivalentBaseChosen, s)});
            }
        }
    }

    const double lowerArea = TrapezoidArea(doc.GetSelectedLowerLimitSpectrumPeriods(),
                                           doc.GetSelectedLowerLimitSpectrumValues());
    doc.LowerLimitSpectra.SetSpectrumAreaOfSelected(lowerArea);
    doc.SetModifiedFlag(true);
    // Added whatever the two flow flags say, so the grid has at least this one row.
    rows.push_back({doc.GetSelectedLowerLimitSpectrumName(), lowerArea,
                    doc.LowerLimitSpectra.GetMaxSpectrumValueOfSelected(),
                    doc.GetSelectedLowerLimitBaseColor(), doc.GetSelectedLowerLimitBaseShown(),
                    doc.GetSelectedLowerLimitBaseChosen()});

    RowCount = static_cast<int>(rows.size());
    CandidateGrid->SetMaxRows(RowCount);
    // Writing the ticks below must not count as user clicks: OnCandidateGridButtonClicked returns
    // at once while this is false.
    GridsReady = false;
    CandidateGrid->SetCellType(SSpreadBlock{ColNo, 1, ColColor, RowCount}, CSpread7::TypeStatic);
    CandidateGrid->SetCellType(SSpreadBlock{ColShown, 1, ColChosen, RowCount}, CSpread7::TypeCheck);
    for (int row = 1; row <= RowCount; ++row) {
        // Grid rows start at 1 and the vector at 0, so row 1 shows rows[0].
        const SCandidateRow& c = rows[static_cast<std::size_t>(row - 1)];
        SetCellInt(*CandidateGrid, row, row, QString());
        SetCellText(*CandidateGrid, ColLabel, row, Q(c.Label));
        SetCellDouble(*CandidateGrid, ColArea, row, 2, QString(), c.Area);
        SetCellDouble(*CandidateGrid, ColPeak, row, 2, QString(), c.Peak);
        SetCellBackColor(*CandidateGrid, ColColor, row, c.Color);
        SetCellCheck(*CandidateGrid, ColShown, row, c.Shown ? 1 : 0);
        SetCellCheck(*CandidateGrid, ColChosen, row, c.Chosen ? 1 : 0);
    }
    GridsReady = true;
    return true;
}

// Searches in the order in which PreparePage adds the rows and under the same flow flags, so only
// listed candidates are found. The first match wins: a wave with the same name as a fault curve
// hides that curve. The fault and segment are set only for the two fault kinds and are -1 for
// every other result.
int CFrmBaseSpectrum::FindCandidate(const std::string& label, int& fault, int& segment) const
{
    const CTessvanDoc& doc = *GetDocument();
    fault = -1;
    segment = -1;
    if (doc.FlowUseSiteWaves) {
        for (const CWaveRecord& r : doc.Waves.Records)
            if (r.SiteWaveUsed && r.Name == label) return ID_PAGE_DAMSITE_WAVE;
    }
    if (doc.FlowUseFaultSpectra) {
        for (int f = 0; f < doc.GetFaultCount(); ++f) {
            const CFaultRecord& rec = doc.FaultRecords[static_cast<std::size_t>(f)];
            const int segments = doc.GetSegmentCount(f);
            for (int s = 0; s < segments; ++s) {
                if (!At(rec.AttenuationUsed, s)) continue;
                // Set before the labels are compared, so that either return below hands back the
                // right place.
                fault = f;
                segment = s;
                if (FaultCurveLabel(false, rec.Name, segments, s) == label) return kShortestCurve;
                if (FaultCurveLabel(true, rec.Name, segments, s) == label) return kEquivalentCurve;
            }
        }
        // No fault curve matched, so the indices of the last segment tried are wiped before the
        // lower limit is tested.
        fault = -1;
        segment = -1;
    }
    if (doc.GetSelectedLowerLimitSpectrumName() == label) return ID_PAGE_LOWER_SPECTRUM;
    return -1;
}

// Stores the flag but does not repaint, so that SetAllCurvesShown can call it for each row and
// repaint once.
void CFrmBaseSpectrum::WriteShown(const std::string& label, bool shown)
{
    CTessvanDoc& doc = *GetDocument();
    int f = -1, s = -1;
    switch (FindCandidate(label, f, s)) {
    case ID_PAGE_DAMSITE_WAVE: doc.SetWaveBaseShown(label, shown); break;
    case kShortestCurve: doc.SetShortestBaseShown(f, s, shown); break;
    case kEquivalentCurve: doc.SetEquivalentBaseShown(f, s, shown); break;
    default:
        doc.LowerLimitSpectra.SetBaseShownOfSelected(shown);
        doc.SetModifiedFlag(true);
        break;
    }
}

void CFrmBaseSpectrum::OnCandidateGridClick(int col, int row)
{
    // Row numbers below 1 are not candidates, and the other columns have no colour to choose.
    if (col != ColColor || row < 1) return;
    const std::optional<COLORREF> chosen = ChooseColor(this, CandidateGrid->BackColor(ColColor, row));
    if (!chosen) return;
    SetCellBackColor(*CandidateGrid, ColColor, row, *chosen);
    CTessvanDoc& doc = *GetDocument();
    const std::string label = GetCellText(*CandidateGrid, ColLabel, row).toStdString();
    int f = -1, s = -1;
    switch (FindCandidate(label, f, s)) {
    case ID_PAGE_DAMSITE_WAVE: doc.SetWaveBaseColor(label, *chosen); break;
    case kShortestCurve:
        // This writes straight into the fault record, so the modified flag is set by hand on the
        // next line.
        CFaultRecord::SetElementAt(doc.FaultRecords[static_cast<std::size_t>(f)].ShortestBaseColor, s, *chosen);
        doc.SetModifiedFlag(true);
        break;
    case kEquivalentCurve:
        CFaultRecord::SetElementAt(doc.FaultRecords[static_cast<std::size_t>(f)].EquivalentBaseColor, s, *chosen);
        doc.SetModifiedFlag(true);
        break;
    default:
        doc.LowerLimitSpectra.SetBaseColorOfSelected(*chosen);
        doc.SetModifiedFlag(true);
        break;
    }
    Chart.Repaint();
}

// Sets a tick without starting the button handler. It leaves GridsReady true on return, so a
// longer fill that needs the flag to stay false must not call it.
void CFrmBaseSpectrum::SetTick(int row, int ticked)
{
    GridsReady = false;
    SetCellCheck(*CandidateGrid, ColChosen, row, ticked);
    GridsReady = true;
}

// A shown tick is stored as it is, while a chosen tick acts like a radio button. With no adopted
// wave, a click selects the row even if it cleared the tick, because SelectBaseSpectrum sets it
// again. With an adopted wave, the row that wave is based on just gets its tick back, and another
// row needs the user's consent.
void CFrmBaseSpectrum::OnCandidateGridButtonClicked(int col, int row, int buttonDown)
{
    if (row < 1 || !GridsReady) return;
    CTessvanDoc& doc = *GetDocument();
    const std::string label = GetCellText(*CandidateGrid, ColLabel, row).toStdString();
    if (col == ColShown) {
        WriteShown(label, buttonDown == 1);
        Chart.Repaint();
    } else if (col == ColChosen) {
        if (!doc.AdoptedWaveFlag) {
            SelectBaseSpectrum(row, label);
        } else if (label == doc.AdoptedWaveBaseLabel) {
            SetTick(row, 1);
        } else if (zgui::AskYesNo(Q(doc.GetBaseChangePrompt()), zgui::MsgIcon::Warning, this)) {
            SelectBaseSpectrum(row, label);
            // The adopted wave belongs to the former base spectrum, so the seed wave and its
            // adjustment are given up with it.
            doc.ResetSeedWaveAndAdjustment();
        } else {
            // Declined: only the clicked row has changed so far, so clearing its tick restores the
            // grid.
            SetTick(row, 0);
        }
    }
}

// Keeps a single choice in both the grid and the document. For row 3 of 4 the ticks become 0, 0,
// 1, 0. No repaint is needed, since BuildSeries looks at the shown flags and not at the chosen
// ones.
void CFrmBaseSpectrum::SelectBaseSpectrum(int row, const std::string& label)
{
    CTessvanDoc& doc = *GetDocument();
    for (int r = 1; r <= RowCount; ++r) SetTick(r, r == row ? 1 : 0);
    // Clears the old choice whatever its kind; it has to precede the switch, or the new choice
    // would be wiped too.
    doc.ClearAllBaseChosen();
    int f = -1, s = -1;
    switch (FindCandidate(label, f, s)) {
    case ID_PAGE_DAMSITE_WAVE: doc.Waves.SetBaseChosen(label, true); break;
    case kShortestCurve:
        CFaultRecord::SetElementAt(doc.FaultRecords[static_cast<std::size_t>(f)].ShortestBaseChosen, s, true);
        break;
    case kEquivalentCurve: doc.SetEquivalentBaseChosen(f, s); break;
    default: doc.LowerLimitSpectra.SetBaseChosenOfSelected(); break;
    }
    doc.BaseSpectrumName = label;
    doc.SetModifiedFlag(true);
}

void CFrmBaseSpectrum::SetAllCurvesShown(bool shown)
{
    // Held false over the whole loop, as each tick written here is stored by WriteShown directly.
    GridsReady = false;
    for (int r = 1; r <= RowCount; ++r) {
        SetCellCheck(*CandidateGrid, ColShown, r, shown ? 1 : 0);
        WriteShown(GetCellText(*CandidateGrid, ColLabel, r).toStdString(), shown);
    }
    Chart.Repaint();
    GridsReady = true;
}

std::vector<CChartSeries> CFrmBaseSpectrum::BuildSeries() const
{
    std::vector<CChartSeries> list;
    // Takes the vectors by value and moves them into the series, so the document's own data stays
    // untouched.
    auto add = [&list](ESeriesKind kind, const std::string& name, std::vector<double> periods,
                       std::vector<double> values, COLORREF colour) {
        CChartSeries s;
        s.Kind = kind;
        s.Name = name;
        s.Color = colour;
        s.XValues = std::move(periods);
        s.YValues = std::move(values);
        list.push_back(std::move(s));
    };
    const CTessvanDoc* doc = GetDocument();
    if (doc != nullptr) {
        if (doc->FlowUseSiteWaves) {
            for (const CWaveRecord& r : doc->Waves.Records) {
                if (!r.SiteWaveUsed || !r.BaseShown) continue;
                add(ESeriesKind::SiteWave, r.Name, r.SpectrumPeriods, r.SpectrumValues, r.BaseColor);
                // A wave without a computed spectrum becomes the single point 0, 0 and still has
                // its entry in the list.
                if (list.back().XValues.empty() || list.back().YValues.empty()) {
                    list.back().XValues.push_back(0.0);
                    list.back().YValues.push_back(0.0);
                }
            }
        }
        if (doc->FlowUseFaultSpectra) {
            for (int f = 0; f < doc->GetFaultCount(); ++f) {
                const CFaultRecord& rec = doc->FaultRecords[static_cast<std::size_t>(f)];
                for (int s = 0; s < doc->GetSegmentCount(f); ++s) {
                    if (!At(rec.AttenuationUsed, s)) continue;
                    // The two curves of a segment are tested separately, so it can add none, one
                    // or both. Both carry the plain fault name, not the label of the grid.
                    if (At(rec.ShortestBaseShown, s))
                        add(ESeriesKind::FaultSpectrum, rec.Name, doc->GetShortestSpectrumPeriods(f, s),
                            doc->GetShortestSpectrumValues(f, s), At(rec.ShortestBaseColor, s));
                    if (At(rec.EquivalentBaseShown, s))
                        add(ESeriesKind::FaultSpectrum, rec.Name, doc->GetEquivalentSpectrumPeriods(f, s),
                            doc->GetEquivalentSpectrumValues(f, s), At(rec.EquivalentBaseColor, s));
                }
            }
        }
        // The getters after this test rely on a selected lower limit, hence the check for one
        // first.
        if (doc->LowerLimitSpectra.FindSelected() != nullptr && doc->GetSelectedLowerLimitBaseShown())
            add(ESeriesKind::LowerLimitSpectrum, doc->GetSelectedLowerLimitSpectrumName(),
                doc->GetSelectedLowerLimitSpectrumPeriods(), doc->GetSelectedLowerLimitSpectrumValues(),
                doc->GetSelectedLowerLimitBaseColor());
    }
    // The chart gets at least one series, even with everything hidden.
    if (list.empty()) list.push_back(EmptyChartSeries());
    return list;
}

void CFrmBaseSpectrum::paintEvent(QPaintEvent* event)
{
    if (!PaintsChart(event)) return;
    QPainter dc(this);
    // Brings in the stored chart settings before the drawing that uses them.
    TakeStoredSettings();
    Chart.DrawSpectra(dc, BuildSeries());
}

// The record belongs to the document and serves this page's chart; it is none of the listed
// spectra. Callers must allow for null when no document is open.
CWaveRecord* CFrmBaseSpectrum::ChartRecord() const
{
    CTessvanDoc* doc = GetDocument();
    return doc != nullptr ? &doc->BaseChartRecord : nullptr;
}
