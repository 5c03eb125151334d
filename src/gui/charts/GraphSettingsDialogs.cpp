/*
 * Builds and runs the drawing-settings dialogs, whose constructors here differ only in the SLayout
 * they pass to a shared base. The base edits the caller's settings block in place: a handler
 * stores the new value in *m_Block and calls Apply, so the owner is told of each accepted change
 * while the dialog is still open. LoadSettings goes the other way, from block to widgets, and
 * LockAutoCells then locks cells according to the automatic-range box. OK has nothing left to
 * store, while Cancel hands the owner the copy taken at opening. The block must outlive the
 * dialog.
 */
#include "charts/GraphSettingsDialogs.h"

#include "controls/QtText.h"
#include "controls/ScreenFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "charts/ColorChooser.h"
#include "controls/Spread.h"
#include "controls/CellHelpers.h"

namespace {

const COLORREF kGridArea = MakeRgb(219, 255, 255);
const COLORREF kRangeLocked = MakeRgb(207, 207, 207);
const COLORREF kColorLocked = MakeRgb(255, 255, 207);

// An emptied cell comes back as kBlankDouble, which the logarithmic row has to catch before
// raising ten to it.
double ReadCell(CSpread7& grid, int col, int row)
{
    return GetCellDoubleOrDefault(grid, col, row, kBlankDouble);
}

void WriteCell(CSpread7& grid, int col, int row, double value)
{
    SetCellDouble(grid, col, row, 4, QString(), value);
}

// The tolerance is 1e-9 up to a size of 1 and relative above it, so for b = 200 a gap of up to
// about 2e-7 still counts as equal. The first test is needed for equal infinities, whose
// difference is NaN.
bool Same(double a, double b) { return a == b || std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// Works on a single row: the arguments 1, 2, 2 after the grid mean columns 1 to 2 of row 2, that
// is, its minimum and maximum cells.
void NumberCells(CSpread7& grid, int col1, int row, int col2, double lo, double hi, int decimals)
{
    const SSpreadBlock block{col1, row, col2, row};
    grid.SetCellType(block, CSpread7::TypeNumber);
    grid.SetNumberFormat(block, lo, hi, decimals);
}

// Size that shows the headers and every cell without scrolling.
void FitSize(CSpread7& grid)
{
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * grid.frameWidth();
    const QHeaderView* top = grid.horizontalHeader();
    const QHeaderView* left = grid.verticalHeader();
    // Header size hints are used because the dialog has not been laid out yet. Column widths and
    // the header's minimum width must be set before this runs, since the size is fixed once and
    // later changes to texts do not recompute it. A hidden header adds nothing.
    const int h = (top->isHidden() ? 0 : top->sizeHint().height()) + left->length() + frame;
    const int w = (left->isHidden() ? 0 : std::max(left->sizeHint().width(), left->minimumWidth())) +
                  top->length() + frame;
    grid.setFixedSize(w, h);
}

}  // namespace

// Creates the optional widgets only when the layout asks for them. The other methods test those
// pointers for null, so code that touches the time grid, the Fourier widgets or the colour grid
// needs the same test.
CDlgGraphEditBase::CDlgGraphEditBase(IGraphSettingsOwner* owner, CGraphSettings* block,
                                     const SLayout& layout, QWidget* parent)
    : QDialog(parent), m_Owner(owner), m_Block(block), m_Layout(layout)
{
    setWindowTitle(U("描画設定"));
    auto* top = new QVBoxLayout(this);

    auto* rangeGroup = new QGroupBox(U("グラフ表示範囲"), this);
    auto* rangeLayout = new QVBoxLayout(rangeGroup);
    m_AutoCheck = new QCheckBox(U("各グラフの自動調整を有効にする"), rangeGroup);
    rangeLayout->addWidget(m_AutoCheck);
    if (m_Layout.TimeGrid) {
        m_TimeGrid = MakeRangeGrid("timeGrid");
        rangeLayout->addWidget(m_TimeGrid);
    }
    m_SpectrumLogCheck = new QCheckBox(U("対数グラフにする"), rangeGroup);
    m_SpectrumLogCheck->setObjectName(QStringLiteral("spectrumLog"));
    rangeLayout->addWidget(m_SpectrumLogCheck);
    m_SpectrumGrid = MakeRangeGrid("spectrumGrid");
    rangeLayout->addWidget(m_SpectrumGrid);
    if (m_Layout.FourierGrid) {
        m_FourierLogCheck = new QCheckBox(U("対数グラフにする"), rangeGroup);
        m_FourierLogCheck->setObjectName(QStringLiteral("fourierLog"));
        rangeLayout->addWidget(m_FourierLogCheck);
        m_FourierGrid = MakeRangeGrid("fourierGrid");
        rangeLayout->addWidget(m_FourierGrid);
    }
    top->addWidget(rangeGroup);

    if (m_Layout.Colors != ColorGrid::None) {
        m_ColorGroup = new QGroupBox(U("色の設定"), this);
        auto* colorLayout = new QHBoxLayout(m_ColorGroup);
        m_ColorGrid = new CSpread7(m_ColorGroup);
        m_ColorGrid->setObjectName(QStringLiteral("colorGrid"));
        colorLayout->addWidget(m_ColorGrid, 1);
        m_ResetColors = new QPushButton(U("色のリセット"), m_ColorGroup);
        colorLayout->addWidget(m_ResetColors, 0, Qt::AlignBottom);
        top->addWidget(m_ColorGroup);
        // Hidden, not left out: the grid still exists, so LoadSettings goes on filling it.
        if (m_Layout.ColorsHidden) m_ColorGroup->hide();
    }

    auto* buttons = new QHBoxLayout;
    m_ResetRange = new QPushButton(U("初期範囲に戻す"), this);
    buttons->addWidget(m_ResetRange);
    buttons->addStretch();
    m_Ok = new QPushButton(QStringLiteral("OK"), this);
    m_Cancel = new QPushButton(U("キャンセル"), this);
    buttons->addWidget(m_Ok);
    buttons->addWidget(m_Cancel);
    top->addLayout(buttons);
    // Enter is handled in keyPressEvent, not by a default button.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    SetUpRangeGrids();
    SetUpColorGrid();

    // The boxes are connected by clicked, which setChecked does not emit; LoadSettings can
    // therefore set them without running OnCheckClicked again.
    connect(m_AutoCheck, &QCheckBox::clicked, this,
            [this] { OnCheckClicked(m_AutoCheck, m_Block->AutoRange); });
    connect(m_SpectrumLogCheck, &QCheckBox::clicked, this,
            [this] { OnCheckClicked(m_SpectrumLogCheck, m_Block->SpectrumLogPeriod); });
    if (m_FourierLogCheck)
        connect(m_FourierLogCheck, &QCheckBox::clicked, this,
                [this] { OnCheckClicked(m_FourierLogCheck, m_Block->FourierLogPeriod); });
    // One handler serves every range grid, so the lambda captures the grid pointer to tell it
    // which one was edited.
    for (CSpread7* grid : {m_TimeGrid, m_SpectrumGrid, m_FourierGrid}) {
        if (!grid) continue;
        connect(grid, &CSpread7::Change, this,
                [this, grid](int col, int row) { OnRangeCellChanged(grid, col, row); });
    }
    if (m_ColorGrid)
        connect(m_ColorGrid, &CSpread7::Click, this,
                [this](int col, int row) { OnColorCellClicked(col, row); });
    connect(m_ResetRange, &QPushButton::clicked, this, [this] { OnResetRange(); });
    if (m_ResetColors) connect(m_ResetColors, &QPushButton::clicked, this, [this] { OnResetColors(); });
    connect(m_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_Cancel, &QPushButton::clicked, this, &CDlgGraphEditBase::reject);

    // Opening: keep the block as it is now for Cancel, then show it.
    m_Backup = *m_Block;
    LoadSettings();
    LockAutoCells();
    zgui::KeepDialogOnScreen(this);
}

// Gives the range grids one shape: row 1 is the horizontal axis, row 2 the vertical one, and the
// columns are minimum, maximum and pitch. WriteRow, LockAutoCells and OnRangeCellChanged address
// cells by these numbers.
CSpread7* CDlgGraphEditBase::MakeRangeGrid(const char* objectName)
{
    auto* grid = new CSpread7(this);
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->SetMaxCols(3);
    grid->SetMaxRows(2);
    grid->SetColHeaderText(1, U("最小値"));
    grid->SetColHeaderText(2, U("最大値"));
    grid->SetColHeaderText(3, U("ピッチ"));
    grid->SetGrayAreaBackColor(kGridArea);
    grid->SetLockBackColor(kRangeLocked);
    grid->verticalHeader()->setMinimumWidth(200);
    for (int c = 1; c <= 3; ++c) grid->SetColWidth(c, 72);
    return grid;
}

// Sets what does not depend on the logarithmic flags. The period rows of the spectrum and Fourier
// grids get no format here, because LoadPeriodRow chooses it each time the settings are shown.
void CDlgGraphEditBase::SetUpRangeGrids()
{
    if (m_TimeGrid) {
        CSpread7& g = *m_TimeGrid;
        g.SetCornerText(U("グラフ(時間-平均応答加速度)"));
        g.SetRowHeaderText(1, U("時間 (sec)"));
        g.SetRowHeaderText(2, U("加速度 (gal)"));
        NumberCells(g, 1, 1, 2, 0.0, 1000.0, 2);
        NumberCells(g, 3, 1, 3, 1.0, 50.0, 0);
        NumberCells(g, 1, 2, 2, -10000.0, 10000.0, 3);
        NumberCells(g, 3, 2, 3, 1.0, 500.0, 0);
        FitSize(g);
    }
    {
        CSpread7& g = *m_SpectrumGrid;
        g.SetRowHeaderText(2, U("加速度応答スペクトルS (gal)"));
        NumberCells(g, 3, 2, 3, 10.0, 2000.0, 0);
        FitSize(g);
    }
    if (m_FourierGrid) {
        CSpread7& g = *m_FourierGrid;
        g.SetRowHeaderText(2, U("フーリエスペクトル (gal･sec)"));
        NumberCells(g, 1, 2, 2, -10000.0, 10000.0, 1);
        NumberCells(g, 3, 2, 3, 1.0, 2000.0, 0);
        FitSize(g);
    }
}

void CDlgGraphEditBase::SetUpColorGrid()
{
    if (!m_ColorGrid) return;
    CSpread7& g = *m_ColorGrid;
    // A spectrum-only dialog has one chart row and one colour column; the results dialog has three
    // chart rows and two colour columns, giving six colour cells. OnColorCellClicked accepts these
    // same cells and must change with them.
    const int rows = (m_Layout.Colors == ColorGrid::Spectrum) ? 1 : 3;
    const int cols = (m_Layout.Colors == ColorGrid::Results) ? 3 : 2;
    g.SetMaxCols(cols);
    g.SetMaxRows(rows);
    g.SetRowHeaderVisible(false);
    g.SetColHeaderText(1, U("グラフ"));
    if (m_Layout.Colors == ColorGrid::Results) {
        g.SetColHeaderText(2, U("原種波形の色"));
        g.SetColHeaderText(3, U("調整後波形の色"));
    } else {
        g.SetColHeaderText(2, U("色"));
    }
    g.SetGrayAreaBackColor(kGridArea);
    g.SetLockBackColor(kColorLocked);
    g.SetCellType(SSpreadBlock{1, 1, 1, rows}, CSpread7::TypeText);
    g.SetLock(SSpreadBlock{1, 1, 1, rows}, true);
    g.SetCellType(SSpreadBlock{2, 1, cols, rows}, CSpread7::TypeStatic);
    g.SetClickCells(SSpreadBlock{2, 1, cols, rows});
    g.SetColWidth(1, 210);
    for (int c = 2; c <= cols; ++c) g.SetColWidth(c, 80);
    // Only this chart name is fixed. The spectrum and Fourier names follow the logarithmic flags,
    // so LoadSettings writes them.
    if (m_Layout.Colors != ColorGrid::Spectrum) SetCellText(g, 1, 1, U("時間-平均応答加速度"));
    FitSize(g);
}

void CDlgGraphEditBase::WriteRow(CSpread7& grid, int row, double min, double max, double step)
{
    WriteCell(grid, 1, row, min);
    WriteCell(grid, 2, row, max);
    WriteCell(grid, 3, row, step);
}

// Switches the period row between its two forms, setting the number format before the values. In
// logarithmic form the cells hold exponents: a stored range of 0.01 to 10 is shown as -2 and 1.
// Both stored limits must be above zero for log10 to give a finite number.
void CDlgGraphEditBase::LoadPeriodRow(CSpread7& grid, bool logarithmic, double logMin,
                                      double logMax, double min, double max, double step)
{
    if (logarithmic) {
        grid.SetRowHeaderText(1, U("周期T (sec) (×10^n)"));
        NumberCells(grid, 1, 1, 2, -10.0, 10.0, 0);
        // The pitch cell becomes text to hold a word, and is locked because a logarithmic axis
        // takes no pitch from it. The linear branch has to undo both the lock and the type.
        grid.SetCellType(3, 1, CSpread7::TypeText);
        WriteCell(grid, 1, 1, std::log10(logMin));
        WriteCell(grid, 2, 1, std::log10(logMax));
        grid.SetText(3, 1, U("対数"));
        grid.SetLock(3, 1, true);
    } else {
        grid.SetRowHeaderText(1, U("周期T (sec)"));
        NumberCells(grid, 1, 1, 2, 0.0, 10000.0, 2);
        grid.SetLock(3, 1, false);
        NumberCells(grid, 3, 1, 3, 0.1, 10.0, 1);
        WriteRow(grid, 1, min, max, step);
    }
}

QString CDlgGraphEditBase::SpectrumName() const
{
    return m_Block->SpectrumLogPeriod ? U("周期-加速度応答スペクトル(対数)")
                                      : U("周期-加速度応答スペクトル");
}

QString CDlgGraphEditBase::FourierName() const
{
    return m_Block->FourierLogPeriod ? U("フーリエスペクトル(対数)") : U("フーリエスペクトル");
}

// Shows the whole block again and stores nothing itself. Handlers must write their change to the
// block first, or this would put the old value back on the screen.
void CDlgGraphEditBase::LoadSettings()
{
    const CGraphSettings& s = *m_Block;
    m_AutoCheck->setChecked(s.AutoRange != 0);
    m_SpectrumLogCheck->setChecked(s.SpectrumLogPeriod != 0);
    if (m_FourierLogCheck) m_FourierLogCheck->setChecked(s.FourierLogPeriod != 0);

    if (m_TimeGrid) {
        WriteRow(*m_TimeGrid, 1, s.TimeAxisMin, s.TimeAxisMax, s.TimeAxisStep);
        WriteRow(*m_TimeGrid, 2, s.AccAxisMin, s.AccAxisMax, s.AccAxisStep);
    }
    m_SpectrumGrid->SetCornerText(SpectrumName());
    m_SpectrumGrid->SetRowHeaderText(2, U("加速度応答スペクトルS (gal)"));
    // Covers the minimum and maximum only; the pitch cell keeps the format given in
    // SetUpRangeGrids.
    NumberCells(*m_SpectrumGrid, 1, 2, 2, 0.0, 10000.0, 2);
    LoadPeriodRow(*m_SpectrumGrid, s.SpectrumLogPeriod != 0, s.SpectrumLogPeriodMin,
                  s.SpectrumLogPeriodMax, s.SpectrumPeriodMin, s.SpectrumPeriodMax,
                  s.SpectrumPeriodStep);
    WriteRow(*m_SpectrumGrid, 2, s.SpectrumAxisMin, s.SpectrumAxisMax, s.SpectrumAxisStep);
    if (m_FourierGrid) {
        m_FourierGrid->SetCornerText(FourierName());
        LoadPeriodRow(*m_FourierGrid, s.FourierLogPeriod != 0, s.FourierLogPeriodMin,
                      s.FourierLogPeriodMax, s.FourierPeriodMin, s.FourierPeriodMax,
                      s.FourierPeriodStep);
        WriteRow(*m_FourierGrid, 2, s.FourierAxisMin, s.FourierAxisMax, s.FourierAxisStep);
    }

    if (m_ColorGrid) {
        CSpread7& g = *m_ColorGrid;
        switch (m_Layout.Colors) {
        case ColorGrid::ThreeCharts:
            SetCellText(g, 1, 2, SpectrumName());
            SetCellText(g, 1, 3, FourierName());
            SetCellBackColor(g, 2, 1, s.TimeColor);
            SetCellBackColor(g, 2, 2, s.SpectrumColor);
            SetCellBackColor(g, 2, 3, s.FourierColor);
            break;
        case ColorGrid::Spectrum:
            SetCellText(g, 1, 1, SpectrumName());
            SetCellBackColor(g, 2, 1, s.SpectrumColor);
            break;
        case ColorGrid::Results:
            SetCellText(g, 1, 2, SpectrumName());
            SetCellText(g, 1, 3, FourierName());
            // Colours are stored column by column, three to a column: column 3, row 2 is index (3
            // - 2) * 3 + 2 - 1 = 4. OnColorCellClicked uses the same formula, and the two must
            // agree.
            for (int c = 2; c <= 3; ++c)
                for (int r = 1; r <= 3; ++r) SetCellBackColor(g, c, r, s.ResultColors[(c - 2) * 3 + r - 1]);
            break;
        case ColorGrid::None: break;
        }
    }
}

// With the automatic range on, the time grid loses both of its minimum and maximum pairs, but the
// other grids only that of the amplitude row. Their period limits stay editable, as do the linear
// pitches. The locked pitch cell of a logarithmic row lies outside these blocks, so unlocking here
// does not free it.
void CDlgGraphEditBase::LockAutoCells()
{
    const bool lock = m_AutoCheck->isChecked();
    if (m_TimeGrid) m_TimeGrid->SetLock(SSpreadBlock{1, 1, 2, 2}, lock);
    m_SpectrumGrid->SetLock(SSpreadBlock{1, 2, 2, 2}, lock);
    if (m_FourierGrid) m_FourierGrid->SetLock(SSpreadBlock{1, 2, 2, 2}, lock);
}

// Exchanges the caller's variables and rewrites both cells, so that the values stored next match
// what the grid shows. Equal limits are left alone.
void CDlgGraphEditBase::SwapMinMax(CSpread7& grid, int row, double& min, double& max)
{
    if (!(min > max)) return;
    std::swap(min, max);
    WriteCell(grid, 1, row, min);
    WriteCell(grid, 2, row, max);
}

// Passes the complete block, not just the changed field. Without an owner the edit stays in the
// block alone.
void CDlgGraphEditBase::Apply()
{
    if (m_Owner) m_Owner->ApplyGraphSettings(*m_Block);
}

// Reads the whole row again whichever cell changed, since a new minimum may have to trade places
// with the maximum. Apply is reached only when a row was really stored; an unchanged or rejected
// row returns earlier.
void CDlgGraphEditBase::OnRangeCellChanged(CSpread7* grid, int col, int row)
{
    if (col < 1 || row < 1) return;
    CGraphSettings& s = *m_Block;
    CSpread7& g = *grid;
    double min = ReadCell(g, 1, row);
    double max = ReadCell(g, 2, row);

    // A linear row (time, acceleration, period or amplitude): swap, floor the step, store.
    auto linearRow = [&](double& sMin, double& sMax, double& sStep, double lowestStep) {
        double step = ReadCell(g, 3, row);
        // Exact comparison is enough here because linear values are stored as read, with no
        // conversion between cell and block.
        if (min == sMin && max == sMax && step == sStep) return false;
        SwapMinMax(g, row, min, max);
        // A pitch under the row's floor is raised and written back: 0 on the time axis becomes 1,
        // on a linear period axis 0.01.
        if (step < lowestStep) {
            step = lowestStep;
            WriteCell(g, 3, row, step);
        }
        sMin = min;
        sMax = max;
        sStep = step;
        return true;
    };
    // The logarithmic period row holds powers of ten; the step is not read.
    auto logRow = [&](double& sMin, double& sMax) {
        // The block holds periods and the cells hold exponents, so the comparison goes through
        // log10 and needs the tolerance of Same; rounding would otherwise look like an edit.
        if (Same(min, std::log10(sMin)) && Same(max, std::log10(sMax))) return false;
        if (min == kBlankDouble || max == kBlankDouble) {
            // An emptied exponent has no power of ten: put the stored one back.
            WriteCell(g, 1, row, std::log10(sMin));
            WriteCell(g, 2, row, std::log10(sMax));
            return false;
        }
        // Exponents can be swapped before conversion because powers of ten keep their order: 1 and
        // -2 become -2 and 1, stored as 0.01 and 10.
        SwapMinMax(g, row, min, max);
        sMin = std::pow(10.0, min);
        sMax = std::pow(10.0, max);
        return true;
    };

    if (grid == m_TimeGrid) {
        if (row == 1 && !linearRow(s.TimeAxisMin, s.TimeAxisMax, s.TimeAxisStep, 1.0)) return;
        if (row == 2 && !linearRow(s.AccAxisMin, s.AccAxisMax, s.AccAxisStep, 1.0)) return;
    } else if (grid == m_SpectrumGrid || grid == m_FourierGrid) {
        const bool spectrum = grid == m_SpectrumGrid;
        if (row == 1) {
            // The flag decides which pair of limits is edited. The linear and logarithmic ranges
            // are separate fields, so switching the box back and forth loses neither.
            if (spectrum ? s.SpectrumLogPeriod : s.FourierLogPeriod) {
                if (!(spectrum ? logRow(s.SpectrumLogPeriodMin, s.SpectrumLogPeriodMax)
                               : logRow(s.FourierLogPeriodMin, s.FourierLogPeriodMax)))
                    return;
            } else if (!(spectrum ? linearRow(s.SpectrumPeriodMin, s.SpectrumPeriodMax,
                                              s.SpectrumPeriodStep, 0.01)
                                  : linearRow(s.FourierPeriodMin, s.FourierPeriodMax,
                                              s.FourierPeriodStep, 0.01))) {
                return;
            }
        } else if (row == 2) {
            if (!(spectrum ? linearRow(s.SpectrumAxisMin, s.SpectrumAxisMax, s.SpectrumAxisStep, 1.0)
                           : linearRow(s.FourierAxisMin, s.FourierAxisMax, s.FourierAxisStep, 1.0)))
                return;
        }
    }
    Apply();
}

// The flag refers to a field of the block and is set before LoadSettings, which would otherwise
// return the box to its old state. The reload also changes the period rows and chart names to the
// new form.
void CDlgGraphEditBase::OnCheckClicked(QCheckBox* box, std::int32_t& flag)
{
    flag = box->isChecked() ? 1 : 0;
    LoadSettings();
    LockAutoCells();
    Apply();
}

// The owner does the resetting, and LoadSettings reads nothing but *m_Block, so the new range
// shows here only if the owner writes it to that same block.
void CDlgGraphEditBase::OnResetRange()
{
    if (m_Owner) m_Owner->ResetGraphRange();
    LoadSettings();
    LockAutoCells();
    Apply();
}

void CDlgGraphEditBase::OnResetColors()
{
    if (m_Owner) m_Owner->ResetGraphColors();
    LoadSettings();
    LockAutoCells();
    Apply();
}

// Finds the block's field behind the clicked cell. Header clicks, the name column and cells
// outside the layout leave target null and end the call before a colour dialog opens.
void CDlgGraphEditBase::OnColorCellClicked(int col, int row)
{
    if (row < 1 || !m_ColorGrid) return;
    CGraphSettings& s = *m_Block;
    COLORREF* target = nullptr;
    switch (m_Layout.Colors) {
    case ColorGrid::ThreeCharts:
        if (col == 2 && row <= 3) target = row == 1 ? &s.TimeColor : row == 2 ? &s.SpectrumColor : &s.FourierColor;
        break;
    case ColorGrid::Spectrum:
        if (col == 2 && row == 1) target = &s.SpectrumColor;
        break;
    case ColorGrid::Results:
        if ((col == 2 || col == 3) && row <= 3) target = &s.ResultColors[(col - 2) * 3 + row - 1];
        break;
    case ColorGrid::None: break;
    }
    if (!target) return;
    // The present colour is offered as the starting one. A cancelled choice returns nothing, and
    // neither the block nor the owner is touched.
    const std::optional<COLORREF> chosen = ChooseColor(this, *target);
    if (!chosen) return;
    *target = *chosen;
    LoadSettings();
    LockAutoCells();
    Apply();
}

// Changes have already reached the owner one by one, so cancelling means applying the opening copy
// over them. Closing the window from its title bar also comes here, through QDialog's close event.
void CDlgGraphEditBase::reject()
{
    if (m_Owner) m_Owner->ApplyGraphSettings(m_Backup);
    QDialog::reject();
}

int CDlgGraphEditBase::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

// Takes Esc and Enter away from QDialog, which would close the dialog on Esc; other keys go to the
// base class.
void CDlgGraphEditBase::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc does not close the dialog.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget* focus = QApplication::focusWidget();
        // The focus widget is that of the whole application, so the button must also be proved to
        // belong to this dialog before it is clicked.
        if (auto* button = qobject_cast<QPushButton*>(focus); button != nullptr && isAncestorOf(button)) {
            // Whichever button has the focus presses, as with Space.
            button->click();
        } else {
            // While a cell is being edited the focus may be on a child of the grid, and
            // isAncestorOf is false for the grid itself, hence the two tests. Layouts without some
            // of the grids leave null entries to skip.
            for (CSpread7* grid : {m_TimeGrid, m_SpectrumGrid, m_FourierGrid, m_ColorGrid})
                if (grid && focus && (focus == grid || grid->isAncestorOf(focus))) {
                    event->accept();  // the grid's own business
                    return;
                }
            // On a check box, for example, Enter moves the focus onward as Tab does.
            focusNextChild();
        }
        event->accept();
        return;
    }
    default:
        QDialog::keyPressEvent(event);
    }
}

