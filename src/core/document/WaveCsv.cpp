#include "document/WaveCsv.h"

#include <algorithm>

#include "platform/Numbers.h"
#include "platform/TextFile.h"

bool ReadWaveCsv(const std::string& path, std::string& name, double& timeStep, std::vector<double>& samples,
                 std::string* message)
{
    std::vector<std::string> lines;
    if (!zplat::ReadTextLines(path, lines)) {
        if (message) *message = path + "を開けません。（読み取りオープン）";
        return false;
    }

    // Line 1: "%[^,],%lf,%lf". The name is everything before the first comma.
    const std::string header = lines.empty() ? std::string() : zplat::Cp932ToUtf8Lossy(lines[0]);
    const std::size_t comma = header.find(',');
    double step = 0.0;
    if (comma == 0 || comma == std::string::npos || !zplat::ParseDouble(std::string_view(header).substr(comma + 1), step)) {
        if (message) *message = path + "の1行目に波形名と時間刻みがありません。";
        return false;
    }

    std::vector<double> read;
    std::vector<double> numbers;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (zplat::ScanCommaNumbers(lines[i], 2, numbers) == 2) read.push_back(numbers[1]);
    }
    name = header.substr(0, comma);
    timeStep = step;
    samples.insert(samples.end(), read.begin(), read.end());
    return true;
}

bool WriteWaveCsv(const std::string& path, const std::string& name, double timeStep, const std::vector<double>& x,
                  const std::vector<double>& y)
{
    if (path.empty() || name.empty() || timeStep == 0.0 || x.empty() || y.empty()) return false;

    std::string text = zplat::Utf8ToCp932Lossy(name);
    text += ", " + zplat::FormatG(timeStep) + ", 1\r\n";
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        text += zplat::FormatG(x[i]);
        text += ", ";
        text += zplat::FormatG(y[i]);
        text += "\r\n";
    }
    return zplat::WriteFileAtomically(path, text);
}
