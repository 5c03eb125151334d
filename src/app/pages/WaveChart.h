#pragma once
// The chart of one registered wave, as the two seed-wave pages draw it.
#include <string>

class CTessvanDoc;
class CWavePanel;
class QPainter;

// Draws the wave of that name with its settings block: its time history (graph type 0), its
// response spectrum (1) or its Fourier spectrum (2); blank samples are drawn as 0. The
// response spectrum is computed here, on the calling thread, when the wave needs one
// (NeedsSpectrum), and stored in the wave (the document is marked modified); a wave that still
// has none is drawn as the single point 0 s, 1000 gal. Nothing is drawn for a name that is
// not registered.
void DrawRegisteredWave(CWavePanel& chart, CTessvanDoc& doc, const std::string& name, int graphType,
                        QPainter& dc);