// Has all three range grids and one colour for each chart.
CDlgGraphEdit::CDlgGraphEdit(IGraphSettingsOwner* owner, CGraphSettings* block, QWidget* parent)
    : CDlgGraphEditBase(owner, block, SLayout{true, true, ColorGrid::ThreeCharts, false}, parent)
{
}

// Shows the response spectrum alone, with its single colour.
CDlgGraphEditAccSpec::CDlgGraphEditAccSpec(IGraphSettingsOwner* owner, CGraphSettings* block,
                                           QWidget* parent)
    : CDlgGraphEditBase(owner, block, SLayout{false, false, ColorGrid::Spectrum, false}, parent)
{
}

// The same range part as the spectrum dialog but no colour group, so m_ColorGrid is never created
// and the colour methods return at once.
CDlgGraphEditBaseSpec::CDlgGraphEditBaseSpec(IGraphSettingsOwner* owner, CGraphSettings* block,
                                             QWidget* parent)
    : CDlgGraphEditBase(owner, block, SLayout{false, false, ColorGrid::None, false}, parent)
{
}

// Uses the six result colours, but with their group hidden, so only the ranges can be edited on
// the screen.
CDlgGraphEditVisual::CDlgGraphEditVisual(IGraphSettingsOwner* owner, CGraphSettings* block,
                                         QWidget* parent)
    : CDlgGraphEditBase(owner, block, SLayout{true, true, ColorGrid::Results, true}, parent)
{
}
