#pragma once
// Results of the analysis-waveform mode.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmVisualization : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmVisualization(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_VISUALIZATION, "Visualization", parent) {}
};
