#pragma once
// The text box of every dialog and page that takes a typed value: free text, integer or real
// mode; a length limit counted in CP932 bytes; a typed-character filter; and a check when the
// focus leaves that reports a wrong entry (caption "入力確認"), puts back the text the box had
// when the focus came and keeps the focus in the box.
#include <QLineEdit>
#include <QPointer>

#include <functional>

#include "platform/Values.h"

class CExpEdit : public QLineEdit {
    Q_OBJECT
public:
    enum { ModeText = 0, ModeInteger = 1, ModeReal = 2 };

    explicit CExpEdit(QWidget* parent = nullptr);

    // Owners set these after construction.
    int Mode = ModeText;
    int MaxLength = 30000;            // CP932 bytes; 0 = no limit
    double MinValue = kBlankDouble;   // kBlankDouble: no lower limit
    double MaxValue = kBlankDouble;   // kBlankDouble: no upper limit
    double EmptyValue = kBlankDouble; // the value an empty text stands for
    int Decimals = 0;                 // -n: the last n integer digits must be 0
    bool SelectAllOnFocus = true;

    // State the owner may read.
    QString TextOnFocus;
    bool Modified = false;
    bool CancelPressed = false;

    QString GetTextOnFocus() const { return TextOnFocus; }
    // Real mode with its range, length (CP932 bytes) and decimals; an empty text stands for
    // kBlankDouble.
    void SetUpReal(double minValue, double maxValue, int maxLength, int decimals);
    // Refuses an empty box on leaving it: the warning, the text it had when the focus came,
    // and the focus back; true when the box was empty.
    bool RefuseEmpty(const QString& warning);
    // An owner's refusal of the entry the focus has just left with: the warning (over `parent`,
    // the box when null), the text the box had when the focus came, and the focus back. A
    // click that moved the focus away is dropped, so that the clicked control does not act.
    void RefuseEntry(const QString& warning, QWidget* parent = nullptr);
    QString GetText() const { return text(); }
    double GetDouble() const;
    int GetInt() const;
    void SetDouble(double value);

    void SetTextColor(COLORREF color);
    void SetBackColor(COLORREF color);
    COLORREF TextColor() const { return m_textColor; }
    COLORREF BackColor() const { return m_backColor; }

    // The button whose focus means "Cancel" (skips the check on leaving). A button with the
    // dynamic property "IsCancelButton" set, or a dialog button box's reject button, counts too.
    void SetCancelButton(QWidget* button) { m_cancelButton = button; }
    static void MarkAsCancelButton(QWidget* button);

    // 0 when `text` passes the check of the current settings, else the error number 1-3.
    int Validate(const QString& text) const;
    // The message of an error number for the current settings.
    QString ErrorMessage(int error) const;
    // Whether typing `ch` over the current selection is allowed (byte room and mode filter);
    // `silent` tells a refusal for lack of room (no beep) from a filter refusal.
    bool AcceptsTyped(QChar ch, bool* silent = nullptr) const;
    // The text as it stood after the last change (during a change, text() is already the new one).
    const QString& LastText() const { return m_lastText; }
    // Why the focus last left the box (read by focusLost handlers).
    Qt::FocusReason FocusOutReason() const { return m_focusOutReason; }
    // Drops the mouse click that is being delivered now, for an owner that refused an entry
    // while a click moved the focus away: the clicked button must not act on it.
    static void DropPendingClick();

signals:
    // The focus came (after TextOnFocus was taken).
    void focusReceived();
    // The focus left and the entry was accepted (not sent when the entry was rejected).
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qsizetype ByteRoom(const QString& replaced) const;
    bool IsCancelTarget(QWidget* w) const;
    void ApplyLook();

    COLORREF m_textColor;
    COLORREF m_backColor;
    bool m_customText = false;
    bool m_customBack = false;
    QPointer<QWidget> m_cancelButton;
    bool m_checking = false;
    QString m_lastText;
    Qt::FocusReason m_focusOutReason = Qt::OtherFocusReason;
};

// An owner's refusal of the entry the focus has just left `box` with, for CExpEdit::RefuseEntry
// and for a box that is no CExpEdit (an editable combo box): the warning over `parent`,
// `restore` puts the box's text back, and the focus returns to the box. A click that moved the
// focus away (`reason`) is dropped, so that the clicked control does not act.
void RefuseLeftEntry(QWidget* box, Qt::FocusReason reason, const QString& warning, QWidget* parent,
                     const std::function<void()>& restore);

// CP932 byte length of a QString.
qsizetype Cp932Bytes(const QString& text);
