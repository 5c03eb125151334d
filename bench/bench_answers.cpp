// Reads J-SHIS answers and system tables of about 30 MB, each of one shape that a broken or
// hostile server, or a mistyped file, can give, and tells what each cost. Each shape runs in
// a process of its own, so that its peak resident size is its own:
//   shape  input_bytes  ms  peak_rss_bytes  peak/input  outcome
// With a shape name (and optionally megabytes) as arguments it reads just that one, for a
// measurement from outside (`/usr/bin/time -v bench_answers model-polygons`).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/HostileJshisAnswers.h"

#include "document/FaultRecord.h"
#include "document/SystemTables.h"
#include "document/WaveCsv.h"
#include "site/JshisQuery.h"

namespace {

using zentrel_test::kLeastSegment;
using zentrel_test::kModelHead;
using zentrel_test::kSearchHead;
using zentrel_test::Repeated;

std::string EmojiFaults(std::size_t bytes)
{
    // As many faults as a ranking may hold, their names all characters CP932 lacks.
    const std::string name = zentrel_test::NameCp932Lacks(bytes / kMaxSearchAnswerFaults / 4 * 4);
    return zentrel_test::FullRanking(zentrel_test::SearchFault(name, {"1", "F", "1", "7", "5", "0"}));
}

struct Shape {
    const char* name;
    // Builds the input; returns what reading it gave.
    std::function<std::string(std::size_t bytes)> make;
    std::function<std::string(std::string input)> read;
};

std::string ReadSearch(std::string text)
{
    CJshisQuery query;
    query.ScenarioCode = "C";
    std::vector<CFaultRecord> faults;
    JobMessages messages;
    const bool ok = query.ReadSearchAnswer(text, faults, messages);
    return ok ? "read, " + std::to_string(faults.size()) + " faults" : "refused";
}

std::string ReadModel(std::string text)
{
    CJshisQuery query;
    CFaultRecord fault;
    bool usable = true;
    JobMessages messages;
    const bool ok = query.ReadFaultModelAnswer("u", text, fault, usable, messages);
    return ok ? "read, " + std::to_string(fault.SegmentEarthquakeTypes.size()) + " segments" : "refused";
}

std::filesystem::path TableFile()
{
    return std::filesystem::temp_directory_path() / ("zentrel-bench-answers-" + std::to_string(::getpid()) + ".csv");
}

// Writes the input to a file and lets it go: a file reader's cost is what it holds itself.
std::filesystem::path WriteFile(std::string text)
{
    const std::filesystem::path file = TableFile();
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

std::string ReadFaultTable(std::string text)
{
    const std::filesystem::path file = WriteFile(std::move(text));
    std::vector<CFaultDataRow> rows;
    const CTableResult r = ReadFaultDataTable(file.string(), rows);
    std::filesystem::remove(file);
    return r.ok ? "read, " + std::to_string(rows.size()) + " rows" : "refused";
}

std::string ReadWave(std::string text)
{
    const std::filesystem::path file = WriteFile(std::move(text));
    std::string name;
    double step = 0.0;
    std::vector<double> samples;
    const bool ok = ReadWaveCsv(file.string(), name, step, samples);
    std::filesystem::remove(file);
    return ok ? "read, name of " + std::to_string(name.size()) + " bytes" : "refused";
}

std::string FaultRows(const std::string& nameByte, std::size_t bytes)
{
    // Rows just long enough to be taken as rows, their names of one kind of byte.
    const std::string line = "C," + std::string(60, nameByte[0]) + ",0\r\n";
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() + line.size() <= bytes) text += line;
    return text;
}

const std::vector<Shape>& Shapes()
{
    static const std::vector<Shape> shapes = {
        {"search-root-objects", [](std::size_t n) { return Repeated("[", "{}", "]", n); }, ReadSearch},
        {"search-root-texts", [](std::size_t n) { return Repeated("[", "\"\"", "]", n); }, ReadSearch},
        {"search-root-nested", [](std::size_t n) { return zentrel_test::NestedSideBySide(30, n); }, ReadSearch},
        {"search-root-arrays", [](std::size_t n) { return Repeated("[", "[]", "]", n); }, ReadSearch},
        {"search-root-numbers", [](std::size_t n) { return Repeated("[", "0", "]", n); }, ReadSearch},
        {"search-fault-objects", [](std::size_t n) { return Repeated(kSearchHead, "{}", "]}", n); }, ReadSearch},
        {"search-emoji-names", EmojiFaults, ReadSearch},
        {"model-feature-objects", [](std::size_t n) { return Repeated(kModelHead, "{}", "]}", n); }, ReadModel},
        {"model-polygons", [](std::size_t n) { return Repeated(kModelHead, kLeastSegment, "]}", n); }, ReadModel},
        {"faultdata-kana", [](std::size_t n) { return FaultRows("\xB1", n); }, ReadFaultTable},
        {"faultdata-invalid", [](std::size_t n) { return FaultRows("\xFF", n); }, ReadFaultTable},
        {"wave-invalid-header", [](std::size_t n) { return std::string(n, '\xFF') + ",0.01\r\n0,1\r\n"; }, ReadWave},
    };
    return shapes;
}

const Shape* Find(const char* name)
{
    for (const Shape& s : Shapes())
        if (std::strcmp(s.name, name) == 0) return &s;
    return nullptr;
}

// Reads one shape in this process; prints "input_bytes ms outcome".
int RunOne(const Shape& shape, std::size_t bytes)
{
    std::string input = shape.make(bytes);
    const std::size_t size = input.size();
    const auto t0 = std::chrono::steady_clock::now();
    const std::string outcome = shape.read(std::move(input));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-22s %10zu %9.0f  %s\n", shape.name, size, ms, outcome.c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 30;
    const std::size_t bytes = megabytes << 20;
    if (argc > 1) {
        const Shape* shape = Find(argv[1]);
        if (!shape) {
            std::fprintf(stderr, "unknown shape %s\n", argv[1]);
            return 2;
        }
        return RunOne(*shape, bytes);
    }
    std::printf("%-22s %10s %9s  %s / peak resident bytes (x input)\n", "shape", "bytes", "ms", "outcome");
    for (const Shape& shape : Shapes()) {
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) std::_Exit(RunOne(shape, bytes));
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
        std::printf("%-22s %10s %9s  peak %.0f MB (%.1fx)\n", "", "", "", peak / 1e6, peak / static_cast<double>(bytes));
    }
    return 0;
}
