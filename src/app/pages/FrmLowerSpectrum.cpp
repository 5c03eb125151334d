/*
 * Lists the lower-limit spectra, keeps one of them selected and draws it. SelectionName links grid
 * and document: RefreshPage takes it from the document, SelectLowerLimitRow from the clicked row,
 * and FindSelectionRow turns it into a record index. Rows and records must have the same order,
 * since a name found in row n stands for record n - 1. Replacing a lower limit that is the current
 * base spectrum needs the user's consent.
 */
#include "pages/FrmLowerSpectrum.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "controls/CellHelpers.h"
#include "controls/Dialogs.h"
#include "controls/ExpButton.h"
#include "controls/QtText.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPageLayout.h"

CFrmLowerSpectrum::CFrmLowerSpectrum(QWidget* parent)
    : CChartPage(ID_PAGE_LOWER_SPECTRUM, "LowerSpectrum", parent)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(8);

    auto* top = new QHBoxLayout;
    HelpButton = zlayout::MakeHelpButton(this);
    top->addWidget(HelpButton);
    top->addStretch(1);
    root->addLayout(top);

    Grid = new CSpread7(this);
    Grid->setObjectName(QStringLiteral("lowerLimits"));
    Grid->SetMaxCols(3);
    Grid->SetColHeaderText(1, U("No."));
    Grid->SetColHeaderText(2, U("下限スペクトル一覧"));
    Grid->SetColHeaderText(3, U("選択"));
    Grid->SetRowHeaderVisible(false);
    Grid->SetCellType(SSpreadBlock{1, -1, 2, -1}, CSpread7::TypeText);
    Grid->SetLock(SSpreadBlock{1, -1, 2, -1}, true);
    Grid->SetCellType(SSpreadBlock{3, -1, 3, -1}, CSpread7::TypeCheck);
    Grid->SetGrayAreaBackColor(MakeRgb(219, 255, 255));
    Grid->SetLockBackColor(MakeRgb(255, 255, 207));
    Grid->SetColWidth(1, 50);
    Grid->SetColWidth(2, 420);
    Grid->SetColWidth(3, 60);
    Grid->setFixedHeight(150);
    Grid->setMaximumWidth(560);
    root->addWidget(Grid);

    const zlayout::SChartBlock chart = zlayout::MakeChartBlock(this, U("グラフ（周期－加速度応答スペクトル）"), false);
    chart.HandTo(GraphTitle, CopyButton, SettingsButton, ChartFrame);
    ChartFrame->setMinimumSize(480, 300);
    root->addLayout(chart.Layout, 1);

    connect(HelpButton, &QPushButton::clicked, this, &CFrmLowerSpectrum::OnHelp);
    connect(Grid, &CSpread7::ButtonClicked, this, &CFrmLowerSpectrum::OnLowerGridButtonClicked);
}

void CFrmLowerSpectrum::InitPage()
{
    SetUpChartControls(Chart, ChartFrame, CopyButton, SettingsButton, EGraphDialog::AccSpec);
    WriteRows();
}

// Writes numbers and names only; the ticks depend on the selection and are set by RefreshPage.
// Rows count from 1 and the getter from 0, hence row - 1.
void CFrmLowerSpectrum::WriteRows()
{
    const CTessvanDoc* doc = GetDocument();
    const int count = static_cast<int>(doc->LowerLimitSpectra.Size());
    Grid->SetMaxRows(count);
    for (int row = 1; row <= count; ++row) {
        SetCellInt(*Grid, row, row, QString());
        SetCellText(*Grid, 2, row, QString::fromStdString(doc->GetLowerLimitSpectrumName(row - 1)));
    }
}

void CFrmLowerSpectrum::RefreshPage()
{
    // A loaded project may bring a list other than the one of start-up: rows and records
    // must stay in step by position, so the names are written again.
    WriteRows();
    const CTessvanDoc* doc = GetDocument();
    // Taken before the ticks are written, since each row is compared with it.
    SelectionName = doc->GetSelectedLowerLimitSpectrumName();
    const int count = static_cast<int>(doc->LowerLimitSpectra.Size());
    for (int row = 1; row <= count; ++row)
        SetCellCheck(*Grid, 3, row, GetCellText(*Grid, 2, row).toStdString() == SelectionName ? 1 : 0);
    // Clicks are accepted from here on, once rows and ticks agree with the document.
    GridsReady = true;
    update();
}

void CFrmLowerSpectrum::OnHelp()
{
    zgui::ShowMessage(U("下限スペクトルを設定します。\n\n照査下限スペクトルとは、加速度応答スペクトルの内でもっとも小さいものを"
                        "意味します。現場近隣地震波形や距離減衰式から得られた加速度応答スペクトルが下限スペクトルを下回る"
                        "場合には、下限スペクトルを基準スペクトルとして設定する必要があります。"),
                      zgui::MsgIcon::Information, zgui::MsgButtons::Ok, this);
}

