#pragma once
// Lower-limit spectrum.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmLowerSpectrum : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmLowerSpectrum(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_LOWER_SPECTRUM, "LowerSpectrum", parent) {}
};
