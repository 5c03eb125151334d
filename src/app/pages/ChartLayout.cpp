/*
 * Builds the widgets of a chart block as one column and names the graph types in its title. The
 * widgets are children of the page or of the group box on it, so Qt deletes them with the page.
 * The column itself is not installed on the page: the caller receives it in the returned block and
 * has to place it in a layout. The radio index and the graph type number follow the same order.
 */
#include "pages/ChartLayout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ExpButton.h"

// Without radios the three Radios entries stay null, so a caller must not use them then.
SChartBlock MakeChartBlock(QWidget* page, const QString& title, bool radios)
{
    SChartBlock b;
    auto* column = new QVBoxLayout;
    if (radios) {
        auto* group = new QGroupBox(QString::fromUtf8("グラフ種類"), page);
        auto* row = new QHBoxLayout(group);
        const char* texts[3] = {"時間－加速度", "周期－加速度応答スペクトル", "フーリエスペクトル"};
        for (int i = 0; i < 3; ++i) {
            b.Radios[i] = new QRadioButton(QString::fromUtf8(texts[i]), group);
            row->addWidget(b.Radios[i]);
        }
        row->addStretch(1);
        b.Radios[0]->setChecked(true);
        column->addWidget(group);
    }
    auto* head = new QHBoxLayout;
    b.Title = new QLabel(title, page);
    head->addWidget(b.Title);
    head->addStretch(1);
    b.CopyButton = new CExpButton(page);
    b.SettingsButton = new CExpButton(page);
    for (CExpButton* button : {b.CopyButton, b.SettingsButton}) {
        button->setFixedSize(24, 24);
        head->addWidget(button);
    }
    column->addLayout(head);
    b.Frame = new QWidget(page);
    b.Frame->setObjectName(QStringLiteral("ChartFrame"));
    b.Frame->setMinimumSize(420, 320);
    b.Frame->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The stretch factor gives the spare height to the frame, while the rows above keep their own.
    column->addWidget(b.Frame, 1);
    b.Layout = column;
    return b;
}

QString GraphTitle(int graphType)
{
    // Type 0 and any number other than 1 or 2 give the time history title, matching the radio
    // checked at first.
    switch (graphType) {
    case 1: return QString::fromUtf8("グラフ (周期－加速度応答スペクトル)");
    case 2: return QString::fromUtf8("グラフ (フーリエスペクトル)");
    default: return QString::fromUtf8("グラフ (時間－加速度)");
    }
}
