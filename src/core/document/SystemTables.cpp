#include "document/SystemTables.h"

#include <algorithm>
#include <system_error>
#include <type_traits>

#include "document/WaveCsv.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace fs = std::filesystem;

namespace {

struct CRequiredFolder {
    const char* folder;
    std::vector<const char*> files;
};

const CRequiredFolder kLowSpec{"LowSpec", {"h17.csv", "h20_v.csv", "h20_h.csv"}};
const CRequiredFolder kDamCoef{"DamCoef", {"H20_Ehd_H.csv", "H20_Ehd_V.csv", "H20_MinDis_H.csv", "H20_MinDis_V.csv"}};
const CRequiredFolder kSystemData{"SystemData", {"keiarea.csv", "FaultData.csv"}};

constexpr const char* kFaultDataName = "FaultData.csv";

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

bool HasCsvExtension(const std::string& name)
{
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return ext == ".csv";
}

CTableResult FindFiles(const fs::path& programFolder, const CRequiredFolder& required, std::vector<std::string>& paths)
{
    const auto listed = ListCsvFiles(programFolder / required.folder);
    std::vector<std::string> names;
    names.reserve(listed.size());
    for (const auto& p : listed) names.push_back(FileNameOf(p));
    paths.insert(paths.end(), listed.begin(), listed.end());

    for (const char* file : required.files) {
        if (std::find(names.begin(), names.end(), file) != names.end()) continue;
        // The fault table is named alone, every other file with its folder.
        if (std::string(file) == kFaultDataName) return CTableResult::Missing(file);
        return CTableResult::Missing(std::string(required.folder) + "\\" + file);
    }
    return {};
}

CTableResult CannotOpen(const std::string& path) { return CTableResult::Broken(path + "を開けません。（読み取りオープン）"); }

// The data lines of a table: every line from `firstLine` (counting from 0) on that is not
// blank. A blank line is no row, wherever it stands. `row` takes the line and its line number
// in the file (1 = line 1).
template <class RowFunction>
void ForEachDataLine(std::string_view bytes, std::size_t firstLine, RowFunction&& row)
{
    std::size_t index = 0;
    zplat::ForEachLine(bytes, [&](std::string_view line) {
        if (index++ >= firstLine && !IsBlankCsvLine(line)) row(line, index);
    });
}

// The note of a file some of whose lines were read only in part. A table makes a row of
// every data line, of what it could read from the line's start; any text left after that is
// what went unread.
std::string PartlyReadNote(const std::string& path, const CPartlyReadLines& lines)
{
    if (lines.Count == 0) return {};
    return path + "\n" + PartlyReadLinesMessage(lines, "読み取れない文字を含む行");
}

// The first `count` lines of the text (fewer when it has fewer), split as ForEachLine does.
std::vector<std::string_view> LeadingLines(std::string_view bytes, std::size_t count)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (lines.size() < count && start < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::size_t stop = end;
        if (end < bytes.size() && stop > start && bytes[stop - 1] == '\r') --stop;
        lines.push_back(bytes.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

// How many rows the table's data lines make; false when they would take more memory than
// the file allows (`rowBytes(line)` for each).
template <class RowBytes>
bool CountRows(std::string_view bytes, std::size_t firstLine, RowBytes&& rowBytes, std::size_t& rows)
{
    rows = 0;
    double memory = 0.0;
    ForEachDataLine(bytes, firstLine, [&](std::string_view line, std::size_t) {
        ++rows;
        memory += static_cast<double>(rowBytes(line));
    });
    return zplat::FitsTableMemory(bytes.size(), memory);
}

bool CountRows(std::string_view bytes, std::size_t firstLine, std::size_t rowBytes, std::size_t& rows)
{
    return CountRows(bytes, firstLine, [rowBytes](std::string_view) { return rowBytes; }, rows);
}

CTableResult TooManyRows(const std::string& path) { return CTableResult::Broken(path + "のデータ行が正しくありません。"); }

// Text of a field of "FaultData.csv" in the manner of "%[^,]": everything up to the next
// comma, at least one character. `pos` moves past the text.
bool ScanText(const std::string& line, std::size_t& pos, std::string& text)
{
    const std::size_t end = std::min(line.find(',', pos), line.size());
    if (end == pos) return false;
    text = line.substr(pos, end - pos);
    pos = end;
    return true;
}

// The literal ',' followed by any blanks (", " in a scanf format).
bool ScanCommaAndBlanks(const std::string& line, std::size_t& pos)
{
    if (pos >= line.size() || line[pos] != ',') return false;
    ++pos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    return true;
}

// One row of "FaultData.csv": "%[^,], %[^,], %ld,%lf,...,%lf" (fourteen numbers). Fields
// that cannot be read keep the values of a new row (empty text, 0, 0.0). `partly` is set
// when the line holds more than blanks after the last field that could be read.
CFaultDataRow ParseFaultDataLine(const std::string& line, bool& partly)
{
    CFaultDataRow row;
    std::vector<double> numbers;
    std::size_t pos = 0;
    std::size_t read = 0;  // after the last field read
    std::string code;
    std::string name;
    if (ScanText(line, pos, code)) {
        row.Code = code;
        read = pos;
        if (ScanCommaAndBlanks(line, pos) && ScanText(line, pos, name)) {
            row.Name = name;
            read = pos;
            int index = 0;
            std::size_t used = 0;
            if (ScanCommaAndBlanks(line, pos) && zplat::ParseInt(std::string_view(line).substr(pos), index, &used)) {
                row.SegmentIndex = index;
                pos += used;
                read = pos;
                if (pos < line.size() && line[pos] == ',' &&
                    zplat::ScanCommaNumbers(std::string_view(line).substr(pos + 1), 14, numbers, &used) > 0)
                    read = pos + 1 + used;
            }
        }
    }
    partly = HoldsMoreAfter(line, read);
    numbers.resize(14, 0.0);
    for (int k = 0; k < 4; ++k) row.AddPoint(numbers[3 * k], numbers[3 * k + 1], numbers[3 * k + 2]);
    row.Longitude = numbers[12];
    row.Latitude = numbers[13];
    return row;
}

}  // namespace

void AppendNote(std::string& notes, const std::string& note)
{
    if (note.empty()) return;
    if (!notes.empty()) notes += "\n\n";
    notes += note;
}

void CAttenuationTable::Clear()
{
    Title.clear();
    FormulaName.clear();
    Kind = 0;
    for (auto* column : Columns()) column->clear();
}

std::vector<std::vector<double>*> CAttenuationTable::Columns()
{
    return {&ColumnPeriod,  &ColumnTypeA,          &ColumnTypeB,      &ColumnTypeC,
            &ColumnTypeD,   &ColumnMagnitude,      &ColumnMagnitudeSquare, &ColumnDepth,
            &ColumnDistance, &ColumnDepthDistance, &ColumnConstant,   &ColumnNearSource};
}

std::vector<std::string> ListCsvFiles(const fs::path& folder)
{
    std::vector<std::string> paths;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!HasCsvExtension(name)) continue;
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        paths.push_back(it->path().string());
    }
    std::sort(paths.begin(), paths.end(),
              [](const std::string& a, const std::string& b) { return FileNameOf(a) < FileNameOf(b); });
    return paths;
}

