#pragma once
// The work-flow pane docked on the left of the frame and its two step-button panels, one
// per work mode. A step button switches to its page and marks itself the current step.

#include <QDockWidget>
#include <QWidget>
#include <vector>

class CTessvanApp;
class QAbstractButton;
class QGroupBox;

// Common part of the two panels: a column of step buttons over a pale green ground.
class CFlowPanel : public QWidget {
    Q_OBJECT
public:
    CFlowPanel(CTessvanApp* app, QWidget* parent);

    int CurrentStep = 0;
    // Draws the current step's button pushed and every other one normal.
    void ShowCurrentStep();
    int StepCount() const { return static_cast<int>(m_buttons.size()); }
    QAbstractButton* StepButton(int step) const { return m_buttons.at(static_cast<size_t>(step)); }
    // Presses the step: what a click on its button does.
    virtual void OnStep(int step) = 0;

protected:
    QAbstractButton* AddStep(int buttonId, const QString& text, int x, int y);
    void paintEvent(QPaintEvent* event) override;

    CTessvanApp* m_app;
    std::vector<QAbstractButton*> m_buttons;
};

// Panel of the work mode "解析波形作成": ten steps, step 9 hidden.
class CDlgMakeSeismicWaveFlow : public CFlowPanel {
    Q_OBJECT
public:
    CDlgMakeSeismicWaveFlow(CTessvanApp* app, QWidget* parent);
    void OnStep(int step) override;
    QGroupBox* SpectrumGroup() const { return m_spectrumGroup; }

private:
    QGroupBox* m_spectrumGroup = nullptr;
};

// Panel of the work mode "加速度応答スペクトルへの調整": three steps, always enabled.
class CDlgRespFlow : public CFlowPanel {
    Q_OBJECT
public:
    CDlgRespFlow(CTessvanApp* app, QWidget* parent);
    void OnStep(int step) override;
};

class CPaneFlow : public QDockWidget {
    Q_OBJECT
public:
    CPaneFlow(CTessvanApp* app, QWidget* parent);

    CDlgMakeSeismicWaveFlow* MakeFlowPanel() const { return m_makeFlow; }
    CDlgRespFlow* RespFlowPanel() const { return m_respFlow; }

    // Step buttons of the analysis panel.
    void DisableStepButtons();
    void EnableStepButtons();
    void DisableDamsiteWaveStep();
    void EnableDamsiteWaveStep();
    void DisableFaultStep();
    void EnableFaultStep();
    void ResetCurrentStep();

private:
    CDlgMakeSeismicWaveFlow* m_makeFlow = nullptr;
    CDlgRespFlow* m_respFlow = nullptr;
};
