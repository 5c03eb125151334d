#pragma once
// Base of the sixteen work pages. Every page lives from start-up to exit, hidden until the
// page switch shows it. A page offers some of the operations below; the shell calls
// each only on the pages that have it (see CTessvanApp). What a page needs of the
// application it asks of its host (shell/PageHost.h).

#include <QFrame>
#include <QString>

#include "shell/PageHost.h"

class CTessvanDoc;

class CWorkPage : public QFrame {
    Q_OBJECT
public:
    CWorkPage(int pageId, const char* windowName, QWidget* parent = nullptr);
    ~CWorkPage() override;

    // The page's constant id (ID_PAGE_...).
    int PageId() const { return m_pageId; }
    // The id the page holds now: kFirstPaneId while it is the shown page, else some other
    // id of the page range. The page switch exchanges it between the old and new page.
    int WindowId() const { return m_windowId; }
    void SetWindowId(int id) { m_windowId = id; }

    CTessvanDoc* GetDocument() const { return m_document; }
    void SetDocument(CTessvanDoc* document) { m_document = document; }

    // The application as the page sees it. Until a host is set (a page on its own in a
    // test) it is a detached one: offline, no other pages, no flow pane, no commands; asked
    // to end the program, it aborts with a message.
    IPageHost& Host() const;
    void SetHost(IPageHost* host) { m_host = host; }

    // One-time set-up after creation and the initial update.
    virtual void InitPage() {}
    // Refill the page from the document after a project was created, loaded or reset.
    virtual void RefreshPage() {}
    // Fill the page just before it is shown; the result is not used by the switch.
    virtual bool PreparePage() { return true; }
    // Fill the page and run what it needs before it is shown; false refuses the switch.
    virtual bool CanEnterPage() { return true; }
    // The shown page takes again what it copied from the document when it was entered (the
    // results changed under it). A page that cannot says why and shows what the document holds.
    virtual void ReloadFromDocument() {}
    // The program went online or offline (Host().IsOnline()): a page that shows the map or offers
    // network work follows at once, shown or not.
    virtual void OnlineModeChanged() {}
    // Called once after all pages exist, before InitPage.
    virtual void OnInitialUpdate() {}
    // Every command of the menus, the tool bar and the accelerators is offered to the shown
    // page first (copy, cut and paste are the pages' own; a page may take over New or Open);
    // true when the page handled it and nothing else should.
    virtual bool OnPageCommand(int commandId);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_pageId;
    int m_windowId;
    CTessvanDoc* m_document = nullptr;
    IPageHost* m_host = nullptr;
};

// The frame's first view: an empty form that holds the first pane id until the first
// page switch takes it; it is never shown again afterwards.
class CTessvanView : public CWorkPage {
    Q_OBJECT
public:
    explicit CTessvanView(QWidget* parent = nullptr);
};
