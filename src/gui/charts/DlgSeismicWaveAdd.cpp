/*
 * Asks for one name and keeps m_Name apart from the edit box until the text has passed the checks.
 * showEvent copies m_Name into the box, and accept copies the text back, so SetName and
 * SetExistingNames belong before DoModal. After a result of 2, GetName still gives the proposal.
 */
#include "charts/DlgSeismicWaveAdd.h"

#include "controls/ScreenFit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/Dialogs.h"
#include "controls/CsvDialogs.h"
#include "controls/ExpEdit.h"

CDlgSeismicWaveAdd::CDlgSeismicWaveAdd(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("波形追加"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("波形名を入力してください。"), this));
    m_NameEdit = new CExpEdit(this);
    m_NameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_NameEdit->setMinimumWidth(260);
    layout->addWidget(m_NameEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_Ok = new QPushButton(QStringLiteral("OK"), this);
    m_Cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
    m_Ok->setDefault(true);
    CExpEdit::MarkAsCancelButton(m_Cancel);
    m_NameEdit->SetCancelButton(m_Cancel);
    buttons->addWidget(m_Ok);
    buttons->addWidget(m_Cancel);
    layout->addLayout(buttons);
    connect(m_Ok, &QPushButton::clicked, this, &CDlgSeismicWaveAdd::accept);
    connect(m_Cancel, &QPushButton::clicked, this, &CDlgSeismicWaveAdd::reject);
    zgui::KeepDialogOnScreen(this);
}

void CDlgSeismicWaveAdd::showEvent(QShowEvent* event)
{
    // Reloaded at each show, so text left from a cancelled run does not come back when the dialog
    // is reused.
    m_NameEdit->setText(QString::fromStdString(m_Name));
    m_NameEdit->setFocus();
    m_NameEdit->selectAll();
    QDialog::showEvent(event);
}

void CDlgSeismicWaveAdd::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close this dialog; only Cancel does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A refused name returns without reaching QDialog::accept, which keeps the dialog open with the
// typed text for correction.
void CDlgSeismicWaveAdd::accept()
{
    const std::string text = m_NameEdit->GetText().toStdString();
    if (text.empty()) {
        zgui::ShowWarning(QString::fromUtf8("地震波形を入力してください。"), this);
        return;
    }
    if (std::find(m_Names.begin(), m_Names.end(), text) != m_Names.end()) {
        zgui::ShowWarning(QString::fromUtf8("既に登録されている地震波形名です。"), this);
        return;
    }
    const QString label = QStringLiteral("地震波形名");
    // A refusal here ends the attempt, whereas the call after it returns nothing that is tested
    // and so cannot stop the name from being accepted.
    if (RefuseCsvNameComma(m_NameEdit->GetText(), label, this)) return;
    TellCsvMissingCharacters(m_NameEdit->GetText(), label, this);
    m_Name = text;
    QDialog::accept();
}

int CDlgSeismicWaveAdd::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}
