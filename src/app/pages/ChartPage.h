#pragma once
// What the chart pages and the data-grid pages share: the chart's copy and drawing-settings
// buttons, the page side of the drawing-settings dialogs, the context menus "値編集", the
// row and clipboard commands of a data grid, and the keys a data-grid page takes before the
// frame's accelerators (Enter, Insert, Delete); besides, the base-discard question, the quiet
// write of a check cell and the empty chart that several pages use.
//
// A chart page derives from CChartPage, binds its controls in InitPage with
// SetUpChartControls (and SetDataGrid when it has a data grid), names the record that holds
// its settings block (ChartRecord), paints its chart itself and, before each drawing, copies
// its stored block into the chart's working block (TakeStoredSettings). What differs on one
// page (a question before a cut, another menu) is a small override.
#include <QPoint>
#include <QPaintEvent>
#include <QPointer>

#include "charts/ChartPainters.h"
#include "charts/GraphSettingsDialogs.h"
#include "shell/CommandIds.h"
#include "shell/WorkPage.h"

class CChartPanel;
class CDlgProgress;
class CTessvanDoc;
class CExpButton;
class CWaveRecord;
#include "controls/Spread.h"
class QMenu;


// The pop-up menus "値編集" of the pages, named by what they offer.
enum class EGridMenu {
    RowsCutCopyPaste,  // insert, append, delete | cut, copy, paste (keys shown)
    CopyNoShortcut,    // "コピー" alone, no key shown
    CutCopyPaste,      // cut, copy, paste
    CopyPaste,         // copy, paste
    CopyWithShortcut,  // "コピー\tCtrl+C" alone
};

// Builds one of the menus; each action carries its command id as data.
void BuildGridMenu(QMenu& menu, EGridMenu kind);
// Shows the menu at a screen point; the chosen command id, or 0 when none was chosen.
// Tests may replace the runner (it receives the built menu and returns the chosen action).
int ExecGridMenu(EGridMenu kind, const QPoint& screenPoint, QWidget* parent);
using GridMenuRunner = QAction* (*)(QMenu& menu, const QPoint& screenPoint);
void SetGridMenuRunner(GridMenuRunner runner);

// Whether the grid is enabled and a screen point lies on it.
bool IsPointOnGrid(const CSpread7* grid, const QPoint& screenPoint);

// The question before a change that discards the chosen base spectrum: the document's prompt
// with the warning icon and Yes/No; true for Yes.
bool AskBaseDiscard(const CTessvanDoc& doc, QWidget* parent);
// What a chart draws when it has nothing else: the point 0 s, 1000 gal (and one sample 0 at
// 0.01 s for a time history), so that it shows its axes.
CChartSeries EmptyChartSeries();

class CChartPage : public CWorkPage, public IGraphSettingsOwner {
    Q_OBJECT
public:
    enum class EGraphDialog { Edit, AccSpec, BaseSpec, Visual };

    CChartPage(int pageId, const char* windowName, QWidget* parent = nullptr);
    ~CChartPage() override;

    CChartPanel* ChartObject() const { return m_Chart; }
    CSpread7* DataGrid() const { return m_DataGrid; }
    // Whether a paint reaches the chart: a paint of another part of the page (a grid, an
    // edit) leaves out the chart, whose drawing goes over every sample of a long record.
    bool PaintsChart(const QPaintEvent* event) const;

    // ---- chart commands ----
    // The copy button and command ID_GRAPH_COPY.
    void OnCopyChart();
    // The settings button: the page's dialog, modal, on the chart's working block.
    void OnEditGraphSettings();

    // IGraphSettingsOwner: store, mark the document modified, redraw.
    void ApplyGraphSettings(const CGraphSettings& block) override;
    void ResetGraphRange() override;
    void ResetGraphColors() override;

    // ---- data-grid commands (pages with a data grid) ----
    virtual void OnGridInsertRows() {}
    virtual void OnGridAppendRow() {}
    virtual void OnGridDeleteRows() {}
    virtual void OnGridPaste() {}
    // The grid's clipboard cut, then OnGridDeleteRows for the rows cut.
    virtual void OnGridCut();
    // The grid's clipboard copy; nothing else changes.
    virtual void OnGridCopy();
    // The frame's accelerators: act only while the data grid has the focus.
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    bool OnPageCommand(int commandId) override;
    // Runs a command of the page's menus; false for an id the page does not take.
    virtual bool OnMenuCommand(int commandId);

    // The right click at a screen point: the grid menu, else the chart's copy menu; false
    // when no menu was shown.
    virtual bool ShowContextMenu(const QPoint& screenPoint);

    // Set while the page itself changes the data grid; its cell-change handler then returns.
    virtual bool& GridUpdating() { return m_GridUpdating; }

