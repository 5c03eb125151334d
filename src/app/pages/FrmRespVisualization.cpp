/*
 * Does its main work on entry: CanEnterPage copies the seed wave into members, checks seed and
 * target, and runs the adjustment if the document holds no result. Chart, spectrum job and export
 * then rely on the seed name taken there, while adjusted samples and spectra are read from the
 * document each time they are needed. TakeResultControls has to run before a graph type or a tick
 * box is evaluated.
 */
#include "pages/FrmRespVisualization.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/CellHelpers.h"
#include "controls/Dialogs.h"
#include "controls/QtText.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPageLayout.h"
#include "pages/ResultCsv.h"

CFrmRespVisualization::CFrmRespVisualization(QWidget* parent)
    : CResultPage(ID_PAGE_RESP_VISUALIZATION, "RespVisualization", parent)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(16);

    auto* left = new QVBoxLayout;
    const SShownWaves shown = MakeShownWaves();
    m_SeedCheck = shown.SeedCheck;
    m_SeedColor = shown.SeedColor;
    m_AdjustedCheck = shown.AdjustedCheck;
    m_AdjustedColor = shown.AdjustedColor;
    left->addWidget(shown.Group);
    left->addSpacing(12);
    m_ExportSeed = new QPushButton(U("原種波形の出力"), this);
    m_ExportAdjusted = new QPushButton(U("調整後波形の出力"), this);
    left->addWidget(m_ExportSeed);
    left->addWidget(m_ExportAdjusted);
    left->addStretch(1);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(220);
    outer->addWidget(leftBox);

    const zlayout::SChartBlock chart = zlayout::MakeChartBlock(this, U("グラフ（時間－加速度）"), true);
    chart.HandTo(m_Title, m_CopyButton, m_SettingsButton, m_ChartFrame);
    for (int i = 0; i < kGraphTypeCount; ++i) m_Wave.GraphTypeRadios[i] = chart.GraphTypeRadios[i];
    outer->addLayout(chart.Layout, 1);

    // Two dialogs serve two jobs: the first the adjustment on entry, the second the response
    // spectrum of the seed wave.
    m_Progress = new CDlgNowCalc(this);
    m_SpectrumProgress = new CDlgNowCalcAccSpec(this);
}

void CFrmRespVisualization::InitPage()
{
    SetUpChartControls(m_Wave, m_ChartFrame, m_CopyButton, m_SettingsButton, EGraphDialog::Visual);
    m_Wave.ChartCaption = m_Title;
    // Lets the panel have the page read its boxes and radios; the panel is a member, so the
    // captured page pointer stays valid.
    m_Wave.TakeValuesFromControls = [this] { TakeResultControls(); };
    SetResultChart(&m_Wave, m_Title);
    for (int i = 0; i < kGraphTypeCount; ++i)
        connect(m_Wave.GraphTypeRadios[i], &QRadioButton::clicked, this, &CFrmRespVisualization::OnGraphType);
    connect(m_ExportSeed, &QPushButton::clicked, this, &CFrmRespVisualization::OnExportSeedWave);
    connect(m_ExportAdjusted, &QPushButton::clicked, this, &CFrmRespVisualization::OnExportAdjustedWave);
}

// Returns false, after a warning where a document is open, if the seed or target is missing or the
// adjustment does not succeed. ReloadFromDocument calls it too and ignores the result, so the
// members must be usable after a refusal.
bool CFrmRespVisualization::CanEnterPage()
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr) return false;
    // Blank samples count as 0 for the fit, the spectra, the chart and the export.
    SAdjustmentJob job = MakeAdjustmentJob(*doc, doc->GetWaveNameAt(0));
    // The seed is copied before the checks, so after a refusal the members describe the present
    // wave and not the one of an earlier entry.
    m_SeedName = job.Name;
    m_SeedTimeStep = job.TimeStep;
    m_SeedSamples = job.Samples;
    if (job.TimeStep == 0.0 || job.Samples.empty()) {
        zgui::ShowWarning(U("原種波形が設定されていません。"), this);
        return false;
    }
    const std::string target = doc->GetTargetSpectrumName();
    if (doc->TargetSpectra.Size() == 0 || target.empty() || doc->GetTargetSpectrumPeriods(target).empty() ||
        doc->GetTargetSpectrumValues(target).empty()) {
        zgui::ShowWarning(U("調整用スペクトルのデータがありません。"), this);
        return false;
    }
    job.TargetPeriods = doc->GetTargetSpectrumPeriods(target);
    job.TargetValues = doc->GetTargetSpectrumValues(target);
    // Hands the target to the job from long to short periods. Periods 0.1, 1.0, 5.0 have 5.0 last
    // and 0.1 first, so they become 5.0, 1.0, 0.1, and the values are reversed with them to keep
    // each pair together. Only the two ends are compared and nothing is sorted; a list that
    // already falls, or has one point, stays as it is. The test for empty lists above makes back()
    // and front() valid.
    if (job.TargetPeriods.back() > job.TargetPeriods.front()) {
        std::reverse(job.TargetPeriods.begin(), job.TargetPeriods.end());
        std::reverse(job.TargetValues.begin(), job.TargetValues.end());
    }
    // An existing result skips the job, so entering again does not repeat the fit.
    if (!doc->GetWaveAdjusted(job.Name) && !RunAdjustmentJob(*m_Progress, *doc, job, WorkerSettings)) {
        WarnAdjustmentFailed(this);
        return false;
    }
    // The result is ignored on purpose of entry: a spectrum that was not computed does not keep
    // the user out.
    ComputeShownSpectrum();
    ShowWaveColors();
    // The boxes show what the chart shows: the document's flags.
    ShowSeedChecked = doc->ShowSeedWave == 1 ? 1 : 0;
    ShowAdjustedChecked = doc->ShowAdjustedWave == 1 ? 1 : 0;
    m_SeedCheck->setChecked(ShowSeedChecked != 0);
    m_AdjustedCheck->setChecked(ShowAdjustedChecked != 0);
    update();
    return true;
}

