#pragma once
// The right-hand chart block of the waveform pages: graph-type radios, the chart title, the
// chart frame and the two chart buttons above it.
#include <QWidget>

class CExpButton;
class QLabel;
class QRadioButton;
class QLayout;

struct SChartBlock {
    QRadioButton* Radios[3] = {nullptr, nullptr, nullptr};
    QLabel* Title = nullptr;
    QWidget* Frame = nullptr;
    CExpButton* CopyButton = nullptr;
    CExpButton* SettingsButton = nullptr;
    QLayout* Layout = nullptr;
};

// With `radios` false the block has no graph-type group.
SChartBlock MakeChartBlock(QWidget* page, const QString& title, bool radios);
// The graph titles of the three graph types ("グラフ (時間－加速度)", ...).
QString GraphTitle(int graphType);
