/*
 * Turns the coefficient tables of the chosen formula into two response spectra per fault segment.
 * The document overload passes its faults, formula name and tables to the list overload, which
 * gathers both coefficient sets before it touches a fault. Each fault is then worked through
 * segment by segment, and both kinds of distance go through the one equation in ComputeSpectrum
 * with different arguments. Earthquake types, centre depths and distances are read from the fault
 * record, so they have to be filled in before the call.
 */
#include "compute/Attenuation.h"

#include <algorithm>
#include <cmath>

#include "compute/FaultGeometry.h"
#include "document/FaultRecord.h"
#include "document/SystemTables.h"
#include "document/TessvanDoc.h"

namespace {

// The pointer refers into `c` and is valid only while that set lives. The match is exact, so "a"
// gives null, which ComputeSpectrum turns into an empty spectrum.
const std::vector<double>* FactorColumn(const AttenuationCoefficients& c, const std::string& type)
{
    if (type == "A") return &c.TypeA;
    if (type == "B") return &c.TypeB;
    if (type == "C") return &c.TypeC;
    if (type == "D") return &c.TypeD;
    return nullptr;
}

// Column lengths are not compared here; RowCount later limits the work to the shortest column.
AttenuationCoefficients CoefficientsOf(const CAttenuationTable& t)
{
    AttenuationCoefficients c;
    c.Period = t.ColumnPeriod;
    c.TypeA = t.ColumnTypeA;
    c.TypeB = t.ColumnTypeB;
    c.TypeC = t.ColumnTypeC;
    c.TypeD = t.ColumnTypeD;
    c.Magnitude = t.ColumnMagnitude;
    c.MagnitudeSquare = t.ColumnMagnitudeSquare;
    c.Depth = t.ColumnDepth;
    c.Distance = t.ColumnDistance;
    c.DepthDistance = t.ColumnDepthDistance;
    c.Constant = t.ColumnConstant;
    c.NearSource = t.ColumnNearSource;
    return c;
}

// Kind 0 and kind 1 differ in the magnitude of the squared term and in the near-source term.
void ComputeSpectrum(const AttenuationCoefficients& c, const std::string& type, double m, double depth,
                     double distance, double squareFrom, bool nearSourceScaled, std::vector<double>& periods,
                     std::vector<double>& values)
{
    // Cleared before the type is checked, so that an unknown type does not leave the caller's
    // previous curve in place.
    periods.clear();
    values.clear();
    const std::vector<double>* factor = FactorColumn(c, type);
    if (!factor) return;
    const std::size_t rows = c.RowCount();
    // The same for every row, so computed once: M = 6 gives 10^3, and a coefficient of 0.01 then
    // adds 10 to the distance.
    const double nearSourceScale = nearSourceScaled ? std::pow(10.0, 0.5 * m) : 1.0;
    periods.reserve(rows);
    values.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const double f = (*factor)[i];
        const double distanceTerm = distance + c.NearSource[i] * nearSourceScale;
        // The negated comparison also catches NaN, which `distanceTerm <= 0.0` would let through.
        // One bad row drops the rows already stored too, so a caller gets a whole spectrum or
        // none.
        if (!(distanceTerm > 0.0)) {  // log10 of zero, a negative or an undefined value
            periods.clear();
            values.clear();
            return;
        }
        double exponent = c.Magnitude[i] * m;
        // The condition is needed because the square is positive on both sides of the threshold.
        // With squareFrom 5, M = 7 adds 4 times the coefficient and M = 4 adds nothing.
        if (m > squareFrom) exponent += c.MagnitudeSquare[i] * (m - squareFrom) * (m - squareFrom);
        exponent += c.Depth[i] * depth - std::log10(distanceTerm) -
                    (c.DepthDistance[i] * depth + c.Distance[i]) * distance + c.Constant[i];
        const double sa = f * std::pow(10.0, exponent);
        // A term that ran out of range (a magnitude or distance far beyond reason) gives no
        // spectrum rather than a row of zeros or infinities.
        if (!std::isfinite(exponent) || !std::isfinite(sa) || !std::isfinite(c.Period[i])) {
            periods.clear();
            values.clear();
            return;
        }
        periods.push_back(c.Period[i]);
        values.push_back(sa);
    }
    ReverseIfAscending(periods, values);
}

template <class T>
bool Has(const std::vector<T>& list, std::size_t i)
{
    return i < list.size();
}

}  // namespace

// ComputeSpectrum indexes all columns with one row number and no further check, so the shortest
// column has to set the limit: lengths 20, 20 and 18 give 18.
std::size_t AttenuationCoefficients::RowCount() const
{
    std::size_t n = Period.size();
    for (const auto* col : {&TypeA, &TypeB, &TypeC, &TypeD, &Magnitude, &MagnitudeSquare, &Depth, &Distance,
                            &DepthDistance, &Constant, &NearSource})
        n = std::min(n, col->size());
    return n;
}

