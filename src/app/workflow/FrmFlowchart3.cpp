/*
 * Shows the procedure stored in the Flow fields of the document and lets the user give it up.
 * After a YES, OnChangeProcedure clears the data that depends on the decision, puts the search and
 * adjustment settings back, refreshes the pages and disables the steps again.
 */
#include "workflow/FrmFlowchart3.h"

#include "controls/Dialogs.h"
#include "document/TessvanDoc.h"
#include "shell/StepButton.h"

#include <QAbstractButton>
#include <QPainter>

namespace {

// Tells the user what OnChangeProcedure clears, so the list and that method have to change
// together.
const char* kChangeQuestion =
    "作業手順を変更しますか？\n以下のデータがクリアされます。\n・「現場近隣地震波形」\n・「距離減衰式(断層)」\n"
    "・「下限スペクトル」\n・「基準スペクトル設定」\n・「原種波形の振幅調整」\n・「可視化」\n"
    "・「断層APIパラメータ設定」\n・「振幅調整設定」";

}  // namespace

CFrmFlowchart3::CFrmFlowchart3(QWidget* parent) : CWorkPage(ID_PAGE_FLOWCHART3, "Flowchart3", parent)
{
    m_change = MakeStepButton(QStringLiteral("作業手順の変更"), this);
    m_change->setObjectName(QStringLiteral("Button1309"));
    m_change->setGeometry(FlowButtonRect());
    connect(m_change, &QAbstractButton::clicked, this, &CFrmFlowchart3::OnChangeProcedure);
}

void CFrmFlowchart3::InitPage()
{
    // The document is handed over when the page is created; nothing else to set up.
}

FlowBoxStates CFrmFlowchart3::BoxStates() const
{
    FlowBoxStates states{};
    states.fill(EFlowBoxState::Grey);
    states[kBoxPhaseQ1] = EFlowBoxState::Red;
    if (const CTessvanDoc* doc = GetDocument()) {
        // The order must match the box numbers, since entry i colours box i + 1:
        // FlowCollectMaterials, entry 2, colours box 3. Without a document only the first box is
        // red.
        const bool flags[] = {doc->FlowSeismometerInstalled, doc->FlowAccelerationRecorded, doc->FlowCollectMaterials,
                              doc->FlowUseFaultSpectra, doc->FlowUseSiteWaves};
        for (int i = 0; i < 5; ++i)
            states[static_cast<size_t>(i + 1)] = flags[i] ? EFlowBoxState::Red : EFlowBoxState::Grey;
    }
    return states;
}

void CFrmFlowchart3::OnChangeProcedure()
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    // Nothing has been touched up to here, so any result other than Yes leaves the project as it
    // was.
    if (zgui::ShowMessage(QString::fromUtf8(kChangeQuestion), zgui::MsgIcon::None, zgui::MsgButtons::YesNo, window()) !=
        zgui::MsgResult::Yes)
        return;

    // The five flags of the path stay as they are; the two pages that decide a procedure reset
    // them when they appear.
    doc->FlowDecided = false;
    doc->SetModifiedFlag(true);
    for (const std::string& name : doc->GetWaveNames())
        doc->SetWaveSiteWaveUsed(name, false);
    doc->ClearFaultRecords();
    doc->SelectDefaultLowerLimitSpectrum();
    doc->ClearAllBaseChosen();
    doc->BaseSpectrumName.clear();
    doc->SetModifiedFlag(true);
    doc->ResetSeedWaveAndAdjustment();

    // The fault search parameters and the adjustment settings go back to their defaults.
    doc->EvaluationParameter = 0.6;
    doc->IntensityThresholdIndex = 2;
    doc->ScenarioIndex = 0;
    doc->SearchVersionIndex = 13;
    doc->ModelVersionIndex = 13;
    doc->CaseIndex = 0;
    doc->PeriodIndex = 0;
    doc->IterationCount = 100;
    doc->Tolerance = 0.05;
    doc->SetModifiedFlag(true);

    // Comes after the changes to the document, so that the refresh works on the cleared values.
    // The three calls that disable steps are the counterpart of the enabling done when a procedure
    // is confirmed.
    IPageHost& host = Host();
    host.RefreshAllPages();
    host.SwitchPage(ID_PAGE_FLOW_CHECK);
    host.DisableStepButtons();
    host.DisableDamsiteWaveStep();
    host.DisableFaultStep();
}

void CFrmFlowchart3::paintEvent(QPaintEvent* event)
{
    CWorkPage::paintEvent(event);
    QPainter p(this);
    p.setBackground(palette().window());
    DrawFlowchart(p, BoxStates(), false);
}
