/*
 * Shows and exports the wave marked as chosen in the document, next to its adjusted form if there
 * is one. It runs no adjustment itself. AdoptedRecord finds the record anew for entry, chart and
 * export, so these work on the present data; only name and time step are kept from the entry, for
 * the chart. The show flags pass between the tick boxes, the page and the document, and
 * CanEnterPage brings the three into line.
 */
#include "pages/FrmVisualization.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/CellHelpers.h"
#include "controls/Dialogs.h"
#include "controls/QtText.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPageLayout.h"
#include "pages/ResultCsv.h"

CFrmVisualization::CFrmVisualization(QWidget* parent)
    : CResultPage(ID_PAGE_VISUALIZATION, "Visualization", parent)
{
    const SShownWaves shown = MakeShownWaves();
    SeedCheck = shown.SeedCheck;
    SeedColorGrid = shown.SeedColor;
    AdjustedCheck = shown.AdjustedCheck;
    AdjustedColorGrid = shown.AdjustedColor;

    auto* typeBox = new QGroupBox(U("グラフ種類"), this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    // The index serves both as the EGraphType value that gives the caption and as the slot in the
    // panel's radio array, so the two orders must stay the same.
    for (int i = 0; i < kGraphTypeCount; ++i) {
        auto* radio = new QRadioButton(zlayout::GraphTypeText(static_cast<EGraphType>(i)), typeBox);
        radio->setObjectName(QString("TypeRadio%1").arg(i));
        typeLayout->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, [this] { OnGraphType(); });
        Chart.GraphTypeRadios[i] = radio;
    }

    ExportSeedButton = new QPushButton(U("原種波形のCSV出力"), this);
    ExportSeedButton->setObjectName("ExportSeedButton");
    ExportAdjustedButton = new QPushButton(U("調整後波形のCSV出力"), this);
    ExportAdjustedButton->setObjectName("ExportAdjustedButton");

    auto* left = new QVBoxLayout;
    left->addWidget(shown.Group);
    left->addWidget(typeBox);
    left->addSpacing(12);
    left->addWidget(ExportSeedButton);
    left->addWidget(ExportAdjustedButton);
    left->addStretch(1);

    // The radios made above serve this page, so none are taken over from the chart block.
    const zlayout::SChartBlock chart = zlayout::MakeChartBlock(this, U("グラフ（時間－加速度）"), false);
    chart.HandTo(ChartTitle, CopyButton, SettingsButton, ChartFrame);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(14);
    auto* leftWidget = new QWidget(this);
    leftWidget->setLayout(left);
    leftWidget->setFixedWidth(260);
    root->addWidget(leftWidget);
    root->addLayout(chart.Layout, 1);

    connect(ExportSeedButton, &QPushButton::clicked, this, [this] { OnExportSeedWave(); });
    connect(ExportAdjustedButton, &QPushButton::clicked, this, [this] { OnExportAdjustedWave(); });

    // Needs the boxes and radios to exist, so it comes last. Qt sends clicked for a user's click
    // but not for setChecked, so ticking a box or radio this way starts no handler.
    WriteValuesToControls();
}

// Must run before the first paint, as it gives the panel its frame, caption and the callback that
// reads the controls.
void CFrmVisualization::InitPage()
{
    SetUpChartControls(Chart, ChartFrame, CopyButton, SettingsButton, EGraphDialog::Visual);
    Chart.ChartCaption = ChartTitle;
    Chart.TakeValuesFromControls = [this] { TakeResultControls(); };
    SetResultChart(&Chart, ChartTitle);
}

void CFrmVisualization::WriteValuesToControls()
{
    SeedCheck->setChecked(ShowSeedChecked != 0);
    AdjustedCheck->setChecked(ShowAdjustedChecked != 0);
    Chart.CheckGraphType(GraphType);
}

// Returns the first record with SeedChosen set, or null without a document or a chosen wave. The
// pointer leads into the document's list and is valid only until that list changes, so callers
// fetch it again and do not keep it.
const CWaveRecord* CFrmVisualization::AdoptedRecord() const
{
    const CTessvanDoc* doc = GetDocument();
    if (doc == nullptr) return nullptr;
    for (const CWaveRecord& r : doc->Waves.Records)
        if (r.SeedChosen) return &r;
    return nullptr;
}