CTableResult FindLowSpecFiles(const fs::path& programFolder, std::vector<std::string>& paths)
{
    return FindFiles(programFolder, kLowSpec, paths);
}

CTableResult FindDamCoefFiles(const fs::path& programFolder, std::vector<std::string>& paths)
{
    return FindFiles(programFolder, kDamCoef, paths);
}

CTableResult FindSystemDataFiles(const fs::path& programFolder, std::vector<std::string>& paths)
{
    return FindFiles(programFolder, kSystemData, paths);
}

CTableResult CheckSystemFiles(const fs::path& programFolder)
{
    std::vector<std::string> paths;
    for (auto find : {FindLowSpecFiles, FindDamCoefFiles, FindSystemDataFiles}) {
        CTableResult r = find(programFolder, paths);
        if (!r.ok) return r;
    }
    return {};
}

CTableResult ReadAttenuationTable(const std::string& path, CAttenuationTable& table)
{
    table.Clear();
    std::string bytes;
    if (!zplat::ReadRegularFile(path, bytes)) return CannotOpen(path);
    const std::vector<std::string_view> head = LeadingLines(bytes, 4);
    std::string formula;
    if (head.empty() || !zplat::Cp932ToUtf8(head[0], formula) ||
        (formula != kHorizontalFormulaName && formula != kVerticalFormulaName))
        return CTableResult::Broken(path + "の1行目が正しい文字列ではありません。");
    int kind = -1;
    if (head.size() < 2 || !zplat::ParseInt(head[1], kind) || (kind != 0 && kind != 1))
        return CTableResult::Broken(path + "の2行目に正しい数値与えられていません。");

    const auto columns = table.Columns();
    std::size_t rows = 0;
    if (!CountRows(bytes, 4, columns.size() * sizeof(double), rows)) return TooManyRows(path);
    for (auto* column : columns) column->reserve(rows);
    // Line 4 holds the column headings; every further line that is not blank is a row, a
    // short one too.
    std::vector<double> numbers;
    std::size_t used = 0;
    CPartlyReadLines partly;
    ForEachDataLine(bytes, 4, [&](std::string_view line, std::size_t lineNumber) {
        zplat::ScanCommaNumbers(line, columns.size(), numbers, &used);
        if (HoldsMoreAfter(line, used)) partly.Add(lineNumber);
        numbers.resize(columns.size(), 0.0);
        for (std::size_t c = 0; c < columns.size(); ++c) columns[c]->push_back(numbers[c]);
    });
    table.FormulaName = formula;
    table.Kind = kind;
    if (head.size() > 2) table.Title = zplat::Cp932ToUtf8Lossy(head[2]);
    return CTableResult::Read(PartlyReadNote(path, partly));
}

