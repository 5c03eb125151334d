#pragma once
// Work procedure decided by clicking the flowchart.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmFlowchart2 : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmFlowchart2(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_FLOWCHART2, "Flowchart2", parent) {}

    // True while the page is shown and its procedure has not been confirmed; the page
    // switch asks before leaving it.
    bool IsChecking() const { return m_checking; }
    void SetChecking(bool checking) { m_checking = checking; }

private:
    bool m_checking = false;
};
