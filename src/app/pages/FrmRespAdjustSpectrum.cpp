/*
 * Edits the target response spectrum, the first entry of the document's target table, as a name
 * and a grid of period and value pairs, and draws it as a chart. Points come from a CSV file,
 * typed cells or row commands, go into the document, and are read from there again for painting.
 * Each change of the points, unlike a rename, also clears the adjustment of the first wave. Empty
 * cells are kept as kBlankSample and only replaced by drawable numbers in paintEvent. While code
 * writes to the grid, GridUpdating is true so that OnGridChange stays out.
 */
#include "pages/FrmRespAdjustSpectrum.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/CellHelpers.h"
#include "controls/CsvDialogs.h"
#include "controls/Dialogs.h"
#include "controls/QtText.h"
#include "controls/WaitCursor.h"
#include "document/TessvanDoc.h"
#include "document/WaveCsv.h"
#include "pages/ChartPageLayout.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"

namespace {

// A blank sample gives an empty cell, any other number six decimals: 0.5 becomes "0.500000". Row
// commands read the grid text back, so after one of them 0.12345678 is stored as 0.123457.
QString PointText(double v)
{
    return IsBlankSample(v) ? QString() : QString::fromStdString(zplat::FormatFixed(v, 6));
}
}  // namespace

// Only builds the widgets. Their signals are connected in InitPage, so nothing reaches the
// handlers before that.
CFrmRespAdjustSpectrum::CFrmRespAdjustSpectrum(QWidget* parent)
    : CChartPage(ID_PAGE_RESP_ADJUST_SPECTRUM, "RespAdjustSpectrum", parent)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(16);
    auto* left = new QVBoxLayout;
    m_ReadButton = new QPushButton(U("加速度応答スペクトル読込"), this);
    left->addWidget(m_ReadButton);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(U("スペクトル名"), this));
    m_NameEdit = new CExpEdit(this);
    m_NameEdit->setObjectName(QStringLiteral("TargetName"));
    nameRow->addWidget(m_NameEdit, 1);
    left->addLayout(nameRow);
    m_Grid = new CSpread7(this);
    m_Grid->setObjectName(QStringLiteral("TargetGrid"));
    m_Grid->SetMaxCols(2);
    m_Grid->SetColHeaderText(1, U("周期T(sec)"));
    m_Grid->SetColHeaderText(2, U("スペクトル(gal)"));
    m_Grid->SetColWidth(1, 110);
    m_Grid->SetColWidth(2, 120);
    left->addWidget(m_Grid, 1);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(300);
    outer->addWidget(leftBox);

    zlayout::SChartBlock chart = zlayout::MakeChartBlock(this, U("グラフ（周期－加速度応答スペクトル）"), false);
    m_ChartFrame = chart.Frame;
    m_CopyButton = chart.CopyButton;
    m_SettingsButton = chart.SettingsButton;
    outer->addLayout(chart.Layout, 1);
}

// Must run once only: a second run would connect the signals again and each handler would be
// called twice per event.
void CFrmRespAdjustSpectrum::InitPage()
{
    SetUpChartControls(m_Chart, m_ChartFrame, m_CopyButton, m_SettingsButton, EGraphDialog::AccSpec);
    SetDataGrid(m_Grid);
    connect(m_ReadButton, &QPushButton::clicked, this, &CFrmRespAdjustSpectrum::ReadTargetSpectrumCsv);
    connect(m_NameEdit, &CExpEdit::focusLost, this, &CFrmRespAdjustSpectrum::OnTargetNameKillFocus);
    connect(m_Grid, &CSpread7::Change, this, &CFrmRespAdjustSpectrum::OnGridChange);
}

