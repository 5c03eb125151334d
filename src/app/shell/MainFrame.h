#pragma once
// The program's single top-level window: menus, the tool bar "標準", the work-flow pane on
// the left and the page area that shows the current work page. The frame is not resizable.
// On a screen too small for it, it takes the screen's free area and the page area and the
// pane scroll, so that every control stays within reach.

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include "controls/ScreenFit.h"

class CPaneFlow;
class CTessvanApp;
class CWorkPage;
class QAction;
class QMenu;
class QScreen;
class QScrollArea;
class QToolBar;

// Where the frame goes on a screen whose free area is `available` (see zgui::FitFrameToArea).
using zgui::FitFrameToArea;

// Client area of the frame: the work pages are its children; the active one fills it.
class CPageArea : public QWidget {
    Q_OBJECT
public:
    explicit CPageArea(QWidget* parent = nullptr);
    CWorkPage* ActiveView() const { return m_active; }
    void SetActiveView(CWorkPage* page) { m_active = page; }
    // Gives the whole area to the page that holds the first pane id.
    void RecalcLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CWorkPage* m_active = nullptr;
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CTessvanApp* app, QWidget* parent = nullptr);

    CPaneFlow* GetPaneFlow() const { return m_flowPane; }
    CPageArea* PageArea() const { return m_pageArea; }
    QScrollArea* PageScroll() const { return m_pageScroll; }
    // Gives the frame its fixed `size` on a screen whose free area is `available` (see
    // FitFrameToArea); the pages keep the room they have at that size and scroll when the
    // frame is smaller. Once shown, the frame follows its screen by the same rule: when the
    // free area of the screen it is on changes, or it comes onto another screen, and it no
    // longer has the size the area gives it or lies off the area, it is placed again.
    void PlaceOnScreen(const QSize& size, const QRect& available);
    // Brings the top-left corner of the page area into view: a page opens there, as if it
    // were alone in the frame, wherever the page before was scrolled to.
    void ScrollPagesToTopLeft();
    CWorkPage* GetActiveView() const;
    void SetActiveView(CWorkPage* page);
    void RecalcLayout();

    // The action of a command id (menu, tool bar or accelerator); null when there is none.
    QAction* CommandAction(int commandId) const;
    QToolBar* StandardToolBar() const { return m_toolBar; }
    // Brings the enabled and checked states of the commands up to date.
    void UpdateCommandStates();
    // Rebuilds the recent-project items of the File menu.
    void SetRecentFiles(const QStringList& paths);

    // Handlers of the frame's own commands.
    void OnSettingOnline();
    void OnHelpSupport();
    void OnHelpInfoService();

signals:
    // Every command the frame does not handle itself goes to the application.
    void CommandRequested(int commandId);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* AddCommand(QMenu* menu, const QString& text, int commandId);
    void BuildMenus();
    void BuildToolBar();
    void BuildAccelerators();
    void Dispatch(int commandId);
    // Watches the free area of `screen`, the one the frame is on now.
    void WatchScreen(QScreen* screen);
    // The free area of the frame's screen is now `available`; `moved`: the frame came onto
    // that screen, and the desktop may still be moving it, so it counts as on the area when its
    // centre is.
    void FollowScreen(const QRect& available, bool moved);

    CTessvanApp* m_app;
    QSize m_ownSize;  // the size PlaceOnScreen was given; none before
    QMetaObject::Connection m_screenArea;
    bool m_followsScreen = false;
    CPageArea* m_pageArea = nullptr;
    QScrollArea* m_pageScroll = nullptr;
    CPaneFlow* m_flowPane = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentAnchor = nullptr;
    QList<QAction*> m_recentActions;
    QHash<int, QAction*> m_actions;
};
