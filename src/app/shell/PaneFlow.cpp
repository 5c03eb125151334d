/*
 * Builds the docked work-flow pane: two panels of step buttons stacked in one host widget inside a
 * scroll area. Each panel makes its buttons from a table, and the position in that table is the
 * step number used by the click handlers, the highlight and the enable functions. A click goes to
 * the panel's OnStep, which first has the pending edit committed, then asks the application to
 * switch the page and moves the highlight before or after that, depending on the step.
 */
#include "shell/PaneFlow.h"

#include "platform/Numbers.h"
#include "shell/PageIds.h"
#include "shell/StepButton.h"
#include "shell/TessvanApp.h"

#include <QGroupBox>
#include <algorithm>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

namespace {

// Turn layout units into pixels, 1.5 across and 1.625 down, with 0.5 added for rounding: Dx(3)
// gives 5 and Dy(20) gives 33. Positions in the tables below are in these units.
int Dx(double dlu) { return zplat::ClampToInt(dlu * 1.5 + 0.5); }
int Dy(double dlu) { return zplat::ClampToInt(dlu * 1.625 + 0.5); }

const QColor kPanelBackground(234, 255, 234);

struct SStep {
    int ButtonId;
    const char* Text;
    int Y;
    int PageId;  // 0: no page
};

// The order is fixed by code elsewhere: OnStep, the hidden last button and the enable functions of
// CPaneFlow use the row numbers 0 to 9 directly. A new or moved row means adjusting all of them.
const SStep kMakeSteps[] = {
    {1060, "現場設定", 10, ID_PAGE_FIELD},
    {1061, "作業手順の確認", 40, ID_PAGE_FLOW_CHECK},
    {1055, "波形登録", 70, ID_PAGE_ORIG_SEISMIC_WAVE},
    {1063, "現場近隣地震波形", 147, ID_PAGE_DAMSITE_WAVE},
    {1056, "距離減衰式（断層）", 177, ID_PAGE_MAKE_SEISMIC_WAVE1},
    {1057, "下限スペクトル", 207, ID_PAGE_LOWER_SPECTRUM},
    {1058, "基準スペクトル設定", 263, ID_PAGE_BASE_SPECTRUM},
    {1059, "原種波形の振幅調整", 293, ID_PAGE_ADJUST_SEISMIC_WAVE},
    {1064, "可視化", 355, ID_PAGE_VISUALIZATION},
    {1065, "印刷", 385, 0},
};

// Rows are steps 0 to 2; CDlgRespFlow::OnStep treats the last one differently by its number.
const SStep kRespSteps[] = {
    {1066, "原種波形設定", 10, ID_PAGE_RESP_ORIG_SEISMIC_WAVE},
    {1067, "調整用スペクトル設定", 40, ID_PAGE_RESP_ADJUST_SPECTRUM},
    {1054, "可視化", 70, ID_PAGE_RESP_VISUALIZATION},
};

// Holds the two panels on top of each other, both filling the pane. It is as tall as the
// shown panel's steps, so that on a short frame the pane scrolls to the last of them.
class CPanelHost : public QWidget {
public:
    using QWidget::QWidget;

    // The host must be told when a panel is shown or hidden, since its minimum height depends on
    // which one is up.
    void AddPanel(QWidget* panel) { panel->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // These two events report the panel's own show or hide relative to its parent, so the
        // height is measured again at each change of panel.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
            int bottom = 0;
            for (QObject* child : children()) {
                auto* panel = qobject_cast<QWidget*>(child);
                // isHidden tells whether the panel itself is hidden, whether or not the window is
                // on screen. childrenRect leaves out hidden children, so a hidden step button adds
                // no height.
                if (panel != nullptr && !panel->isHidden())
                    bottom = std::max(bottom, panel->childrenRect().bottom());
            }
            setMinimumHeight(bottom + Dy(10));
        }
        // The filter only listens; the event still reaches the panel.
        return QWidget::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The hidden panel is resized as well, so it already has the right size when it is shown.
        for (QObject* child : children()) {
            if (auto* w = qobject_cast<QWidget*>(child))
                w->setGeometry(QRect(QPoint(0, 0), event->size()));
        }
    }
};

}  // namespace

// ------------------------------------------------------------------------------ panels

CFlowPanel::CFlowPanel(CTessvanApp* app, QWidget* parent) : QWidget(parent), m_app(app)
{
    setAutoFillBackground(false);
}

QAbstractButton* CFlowPanel::AddStep(int buttonId, const QString& text, int x, int y)
{
    QAbstractButton* button = MakeStepButton(text, this);
    button->setObjectName(QStringLiteral("Step%1").arg(buttonId));
    button->setGeometry(Dx(x), Dy(y), Dx(90), Dy(20));
    // The number is taken before the button is appended, so the first button is step 0. The click
    // handler captures it by value.
    const int step = static_cast<int>(m_buttons.size());
    m_buttons.push_back(button);
    connect(button, &QAbstractButton::clicked, this, [this, step] { OnStep(step); });
    return button;
}

void CFlowPanel::ShowCurrentStep()
{
    // Releases every button except the current one, so callers just set CurrentStep and call this.
    for (int i = 0; i < StepCount(); ++i) {
        SetStepButtonPushed(StepButton(i), i == CurrentStep);
        StepButton(i)->update();
    }
}

void CFlowPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kPanelBackground);
}

