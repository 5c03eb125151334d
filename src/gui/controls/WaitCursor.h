#pragma once
// The wait cursor over the whole program while the UI thread is busy (reading or writing a
// project, a page computing before it is shown). Scopes nest; message boxes and file dialogs
// shown inside one get the ordinary arrow back for as long as they are open.
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

namespace zgui {

class CWaitCursor {
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// The wait cursor for a long piece of work that follows a dialog (reading the file just
// chosen): before the work starts the cursor is up and the window is painted again where the
// closed dialog was, so that it neither keeps the dialog's picture nor looks idle meanwhile.
class CWaitCursorAfterDialog {
public:
    explicit CWaitCursorAfterDialog(QWidget* over)
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (over != nullptr) over->window()->repaint();
    }
    CWaitCursorAfterDialog(const CWaitCursorAfterDialog&) = delete;
    CWaitCursorAfterDialog& operator=(const CWaitCursorAfterDialog&) = delete;

private:
    CWaitCursor m_wait;
};

// The arrow for a dialog the user must answer while a wait cursor may be up; nothing when none is.
class CArrowWhileAsking {
public:
    CArrowWhileAsking() : m_active(QGuiApplication::overrideCursor() != nullptr)
    {
        if (m_active) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~CArrowWhileAsking()
    {
        if (m_active) QGuiApplication::restoreOverrideCursor();
    }
    CArrowWhileAsking(const CArrowWhileAsking&) = delete;
    CArrowWhileAsking& operator=(const CArrowWhileAsking&) = delete;

private:
    bool m_active;
};

}  // namespace zgui
