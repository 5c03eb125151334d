#pragma once
// The three result files of one wave, shared by the result pages of both work modes: the
// waveform, its acceleration response spectrum and its Fourier spectrum, each in the waveform
// CSV layout (line 1: name, time step, 1).
#include <string>
#include <vector>

struct SResultCsvPaths {
    std::string Wave;      // base + extension
    std::string Spectrum;  // base + "_AccSpec" + extension
    std::string Fourier;   // base + "_FFT" + extension
};

SResultCsvPaths ResultCsvPaths(const std::string& basePath, const std::string& extension);

// Writes the three files in the order wave, response spectrum, Fourier spectrum; both spectra
// are computed here from the samples. A file that cannot be written is skipped and the
// others are still written; returns how many were written.
int WriteResultCsvFiles(const std::string& basePath, const std::string& extension,
                        const std::string& name, double timeStep,
                        const std::vector<double>& samples);

// Asks for the output file (asking before replacing it) and writes the three files; false
// when the dialog was cancelled and nothing was written.
class QWidget;
bool ExportResultCsv(QWidget* parent, const std::string& name, double timeStep,
                     const std::vector<double>& samples);
