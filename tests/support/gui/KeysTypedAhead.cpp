/*
 * An application-wide event filter notices message boxes and other modal dialogs as they are shown
 * and queues a zero-delay timer for each, which acts once an event loop runs again. Message boxes
 * get the keys and are recorded in Boxes; other dialogs are recorded by class name and rejected.
 * The filter returns false on every path, so the events still reach their widgets.
 */
#include "gui/KeysTypedAhead.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controls/Dialogs.h"

namespace zentrel_test {

CKeysTypedAhead::CKeysTypedAhead(std::initializer_list<int> keys) : m_keys(keys)
{
    m_previous = zgui::SetDialogService(nullptr);
    QApplication::instance()->installEventFilter(this);
}

CKeysTypedAhead::~CKeysTypedAhead()
{
    QApplication::instance()->removeEventFilter(this);
    zgui::SetDialogService(m_previous);
}

std::vector<QString> CKeysTypedAhead::Texts() const
{
    std::vector<QString> texts;
    for (const SBox& box : Boxes) texts.push_back(box.Text);
    return texts;
}

bool CKeysTypedAhead::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* shown = qobject_cast<QMessageBox*>(watched);
    if (shown == nullptr) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog == nullptr || !dialog->isModal()) return false;
        OtherDialogs.push_back(QString::fromLatin1(dialog->metaObject()->className()));
        // Guarded pointer: the dialog may be closed or deleted before the timer fires.
        QPointer<QDialog> other = dialog;
        QTimer::singleShot(0, this, [other] {
            if (!other.isNull() && other->isVisible()) other->reject();
        });
        return false;
    }
    // The first thing the box's own event loop does: the keys that waited for it arrive.
    QPointer<QMessageBox> box = shown;
    QTimer::singleShot(0, this, [this, box] {
        if (box.isNull() || !box->isVisible()) return;
        SBox seen;
        seen.Text = box->text();
        if (box->defaultButton() != nullptr) seen.DefaultButton = box->defaultButton()->text();
        if (auto* focused = qobject_cast<QAbstractButton*>(box->focusWidget())) seen.FocusedButton = focused->text();
        for (int key : m_keys) {
            // A key can close the box, and the keys after it are then dropped: if the first of two
            // closes it, the second is not sent.
            if (box.isNull() || !box->isVisible()) break;
            // Looked up afresh for each key, since the key before may have moved the focus.
            QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box.data();
            QTest::keyClick(target, static_cast<Qt::Key>(key));
        }
        // Read before reject() below, which would hide the box too and blur the difference.
        seen.ClosedByKeys = box.isNull() || !box->isVisible();
        Boxes.push_back(seen);
        if (!seen.ClosedByKeys) box->reject();
    });
    return false;
}

}  // namespace zentrel_test
