#pragma once
// The flowchart of the work procedure shared by the three flowchart pages: nine boxes in the
// groups "位相特性" and "振幅特性", their connectors and labels, at fixed places in the page's
// client area. Six boxes (B0 to B5) change colour with the state of the decision.

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <array>

class QPainter;

enum class EFlowBoxState { Red, Blue, Grey };

inline constexpr int kFlowBoxCount = 6;
using FlowBoxStates = std::array<EFlowBoxState, kFlowBoxCount>;

// Fill colours of the box pictures.
inline constexpr QRgb kFlowRed = 0xffff7575;   // on the path
inline constexpr QRgb kFlowBlue = 0xff5b9bd5;  // being asked now
inline constexpr QRgb kFlowGrey = 0xffa6a6a6;  // not on the path

// The nine boxes, in the order of their pictures.
enum EFlowBox : int {
    kBoxPhaseQ1 = 0,     // B0
    kBoxPhaseQ2,         // B1
    kBoxPhaseQ3,         // B2
    kBoxMaterials,       // B3
    kBoxFaultSpectra,    // B4
    kBoxSiteWaves,       // B5
    kBoxPhaseResult,     // always on the path
    kBoxLowerLimit,      // always on the path
    kBoxFinal,           // always on the path
    kFlowBoxTotal
};

// Page client rectangle of a box (its picture control).
QRect FlowBoxRect(int box);
// Text printed in a box.
const char* FlowBoxText(int box);
// Where the procedure buttons of the click page and the decided page sit (the two extra
// connectors of the click page end at it).
QRect FlowButtonRect();
// Size of the area the flowchart needs in the page.
QSize FlowchartSize();

// Paints the flowchart: labels, connectors and box pictures in their order. `clickPage`
// adds the two connectors of the click page that lead to its confirm button. The painter's
// background colour fills the gaps behind the group titles.
void DrawFlowchart(QPainter& painter, const FlowBoxStates& states, bool clickPage = false);

// The pictures of one box (shape, fill, outline and its text) in a given size.
QPixmap FlowBoxPicture(int box, EFlowBoxState state, const QSize& size);

// Illustrations of the flow-check page: the questions-and-answers mode and the flowchart mode.
QPixmap QaModePicture(const QSize& size);
QPixmap FlowchartModePicture(const QSize& size);
// Illustration of the question dialogs.
QPixmap QuestionPicture(const QSize& size);
