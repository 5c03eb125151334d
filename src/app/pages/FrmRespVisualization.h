#pragma once
// Results of the spectrum-adjustment mode.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmRespVisualization : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmRespVisualization(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_RESP_VISUALIZATION, "RespVisualization", parent) {}
};
