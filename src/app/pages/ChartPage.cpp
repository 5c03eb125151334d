/*
 * Carries out what chart and grid pages have in common: drawing settings, pop-up menus, row and
 * clipboard commands, key handling and the delayed computing of spectra. A settings change goes to
 * the stored block first and is then copied back into the chart's working block before the
 * repaint. Menus, frame commands and keys end in the same virtual grid handlers, so a page
 * overrides an action once. Chart commands do nothing until SetUpChartControls has run, and the
 * key filter exists only after SetDataGrid.
 */
#include "pages/ChartPage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include <memory>

#include "charts/ChartPanel.h"
#include "controls/CellHelpers.h"
#include "controls/Dialogs.h"
#include "controls/ExpButton.h"
#include "controls/ProgressDialogs.h"
#include "controls/QtText.h"
#include "controls/Spread.h"
#include "document/TessvanDoc.h"
#include "pages/SpectrumJob.h"
#include "shell/CommandIds.h"

namespace {

QAction* RunMenu(QMenu& menu, const QPoint& screenPoint) { return menu.exec(screenPoint); }

// One runner for the whole program, used by the grid menus and the chart's copy menu alike.
GridMenuRunner g_MenuRunner = &RunMenu;

// The text after a tab is only displayed as the key; the keys themselves come in through
// PreTranslateKey and the frame's commands.
void AddCommand(QMenu& menu, const char* text, int id)
{
    QAction* action = menu.addAction(U(text));
    action->setData(id);
}

}  // namespace

void BuildGridMenu(QMenu& menu, EGridMenu kind)
{
    menu.setTitle(U("値編集"));
    switch (kind) {
    case EGridMenu::RowsCutCopyPaste:
        AddCommand(menu, "挿入\tINS", ID_ROW_INSERT);
        AddCommand(menu, "末尾に挿入\tCtrl+INS", ID_ROW_APPEND);
        AddCommand(menu, "削除\tDEL", ID_ROW_DELETE);
        menu.addSeparator();
        AddCommand(menu, "切り取り\tCtrl+X", ID_CELL_CUT);
        AddCommand(menu, "コピー\tCtrl+C", ID_CELL_COPY);
        AddCommand(menu, "貼り付け\tCtrl+V", ID_CELL_PASTE);
        break;
    case EGridMenu::CopyNoShortcut:
        AddCommand(menu, "コピー", ID_CELL_COPY);
        break;
    case EGridMenu::CutCopyPaste:
        AddCommand(menu, "切り取り\tCtrl+X", ID_CELL_CUT);
        AddCommand(menu, "コピー\tCtrl+C", ID_CELL_COPY);
        AddCommand(menu, "貼り付け\tCtrl+V", ID_CELL_PASTE);
        break;
    case EGridMenu::CopyPaste:
        AddCommand(menu, "コピー\tCtrl+C", ID_CELL_COPY);
        AddCommand(menu, "貼り付け\tCtrl+V", ID_CELL_PASTE);
        break;
    case EGridMenu::CopyWithShortcut:
        AddCommand(menu, "コピー\tCtrl+C", ID_CELL_COPY);
        break;
    }
}

int ExecGridMenu(EGridMenu kind, const QPoint& screenPoint, QWidget* parent)
{
    QMenu menu(parent);
    BuildGridMenu(menu, kind);
    QAction* chosen = g_MenuRunner(menu, screenPoint);
    // The id is read while the menu, which owns the action, still exists; a dismissed menu gives a
    // null action and so 0.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

// Passing null brings the normal pop-up back.
void SetGridMenuRunner(GridMenuRunner runner) { g_MenuRunner = runner != nullptr ? runner : &RunMenu; }

bool IsPointOnGrid(const CSpread7* grid, const QPoint& screenPoint)
{
    if (grid == nullptr || !grid->isEnabled() || !grid->isVisible()) return false;
    const QRect onScreen(grid->mapToGlobal(QPoint(0, 0)), grid->size());
    return onScreen.contains(screenPoint);
}

// Installed on the application, so it sees key events of other windows and pages too;
// PreTranslateKey sorts those out.
class CChartPage::CKeyFilter : public QObject {
public:
    explicit CKeyFilter(CChartPage& page) : QObject(&page), m_Page(page) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A true result swallows the press, which happens only for an Enter that has moved the
        // focus.
        if (event->type() == QEvent::KeyPress)
            return m_Page.PreTranslateKey(watched, static_cast<QKeyEvent*>(event), false);
        // Qt sends this event ahead of the key press. The result is dropped so that the event
        // still reaches its receiver.
        if (event->type() == QEvent::ShortcutOverride)
            m_Page.PreTranslateKey(watched, static_cast<QKeyEvent*>(event), true);
        return false;
    }

private:
    CChartPage& m_Page;
};

