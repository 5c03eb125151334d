#pragma once
// Target spectrum of the spectrum-adjustment mode.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmRespAdjustSpectrum : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmRespAdjustSpectrum(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_RESP_ADJUST_SPECTRUM, "RespAdjustSpectrum", parent) {}
};
