#include "shell/WorkPage.h"

#include "shell/PageIds.h"

CWorkPage::CWorkPage(int pageId, const char* windowName, QWidget* parent)
    : QFrame(parent), m_pageId(pageId), m_windowId(pageId)
{
    setObjectName(QString::fromLatin1(windowName));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    hide();
}

bool CWorkPage::OnPageCommand(int /*commandId*/) { return false; }

CTessvanView::CTessvanView(QWidget* parent) : CWorkPage(kFirstPaneId, "TessvanView", parent) {}