CTableResult ReadFaultDataTable(const std::string& path, std::vector<CFaultDataRow>& rows)
{
    std::string bytes;
    if (!zplat::ReadRegularFile(path, bytes)) return CannotOpen(path);
    // A row, its three corner vectors of four values and its two texts, the code and the name:
    // the bytes before the line's second comma, each of which may become three in UTF-8 (a
    // single-byte kana, or a byte that is no CP932 and becomes U+FFFD).
    constexpr std::size_t kRowBytes = sizeof(CFaultDataRow) + 3 * (4 * sizeof(double) + 16) + 2 * 16;
    const auto rowBytes = [](std::string_view line) {
        const std::size_t first = line.find(',');
        const std::size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
        return kRowBytes + 3 * std::min(second, line.size());
    };
    std::size_t count = 0;
    if (!CountRows(bytes, 0, rowBytes, count)) return TooManyRows(path);
    rows.reserve(rows.size() + count);
    zplat::CCp932Decoder decoder;
    CPartlyReadLines partly;
    bool part = false;
    ForEachDataLine(bytes, 0, [&](std::string_view line, std::size_t lineNumber) {
        rows.push_back(ParseFaultDataLine(decoder.ToUtf8Lossy(line), part));
        if (part) partly.Add(lineNumber);
    });
    return CTableResult::Read(PartlyReadNote(path, partly));
}

CTableResult ReadLowerLimitSpectrum(const std::string& path, std::string& name, std::vector<double>& periods,
                                    std::vector<double>& values)
{
    std::string bytes;
    if (!zplat::ReadRegularFile(path, bytes)) return CannotOpen(path);
    std::size_t rows = 0;
    if (!CountRows(bytes, 1, 2 * sizeof(double), rows)) return TooManyRows(path);
    name.clear();
    periods.clear();
    values.clear();
    const std::vector<std::string_view> head = LeadingLines(bytes, 1);
    if (!head.empty()) name = zplat::Cp932ToUtf8Lossy(head[0]);
    periods.reserve(rows);
    values.reserve(rows);
    std::vector<double> numbers;
    std::size_t used = 0;
    CPartlyReadLines partly;
    ForEachDataLine(bytes, 1, [&](std::string_view line, std::size_t lineNumber) {
        zplat::ScanCommaNumbers(line, 2, numbers, &used);
        if (HoldsMoreAfter(line, used)) partly.Add(lineNumber);
        numbers.resize(2, 0.0);
        periods.push_back(numbers[0]);
        values.push_back(numbers[1]);
    });
    return CTableResult::Read(PartlyReadNote(path, partly));
}

