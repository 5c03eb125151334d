#pragma once
// The chart of one registered wave, as the two seed-wave pages draw it.
#include <string>
#include <vector>

#include "charts/ChartPanel.h"

class CTessvanDoc;
class CWavePanel;
class QPainter;

// The wave of that name as the chart's one series (its samples and time step), for the Fourier
// spectrum the chart draws of it; none for a name that is not registered.
std::vector<CChartSeries> RegisteredWaveSeries(const CTessvanDoc& doc, const std::string& name);

// Draws the wave of that name with its settings block: its time history, its stored response
// spectrum or its Fourier spectrum, as the graph type says; blank samples are drawn as 0.
// Nothing is computed here and the document is not changed: a wave whose response spectrum is
// still to be computed (NeedsSpectrum) is drawn as the single point 0 s, 1000 gal, as an
// empty one is. Nothing is drawn for a name that is not registered.
void DrawRegisteredWave(CWavePanel& chart, const CTessvanDoc& doc, const std::string& name, EGraphType graphType,
                        QPainter& dc);

// The samples of the wave of that name into the panel's data grid (none for a name that is not
// registered); `shown`, when given, is a copy of them made beforehand (with a read) that the
// grid takes over instead of copying them here.
void ShowRegisteredSamples(CWavePanel& chart, const CTessvanDoc& doc, const std::string& name,
                           std::vector<double>* shown = nullptr);
// Its largest and smallest samples and their times into the panel's peak grid.
void ShowRegisteredPeaks(CWavePanel& chart, const CTessvanDoc& doc, const std::string& name);
