#pragma once
// The four drawing-settings dialogs, all captioned "描画設定". They edit one chart's settings
// block while the chart stays visible: every change is written into the block and handed at
// once to the page that opened the dialog, which stores it and redraws. Cancel hands back the
// block as it was when the dialog opened.
#include <QDialog>

#include <cstdint>

#include "document/WaveRecord.h"

class CSpread7;
class QCheckBox;
class QGroupBox;
class QPushButton;

// The page side of the dialogs: called synchronously while the dialog is open.
class IGraphSettingsOwner {
public:
    virtual ~IGraphSettingsOwner() = default;
    // Store the whole block in the document and redraw the chart.
    virtual void ApplyGraphSettings(const CGraphSettings& block) = 0;
    // "初期範囲に戻す": reset the stored block's ranges; when this returns, the dialog's block
    // must hold the reset values (the page redraws, and its paint copies the block in).
    virtual void ResetGraphRange() = 0;
    // "色のリセット": the same for the three curve colours. Pages without it ignore it.
    virtual void ResetGraphColors() {}
};

class CDlgGraphEditBase : public QDialog {
    Q_OBJECT
public:
    enum class ColorGrid { None, ThreeCharts, Spectrum, Results };
    struct SLayout {
        bool TimeGrid = false;
        bool FourierGrid = false;
        ColorGrid Colors = ColorGrid::None;
        bool ColorsHidden = false;
    };

    CDlgGraphEditBase(IGraphSettingsOwner* owner, CGraphSettings* block, const SLayout& layout,
                      QWidget* parent);

    // Runs the dialog modally: 1 for OK, 2 for Cancel.
    int DoModal();

    // Block to controls.
    void LoadSettings();
    // Range cells locked while the automatic check box is ticked.
    void LockAutoCells();
    // When min > max, exchanges them and writes both back to columns 1 and 2 of the row.
    void SwapMinMax(CSpread7& grid, int row, double& min, double& max);

    const CGraphSettings& Backup() const { return m_Backup; }

    CSpread7* TimeGrid() const { return m_TimeGrid; }
    CSpread7* SpectrumGrid() const { return m_SpectrumGrid; }
    CSpread7* FourierGrid() const { return m_FourierGrid; }
    CSpread7* ColorGridWidget() const { return m_ColorGrid; }
    QCheckBox* AutoCheck() const { return m_AutoCheck; }
    QCheckBox* SpectrumLogCheck() const { return m_SpectrumLogCheck; }
    QCheckBox* FourierLogCheck() const { return m_FourierLogCheck; }
    QPushButton* ResetRangeButton() const { return m_ResetRange; }
    QPushButton* ResetColorsButton() const { return m_ResetColors; }
    QPushButton* OkButton() const { return m_Ok; }
    QPushButton* CancelButton() const { return m_Cancel; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CSpread7* MakeRangeGrid(const char* objectName);
    void SetUpRangeGrids();
    void SetUpColorGrid();
    void LoadPeriodRow(CSpread7& grid, bool logarithmic, double logMin, double logMax,
                       double min, double max, double step);
    void WriteRow(CSpread7& grid, int row, double min, double max, double step);
    void OnRangeCellChanged(CSpread7* grid, int col, int row);
    void OnCheckClicked(QCheckBox* box, std::int32_t& flag);
    void OnResetRange();
    void OnResetColors();
    void OnColorCellClicked(int col, int row);
    void Apply();
    QString SpectrumName() const;
    QString FourierName() const;

    IGraphSettingsOwner* m_Owner;
    CGraphSettings* m_Block;
    CGraphSettings m_Backup;
    SLayout m_Layout;

    CSpread7* m_TimeGrid = nullptr;
    CSpread7* m_SpectrumGrid = nullptr;
    CSpread7* m_FourierGrid = nullptr;
    CSpread7* m_ColorGrid = nullptr;
    QGroupBox* m_ColorGroup = nullptr;
    QCheckBox* m_AutoCheck = nullptr;
    QCheckBox* m_SpectrumLogCheck = nullptr;
    QCheckBox* m_FourierLogCheck = nullptr;
    QPushButton* m_ResetRange = nullptr;
    QPushButton* m_ResetColors = nullptr;
    QPushButton* m_Ok = nullptr;
    QPushButton* m_Cancel = nullptr;
};

// Time, spectrum and Fourier ranges with the three curve colours (waveform pages).
class CDlgGraphEdit : public CDlgGraphEditBase {
    Q_OBJECT
public:
    CDlgGraphEdit(IGraphSettingsOwner* owner, CGraphSettings* block, QWidget* parent = nullptr);
};

// The spectrum range and its colour (lower-limit and target spectrum pages).
class CDlgGraphEditAccSpec : public CDlgGraphEditBase {
    Q_OBJECT
public:
    CDlgGraphEditAccSpec(IGraphSettingsOwner* owner, CGraphSettings* block,
                         QWidget* parent = nullptr);
};

// The spectrum range only (base spectrum, adjustment, site-neighbour and attenuation pages).
class CDlgGraphEditBaseSpec : public CDlgGraphEditBase {
    Q_OBJECT
public:
    CDlgGraphEditBaseSpec(IGraphSettingsOwner* owner, CGraphSettings* block,
                          QWidget* parent = nullptr);
};

// Time, spectrum and Fourier ranges of the result pages; their colour grid stays hidden.
class CDlgGraphEditVisual : public CDlgGraphEditBase {
    Q_OBJECT
public:
    CDlgGraphEditVisual(IGraphSettingsOwner* owner, CGraphSettings* block,
                        QWidget* parent = nullptr);
};
