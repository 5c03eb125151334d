#include "document/WaveCsv.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"
#include "platform/TextFile.h"
#include "platform/Values.h"

bool IsBlankCsvLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

bool HoldsMoreAfter(std::string_view line, std::size_t consumed)
{
    return consumed < line.size() && !IsBlankCsvLine(line.substr(consumed));
}

std::string PartlyReadLinesMessage(const CPartlyReadLines& lines, const std::string& which)
{
    if (lines.Count == 0) return {};
    return which + "が" + std::to_string(lines.Count) + "行あり、その部分は読み取っていません（最初は" +
           std::to_string(lines.FirstLine) + "行目）。小数点にカンマ（,）を使っている可能性があります。";
}

bool ReadWaveCsv(const std::string& path, std::string& name, double& timeStep, std::vector<double>& samples,
                 std::string* message, std::size_t* skipped, CPartlyReadLines* partly)
{
    std::string bytes;
    if (!zplat::ReadRegularFile(path, bytes)) {
        if (message) *message = path + "を開けません。（読み取りオープン）";
        return false;
    }

    // Line 1: "%[^,],%lf,%lf". The name is everything before the first comma. A file without
    // that line (its first line a data line) gives no positive step and is refused rather
    // than read with a wrong step and without its first sample.
    bool first = true;
    std::string header;
    std::vector<double> read;
    // One sample per line at most: room for them all at once, so that a long record is not
    // copied again and again while it grows; but never more than the file's own size, however
    // short its lines.
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    read.reserve(std::min(lines, bytes.size() / sizeof(double) + 1));
    std::vector<double> numbers;
    std::size_t unread = 0;
    std::size_t lineNumber = 0;
    std::size_t used = 0;
    CPartlyReadLines partLines;
    zplat::ForEachLine(bytes, [&](std::string_view line) {
        ++lineNumber;
        if (first) {
            header = zplat::Cp932ToUtf8Lossy(line);
            first = false;
        } else if (zplat::ScanCommaNumbers(line, 2, numbers, &used) == 2) {
            // "inf" marks a blank sample; "nan" or "-inf" can mean nothing else, and kept as
            // they are they would be shown and searched for peaks as numbers.
            read.push_back(std::isfinite(numbers[1]) ? numbers[1] : kBlankSample);
            if (HoldsMoreAfter(line, used)) partLines.Add(lineNumber);
        } else if (!IsBlankCsvLine(line)) {
            ++unread;
        }
    });
    bytes.clear();
    bytes.shrink_to_fit();
    const std::size_t comma = header.find(',');
    double step = 0.0;
    if (comma == 0 || comma == std::string::npos ||
        !zplat::ParseDouble(std::string_view(header).substr(comma + 1), step) || !std::isfinite(step) ||
        step <= 0.0) {
        if (message) *message = path + "の1行目に波形名と時間刻みがありません。";
        return false;
    }
    // A step the time-step box would refuse makes no time axis or spectrum worth the name
    // (1e-300 s or 1e300 s overflow the oscillators of every spectrum).
    if (!(step >= kMinTimeStep && step <= kMaxTimeStep)) {
        if (message)
            *message = path + "の1行目の時間刻み（" + zplat::FormatShortest(step) +
                       "）が範囲外です。\n\n（" + zplat::FormatFixed(kMinTimeStep, 5) + " ～ " +
                       zplat::FormatFixed(kMaxTimeStep, 5) + " までの範囲で指定してください。）";
        return false;
    }
    if (read.empty()) {
        if (message) *message = path + "に読み取れる波形データがありません。";
        return false;
    }
    name = header.substr(0, comma);
    timeStep = step;
    if (samples.empty())
        samples = std::move(read);
    else
        samples.insert(samples.end(), read.begin(), read.end());
    if (skipped) *skipped = unread;
    if (partly) *partly = partLines;
    return true;
}

bool ReadTargetSpectrumFile(const std::string& path, std::string& name, std::vector<double>& periods,
                            std::vector<double>& values, std::string& message, std::size_t* skipped,
                            CPartlyReadLines* partly)
{
    std::string bytes;
    if (!zplat::ReadRegularFile(path, bytes)) {
        message = path + "を開けません。（読み取りオープン）";
        return false;
    }
    bool first = true;
    std::string header;
    std::vector<double> readPeriods, readValues;
    std::vector<double> pair;
    std::size_t unread = 0;
    std::size_t lineNumber = 0;
    std::size_t badPeriodLine = 0;  // the first line whose period is not a positive number
    std::size_t used = 0;
    CPartlyReadLines partLines;
    zplat::ForEachLine(bytes, [&](std::string_view line) {
        ++lineNumber;
        if (first) {
            header = zplat::Cp932ToUtf8Lossy(line);
            first = false;
        } else if (zplat::ScanCommaNumbers(line, 2, pair, &used) == 2) {
            if (badPeriodLine == 0 && !(std::isfinite(pair[0]) && pair[0] > 0.0)) badPeriodLine = lineNumber;
            readPeriods.push_back(pair[0]);
            readValues.push_back(pair[1]);
            if (HoldsMoreAfter(line, used)) partLines.Add(lineNumber);
        } else if (!IsBlankCsvLine(line)) {
            ++unread;
        }
    });
    // A period of 0, a negative one or one that is no number makes no spectrum: the file is
    // refused and the current target stays.
    if (badPeriodLine != 0) {
        message = path + "の" + std::to_string(badPeriodLine) + "行目の周期が正の数ではありません。";
        return false;
    }
    // Without a single point the file is no spectrum: the current target stays.
    if (readPeriods.empty()) {
        message = path + "に読み取れるスペクトルデータがありません。";
        return false;
    }
    name = header.substr(0, header.find(','));
    periods = std::move(readPeriods);
    values = std::move(readValues);
    if (skipped) *skipped = unread;
    if (partly) *partly = partLines;
    return true;
}

bool WriteWaveCsv(const std::string& path, const std::string& name, double timeStep, const std::vector<double>& x,
                  const std::vector<double>& y)
{
    if (path.empty() || name.empty() || timeStep == 0.0 || !std::isfinite(timeStep) || x.empty() || y.empty())
        return false;

    // A blank sample (+Infinity) is written as 0, as every spectrum counts it; so is any
    // other value that is not a finite number, so that no file holds "inf" or "nan".
    const auto number = [](double v) { return zplat::FormatG(SampleOrZero(v)); };
    std::string text = zplat::Utf8ToCp932Lossy(name);
    text += ", " + zplat::FormatG(timeStep) + ", 1\r\n";
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        text += number(x[i]);
        text += ", ";
        text += number(y[i]);
        text += "\r\n";
    }
    return zplat::WriteFileAtomically(path, text);
}
