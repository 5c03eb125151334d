#include "pages/ResultCsv.h"

#include "compute/ResponseSpectrum.h"
#include "controls/CsvDialogs.h"
#include "document/WaveCsv.h"

SResultCsvPaths ResultCsvPaths(const std::string& basePath, const std::string& extension)
{
    return {basePath + extension, basePath + "_AccSpec" + extension, basePath + "_FFT" + extension};
}

int WriteResultCsvFiles(const std::string& basePath, const std::string& extension,
                        const std::string& name, double timeStep,
                        const std::vector<double>& samples)
{
    const SResultCsvPaths paths = ResultCsvPaths(basePath, extension);
    int written = 0;

    std::vector<double> times(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) times[i] = static_cast<double>(i) * timeStep;
    written += WriteWaveCsv(paths.Wave, name, timeStep, times, samples) ? 1 : 0;

    std::vector<double> periods, values;
    ComputeAccelerationResponseSpectrum(samples, timeStep, periods, values);
    written += WriteWaveCsv(paths.Spectrum, name + "_加速度応答スペクトル", timeStep, periods, values) ? 1 : 0;

    std::vector<double> fourierPeriods, amplitudes;
    ComputeFourierSpectrum(samples, timeStep, fourierPeriods, amplitudes);
    written += WriteWaveCsv(paths.Fourier, name + "_フーリエスペクトル", timeStep, fourierPeriods, amplitudes) ? 1 : 0;
    return written;
}

bool ExportResultCsv(QWidget* parent, const std::string& name, double timeStep,
                     const std::vector<double>& samples)
{
    std::string basePath, extension;
    AskCsvOutputPath(basePath, extension, parent);
    if (basePath.empty() && extension.empty()) return false;
    WriteResultCsvFiles(basePath, extension, name, timeStep, samples);
    return true;
}
