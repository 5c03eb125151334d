/*
 * Holds a line edit to a byte limit and a number format, and checks the entry when the focus
 * leaves. Keys and input-method text are filtered before they reach QLineEdit, a validator covers
 * other edits, and Validate judges the result on leaving. focusInEvent stores the text to fall
 * back on; focusOutEvent either restores it and takes the focus back, or accepts the entry and
 * emits focusLost. An owner handling that signal can still refuse through RefuseEntry, which
 * relies on the stored text and on the focus reason saved just before.
 */
#include "controls/ExpEdit.h"

#include <QApplication>
#include <QAbstractButton>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QValidator>
#include <climits>
#include <cmath>

#include "controls/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"

// Counts bytes, not QChars: "あ1" has a size() of 2 but takes 3 bytes in CP932.
qsizetype Cp932Bytes(const QString& text)
{
    if (text.isEmpty()) return 0;
    const QByteArray utf8 = text.toUtf8();
    return static_cast<qsizetype>(zplat::Cp932ByteLength(std::string_view(utf8.constData(), utf8.size())));
}

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c)));
}

COLORREF ToColorRef(const QColor& c)
{
    return MakeRgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                   static_cast<unsigned>(c.blue()));
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Keeps every change that is not typed (paste from the menu, middle click, drop) within the
// byte limit. A text that is already too long (set by the program) may still be shortened.
class CByteLimitValidator final : public QValidator {
public:
    explicit CByteLimitValidator(CExpEdit* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& input, int&) const override
    {
        if (m_edit->MaxLength <= 0) return Acceptable;
        const qsizetype bytes = Cp932Bytes(input);
        // With MaxLength 4 and a 10-byte text set by the program, an edit down to 9 bytes passes
        // and one up to 11 does not. LastText() still holds the text before the edit, because
        // QLineEdit emits textChanged after validating.
        if (bytes > m_edit->MaxLength && bytes > Cp932Bytes(m_edit->LastText())) {
            QApplication::beep();
            return Invalid;
        }
        return Acceptable;
    }

private:
    CExpEdit* m_edit;
};

// Eats the mouse press that is being delivered while the focus change it caused was refused,
// so the clicked button does not act on a rejected entry. Removes itself at the next turn of
// the event loop.
class CPressSwallower final : public QObject {
public:
    CPressSwallower() : QObject(qApp)
    {
        // Qt moves the focus before it hands the press to the clicked widget, so a filter
        // installed during the focus change still sees that press.
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            qApp->removeEventFilter(this);
            deleteLater();
        });
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick ||
               t == QEvent::MouseButtonRelease;
    }
};

QString FormatLimit(double value, int decimals)
{
    if (value == kBlankDouble) return QString();
    return QString::fromStdString(zplat::FormatFixed(value, decimals > 0 ? decimals : 0));
}

// The leading integer of a text as the C runtime reads it; a run of digits too long for an
// int saturates, no number at all reads as 0.
int LeadingInt(const QString& t)
{
    const QByteArray utf8 = t.toUtf8();
    int value = 0;
    if (zplat::ParseInt(std::string_view(utf8.constData(), utf8.size()), value)) return value;
    const QString trimmed = t.trimmed();
    const bool negative = trimmed.startsWith(u'-');
    const qsizetype first = (negative || trimmed.startsWith(u'+')) ? 1 : 0;
    // ParseInt has failed, so a digit right after the optional sign is taken as overflow:
    // "-99999999999" gives INT_MIN. An empty text or a lone sign falls through to 0.
    if (first < trimmed.size() && IsAsciiDigit(trimmed[first])) return negative ? INT_MIN : INT_MAX;
    return 0;
}

}  // namespace

CExpEdit::CExpEdit(QWidget* parent) : QLineEdit(parent)
{
    m_textColor = ToColorRef(palette().color(QPalette::Active, QPalette::Text));
    m_backColor = ToColorRef(palette().color(QPalette::Active, QPalette::Base));
    setValidator(new CByteLimitValidator(this));
    // Runs for changes by the program too, so setText also raises Modified.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& now) {
        Modified = true;
        m_lastText = now;
    });
    ApplyLook();
}