bool AskBaseDiscard(const CTessvanDoc& doc, QWidget* parent)
{
    return zgui::AskYesNo(QString::fromStdString(doc.GetBaseDiscardPrompt()), zgui::MsgIcon::Warning, parent);
}

CChartSeries EmptyChartSeries()
{
    CChartSeries s;
    s.TimeStep = 0.01;
    s.Samples = {0.0};
    s.XValues = {0.0};
    s.YValues = {1000.0};
    return s;
}

CChartPage::CChartPage(int pageId, const char* windowName, QWidget* parent)
    : CWorkPage(pageId, windowName, parent)
{
}

CChartPage::~CChartPage()
{
    // The filter is a child object and is deleted only after this body, so it is taken off the
    // application first; otherwise a key event could reach a page already partly destroyed.
    if (qApp != nullptr && m_KeyFilter != nullptr) qApp->removeEventFilter(m_KeyFilter);
}

void CChartPage::SetUpChartControls(CChartPanel& chart, QWidget* chartFrame, CExpButton* copyButton,
                                    CExpButton* settingsButton, EGraphDialog dialog, EChartPaint paint)
{
    m_Chart = &chart;
    m_Dialog = dialog;
    // The owner is the widget that paints, the page or the frame; the chart window is the frame in
    // both cases, since it gives the place.
    chart.SetOwner(paint == EChartPaint::InFrame ? chartFrame : this);
    chart.SetChartWindow(chartFrame);
    if (copyButton != nullptr) {
        chart.SetupCopyButton(copyButton);
        connect(copyButton, &QAbstractButton::clicked, this, [this] { OnCopyChart(); });
    }
    if (settingsButton != nullptr) {
        chart.SetupSettingsButton(settingsButton);
        connect(settingsButton, &QAbstractButton::clicked, this, [this] { OnEditGraphSettings(); });
    }
}

void CChartPage::SetDataGrid(CSpread7* grid)
{
    m_DataGrid = grid;
    // A second call only exchanges the grid; a second filter would handle each key twice.
    if (qApp != nullptr && m_KeyFilter == nullptr) {
        m_KeyFilter = new CKeyFilter(*this);
        qApp->installEventFilter(m_KeyFilter);
    }
}

void CChartPage::OnCopyChart()
{
    if (m_Chart != nullptr) m_Chart->CopyChart();
}

void CChartPage::OnEditGraphSettings()
{
    if (m_Chart == nullptr) return;
    // The dialog starts from the stored block, whether or not the chart was painted since.
    TakeStoredSettings();
    // The dialog works on the chart's own block, not on a copy, so a reset that refreshes this
    // block is visible to the open dialog.
    CGraphSettings* block = &m_Chart->Settings;
    std::unique_ptr<CDlgGraphEditBase> dialog;
    switch (m_Dialog) {
    case EGraphDialog::Edit: dialog = std::make_unique<CDlgGraphEdit>(this, block, this); break;
    case EGraphDialog::AccSpec: dialog = std::make_unique<CDlgGraphEditAccSpec>(this, block, this); break;
    case EGraphDialog::BaseSpec: dialog = std::make_unique<CDlgGraphEditBaseSpec>(this, block, this); break;
    case EGraphDialog::Visual: dialog = std::make_unique<CDlgGraphEditVisual>(this, block, this); break;
    }
    dialog->DoModal();
}

