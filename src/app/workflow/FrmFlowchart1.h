#pragma once
// Work procedure decided by a sequence of questions: one question dialog after another,
// started by a short timer so that the page is drawn between two questions. The box being
// asked about is drawn blue, the path answered so far red.

#include <QRect>
#include <QTimer>
#include <array>

#include "shell/PageIds.h"
#include "shell/WorkPage.h"
#include "workflow/FlowchartDrawing.h"

class CPropertyQa;

class CFrmFlowchart1 : public CWorkPage {
    Q_OBJECT
public:
    // The questions in the order they are asked (and the order of QuestionDone).
    enum EQuestion : int {
        kPhaseQ1 = 0,
        kPhaseQ2,
        kPhaseQ3,
        kPhaseQ4,
        kAmplitudeQ1,
        kAmplitudeQ2,
        kAmplitudeQ3,
        kFinal,
        kQuestionCount
    };
    enum class EAnswer { Yes, No, Back };
    static constexpr int kTimerId = 313;
    static constexpr int kTimerMilliseconds = 100;

    explicit CFrmFlowchart1(QWidget* parent = nullptr);

    std::array<bool, kQuestionCount> QuestionDone{};
    std::array<bool, kFlowBoxCount> BoxCurrent{};
    std::array<bool, kFlowBoxCount> BoxOnPath{};
    int Q4Entry = 0;
    int AQ1Entry = 0;
    int AQ3Entry = 0;
    QRect DialogRect;

    // The colours the boxes are drawn in now.
    FlowBoxStates BoxStates() const;
    // The next question to ask; kQuestionCount when all are done.
    int NextQuestion() const;
    bool TimerActive() const { return m_timer.isActive(); }
    // One step of the sequence: ask the next question and apply its answer.
    void OnTimer();
    // The rule of one answer (the on-entry part included).
    void ApplyAnswer(int question, EAnswer answer);

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ResetSequence();
    void SetCurrent(int box);
    void ClearCurrent();
    void SetFlag(bool& flag, bool value);

    QTimer m_timer;
};

// The question dialog of a question of the sequence.
CPropertyQa* MakeQuestionDialog(int question, QWidget* parent);
