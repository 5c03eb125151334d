/*
 * Keeps the controls of this page and the first wave record of the document in step. RefreshPage
 * copies the record into the controls, and the handlers for the edits, the grid and the CSV read
 * write back to it. A change of samples or time step goes to the document first, then clears the
 * results computed from the old wave, then redraws. Grid fills set the panel's Busy flag, which
 * keeps OnGridChange from storing them as entries.
 */
#include "pages/FrmRespOrigSeismicWave.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "controls/CellHelpers.h"
#include "controls/CsvDialogs.h"
#include "controls/Dialogs.h"
#include "controls/QtText.h"
#include "controls/WaitCursor.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPageLayout.h"
#include "pages/SpectrumJob.h"
#include "pages/WaveChart.h"

// Only builds and lays out the widgets. The panel gets its grids and the signals are connected in
// InitPage, so that must run before the page can answer an entry.
CFrmRespOrigSeismicWave::CFrmRespOrigSeismicWave(QWidget* parent)
    : CChartPage(ID_PAGE_RESP_ORIG_SEISMIC_WAVE, "RespAdjustSpectrum", parent)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(16);

    auto* left = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(U("地震波形名"), this));
    m_NameEdit = new CExpEdit(this);
    m_NameEdit->setObjectName(QStringLiteral("WaveName"));
    nameRow->addWidget(m_NameEdit, 1);
    left->addLayout(nameRow);
    m_ReadButton = new QPushButton(U("波形データ読込"), this);
    left->addWidget(m_ReadButton);
    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(new QLabel(U("時間間隔　=　"), this));
    m_TimeEdit = new CExpEdit(this);
    m_TimeEdit->setObjectName(QStringLiteral("TimeStep"));
    stepRow->addWidget(m_TimeEdit, 1);
    stepRow->addWidget(new QLabel(U("(sec)"), this));
    left->addLayout(stepRow);
    m_DataGrid = new CSpread7(this);
    m_DataGrid->setObjectName(QStringLiteral("DataGrid"));
    left->addWidget(m_DataGrid, 1);
    m_PeakGrid = new CSpread7(this);
    m_PeakGrid->setObjectName(QStringLiteral("PeakGrid"));
    m_PeakGrid->setFixedHeight(84);
    left->addWidget(m_PeakGrid);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(300);
    outer->addWidget(leftBox);

    const zlayout::SChartBlock chart = zlayout::MakeChartBlock(this, U("グラフ（時間－加速度）"), true);
    chart.HandTo(m_Title, m_CopyButton, m_SettingsButton, m_ChartFrame);
    // The panel holds the radios because it reads and sets the graph type through them; the page
    // keeps only the resulting GraphType.
    for (int i = 0; i < kGraphTypeCount; ++i) m_Wave.GraphTypeRadios[i] = chart.GraphTypeRadios[i];
    outer->addLayout(chart.Layout, 1);
    m_SpectrumProgress = new CDlgNowCalcAccSpec(this);
}

// Hands the controls to the panel first and connects the signals last, so no handler can run on a
// panel that lacks its edit or grids.
void CFrmRespOrigSeismicWave::InitPage()
{
    SetUpChartControls(m_Wave, m_ChartFrame, m_CopyButton, m_SettingsButton, EGraphDialog::Edit);
    m_Wave.TimeEdit = m_TimeEdit;
    m_Wave.SetDataGrid(m_DataGrid);
    m_Wave.SetPeakGrid(m_PeakGrid);
    m_Wave.ChartCaption = m_Title;
    SetDataGrid(m_DataGrid);

    m_TimeEdit->SetUpReal(0.0, kMaxTimeStep, 8, 5);

    // The panel is a member of the page, so the page pointer captured here stays valid for as long
    // as the panel can call this.
    m_Wave.TakeValuesFromControls = [this] { GraphType = m_Wave.CheckedGraphType(GraphType); };
    connect(m_NameEdit, &CExpEdit::focusLost, this, &CFrmRespOrigSeismicWave::OnWaveNameKillFocus);
    connect(m_TimeEdit, &CExpEdit::focusLost, this, &CFrmRespOrigSeismicWave::OnTimeStepKillFocus);
    connect(m_ReadButton, &QPushButton::clicked, this, &CFrmRespOrigSeismicWave::OnReadWaveCsv);
    for (int i = 0; i < kGraphTypeCount; ++i)
        connect(m_Wave.GraphTypeRadios[i], &QRadioButton::clicked, this, &CFrmRespOrigSeismicWave::OnGraphType);
    connect(m_DataGrid, &CSpread7::Change, this, &CFrmRespOrigSeismicWave::OnGridChange);
}

// Reads the name from the document, not from the edit, so the other handlers find the record even
// while the edit holds text that was not accepted. The result is empty without a document.
std::string CFrmRespOrigSeismicWave::WaveName() const
{
    // The one wave of the mode is the list's first record; the edit shows its name.
    const CTessvanDoc* doc = GetDocument();
    return doc != nullptr ? doc->Waves.GetNameAt(0) : std::string();
}

