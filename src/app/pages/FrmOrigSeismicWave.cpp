/*
 * Registers waves and edits their names, time steps and samples, keeping the combo box, grids and
 * chart in step with the document's wave table, which is addressed by wave name. A change to a
 * wave's data passes ConfirmWaveEdit first, is then written to the document, and ends in
 * EnsureSpectraAndRedraw once the spectrum has been marked as not computed. CurrentName holds the
 * last accepted name, so that text typed into the combo box can be recognised as a rename when the
 * focus leaves. WaveControlsEnabled tells whether a wave is shown, and most edit handlers do
 * nothing without it. InitPage must run before the page is refreshed, because it hands the
 * controls to Chart.
 */
#include "pages/FrmOrigSeismicWave.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <cmath>

#include "controls/CellHelpers.h"
#include "controls/CsvDialogs.h"
#include "controls/Dialogs.h"
#include "controls/QtText.h"
#include "controls/WaitCursor.h"
#include "controls/ExpButton.h"
#include "controls/ExpEdit.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPageLayout.h"
#include "pages/SpectrumJob.h"
#include "pages/WaveChart.h"
#include "platform/Values.h"

CFrmOrigSeismicWave::CFrmOrigSeismicWave(QWidget* parent)
    : CChartPage(ID_PAGE_ORIG_SEISMIC_WAVE, "OrigSeismicWave", parent)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(8);

    auto* top = new QHBoxLayout;
    HelpButton = zlayout::MakeHelpButton(this);
    top->addWidget(HelpButton);
    top->addSpacing(8);
    top->addWidget(new QLabel(U("波形名"), this));
    WaveCombo = new QComboBox(this);
    WaveCombo->setObjectName(QStringLiteral("waves"));
    WaveCombo->setEditable(true);
    // Typed text is a rename of the selected wave, handled on focus loss. With another insert
    // policy, Enter would add it as an extra entry and the combo box would no longer match the
    // wave table.
    WaveCombo->setInsertPolicy(QComboBox::NoInsert);
    WaveCombo->setMinimumWidth(260);
    top->addWidget(WaveCombo, 1);
    AddButton = new QPushButton(U("追加"), this);
    ReadButton = new QPushButton(U("波形データ読込"), this);
    DeleteButton = new QPushButton(U("削除"), this);
    top->addWidget(AddButton);
    top->addWidget(ReadButton);
    top->addWidget(DeleteButton);
    top->addStretch(1);
    root->addLayout(top);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    auto* left = new QVBoxLayout;
    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(new QLabel(U("時間間隔　=　"), this));
    TimeStepEdit = new CExpEdit(this);
    TimeStepEdit->setObjectName(QStringLiteral("timeStep"));
    TimeStepEdit->setFixedWidth(110);
    stepRow->addWidget(TimeStepEdit);
    stepRow->addWidget(new QLabel(U("(sec)"), this));
    stepRow->addStretch(1);
    left->addLayout(stepRow);
    DataGrid = new CSpread7(this);
    DataGrid->setObjectName(QStringLiteral("data"));
    DataGrid->setMinimumWidth(290);
    left->addWidget(DataGrid, 1);
    PeakGrid = new CSpread7(this);
    PeakGrid->setObjectName(QStringLiteral("peaks"));
    PeakGrid->setFixedHeight(84);
    left->addWidget(PeakGrid);
    body->addLayout(left, 0);

    const zlayout::SChartBlock chart = zlayout::MakeChartBlock(this, U("グラフ（時間－加速度）"), true);
    // The radios reach the panel here, the other controls only in InitPage. UpdateData reads and
    // sets the graph type through the panel.
    for (int i = 0; i < kGraphTypeCount; ++i) Chart.GraphTypeRadios[i] = chart.GraphTypeRadios[i];
    chart.HandTo(GraphTitle, CopyButton, SettingsButton, ChartFrame);
    body->addLayout(chart.Layout, 1);
    root->addLayout(body, 1);

    connect(HelpButton, &QPushButton::clicked, this, &CFrmOrigSeismicWave::OnHelp);
    connect(AddButton, &QPushButton::clicked, this, &CFrmOrigSeismicWave::OnAddWave);
    connect(ReadButton, &QPushButton::clicked, this, &CFrmOrigSeismicWave::OnReadWaveCsv);
    connect(DeleteButton, &QPushButton::clicked, this, &CFrmOrigSeismicWave::OnDeleteWave);
    // activated comes only from a choice by the user, not from setCurrentIndex. SelectEntry can
    // therefore set the index without re-entering OnWaveSelChange, and DeleteWave has to call that
    // handler itself.
    connect(WaveCombo, &QComboBox::activated, this, [this](int) { OnWaveSelChange(); });
    connect(TimeStepEdit, &CExpEdit::focusLost, this, &CFrmOrigSeismicWave::OnTimeStepKillFocus);
    // The radio's index is cast straight to EGraphType, so the order of the radios must match the
    // order of the enum.
    for (int i = 0; i < kGraphTypeCount; ++i)
        connect(chart.GraphTypeRadios[i], &QRadioButton::clicked, this,
                [this, i] { OnGraphType(static_cast<EGraphType>(i)); });
    // The third argument is an answer to the grid: true refuses the new cell value. It is the
    // inverse of what ConfirmWaveEdit returns.
    connect(DataGrid, &CSpread7::ChangeAsked, this, [this](int, int, bool* refuse) { *refuse = !ConfirmWaveEdit(); });
    connect(DataGrid, &CSpread7::Change, this, &CFrmOrigSeismicWave::OnGridChange);
    // QComboBox has no signal for losing the focus, so eventFilter watches for the event and
    // starts the rename.
    WaveCombo->installEventFilter(this);
    m_SpectrumProgress = new CDlgNowCalcAccSpec(this);
}

