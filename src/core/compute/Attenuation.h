#pragma once
// Dam distance-attenuation response spectra of fault segments. A formula is a pair of
// coefficient tables of one name: kind 0 for the shortest distance X, kind 1 for the
// equivalent hypocentral distance Xeq. Per table row (one period), with the segment's
// magnitude M, centre depth D and type factor F:
//   kind 0: log10(SA/F) = a M + b (M-5)^2 [M > 5] + h D - log10(X + d 10^(0.5 M)) - (e D + k) X + c
//   kind 1: log10(SA/F) = a M + b (M-6)^2 [M > 6] + h D - log10(Xeq + d)          - (e D + k) Xeq + c
#include <string>
#include <vector>

class CAttenuationTable;
class CFaultRecord;
class CTessvanDoc;

// The twelve coefficient columns of one table, in file order.
struct AttenuationCoefficients {
    std::vector<double> Period, TypeA, TypeB, TypeC, TypeD, Magnitude, MagnitudeSquare, Depth, Distance,
        DepthDistance, Constant, NearSource;
    // Rows usable by the equations: the length of the shortest column.
    std::size_t RowCount() const;
};

inline constexpr const char* kAttenuationCoefficientError = "ダム距離減衰式の係数取得においてエラーが発生しました。";

// Copies the columns of every table named `formulaName` (exact comparison) into the set of
// its kind, visiting all tables in order so that a later table replaces an earlier one of the
// same kind; a set no table matches stays empty. A matching table of a kind other than 0 or
// 1 gives false: the caller shows kAttenuationCoefficientError and ends the program (exit 1).
bool FindAttenuationCoefficients(const std::string& formulaName, const std::vector<CAttenuationTable>& tables,
                                 AttenuationCoefficients& kind1, AttenuationCoefficients& kind0);

// Reverses both vectors when the last period is greater than the first.
void ReverseIfAscending(std::vector<double>& periods, std::vector<double>& values);

// One spectrum, periods descending. Empty when the earthquake type is not exactly "A".."D",
// when the coefficients are empty, or when a row would take the logarithm of a distance
// term that is not positive or give an exponent or a value that is not finite.
void ComputeShortestDistanceSpectrum(const AttenuationCoefficients& kind0, const std::string& earthquakeType,
                                     double magnitude, double centreDepth, double distance,
                                     std::vector<double>& periods, std::vector<double>& values);
void ComputeEquivalentDistanceSpectrum(const AttenuationCoefficients& kind1, const std::string& earthquakeType,
                                       double magnitude, double centreDepth, double distance,
                                       std::vector<double>& periods, std::vector<double>& values);

// Both spectra of every segment of the fault into its four curve lists (which are made one
// entry per segment first). A segment whose type, centre depth or distance is missing gets
// empty spectra.
void ComputeFaultAttenuationSpectra(CFaultRecord& fault, const AttenuationCoefficients& kind0,
                                    const AttenuationCoefficients& kind1);

// Every fault of the list with the formula's tables. False, with nothing changed, when
// FindAttenuationCoefficients fails.
bool ComputeAttenuationSpectra(std::vector<CFaultRecord>& faults, const std::string& formulaName,
                               const std::vector<CAttenuationTable>& tables);

// Both spectra of every segment of every fault of the document with its selected formula
// (AttenuationFormulaName); the document is marked modified when a spectrum was stored.
// A matching table of another kind shows kAttenuationCoefficientError (no icon) through the
// document's shell and ends the program with exit code 1; false, nothing stored.
bool ComputeAttenuationSpectra(CTessvanDoc& doc);
