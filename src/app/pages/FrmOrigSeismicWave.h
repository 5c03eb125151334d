#pragma once
// Registration of the seed waveforms.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmOrigSeismicWave : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmOrigSeismicWave(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_ORIG_SEISMIC_WAVE, "OrigSeismicWave", parent) {}
};
