#pragma once
// The file dialogs of the waveform CSV files: the open dialog with the reading (and its message
// when the file cannot be read), and the save dialog of the exports.
#include <string>
#include <vector>

class QWidget;

// Asks for a CSV file and reads it (name, time step, samples appended). False when the dialog
// was cancelled or the file could not be read (the reason is shown, OK button, no icon); the
// outputs are then unchanged.
bool ReadWaveCsv(QWidget* parent, std::string& name, double& timeStep, std::vector<double>& samples);

// Asks for an output file (asking before replacing one); its full path, or "" when cancelled.
std::string AskCsvSavePath(QWidget* parent = nullptr);

// AskCsvSavePath split into the path without extension and the extension with its dot
// (".csv" unless the user typed another); both empty when cancelled.
void AskCsvOutputPath(std::string& basePath, std::string& extension, QWidget* parent = nullptr);
// The split itself: "/data/result.csv" -> "/data/result" and ".csv"; a name without
// extension keeps it whole with an empty extension.
void SplitOutputPath(const std::string& path, std::string& basePath, std::string& extension);