// Writes the seed wave from the copy made on entry, or the adjusted wave from the document. The
// spectrum is supplied by a callback that refers to the local `name`, so the callback may be used
// only until ExportResultCsv returns.
void CFrmRespVisualization::Export(bool adjusted)
{
    CTessvanDoc* doc = GetDocument();
    const std::string name = m_SeedName;
    if (adjusted) {
        // Only a result the document still holds is written (the adjustment settings may have
        // discarded it since the page was entered).
        if (!doc->GetWaveAdjusted(name) || doc->GetWaveAdjustedSamples(name).empty()) {
            zgui::ShowWarning(U("調整後波形のデータがありません。"), this);
            return;
        }
        ExportResultCsv(
            this, name, m_SeedTimeStep, doc->GetWaveAdjustedSamples(name),
            [doc, &name](std::vector<double>& periods, std::vector<double>& values) {
                periods = doc->GetWaveAdjustedSpectrumPeriods(name);
                values = doc->GetWaveAdjustedSpectrumValues(name);
            },
            WorkerSettings);
        return;
    }
    ExportResultCsv(
        this, name, m_SeedTimeStep, m_SeedSamples,
        [this, doc, &name](std::vector<double>& periods, std::vector<double>& values) {
            // The chart may never have needed this spectrum, so it is computed here if missing
            // before the lists are read from the document.
            ComputeSeedSpectrum();
            periods = doc->GetWaveSpectrumPeriods(name);
            values = doc->GetWaveSpectrumValues(name);
        },
        WorkerSettings);
}

// An empty name means no seed was taken yet; the test stops the expression before the document is
// used.
bool CFrmRespVisualization::ComputeSeedSpectrum()
{
    return !m_SeedName.empty() && RunSpectrumJobFor(*m_SpectrumProgress, *GetDocument(), m_SeedName, WorkerSettings);
}

bool CFrmRespVisualization::ComputeShownSpectrum()
{
    const CTessvanDoc* doc = GetDocument();
    if (doc == nullptr) return false;
    // Brings GraphType and the show flags up to date before they decide what to compute. For the
    // response spectrum, only the seed wave can start a job here.
    TakeResultControls();
    if (GraphType == EGraphType::FourierSpectrum) return ComputeShownFourier(ChartSeries());
    return doc->ShowSeedWave == 1 && GraphType == EGraphType::ResponseSpectrum && ComputeSeedSpectrum();
}

void CFrmRespVisualization::OnExportSeedWave() { Export(false); }

void CFrmRespVisualization::OnExportAdjustedWave() { Export(true); }

// The chart settings of the results live in a record of their own, apart from the waves.
// CFrmVisualization returns the same document member, so both result pages share these settings.
CWaveRecord* CFrmRespVisualization::ChartRecord() const
{
    CTessvanDoc* doc = GetDocument();
    return doc != nullptr ? &doc->ResultChartRecord : nullptr;
}

std::vector<CChartSeries> CFrmRespVisualization::ChartSeries() const
{
    const CTessvanDoc* doc = GetDocument();
    const std::string& name = m_SeedName;
    const CWaveRecord* seed = doc != nullptr ? doc->Waves.Find(name) : nullptr;
    if (seed == nullptr || name.empty()) return {EmptyChartSeries()};
    // The seed wave's spectrum is drawn only once the spectrum job has stored it.
    SResultCurve seedCurve{&m_SeedSamples};
    if (!NeedsSpectrum(*seed)) {
        seedCurve.Periods = &seed->SpectrumPeriods;
        seedCurve.Values = &seed->SpectrumValues;
    }
    return ResultSeries(name, m_SeedTimeStep, seedCurve,
                        {&seed->AdjustedSamples, &seed->AdjustedSpectrumPeriods, &seed->AdjustedSpectrumValues});
}

void CFrmRespVisualization::paintEvent(QPaintEvent* event)
{
    CChartPage::paintEvent(event);
    if (GetDocument() == nullptr || m_ChartFrame == nullptr || !PaintsChart(event)) return;
    QPainter dc(this);
    // Settings and controls are taken before the drawing call, which uses GraphType and the show
    // flags as they are then.
    TakeStoredSettings();
    TakeResultControls();
    m_Wave.DrawVisualization(GraphType, dc, ChartSeries());
}
