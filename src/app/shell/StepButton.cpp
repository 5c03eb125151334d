#include "shell/StepButton.h"

#include "controls/ExpButton.h"

#include <QEnterEvent>

namespace {

// A flat step button: double-click acts as a second click, the face changes under the
// mouse, and the hand cursor shows over it. Tab reaches it (a click does not take the focus
// from the page), and Space or Enter presses it.
class CStepButton : public CExpButton {
public:
    CStepButton(const QString& text, QWidget* parent) : CExpButton(text, parent)
    {
        Style = 3;
        TextColor = MakeRgb(0, 0, 160);
        FaceColor = MakeRgb(163, 188, 255);
        FaceColor2 = MakeRgb(0, 0, 160);          // border
        PushedFaceColor2 = MakeRgb(183, 226, 239);  // under the mouse
        HighlightColor = MakeRgb(208, 208, 208);    // disabled face
        DarkShadowColor = MakeRgb(128, 128, 128);   // disabled border
        PushedFaceColor = MakeRgb(255, 226, 239);
        LightColor = MakeRgb(255, 255, 255);
        ShadowColor = MakeRgb(145, 167, 180);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAutoDefault(false);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override { QPushButton::mouseDoubleClickEvent(event); }
    void enterEvent(QEnterEvent* event) override
    {
        CExpButton::enterEvent(event);
        SetHot(true);
    }
    void leaveEvent(QEvent* event) override
    {
        CExpButton::leaveEvent(event);
        SetHot(false);
    }

private:
    void SetHot(bool hot)
    {
        if (Hot == hot)
            return;
        Hot = hot;
        update();
    }
};

}  // namespace

QAbstractButton* MakeStepButton(const QString& text, QWidget* parent) { return new CStepButton(text, parent); }

void SetStepButtonPushed(QAbstractButton* button, bool pushed)
{
    if (auto* exp = qobject_cast<CExpButton*>(button)) {
        exp->Pushed = pushed;
        exp->update();
    }
}

bool IsStepButtonPushed(const QAbstractButton* button)
{
    const auto* exp = qobject_cast<const CExpButton*>(button);
    return exp != nullptr && exp->Pushed;
}
