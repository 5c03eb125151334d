#include "pages/SpectrumJob.h"

#include <algorithm>

#include "compute/ResponseSpectrum.h"

void RunSpectrumJob(QWidget* parent, std::vector<SSpectrumJobWave>& waves,
                    const SWorkerSettings& settings)
{
    if (waves.empty()) return;
    CDlgNowCalcAccSpec dialog(parent);
    RunWorkerWithProgress(
        dialog,
        [&waves] {
            for (SSpectrumJobWave& w : waves)
                ComputeAccelerationResponseSpectrum(w.Samples, w.TimeStep, w.Periods, w.Values);
            return true;
        },
        settings);
}

double SpectrumPeak(const std::vector<double>& values)
{
    if (values.empty()) return 0.0;
    return *std::max_element(values.begin(), values.end());
}

std::string FaultCurveLabel(bool equivalent, const std::string& faultName, int segmentCount,
                            int segment)
{
    std::string label = equivalent ? "(等価震源距離)" : "(最短距離)";
    if (segmentCount != 1) {
        label.push_back('(');
        label.append(std::to_string(segment + 1));
        label.push_back(')');
    }
    label.append(faultName);
    return label;
}
