#pragma once
// Work procedure decided by clicking the flowchart: the user marks the boxes of the path
// and confirms it.

#include <array>

#include "shell/PageIds.h"
#include "shell/WorkPage.h"
#include "workflow/FlowchartDrawing.h"

class QAbstractButton;

class CFrmFlowchart2 : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmFlowchart2(QWidget* parent = nullptr);

    // True while the page is shown and its procedure has not been confirmed; the page
    // switch asks before leaving it.
    bool IsChecking() const { return m_checking; }
    void SetChecking(bool checking) { m_checking = checking; }

    // Marks of the boxes B1 to B5 (the box number as in the flowchart).
    bool IsMarked(int box) const;
    FlowBoxStates BoxStates() const;
    // A click on a box (B1 to B5; others are ignored).
    void OnBoxClicked(int box);
    // "作業手順の確定".
    void OnConfirm();
    QAbstractButton* ConfirmButton() const { return m_confirm; }

    // Another project is about to replace this one (new, open, a recent file, a drop): while
    // the procedure is being confirmed, asks whether to leave it. Yes lets the page switch
    // that follows the new or opened project go without asking again; false for No.
    bool ConfirmProjectChange();
    // New and Open while this page is active ask first.
    bool OnPageCommand(int commandId) override;
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::array<bool, kFlowBoxCount> m_marks{};  // index 0 (B0) unused
    bool m_checking = false;
    QAbstractButton* m_confirm = nullptr;
};
