#pragma once
// The new-wave dialog "波形追加": asks for the name of a wave to register. The name must not
// be empty and must differ (exactly, case-sensitively) from every existing name.
#include <QDialog>

#include <string>
#include <vector>

class CExpEdit;
class QPushButton;

class CDlgSeismicWaveAdd : public QDialog {
    Q_OBJECT
public:
    enum { IdNameEdit = 10102 };

    explicit CDlgSeismicWaveAdd(QWidget* parent = nullptr);

    // The proposal shown when the dialog opens; after OK, the accepted name.
    void SetName(const std::string& name) { m_Name = name; }
    std::string GetName() const { return m_Name; }
    void SetExistingNames(std::vector<std::string> names) { m_Names = std::move(names); }

    // Runs the dialog modally: 1 for OK, 2 for Cancel.
    int DoModal();

    CExpEdit* NameEdit() const { return m_NameEdit; }
    QPushButton* OkButton() const { return m_Ok; }
    QPushButton* CancelButton() const { return m_Cancel; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CExpEdit* m_NameEdit;
    QPushButton* m_Ok;
    QPushButton* m_Cancel;
    std::string m_Name;
    std::vector<std::string> m_Names;
};