void CExpEdit::DropPendingClick() { new CPressSwallower(); }

void CExpEdit::MarkAsCancelButton(QWidget* button)
{
    if (button != nullptr) button->setProperty("IsCancelButton", true);
}

void CExpEdit::SetUpReal(double minValue, double maxValue, int maxLength, int decimals)
{
    Mode = ModeReal;
    MinValue = minValue;
    MaxValue = maxValue;
    MaxLength = maxLength;
    Decimals = decimals;
    // An owner that wants another value for an empty text must set EmptyValue after this call.
    EmptyValue = kBlankDouble;
}

bool CExpEdit::RefuseEmpty(const QString& warning)
{
    if (!text().isEmpty()) return false;
    RefuseEntry(warning);
    return true;
}

void CExpEdit::RefuseEntry(const QString& warning, QWidget* parent)
{
    RefuseLeftEntry(this, m_focusOutReason, warning, parent != nullptr ? parent : this,
                    [this] { setText(TextOnFocus); });
}

// The order matters. The click is dropped after the warning, because a message box's event loop
// would fire the swallower's zero timer and end it too early. The text is restored before
// setFocus, because a CExpEdit copies its current text to TextOnFocus when the focus comes and
// would otherwise keep the refused entry as its fallback.
void RefuseLeftEntry(QWidget* box, Qt::FocusReason reason, const QString& warning, QWidget* parent,
                     const std::function<void()>& restore)
{
    zgui::ShowWarning(warning, parent);
    if (reason == Qt::MouseFocusReason) CExpEdit::DropPendingClick();
    restore();
    box->setFocus();
}

double CExpEdit::GetDouble() const
{
    const QString t = text();
    if (t.isEmpty()) return EmptyValue;
    const QByteArray utf8 = t.toUtf8();
    double value = 0.0;
    if (!zplat::ParseDouble(std::string_view(utf8.constData(), utf8.size()), value)) return 0.0;
    return value;
}

int CExpEdit::GetInt() const
{
    const QString t = text();
    if (t.isEmpty()) {
        // Tested before the cast, since converting a double outside the range of int is undefined;
        // such an EmptyValue yields INT_MIN.
        if (EmptyValue >= static_cast<double>(INT_MIN) && EmptyValue <= static_cast<double>(INT_MAX))
            return static_cast<int>(EmptyValue);
        return INT_MIN;
    }
    return LeadingInt(t);
}

void CExpEdit::SetDouble(double value)
{
    // The reverse of GetDouble: with EmptyValue 0, a 0 typed in real mode turns into an empty box
    // on leaving.
    if (value == EmptyValue) {
        setText(QString());
        return;
    }
    setText(QString::fromStdString(zplat::FormatFixed(value, Decimals > 0 ? Decimals : 0)));
}

void CExpEdit::SetTextColor(COLORREF color)
{
    m_textColor = color;
    ApplyLook();
}

void CExpEdit::SetBackColor(COLORREF color)
{
    m_backColor = color;
    ApplyLook();
}

void CExpEdit::ApplyLook()
{
    QPalette pal = palette();
    const bool editable = !isReadOnly() && isEnabled();
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    // All three groups get the same colours, so a disabled or inactive box keeps its text colour
    // instead of the style's grey.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Text, ToQColor(m_textColor));
        pal.setColor(g, QPalette::Base, editable ? ToQColor(m_backColor) : face);
    }
    setPalette(pal);
    setCursor(isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor);
    setFocusPolicy(isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
}

void CExpEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Limited to these two events because ApplyLook sets the palette, which raises a change event
    // of its own; reacting to that one could recurse.
    if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::EnabledChange) ApplyLook();
}

// Bytes that fit once `replaced` is overwritten: limit 10, text 8 and selection 3 give 5. The
// result is negative for a text already too long. Callers test for MaxLength 0 first, as it is not
// treated as unlimited here.
qsizetype CExpEdit::ByteRoom(const QString& replaced) const
{
    return static_cast<qsizetype>(MaxLength) - Cp932Bytes(text()) + Cp932Bytes(replaced);
}