void CChartPage::TakeStoredSettings()
{
    // Read into a local block first, so that a page without stored settings keeps the working
    // block it has.
    CGraphSettings stored;
    if (m_Chart != nullptr && ReadGraphSettings(stored)) m_Chart->Settings = stored;
}

void CChartPage::RedrawAfterSettingsChange()
{
    if (m_Chart == nullptr) return;
    // The paint copies the stored block in; a hidden page does not paint, so copy it here too
    // and the dialog re-reads current values either way.
    TakeStoredSettings();
    m_Chart->Repaint();
}

bool CChartPage::PaintsChart(const QPaintEvent* event) const
{
    // With no chart or no event the answer is true, so that a paint is not left out for lack of
    // information.
    return m_Chart == nullptr || event == nullptr || event->region().intersects(m_Chart->ChartWindowRect());
}

void CChartPage::EnsureSpectraAndRedraw()
{
    ComputeShownSpectrum();
    // Repaints whether or not anything was computed, unlike the delayed path.
    if (m_Chart != nullptr) m_Chart->Repaint();
}

bool CChartPage::ComputeShownFourier(const std::vector<CChartSeries>& series)
{
    if (m_Chart == nullptr) return false;
    // Created at the first need and then reused; the page is its parent and deletes it.
    if (m_FourierProgress == nullptr) m_FourierProgress = new CDlgNowCalcFourier(this);
    return RunFourierJob(*m_FourierProgress, *m_Chart, series);
}

void CChartPage::ComputeShownSpectrumLater()
{
    // Not inside a show or a refresh: the job's dialog comes up once the page stands.
    ++m_ComputesPending;
    // With the page as context object, Qt drops the call if the page is destroyed before the timer
    // fires.
    QTimer::singleShot(0, this, [this] { ComputeShownSpectrumWhenFree(); });
}

void CChartPage::ComputeShownSpectrumWhenFree()
{
    // Not under a modal window either (another job's progress, a message), nor before a job
    // whose dialog has gone has returned and stored its results: a job started from that event
    // loop would run inside that one. It waits until the window has closed and the job is over,
    // and until a grid that takes in a long record between paints has all its rows.
    if (QApplication::activeModalWidget() != nullptr || WorkerWithProgressRunning() || CSpread7::AnyGrowing()) {
        // The pending count is left alone while waiting, so ComputeShownSpectrumPending stays true
        // through every 50 ms retry.
        QTimer::singleShot(50, this, [this] { ComputeShownSpectrumWhenFree(); });
        return;
    }
    // The request is taken off before the job starts, and also when the page has been hidden
    // meanwhile. Nothing is computed then; the next show event makes a new request.
    --m_ComputesPending;
    if (isVisible() && ComputeShownSpectrum() && m_Chart != nullptr) m_Chart->Repaint();
}

void CChartPage::showEvent(QShowEvent* event)
{
    CWorkPage::showEvent(event);
    ComputeShownSpectrumLater();
}

// The pointer leads into the record itself, so it is used at once and not kept: the record may be
// replaced.
CGraphSettings* CChartPage::RecordBlock() const
{
    CWaveRecord* record = ChartRecord();
    if (record == nullptr) return nullptr;
    return SettingsBlock() == ESettingsBlock::Second ? &record->SpectrumGraphSettings : &record->GraphSettings;
}

bool CChartPage::ReadGraphSettings(CGraphSettings& block) const
{
    const CGraphSettings* stored = RecordBlock();
    if (stored == nullptr) return false;
    block = *stored;
    return true;
}

void CChartPage::StoreGraphSettings(const CGraphSettings& block)
{
    if (CGraphSettings* stored = RecordBlock()) *stored = block;
}

void CChartPage::ResetStoredGraphRange()
{
    CWaveRecord* record = ChartRecord();
    if (record == nullptr) return;
    // Must pick the same block as RecordBlock, or a reset would change settings the page does not
    // show.
    if (SettingsBlock() == ESettingsBlock::Second)
        record->ResetSpectrumGraphSettings();
    else
        record->ResetGraphSettings();
}

