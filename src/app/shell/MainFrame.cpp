/*
 * Builds the main window and routes its commands, screen changes, closing and dropped files. The
 * constructor nests the page area in a scroll area, then adds menus, tool bar, shortcut actions
 * and the flow pane. Their actions end in Dispatch, which offers the command id to the active
 * page, then to the frame's own handlers, then to the application. m_actions maps an id to its
 * action, so menus, tool bar and state updates share the same objects. PlaceOnScreen records the
 * wanted size; once the window has been shown, FollowScreen fits that size again when the screen
 * or its free area changes.
 */
#include "shell/MainFrame.h"
#include "shell/OnlineProbe.h"

#include "document/TessvanDoc.h"

#include "controls/Dialogs.h"
#include "shell/Artwork.h"
#include "shell/CommandIds.h"
#include "shell/PageIds.h"
#include "shell/PaneFlow.h"
#include "shell/TessvanApp.h"
#include "shell/WorkPage.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QShowEvent>
#include <QToolBar>
#include <QWindow>
#include <QUrl>

namespace {

// Addresses of the two Help web pages and the name of the information service; settings
// under "Help" so that an installation can point them elsewhere.
QString HelpSetting(const char* key)
{
    // Read from the settings on each call, so a changed entry takes effect without a restart of
    // the caller. A missing entry gives an empty string, which the callers treat as not set.
    return QSettings().value(QStringLiteral("Help/%1").arg(QLatin1String(key))).toString().trimmed();
}

// The web address of a Help setting; an empty URL when the setting holds no http(s) address
// (its menu item is then disabled: only web addresses are handed to the desktop).
QUrl HelpWebAddress(const char* key)
{
    // StrictMode makes a malformed address invalid instead of letting QUrl repair it.
    const QUrl url(HelpSetting(key), QUrl::StrictMode);
    // The scheme test drops file addresses and also a bare host name, which parses as a valid
    // relative URL with an empty scheme. The host test drops an address that has a scheme but
    // names no server.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
        return QUrl();
    return url;
}

void OpenWebPage(const char* key)
{
    // Checked again here and not only in UpdateCommandStates, because the setting can change after
    // the menu item was enabled.
    const QUrl url = HelpWebAddress(key);
    if (url.isEmpty())
        return;
    if (!QDesktopServices::openUrl(url))
        zgui::ShowMessage(QStringLiteral("Webページを開けませんでした。\n\n") + url.toString(), zgui::MsgIcon::Warning);
}

}  // namespace

// ------------------------------------------------------------------------ page area

CPageArea::CPageArea(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("PageArea")); }

// The page is found by its window id, not by m_active. A page switch therefore has to hand
// kFirstPaneId to the new page before it calls this, or the old page gets the area.
void CPageArea::RecalcLayout()
{
    for (QObject* child : children()) {
        auto* page = qobject_cast<CWorkPage*>(child);
        if (page != nullptr && page->WindowId() == kFirstPaneId)
            page->setGeometry(rect());
    }
}

void CPageArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

// ---------------------------------------------------------------------------- frame

CMainFrame::CMainFrame(CTessvanApp* app, QWidget* parent) : QMainWindow(parent), m_app(app)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(artwork::ProgramIcon());
    // A fixed frame: no sizing border, no maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setDockOptions(QMainWindow::AnimatedDocks);

    m_pageArea = new CPageArea(this);
    m_pageScroll = new QScrollArea(this);
    m_pageScroll->setObjectName(QStringLiteral("PageScroll"));
    m_pageScroll->setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: it follows the focus through the page's controls.
    m_pageScroll->setFocusPolicy(Qt::NoFocus);
    // The page area grows with the view, but not below its own minimum size; scroll bars appear
    // once the view is smaller than that. PlaceOnScreen relies on this.
    m_pageScroll->setWidgetResizable(true);
    m_pageScroll->setWidget(m_pageArea);
    setCentralWidget(m_pageScroll);
    // The frame's first view holds the first pane id until the first page switch.
    auto* view = new CTessvanView(m_pageArea);
    // RecalcLayout looks for this id, so the view fills the page area from the first resize on,
    // before any page has been switched in.
    view->SetWindowId(kFirstPaneId);
    m_pageArea->SetActiveView(view);
    view->show();

    // The menus come first: BuildToolBar looks its actions up in m_actions and uses them without a
    // null check.
    BuildMenus();
    BuildToolBar();
    BuildAccelerators();

    m_flowPane = new CPaneFlow(app, this);
    m_flowPane->setFixedWidth(160);
    addDockWidget(Qt::LeftDockWidgetArea, m_flowPane);
    resize(1200, 800);
}

