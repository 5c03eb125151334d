#pragma once
// Choice of how the work procedure is decided.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmFlowCheck : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmFlowCheck(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_FLOW_CHECK, "FlowCheck", parent) {}
};
