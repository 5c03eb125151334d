#pragma once
// Distance-attenuation spectra of the faults.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmMakeSeismicWave2 : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmMakeSeismicWave2(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_MAKE_SEISMIC_WAVE2, "MakeSeismicWave2", parent) {}
};