bool CFrmVisualization::CanEnterPage()
{
    CTessvanDoc* doc = GetDocument();
    // Cleared first, so a refused entry leaves a time step of 0.
    SeedTimeStep = 0.0;
    const CWaveRecord* adopted = AdoptedRecord();
    // Also covers a missing document, for which AdoptedRecord gives null; `doc` can therefore be
    // used below without a test of its own.
    if (adopted == nullptr) {
        zgui::ShowWarning(U("「原種波形の振幅調整」にて採用する原種波形が選択されていません。"), this);
        return false;
    }
    SeedName = adopted->Name;
    SeedTimeStep = adopted->TimeStep;
    const bool hasAdjusted = !adopted->AdjustedSamples.empty();
    // The controls are read before WriteValuesToControls sets them again from the members, the
    // graph type among them.
    TakeResultControls();
    // The boxes show what the chart shows: the document's flags.
    ShowSeedChecked = doc->ShowSeedWave == 1 ? 1 : 0;
    // Unlike the seed's box, this one follows the data: with adjusted samples present it is ticked
    // even if the document's flag was 0, and without them it is cleared.
    ShowAdjustedChecked = hasAdjusted ? 1 : 0;
    WriteValuesToControls();
    // Without adjusted samples there is nothing to show or export, so box and button are both
    // disabled.
    AdjustedCheck->setEnabled(hasAdjusted);
    ExportAdjustedButton->setEnabled(hasAdjusted);
    // Writes the flag back, so the document agrees with the box just set.
    doc->ShowAdjustedWave = ShowAdjustedChecked;
    doc->SetModifiedFlag(true);
    ShowWaveColors();
    return true;
}

// The export writes what the document holds now, never what the page copied on entry: a
// command of the menus may have discarded the adopted wave or its adjustment since.
void CFrmVisualization::OnExportSeedWave()
{
    const CWaveRecord* adopted = AdoptedRecord();
    if (adopted == nullptr) {
        zgui::ShowWarning(U("「原種波形の振幅調整」にて採用する原種波形が選択されていません。"), this);
        return;
    }
    // Samples come straight from the record, and the empty argument means that no callback for a
    // spectrum is supplied, unlike the export of CFrmRespVisualization.
    ExportResultCsv(this, adopted->Name, adopted->TimeStep, adopted->Samples, {}, WorkerSettings);
}

void CFrmVisualization::OnExportAdjustedWave()
{
    const CWaveRecord* adopted = AdoptedRecord();
    // The button's state dates from the entry, so the samples are tested again here.
    if (adopted == nullptr || adopted->AdjustedSamples.empty()) {
        zgui::ShowWarning(U("調整後波形のデータがありません。"), this);
        return;
    }
    ExportResultCsv(this, adopted->Name, adopted->TimeStep, adopted->AdjustedSamples, {}, WorkerSettings);
}

std::vector<CChartSeries> CFrmVisualization::BuildSeries() const
{
    const CWaveRecord* adopted = AdoptedRecord();
    // Without a chosen wave both curves are empty, and only the name and time step from the last
    // entry are passed on.
    if (adopted == nullptr) return ResultSeries(SeedName, SeedTimeStep, {}, {});
    // The curves point into the record and leave out nothing that is empty; spectra are handed
    // over as the record holds them now.
    return ResultSeries(SeedName, SeedTimeStep,
                        {&adopted->Samples, &adopted->SpectrumPeriods, &adopted->SpectrumValues},
                        {&adopted->AdjustedSamples, &adopted->AdjustedSpectrumPeriods, &adopted->AdjustedSpectrumValues});
}

// Only the Fourier graph is computed here. For the response spectrum the chart depends on what the
// record already holds, and the result is false.
bool CFrmVisualization::ComputeShownSpectrum()
{
    TakeResultControls();
    return GraphType == EGraphType::FourierSpectrum && ComputeShownFourier(BuildSeries());
}

void CFrmVisualization::paintEvent(QPaintEvent* event)
{
    if (!PaintsChart(event)) return;
    QPainter dc(this);
    // Stored settings are taken before drawing, so that a change made since the last paint shows
    // in this one.
    TakeStoredSettings();
    Chart.DrawVisualization(GraphType, dc, BuildSeries());
}

// Gives the record for the chart settings of the results, not the chosen wave, so the settings do
// not change when another wave is chosen.
CWaveRecord* CFrmVisualization::ChartRecord() const
{
    CTessvanDoc* doc = GetDocument();
    return doc != nullptr ? &doc->ResultChartRecord : nullptr;
}
