#pragma once
// Choice of the base spectrum.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmBaseSpectrum : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmBaseSpectrum(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_BASE_SPECTRUM, "BaseSpectrum", parent) {}
};