void CFrmRespOrigSeismicWave::RefreshPage()
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // The rest of the page works on record 0, so an empty list first gets a default wave: a time
    // step of 0.01 s and a single sample of 0.
    if (doc->Waves.Size() == 0) {
        const std::string name = "地震波形";
        doc->Waves.Add(name);
        doc->SetModifiedFlag(true);
        doc->Waves.SetTimeStep(name, 0.01);
        doc->SetModifiedFlag(true);
        doc->SetWaveSamples(name, {0.0});
    }
    const std::string name = WaveName();
    m_NameEdit->setText(QString::fromStdString(name));
    ShowWave(name);
    m_Wave.CheckGraphType(GraphType);
    // A hidden page starts no spectrum computation.
    if (isVisible()) ComputeShownSpectrumLater();
    update();
}

// Needs an open document that holds the named wave; the document pointer is used here without a
// test.
void CFrmRespOrigSeismicWave::ShowWave(const std::string& name, std::vector<double>* shown)
{
    const CTessvanDoc* doc = GetDocument();
    m_TimeEdit->SetDouble(doc->Waves.GetTimeStep(name));
    {
        // While Busy is set, OnGridChange returns at once. Without it, a Change signal raised by
        // the fill would be stored as an entry and would discard the adjustment. The rollback
        // restores the former value when the block ends, also on an exception.
        const QScopedValueRollback<bool> busy(m_Wave.Busy, true);
        ShowRegisteredSamples(m_Wave, *doc, name, shown);
    }
    ShowPeaks(name);
}

void CFrmRespOrigSeismicWave::ShowPeaks(const std::string& name)
{
    ShowRegisteredPeaks(m_Wave, *GetDocument(), name);
}

// The samples go into the document before ShowPeaks, which reads them from there and not from the
// grid.
void CFrmRespOrigSeismicWave::StoreSamples(const std::string& name, const std::vector<double>& samples)
{
    GetDocument()->SetWaveSamples(name, samples);
    GetDocument()->SetModifiedFlag(true);
    ShowPeaks(name);
    EnsureSpectraAndRedraw();
}

// Drops what was derived from the former samples or time step: the response spectrum is marked as
// not computed and the adjusted result is cleared. Callers do this before they redraw, so the
// spectrum is computed again from the new wave and the old one is not shown.
void CFrmRespOrigSeismicWave::DiscardAdjustment()
{
    CTessvanDoc* doc = GetDocument();
    const std::string name = WaveName();
    doc->Waves.SetSpectrumComputed(name, false);
    doc->SetModifiedFlag(true);
    doc->Waves.ClearAdjustment(name);
}

// Stores a new name at index 0. Samples, spectrum and adjustment stay, since none of them depends
// on the name.
void CFrmRespOrigSeismicWave::OnWaveNameKillFocus()
{
    if (m_NameEdit->RefuseEmpty(U("地震波形名の入力エラーです。"))) return;
    const QString text = m_NameEdit->GetText();
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr || doc->Waves.Size() == 0) return;
    // The same name again changes nothing; another registered wave's name is refused, and so
    // is a name the exported CSV line could not hold.
    const std::string old = WaveName();
    if (text.toStdString() == old) return;
    const QString label = U("地震波形名");
    QString refusal = CsvNameCommaWarning(text, label);
    // SetWaveName is tried only when the comma test passed, and a result other than 0 means the
    // name was not taken. RefuseEntry then deals with the edit while the document keeps the old
    // name.
    if (refusal.isEmpty() && doc->SetWaveName(text.toStdString(), 0) != 0)
        refusal = U("既に登録されている地震波形名です。");
    if (!refusal.isEmpty()) {
        m_NameEdit->RefuseEntry(refusal, this);
        return;
    }
    // This is only a notice: the name is already stored at this point.
    TellCsvMissingCharacters(text, label, this);
}

// Replaces name, time step and samples of the seed wave by those of a file. Nothing in the
// document changes until the read has succeeded, so a cancelled or failed read keeps the wave and
// its adjustment.
void CFrmRespOrigSeismicWave::OnReadWaveCsv()
{
    CTessvanDoc* doc = GetDocument();
    std::string name;
    // The stored step is the starting value handed to the reader.
    double timeStep = doc->Waves.GetTimeStep(WaveName());
    std::vector<double> samples, shown;
    std::size_t skipped = 0;
    CPartlyReadLines partly;
    if (!::ReadWaveCsv(this, name, timeStep, samples, &skipped, &partly, &shown)) return;
    const zgui::CWaitCursor wait;  // until the grid shows the wave and the chart is drawn
    // Renaming and filling below address record 0, so it has to exist first.
    if (doc->Waves.Size() == 0) {
        doc->Waves.Add(name);
    }
    // The seed wave takes the file's name unless another registered wave holds it; then the
    // next free name, as a wave read on the registration page.
    name = doc->Waves.FreeName(name, 0);
    // The rename comes before the step and the samples because both are then stored by looking up
    // the new name.
    doc->SetWaveName(name, 0);
    doc->Waves.SetTimeStep(name, timeStep);
    // Moved, not copied: a long record costs the window no pass over its samples here.
    if (CWaveRecord* record = doc->Waves.Find(name)) record->Samples = std::move(samples);
    doc->SetModifiedFlag(true);
    m_NameEdit->setText(QString::fromStdString(name));
    // The samples were moved into the record above, so the grid gets the separate copy `shown`.
    ShowWave(name, &shown);
    DiscardAdjustment();
    EnsureSpectraAndRedraw();
    TellSkippedCsvLines(skipped, this, partly);
}