bool CExpEdit::AcceptsTyped(QChar ch, bool* silent) const
{
    if (silent != nullptr) *silent = false;
    const QString selected = selectedText();
    if (MaxLength != 0 && !ch.isNull() && ch.category() != QChar::Other_Control) {
        if (Cp932Bytes(QString(ch)) > ByteRoom(selected)) {
            if (silent != nullptr) *silent = true;
            return false;
        }
    }
    if (Mode == ModeText) return true;
    if (IsAsciiDigit(ch)) return true;
    // The character lands at the start of the selection; the cursor may stand at its end.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    if (ch == u'-') return !text().contains(u'-') && start == 0;
    // A point may replace the existing one: typing it over the selected ".5" of "1.5" gives "1.".
    if (ch == u'.' && Mode == ModeReal) return !text().contains(u'.') || selected.contains(u'.');
    return false;
}

void CExpEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) CancelPressed = true;

    if (event->matches(QKeySequence::Paste)) {
        const QString clip = QApplication::clipboard()->text();
        // A paste is refused whole, not cut to fit. Mode is not applied here, so letters pasted
        // into a number box are found by Validate on leaving.
        if (clip.isEmpty() || (MaxLength != 0 && Cp932Bytes(clip) > ByteRoom(selectedText()))) {
            QApplication::beep();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }

    const QString typed = event->text();
    const bool control = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    // Backspace, arrows and shortcuts are no single printable character and go straight to
    // QLineEdit.
    if (typed.size() == 1 && !typed[0].isNull() && typed[0].category() != QChar::Other_Control && !control) {
        bool silent = false;
        if (!AcceptsTyped(typed[0], &silent)) {
            if (!silent) QApplication::beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CExpEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    bool refused = false;
    bool silent = false;
    if (MaxLength != 0 && Cp932Bytes(commit) > ByteRoom(selectedText())) {
        refused = true;
        silent = true;
    } else if (Mode != ModeText) {
        // Each character against the text as it will stand before it.
        QString current = text();
        const QString selected = selectedText();
        int start = hasSelectedText() ? selectionStart() : cursorPosition();
        if (hasSelectedText()) current.remove(start, selected.size());
        bool dotFree = !current.contains(u'.');
        bool minusFree = !current.contains(u'-');
        // The commit is taken whole or not at all: "-1.5" passes in an empty real box, while "1-"
        // is refused because start is already 1 at the minus.
        for (QChar ch : commit) {
            bool ok = IsAsciiDigit(ch) || (ch == u'-' && minusFree && start == 0) ||
                      (ch == u'.' && Mode == ModeReal && dotFree);
            if (!ok) {
                refused = true;
                break;
            }
            if (ch == u'.') dotFree = false;
            if (ch == u'-') minusFree = false;
            ++start;
        }
    }
    if (!refused) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (!silent) QApplication::beep();
    // Passed on without the commit string, so that QLineEdit still updates the composition it
    // displays.
    QInputMethodEvent stripped(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&stripped);
}

void CExpEdit::focusInEvent(QFocusEvent* event)
{
    if (isReadOnly()) {
        // A read-only box does not keep the focus.
        QLineEdit::focusInEvent(event);
        // After Shift+Tab the focus must go on backwards; moving forward would return it to the
        // box it came from.
        focusNextPrevChild(event->reason() != Qt::BacktabFocusReason);
        return;
    }
    TextOnFocus = text();
    QLineEdit::focusInEvent(event);
    if (SelectAllOnFocus) {
        // Deferred because a mouse press that brought the focus places the cursor after this event
        // and would clear the selection.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus()) selectAll();
        });
    }
    emit focusReceived();
}

bool CExpEdit::IsCancelTarget(QWidget* w) const
{
    if (w == nullptr) return false;
    if (m_cancelButton != nullptr && w == m_cancelButton.data()) return true;
    if (w->property("IsCancelButton").toBool()) return true;
    // The nearest enclosing button box decides, so its OK button does not count as cancel.
    for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* box = qobject_cast<QDialogButtonBox*>(p)) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            return button != nullptr && box->buttonRole(button) == QDialogButtonBox::RejectRole;
        }
    }
    return false;
}