void CFrmOrigSeismicWave::InitPage()
{
    SetUpChartControls(Chart, ChartFrame, CopyButton, SettingsButton, EGraphDialog::Edit);
    // Lets the panel have GraphType and WaveIndex brought up to date from the controls.
    Chart.TakeValuesFromControls = [this] { UpdateData(true); };

    Chart.WaveSelector = WaveCombo;
    Chart.DeleteButton = DeleteButton;
    Chart.TimeEdit = TimeStepEdit;
    Chart.SetDataGrid(DataGrid);
    Chart.SetPeakGrid(PeakGrid);
    SetDataGrid(DataGrid);
    DataGrid->SetColWidth(1, 96);
    DataGrid->SetColWidth(2, 118);
    PeakGrid->SetColWidth(1, 92);
    PeakGrid->SetColWidth(2, 92);
    Chart.ChartCaption = GraphTitle;

    TimeStepEdit->SetUpReal(0.0, kMaxTimeStep, 8, 5);

    // The page starts in the state without a wave. WaveControlsEnabled is not assigned directly in
    // this class; it is handed to Chart.ClearWave and Chart.EnableControls along with the
    // controls' state.
    Chart.ClearWave(WaveControlsEnabled);
}

// Copies between the controls and the members GraphType and WaveIndex: true reads the controls,
// false writes them. When writing, an index outside the list, such as -1 for no selection, leaves
// the combo box as it is.
void CFrmOrigSeismicWave::UpdateData(bool fromControls)
{
    if (fromControls) {
        GraphType = Chart.CheckedGraphType(GraphType);
        WaveIndex = WaveCombo->currentIndex();
    } else {
        Chart.CheckGraphType(GraphType);
        if (WaveIndex >= 0 && WaveIndex < WaveCombo->count()) WaveCombo->setCurrentIndex(WaveIndex);
    }
}

