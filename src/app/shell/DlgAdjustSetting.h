#pragma once
// "振幅調整の設定": the iteration count and the convergence tolerance of the amplitude
// adjustment. The tolerance is kept as a fraction (0.05) and edited as a percentage (5.00).
// The caller copies the document's values in, runs the dialog and stores them back on OK.

#include <QDialog>

class CExpEdit;
class QPushButton;

class CDlgAdjustSetting : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    explicit CDlgAdjustSetting(QWidget* parent = nullptr);
    ~CDlgAdjustSetting() override;

    // Set before the dialog runs, read after it.
    int IterationCount = 100;
    double Tolerance = 0.05;

    // Configures the edits and shows the two values.
    void OnInitDialog();
    // OnInitDialog, then the dialog modally: IDOK or IDCANCEL.
    int DoModal();

    CExpEdit* CountEdit() const { return m_count; }
    CExpEdit* ToleranceEdit() const { return m_tolerance; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // Handlers of the two edits losing the focus (after the edit's own checks passed).
    void OnCountKillFocus();
    void OnToleranceKillFocus();
    // OK: both values are checked again; a missing or wrong one is reported, its box gets
    // the focus and the dialog stays open. Otherwise the values are stored and it ends.
    void OnOK();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Escape and Enter as the dialog handles them; true when the key was taken.
    bool HandleDialogKey(int key);
    // Whether the box is the tolerance and holds 0, which no adjustment can meet.
    bool IsZeroTolerance(CExpEdit* edit) const;
    // The common check on leaving a box: false (after "入力エラーです。", the text restored
    // and the focus given back) when the box was left empty or a tolerance of 0 was typed.
    bool CheckNotEmpty(CExpEdit* edit);
    // The check of one box at OK: false after its message, with the focus in the box.
    bool CheckForOk(CExpEdit* edit);

    CExpEdit* m_count = nullptr;
    CExpEdit* m_tolerance = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_toleranceTyped = false;  // the tolerance was typed into since it got the focus
};
