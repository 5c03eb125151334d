#pragma once
// Seed wave of the spectrum-adjustment mode.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmRespOrigSeismicWave : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmRespOrigSeismicWave(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_RESP_ORIG_SEISMIC_WAVE, "RespAdjustSpectrum", parent) {}
};
