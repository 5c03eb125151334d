#pragma once
// The file dialogs of the waveform CSV files: the open dialog with the reading (and its message
// when the file cannot be read), and the save dialog of the exports.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "document/WaveCsv.h"

class QWidget;

// From this size on, a wave CSV file is read on a worker (a few milliseconds below it).
inline constexpr std::uintmax_t kWaveCsvWorkerBytes = 1u << 20;

// Asks for a CSV file and reads it (name, time step, samples appended). False when the dialog
// was cancelled or the file could not be read (the reason is shown, OK button, no icon); the
// outputs are then unchanged. `skipped` gets the number of data lines that held no sample,
// `partly` the data lines read only in part. `samplesCopy`, when given, gets a second copy of
// the samples (for the grid that shows them), made with the read.
// The wait cursor is up while the file is read; a file of kWaveCsvWorkerBytes or more is read
// on a worker behind the dialog "波形データの読込中です。", the window painting meanwhile, and
// the copy is made there too.
bool ReadWaveCsv(QWidget* parent, std::string& name, double& timeStep, std::vector<double>& samples,
                 std::size_t* skipped = nullptr, CPartlyReadLines* partly = nullptr,
                 std::vector<double>* samplesCopy = nullptr);

// After a CSV file was taken in: tells, in one message, how many of its lines were passed
// over and which were read only in part (nothing when neither).
void TellSkippedCsvLines(std::size_t skipped, QWidget* parent = nullptr, const CPartlyReadLines& partly = {});

// A name that goes into the first line of a CSV file ("name, time step, 1") is checked where
// it is typed. A comma would end the name there: CsvNameCommaWarning is the warning for a
// name that holds one (empty for any other), and RefuseCsvNameComma shows it and returns true
// for such a name (a box left with it refuses it through CExpEdit::RefuseEntry). Characters that CP932 lacks are kept in the project but written
// to a CSV file as "?": TellCsvMissingCharacters says which, once the name is taken and
// before an export (nothing when CP932 holds them all). `label` names the name ("地震波形名").
QString CsvNameCommaWarning(const QString& name, const QString& label);
bool RefuseCsvNameComma(const QString& name, const QString& label, QWidget* parent = nullptr);
void TellCsvMissingCharacters(const QString& name, const QString& label, QWidget* parent = nullptr);

// The files an export writes for a chosen path, given as its base and extension.
using CsvOutputFiles = std::function<std::vector<std::string>(const std::string& basePath, const std::string& extension)>;

// Asks for an output file (asking before replacing one), split into the path without
// extension and the extension with its dot (".csv" unless the user typed another); both
// empty when cancelled. With `outputs`, the question before replacing names every one of
// those files that exists, in one question.
void AskCsvOutputPath(std::string& basePath, std::string& extension, QWidget* parent = nullptr,
                      const CsvOutputFiles& outputs = {});
// The split itself: "/data/result.csv" -> "/data/result" and ".csv"; a name without
// extension keeps it whole with an empty extension.
void SplitOutputPath(const std::string& path, std::string& basePath, std::string& extension);
