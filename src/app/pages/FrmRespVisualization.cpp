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
#include "document/TessvanDoc.h"
#include "pages/ChartPageLayout.h"
#include "pages/ResultCsv.h"
#include "pages/SpectrumJob.h"

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }
}  // namespace

CFrmRespVisualization::CFrmRespVisualization(QWidget* parent)
    : CChartPage(ID_PAGE_RESP_VISUALIZATION, "RespVisualization", parent)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(16);

    auto* left = new QVBoxLayout;
    auto* group = new QGroupBox(U("グラフに表示する波形"), this);
    auto* rows = new QGridLayout(group);
    m_SeedCheck = new QCheckBox(U("原種波形"), group);
    m_SeedColor = zlayout::MakeColorCellGrid(group, "SeedColor");
    m_AdjustedCheck = new QCheckBox(U("調整後波形"), group);
    m_AdjustedColor = zlayout::MakeColorCellGrid(group, "AdjustedColor");
    rows->addWidget(m_SeedCheck, 0, 0);
    rows->addWidget(m_SeedColor, 0, 1);
    rows->addWidget(m_AdjustedCheck, 1, 0);
    rows->addWidget(m_AdjustedColor, 1, 1);
    m_SeedCheck->setChecked(true);
    m_AdjustedCheck->setChecked(true);
    left->addWidget(group);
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

    zlayout::SChartBlock chart = zlayout::MakeChartBlock(this, U("グラフ（時間－加速度）"), true);
    m_Title = chart.Title;
    m_ChartFrame = chart.Frame;
    m_CopyButton = chart.CopyButton;
    m_SettingsButton = chart.SettingsButton;
    for (int i = 0; i < 3; ++i) m_Wave.ChartRadios[i] = chart.Radios[i];
    outer->addLayout(chart.Layout, 1);

    m_Progress = new CDlgNowCalc(this);
}

void CFrmRespVisualization::InitPage()
{
    SetUpChartControls(m_Wave, m_ChartFrame, m_CopyButton, m_SettingsButton, EGraphDialog::Visual);
    m_Wave.ChartCaption = m_Title;
    m_Wave.TakeValuesFromControls = [this] { TakeControls(); };
    connect(m_SeedCheck, &QCheckBox::clicked, this, &CFrmRespVisualization::OnShowSeedWave);
    connect(m_AdjustedCheck, &QCheckBox::clicked, this, &CFrmRespVisualization::OnShowAdjustedWave);
    connect(m_SeedColor, &CSpread7::Click, this, &CFrmRespVisualization::OnSeedColorCell);
    connect(m_AdjustedColor, &CSpread7::Click, this, &CFrmRespVisualization::OnAdjustedColorCell);
    for (int i = 0; i < 3; ++i)
        connect(m_Wave.ChartRadios[i], &QRadioButton::clicked, this, &CFrmRespVisualization::OnGraphType);
    connect(m_ExportSeed, &QPushButton::clicked, this, &CFrmRespVisualization::OnExportSeedWave);
    connect(m_ExportAdjusted, &QPushButton::clicked, this, &CFrmRespVisualization::OnExportAdjustedWave);
}

void CFrmRespVisualization::TakeControls()
{
    ShowSeedChecked = m_SeedCheck->isChecked() ? 1 : 0;
    ShowAdjustedChecked = m_AdjustedCheck->isChecked() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        if (m_Wave.ChartRadios[i] && m_Wave.ChartRadios[i]->isChecked()) GraphType = i;
}