void CMainFrame::PlaceOnScreen(const QSize& size, const QRect& available)
{
    // m_ownSize starts invalid, so the first call measures in any case. Later calls with the same
    // size, such as those from FollowScreen, skip this and keep the minimum found at full size.
    if (size != m_ownSize) {
        // The room the pages have in a frame of the full size is what they keep.
        m_pageArea->setMinimumSize(0, 0);
        // The frame takes the full size for a moment, even if the screen is too small for it, so
        // that the room left for the pages can be measured. The layout is activated at once
        // because it would otherwise be updated only later, and the scroll area would still report
        // its old size.
        setFixedSize(size);
        if (layout() != nullptr) layout()->activate();
        m_pageArea->setMinimumSize(m_pageScroll->size());
        m_ownSize = size;
    }
    // From here on only the frame shrinks. If a 1200 x 800 frame is fitted to a smaller area, the
    // page area keeps the minimum taken at 1200 x 800 and the scroll area makes up the difference.
    const QRect placed = FitFrameToArea(available, size, zgui::WindowBorder(this));
    setFixedSize(placed.size());
    move(placed.topLeft());
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A show event arrives each time the window is shown again, so the flag keeps the connection
    // single. The native window handle has to exist, since the screenChanged signal belongs to it.
    if (m_followsScreen || windowHandle() == nullptr) return;
    m_followsScreen = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) {
        // The watch moves to the new screen before the frame is fitted, so that later changes of
        // the old screen's free area no longer reach the frame.
        WatchScreen(screen);
        if (screen != nullptr) FollowScreen(screen->availableGeometry(), true);
    });
    WatchScreen(windowHandle()->screen());
}

void CMainFrame::WatchScreen(QScreen* screen)
{
    // A change of the screen's size changes its free area too.
    disconnect(m_screenArea);
    // One connection is held at a time. With a null screen the old one is dropped and nothing is
    // watched until the next screen change.
    if (screen != nullptr)
        m_screenArea = connect(screen, &QScreen::availableGeometryChanged, this,
                               [this](const QRect& available) { FollowScreen(available, false); });
}

void CMainFrame::FollowScreen(const QRect& available, bool moved)
{
    // Without a size from PlaceOnScreen there is nothing to fit.
    if (!m_ownSize.isValid()) return;
    const QRect fitted = FitFrameToArea(available, m_ownSize, zgui::WindowBorder(this));
    const QRect outer = frameGeometry();
    // Leaves a frame that already fits where the user put it. Example: on an area from 0 to 1920,
    // a frame 1200 wide at x = 900 has its centre near 1500 and its right edge near 2100. After a
    // move onto the screen it stays; after a change of the area it is placed again.
    if (size() == fitted.size() && (moved ? available.contains(outer.center()) : available.contains(outer))) return;
    PlaceOnScreen(m_ownSize, available);
}

void CMainFrame::ScrollPagesToTopLeft()
{
    for (QScrollBar* bar : {m_pageScroll->horizontalScrollBar(), m_pageScroll->verticalScrollBar()})
        bar->setValue(bar->minimum());
}

CWorkPage* CMainFrame::GetActiveView() const { return m_pageArea->ActiveView(); }
void CMainFrame::SetActiveView(CWorkPage* page) { m_pageArea->SetActiveView(page); }
void CMainFrame::RecalcLayout() { m_pageArea->RecalcLayout(); }

QAction* CMainFrame::CommandAction(int commandId) const { return m_actions.value(commandId, nullptr); }

// Creates the action, stores its id and registers it under that id. A null menu gives an action
// that is in no menu. Registering an id twice would replace the earlier action in m_actions.
QAction* CMainFrame::AddCommand(QMenu* menu, const QString& text, int commandId)
{
    auto* action = new QAction(text, this);
    action->setData(commandId);
    connect(action, &QAction::triggered, this, [this, commandId] { Dispatch(commandId); });
    if (menu != nullptr)
        menu->addAction(action);
    m_actions.insert(commandId, action);
    return action;
}