void CExpEdit::focusOutEvent(QFocusEvent* event)
{
    // A context menu takes the focus only for a moment; so does our own message box.
    if (event->reason() == Qt::PopupFocusReason || m_checking) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // Qt has already switched focusWidget() to the new holder when this event arrives. It is null
    // when the application loses the focus, and the entry is then checked as usual.
    if (IsCancelTarget(QApplication::focusWidget())) CancelPressed = true;

    if (Modified && !CancelPressed) {
        Modified = false;
        const int error = Validate(text());
        if (error != 0) {
            m_checking = true;
            zgui::ShowMessage(ErrorMessage(error), zgui::MsgIcon::Warning, zgui::MsgButtons::Ok, this,
                              QStringLiteral("入力確認"));
            // The click that moved the focus is still on its way to its target: drop it.
            if (event->reason() == Qt::MouseFocusReason) new CPressSwallower();
            // Comes before setFocus, so that focusInEvent stores the earlier text again and not
            // the rejected one.
            setText(TextOnFocus);
            m_checking = false;
            QLineEdit::focusOutEvent(event);
            setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Also runs after a cancel. It rewrites "1.5" as "1.50" with Decimals 2, and since that raises
    // Modified, the flag is cleared afterwards.
    if (Mode == ModeReal) SetDouble(GetDouble());
    Modified = false;
    CancelPressed = false;
    m_focusOutReason = event->reason();
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}

// The first failing check decides: characters, then range, then digits. Text that passes the
// character scan without being a number, such as a lone "-", is judged as 0.
int CExpEdit::Validate(const QString& t) const
{
    if (t.isEmpty() || Mode == ModeText) return 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (IsAsciiDigit(c) || (c == u'-' && i == 0)) continue;
        if (Mode == ModeReal && c == u'.' && t.indexOf(u'.') == i) continue;
        return 1;
    }
    double value = 0.0;
    if (Mode == ModeInteger) {
        value = LeadingInt(t);
    } else {
        const QByteArray utf8 = t.toUtf8();
        if (!zplat::ParseDouble(std::string_view(utf8.constData(), utf8.size()), value)) value = 0.0;
    }
    if (MinValue != kBlankDouble && value < MinValue) return 2;
    if (MaxValue != kBlankDouble && value > MaxValue) return 2;
    if (Mode == ModeInteger) return 0;

    const qsizetype dot = t.indexOf(u'.');
    if (Decimals >= 0) {
        if (dot < 0) return 0;
        // With Decimals 2 the scan starts at the third place: "1.250" passes, "1.256" gives 3.
        for (qsizetype i = dot + 1 + Decimals; i < t.size(); ++i)
            if (t[i] != u'0') return 3;
        return 0;
    }
    const qsizetype n = -static_cast<qsizetype>(Decimals);
    const qsizetype end = dot < 0 ? t.size() : dot;
    // With Decimals -2, "1200" is scanned from index 2 and passes, while "1250" fails at the 5.
    // The scan runs on past the point, so "1200.5" fails too. A shorter text is scanned from its
    // start: "50" fails, "0" passes.
    for (qsizetype i = std::max<qsizetype>(0, end - n); i < t.size(); ++i) {
        if (i == dot) continue;
        if (t[i] != u'0') return 3;
    }
    return 0;
}

QString CExpEdit::ErrorMessage(int error) const
{
    switch (error) {
    case 1: return QStringLiteral("値が正しくありません。\n\n（数値を入力してください。）");
    case 2:
        return QStringLiteral("数値が範囲外です。\n\n（%1 ～ %2 までの範囲で入力してください。）")
            .arg(FormatLimit(MinValue, Decimals), FormatLimit(MaxValue, Decimals));
    case 3:
        if (Decimals < 0) return QStringLiteral("整数部下 %1桁 はゼロで入力してください。").arg(-Decimals);
        return QStringLiteral("少数桁がオーバーしています。\n\n（少数 %1桁 以内で入力してください。）").arg(Decimals);
    default: return QString();
    }
}