void CChartPage::ResetStoredGraphColors()
{
    if (CGraphSettings* stored = RecordBlock()) stored->ResetCurveColors();
}

bool CChartPage::HasGraphSettings() const
{
    // Asks through the virtual reader rather than RecordBlock, so a page that keeps its block
    // elsewhere is answered correctly.
    CGraphSettings stored;
    return ReadGraphSettings(stored);
}

void CChartPage::ApplyGraphSettings(const CGraphSettings& block)
{
    if (!HasGraphSettings()) return;
    // Storing has to come before the redraw, which reads the stored block back; in the other order
    // the chart would keep its old settings.
    StoreGraphSettings(block);
    if (CTessvanDoc* doc = GetDocument()) doc->SetModifiedFlag(true);
    RedrawAfterSettingsChange();
}

void CChartPage::ResetGraphRange()
{
    if (!HasGraphSettings()) return;
    ResetStoredGraphRange();
    if (CTessvanDoc* doc = GetDocument()) doc->SetModifiedFlag(true);
    RedrawAfterSettingsChange();
}

void CChartPage::ResetGraphColors()
{
    // Pages that do not answer the colour reset stop here, before the document is marked modified.
    if (!AnswersColorReset() || !HasGraphSettings()) return;
    ResetStoredGraphColors();
    if (CTessvanDoc* doc = GetDocument()) doc->SetModifiedFlag(true);
    RedrawAfterSettingsChange();
}

void CChartPage::OnGridCopy()
{
    if (!m_DataGrid) return;
    // The rollback restores the previous value rather than false, so a call made inside another
    // grid update does not end that update early.
    const QScopedValueRollback<bool> updating(GridUpdating(), true);
    m_DataGrid->ClipboardCopy();
}

void CChartPage::OnGridCut()
{
    if (!m_DataGrid) return;
    const QScopedValueRollback<bool> updating(GridUpdating(), true);
    m_DataGrid->ClipboardCut();
    // Still runs under the flag set above, so the cell-change handler stays quiet for the removal
    // of the rows as well.
    OnGridDeleteRows();
}

bool CChartPage::FocusOnDataGrid() const
{
    // Only the grid itself counts: while a cell editor inside it has the focus, the frame's cut,
    // copy and paste leave the grid's rows alone.
    return m_DataGrid && QApplication::focusWidget() == m_DataGrid.data();
}

void CChartPage::OnEditCut()
{
    if (FocusOnDataGrid()) OnGridCut();
}

void CChartPage::OnEditCopy()
{
    if (FocusOnDataGrid()) OnGridCopy();
}

void CChartPage::OnEditPaste()
{
    if (FocusOnDataGrid()) OnGridPaste();
}

bool CChartPage::OnPageCommand(int commandId)
{
    if (!m_DataGrid) return false;
    switch (commandId) {
    // Reported as handled even when the focus is elsewhere and nothing was done.
    case ID_EDIT_CUT: OnEditCut(); return true;
    case ID_EDIT_COPY: OnEditCopy(); return true;
    case ID_EDIT_PASTE: OnEditPaste(); return true;
    default: return false;
    }
}

// Unlike the frame's commands, these ids act without asking for the focus, because the menu was
// opened on the grid or chart itself.
bool CChartPage::OnMenuCommand(int commandId)
{
    switch (commandId) {
    case ID_GRAPH_COPY: OnCopyChart(); return true;
    case ID_ROW_INSERT: OnGridInsertRows(); return true;
    case ID_ROW_APPEND: OnGridAppendRow(); return true;
    case ID_ROW_DELETE: OnGridDeleteRows(); return true;
    case ID_CELL_CUT: OnGridCut(); return true;
    case ID_CELL_COPY: OnGridCopy(); return true;
    case ID_CELL_PASTE: OnGridPaste(); return true;
    default: return false;
    }
}