bool FindAttenuationCoefficients(const std::string& formulaName, const std::vector<CAttenuationTable>& tables,
                                 AttenuationCoefficients& kind1, AttenuationCoefficients& kind0)
{
    // Filled locally and handed over only at the end, so a false return leaves the caller's sets
    // as they were.
    AttenuationCoefficients found1, found0;
    for (const CAttenuationTable& t : tables) {
        // Tables of other names are passed over before their kind is looked at, so an unexpected
        // kind there does not fail the search.
        if (t.FormulaName != formulaName) continue;
        if (t.Kind == 1)
            found1 = CoefficientsOf(t);
        else if (t.Kind == 0)
            found0 = CoefficientsOf(t);
        else
            return false;
    }
    kind1 = std::move(found1);
    kind0 = std::move(found0);
    return true;
}

// Only the two ends are compared, so the list is flipped as a whole and not sorted: 0.1, 0.5, 2
// becomes 2, 0.5, 0.1. Both vectors turn together to keep each value with its period.
void ReverseIfAscending(std::vector<double>& periods, std::vector<double>& values)
{
    if (periods.empty() || !(periods.back() > periods.front())) return;
    std::reverse(periods.begin(), periods.end());
    std::reverse(values.begin(), values.end());
}

void ComputeShortestDistanceSpectrum(const AttenuationCoefficients& kind0, const std::string& earthquakeType,
                                     double magnitude, double centreDepth, double distance,
                                     std::vector<double>& periods, std::vector<double>& values)
{
    ComputeSpectrum(kind0, earthquakeType, magnitude, centreDepth, distance, 5.0, true, periods, values);
}

void ComputeEquivalentDistanceSpectrum(const AttenuationCoefficients& kind1, const std::string& earthquakeType,
                                       double magnitude, double centreDepth, double distance,
                                       std::vector<double>& periods, std::vector<double>& values)
{
    // With the threshold at 6, M = 5.5 gets no squared term here, while the shortest-distance form
    // adds 0.25 times its coefficient.
    ComputeSpectrum(kind1, earthquakeType, magnitude, centreDepth, distance, 6.0, false, periods, values);
}

void ComputeFaultAttenuationSpectra(CFaultRecord& fault, const AttenuationCoefficients& kind0,
                                    const AttenuationCoefficients& kind1)
{
    const std::size_t segments = static_cast<std::size_t>(fault.HeldSegmentCount());
    // The lists only grow; entries beyond the segment count stay as they are. The indexed writes
    // below rely on this size.
    for (auto* curves : {&fault.ShortestSpectrumPeriods, &fault.ShortestSpectrumValues,
                         &fault.EquivalentSpectrumPeriods, &fault.EquivalentSpectrumValues})
        if (curves->size() < segments) curves->resize(segments);

    const double m = LeadingNumber(fault.Magnitude);
    for (std::size_t s = 0; s < segments; ++s) {
        std::vector<double> periods, values;
        const bool known = Has(fault.SegmentEarthquakeTypes, s) && Has(fault.SegmentCenterDepths, s);
        const std::string type = known ? fault.SegmentEarthquakeTypes[s] : std::string();
        const double depth = known ? fault.SegmentCenterDepths[s] : 0.0;

        if (known && Has(fault.SegmentShortestDistances, s))
            ComputeShortestDistanceSpectrum(kind0, type, m, depth, fault.SegmentShortestDistances[s], periods, values);
        // Stored even when empty, so that a curve from an earlier run does not outlive its input.
        fault.ShortestSpectrumPeriods[s] = periods;
        fault.ShortestSpectrumValues[s] = values;

        // The vectors are reused. Without clearing them, a segment lacking its equivalent distance
        // would store its shortest-distance curve a second time.
        periods.clear();
        values.clear();
        if (known && Has(fault.SegmentEquivalentDistances, s))
            ComputeEquivalentDistanceSpectrum(kind1, type, m, depth, fault.SegmentEquivalentDistances[s], periods,
                                              values);
        fault.EquivalentSpectrumPeriods[s] = periods;
        fault.EquivalentSpectrumValues[s] = values;
    }
}

bool ComputeAttenuationSpectra(std::vector<CFaultRecord>& faults, const std::string& formulaName,
                               const std::vector<CAttenuationTable>& tables)
{
    AttenuationCoefficients kind1, kind0;
    if (!FindAttenuationCoefficients(formulaName, tables, kind1, kind0)) return false;
    for (CFaultRecord& fault : faults) ComputeFaultAttenuationSpectra(fault, kind0, kind1);
    return true;
}

bool ComputeAttenuationSpectra(CTessvanDoc& doc)
{
    if (!ComputeAttenuationSpectra(doc.FaultRecords, doc.AttenuationFormulaName, doc.AttenuationTables)) {
        // Without a shell there is no message and no program end; the caller then learns of the
        // failure from the return value alone.
        if (IDocumentShell* shell = doc.Shell()) {
            shell->ShowMessage(kAttenuationCoefficientError, EMessageIcon::None, EMessageButtons::Ok);
            shell->EndProgram(1);
        }
        return false;
    }
    // One fault with a segment is enough, since its curve entries were rewritten, even if with
    // empty spectra.
    for (const CFaultRecord& fault : doc.FaultRecords)
        if (fault.HeldSegmentCount() > 0) {
            doc.SetModifiedFlag(true);
            break;
        }
    return true;
}
