#include "controls/PendingInput.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "controls/Spread.h"

namespace zgui {

namespace {

bool TakesTypedText(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo != nullptr && combo->isEditable();
}

CSpread7* GridOf(QWidget* w)
{
    for (; w != nullptr; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<CSpread7*>(w)) return grid;
        if (w->isWindow()) break;
    }
    return nullptr;
}

}  // namespace

bool CommitPendingInput(QWidget* scope)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || (scope != nullptr && focus != scope && !scope->isAncestorOf(focus))) return true;
    // A cell editor is a child of its grid: the grid's rules decide.
    if (CSpread7* grid = GridOf(focus)) return grid->CommitEdit();
    if (!TakesTypedText(focus)) return true;

    // The same path as a click elsewhere: the box checks its entry on losing the focus, and
    // a box (or its owner) that refuses the entry takes the focus back.
    // The window's focus child tells it even while a message box has the window inactive
    // (the box then gets the focus back only when its window is activated again).
    const QPointer<QWidget> box(focus);
    QWidget* window = focus->window();
    focus->clearFocus();
    if (box == nullptr) return true;
    const QWidget* wanted = window->focusWidget();
    if (wanted != nullptr && (wanted == box || box->isAncestorOf(wanted))) return false;
    if (wanted == nullptr && box->isVisible() && box->isEnabled()) box->setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace zgui
