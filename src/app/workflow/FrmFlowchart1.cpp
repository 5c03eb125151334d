/*
 * Runs the questionnaire as a chain of single-shot timer ticks: a tick takes the first question
 * not yet done, shows its modal dialog, hands the answer to ApplyAnswer and starts the timer again
 * until FlowDecided is set in the document. QuestionDone steers the order, BoxCurrent and
 * BoxOnPath hold the colours, and the three entry numbers remember which way a question was
 * reached, so that Back can undo the right step. The decision itself goes into the Flow fields of
 * the document. Showing the page after it was hidden starts the sequence over.
 */
#include "workflow/FrmFlowchart1.h"

#include "controls/Dialogs.h"
#include "document/TessvanDoc.h"
#include "workflow/PropertyQa.h"

#include <QPainter>

#include <memory>

namespace {

// Shown when a question dialog cannot be shown; the program then ends.
const char* const kCannotShowMessages[CFrmFlowchart1::kQuestionCount] = {
    "位相特性Q1を表示させることができませんでした。",
    "位相特性Q2を表示させることができませんでした。",
    "位相特性Q3を表示させることができませんでした。",
    "位相特性Q4を表示させることができませんでした。",
    "振幅特性Q1を表示させることができませんでした。",
    "振幅特性Q2を表示させることができませんでした。",
    "振幅特性Q3を表示させることができませんでした。",
    "フローチャートの確認を表示させることができませんでした。",
};

}  // namespace

// The caller owns the dialog although it also gets a parent. A number outside the sequence,
// kQuestionCount included, gives null, which OnTimer treats like a dialog that cannot be shown.
CPropertyQa* MakeQuestionDialog(int question, QWidget* parent)
{
    switch (question) {
    case CFrmFlowchart1::kPhaseQ1: return new CDlgPhaseProperty1(parent);
    case CFrmFlowchart1::kPhaseQ2: return new CDlgPhaseProperty2(parent);
    case CFrmFlowchart1::kPhaseQ3: return new CDlgPhaseProperty3(parent);
    case CFrmFlowchart1::kPhaseQ4: return new CDlgPhaseProperty4(parent);
    case CFrmFlowchart1::kAmplitudeQ1: return new CDlgAmplitudeProperty1(parent);
    case CFrmFlowchart1::kAmplitudeQ2: return new CDlgAmplitudeProperty2(parent);
    case CFrmFlowchart1::kAmplitudeQ3: return new CDlgAmplitudeProperty3(parent);
    case CFrmFlowchart1::kFinal: return new CDlgQaEnd(parent);
    default: return nullptr;
    }
}

CFrmFlowchart1::CFrmFlowchart1(QWidget* parent) : CWorkPage(ID_PAGE_FLOWCHART1, "Flowchart1", parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kTimerMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &CFrmFlowchart1::OnTimer);
    BoxCurrent[kBoxPhaseQ1] = true;
}

void CFrmFlowchart1::setVisible(bool visible)
{
    // Read before the base call, which changes it. Showing a page that is already shown must not
    // throw away the answers given so far.
    const bool wasHidden = isHidden();
    CWorkPage::setVisible(visible);
    if (visible && wasHidden) {
        ResetSequence();
        m_timer.start(kTimerMilliseconds);
    } else if (!visible) {
        m_timer.stop();
    }
}

// DialogRect is left alone: the first question ignores it and replaces it with its own place when
// it closes.
void CFrmFlowchart1::ResetSequence()
{
    QuestionDone.fill(false);
    BoxCurrent.fill(false);
    BoxCurrent[kBoxPhaseQ1] = true;
    BoxOnPath.fill(false);
    Q4Entry = 0;
    AQ1Entry = 0;
    AQ3Entry = 0;
    if (CTessvanDoc* doc = GetDocument()) {
        // A fresh decision starts from nothing; this alone does not modify the project.
        doc->FlowSeismometerInstalled = false;
        doc->FlowAccelerationRecorded = false;
        doc->FlowCollectMaterials = false;
        doc->FlowUseFaultSpectra = false;
        doc->FlowUseSiteWaves = false;
        doc->FlowDecided = false;
    }
}

