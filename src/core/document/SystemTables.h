#pragma once
// The system data tables that lie beside the executable: distance-attenuation coefficients
// ("DamCoef"), the fault data table ("SystemData/FaultData.csv") and the lower-limit spectra
// ("LowSpec"). All are CP932 text, lines ending in CRLF or LF.
//
// Nothing here shows a message or ends the program: every check returns a CTableResult that
// says what to show and with which exit code the program must then end.
#include <filesystem>
#include <string>
#include <vector>

#include "document/WaveRecord.h"

// Outcome of a table check or read. When `ok` is false the caller shows `message` (OK
// button, no icon) and ends the program with `exitCode`: 0 for a missing required file,
// 1 for a file that cannot be opened or is malformed.
struct CTableResult {
    bool ok = true;
    int exitCode = 0;
    std::string message;
    // After a successful read, what the user is told about data lines read only in part
    // (more than blanks left after the fields that could be read): per file its path and
    // PartlyReadLinesMessage, one after the other; empty when every line was read whole.
    std::string note;

    static CTableResult Missing(const std::string& text) { return {false, 0, text + "がありません。", {}}; }
    static CTableResult Broken(const std::string& text) { return {false, 1, text, {}}; }
    static CTableResult Read(std::string note = {}) { return {true, 0, {}, std::move(note)}; }
};

// Adds a note to the notes gathered so far, a blank line between two (nothing for an empty one).
void AppendNote(std::string& notes, const std::string& note);

// One distance-attenuation coefficient table (one "DamCoef" file).
class CAttenuationTable {
public:
    std::string Title;        // line 3, kept but not shown
    std::string FormulaName;  // line 1: "(水平)H20ダム距離減衰" or "(鉛直)H20ダム距離減衰"
    int Kind = 0;             // line 2: 0 shortest distance, 1 equivalent hypocentral distance
    std::vector<double> ColumnPeriod;
    std::vector<double> ColumnTypeA;
    std::vector<double> ColumnTypeB;
    std::vector<double> ColumnTypeC;
    std::vector<double> ColumnTypeD;
    std::vector<double> ColumnMagnitude;
    std::vector<double> ColumnMagnitudeSquare;
    std::vector<double> ColumnDepth;
    std::vector<double> ColumnDistance;
    std::vector<double> ColumnDepthDistance;
    std::vector<double> ColumnConstant;
    std::vector<double> ColumnNearSource;

    std::string GetFormulaName() const { return FormulaName; }
    int GetKind() const { return Kind; }
    std::vector<double> GetColumnPeriod() const { return ColumnPeriod; }
    std::vector<double> GetColumnTypeA() const { return ColumnTypeA; }
    std::vector<double> GetColumnTypeB() const { return ColumnTypeB; }
    std::vector<double> GetColumnTypeC() const { return ColumnTypeC; }
    std::vector<double> GetColumnTypeD() const { return ColumnTypeD; }
    std::vector<double> GetColumnMagnitude() const { return ColumnMagnitude; }
    std::vector<double> GetColumnMagnitudeSquare() const { return ColumnMagnitudeSquare; }
    std::vector<double> GetColumnDepth() const { return ColumnDepth; }
    std::vector<double> GetColumnDistance() const { return ColumnDistance; }
    std::vector<double> GetColumnDepthDistance() const { return ColumnDepthDistance; }
    std::vector<double> GetColumnConstant() const { return ColumnConstant; }
    std::vector<double> GetColumnNearSource() const { return ColumnNearSource; }

    // Both texts empty, Kind 0, every column empty.
    void Clear();
    // The twelve columns in file order (period first).
    std::vector<std::vector<double>*> Columns();
};

// One line of "FaultData.csv": one segment of a fault.
class CFaultDataRow {
public:
    std::string Code;
    std::string Name;
    int SegmentIndex = 0;
    std::vector<double> CornerX;
    std::vector<double> CornerY;
    std::vector<double> CornerZ;
    double Longitude = 0.0;
    double Latitude = 0.0;

