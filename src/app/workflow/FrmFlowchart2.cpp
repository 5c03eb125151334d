/*
 * Lets the user mark the boxes of the flowchart with the mouse and writes the marks to the
 * document in one go. A left click passes through mousePressEvent to OnBoxClicked, which changes
 * m_marks under the rules between the boxes; OnConfirm checks the result, copies it to the Flow
 * fields and switches to the check page. m_checking is set when the page appears and cleared when
 * it is confirmed or hidden; while it is set, New and Open ask first.
 */
#include "workflow/FrmFlowchart2.h"

#include "controls/Dialogs.h"
#include "document/TessvanDoc.h"
#include "shell/CommandIds.h"
#include "shell/StepButton.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>

CFrmFlowchart2::CFrmFlowchart2(QWidget* parent) : CWorkPage(ID_PAGE_FLOWCHART2, "Flowchart2", parent)
{
    m_confirm = MakeStepButton(QStringLiteral("作業手順の確定"), this);
    m_confirm->setObjectName(QStringLiteral("Button1295"));
    m_confirm->setGeometry(FlowButtonRect());
    connect(m_confirm, &QAbstractButton::clicked, this, &CFrmFlowchart2::OnConfirm);
}

void CFrmFlowchart2::setVisible(bool visible)
{
    // Read before the base call changes it, so that a repeated show keeps the marks.
    const bool wasHidden = isHidden();
    CWorkPage::setVisible(visible);
    if (visible && wasHidden) {
        m_marks.fill(false);
        m_checking = true;
        if (CTessvanDoc* doc = GetDocument()) {
            // A fresh decision starts from nothing; this alone does not modify the project.
            doc->FlowSeismometerInstalled = false;
            doc->FlowAccelerationRecorded = false;
            doc->FlowCollectMaterials = false;
            doc->FlowUseFaultSpectra = false;
            doc->FlowUseSiteWaves = false;
            doc->FlowDecided = false;
        }
    } else if (!visible) {
        m_checking = false;
    }
}

// The first box and numbers out of range count as not marked; the range test also keeps the index
// valid.
bool CFrmFlowchart2::IsMarked(int box) const
{
    return box >= kBoxPhaseQ2 && box <= kBoxSiteWaves && m_marks[static_cast<size_t>(box)];
}

FlowBoxStates CFrmFlowchart2::BoxStates() const
{
    FlowBoxStates states{};
    // The first box takes no clicks and is part of any path, so it is always red.
    states[kBoxPhaseQ1] = EFlowBoxState::Red;
    for (int box = kBoxPhaseQ2; box <= kBoxSiteWaves; ++box)
        states[static_cast<size_t>(box)] = IsMarked(box) ? EFlowBoxState::Red : EFlowBoxState::Grey;
    return states;
}

void CFrmFlowchart2::OnBoxClicked(int box)
{
    auto& marks = m_marks;
    switch (box) {
    case kBoxPhaseQ2:
        // Phase Q3 can be marked only while phase Q2 is. Clearing Q2 alone needs no question, but
        // with both marked the user has to agree to lose both, otherwise Q3 would be left without
        // the step before it.
        if (!marks[kBoxPhaseQ2]) {
            marks[kBoxPhaseQ2] = true;
        } else if (!marks[kBoxPhaseQ3]) {
            marks[kBoxPhaseQ2] = false;
        } else if (zgui::AskYesNo(QStringLiteral("2つ目のYESのパスが消去されますがよろしいですか？"), zgui::MsgIcon::None,
                                  window())) {
            marks[kBoxPhaseQ2] = false;
            marks[kBoxPhaseQ3] = false;
        }
        break;
    case kBoxPhaseQ3:
        if (marks[kBoxPhaseQ2])
            marks[kBoxPhaseQ3] = !marks[kBoxPhaseQ3];
        else
            zgui::ShowMessage(QStringLiteral("前の質問に答えてからクリックして下さい。"), zgui::MsgIcon::None,
                              zgui::MsgButtons::Ok, window());
        break;
    case kBoxMaterials:
    case kBoxFaultSpectra:
    case kBoxSiteWaves:
        marks[static_cast<size_t>(box)] = !marks[static_cast<size_t>(box)];
        break;
    default:
        return;
    }
    update();
}

void CFrmFlowchart2::OnConfirm()
{
    // The phase part has to end in recorded waves or in collected materials. Phase Q2 marked alone
    // is refused; the materials box alone is accepted.
    if (!m_marks[kBoxPhaseQ3] && !m_marks[kBoxMaterials]) {
        zgui::ShowMessage(QStringLiteral("位相特性のフローチャートが不正です。"), zgui::MsgIcon::None,
                          zgui::MsgButtons::Ok, window());
        return;
    }
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    doc->FlowSeismometerInstalled = m_marks[kBoxPhaseQ2];
    doc->FlowAccelerationRecorded = m_marks[kBoxPhaseQ3];
    doc->FlowCollectMaterials = m_marks[kBoxMaterials];
    doc->FlowUseFaultSpectra = m_marks[kBoxFaultSpectra];
    doc->FlowUseSiteWaves = m_marks[kBoxSiteWaves];
    doc->FlowDecided = true;
    doc->SetModifiedFlag(true);

    IPageHost& host = Host();
    host.EnableStepButtons();
    if (m_marks[kBoxFaultSpectra])
        host.EnableFaultStep();
    if (m_marks[kBoxSiteWaves])
        host.EnableDamsiteWaveStep();
    // Cleared before the switch, because leaving the page while it is set brings up a question.
    m_checking = false;
    host.SwitchPage(ID_PAGE_FLOW_CHECK);
}

// After YES m_checking is still set, so it is the skip request that keeps the following page
// switch from asking a second time.
bool CFrmFlowchart2::ConfirmProjectChange()
{
    if (!m_checking)
        return true;
    if (!zgui::AskYesNo(QStringLiteral("作業手順の確認中ですがよろしいですか？"), zgui::MsgIcon::Warning, window()))
        return false;
    // The page switch that follows the new or opened project asks nothing more.
    Host().SkipNextLeaveConfirmation();
    return true;
}

bool CFrmFlowchart2::OnPageCommand(int commandId)
{
    if (commandId != ID_FILE_NEW && commandId != ID_FILE_OPEN)
        return false;
    // True after NO as well: the command counts as handled and is dropped.
    if (!ConfirmProjectChange())
        return true;
    // The application's own New or Open, not offered to this page again.
    Host().RunCommand(commandId);
    return true;
}

void CFrmFlowchart2::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        // Starts after the first box, which cannot be marked. A click that hits a box ends here
        // and is not passed to the base class.
        for (int box = kBoxPhaseQ2; box <= kBoxSiteWaves; ++box) {
            if (FlowBoxRect(box).contains(pos)) {
                OnBoxClicked(box);
                return;
            }
        }
    }
    CWorkPage::mousePressEvent(event);
}

void CFrmFlowchart2::paintEvent(QPaintEvent* event)
{
    CWorkPage::paintEvent(event);
    QPainter p(this);
    p.setBackground(palette().window());
    DrawFlowchart(p, BoxStates(), true);
}
