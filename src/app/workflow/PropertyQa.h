#pragma once
// The question dialogs of the questionnaire. Every dialog asks one question of the work
// procedure with the same look: a title, the letter "Q", the question, a reference to the
// manual's page, an illustration and up to three answer buttons (YES or "OK", NO or
// "やり直す", "戻る"). A dialog is placed at the corner its caller asks for, so a dialog the
// user moved keeps its place for the next question.

#include <QDialog>
#include <QPixmap>
#include <QRect>

class QAbstractButton;
class QLabel;

class CPropertyQa : public QDialog {
    Q_OBJECT
public:
    // What a dialog shows; the ids are those of its controls.
    struct SDefinition {
        int DialogId;
        const char* Caption;
        const char* Title;
        int TitleId;
        int QId;
        const char* Question;
        int QuestionId;
        const char* Reference;  // null: none
        int ReferenceId;
        const char* YesText;
        int YesId;
        const char* NoText;     // null: no such button
        int NoId;
        int BackId;             // 0: no "戻る" button
        int PictureControlId;
    };

    static constexpr int kPictureId = 337;
    // Result of DoModal when the dialog could not be shown.
    static constexpr int kCannotShow = -1;
    static constexpr int kCancelled = 2;

    CPropertyQa(const SDefinition& definition, QWidget* parent = nullptr);

    // Runs the dialog: 0 after an answer (see Answer and BackPressed), kCancelled after the
    // close box was confirmed, kCannotShow when it could not be shown.
    int DoModal();

    int DialogId() const { return m_def.DialogId; }
    // True after YES or "OK"; false at construction and after NO or "やり直す".
    bool Answer = false;
    // True after "戻る".
    bool BackPressed = false;
    // Screen rectangle of the dialog's window when it closed.
    QRect ClosedRect;
    // Where the caller wants the window's top-left corner (screen coordinates).
    int RequestedLeft = 0;
    int RequestedTop = 0;

    QAbstractButton* YesButton() const { return m_yes; }
    QAbstractButton* NoButton() const { return m_no; }
    QAbstractButton* BackButton() const { return m_back; }
    QLabel* QuestionLabel() const { return m_question; }

    void done(int result) override;

protected:
    // False for the first question: the window system places it.
    bool m_placeAtRequest = true;

    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SDefinition m_def;
    QLabel* m_title = nullptr;
    QLabel* m_q = nullptr;
    QLabel* m_question = nullptr;
    QLabel* m_reference = nullptr;
    QAbstractButton* m_yes = nullptr;
    QAbstractButton* m_no = nullptr;
    QAbstractButton* m_back = nullptr;
};

// Phase characteristics, question 1 (no "戻る"; placed by the window system).
class CDlgPhaseProperty1 : public CPropertyQa {
    Q_OBJECT
public:
    explicit CDlgPhaseProperty1(QWidget* parent = nullptr);
};

class CDlgPhaseProperty2 : public CPropertyQa {
    Q_OBJECT
public:
    explicit CDlgPhaseProperty2(QWidget* parent = nullptr);
};

class CDlgPhaseProperty3 : public CPropertyQa {
    Q_OBJECT
public:
    explicit CDlgPhaseProperty3(QWidget* parent = nullptr);
};

// Phase characteristics, question 4 (YES and "戻る" only).
class CDlgPhaseProperty4 : public CPropertyQa {
    Q_OBJECT
public:
    explicit CDlgPhaseProperty4(QWidget* parent = nullptr);
};

class CDlgAmplitudeProperty1 : public CPropertyQa {
    Q_OBJECT
public:
    explicit CDlgAmplitudeProperty1(QWidget* parent = nullptr);
};

class CDlgAmplitudeProperty2 : public CPropertyQa {
    Q_OBJECT
public:
    explicit CDlgAmplitudeProperty2(QWidget* parent = nullptr);
};

class CDlgAmplitudeProperty3 : public CPropertyQa {
    Q_OBJECT
public:
    explicit CDlgAmplitudeProperty3(QWidget* parent = nullptr);
};

// Final confirmation of the flowchart ("OK", "やり直す", "戻る").
class CDlgQaEnd : public CPropertyQa {
    Q_OBJECT
public:
    explicit CDlgQaEnd(QWidget* parent = nullptr);
};
