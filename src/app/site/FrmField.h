#pragma once
// Site: project and site information with the map.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class CFrmField : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmField(QWidget* parent = nullptr) : CWorkPage(ID_PAGE_FIELD, "Field", parent) {}
};
