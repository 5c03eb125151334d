#pragma once
// "断層APIパラメータ設定": the seven J-SHIS parameters of the project that the fault search
// sends (threshold intensity, evaluation parameter, scenario code, the two map versions,
// probability case, evaluation period). The opener fills the members from the document, runs
// the dialog and writes them back on OK; "初期値に戻す" writes the defaults into the document
// at once.

#include <QDialog>
#include <QString>

#include <string>

class CExpEdit;
class CTessvanDoc;
class QButtonGroup;
class QComboBox;
class QPushButton;

class CDlgFaultExploration : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };
    // Number of map versions offered by the two lists.
    static constexpr int kVersionCount = 14;

    explicit CDlgFaultExploration(QWidget* parent = nullptr);
    ~CDlgFaultExploration() override;

    // The edited values: filled by the opener, read back after OK.
    int IntensityThresholdIndex = 0;
    double EvaluationParameter = 0.0;
    int ScenarioIndex = 0;
    int SearchVersionIndex = 0;
    int ModelVersionIndex = 0;
    int CaseIndex = 0;
    int PeriodIndex = 0;
    // The values of the four radio groups (-1 when no button of the group is checked).
    int IntensityRadio = 2;
    int ScenarioRadio = 0;
    int CaseRadio = 0;
    int PeriodRadio = 0;

    // OnInitDialog, then the dialog modally: IDOK or IDCANCEL.
    int DoModal();
    void OnInitDialog();

    // Handlers.
    void OnIntensityClicked();
    void OnScenarioClicked();
    void OnCaseClicked();
    void OnPeriodClicked();
    void OnParameterKillFocus();
    void OnSearchVersionChanged();
    void OnModelVersionChanged();
    void OnResetDefaults();

    // Position of a version index in the lists, -1 when it is not there.
    static int VersionIndexToPosition(int index);
    // Version index of the list text, -1 when no entry has exactly this text.
    static int VersionTextToIndex(const QString& text);
    // Text of the list position; empty outside the list.
    static QString VersionTextAt(int position);

    // Controls, for the opener and the tests.
    CExpEdit* ParameterEdit() const { return m_parameter; }
    QComboBox* SearchVersionList() const { return m_searchVersion; }
    QComboBox* ModelVersionList() const { return m_modelVersion; }
    QButtonGroup* IntensityGroup() const { return m_intensity; }
    QButtonGroup* ScenarioGroup() const { return m_scenario; }
    QButtonGroup* CaseGroup() const { return m_case; }
    QButtonGroup* PeriodGroup() const { return m_period; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ResetButton() const { return m_reset; }

public slots:
    void accept() override;

private:
    // Radio values from the controls, and the controls from the radio values.
    void ReadRadios();
    void ShowRadios();

    CExpEdit* m_parameter = nullptr;
    QComboBox* m_searchVersion = nullptr;
    QComboBox* m_modelVersion = nullptr;
    QButtonGroup* m_intensity = nullptr;
    QButtonGroup* m_scenario = nullptr;
    QButtonGroup* m_case = nullptr;
    QButtonGroup* m_period = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_reset = nullptr;
};

// The question of the J-SHIS parameter command when faults are stored: the warning that
// they will be cleared, followed by the parameters now in force.
std::string MakeFaultClearQuestion(const CTessvanDoc& doc);
