#pragma once
// Site-neighbour earthquake waveforms.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmDamsiteWave : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmDamsiteWave(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_DAMSITE_WAVE, "DamsiteWave", parent) {}
};
