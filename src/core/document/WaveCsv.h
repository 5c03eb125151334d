#pragma once
// The CSV file of one series: a waveform (time, acceleration), a response spectrum (period,
// response acceleration) or a Fourier spectrum (period, amplitude).
//
//   line 1:  name, time step, 1
//   then:    x, y            (one line per point; CR LF written, CR LF or LF read)
//
// CP932 text; numbers in the %g form (six significant digits).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reads the file at `path`: the name (all text before the first comma of line 1), the time
// step (second field of line 1) and the second number of every further line, appended to
// `samples`; a sample that is not a finite number ("inf", "-inf", "nan") is read as a blank
// sample. A data line without two numbers separated by a comma is skipped; `skipped` gets
// how many such lines held something (blank lines are not counted). Returns false with the
// message for the user in `message` when the file cannot be opened, line 1 holds no name and
// positive time step, or no line holds a sample; the outputs are then unchanged.
bool ReadWaveCsv(const std::string& path, std::string& name, double& timeStep, std::vector<double>& samples,
                 std::string* message = nullptr, std::size_t* skipped = nullptr);

// Reads a target-spectrum file: line 1 the name (up to the first comma), then one
// "period,value" point per line, in either order of the periods. A line that is not two
// numbers is skipped; `skipped` gets how many such lines held something. False with the
// message for the user, the outputs unchanged, when the file cannot be opened, holds no
// point, or a point's period is not a positive number (the message names its line).
bool ReadTargetSpectrumFile(const std::string& path, std::string& name, std::vector<double>& periods,
                            std::vector<double>& values, std::string& message, std::size_t* skipped = nullptr);

// Whether a line of a CSV file holds nothing but blanks.
bool IsBlankCsvLine(std::string_view line);

// Writes the series to `path`, replacing a previous file only once the new one is complete.
// False, writing nothing, when the path or the name is empty, the time step is 0 or not a
// finite number, a vector is empty, or the file cannot be written. Pairs x[i] with y[i] up
// to the shorter vector; a value that is not a finite number (a blank sample) is written as 0.
bool WriteWaveCsv(const std::string& path, const std::string& name, double timeStep, const std::vector<double>& x,
                  const std::vector<double>& y);