// Returns the record index, counted from 0, or the number of records if no row matches. With three
// records, a match in row 2 gives 1 and no match gives 3, which callers must treat as none. If a
// name occurs twice, the first row wins.
int CFrmLowerSpectrum::FindSelectionRow() const
{
    const CTessvanDoc* doc = GetDocument();
    const int count = static_cast<int>(doc->LowerLimitSpectra.Size());
    // The grid may hold a different number of rows than there are records until WriteRows runs;
    // the smaller number keeps the index valid for both.
    const int rows = std::min(Grid->MaxRows(), count);
    for (int row = 1; row <= rows; ++row)
        if (Grid->Text(2, row).toStdString() == SelectionName) return row - 1;
    return count;
}

// Returns the selected spectrum's own record, so chart settings are kept per spectrum and not per
// page. The pointer leads into the document's vector and must not be kept across changes to it.
CWaveRecord* CFrmLowerSpectrum::ChartRecord() const
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr) return nullptr;
    const int k = FindSelectionRow();
    auto& records = doc->LowerLimitSpectra.Records;
    return k < static_cast<int>(records.size()) ? &records[static_cast<std::size_t>(k)] : nullptr;
}

// The state is ignored because the column acts like a radio button: clicking the ticked row ticks
// it again. If the base spectrum is not one of the listed lower limits, the row is selected
// without a question.
void CFrmLowerSpectrum::OnLowerGridButtonClicked(int col, int row, int /*state*/)
{
    if (col != 3 || row < 1 || !GridsReady) return;
    CTessvanDoc* doc = GetDocument();
    const std::string base = doc->GetBaseSpectrumName();
    bool baseIsLowerLimit = false;
    for (int r = 1; r <= Grid->MaxRows(); ++r)
        if (GetCellText(*Grid, 2, r).toStdString() == base) baseIsLowerLimit = true;
    if (!baseIsLowerLimit) {
        SelectLowerLimitRow(row);
        return;
    }
    if (GetCellText(*Grid, 2, row).toStdString() == base) {
        // The clicked row is the base spectrum itself, so its tick is just restored and the
        // document stays as it is.
        SetCellCheck(*Grid, 3, row, 1);
        return;
    }
    if (!AskBaseDiscard(*doc, this)) {
        // Declined: only the clicked tick has to be taken back, as no other row was touched.
        SetCellCheck(*Grid, 3, row, 0);
        return;
    }
    // The base goes first, because it names the lower limit that is about to lose its selection.
    doc->ResetBaseSpectrum();
    SelectLowerLimitRow(row);
}

// Ticks one row and marks the matching record. For row 2 of 3 the ticks become 0, 1, 0,
// FindSelectionRow returns 1, and only records[1] is left selected.
void CFrmLowerSpectrum::SelectLowerLimitRow(int row)
{
    CTessvanDoc* doc = GetDocument();
    const int count = static_cast<int>(doc->LowerLimitSpectra.Size());
    for (int i = 1; i <= count; ++i) {
        SetCellCheck(*Grid, 3, i, i == row ? 1 : 0);
        if (i == row) SelectionName = GetCellText(*Grid, 2, i).toStdString();
    }
    const int k = FindSelectionRow();
    auto& records = doc->LowerLimitSpectra.Records;
    // Writes every record, which also clears the former selection. If k equals the number of
    // records, none stays selected.
    for (std::size_t j = 0; j < records.size(); ++j) records[j].Selected = (static_cast<int>(j) == k);
    doc->SetModifiedFlag(true);
    Chart.Repaint();
}

void CFrmLowerSpectrum::paintEvent(QPaintEvent* event)
{
    CChartPage::paintEvent(event);
    if (!GetDocument() || !PaintsChart(event)) return;
    QPainter dc(this);
    // Data and settings are copied from the record at each paint, so a new selection needs only a
    // repaint. Without a record the curve is cleared, or the last one would be drawn again.
    if (const CWaveRecord* record = ChartRecord()) {
        Chart.SpectrumPainter.Periods = record->SpectrumPeriods;
        Chart.SpectrumPainter.Values = record->SpectrumValues;
        Chart.Settings = record->SpectrumGraphSettings;
    } else {
        // Nothing selected: the empty chart (white area and frame).
        Chart.SpectrumPainter.Periods.clear();
        Chart.SpectrumPainter.Values.clear();
    }
    Chart.DrawSpectrum(dc);
}
