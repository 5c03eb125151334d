#include "shell/WorkPage.h"

#include "shell/PageIds.h"

#include <cstdlib>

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
    void EndProgram(int exitCode) override { std::exit(exitCode); }
};

}  // namespace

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

CTessvanView::CTessvanView(QWidget* parent) : CWorkPage(kFirstPaneId, "TessvanView", parent) {}
