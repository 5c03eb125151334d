#pragma once
// Work procedure decided by a sequence of questions.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmFlowchart1 : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmFlowchart1(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_FLOWCHART1, "Flowchart1", parent) {}
};