// Shows the stored spectrum. If the table is empty, it first creates a default one with the single
// point (0, 0) and marks the document modified, so the grid and the handlers have an entry to work
// on.
bool CFrmRespAdjustSpectrum::PreparePage()
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr) return true;
    if (doc->TargetSpectra.Size() > 0) {
        const std::string name = doc->GetTargetSpectrumName();
        m_NameEdit->setText(QString::fromStdString(name));
        ClearSpectrumGrid();
        WriteSpectrumGrid(doc->GetTargetSpectrumPeriods(name), doc->GetTargetSpectrumValues(name));
    } else {
        const std::string name = "基準スペクトル";
        // Added before the points are set, since the setters address the spectrum by its name.
        doc->TargetSpectra.Add(name);
        doc->SetModifiedFlag(true);
        doc->SetTargetSpectrumPeriods(name, {0.0});
        doc->SetTargetSpectrumValues(name, {0.0});
        m_NameEdit->setText(QString::fromStdString(name));
        WriteSpectrumGrid({0.0}, {0.0});
    }
    update();
    return true;
}

// Reads the grid into two lists of equal length, one entry per row. An empty cell becomes
// kBlankSample and text that is no number becomes 0: a row with "0.5" and an empty cell gives
// period 0.5 and a blank value.
void CFrmRespAdjustSpectrum::ReadSpectrumGrid(std::vector<double>& periods, std::vector<double>& values) const
{
    periods.clear();
    values.clear();
    const int rows = m_Grid->MaxRows();
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= 2; ++c) {
            const QString text = m_Grid->Text(c, r);
            double v = kBlankSample;
            if (!text.isEmpty()) {
                v = 0.0;
                if (!zplat::ParseDouble(text.toStdString(), v)) v = 0.0;
            }
            (c == 1 ? periods : values).push_back(v);
        }
    }
}

void CFrmRespAdjustSpectrum::WriteSpectrumGrid(const std::vector<double>& periods, const std::vector<double>& values)
{
    // The rollback restores the previous value rather than false, so the flag stays set when a row
    // command that raised it itself calls this method.
    const QScopedValueRollback<bool> updating(GridUpdating(), true);
    // The shorter list decides: 3 periods with 2 values give 2 rows.
    const std::size_t n = std::min(periods.size(), values.size());
    m_Grid->SetMaxRows(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
        m_Grid->SetText(1, static_cast<int>(i) + 1, PointText(periods[i]));
        m_Grid->SetText(2, static_cast<int>(i) + 1, PointText(values[i]));
    }
}

void CFrmRespAdjustSpectrum::ClearSpectrumGrid()
{
    const QScopedValueRollback<bool> updating(GridUpdating(), true);
    const int rows = m_Grid->MaxRows();
    if (rows > 0) m_Grid->DeleteRows(1, rows);
    m_Grid->SetMaxRows(0);
}

// Does not mark the document modified. Both callers go on to DiscardSeedAdjustment, which does.
void CFrmRespAdjustSpectrum::StoreTargetSpectrum(const std::vector<double>& periods, const std::vector<double>& values)
{
    CTessvanDoc* doc = GetDocument();
    const std::string name = doc->GetTargetSpectrumName();
    doc->SetTargetSpectrumPeriods(name, periods);
    doc->SetTargetSpectrumValues(name, values);
    m_Chart.Repaint();
}

// Drops the adjustment results of the wave at index 0 after the target's points have changed, and
// sets the modified flag for that change as well.
void CFrmRespAdjustSpectrum::DiscardSeedAdjustment()
{
    CTessvanDoc* doc = GetDocument();
    doc->Waves.ClearAdjustment(doc->GetWaveNameAt(0));
    doc->SetModifiedFlag(true);
}

