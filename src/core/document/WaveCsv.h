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

// The time steps (seconds) a wave may have: those the time-step box takes, five decimals up
// to 99.99999.
inline constexpr double kMinTimeStep = 0.00001;
inline constexpr double kMaxTimeStep = 99.99999;

// Data lines that a reader read only in part: they held more than blanks after the numbers
// the format takes from a line (a third column, or a number written with a decimal comma,
// "0,01, 1,5", which splits into more fields than the line means).
struct CPartlyReadLines {
    std::size_t Count = 0;
    std::size_t FirstLine = 0;  // line number in the file of the first one (1 = line 1)

    void Add(std::size_t lineNumber)
    {
        if (Count++ == 0) FirstLine = lineNumber;
    }
};

// The lines the readers of "number, number" lines read only in part.
inline constexpr const char* kAfterSecondNumber = "2つ目の数値より後ろにも文字がある行";

// Whether `line` holds more than blanks after its first `consumed` characters.
bool HoldsMoreAfter(std::string_view line, std::size_t consumed);

// What the user is told after a read that read some lines only in part: `which` lines
// ("…行"), how many, the first one and the likely cause; empty for none.
std::string PartlyReadLinesMessage(const CPartlyReadLines& lines, const std::string& which = kAfterSecondNumber);

// Reads the file at `path`: the name (all text before the first comma of line 1), the time
// step (second field of line 1) and the second number of every further line, appended to
// `samples`; a sample that is not a finite number ("inf", "-inf", "nan") is read as a blank
// sample. A data line without two numbers separated by a comma is skipped; `skipped` gets
// how many such lines held something (blank lines are not counted). Returns false with the
// message for the user in `message` when the file cannot be opened, line 1 holds no name and
// positive time step, the time step lies outside what the time-step box takes
// (kMinTimeStep ... kMaxTimeStep), or no line holds a sample; the outputs are then unchanged.
// `partly` gets the data lines that held more than blanks after their second number.
bool ReadWaveCsv(const std::string& path, std::string& name, double& timeStep, std::vector<double>& samples,
                 std::string* message = nullptr, std::size_t* skipped = nullptr,
                 CPartlyReadLines* partly = nullptr);

// Reads a target-spectrum file: line 1 the name (up to the first comma), then one
// "period,value" point per line, in either order of the periods. A line that is not two
// numbers is skipped; `skipped` gets how many such lines held something. False with the
// message for the user, the outputs unchanged, when the file cannot be opened, holds no
// point, or a point's period is not a positive number (the message names its line).
// `partly` gets the points whose lines held more than blanks after their second number.
bool ReadTargetSpectrumFile(const std::string& path, std::string& name, std::vector<double>& periods,
                            std::vector<double>& values, std::string& message, std::size_t* skipped = nullptr,
                            CPartlyReadLines* partly = nullptr);

// Whether a line of a CSV file holds nothing but blanks.
bool IsBlankCsvLine(std::string_view line);

// Writes the series to `path`, replacing a previous file only once the new one is complete.
// False, writing nothing, when the path or the name is empty, the time step is 0 or not a
// finite number, a vector is empty, or the file cannot be written. Pairs x[i] with y[i] up
// to the shorter vector; a value that is not a finite number (a blank sample) is written as 0.
bool WriteWaveCsv(const std::string& path, const std::string& name, double timeStep, const std::vector<double>& x,
                  const std::vector<double>& y);