// Has a side effect that callers use: GraphType and WaveIndex are refreshed from the controls. The
// result is the text of the list entry and not currentText, which may hold a half-typed name that
// the document does not know. Empty when no entry is selected.
std::string CFrmOrigSeismicWave::GetSelectedWaveName()
{
    UpdateData(true);
    if (WaveIndex < 0 || WaveIndex >= WaveCombo->count()) return std::string();
    return WaveCombo->itemText(WaveIndex).toStdString();
}

// Changes no member, so the const ChartRecord can call it.
std::string CFrmOrigSeismicWave::ShownWaveName() const
{
    const int index = WaveCombo->currentIndex();
    return index >= 0 ? WaveCombo->itemText(index).toStdString() : std::string();
}

// The search respects case, so "Wave" and "wave" are different entries. A name that is not found
// gives -1, which deselects the combo box and makes GetSelectedWaveName return an empty string.
void CFrmOrigSeismicWave::SelectEntry(const std::string& name)
{
    const int index = WaveCombo->findText(Q(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    WaveCombo->setCurrentIndex(index);
    WaveIndex = index;
}

// Entries follow the order of the document's names, so an index is valid in both; the rename
// relies on that. The former selection is lost, and the caller has to select an entry afterwards.
void CFrmOrigSeismicWave::RefillCombo()
{
    WaveCombo->clear();
    for (const std::string& name : GetDocument()->GetWaveNames()) WaveCombo->addItem(Q(name));
}

// Fills the controls from the document, which must already hold the wave's step and samples. The
// chart is not redrawn here; callers ask for that afterwards.
void CFrmOrigSeismicWave::ShowWave(const std::string& name, std::vector<double>* shown)
{
    CTessvanDoc* doc = GetDocument();
    TimeStepEdit->SetDouble(doc->GetWaveTimeStep(name));
    ShowRegisteredSamples(Chart, *doc, name, shown);
    ShowPeaks(name);
}

void CFrmOrigSeismicWave::ShowPeaks(const std::string& name)
{
    ShowRegisteredPeaks(Chart, *GetDocument(), name);
}

// Replaces the whole sample list of the wave. The caller must have marked the spectrum as not
// computed before, because the redraw at the end is where a missing spectrum is made.
void CFrmOrigSeismicWave::StoreSamples(const std::string& name, const std::vector<double>& samples)
{
    CTessvanDoc* doc = GetDocument();
    doc->Waves.SetSamples(name, samples);
    doc->SetModifiedFlag(true);
    ShowPeaks(name);
    EnsureSpectraAndRedraw();
}

bool CFrmOrigSeismicWave::IsWaveAdjusted(const std::string& name) const
{
    return GetDocument()->GetWaveAdjusted(name);
}

// Asks what the wave's state calls for: nothing for a wave that is neither base nor adjusted, one
// question for an adjusted wave or an unadjusted base, two for an adjusted base. Results are
// discarded only after the last yes, so a refusal leaves the document untouched. After true they
// may already be gone, so call this only when the change will really follow.
bool CFrmOrigSeismicWave::ConfirmWaveEdit()
{
    CTessvanDoc* doc = GetDocument();
    const std::string name = GetSelectedWaveName();
    if (name == doc->GetBaseSpectrumName()) {
        if (!AskBaseDiscard(*doc, this)) return false;
        if (IsWaveAdjusted(name) &&
            !zgui::AskYesNo(U("振幅調整がされていますがよろしいですか？"), zgui::MsgIcon::Warning, this))
            return false;
        doc->ResetBaseSpectrum();
        return true;
    }
    if (IsWaveAdjusted(name)) {
        if (!zgui::AskYesNo(U("振幅調整がされていますがよろしいですか？\n\n時間間隔を変更した場合、原種波形の選択、"
                              "振幅調整が再度必要となります。"),
                            zgui::MsgIcon::Warning, this))
            return false;
        doc->ClearWaveAdjustmentResults();
    }
    return true;
}

void CFrmOrigSeismicWave::RefreshPage()
{
    CTessvanDoc* doc = GetDocument();
    WaveCombo->clear();
    if (doc->Waves.Size() > 0) {
        Chart.EnableControls(true, WaveControlsEnabled);
        RefillCombo();
        std::string current = doc->GetCurrentWaveName();
        if (current.empty()) {
            // No wave marked current (an older project): show the first one.
            current = doc->GetWaveNameAt(0);
            // Stores the fallback as the current wave, so later readers of the document agree with
            // the combo box. Unlike OnWaveSelChange, this path does not call SetModifiedFlag.
            doc->Waves.SelectCurrent(current);
        }
        SelectEntry(current);
        CurrentName = WaveCombo->currentText().toStdString();
        ShowWave(current);
        // Must come after SelectEntry has set WaveIndex; with the old index this call would select
        // the earlier entry again.
        UpdateData(false);
        // A hidden page starts no computation, since its chart is not on view.
        if (isVisible()) ComputeShownSpectrumLater();
    } else {
        WaveCombo->setEditText(QString());
        CurrentName.clear();
        Chart.ClearWave(WaveControlsEnabled);
    }
    update();
}

void CFrmOrigSeismicWave::OnHelp()
{
    zgui::ShowMessage(U("使用する地震波形を登録します。\n\n地震波形作成の種となる原種波形と、ダム基礎の観測波形、"
                        "近隣で観測された波形、それらの波形が無い場合には公開されている既往の地震波形を設定します。"),
                      zgui::MsgIcon::Information, zgui::MsgButtons::Ok, this);
}

// Adds a wave, selects it and shows it. The name must still be free: OnReadWaveCsv passes it
// through FreeName, and OnAddWave gives the existing names to its dialog. The record has to exist
// before its step and samples are set, and both must be stored before ShowWave reads them back.
void CFrmOrigSeismicWave::RegisterNewWave(const std::string& name, double timeStep, std::vector<double> samples,
                                          std::vector<double>* shown)
{
    CTessvanDoc* doc = GetDocument();
    doc->Waves.Add(name);
    doc->SetModifiedFlag(true);
    doc->Waves.SetTimeStep(name, timeStep);
    doc->SetModifiedFlag(true);
    // Moved, not copied: a long record costs the window no pass over its samples here.
    if (CWaveRecord* record = doc->Waves.Find(name)) record->Samples = std::move(samples);
    doc->Waves.SelectCurrent(name);
    doc->SetModifiedFlag(true);

    // The entry is added before SelectEntry, which looks it up by its text.
    WaveCombo->addItem(Q(name));
    SelectEntry(name);
    ShowWave(name, shown);
    doc->Waves.SetSpectrumComputed(name, false);
    // Without this, leaving the combo box would look like a rename: with CurrentName still "A" and
    // "B" displayed, OnWaveNameKillFocus would try to rename wave A to "B".
    CurrentName = name;
    EnsureSpectraAndRedraw();
}

void CFrmOrigSeismicWave::OnAddWave()
{
    CTessvanDoc* doc = GetDocument();
    if (Chart.ShowAddWaveDialog(doc->GetWaveNames(), "地震波形") != 1) return;
    const std::string name = Chart.GetNewWaveName();
    Chart.EnableControls(true, WaveControlsEnabled);
    // The new wave starts with a step of 0.01 sec and a single sample of 0. That one sample gives
    // the grid a row to edit and keeps paintEvent from taking its branch for empty waves.
    RegisterNewWave(name, 0.01, {0.0});
}

void CFrmOrigSeismicWave::OnReadWaveCsv()
{
    std::string name;
    double timeStep = 0.0;
    std::vector<double> samples, shown;
    std::size_t skipped = 0;
    CPartlyReadLines partly;
    if (!ReadWaveCsv(this, name, timeStep, samples, &skipped, &partly, &shown)) return;
    const zgui::CWaitCursor wait;  // until the grid shows the wave and the chart is drawn
    // Enabled before registering, because ComputeShownSpectrum does nothing while
    // WaveControlsEnabled is false.
    Chart.EnableControls(true, WaveControlsEnabled);
    // The name in the file may be taken already, so FreeName supplies the one to register. The
    // samples move into the document while the separate copy in shown goes to the grid.
    RegisterNewWave(GetDocument()->Waves.FreeName(name), timeStep, std::move(samples), &shown);
    TellSkippedCsvLines(skipped, this, partly);
}

void CFrmOrigSeismicWave::OnDeleteWave()
{
    CTessvanDoc* doc = GetDocument();
    const std::string name = GetSelectedWaveName();
    if (name.empty()) return;
    // The delete question first: only a wave that is really going takes the base with it.
    if (!ConfirmDeleteWave(name, this)) return;
    // A no to this second question also keeps the wave. The base choice is reset while the wave
    // still exists, before DeleteWave removes the record.
    if (name == doc->GetBaseSpectrumName()) {
        if (!AskBaseDiscard(*doc, this)) return;
        doc->ResetBaseSpectrum();
    }
    DeleteWave(name);
}

void CFrmOrigSeismicWave::DeleteWave(const std::string& name)
{
    CTessvanDoc* doc = GetDocument();
    doc->Waves.Remove(name);
    doc->SetModifiedFlag(true);
    // Removes one entry, while the document may have dropped several of that name. With A, B, B
    // the document is left with 1 wave and the combo box with 2 entries, so the counts differ and
    // the list is refilled.
    WaveCombo->removeItem(WaveCombo->currentIndex());
    // Every record of the name is gone; a second entry of the same name must go too.
    if (WaveCombo->count() != static_cast<int>(doc->Waves.Size())) RefillCombo();
    // Setting the index does not emit activated, so the remaining first wave is shown by the
    // direct call of OnWaveSelChange below.
    WaveCombo->setCurrentIndex(0);
    if (doc->Waves.Size() > 0) {
        OnWaveSelChange();
    } else {
        WaveCombo->setEditText(QString());
        CurrentName.clear();
        Chart.ClearWave(WaveControlsEnabled);
        Chart.Repaint();
    }
}

// Makes the selected entry the document's current wave and shows it. Its data has not changed, so
// the spectrum is not marked for recomputing. CurrentName follows the selection, otherwise the
// next focus loss would be taken for a rename.
void CFrmOrigSeismicWave::OnWaveSelChange()
{
    const std::string name = GetSelectedWaveName();
    CurrentName = name;
    GetDocument()->Waves.SelectCurrent(name);
    GetDocument()->SetModifiedFlag(true);
    ShowWave(name);
    EnsureSpectraAndRedraw();
}

// Renames the wave called CurrentName to the text in the combo box. Unchanged text ends the call
// at once; an empty text, one that CsvNameCommaWarning objects to or a name already in use is
// refused, and the refusal gets a callback that puts CurrentName back.
void CFrmOrigSeismicWave::OnWaveNameKillFocus(Qt::FocusReason reason)
{
    const QString text = WaveCombo->currentText();
    if (text.toStdString() == CurrentName) return;
    const auto refuse = [&](const QString& warning) {
        RefuseLeftEntry(WaveCombo, reason, warning, this, [this] { WaveCombo->setEditText(Q(CurrentName)); });
    };
    if (text.isEmpty()) {
        refuse(U("波形名の入力エラーです。"));
        return;
    }
    CTessvanDoc* doc = GetDocument();
    if (doc->Waves.Size() == 0) return;
    if (const QString refusal = CsvNameCommaWarning(text, U("地震波形名")); !refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    // The record is looked up by its old name, since the combo box already displays the new text.
    // An index at or beyond Size() means there is no such wave, and nothing is renamed.
    const int index = static_cast<int>(doc->Waves.IndexOf(CurrentName));
    if (index >= static_cast<int>(doc->Waves.Size())) return;
    // A result other than 0 is a refusal. With waves A and B, typing "A" over B ends here and B
    // keeps its name.
    if (doc->SetWaveName(text.toStdString(), index) != 0) {
        refuse(U("既に登録されている地震波形名です。"));
        return;
    }
    // The list entry must get the new name too: GetSelectedWaveName reads the entry, and with the
    // old text later lookups in the document would miss the record.
    WaveCombo->setItemText(index, text);
    WaveCombo->setCurrentIndex(index);
    WaveIndex = index;
    CurrentName = text.toStdString();
    TellCsvMissingCharacters(text, U("地震波形名"), this);
}

void CFrmOrigSeismicWave::OnTimeStepKillFocus()
{
    if (!WaveControlsEnabled) return;
    const std::string name = GetSelectedWaveName();
    // Passing through the edit is no change: nothing is asked and nothing discarded.
    if (Chart.HoldsTimeStep(GetDocument()->GetWaveTimeStep(name))) return;
    // A wrong entry is refused before the questions, so that it never costs an adjustment.
    if (!Chart.ValidateTimeStep()) return;
    if (!ConfirmWaveEdit()) {
        // Puts back the text the edit had when it got the focus, so it does not go on showing a
        // step that the wave does not have.
        TimeStepEdit->setText(TimeStepEdit->GetTextOnFocus());
        return;
    }
    ApplyTimeStep(name);
}

// Takes over the step from the edit, which the caller has validated. The samples stay as they are;
// the time column, the peaks and the spectrum are redone. The step is stored first because
// ShowPeaks works from the document.
void CFrmOrigSeismicWave::ApplyTimeStep(const std::string& name)
{
    CTessvanDoc* doc = GetDocument();
    doc->Waves.SetTimeStep(name, TimeStepEdit->GetDouble());
    doc->SetModifiedFlag(true);
    Chart.FillTimeColumn();
    ShowPeaks(name);
    doc->Waves.SetSpectrumComputed(name, false);
    EnsureSpectraAndRedraw();
}

// Only the caption uses the argument. GraphType itself is read from the radios by UpdateData when
// the spectrum is computed and when the chart is painted.
void CFrmOrigSeismicWave::OnGraphType(EGraphType type)
{
    GraphTitle->setText(zlayout::GraphTitle(type));
    EnsureSpectraAndRedraw();
}

void CFrmOrigSeismicWave::OnGridChange(int col, int row)
{
    // Ignores changes made while the panel is busy, column 1, whose times come from the step, and
    // rows above the first. The guard's questions were already asked through ChangeAsked.
    if (Chart.Busy || !WaveControlsEnabled || col != 2 || row < 1) return;
    CTessvanDoc* doc = GetDocument();
    const std::string name = GetSelectedWaveName();
    // Grid rows count from 1 and samples from 0, so row 5 is sample 4. A cell without a number is
    // stored as kBlankSample.
    doc->Waves.SetSample(name, static_cast<std::size_t>(row - 1),
                         GetCellDoubleOrDefault(*DataGrid, col, row, kBlankSample));
    doc->SetModifiedFlag(true);
    ShowPeaks(name);
    doc->Waves.SetSpectrumComputed(name, false);
    EnsureSpectraAndRedraw();
}

bool CFrmOrigSeismicWave::ConfirmRowCommand()
{
    return WaveControlsEnabled && (m_CutConfirmed || ConfirmWaveEdit());
}

// Runs one panel command, which hands back the samples through its argument, and stores them as
// the wave's new data. A refused guard leaves both grid and document alone.
void CFrmOrigSeismicWave::RunRowCommand(void (CWavePanel::*command)(std::vector<double>&))
{
    if (!ConfirmRowCommand()) return;
    std::vector<double> samples;
    (Chart.*command)(samples);
    CTessvanDoc* doc = GetDocument();
    const std::string name = GetSelectedWaveName();
    // Cleared before StoreSamples, whose final redraw would otherwise still find the old spectrum
    // marked as computed.
    doc->Waves.SetSpectrumComputed(name, false);
    doc->SetModifiedFlag(true);
    StoreSamples(name, samples);
}

void CFrmOrigSeismicWave::OnGridInsertRows() { RunRowCommand(&CWavePanel::InsertRows); }

void CFrmOrigSeismicWave::OnGridAppendRow() { RunRowCommand(&CWavePanel::AppendRow); }

void CFrmOrigSeismicWave::OnGridDeleteRows() { RunRowCommand(&CWavePanel::DeleteRows); }

void CFrmOrigSeismicWave::OnGridPaste()
{
    // A paste that would take nothing asks nothing and changes nothing.
    if (!WaveControlsEnabled || Chart.RefusesPaste()) return;
    RunRowCommand(&CWavePanel::PasteRows);
}

void CFrmOrigSeismicWave::OnGridCut()
{
    // The question comes before the cells are cut; the deletion that follows asks nothing more.
    if (!ConfirmRowCommand()) return;
    // Restores the flag on every way out, so the next row command asks again.
    const QScopedValueRollback<bool> confirmed(m_CutConfirmed, true);
    CChartPage::OnGridCut();
}

bool CFrmOrigSeismicWave::IsPointInDataGrid(const QPoint& screenPoint) const
{
    return WaveControlsEnabled && CChartPage::IsPointInDataGrid(screenPoint);
}

// isAncestorOf also answers true for the widget itself. The comparison leaves the peak grid out
// and lets only the editors inside it keep Enter.
bool CFrmOrigSeismicWave::KeepsEnter(const QWidget* focus) const
{
    return CChartPage::KeepsEnter(focus) || (focus != PeakGrid && PeakGrid->isAncestorOf(focus));
}

CWaveRecord* CFrmOrigSeismicWave::ChartRecord() const
{
    CTessvanDoc* doc = GetDocument();
    return doc != nullptr ? doc->Waves.Find(ShownWaveName()) : nullptr;
}

void CFrmOrigSeismicWave::paintEvent(QPaintEvent* event)
{
    CChartPage::paintEvent(event);
    CTessvanDoc* doc = GetDocument();
    if (!doc || !PaintsChart(event)) return;
    QPainter dc(this);
    const std::string name = GetSelectedWaveName();
    const CWaveRecord* record = doc->Waves.Find(name);
    // With no wave to draw, the chart area is filled with plain grey instead, without an outline.
    if (!WaveControlsEnabled || record == nullptr || record->Samples.empty()) {
        dc.setPen(Qt::NoPen);
        Chart.FillChartBackground(dc, QColor(212, 208, 200));
        return;
    }
    UpdateData(true);
    DrawRegisteredWave(Chart, *doc, name, GraphType, dc);
}

// Acts only on the two spectrum types: Fourier goes to ComputeShownFourier, response to the
// spectrum job. For the time history it returns false, as it does without a document, a shown wave
// or a name.
bool CFrmOrigSeismicWave::ComputeShownSpectrum()
{
    CTessvanDoc* doc = GetDocument();
    const std::string name = GetSelectedWaveName();  // reads the graph type too
    if (doc == nullptr || !WaveControlsEnabled || name.empty()) return false;
    if (GraphType == EGraphType::FourierSpectrum) return ComputeShownFourier(RegisteredWaveSeries(*doc, name));
    return GraphType == EGraphType::ResponseSpectrum &&
           RunSpectrumJobFor(*m_SpectrumProgress, *doc, name, WorkerSettings);
}

bool CFrmOrigSeismicWave::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WaveCombo && event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        // Opening the drop-down list also takes the focus away. Skipping that case keeps a
        // half-typed name from being applied or refused while the user is only opening the list.
        if (focus->reason() != Qt::PopupFocusReason) OnWaveNameKillFocus(focus->reason());
    }
    return CChartPage::eventFilter(watched, event);
}