    void AddPoint(double x, double y, double z)
    {
        CornerX.push_back(x);
        CornerY.push_back(y);
        CornerZ.push_back(z);
    }
};

// Formula names that line 1 of a coefficient file must hold.
inline constexpr const char* kHorizontalFormulaName = "(水平)H20ダム距離減衰";
inline constexpr const char* kVerticalFormulaName = "(鉛直)H20ダム距離減衰";
// Name of the lower-limit spectrum selected in a new project.
inline constexpr const char* kDefaultLowerLimitName =
    "H20大規模地震に対するダム耐震性能照査指針（案）・同解説（水平版）";

// --- Folder listings and the required files ---------------------------------------------

// The ".csv" files of `folder` (letter case of the extension ignored, folders skipped) as
// full paths, sorted by name so that nothing depends on the file system's order. A missing
// folder lists nothing.
std::vector<std::string> ListCsvFiles(const std::filesystem::path& folder);

// Each lists its folder of the program folder into `paths` (appended) and checks its
// required files by exact, case-sensitive name. A missing one gives exit code 0 and
// "<folder>\<name>がありません。" ("FaultData.csvがありません。" for the fault table).
CTableResult FindLowSpecFiles(const std::filesystem::path& programFolder, std::vector<std::string>& paths);
CTableResult FindDamCoefFiles(const std::filesystem::path& programFolder, std::vector<std::string>& paths);
CTableResult FindSystemDataFiles(const std::filesystem::path& programFolder, std::vector<std::string>& paths);

// The start-up check: "LowSpec", "DamCoef", then "SystemData"; the first missing file wins.
CTableResult CheckSystemFiles(const std::filesystem::path& programFolder);

// --- Readers of one file ----------------------------------------------------------------
//
// A blank line is no row in any table. A file whose data lines would take many times the
// file's size in memory (lines too short to be rows) is refused like a malformed one, with
// the path followed by "のデータ行が正しくありません。" and exit code 1.

// One "DamCoef" file into `table` (cleared first). Failures give exit code 1 and the path
// followed by "を開けません。（読み取りオープン）", "の1行目が正しい文字列ではありません。" or
// "の2行目に正しい数値与えられていません。".
CTableResult ReadAttenuationTable(const std::string& path, CAttenuationTable& table);

// "FaultData.csv" from its first line on (there is no heading), rows appended to `rows`.
CTableResult ReadFaultDataTable(const std::string& path, std::vector<CFaultDataRow>& rows);

// One "LowSpec" file: line 1 the name, then "period,value" lines. Outputs are replaced.
CTableResult ReadLowerLimitSpectrum(const std::string& path, std::string& name, std::vector<double>& periods,
                                    std::vector<double>& values);

// --- Loaders of whole folders (what a new project and every load run) -------------------

// Every "DamCoef" file in listing order into `tables` (replaced only on success).
CTableResult LoadAttenuationTables(const std::filesystem::path& programFolder, std::vector<CAttenuationTable>& tables);

// The "SystemData" files whose name contains "FaultData.csv", in listing order, into `rows`
// (replaced only on success).
CTableResult LoadFaultDataRows(const std::filesystem::path& programFolder, std::vector<CFaultDataRow>& rows);

// The "LowSpec" spectra, "h20_h.csv", "h20_v.csv", "h17.csv" first and then the others in
// listing order, each with its periods made descending, into `spectra` (replaced only on
// success), then the default selection.
CTableResult LoadLowerLimitSpectra(const std::filesystem::path& programFolder, CWaveList& spectra);

// The order in which the lower-limit files are read (see LoadLowerLimitSpectra). A file
// named exactly takes its place before one whose name merely contains the required name.
std::vector<std::string> OrderLowerLimitPaths(const std::vector<std::string>& paths);

// Selects every record named kDefaultLowerLimitName and unselects all others, so that one
// spectrum is in use; with no record of that name the selection is left as it is. Returns
// the number of records in the list.
int SelectDefaultLowerLimitSpectrum(CWaveList& spectra);
