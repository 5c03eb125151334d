#pragma once
// The decided work procedure, with the change of procedure that clears everything that
// depends on it.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"
#include "workflow/FlowchartDrawing.h"

class QAbstractButton;

class CFrmFlowchart3 : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmFlowchart3(QWidget* parent = nullptr);

    void InitPage() override;
    FlowBoxStates BoxStates() const;
    // "作業手順の変更".
    void OnChangeProcedure();
    QAbstractButton* ChangeButton() const { return m_change; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* m_change = nullptr;
};