bool CChartPage::IsPointInDataGrid(const QPoint& screenPoint) const
{
    return IsPointOnGrid(m_DataGrid, screenPoint);
}

bool CChartPage::KeepsEnter(const QWidget* focus) const
{
    if (qobject_cast<const QPushButton*>(focus) != nullptr) return true;
    // Any grid in focus is decided here by its active cell: a click cell keeps Enter, another cell
    // lets it move the focus on.
    if (const auto* clicked = qobject_cast<const CSpread7*>(focus))
        return clicked->IsClickCell(clicked->ActiveCol(), clicked->ActiveRow());
    const CSpread7* grid = m_DataGrid.data();
    // A focused child of the data grid is taken as a cell editor, whose Enter ends the editing.
    return grid != nullptr && focus != grid && grid->isAncestorOf(focus);
}

// The grid comes before the chart, and a menu closed without a choice still returns true because
// it was shown.
bool CChartPage::ShowContextMenu(const QPoint& screenPoint)
{
    if (m_DataGrid && IsPointInDataGrid(screenPoint)) {
        const int id = ExecGridMenu(EGridMenu::RowsCutCopyPaste, screenPoint, this);
        if (id != 0) OnMenuCommand(id);
        return true;
    }
    return ShowChartMenu(screenPoint);
}

bool CChartPage::ShowChartMenu(const QPoint& screenPoint)
{
    if (m_Chart == nullptr || !m_Chart->IsPointInChart(screenPoint)) return false;
    QMenu menu(this);
    QAction* copy = menu.addAction(U("コピー"));
    copy->setData(ID_GRAPH_COPY);
    QAction* chosen = g_MenuRunner(menu, screenPoint);
    if (chosen == copy) OnCopyChart();
    return true;
}

void CChartPage::contextMenuEvent(QContextMenuEvent* event)
{
    ShowContextMenu(event->globalPos());
    // Accepted even when no menu was shown, so the right click does not go on to the parent
    // widget.
    event->accept();
}

bool CChartPage::PreTranslateKey(QObject* watched, QKeyEvent* key, bool shortcutOverride)
{
    QWidget* focus = QApplication::focusWidget();
    auto* target = qobject_cast<QWidget*>(watched);
    // Only the first delivery (to the focus window) counts, not the propagation to parents.
    if (target == nullptr || (focus != nullptr && target != focus)) return false;
    // Every page with a data grid has its own filter, so a key counts only for the visible page
    // that holds the target.
    if (!isVisible() || !(target == this || isAncestorOf(target))) return false;
    CSpread7* grid = m_DataGrid.data();
    const int code = key->key();
    if (code == Qt::Key_Return || code == Qt::Key_Enter) {
        // Enter acts on the real press only; acting here as well would move the focus twice.
        if (shortcutOverride) return false;
        // A cell being edited, a click cell and a push button keep their Enter.
        if (KeepsEnter(target)) return false;
        focusNextChild();
        return true;
    }
    // Insert and Delete must be aimed at the grid itself, so that in a cell editor they go on
    // editing text.
    if ((code != Qt::Key_Insert && code != Qt::Key_Delete) || grid == nullptr || target != grid)
        return false;
    // The shortcut check comes first; a frame shortcut (Shift+Insert pastes) may then take the
    // key press, so the row command runs there and the press that follows is not run again.
    if (!shortcutOverride && m_KeyRunByOverride == code) {
        m_KeyRunByOverride = 0;
        return false;
    }
    // For one Insert the override event stores the key and inserts the rows; the press that
    // follows finds the same key, clears it and returns above. A press without such an event
    // before it runs the command itself and stores 0.
    m_KeyRunByOverride = shortcutOverride ? code : 0;
    if (code == Qt::Key_Insert) {
        // Ctrl+Insert appends; every other combination, Shift+Insert included, inserts.
        if (key->modifiers() & Qt::ControlModifier)
            OnGridAppendRow();
        else
            OnGridInsertRows();
    } else {
        OnGridDeleteRows();
    }
    return false;  // the key goes on
}
