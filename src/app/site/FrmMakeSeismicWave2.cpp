/*
 * Shows the acceleration response spectra that a distance attenuation formula gives for each fault
 * segment, and lets the user set the formula, the earthquake types and which curves are shown or
 * used. The document holds all of these choices. PreparePage copies them into the grids and
 * computes the spectra; the grid handlers write changes back, compute again where the spectra
 * depend on them, and repaint. The chart keeps no curves of its own but gathers them from the
 * fault records at each paint. Where a change would invalidate the chosen base spectrum, the user
 * is asked first and the spectrum is reset before the change is stored.
 */
#include "site/FrmMakeSeismicWave2.h"

#include "controls/QtText.h"
#include "controls/ScreenFit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "charts/ColorChooser.h"
#include "compute/Attenuation.h"
#include "compute/FaultGeometry.h"
#include "controls/CellHelpers.h"
#include "controls/Dialogs.h"
#include "controls/ExpButton.h"
#include "controls/Spread.h"
#include "document/Helpers.h"
#include "document/TessvanDoc.h"
#include "pages/ChartPageLayout.h"
#include "site/Projection.h"
#include "site/TileMath.h"

// A help dialog with the two formulas as fixed text; OnFormulaHelp opens it, and its button closes
// it through reject.
CFrmMakeSeismicWave2Refer::CFrmMakeSeismicWave2Refer(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("距離減衰式について"));
    auto* text = new QLabel(this);
    // The format is set outright so that the sub- and superscript tags of the formulas are
    // rendered.
    text->setTextFormat(Qt::RichText);
    text->setText(QStringLiteral(
        "<h3>ダム距離減衰式</h3>"
        "<p>最短距離 X による式：<br>"
        "log<sub>10</sub>(SA/F) = aM + b(M−5)<sup>2</sup> + hD − log<sub>10</sub>(X + d·10<sup>0.5M</sup>) − (eD + k)X + c"
        "<br>（(M−5)<sup>2</sup> の項は M &gt; 5 のとき）</p>"
        "<p>等価震源距離 Xeq による式：<br>"
        "log<sub>10</sub>(SA/F) = aM + b(M−6)<sup>2</sup> + hD − log<sub>10</sub>(Xeq + d) − (eD + k)Xeq + c"
        "<br>（(M−6)<sup>2</sup> の項は M &gt; 6 のとき）</p>"
        "<p>SA：加速度応答スペクトル(gal)　M：マグニチュード(Mj)　D：断層中心の深さ(km)<br>"
        "F：地震タイプ(A～D)による係数　a, b, c, d, e, h, k：周期ごとの回帰係数</p>"));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignRight);
    zgui::KeepDialogOnScreen(this);
}