void CMainFrame::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));

    m_fileMenu = bar->addMenu(QStringLiteral("ファイル(&F)"));
    AddCommand(m_fileMenu, QStringLiteral("新規作成(&N)"), ID_FILE_NEW)->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    AddCommand(m_fileMenu, QStringLiteral("開く(&O)..."), ID_FILE_OPEN)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    AddCommand(m_fileMenu, QStringLiteral("上書き保存(&S)"), ID_FILE_SAVE)->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    AddCommand(m_fileMenu, QStringLiteral("名前を付けて保存(&A)..."), ID_FILE_SAVE_AS);
    m_fileMenu->addSeparator();
    // A disabled placeholder with two uses: it is the text shown while the list is empty, and it
    // marks the place before which SetRecentFiles inserts the items, even when it is hidden.
    m_recentAnchor = new QAction(QStringLiteral("最近使ったファイル"), this);
    m_recentAnchor->setEnabled(false);
    m_fileMenu->addAction(m_recentAnchor);
    m_fileMenu->addSeparator();
    AddCommand(m_fileMenu, QStringLiteral("アプリケーションの終了(&X)"), ID_APP_EXIT);

    QMenu* settings = bar->addMenu(QStringLiteral("設定(&E)"));
    // The states are worked out when the menu opens, so changes of the document or the settings
    // need no notification of their own.
    connect(settings, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    AddCommand(settings, QStringLiteral("断層APIパラメータ設定"), ID_SETTING_FAULT_API);
    AddCommand(settings, QStringLiteral("波形調整設定"), ID_SETTING_ADJUST);
    settings->addSeparator();
    AddCommand(settings, QStringLiteral("地図画像キャッシュのクリア"), ID_SETTING_CLEAR_CACHE);
    settings->addSeparator();
    QAction* online = AddCommand(settings, QStringLiteral("オンライン"), ID_SETTING_ONLINE);
    online->setCheckable(true);
    online->setChecked(true);

    QMenu* help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    connect(help, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    AddCommand(help, QStringLiteral("取り扱い説明書（PDF）"), ID_HELP_MANUAL);
    help->addSeparator();
    AddCommand(help, QStringLiteral("サポートページ"), ID_HELP_SUPPORT);
    QString serviceName = HelpSetting("InfoServiceName");
    if (serviceName.isEmpty())
        serviceName = QStringLiteral("Orvik");
    AddCommand(help, QStringLiteral("土木情報サービス【%1】").arg(serviceName), ID_HELP_INFO_SERVICE);
    help->addSeparator();
    AddCommand(help, QStringLiteral("アップデート確認"), ID_HELP_UPDATE);
    help->addSeparator();
    AddCommand(help, QStringLiteral("バージョン情報(&A)..."), ID_APP_ABOUT);

    // Has to follow the last AddCommand, because it looks up actions of both the settings and the
    // help menu and uses them unchecked.
    UpdateCommandStates();
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("標準"));
    m_toolBar->setObjectName(QStringLiteral("StandardToolBar"));
    m_toolBar->setWindowTitle(QStringLiteral("標準"));
    m_toolBar->setIconSize(QSize(20, 20));
    m_toolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::RightToolBarArea | Qt::BottomToolBarArea);
    m_toolBar->setFloatable(false);
    // Puts the menu's own action on the tool bar, so the enabled state and the handler are shared.
    // The id must have been registered by BuildMenus.
    auto add = [this](artwork::ToolIcon icon, int id, const QString& tip) {
        QAction* action = CommandAction(id);
        action->setIcon(artwork::ToolBarIcon(icon));
        action->setToolTip(tip);
        m_toolBar->addAction(action);
    };
    add(artwork::ToolIcon::New, ID_FILE_NEW, QStringLiteral("新規作成"));
    add(artwork::ToolIcon::Open, ID_FILE_OPEN, QStringLiteral("開く"));
    add(artwork::ToolIcon::Save, ID_FILE_SAVE, QStringLiteral("上書き保存"));
    m_toolBar->addSeparator();
    add(artwork::ToolIcon::About, ID_APP_ABOUT, QStringLiteral("バージョン情報"));
}

void CMainFrame::BuildAccelerators()
{
    // Edit commands go to the shown page; a text field with the focus keeps its own.
    struct SKey {
        const char* Keys;
        int Id;
    };
    const SKey keys[] = {{"Ctrl+C", ID_EDIT_COPY}, {"Ctrl+X", ID_EDIT_CUT}, {"Ctrl+V", ID_EDIT_PASTE},
                         {"Shift+Ins", ID_EDIT_PASTE}};
    for (const SKey& k : keys) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(k.Keys)));
        action->setShortcutContext(Qt::WindowShortcut);
        const int id = k.Id;
        connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
        // These actions are in no menu; adding them to the window is what makes their shortcuts
        // work.
        addAction(action);
        // Paste has two shortcuts but one entry: the Ctrl+V action is registered, and the
        // Shift+Ins action works without being found by CommandAction.
        if (!m_actions.contains(id))
            m_actions.insert(id, action);
    }
}

