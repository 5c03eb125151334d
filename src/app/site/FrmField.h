#pragma once
// Site: the project and site texts, the site position and its plane rectangular zone, ten
// comment lines, and the map that always shows the site at its centre (drag it to move the
// site, wheel to zoom). Every edit goes straight into the document; moving the site or
// changing its zone while faults are stored first asks whether they may be discarded.

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "controls/Spread.h"
#include "shell/CommandIds.h"
#include "shell/PageIds.h"
#include "shell/WorkPage.h"
#include "site/TileMapView.h"

class CSpread7;
class CExpButton;

class CFrmField : public CWorkPage {
    Q_OBJECT
public:
    explicit CFrmField(QWidget* parent = nullptr);

    void InitPage() override;
    void RefreshPage() override;
    bool OnPageCommand(int commandId) override;
    void OnlineModeChanged() override;

    // The question asked before faults are discarded for a new site or zone.
    static QString BuildSiteChangeQuestion();

    CTileMapView MapView;
    bool SiteDragging = false;
    // Latitude degrees, minutes, seconds, longitude degrees, minutes, seconds while dragging.
    std::array<double, 6> DragPosition{};

    // Handlers (public so that the shell's commands and tests can reach them).
    void OnProjectGridChange(int col, int row);
    void OnSiteGridChange(int col, int row);
    void OnPositionGridChange(int col, int row);
    void OnZoneGridChange(int col, int row);
    void OnCommentGridChange(int col, int row);
    void OnGridEditMode(int col, int row, int mode, bool changeMade);
    void OnZoneGridEditMode(int col, int row, int mode, bool changeMade);
    void OnZoneGridChangeAsked(int col, int row, bool* refuse);
    void OnSelectZone();
    void OnBackToSite();
    // Map area client coordinates.
    void OnMapWheel(int delta);
    void OnMapPress(const QPoint& point);
    void OnMapMove(const QPoint& point, bool buttonDown);
    void OnMapRelease(const QPoint& point);

    CSpread7* ProjectGrid() const { return m_projectGrid; }
    CSpread7* SiteGrid() const { return m_siteGrid; }
    CSpread7* PositionGrid() const { return m_positionGrid; }
    CSpread7* ZoneGrid() const { return m_zoneGrid; }
    CSpread7* CommentGrid() const { return m_commentGrid; }
    QFrame* MapArea() const { return m_mapArea; }
    CExpButton* ZoneButton() const { return m_zoneButton; }
    CExpButton* BackToSiteButton() const { return m_backButton; }
    QLabel* Attribution() const { return m_attribution; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool HasFaults() const;
    // Asks the site-change question; true for Yes.
    bool AskSiteChange();
    // Empties the faults and the base-spectrum choice, and refreshes the two fault pages.
    void DiscardFaults();
    void RefreshFaultPages();
    // The zone dialog; on OK the chosen zone is stored (after the faults go when `discardFaults`).
    void SelectZone(bool discardFaults);
    // The site position (degrees, minutes, seconds of latitude, then of longitude) in the
    // document, and in the position grid.
    std::array<double, 6> DocumentPosition() const;
    void StorePosition(const std::array<double, 6>& values);  // document modified
    void WritePositionCells(const std::array<double, 6>& values);
    std::array<double, 6> PositionCells() const;
    void CentreMapOnSite();
    void MoveSiteByDrag(const QPoint& point);
    void OnMapPaint();
    void ShowContextMenu(CSpread7* grid, const QPoint& pos);
    CSpread7* FocusGrid() const;

    CSpread7* m_projectGrid;
    CSpread7* m_siteGrid;
    CSpread7* m_positionGrid;
    CSpread7* m_zoneGrid;
    CSpread7* m_commentGrid;
    QFrame* m_mapArea;
    CExpButton* m_zoneButton;
    CExpButton* m_backButton;
    QPushButton* m_mapKindButton;
    QLabel* m_attribution;
};
