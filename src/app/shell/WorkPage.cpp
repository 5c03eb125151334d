#include "shell/WorkPage.h"

#include "shell/PageIds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QtGlobal>

namespace {

// The host of a page that has none: nothing around it to switch to, refresh or run.
class CDetachedHost final : public IPageHost {
public:
    CWorkPage* SwitchPage(int) override { return nullptr; }
    void RefreshPage(int) override {}
    void RefreshAllPages() override {}
    void SkipNextLeaveConfirmation() override {}
    void EnableStepButtons() override {}
    void DisableStepButtons() override {}
    void EnableFaultStep() override {}
    void DisableFaultStep() override {}
    void EnableDamsiteWaveStep() override {}
    void DisableDamsiteWaveStep() override {}
    bool IsOnline() const override { return false; }
    void RunCommand(int) override {}
    // Only a page without the program around it gets here (a page test that set no host):
    // ending the process with the code would end such a test as if it had passed.
    void EndProgram(int exitCode) override
    {
        qFatal("EndProgram(%d) on a page without a host: give the page one with SetHost", exitCode);
    }
};

}  // namespace

CWorkPage::~CWorkPage()
{
    // The page's own part is gone by now, but QWidget's destructor has yet to hide the page and
    // take the focus out of its boxes: what their signals would still deliver to the page's
    // slots must not arrive.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

CWorkPage::CWorkPage(int pageId, const char* windowName, QWidget* parent)
    : QFrame(parent), m_pageId(pageId), m_windowId(pageId)
{
    setObjectName(QString::fromLatin1(windowName));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    hide();
}

IPageHost& CWorkPage::Host() const
{
    static CDetachedHost detached;
    return m_host != nullptr ? *m_host : detached;
}

bool CWorkPage::OnPageCommand(int /*commandId*/) { return false; }

void CWorkPage::keyPressEvent(QKeyEvent* event)
{
    // A push button outside a dialog lets Enter pass: on a page a focused button presses with
    // Enter as with Space.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button != nullptr &&
        isAncestorOf(button) && button->isEnabled()) {
        button->click();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

CTessvanView::CTessvanView(QWidget* parent) : CWorkPage(kFirstPaneId, "TessvanView", parent) {}
