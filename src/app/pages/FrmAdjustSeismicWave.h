#pragma once
// Amplitude adjustment of the seed waves.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmAdjustSeismicWave : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmAdjustSeismicWave(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_ADJUST_SEISMIC_WAVE, "AdjustSeismicWave", parent) {}
};