    // Whether a ComputeShownSpectrumLater is still to run (it waits while a modal window is up).
    bool ComputeShownSpectrumPending() const { return m_ComputesPending > 0; }

protected:
    // Where the chart is painted: on the page at the frame's place, or by the frame itself
    // (the page then paints in the frame's paint event).
    enum class EChartPaint { OnPage, InFrame };

    // The first steps of InitPage: the chart object's owner and frame, the two buttons with
    // their tooltips and click handlers, and the page's settings dialog.
    void SetUpChartControls(CChartPanel& chart, QWidget* chartFrame, CExpButton* copyButton,
                            CExpButton* settingsButton, EGraphDialog dialog,
                            EChartPaint paint = EChartPaint::OnPage);
    // The data grid that takes the row commands, the clipboard keys and the grid menu.
    void SetDataGrid(CSpread7* grid);

    // The document record that holds the page's settings block (a wave, a spectrum or one of
    // the document's chart records); null while there is none.
    virtual CWaveRecord* ChartRecord() const { return nullptr; }
    // Which of the record's two blocks is the page's: the first one (GraphSettings) or the
    // second one (SpectrumGraphSettings).
    enum class ESettingsBlock { First, Second };
    virtual ESettingsBlock SettingsBlock() const { return ESettingsBlock::First; }
    // The page's settings block in the document; false when there is none (then the settings
    // messages store nothing and leave the project unmodified). By default the SettingsBlock of
    // ChartRecord; a page that keeps its block elsewhere overrides these.
    virtual bool ReadGraphSettings(CGraphSettings& block) const;
    virtual void StoreGraphSettings(const CGraphSettings& block);
    // Ranges back to their defaults (colours kept).
    virtual void ResetStoredGraphRange();
    // The three curve colours back to blue; only the pages that answer the colour reset.
    virtual bool AnswersColorReset() const { return false; }
    virtual void ResetStoredGraphColors();
    // Whether the grid menu is offered at the point (default: the grid is enabled and holds it).
    virtual bool IsPointInDataGrid(const QPoint& screenPoint) const;
    // Whether Enter belongs to the focus window: a push button (it presses), a grid on a click
    // cell, a cell editor of the data grid (a page adds the editors of its other grids).
    virtual bool KeepsEnter(const QWidget* focus) const;
    // The chart's copy menu ("コピー") when the point lies on the chart; false when not.
    bool ShowChartMenu(const QPoint& screenPoint);
    // Copies the stored block into the chart's working block (before each drawing).
    void TakeStoredSettings();
    // Redraws the chart and brings the working block up to the stored one.
    void RedrawAfterSettingsChange();

    // A spectrum that the chart shows and the document lacks is computed here, by a job on a
    // worker behind its progress dialog, never in a paint; true when one was stored. Pages
    // whose charts show computed spectra override it.
    virtual bool ComputeShownSpectrum() { return false; }
    // The Fourier spectra of the series the chart is about to draw as Fourier spectra, where its
    // cache lacks them (RunFourierJob, behind "フーリエスペクトルの計算中です。" for long waves).
    // For ComputeShownSpectrum; returns whether one was computed.
    bool ComputeShownFourier(const std::vector<CChartSeries>& series);
    // ComputeShownSpectrum, then the chart drawn again.
    void EnsureSpectraAndRedraw();
    // After the events in hand, while the page is shown: ComputeShownSpectrum, and the chart
    // drawn again when it stored one (a page shown or refreshed while shown).
    void ComputeShownSpectrumLater();

    void contextMenuEvent(QContextMenuEvent* event) override;
    // ComputeShownSpectrumLater.
    void showEvent(QShowEvent* event) override;

private:
    // ComputeShownSpectrumLater's step, once no modal window is up.
    void ComputeShownSpectrumWhenFree();
    // The SettingsBlock of ChartRecord; null while there is no record.
    CGraphSettings* RecordBlock() const;
    bool HasGraphSettings() const;
    bool FocusOnDataGrid() const;
    bool PreTranslateKey(QObject* watched, QKeyEvent* key, bool shortcutOverride);

    // Sees the application's key events before their receivers, for PreTranslateKey; a
    // separate object, so that the page's own event filter sees only what it installed for.
    class CKeyFilter;
    CKeyFilter* m_KeyFilter = nullptr;

    CChartPanel* m_Chart = nullptr;
    CDlgProgress* m_FourierProgress = nullptr;
    QPointer<CSpread7> m_DataGrid;
    EGraphDialog m_Dialog = EGraphDialog::BaseSpec;
    bool m_GridUpdating = false;
    int m_KeyRunByOverride = 0;
    int m_ComputesPending = 0;
};