CDlgMakeSeismicWaveFlow::CDlgMakeSeismicWaveFlow(CTessvanApp* app, QWidget* parent) : CFlowPanel(app, parent)
{
    setObjectName(QStringLiteral("MakeSeismicWaveFlow"));
    // Created before the buttons, which therefore lie on top of it and receive the clicks. It
    // spans 132 to 237 units down and so frames the steps at 147, 177 and 207, which are steps 3
    // to 5.
    m_spectrumGroup = new QGroupBox(QStringLiteral("スペクトル設定"), this);
    m_spectrumGroup->setObjectName(QStringLiteral("SpectrumGroup"));
    m_spectrumGroup->setGeometry(Dx(3), Dy(132), Dx(100), Dy(105));
    m_spectrumGroup->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #9bb39b; border-radius: 3px; margin-top: 8px; background: transparent; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: #00003c;"
        " background-color: rgb(234,255,234); }"));
    for (const SStep& s : kMakeSteps)
        AddStep(s.ButtonId, QString::fromUtf8(s.Text), 8, s.Y);
    // The button is hidden but not removed, so that step 9 stays a valid index for the functions
    // that go through the steps.
    StepButton(9)->hide();
    CurrentStep = 0;
    ShowCurrentStep();
}

void CDlgMakeSeismicWaveFlow::OnStep(int step)
{
    if (step < 0 || step >= StepCount())
        return;
    // A value typed on the shown page and refused there keeps the step where it is.
    if (!m_app->CommitPendingEdit())
        return;
    CurrentStep = step;
    // Step 9 has no page: its table entry holds page id 0, so it returns before SwitchPage is
    // reached.
    if (step == 9) {
        ShowCurrentStep();
        return;
    }
    const int pageId = kMakeSteps[step].PageId;
    // Steps whose page may refuse entry move the highlight only after a successful switch.
    const bool highlightAfter = (step == 3 || step == 7 || step == 8);
    if (!highlightAfter) {
        ShowCurrentStep();
        m_app->SwitchPage(pageId);
        return;
    }
    // SwitchPage answers null for a refused switch. If the page is already shown it returns that
    // page, so clicking its step counts as a success and the highlight is drawn.
    if (m_app->SwitchPage(pageId) != nullptr)
        ShowCurrentStep();
}

CDlgRespFlow::CDlgRespFlow(CTessvanApp* app, QWidget* parent) : CFlowPanel(app, parent)
{
    setObjectName(QStringLiteral("RespFlow"));
    for (const SStep& s : kRespSteps)
        AddStep(s.ButtonId, QString::fromUtf8(s.Text), 8, s.Y);
    CurrentStep = 0;
    // The first step is shown as current from the start, as on the other panel.
    ShowCurrentStep();
}

void CDlgRespFlow::OnStep(int step)
{
    if (step < 0 || step >= StepCount())
        return;
    // A value typed on the shown page and refused there keeps the step where it is.
    if (!m_app->CommitPendingEdit())
        return;
    CurrentStep = step;
    const int pageId = kRespSteps[step].PageId;
    // Steps 0 and 1 move the highlight before the switch; step 2 moves it only when the switch
    // succeeded.
    if (step != 2) {
        ShowCurrentStep();
        m_app->SwitchPage(pageId);
        return;
    }
    if (m_app->SwitchPage(pageId) != nullptr)
        ShowCurrentStep();
}

// -------------------------------------------------------------------------------- pane

CPaneFlow::CPaneFlow(CTessvanApp* app, QWidget* parent) : QDockWidget(QStringLiteral("作業フロー"), parent)
{
    setObjectName(QStringLiteral("PaneFlow"));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setAllowedAreas(Qt::LeftDockWidgetArea);
    auto* host = new CPanelHost(this);
    // Wide enough for the panel's contents: the buttons run from 8 to 98 units and the group box
    // from 3 to 103.
    host->setMinimumWidth(Dx(106));
    m_makeFlow = new CDlgMakeSeismicWaveFlow(app, host);
    m_respFlow = new CDlgRespFlow(app, host);
    host->AddPanel(m_makeFlow);
    host->AddPanel(m_respFlow);
    // Comes after AddPanel, so the host's filter already receives this hide.
    m_respFlow->hide();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("PaneScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own; the steps are the stops
    // The host fills the view but keeps its minimum height, and that is what makes the pane scroll
    // on a short frame.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(host);
    setWidget(scroll);
}

// Steps 0 and 1 are left alone, so the site settings and the procedure check stay reachable.
void CPaneFlow::DisableStepButtons()
{
    for (int step = 2; step <= 9; ++step)
        m_makeFlow->StepButton(step)->setEnabled(false);
}

void CPaneFlow::EnableStepButtons()
{
    // Steps 3 and 4 are left out on purpose of this list's use: DisableStepButtons turns them off
    // too, but they come back only through their own functions below.
    for (int step : {2, 5, 6, 7, 8, 9})
        m_makeFlow->StepButton(step)->setEnabled(true);
}

void CPaneFlow::DisableDamsiteWaveStep() { m_makeFlow->StepButton(3)->setEnabled(false); }
void CPaneFlow::EnableDamsiteWaveStep() { m_makeFlow->StepButton(3)->setEnabled(true); }
void CPaneFlow::DisableFaultStep() { m_makeFlow->StepButton(4)->setEnabled(false); }
void CPaneFlow::EnableFaultStep() { m_makeFlow->StepButton(4)->setEnabled(true); }

// Moves only the highlight of the first panel back to step 0; no page is switched, and the other
// panel keeps its step.
void CPaneFlow::ResetCurrentStep()
{
    m_makeFlow->CurrentStep = 0;
    m_makeFlow->ShowCurrentStep();
}
