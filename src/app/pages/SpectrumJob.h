#pragma once
// The response spectra of several waves computed on a worker thread behind the dialog
// "加速度応答スペクトルの計算中です。", and the area and peak shown in the spectrum tables.
#include <string>
#include <vector>

#include "controls/ProgressDialogs.h"

class QWidget;

struct SSpectrumJobWave {
    std::string Name;
    double TimeStep = 0.0;
    std::vector<double> Samples;
    // Outputs.
    std::vector<double> Periods;
    std::vector<double> Values;
};

// Computes every wave's spectrum on the worker; the caller stores them afterwards.
void RunSpectrumJob(QWidget* parent, std::vector<SSpectrumJobWave>& waves,
                    const SWorkerSettings& settings);

// Largest value, 0 for an empty spectrum.
double SpectrumPeak(const std::vector<double>& values);

// Label of a fault segment's attenuation curve: "(最短距離)name" or "(等価震源距離)name" for a
// fault of one segment, else with the segment number from 1: "(最短距離)(2)name".
std::string FaultCurveLabel(bool equivalent, const std::string& faultName, int segmentCount,
                            int segment);