bool CFrmRespVisualization::CanEnterPage()
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr) return false;
    Job = SAdjustmentJob();
    Job.SeedName = doc->GetWaveNameAt(0);
    Job.SeedTimeStep = doc->Waves.GetTimeStep(Job.SeedName);
    // Blank samples count as 0 for the fit, the spectra, the chart and the export.
    Job.SeedSamples = SamplesForComputing(doc->Waves.GetSamples(Job.SeedName));
    if (Job.SeedTimeStep == 0.0 || Job.SeedSamples.empty()) {
        zgui::ShowWarning(U("原種波形が設定されていません。"), this);
        return false;
    }
    const std::string target = doc->GetTargetSpectrumName();
    if (doc->TargetSpectra.Size() == 0 || target.empty() || doc->GetTargetSpectrumPeriods(target).empty() ||
        doc->GetTargetSpectrumValues(target).empty()) {
        zgui::ShowWarning(U("調整用スペクトルのデータがありません。"), this);
        return false;
    }
    Job.TargetName = target;
    Job.TargetPeriods = doc->GetTargetSpectrumPeriods(target);
    Job.TargetValues = doc->GetTargetSpectrumValues(target);
    if (Job.TargetPeriods.back() > Job.TargetPeriods.front()) {
        std::reverse(Job.TargetPeriods.begin(), Job.TargetPeriods.end());
        std::reverse(Job.TargetValues.begin(), Job.TargetValues.end());
    }
    if (!doc->GetWaveAdjusted(Job.SeedName)) {
        Job.Iterations = doc->IterationCount;
        Job.Tolerance = doc->Tolerance;
        Job.Success = false;
        SAdjustmentJob* job = &Job;
        const SWorkerOutcome outcome = RunWorkerWithProgress(
            *m_Progress,
            [job] {
                job->Success = FitWaveAndComputeSpectrum(job->Iterations, job->Tolerance, job->SeedTimeStep,
                                                         job->SeedSamples, job->TargetPeriods, job->TargetValues,
                                                         job->AdjustedSamples, job->AdjustedPeriods,
                                                         job->AdjustedValues);
                return job->Success;
            },
            WorkerSettings);
        if (!outcome.Success || !Job.Success) {
            zgui::ShowWarning(U("地震波形調整の計算に失敗しました。"), this);
            return false;
        }
        doc->SetWaveAdjustedSamples(Job.SeedName, Job.AdjustedSamples);
        doc->SetWaveAdjustedSpectrumPeriods(Job.SeedName, Job.AdjustedPeriods);
        doc->SetWaveAdjustedSpectrumValues(Job.SeedName, Job.AdjustedValues);
        doc->Waves.SetAdjusted(Job.SeedName, true);
    }
    SetCellBackColor(*m_SeedColor, 1, 1, doc->SeedWaveColor);
    SetCellBackColor(*m_AdjustedColor, 1, 1, doc->AdjustedWaveColor);
    // The boxes show what the chart shows: the document's flags.
    ShowSeedChecked = doc->ShowSeedWave == 1 ? 1 : 0;
    ShowAdjustedChecked = doc->ShowAdjustedWave == 1 ? 1 : 0;
    m_SeedCheck->setChecked(ShowSeedChecked != 0);
    m_AdjustedCheck->setChecked(ShowAdjustedChecked != 0);
    update();
    return true;
}

void CFrmRespVisualization::OnShowSeedWave()
{
    TakeControls();
    GetDocument()->ShowSeedWave = ShowSeedChecked;
    GetDocument()->SetModifiedFlag(true);
    m_Wave.RedrawChart();
}

void CFrmRespVisualization::OnShowAdjustedWave()
{
    TakeControls();
    GetDocument()->ShowAdjustedWave = ShowAdjustedChecked;
    GetDocument()->SetModifiedFlag(true);
    m_Wave.RedrawChart();
}

void CFrmRespVisualization::OnSeedColorCell(int col, int row)
{
    if (col != 1 || row != 1) return;
    if (!m_Wave.ChooseCellColor(*m_SeedColor)) return;
    GetDocument()->SeedWaveColor = m_SeedColor->BackColor(1, 1);
    GetDocument()->SetModifiedFlag(true);
    m_Wave.RedrawChart();
}

void CFrmRespVisualization::OnAdjustedColorCell(int col, int row)
{
    if (col != 1 || row != 1) return;
    if (!m_Wave.ChooseCellColor(*m_AdjustedColor)) return;
    GetDocument()->AdjustedWaveColor = m_AdjustedColor->BackColor(1, 1);
    GetDocument()->SetModifiedFlag(true);
    m_Wave.RedrawChart();
}