void CFrmRespAdjustSpectrum::ReadTargetSpectrumCsv()
{
    zgui::SFileRequest request;
    request.DefaultExt = QStringLiteral("csv");
    request.Filter = U("CSVファイル (*.csv)|*.csv");
    request.FolderKey = QStringLiteral("TargetCsv");
    const std::optional<QString> path = zgui::AskOpenPath(request, this);
    if (!path) return;
    std::string name, message;
    std::vector<double> periods, values;
    std::size_t skipped = 0;
    CPartlyReadLines partly;
    bool read = false;
    {
        // The inner block ends the wait cursor before a message can open. The file is read into
        // local variables, so a failed read leaves the document and grid as they were.
        const zgui::CWaitCursorAfterDialog busy(this);
        read = ReadTargetSpectrumFile(path->toStdString(), name, periods, values, message, &skipped, &partly);
    }
    if (!read) {
        zgui::ShowMessage(QString::fromStdString(message), zgui::MsgIcon::None, zgui::MsgButtons::Ok, this);
        return;
    }
    CTessvanDoc* doc = GetDocument();
    // There is one target spectrum: an existing entry is renamed and overwritten, and a new one is
    // added only to an empty table.
    if (doc->TargetSpectra.Size() == 0) doc->TargetSpectra.Add(name);
    // The rename comes before the points are stored, because the setters below look the entry up
    // under the new name.
    doc->SetTargetSpectrumName(name, 0);
    doc->SetTargetSpectrumPeriods(name, periods);
    doc->SetTargetSpectrumValues(name, values);
    m_NameEdit->setText(QString::fromStdString(name));
    ClearSpectrumGrid();
    // The grid displays six decimals, while the document keeps the numbers as read until a row
    // command stores the grid's text.
    WriteSpectrumGrid(periods, values);
    DiscardSeedAdjustment();
    m_Chart.Repaint();
    TellSkippedCsvLines(skipped, this, partly);
}

void CFrmRespAdjustSpectrum::OnTargetNameKillFocus()
{
    if (m_NameEdit->RefuseEmpty(U("地震波形名の入力エラーです。"))) return;
    const QString text = m_NameEdit->GetText();
    // The same name again changes nothing (the document marks itself only on a real rename).
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr || doc->TargetSpectra.Size() == 0) return;
    const std::string old = doc->GetTargetSpectrumName();
    if (text.toStdString() == old) return;
    // The name is line 1 of a spectrum CSV file: a comma there would end it.
    const QString label = U("スペクトル名");
    if (const QString refusal = CsvNameCommaWarning(text, label); !refusal.isEmpty()) {
        m_NameEdit->RefuseEntry(refusal, this);
        return;
    }
    doc->SetTargetSpectrumName(text.toStdString(), 0);
    // Told after the rename, which stands; only an empty name or one with a comma is turned away.
    TellCsvMissingCharacters(text, label, this);
}

// Stores both cells of the row, whichever of them was changed. Row 3 of the grid is point 2 of the
// spectrum, and a cell without a number is stored as kBlankSample.
void CFrmRespAdjustSpectrum::OnGridChange(int /*col*/, int row)
{
    if (GridUpdating()) return;
    CTessvanDoc* doc = GetDocument();
    const std::string name = doc->GetTargetSpectrumName();
    const auto index = static_cast<std::size_t>(row - 1);
    doc->TargetSpectra.SetSpectrumPeriod(name, index, GetCellDoubleOrDefault(*m_Grid, 1, row, kBlankSample));
    doc->TargetSpectra.SetSpectrumValue(name, index, GetCellDoubleOrDefault(*m_Grid, 2, row, kBlankSample));
    doc->SetModifiedFlag(true);
    DiscardSeedAdjustment();
    m_Chart.Repaint();
}

// Makes the grid's content the document's spectrum after a row command. Writing it back evens out
// the text: "0.5" becomes "0.500000" and text that is no number "0.000000". Callers keep
// GridUpdating set around it.
void CFrmRespAdjustSpectrum::RereadAndStore()
{
    std::vector<double> periods, values;
    ReadSpectrumGrid(periods, values);
    WriteSpectrumGrid(periods, values);
    StoreTargetSpectrum(periods, values);
    DiscardSeedAdjustment();
}

void CFrmRespAdjustSpectrum::OnGridInsertRows()
{
    const QScopedValueRollback<bool> updating(GridUpdating(), true);
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    GetSelectedBlock(*m_Grid, c1, r1, c2, r2);
    // Without a selected block the active row is used, or row 1 when there is none.
    if (r1 < 1) r1 = r2 = std::max(1, m_Grid->ActiveRow());
    const int count = r2 - r1 + 1;
    // Room is made first, so that rows pushed down still fit. With rows 2 to 4 selected in a list
    // of 10, the list grows to 13 and 3 rows are inserted at row 2.
    m_Grid->SetMaxRows(m_Grid->MaxRows() + count);
    m_Grid->InsertRows(r1, count);
    RereadAndStore();
}