// Stores an accepted time step and discards the results, as the spectrum and the adjustment were
// computed with the old step.
void CFrmRespOrigSeismicWave::OnTimeStepKillFocus()
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr || doc->Waves.Size() == 0) return;
    const std::string name = WaveName();
    // Passing through the edit keeps the wave and its adjusted result.
    if (m_Wave.HoldsTimeStep(doc->Waves.GetTimeStep(name))) return;
    // A refused entry ends here, with the document still holding the former step.
    if (!m_Wave.ValidateTimeStep()) return;
    doc->Waves.SetTimeStep(name, m_TimeEdit->GetDouble());
    doc->SetModifiedFlag(true);
    m_Wave.FillTimeColumn();
    ShowPeaks(name);
    DiscardAdjustment();
    EnsureSpectraAndRedraw();
}

void CFrmRespOrigSeismicWave::OnGraphType()
{
    // GraphType must be taken from the radios first: both the title and the choice of spectrum to
    // compute depend on it.
    m_Wave.TakeValuesFromControls();
    m_Title->setText(zlayout::GraphTitle(GraphType));
    EnsureSpectraAndRedraw();
}

void CFrmRespOrigSeismicWave::OnGridChange(int /*col*/, int row)
{
    if (GridUpdating()) return;
    CTessvanDoc* doc = GetDocument();
    const std::string name = WaveName();
    // The value is read from column 2 whichever column changed, and a blank cell gives
    // kBlankSample. Grid rows count from 1 and samples from 0, so an entry in row 5 goes to sample
    // 4.
    const double value = GetCellDoubleOrDefault(*m_DataGrid, 2, row, kBlankSample);
    doc->Waves.SetSample(name, static_cast<std::size_t>(row - 1), value);
    doc->SetModifiedFlag(true);
    ShowPeaks(name);
    DiscardAdjustment();
    EnsureSpectraAndRedraw();
}

// Common end of the row commands. The discard comes first because StoreSamples ends with the
// redraw, which must already find the old spectrum marked as not computed.
void CFrmRespOrigSeismicWave::AfterRowCommand(const std::vector<double>& samples)
{
    DiscardAdjustment();
    StoreSamples(WaveName(), samples);
}

void CFrmRespOrigSeismicWave::OnGridInsertRows()
{
    std::vector<double> samples;
    // The panel changes the grid and returns the resulting samples, which then replace the whole
    // list of the wave. Appending, deleting and pasting work the same way.
    m_Wave.InsertRows(samples);
    AfterRowCommand(samples);
}

void CFrmRespOrigSeismicWave::OnGridAppendRow()
{
    std::vector<double> samples;
    m_Wave.AppendRow(samples);
    AfterRowCommand(samples);
}

void CFrmRespOrigSeismicWave::OnGridDeleteRows()
{
    std::vector<double> samples;
    m_Wave.DeleteRows(samples);
    AfterRowCommand(samples);
}

void CFrmRespOrigSeismicWave::OnGridPaste()
{
    // A paste that would take nothing keeps the wave and its adjustment.
    if (m_Wave.RefusesPaste()) return;
    std::vector<double> samples;
    m_Wave.PasteRows(samples);
    AfterRowCommand(samples);
}

// Takes the graph type from the radios, then computes only what that graph needs. The time history
// needs no spectrum and gives false.
bool CFrmRespOrigSeismicWave::ComputeShownSpectrum()
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr || doc->Waves.Size() == 0) return false;
    m_Wave.TakeValuesFromControls();
    if (GraphType == EGraphType::FourierSpectrum) return ComputeShownFourier(RegisteredWaveSeries(*doc, WaveName()));
    return GraphType == EGraphType::ResponseSpectrum &&
           RunSpectrumJobFor(*m_SpectrumProgress, *doc, WaveName(), WorkerSettings);
}

// Looks the record up at each call, so the chart follows a rename or a replaced record.
CWaveRecord* CFrmRespOrigSeismicWave::ChartRecord() const
{
    CTessvanDoc* doc = GetDocument();
    return doc != nullptr ? doc->Waves.Find(WaveName()) : nullptr;
}

void CFrmRespOrigSeismicWave::paintEvent(QPaintEvent* event)
{
    CChartPage::paintEvent(event);
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr || m_ChartFrame == nullptr || !PaintsChart(event)) return;
    QPainter dc(this);
    // With no wave there is nothing to draw, and the chart area is just cleared to white.
    if (doc->Waves.Size() == 0) {
        m_Wave.FillChartBackground(dc, Qt::white);
        return;
    }
    DrawRegisteredWave(m_Wave, *doc, WaveName(), GraphType, dc);
}
