#pragma once
// The three result files of one wave, written the same way by the result pages of both work
// modes: the waveform, its acceleration response spectrum and its Fourier spectrum, each in
// the waveform CSV layout (line 1: name, time step, 1).
#include <functional>
#include <string>
#include <vector>

#include "controls/ProgressDialogs.h"

class QWidget;

struct SResultCsvPaths {
    std::string Wave;      // base + extension
    std::string Spectrum;  // base + "_AccSpec" + extension
    std::string Fourier;   // base + "_FFT" + extension
};

SResultCsvPaths ResultCsvPaths(const std::string& basePath, const std::string& extension);

// Writes the three files in the order wave, response spectrum, Fourier spectrum. The
// response spectrum is the one given; the Fourier spectrum is computed here from the samples
// (blank samples count as 0). A file that cannot be written is skipped and the others are
// still written; returns the paths of the files not written (empty when all three were).
std::vector<std::string> WriteResultCsvFiles(const std::string& basePath, const std::string& extension,
                                             const std::string& name, double timeStep,
                                             const std::vector<double>& samples,
                                             const std::vector<double>& spectrumPeriods,
                                             const std::vector<double>& spectrumValues);

// Gives the response spectrum to write; called only after the user has chosen the file.
using ResultSpectrumFn = std::function<void(std::vector<double>& periods, std::vector<double>& values)>;

// The export of one wave: asks for the output file and, when any of the three files exists,
// asks once before replacing them (No brings the file dialog back); on cancel nothing is
// written or computed. Then the response spectrum comes from `spectrum`, or is computed from
// the samples when none is given; that computation, the Fourier spectrum and the writing of
// the three files run on a worker behind the dialog "加速度応答スペクトルの計算中です。"
// (`settings`). When any file could not be written, one warning names them. Returns the
// number of files written.
int ExportResultCsv(QWidget* parent, const std::string& name, double timeStep,
                    const std::vector<double>& samples, const ResultSpectrumFn& spectrum = {},
                    const SWorkerSettings& settings = SWorkerSettings());