void CFrmRespAdjustSpectrum::OnGridAppendRow()
{
    const QScopedValueRollback<bool> updating(GridUpdating(), true);
    const int rows = m_Grid->MaxRows();
    m_Grid->SetMaxRows(rows + 1);
    RereadAndStore();
    // Comes last, since RereadAndStore sets the row count again.
    m_Grid->Activate(1, m_Grid->MaxRows());
}

void CFrmRespAdjustSpectrum::OnGridDeleteRows()
{
    const QScopedValueRollback<bool> updating(GridUpdating(), true);
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    GetSelectedBlock(*m_Grid, c1, r1, c2, r2);
    if (r1 < 1) r1 = r2 = m_Grid->ActiveRow();
    // Without a selection or an active row nothing is deleted, but the rest of the method still
    // runs.
    if (r1 >= 1 && r2 >= r1) m_Grid->DeleteRows(r1, r2 - r1 + 1);
    // Cuts the list back to the rows that hold data, which may leave none.
    m_Grid->SetMaxRows(m_Grid->DataRowCount());
    if (m_Grid->MaxRows() == 0) {
        // The list never runs empty: one point (0, 0) stands in.
        WriteSpectrumGrid({0.0}, {0.0});
        StoreTargetSpectrum({0.0}, {0.0});
        DiscardSeedAdjustment();
        m_Grid->Activate(1, 1);
        return;
    }
    RereadAndStore();
}

void CFrmRespAdjustSpectrum::OnGridPaste()
{
    const QScopedValueRollback<bool> updating(GridUpdating(), true);
    // The grid is enlarged beforehand so that a long clipboard text fits: a list of 200 rows is
    // opened up to 100200. The cut back to DataRowCount must come before RereadAndStore, which
    // would otherwise store the unused rows as blank points.
    m_Grid->SetMaxRows(m_Grid->MaxRows() + 100000);
    m_Grid->ClipboardPaste();
    m_Grid->SetMaxRows(m_Grid->DataRowCount());
    RereadAndStore();
}

CWaveRecord* CFrmRespAdjustSpectrum::ChartRecord() const
{
    CTessvanDoc* doc = GetDocument();
    // The size is tested first because front() on an empty list is undefined.
    return doc != nullptr && doc->TargetSpectra.Size() > 0 ? &doc->TargetSpectra.Records.front() : nullptr;
}

void CFrmRespAdjustSpectrum::paintEvent(QPaintEvent* event)
{
    CChartPage::paintEvent(event);
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr || m_ChartFrame == nullptr || !PaintsChart(event)) return;
    QPainter dc(this);
    const std::string name = doc->GetTargetSpectrumName();
    // Works on copies, so the replacements for blanks made below never reach the document.
    std::vector<double> periods = doc->GetTargetSpectrumPeriods(name);
    std::vector<double> values = doc->GetTargetSpectrumValues(name);
    const bool ascending = !periods.empty() && periods.back() > periods.front();
    for (std::size_t i = 0; i < periods.size(); ++i) {
        if (!IsBlankSample(periods[i])) continue;
        // A blank period is put 1e-7 past its predecessor, in the direction in which the list
        // runs: 0.1, blank, 0.3 becomes 0.1, 0.1000001, 0.3, and 0.3, blank, 0.1 gives 0.2999999
        // in the middle. A blank in first place becomes 0.
        periods[i] = i == 0 ? 0.0 : periods[i - 1] + (ascending ? 1e-7 : -1e-7);
    }
    for (double& v : values) v = SampleOrZero(v);
    // The painter gets the longer end first: 0.1, 0.5, 1.0 turns into 1.0, 0.5, 0.1. The values
    // are reversed along with the periods so that the pairs stay together. The ends are compared
    // anew because filling blanks may have changed them.
    if (!periods.empty() && periods.back() > periods.front()) {
        std::reverse(periods.begin(), periods.end());
        std::reverse(values.begin(), values.end());
    }
    m_Chart.SpectrumPainter.Periods = periods;
    m_Chart.SpectrumPainter.Values = values;
    TakeStoredSettings();
    m_Chart.DrawSpectrum(dc);
}
