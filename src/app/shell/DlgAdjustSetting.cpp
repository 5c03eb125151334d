#include "shell/DlgAdjustSetting.h"

#include "controls/ScreenFit.h"
#include "controls/Dialogs.h"
#include "controls/ExpEdit.h"
#include "platform/Values.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

namespace {

const QString kInputError = QStringLiteral("入力エラーです。");

}  // namespace

CDlgAdjustSetting::CDlgAdjustSetting(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgAdjustSetting"));
    setWindowTitle(QStringLiteral("振幅調整の設定"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    m_count = new CExpEdit(this);
    m_count->setObjectName(QStringLiteral("IterationCountEdit"));
    m_tolerance = new CExpEdit(this);
    m_tolerance->setObjectName(QStringLiteral("ToleranceEdit"));
    for (CExpEdit* edit : {m_count, m_tolerance}) {
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(105);
    }

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    // Enter on Cancel moves the focus on like on any other control that is not OK.
    m_cancel->setAutoDefault(false);
    CExpEdit::MarkAsCancelButton(m_cancel);
    for (QPushButton* button : {m_ok, m_cancel})
        button->setFixedWidth(75);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("繰り返し回数"), this), 0, 0);
    grid->addWidget(m_count, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("回"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("収束判定"), this), 1, 0);
    grid->addWidget(m_tolerance, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 14, 15, 12);
    layout->setSpacing(14);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_count, m_tolerance);
    setTabOrder(m_tolerance, m_ok);
    setTabOrder(m_ok, m_cancel);

    // The dialog's keys are taken before the control with the focus sees them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_count, m_tolerance, m_ok, m_cancel})
        w->installEventFilter(this);

    connect(m_count, &CExpEdit::focusLost, this, &CDlgAdjustSetting::OnCountKillFocus);
    connect(m_tolerance, &CExpEdit::focusLost, this, &CDlgAdjustSetting::OnToleranceKillFocus);
    connect(m_tolerance, &CExpEdit::focusReceived, this, [this] { m_toleranceTyped = false; });
    connect(m_tolerance, &QLineEdit::textEdited, this, [this] { m_toleranceTyped = true; });
    connect(m_ok, &QPushButton::clicked, this, &CDlgAdjustSetting::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    zgui::KeepDialogOnScreen(this);
}

CDlgAdjustSetting::~CDlgAdjustSetting()
{
    // The base destructor hides a shown dialog, which takes the focus out of an edit; the
    // handlers must not run on the half-destroyed dialog.
    disconnect(m_count, nullptr, this, nullptr);
    disconnect(m_tolerance, nullptr, this, nullptr);
}

void CDlgAdjustSetting::OnInitDialog()
{
    m_count->Mode = CExpEdit::ModeInteger;
    m_count->MinValue = 1;
    m_count->MaxValue = 10000;
    m_count->EmptyValue = INT_MIN;
    m_count->MaxLength = 5;
    m_count->Decimals = 0;

    m_tolerance->Mode = CExpEdit::ModeReal;
    // 0 is no tolerance (see IsZeroTolerance): the box's range message names what it takes.
    m_tolerance->MinValue = 0.01;
    m_tolerance->MaxValue = 99.99;
    m_tolerance->EmptyValue = kBlankDouble;
    m_tolerance->MaxLength = 5;
    m_tolerance->Decimals = 2;

    m_count->setText(IterationCount == INT_MIN ? QString() : QString::number(IterationCount));
    m_tolerance->SetDouble(Tolerance == kBlankDouble ? kBlankDouble : Tolerance * 100.0);
    m_count->Modified = false;
    m_tolerance->Modified = false;
    m_count->setFocus(Qt::OtherFocusReason);
}

int CDlgAdjustSetting::DoModal()
{
    OnInitDialog();
    return exec();
}

bool CDlgAdjustSetting::IsZeroTolerance(CExpEdit* edit) const
{
    // A tolerance of 0 is never met: the fit's error, a root mean square, must fall strictly
    // below it, so every adjustment would run all its rounds and fail.
    return edit == m_tolerance && edit->GetDouble() == 0.0;
}

bool CDlgAdjustSetting::CheckNotEmpty(CExpEdit* edit)
{
    // A 0 is refused here only when it was typed in this visit of the box; one that came in
    // with the project is left for OK, so that two boxes refusing in turn cannot take the
    // focus from each other.
    const bool zeroTyped = IsZeroTolerance(edit) && m_toleranceTyped;
    if (edit->GetInt() != INT_MIN && !zeroTyped)
        return true;
    // Leaving an empty box for Cancel asks nothing: the previous text comes back quietly.
    if (QApplication::focusWidget() == m_cancel) {
        edit->setText(edit->GetTextOnFocus());
        edit->Modified = false;
        return false;
    }
    // A click on OK (or elsewhere) that moved the focus does not act on the refused entry.
    edit->RefuseEntry(kInputError, this);
    edit->Modified = false;
    return false;
}

void CDlgAdjustSetting::OnCountKillFocus()
{
    CheckNotEmpty(m_count);
    // A box that had no value when it got the focus is still empty: nothing to store.
    const int count = m_count->GetInt();
    if (count != INT_MIN)
        IterationCount = count;
}

void CDlgAdjustSetting::OnToleranceKillFocus()
{
    CheckNotEmpty(m_tolerance);
    m_toleranceTyped = false;
    const double percent = m_tolerance->GetDouble();
    if (percent != kBlankDouble && percent != 0.0)
        Tolerance = percent / 100.0;
}

bool CDlgAdjustSetting::CheckForOk(CExpEdit* edit)
{
    // The boxes check an entry only when it was changed; a value that came in (from a
    // project file) empty or out of range is caught here.
    if (edit->GetInt() == INT_MIN || IsZeroTolerance(edit)) {
        zgui::ShowMessage(kInputError, zgui::MsgIcon::Warning, zgui::MsgButtons::Ok, this);
    } else if (const int error = edit->Validate(edit->text()); error != 0) {
        zgui::ShowMessage(edit->ErrorMessage(error), zgui::MsgIcon::Warning, zgui::MsgButtons::Ok, this,
                          QStringLiteral("入力確認"));
    } else {
        return true;
    }
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
}

void CDlgAdjustSetting::OnOK()
{
    // The focus may still be in a box whose entry was refused: OK waits for a valid pair.
    if (!CheckForOk(m_count) || !CheckForOk(m_tolerance))
        return;
    IterationCount = m_count->GetInt();
    Tolerance = m_tolerance->GetDouble() / 100.0;
    done(IDOK);
}

bool CDlgAdjustSetting::HandleDialogKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        // Escape does not cancel this dialog, and the box under it never hears of it.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button presses (OK or Cancel, as with Space); elsewhere Enter moves on.
        if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget()); button == m_ok || button == m_cancel)
            button->click();
        else
            focusNextChild();
        return true;
    default:
        return false;
    }
}

bool CDlgAdjustSetting::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && HandleDialogKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CDlgAdjustSetting::keyPressEvent(QKeyEvent* event)
{
    if (HandleDialogKey(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