// The lowest open question wins, so a branch is skipped by marking its questions done in advance.
// With NO to phase Q1, YES to phase Q4, NO to amplitude Q1 and any answer but Back to amplitude
// Q3, the numbers asked are 0, 3, 4, 6 and 7.
int CFrmFlowchart1::NextQuestion() const
{
    for (int q = 0; q < kQuestionCount; ++q) {
        if (!QuestionDone[static_cast<size_t>(q)])
            return q;
    }
    return kQuestionCount;
}

FlowBoxStates CFrmFlowchart1::BoxStates() const
{
    FlowBoxStates states{};
    // Blue is tested first, so the current box is blue whatever BoxOnPath says.
    for (size_t box = 0; box < states.size(); ++box)
        states[box] = BoxCurrent[box] ? EFlowBoxState::Blue : BoxOnPath[box] ? EFlowBoxState::Red : EFlowBoxState::Grey;
    return states;
}

void CFrmFlowchart1::OnTimer()
{
    m_timer.stop();
    const int question = NextQuestion();
    if (question >= kQuestionCount)
        return;

    std::unique_ptr<CPropertyQa> dialog(MakeQuestionDialog(question, window()));
    // A null dialog keeps this value and leaves through the branch below, so the later uses of the
    // dialog need no check of their own.
    int result = CPropertyQa::kCannotShow;
    if (dialog) {
        dialog->RequestedLeft = DialogRect.left();
        dialog->RequestedTop = DialogRect.top();
        result = dialog->DoModal();
        // Hands the place of this dialog on to the next one, so that the questions do not jump
        // about when the user has moved one.
        DialogRect = dialog->ClosedRect;
    }
    if (result == CPropertyQa::kCannotShow) {
        zgui::ShowMessage(QString::fromUtf8(kCannotShowMessages[question]), zgui::MsgIcon::None, zgui::MsgButtons::Ok,
                          window());
        Host().EndProgram(1);
        return;
    }
    if (result == CPropertyQa::kCancelled) {
        Host().SwitchPage(ID_PAGE_FLOW_CHECK);
        return;
    }
    // Back is looked at first because the Back button does not touch Answer.
    ApplyAnswer(question, dialog->BackPressed ? EAnswer::Back : dialog->Answer ? EAnswer::Yes : EAnswer::No);

    // FlowDecided ends the chain: it stays set only after YES to the final question, while NO and
    // Back clear it again. Without a document the chain stops too, since ApplyAnswer has done
    // nothing and the same question would come up again.
    CTessvanDoc* doc = GetDocument();
    if (doc != nullptr && !doc->FlowDecided) {
        update();
        m_timer.start(kTimerMilliseconds);
    }
}

void CFrmFlowchart1::SetCurrent(int box)
{
    BoxCurrent.fill(false);
    BoxCurrent[static_cast<size_t>(box)] = true;
}

void CFrmFlowchart1::ClearCurrent() { BoxCurrent.fill(false); }

// Marks the project as modified even if the value stays the same or is taken back a moment later,
// unlike the direct writes in ResetSequence.
void CFrmFlowchart1::SetFlag(bool& flag, bool value)
{
    flag = value;
    if (CTessvanDoc* doc = GetDocument())
        doc->SetModifiedFlag(true);
}

