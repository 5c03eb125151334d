#pragma once
// The decided work procedure.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmFlowchart3 : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmFlowchart3(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_FLOWCHART3, "Flowchart3", parent) {}
};