void CFrmRespVisualization::OnGraphType()
{
    TakeControls();
    m_Title->setText(zlayout::GraphTitle(GraphType));
    m_Wave.RedrawChart();
}

void CFrmRespVisualization::Export(bool adjusted)
{
    CTessvanDoc* doc = GetDocument();
    const std::string name = Job.SeedName;
    if (adjusted) {
        ExportResultCsv(this, name, Job.SeedTimeStep, doc->GetWaveAdjustedSamples(name),
                        [doc, &name](std::vector<double>& periods, std::vector<double>& values) {
                            periods = doc->GetWaveAdjustedSpectrumPeriods(name);
                            values = doc->GetWaveAdjustedSpectrumValues(name);
                        });
        return;
    }
    ExportResultCsv(this, name, Job.SeedTimeStep, Job.SeedSamples,
                    [this, doc, &name](std::vector<double>& periods, std::vector<double>& values) {
                        StoreSeedSpectrumIfNeeded();
                        periods = doc->GetWaveSpectrumPeriods(name);
                        values = doc->GetWaveSpectrumValues(name);
                    });
}

void CFrmRespVisualization::StoreSeedSpectrumIfNeeded()
{
    CTessvanDoc* doc = GetDocument();
    const std::string& name = Job.SeedName;
    const CWaveRecord* seed = doc->Waves.Find(name);
    if (seed == nullptr || !NeedsSpectrum(*seed)) return;
    std::vector<double> periods, values;
    ComputeWaveResponseSpectrum(Job.SeedSamples, Job.SeedTimeStep, periods, values);
    doc->SetWaveSpectrumPeriods(name, periods);
    doc->SetWaveSpectrumValues(name, values);
    doc->Waves.SetSpectrumComputed(name, true);
    doc->SetModifiedFlag(true);
}

void CFrmRespVisualization::OnExportSeedWave() { Export(false); }

void CFrmRespVisualization::OnExportAdjustedWave() { Export(true); }

CWaveRecord* CFrmRespVisualization::ChartRecord() const
{
    CTessvanDoc* doc = GetDocument();
    return doc != nullptr ? &doc->ResultChartRecord : nullptr;
}

void CFrmRespVisualization::paintEvent(QPaintEvent* event)
{
    CChartPage::paintEvent(event);
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr || m_ChartFrame == nullptr) return;
    QPainter dc(this);
    std::vector<CChartSeries> series;
    const std::string& name = Job.SeedName;
    if (doc->ShowSeedWave == 1 && doc->Waves.Size() > 0 && !name.empty()) {
        StoreSeedSpectrumIfNeeded();
        CChartSeries s;
        s.Kind = 0;
        s.Name = name;
        s.Color = doc->SeedWaveColor;
        s.TimeStep = Job.SeedTimeStep;
        s.Samples = Job.SeedSamples;
        s.XValues = doc->GetWaveSpectrumPeriods(name);
        s.YValues = doc->GetWaveSpectrumValues(name);
        series.push_back(std::move(s));
    }
    if (doc->ShowAdjustedWave == 1 && doc->Waves.Size() > 0 && !name.empty()) {
        CChartSeries s;
        s.Kind = 1;
        s.Name = name;
        s.Color = doc->AdjustedWaveColor;
        s.TimeStep = Job.SeedTimeStep;
        s.Samples = doc->GetWaveAdjustedSamples(name);
        s.XValues = doc->GetWaveAdjustedSpectrumPeriods(name);
        s.YValues = doc->GetWaveAdjustedSpectrumValues(name);
        series.push_back(std::move(s));
    }
    if (series.empty()) series.push_back(EmptyChartSeries(ID_PAGE_DAMSITE_WAVE));
    TakeStoredSettings();
    TakeControls();
    m_Wave.DrawVisualization(GraphType, dc, series);
}