void CMainFrame::Dispatch(int commandId)
{
    // The shown page sees every command first (a page may take over New or Open, and the
    // edit commands are the page's own); then the frame, then the application.
    if (CWorkPage* page = GetActiveView(); page != nullptr && page->OnPageCommand(commandId))
        return;
    switch (commandId) {
    case ID_SETTING_ONLINE:
        OnSettingOnline();
        return;
    case ID_HELP_SUPPORT:
        OnHelpSupport();
        return;
    case ID_HELP_INFO_SERVICE:
        OnHelpInfoService();
        return;
    // An edit command that the page did not take ends here and does not reach the application.
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return;
    default:
        break;
    }
    // Both the direct call and the signal happen for one command, the call first. A listener on
    // the signal therefore runs after the application's handler.
    if (m_app != nullptr)
        m_app->OnCommand(commandId);
    emit CommandRequested(commandId);
}

// Without a document the three commands in the loop and the online check mark keep their state;
// the other commands are updated regardless. An action whose "pending" property is true stays
// disabled whatever the work mode is.
void CMainFrame::UpdateCommandStates()
{
    const CTessvanDoc* doc = m_app != nullptr ? m_app->Document() : nullptr;
    if (doc != nullptr) {
        const bool analysis = doc->WorkMode;
        for (int id : {ID_SETTING_FAULT_API, ID_SETTING_CLEAR_CACHE, ID_SETTING_ONLINE}) {
            QAction* action = CommandAction(id);
            action->setEnabled(analysis && !action->property("pending").toBool());
        }
        CommandAction(ID_SETTING_ONLINE)->setChecked(OnlineMode);
    }
    CommandAction(ID_SETTING_ADJUST)->setEnabled(!CommandAction(ID_SETTING_ADJUST)->property("pending").toBool());
    CommandAction(ID_HELP_SUPPORT)->setEnabled(!HelpWebAddress("SupportUrl").isEmpty());
    CommandAction(ID_HELP_INFO_SERVICE)->setEnabled(!HelpWebAddress("InfoServiceUrl").isEmpty());
}

void CMainFrame::SetRecentFiles(const QStringList& paths)
{
    for (QAction* action : m_recentActions) {
        m_fileMenu->removeAction(action);
        m_actions.remove(action->data().toInt());
        // Deletion is put off until control is back in the event loop, so the list can be rebuilt
        // while one of its own items is still being handled.
        action->deleteLater();
    }
    m_recentActions.clear();
    // The placeholder and real items exclude each other: it is visible only for an empty list.
    m_recentAnchor->setVisible(paths.isEmpty());
    for (int i = 0; i < paths.size() && i < kRecentFileCount; ++i) {
        const QString label = QStringLiteral("&%1 %2").arg(i + 1 < 10 ? QString::number(i + 1) : QStringLiteral("1&0"),
                                                             QFileInfo(paths.at(i)).fileName());
        auto* action = new QAction(label, this);
        action->setData(ID_FILE_MRU_FILE1 + i);
        action->setToolTip(paths.at(i));
        action->setStatusTip(paths.at(i));
        // The id carries the position in the list: the third path gets ID_FILE_MRU_FILE1 + 2. At
        // most kRecentFileCount ids are used.
        const int id = ID_FILE_MRU_FILE1 + i;
        connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
        // Each item goes directly before the placeholder and so after the items inserted earlier,
        // which keeps the order of the paths.
        m_fileMenu->insertAction(m_recentAnchor, action);
        m_recentActions << action;
        m_actions.insert(id, action);
    }
}

void CMainFrame::OnSettingOnline()
{
    // Going offline needs no check; going online depends on the answer of CheckOnline, and without
    // an application the mode stays off.
    if (OnlineMode)
        OnlineMode = false;
    else if (m_app != nullptr)
        OnlineMode = m_app->CheckOnline();
    // Qt has already flipped the check mark of this checkable action on the click. Setting it from
    // the mode takes the mark back when the check failed; setChecked does not trigger the action
    // again.
    CommandAction(ID_SETTING_ONLINE)->setChecked(OnlineMode);
    if (m_app != nullptr)
        m_app->ApplyOnlineMode();
    update();
}

void CMainFrame::OnHelpSupport() { OpenWebPage("SupportUrl"); }
void CMainFrame::OnHelpInfoService() { OpenWebPage("InfoServiceUrl"); }

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The typed value is committed first, so that SaveModified already sees it. If either step
    // answers false the window stays open, and running probes are left alone because the abort
    // comes after this test.
    if (m_app != nullptr && (!m_app->CommitPendingEdit() || !m_app->SaveModified())) {
        event->ignore();
        return;
    }
    // The program ends: a probe under way is not waited for.
    AbortOnlineProbes();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // The drag was accepted for any kind of URL; the choice of local files is made here. Web
    // addresses are dropped, and the application is not called when no path remains.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    if (m_app != nullptr && !paths.isEmpty())
        m_app->OnDropFiles(paths);
}