CTableResult LoadAttenuationTables(const fs::path& programFolder, std::vector<CAttenuationTable>& tables)
{
    std::vector<std::string> paths;
    CTableResult r = FindDamCoefFiles(programFolder, paths);
    if (!r.ok) return r;
    std::vector<CAttenuationTable> read;
    std::string notes;
    for (const auto& path : paths) {
        read.emplace_back();
        r = ReadAttenuationTable(path, read.back());
        if (!r.ok) return r;
        AppendNote(notes, r.note);
    }
    tables = std::move(read);
    return CTableResult::Read(std::move(notes));
}

CTableResult LoadFaultDataRows(const fs::path& programFolder, std::vector<CFaultDataRow>& rows)
{
    std::vector<std::string> paths;
    CTableResult r = FindSystemDataFiles(programFolder, paths);
    if (!r.ok) return r;
    std::vector<CFaultDataRow> read;
    std::string notes;
    for (const auto& path : paths) {
        if (FileNameOf(path).find(kFaultDataName) == std::string::npos) continue;
        r = ReadFaultDataTable(path, read);
        if (!r.ok) return r;
        AppendNote(notes, r.note);
    }
    rows = std::move(read);
    return CTableResult::Read(std::move(notes));
}

std::vector<std::string> OrderLowerLimitPaths(const std::vector<std::string>& paths)
{
    std::vector<std::string> rest = paths;
    std::vector<std::string> ordered;
    for (const char* wanted : {"h20_h.csv", "h20_v.csv", "h17.csv"}) {
        auto it = std::find_if(rest.begin(), rest.end(), [&](const std::string& p) { return FileNameOf(p) == wanted; });
        if (it == rest.end())
            it = std::find_if(rest.begin(), rest.end(),
                              [&](const std::string& p) { return FileNameOf(p).find(wanted) != std::string::npos; });
        if (it == rest.end()) continue;
        ordered.push_back(*it);
        rest.erase(it);
    }
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    return ordered;
}

CTableResult LoadLowerLimitSpectra(const fs::path& programFolder, CWaveList& spectra)
{
    std::vector<std::string> paths;
    CTableResult r = FindLowSpecFiles(programFolder, paths);
    if (!r.ok) return r;
    CWaveList read;
    std::string notes;
    for (const auto& path : OrderLowerLimitPaths(paths)) {
        std::string name;
        std::vector<double> periods;
        std::vector<double> values;
        r = ReadLowerLimitSpectrum(path, name, periods, values);
        if (!r.ok) return r;
        AppendNote(notes, r.note);
        if (!periods.empty() && periods.back() > periods.front()) {
            std::reverse(periods.begin(), periods.end());
            std::reverse(values.begin(), values.end());
        }
        read.AddSpectrum(name, periods, values);
    }
    spectra = std::move(read);
    SelectDefaultLowerLimitSpectrum(spectra);
    return CTableResult::Read(std::move(notes));
}

int SelectDefaultLowerLimitSpectrum(CWaveList& spectra)
{
    // Without a record of the default name there is nothing to choose: the selection the
    // user made stays rather than leaving no spectrum in use.
    const bool hasDefault = std::any_of(spectra.Records.begin(), spectra.Records.end(),
                                        [](const CWaveRecord& r) { return r.Name == kDefaultLowerLimitName; });
    if (!hasDefault) return static_cast<int>(spectra.Size());
    for (auto& record : spectra.Records) record.Selected = record.Name == kDefaultLowerLimitName;
    return static_cast<int>(spectra.Size());
}