// Several cases set their flag first and take it back for Back, and in amplitude Q1 and Q3 also
// for NO. In the phase questions the flag therefore tells that the question was reached: NO to
// phase Q2 leaves FlowSeismometerInstalled true, NO to phase Q1 leaves it false.
void CFrmFlowchart1::ApplyAnswer(int question, EAnswer answer)
{
    CTessvanDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    auto done = [this](std::initializer_list<int> questions, bool value) {
        for (int q : questions)
            QuestionDone[static_cast<size_t>(q)] = value;
    };
    auto path = [this](int box, bool on) { BoxOnPath[static_cast<size_t>(box)] = on; };

    switch (question) {
    case kPhaseQ1:
        done({kPhaseQ1}, true);
        path(kBoxPhaseQ1, true);
        if (answer == EAnswer::Yes) {
            SetCurrent(kBoxPhaseQ2);
        } else if (answer == EAnswer::No) {
            // Q2 and Q3 are closed unasked, which makes Q4 the next question. The entry numbers
            // used here are those that begin the definitions in PropertyQa.cpp: 315 for phase Q1,
            // 316 for Q2, 317 for Q3 and 338 for Q4.
            done({kPhaseQ2, kPhaseQ3}, true);
            Q4Entry = 315;
            SetCurrent(kBoxMaterials);
        }
        break;
    case kPhaseQ2:
        SetFlag(doc->FlowSeismometerInstalled, true);
        if (answer == EAnswer::Yes) {
            done({kPhaseQ2}, true);
            path(kBoxPhaseQ2, true);
            SetCurrent(kBoxPhaseQ3);
        } else if (answer == EAnswer::No) {
            done({kPhaseQ2, kPhaseQ3}, true);
            path(kBoxPhaseQ2, true);
            Q4Entry = 316;
            SetCurrent(kBoxMaterials);
        } else {
            done({kPhaseQ1}, false);
            SetFlag(doc->FlowSeismometerInstalled, false);
            path(kBoxPhaseQ1, false);
            SetCurrent(kBoxPhaseQ1);
        }
        break;
    case kPhaseQ3:
        SetFlag(doc->FlowAccelerationRecorded, true);
        if (answer == EAnswer::Yes) {
            // YES closes Q4 as well, so the materials box is bypassed and the amplitude questions
            // follow. AQ1Entry keeps 317 to tell this way from the one through Q4.
            done({kPhaseQ3, kPhaseQ4}, true);
            path(kBoxPhaseQ3, true);
            AQ1Entry = 317;
            SetCurrent(kBoxFaultSpectra);
        } else if (answer == EAnswer::No) {
            done({kPhaseQ3}, true);
            path(kBoxPhaseQ3, true);
            Q4Entry = 317;
            SetCurrent(kBoxMaterials);
        } else {
            done({kPhaseQ2}, false);
            SetFlag(doc->FlowAccelerationRecorded, false);
            path(kBoxPhaseQ2, false);
            SetCurrent(kBoxPhaseQ2);
        }
        break;
    case kPhaseQ4:
        SetFlag(doc->FlowCollectMaterials, true);
        // The dialog of this question has no NO button, so there is no branch for NO.
        if (answer == EAnswer::Yes) {
            done({kPhaseQ4}, true);
            path(kBoxMaterials, true);
            AQ1Entry = 338;
            SetCurrent(kBoxFaultSpectra);
        } else if (answer == EAnswer::Back) {
            SetFlag(doc->FlowCollectMaterials, false);
            // Back must reopen all that the earlier answer closed. If only Q1 were reopened after
            // its NO, a YES the second time would lead straight to Q4 and skip Q2 and Q3.
            if (Q4Entry == 315) {
                done({kPhaseQ1, kPhaseQ2, kPhaseQ3}, false);
                path(kBoxPhaseQ1, false);
                SetCurrent(kBoxPhaseQ1);
            } else if (Q4Entry == 316) {
                done({kPhaseQ2, kPhaseQ3}, false);
                path(kBoxPhaseQ2, false);
                SetCurrent(kBoxPhaseQ2);
            } else if (Q4Entry == 317) {
                done({kPhaseQ3}, false);
                path(kBoxPhaseQ3, false);
                SetCurrent(kBoxPhaseQ3);
            }
        }
        break;
    case kAmplitudeQ1:
        SetFlag(doc->FlowUseFaultSpectra, true);
        if (answer == EAnswer::Yes) {
            // Amplitude Q1 and Q2 share the fault spectra box, so it stays blue here; the answer
            // to Q2 decides whether it joins the path.
            done({kAmplitudeQ1}, true);
        } else if (answer == EAnswer::No) {
            done({kAmplitudeQ1, kAmplitudeQ2}, true);
            SetFlag(doc->FlowUseFaultSpectra, false);
            AQ3Entry = 318;
            path(kBoxFaultSpectra, false);
            SetCurrent(kBoxSiteWaves);
        } else {
            SetFlag(doc->FlowUseFaultSpectra, false);
            // With 317 the YES to phase Q3 had closed Q3 and Q4 together, so both open again; with
            // 338 only Q4 was answered last.
            if (AQ1Entry == 317) {
                done({kPhaseQ3, kPhaseQ4}, false);
                path(kBoxPhaseQ3, false);
                SetCurrent(kBoxPhaseQ3);
            } else if (AQ1Entry == 338) {
                done({kPhaseQ4}, false);
                path(kBoxMaterials, false);
                SetCurrent(kBoxMaterials);
            }
        }
        break;
    case kAmplitudeQ2:
        if (answer == EAnswer::Yes) {
            // Set here too: after amplitude Q3's Back this question is asked again without
            // amplitude Q1, and an earlier NO here had cleared the flag.
            SetFlag(doc->FlowUseFaultSpectra, true);
            done({kAmplitudeQ2}, true);
            AQ3Entry = 319;
            path(kBoxFaultSpectra, true);
            SetCurrent(kBoxSiteWaves);
        } else if (answer == EAnswer::No) {
            SetFlag(doc->FlowUseFaultSpectra, false);
            done({kAmplitudeQ2}, true);
            AQ3Entry = 319;
            path(kBoxFaultSpectra, false);
            SetCurrent(kBoxSiteWaves);
        } else {
            // The shared box is still the current one and amplitude Q1 sets the flag anew, so
            // reopening the question is enough.
            done({kAmplitudeQ1}, false);
        }
        break;
    case kAmplitudeQ3:
        SetFlag(doc->FlowUseSiteWaves, true);
        if (answer == EAnswer::Yes) {
            done({kAmplitudeQ3}, true);
            ClearCurrent();
            path(kBoxSiteWaves, true);
        } else if (answer == EAnswer::No) {
            SetFlag(doc->FlowUseSiteWaves, false);
            done({kAmplitudeQ3}, true);
            ClearCurrent();
            path(kBoxSiteWaves, false);
        } else {
            SetFlag(doc->FlowUseSiteWaves, false);
            // 318 means that NO to amplitude Q1 closed both questions, so Q1 is asked again; 319
            // means that Q2 was answered, so only Q2 is.
            if (AQ3Entry == 318)
                done({kAmplitudeQ1, kAmplitudeQ2}, false);
            else if (AQ3Entry == 319)
                done({kAmplitudeQ2}, false);
            path(kBoxFaultSpectra, false);
            SetCurrent(kBoxFaultSpectra);
        }
        break;
    case kFinal:
        SetFlag(doc->FlowDecided, true);
        if (answer == EAnswer::Yes) {
            done({kFinal}, true);
            IPageHost& host = Host();
            host.EnableStepButtons();
            if (BoxOnPath[kBoxFaultSpectra])
                host.EnableFaultStep();
            if (BoxOnPath[kBoxSiteWaves])
                host.EnableDamsiteWaveStep();
            host.SwitchPage(ID_PAGE_FLOW_CHECK);
        } else if (answer == EAnswer::No) {
            // Also clears FlowDecided, set just above, so OnTimer goes on with phase Q1.
            ResetSequence();
        } else {
            done({kAmplitudeQ3}, false);
            SetFlag(doc->FlowDecided, false);
            path(kBoxSiteWaves, false);
            SetCurrent(kBoxSiteWaves);
        }
        break;
    default:
        break;
    }
}

void CFrmFlowchart1::paintEvent(QPaintEvent* event)
{
    CWorkPage::paintEvent(event);
    QPainter p(this);
    p.setBackground(palette().window());
    DrawFlowchart(p, BoxStates(), false);
}
