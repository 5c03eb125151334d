#pragma once
// Fault search and fault distances.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmMakeSeismicWave1 : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmMakeSeismicWave1(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_MAKE_SEISMIC_WAVE1, "MakeSeismicWave1", parent) {}
};
