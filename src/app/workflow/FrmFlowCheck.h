#pragma once
// Choice of how the work procedure is decided: by answering the questions of the manual
// one by one, or by clicking the boxes of its flowchart.

#include "shell/PageIds.h"
#include "shell/WorkPage.h"

class QAbstractButton;
class QTableWidget;
class CFlowPicture;

class CFrmFlowCheck : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmFlowCheck(QWidget* parent = nullptr);

    QAbstractButton* QaButton() const { return m_qaButton; }
    QAbstractButton* ClickButton() const { return m_clickButton; }
    QWidget* QaPicture() const;
    QWidget* ClickPicture() const;
    QTableWidget* DescriptionGrid() const { return m_grid; }

    void OnQa();
    void OnClickMode();

private:
    QAbstractButton* m_qaButton = nullptr;
    QAbstractButton* m_clickButton = nullptr;
    CFlowPicture* m_qaPicture = nullptr;
    CFlowPicture* m_clickPicture = nullptr;
    QTableWidget* m_grid = nullptr;
};