// Builds the grids, the chart block and the connections. No document data is read here; InitPage
// and PreparePage bring it in.
CFrmMakeSeismicWave2::CFrmMakeSeismicWave2(QWidget* parent)
    : CChartPage(ID_PAGE_MAKE_SEISMIC_WAVE2, "MakeSeismicWave2", parent)
{
    FormulaHelpButton = zlayout::MakeHelpButton(this);
    FormulaGrid = new CSpread7(this);
    FormulaGrid->setObjectName(QStringLiteral("FormulaGrid"));
    FormulaGrid->SetMaxCols(2);
    FormulaGrid->SetMaxRows(2);
    FormulaGrid->SetRowHeaderVisible(false);
    FormulaGrid->SetColHeaderText(1, QStringLiteral("距離減衰式"));
    FormulaGrid->SetColHeaderText(2, QStringLiteral("選択"));
    // The two check boxes behave like radio buttons: SelectFormulaRow ticks the chosen row and
    // clears the other.
    FormulaGrid->SetCellType(SSpreadBlock{2, -1, 2, -1}, CSpread7::TypeCheck);
    FormulaGrid->SetLock(SSpreadBlock{1, -1, 1, -1}, true);
    FormulaGrid->SetColWidth(1, 240);
    FormulaGrid->SetColWidth(2, 50);
    FormulaGrid->setFixedSize(296, 68);
    FormulaGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FormulaGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    ShowAllButton = new QPushButton(QStringLiteral("全表示"), this);
    HideAllButton = new QPushButton(QStringLiteral("全非表示"), this);
    UseAllButton = new QPushButton(QStringLiteral("全て利用する"), this);
    UseNoneButton = new QPushButton(QStringLiteral("全て利用しない"), this);

    FaultGrid = new CSpread7(this);
    FaultGrid->setObjectName(QStringLiteral("FaultGrid"));
    FaultGrid->SetMaxCols(10);
    FaultGrid->SetMaxRows(0);
    FaultGrid->SetRowHeaderVisible(false);
    const QStringList headers = {"順位", "断層名称", "地震タイプ", "マグニチュード(Mj)", "計測震度予測値(-)",
                                 "最短距離(km)", "等価震源距離(km)", "色", "表示", "利用する"};
    const int widths[10] = {45, 220, 75, 120, 120, 100, 120, 45, 45, 65};
    for (int c = 1; c <= 10; ++c) {
        FaultGrid->SetColHeaderText(c, headers[c - 1]);
        FaultGrid->SetColWidth(c, widths[c - 1]);
    }
    // All ten columns are locked first and the editable ones opened afterwards: the type in column
    // 3 and the check boxes in columns 9 and 10. In the reverse order they would end up locked.
    FaultGrid->SetLock(SSpreadBlock{1, -1, 10, -1}, true);
    FaultGrid->SetCellType(SSpreadBlock{3, -1, 3, -1}, CSpread7::TypeList);
    // The order of this list is tied to EarthquakeTypeIndex, which returns 0 for A up to 3 for D.
    // Change both together.
    FaultGrid->SetListItems(SSpreadBlock{3, -1, 3, -1}, {"A", "B", "C", "D"});
    FaultGrid->SetLock(SSpreadBlock{3, -1, 3, -1}, false);
    FaultGrid->SetCellType(SSpreadBlock{9, -1, 10, -1}, CSpread7::TypeCheck);
    FaultGrid->SetLock(SSpreadBlock{9, -1, 10, -1}, false);
    // The colour cell stays locked against typing but reacts to a click, which OnFaultGridClick
    // answers with the colour chooser.
    FaultGrid->SetClickCells(SSpreadBlock{8, -1, 8, -1});

    ParameterGrid = new CSpread7(this);
    ParameterGrid->setObjectName(QStringLiteral("ParameterGrid"));
    ParameterGrid->SetMaxCols(5);
    ParameterGrid->SetMaxRows(12);
    ParameterGrid->SetColHeaderVisible(false);
    ParameterGrid->SetRowHeaderVisible(false);
    ParameterGrid->SetLock(SSpreadBlock{-1, -1, -1, -1}, true);
    // Fixed labels as column, row and text. The cells between them belong to ShowFaultParameters,
    // which writes to them by number, so moving a label means moving its value there and in
    // RefreshFaults.
    const struct { int Col, Row; const char* Text; } labels[] = {
        {1, 1, "震源特性"}, {2, 1, "震源モデルパラメータ"}, {1, 2, "断層原点(°)"}, {2, 2, "北緯"}, {2, 3, "東経"},
        {1, 4, "平面直角(km)"}, {2, 4, "X座標"}, {2, 5, "Y座標"}, {1, 6, "走向(°)"}, {2, 6, "N"}, {4, 6, "E"},
        {1, 7, "傾斜角(°)"}, {1, 8, "断層長さL(km)"}, {1, 9, "断層幅W(km)"}, {1, 10, "断層上端深さDs(km)"},
        {1, 11, "中心の深さHc(km)"}, {1, 12, "計算格子間隔(km)"}};
    for (const auto& label : labels) {
        ParameterGrid->SetText(label.Col, label.Row, QString::fromUtf8(label.Text));
        ParameterGrid->SetBackColor(label.Col, label.Row, MakeRgb(236, 236, 236));
    }
    ParameterGrid->AddCellSpan(2, 1, 4, 1);
    ParameterGrid->AddCellSpan(1, 2, 1, 2);
    ParameterGrid->AddCellSpan(1, 4, 1, 2);
    ParameterGrid->SetColWidth(1, 130);
    for (int c = 2; c <= 5; ++c) ParameterGrid->SetColWidth(c, 62);

    const zlayout::SChartBlock chart = zlayout::MakeChartBlock(
        this,
        QStringLiteral("グラフ（周期－加速度応答スペクトル）\u3000\u3000\u3000実線 ： 最短距離\u3000\u3000\u3000点線 ： 等価震源距離"),
        false);
    CopyButton = chart.CopyButton;
    SettingsButton = chart.SettingsButton;
    ChartFrame = chart.Frame;
    ChartFrame->setMinimumSize(520, 300);
    // The chart is drawn from eventFilter when the frame gets its paint event.
    ChartFrame->installEventFilter(this);
    ResetFaultsButton = new QPushButton(QStringLiteral("断層データの再設定"), this);

    // Layout.
    auto* formulaTitle = new QHBoxLayout;
    formulaTitle->addWidget(new QLabel(QStringLiteral("距離減衰式の選択"), this));
    formulaTitle->addWidget(FormulaHelpButton);
    formulaTitle->addStretch();
    auto* formulaColumn = new QVBoxLayout;
    formulaColumn->addLayout(formulaTitle);
    formulaColumn->addWidget(FormulaGrid);
    auto* flagButtons = new QGridLayout;
    flagButtons->addWidget(ShowAllButton, 0, 0);
    flagButtons->addWidget(UseAllButton, 0, 1);
    flagButtons->addWidget(HideAllButton, 1, 0);
    flagButtons->addWidget(UseNoneButton, 1, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(formulaColumn);
    top->addStretch();
    top->addLayout(flagButtons);

    auto* parameterColumn = new QVBoxLayout;
    parameterColumn->addWidget(new QLabel(QStringLiteral("断層パラメータ"), this));
    parameterColumn->addWidget(ParameterGrid);
    parameterColumn->addStretch();
    parameterColumn->addWidget(ResetFaultsButton, 0, Qt::AlignLeft);
    ParameterGrid->setFixedWidth(400);
    ParameterGrid->setMinimumHeight(12 * 24 + 4);

    QVBoxLayout* chartColumn = chart.Layout;
    chartColumn->addWidget(new QLabel(QStringLiteral("（ダム距離減衰式により得られた加速度応答スペクトル）"), this),
                           0, Qt::AlignHCenter);
    auto* lower = new QHBoxLayout;
    lower->addLayout(parameterColumn);
    lower->addSpacing(12);
    lower->addLayout(chartColumn, 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(FaultGrid, 1);
    page->addLayout(lower, 2);

    connect(FormulaHelpButton, &QAbstractButton::clicked, this, [this] { OnFormulaHelp(); });
    connect(ShowAllButton, &QPushButton::clicked, this, [this] { OnShowAll(); });
    connect(HideAllButton, &QPushButton::clicked, this, [this] { OnHideAll(); });
    connect(UseAllButton, &QPushButton::clicked, this, [this] { OnUseAll(); });
    connect(UseNoneButton, &QPushButton::clicked, this, [this] { OnUseNone(); });
    connect(ResetFaultsButton, &QPushButton::clicked, this, [this] { OnResetFaults(); });
    connect(FormulaGrid, &CSpread7::ButtonClicked, this,
            [this](int col, int row, int state) { OnFormulaGridButtonClicked(col, row, state); });
    connect(FaultGrid, &CSpread7::Click, this, [this](int col, int row) { OnFaultGridClick(col, row); });
    connect(FaultGrid, &CSpread7::ButtonClicked, this,
            [this](int col, int row, int state) { OnFaultGridButtonClicked(col, row, state); });
    connect(FaultGrid, &CSpread7::Change, this, [this](int col, int row) { OnFaultGridChange(col, row); });
    connect(FaultGrid, &CSpread7::ChangeAsked, this,
            [this](int col, int row, bool* refuse) { OnFaultGridChangeAsked(col, row, refuse); });
    connect(FaultGrid, &CSpread7::LeaveCell, this, [this](int col, int row, int newCol, int newRow, bool* cancel) {
        OnFaultGridLeaveCell(col, row, newCol, newRow, cancel);
    });
}

CFrmMakeSeismicWave2::~CFrmMakeSeismicWave2() = default;

void CFrmMakeSeismicWave2::InitPage()
{
    SetUpChartControls(Chart, ChartFrame, CopyButton, SettingsButton, EGraphDialog::BaseSpec, EChartPaint::InFrame);
    FormulaGrid->SetMaxRows(2);
    // These texts are more than captions: the document stores the chosen one as its formula name
    // and PreparePage compares against it. Rewording one breaks the match with names already
    // stored.
    FormulaGrid->SetText(1, 1, QStringLiteral("(水平)H20ダム距離減衰"));
    FormulaGrid->SetText(1, 2, QStringLiteral("(鉛直)H20ダム距離減衰"));
}

// Turns a table row into a fault index and a segment index, both counted from 0. A row below 1 or
// past the last segment gives false and leaves the two outputs unchanged, so callers must test the
// result first.
bool CFrmMakeSeismicWave2::FindSegment(int row, int& fault, int& segment) const
{
    const CTessvanDoc* doc = GetDocument();
    if (!doc || row < 1) return false;
    // `r` is the first row of fault `f` and never passes `row`, which keeps the segment index from
    // going negative. With 1, 3 and 2 segments, row 3 passes the first fault (3 < 2 fails), then
    // meets 3 < 5 in the second: fault 1, segment 3 - 2 = 1.
    int r = 1;
    for (int f = 0; f < doc->GetFaultCount(); ++f) {
        const int n = doc->GetSegmentCount(f);
        if (row < r + n) {
            fault = f;
            segment = row - r;
            return true;
        }
        // A negative count moves the row on by nothing instead of backwards.
        r += std::max(0, n);
    }
    return false;
}

// Rebuilds both selection grids from the document, then computes the spectra and asks for a
// repaint.
bool CFrmMakeSeismicWave2::PreparePage()
{
    CTessvanDoc* doc = GetDocument();
    if (!doc) return true;
    // The formula is found by its name; if the stored name matches neither row, both boxes stay
    // clear.
    for (int row = 1; row <= 2; ++row)
        SetCellCheck(*FormulaGrid, 2, row,
                     FormulaGrid->Text(1, row).toStdString() == doc->AttenuationFormulaName ? 1 : 0);

    int total = 0;
    for (const CFaultRecord& fault : doc->FaultRecords) total += fault.HeldSegmentCount();
    // Going through 0 rows clears out the former faults before the new rows are made.
    FaultGrid->SetMaxRows(0);
    FaultGrid->SetMaxRows(total);
    int r = 1;
    for (const CFaultRecord& fault : doc->FaultRecords) {
        for (int s = 0; s < fault.HeldSegmentCount(); ++s, ++r) {
            // In ranking mode the segments of a fault all show its rank. In the other mode every
            // row gets its own number, so a fault of two segments shows 1 and 2, unlike the search
            // page, which numbers whole faults.
            SetCellText(*FaultGrid, 1, r, doc->FaultSearchMode == 0 ? Q(fault.Rank) : QString::number(r));
            // A fault with several segments is labelled "(2)name", one with a single segment just
            // "name". RowLabel reads this text back to recognise the base spectrum, so its form
            // must stay as it is.
            SetCellText(*FaultGrid, 2, r,
                        fault.HeldSegmentCount() == 1 ? Q(fault.Name) : QStringLiteral("(%1)%2").arg(s + 1).arg(Q(fault.Name)));
            FaultGrid->SetListIndex(3, r, EarthquakeTypeIndex(CFaultRecord::ElementAt(fault.SegmentEarthquakeTypes, s)));
            SetCellText(*FaultGrid, 4, r, Q(fault.Magnitude));
            // The predicted intensity is shown in ranking mode; in the other mode a dash takes its
            // place.
            SetCellText(*FaultGrid, 5, r, doc->FaultSearchMode == 0 ? Q(fault.Ijma) : QStringLiteral("-"));
            SetCellDouble(*FaultGrid, 6, r, 4, QString(), CFaultRecord::ElementAt(fault.SegmentShortestDistances, s));
            SetCellDouble(*FaultGrid, 7, r, 4, QString(), CFaultRecord::ElementAt(fault.SegmentEquivalentDistances, s));
            SetCellBackColor(*FaultGrid, 8, r, CFaultRecord::ElementAt(fault.AttenuationColor, s));
            SetCellCheck(*FaultGrid, 9, r, CFaultRecord::ElementAt(fault.AttenuationShown, s) ? 1 : 0);
            SetCellCheck(*FaultGrid, 10, r, CFaultRecord::ElementAt(fault.AttenuationUsed, s) ? 1 : 0);
        }
    }
    // Has to come before the repaint, because BuildSeries merely reads the finished spectra from
    // the records.
    ComputeAttenuationSpectra(*doc);
    ChartFrame->update();
    return true;
}

// Clears the table and the parameter values once the document has no faults, and returns the fault
// count. With faults present it changes nothing on the page; filling the rows is left to
// PreparePage.
int CFrmMakeSeismicWave2::RefreshFaults()
{
    const CTessvanDoc* doc = GetDocument();
    if (!doc) return 0;
    if (doc->FaultRecords.empty()) {
        FaultGrid->SetMaxRows(0);
        // These cells are the value cells of the parameter table; the labels around them are left
        // in place.
        for (int col = 3; col <= 5; ++col) {
            SetCellText(*ParameterGrid, col, 2, QString());
            SetCellText(*ParameterGrid, col, 3, QString());
        }
        for (int row = 4; row <= 6; ++row) SetCellText(*ParameterGrid, 3, row, QString());
        for (int row = 7; row <= 12; ++row) SetCellText(*ParameterGrid, 2, row, QString());
    }
    return doc->GetFaultCount();
}

// Gives the list index of an earthquake type. An empty or unknown text falls to 0, which selects
// A.
int CFrmMakeSeismicWave2::EarthquakeTypeIndex(const std::string& type)
{
    if (type == "B") return 1;
    if (type == "C") return 2;
    if (type == "D") return 3;
    return 0;
}

// Returns one number per text in the same order, so a list of one text always gives an element at
// index 0.
std::vector<double> CFrmMakeSeismicWave2::ParseDoubles(const std::vector<std::string>& texts)
{
    std::vector<double> values;
    values.reserve(texts.size());
    for (const std::string& text : texts) values.push_back(CStringToDouble(text));
    return values;
}

// Tells whether a fault curve is the base spectrum, so that the handlers know when to ask. It
// returns false without a document, so after a true result GetDocument() can be used without a
// test.
bool CFrmMakeSeismicWave2::IsFaultCurveBase() const
{
    const CTessvanDoc* doc = GetDocument();
    if (!doc) return false;
    for (const CFaultRecord& fault : doc->FaultRecords)
        for (int s = 0; s < fault.HeldSegmentCount(); ++s)
            if (CFaultRecord::ElementAt(fault.ShortestBaseChosen, s) || CFaultRecord::ElementAt(fault.EquivalentBaseChosen, s))
                return true;
    return false;
}

// The row's label, such as "(2)name". With the kind of distance put in front it has the form of
// the base spectrum's name.
std::string CFrmMakeSeismicWave2::RowLabel(int row) const
{
    return FaultGrid->Text(2, row).toStdString();
}

// Fills the parameter table for one segment. The columns for type, colour and check boxes are left
// out, so working in them does not change what is shown; neither does a row without a segment.
void CFrmMakeSeismicWave2::ShowFaultParameters(int col, int row)
{
    if (col != 1 && col != 2 && col != 4 && col != 5 && col != 6 && col != 7) return;
    int f = 0, s = 0;
    if (!FindSegment(row, f, s)) return;
    const CTessvanDoc* doc = GetDocument();
    const CFaultRecord& fault = doc->FaultRecords[static_cast<std::size_t>(f)];
    // A reference point that overflows or is NaN shows as 0, like a text without a number.
    auto usable = [](double v) { return std::isfinite(v) ? v : 0.0; };
    const double latitude = usable(ParseDoubles({CFaultRecord::ElementAt(fault.SegmentLatitudes, s)})[0]);
    const double longitude = usable(ParseDoubles({CFaultRecord::ElementAt(fault.SegmentLongitudes, s)})[0]);
    double d = 0, m = 0, sec = 0;
    // Splits decimal degrees for the three cells: 35.51 gives 35 degrees, 30 minutes and about 36
    // seconds.
    SplitDegrees(latitude, d, m, sec);
    SetCellDouble(*ParameterGrid, 3, 2, 0, QString(), d);
    SetCellDouble(*ParameterGrid, 4, 2, 0, QString(), m);
    SetCellDouble(*ParameterGrid, 5, 2, 4, QString(), sec);
    SplitDegrees(longitude, d, m, sec);
    SetCellDouble(*ParameterGrid, 3, 3, 0, QString(), d);
    SetCellDouble(*ParameterGrid, 4, 3, 0, QString(), m);
    SetCellDouble(*ParameterGrid, 5, 3, 4, QString(), sec);
    double northing = 0, easting = 0;
    // Uses the document's zone, the same as for the site, so both positions lie in one coordinate
    // plane. As there, the X row takes the easting and the Y row the northing, in kilometres.
    LatLonToPlaneRect(northing, easting, GetPlaneRectZoneNumber(doc->PlaneRectZoneName), latitude, longitude);
    SetCellDouble(*ParameterGrid, 3, 4, 4, QString(), easting / 1000.0);
    SetCellDouble(*ParameterGrid, 3, 5, 4, QString(), northing / 1000.0);
    // The strike goes between the fixed labels N and E, so the row reads like "N 45 E".
    SetCellText(*ParameterGrid, 3, 6, Q(CFaultRecord::ElementAt(fault.SegmentStrikes, s)));
    SetCellText(*ParameterGrid, 2, 7, Q(CFaultRecord::ElementAt(fault.SegmentDips, s)));
    SetCellText(*ParameterGrid, 2, 8, Q(CFaultRecord::ElementAt(fault.SegmentLengths, s)));
    SetCellText(*ParameterGrid, 2, 9, Q(CFaultRecord::ElementAt(fault.SegmentWidths, s)));
    SetCellText(*ParameterGrid, 2, 10, Q(CFaultRecord::ElementAt(fault.SegmentDepths, s)));
    SetCellDouble(*ParameterGrid, 2, 11, 1, QString(), CFaultRecord::ElementAt(fault.SegmentCenterDepths, s));
    // The grid spacing row shows a constant 2.0 that does not come from the fault record.
    SetCellDouble(*ParameterGrid, 2, 12, 1, QString(), 2.0);
}

// A click in a data column shows the segment's parameters; a click in column 8 lets the user pick
// the curve colour.
void CFrmMakeSeismicWave2::OnFaultGridClick(int col, int row)
{
    ShowFaultParameters(col, row);
    if (col != 8) return;
    int f = 0, s = 0;
    if (!FindSegment(row, f, s)) return;
    const std::optional<COLORREF> colour = ChooseColor(this, FaultGrid->BackColor(8, row));
    // No colour comes back when the chooser is cancelled; cell, record and chart then stay as they
    // are.
    if (!colour) return;
    SetCellBackColor(*FaultGrid, 8, row, *colour);
    CTessvanDoc* doc = GetDocument();
    CFaultRecord::SetElementAt(doc->FaultRecords[static_cast<std::size_t>(f)].AttenuationColor, s, *colour);
    doc->SetModifiedFlag(true);
    // A colour does not affect the spectra, so drawing again is enough and nothing is computed.
    RedrawChartNow();
}

// Follows the cell being entered, so moving with the keys updates the parameters like a click
// does. The move itself is never held back.
void CFrmMakeSeismicWave2::OnFaultGridLeaveCell(int, int, int newCol, int newRow, bool* cancel)
{
    ShowFaultParameters(newCol, newRow);
    if (cancel) *cancel = false;
}

// Reads the types of all rows back into the document, whichever cell changed. `r` runs on across
// the faults, so the rows must still be those PreparePage laid out.
void CFrmMakeSeismicWave2::OnFaultGridChange(int, int)
{
    CTessvanDoc* doc = GetDocument();
    if (!doc) return;
    int r = 1;
    for (int f = 0; f < doc->GetFaultCount(); ++f) {
        std::vector<std::string> types;
        const int n = doc->GetSegmentCount(f);
        for (int s = 0; s < n; ++s, ++r) types.push_back(FaultGrid->Text(3, r).toStdString());
        doc->SetSegmentEarthquakeTypes(f, types);
    }
    // The type enters the formula as the factor F, so the spectra are computed again before the
    // chart is drawn.
    ComputeAttenuationSpectra(*doc);
    RedrawChartNow();
}

void CFrmMakeSeismicWave2::OnFaultGridChangeAsked(int col, int row, bool* refuse)
{
    // The base spectrum goes only when the type is changed, not when its list is left as it was.
    if (col != 3 || !IsFaultCurveBase()) return;
    CTessvanDoc* doc = GetDocument();
    const std::string label = RowLabel(row);
    // Just the segment whose curve is the base spectrum needs a question. For segment 2 the names
    // compared are "(最短距離)(2)name" and "(等価震源距離)(2)name".
    if (doc->BaseSpectrumName != "(最短距離)" + label && doc->BaseSpectrumName != "(等価震源距離)" + label) return;
    if (!AskBaseDiscard(*doc, this)) {
        *refuse = true;
        return;
    }
    doc->ResetBaseSpectrum();
}

void CFrmMakeSeismicWave2::OnFaultGridButtonClicked(int col, int row, int state)
{
    // Clicks are ignored until the grids are ready, and so are clicks above the first row.
    if (!GridsReady || row <= 0) return;
    int f = 0, s = 0;
    if (!FindSegment(row, f, s)) return;
    CTessvanDoc* doc = GetDocument();
    CFaultRecord& fault = doc->FaultRecords[static_cast<std::size_t>(f)];
    const bool ticked = state == 1;
    // Column 9 decides what is drawn, so the chart follows at once. Column 10 below has no
    // influence on the drawing and causes no repaint.
    if (col == 9) {
        CFaultRecord::SetElementAt(fault.AttenuationShown, s, ticked);
        doc->SetModifiedFlag(true);
        RedrawChartNow();
        return;
    }
    if (col != 10) return;
    const std::string label = RowLabel(row);
    const bool isBaseRow =
        doc->BaseSpectrumName == "(最短距離)" + label || doc->BaseSpectrumName == "(等価震源距離)" + label;
    // The base spectrum is at stake just when its own row is being unticked. Ticking a row, or
    // unticking another one, is stored without a question.
    if (!IsFaultCurveBase() || ticked || !isBaseRow) {
        CFaultRecord::SetElementAt(fault.AttenuationUsed, s, ticked);
        doc->SetModifiedFlag(true);
        return;
    }
    if (!AskBaseDiscard(*doc, this)) {
        // The click has already cleared the box, so a refusal has to tick it again to match the
        // record, which was not touched.
        SetCellCheck(*FaultGrid, 10, row, 1);
        return;
    }
    doc->ResetBaseSpectrum();
    doc->SetAttenuationUsed(f, s, false);
    doc->SetModifiedFlag(true);
}

// Sets the box and the record of every row, and draws the chart once at the end instead of once
// per row.
void CFrmMakeSeismicWave2::SetAllShown(bool shown)
{
    CTessvanDoc* doc = GetDocument();
    if (!doc) return;
    for (int row = 1; row <= FaultGrid->MaxRows(); ++row) {
        SetCellCheck(*FaultGrid, 9, row, shown ? 1 : 0);
        int f = 0, s = 0;
        if (FindSegment(row, f, s))
            CFaultRecord::SetElementAt(doc->FaultRecords[static_cast<std::size_t>(f)].AttenuationShown, s, shown);
        // Inside the loop on purpose of its effect: an empty table leaves the document unmarked.
        doc->SetModifiedFlag(true);
    }
    RedrawChartNow();
}

// Works like SetAllShown but without a repaint, since the chart does not depend on which curves
// are used. It asks nothing; a caller that would drop the base spectrum must settle that first.
void CFrmMakeSeismicWave2::SetAllUsed(bool used)
{
    CTessvanDoc* doc = GetDocument();
    if (!doc) return;
    for (int row = 1; row <= FaultGrid->MaxRows(); ++row) {
        SetCellCheck(*FaultGrid, 10, row, used ? 1 : 0);
        int f = 0, s = 0;
        if (FindSegment(row, f, s))
            CFaultRecord::SetElementAt(doc->FaultRecords[static_cast<std::size_t>(f)].AttenuationUsed, s, used);
        doc->SetModifiedFlag(true);
    }
}

void CFrmMakeSeismicWave2::OnUseNone()
{
    // The question is put once for the whole table, before the first box changes, so a refusal
    // leaves every row as it was.
    if (IsFaultCurveBase()) {
        if (!AskBaseDiscard(*GetDocument(), this)) return;
        GetDocument()->ResetBaseSpectrum();
    }
    SetAllUsed(false);
}

void CFrmMakeSeismicWave2::OnFormulaGridButtonClicked(int col, int row, int)
{
    if (col != 2 || row < 1 || !GridsReady) return;
    CTessvanDoc* doc = GetDocument();
    if (!doc) return;
    if (IsFaultCurveBase()) {
        // A click on the formula already in use has cleared its box. It is ticked again and
        // nothing else happens, so the base spectrum is not lost over it.
        if (FormulaGrid->Text(1, row).toStdString() == doc->AttenuationFormulaName) {
            SetCellCheck(*FormulaGrid, 2, row, 1);
            return;
        }
        if (!AskBaseDiscard(*doc, this)) {
            // On a refusal the clicked box is cleared again; the formula in use was never
            // unticked.
            SetCellCheck(*FormulaGrid, 2, row, 0);
            return;
        }
        doc->ResetBaseSpectrum();
    }
    SelectFormulaRow(row);
}

// Makes one row the chosen formula. It does not ask about the base spectrum, so the caller has to
// have dealt with that.
void CFrmMakeSeismicWave2::SelectFormulaRow(int row)
{
    CTessvanDoc* doc = GetDocument();
    for (int r = 1; r <= 2; ++r) SetCellCheck(*FormulaGrid, 2, r, r == row ? 1 : 0);
    // The name goes into the document before the computation, which is given nothing but the
    // document to work from.
    doc->AttenuationFormulaName = FormulaGrid->Text(1, row).toStdString();
    doc->SetModifiedFlag(true);
    ComputeAttenuationSpectra(*doc);
    RedrawChartNow();
}

// Gives two curves for each segment ticked as shown, one per kind of distance, in the order of the
// table rows.
std::vector<CChartSeries> CFrmMakeSeismicWave2::BuildSeries() const
{
    std::vector<CChartSeries> series;
    const CTessvanDoc* doc = GetDocument();
    if (doc) {
        for (const CFaultRecord& fault : doc->FaultRecords) {
            for (int s = 0; s < fault.HeldSegmentCount(); ++s) {
                if (!CFaultRecord::ElementAt(fault.AttenuationShown, s)) continue;
                const bool single = fault.HeldSegmentCount() == 1;
                // "(最短距離)name" for a single segment, "(n)(最短距離)name" otherwise.
                auto curveName = [&](const char* kind) {
                    std::string name;
                    if (!single) name.append("(").append(std::to_string(s + 1)).append(")");
                    return name.append(kind).append(fault.Name);
                };
                CChartSeries shortest;
                shortest.Kind = ESeriesKind::FaultSpectrum;
                // Here the segment number comes before the kind, as in "(2)(最短距離)name", while the
                // base spectrum's name has the kind first. The two forms must not be compared
                // directly.
                shortest.Name = curveName("(最短距離)");
                shortest.Width = 1;
                shortest.Color = CFaultRecord::ElementAt(fault.AttenuationColor, s);
                shortest.XValues = fault.GetShortestSpectrumPeriods(s);
                shortest.YValues = fault.GetShortestSpectrumValues(s);
                shortest.PenStyle = 0;
                // Copied before `shortest` is moved away, so both curves share kind, width and
                // colour. Name, values and pen are then replaced.
                CChartSeries equivalent = shortest;
                equivalent.Name = curveName("(等価震源距離)");
                equivalent.XValues = fault.GetEquivalentSpectrumPeriods(s);
                equivalent.YValues = fault.GetEquivalentSpectrumValues(s);
                // Pen styles 0 and 2 are the solid and the dotted line that the chart heading
                // explains.
                equivalent.PenStyle = 2;
                series.push_back(std::move(shortest));
                series.push_back(std::move(equivalent));
            }
        }
    }
    // The list is never returned empty: with nothing to show, a placeholder series stands in for
    // the curves.
    if (series.empty()) series.push_back(EmptyChartSeries());
    return series;
}

void CFrmMakeSeismicWave2::RedrawChartNow()
{
    // repaint() draws before it returns, whereas update() would wait for the event loop.
    ChartFrame->repaint();
}

bool CFrmMakeSeismicWave2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ChartFrame && event->type() == QEvent::Paint) {
        QPainter painter(ChartFrame);
        // Stored chart settings are taken over before drawing, so the paint already uses them.
        // Returning true afterwards stops the frame from painting itself over the chart.
        TakeStoredSettings();
        Chart.DrawSpectra(painter, BuildSeries());
        return true;
    }
    return CChartPage::eventFilter(watched, event);
}

