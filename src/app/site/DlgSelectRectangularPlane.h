#pragma once
// Choice of the plane rectangular coordinate zone (I to XIX) of the dam site: by the zone
// table or by a click on the zone map; the area of the chosen zone is shown below the table.
#include <QDialog>
#include <QLabel>

#include <vector>

#include "site/ZonePolygons.h"

class CSpread7;
class CExpButton;
class QPushButton;

// The zone map picture; a left click reports the picture pixel.
class CZoneMapLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void PictureClicked(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class CDlgSelectRectangularPlane : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSelectRectangularPlane(QWidget* parent = nullptr);

    // 0..18 for zones I..XIX, -1 for none. Set before exec(), read after OK.
    int SelectedZoneIndex = -1;
    std::vector<CDPoly> ZonePolygons;

    // Set-up from SelectedZoneIndex; exec() runs it, tests may call it directly.
    void OnInitDialog();
    void OnZoneGridClick(int col, int row);
    // (x, y) in pixels of the zone map picture.
    void OnMapClick(int x, int y);

    CSpread7* ZoneGrid() const { return m_grid; }
    QLabel* AreaText() const { return m_area; }
    CZoneMapLabel* MapPicture() const { return m_map; }
    CExpButton* HelpButton() const { return m_help; }
    QPushButton* OkButton() const { return m_ok; }

    int exec() override;

private:
    // The zone (0-based) becomes the chosen one: its tick, its colour and its area.
    void ChooseZone(int zone);
    void ShowZoneChecks();
    void ShowZoneColors();
    void ShowZoneArea();
    void ReadZonePolygons();
    void OnHelp();

    CSpread7* m_grid;
    QLabel* m_area;
    CZoneMapLabel* m_map;
    CExpButton* m_help;
    QPushButton* m_ok;
    bool m_initialised = false;
};

// The picture that explains the plane rectangular coordinates, with a close button.
class CDlgHelpFieldRect : public QDialog {
    Q_OBJECT
public:
    explicit CDlgHelpFieldRect(QWidget* parent = nullptr);
    // The explanatory picture (460 x 326).
    static QPixmap Picture();
};