void CFrmMakeSeismicWave2::OnFormulaHelp()
{
    CFrmMakeSeismicWave2Refer dialog(this);
    dialog.exec();
}

void CFrmMakeSeismicWave2::OnResetFaults()
{
    Host().SwitchPage(ID_PAGE_MAKE_SEISMIC_WAVE1);
}

bool CFrmMakeSeismicWave2::ShowContextMenu(const QPoint& screenPoint)
{
    // The flags name the grid that was clicked and must be set before the menu's command runs,
    // because OnGridCopy reads them. A click beside both grids leaves them as they were.
    if (IsPointOnGrid(FaultGrid, screenPoint)) {
        CopyFaultGrid = true;
        CopyParameterGrid = false;
    } else if (IsPointOnGrid(ParameterGrid, screenPoint)) {
        CopyFaultGrid = false;
        CopyParameterGrid = true;
    } else {
        return false;
    }
    // An id of 0 means that the menu was closed without a choice; the click still counts as
    // handled.
    if (const int id = ExecGridMenu(EGridMenu::CopyNoShortcut, screenPoint, this); id != 0) OnMenuCommand(id);
    return true;
}

// Copies from the grid of the last menu, whichever control has the focus now. With neither flag
// set nothing is copied.
void CFrmMakeSeismicWave2::OnGridCopy()
{
    if (CopyFaultGrid)
        FaultGrid->ClipboardCopy();
    else if (CopyParameterGrid)
        ParameterGrid->ClipboardCopy();
}

// The record belongs to the document, so the pointer must not be deleted or kept beyond it.
// Without a document the result is null.
CWaveRecord* CFrmMakeSeismicWave2::ChartRecord() const
{
    CTessvanDoc* doc = GetDocument();
    return doc != nullptr ? &doc->AttenuationChartRecord : nullptr;
}
