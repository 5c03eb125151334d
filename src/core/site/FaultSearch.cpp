#include "site/FaultSearch.h"

#include <algorithm>
#include <cmath>

#include "compute/FaultGeometry.h"
#include "document/TessvanDoc.h"
#include "platform/Numbers.h"
#include "site/Projection.h"

namespace {

struct PlanePoint {
    double Easting = 0.0;   // km
    double Northing = 0.0;  // km
};

PlanePoint ToPlane(int zone, double latitude, double longitude)
{
    double northing = 0.0, easting = 0.0;
    LatLonToPlaneRect(northing, easting, zone, latitude, longitude);
    return {easting / 1000.0, northing / 1000.0};
}

// A probability as a percentage with one decimal; "-" stays.
std::string Percent(const std::string& text)
{
    if (text == "-") return text;
    return zplat::FormatFixed(100.0 * LeadingNumber(text), 1);
}

struct FaultGroup {
    std::string Code;
    std::string Name;
    double Distance = 0.0;
    std::vector<int> SegmentIndexes;
};

void SearchRanking(FaultSearchJob& job, int zone, const PlanePoint& site)
{
    if (!job.Query.SearchFaults(job.Faults, job.Messages)) {
        job.Outcome = FaultSearchOutcome::SearchFailed;
        return;
    }
    for (std::size_t i = 0; i < job.Faults.size();) {
        bool usable = true;
        CFaultRecord& fault = job.Faults[i];
        const std::string code = fault.Code;
        job.Query.FetchFaultModel(code, fault, usable, job.Messages);
        if (usable) {
            ++i;
            continue;
        }
        job.Faults.erase(job.Faults.begin() + static_cast<std::ptrdiff_t>(i));
        for (std::size_t k = i; k < job.Faults.size(); ++k) job.Faults[k].Rank = std::to_string(k + 1);
    }
    for (CFaultRecord& fault : job.Faults) {
        fault.Magnitude = FormatFaultMagnitude(fault.Magnitude);
        fault.I45Ps = Percent(fault.I45Ps);
        fault.I50Ps = Percent(fault.I50Ps);
        fault.I55Ps = Percent(fault.I55Ps);
        fault.I60Ps = Percent(fault.I60Ps);
        ComputeFaultDistances(fault, zone, site.Easting, site.Northing);
    }
    job.Outcome = FaultSearchOutcome::Done;
    job.Succeeded = true;
}

void SearchRange(FaultSearchJob& job, int zone, const PlanePoint& site)
{
    std::vector<FaultGroup> groups;
    for (const CFaultDataRow& row : job.FaultDataRows) {
        const PlanePoint p = ToPlane(zone, row.Latitude, row.Longitude);
        const double d = std::sqrt((p.Easting - site.Easting) * (p.Easting - site.Easting) +
                                   (p.Northing - site.Northing) * (p.Northing - site.Northing));
        if (!(job.FaultSearchRange >= d)) continue;
        // Consecutive rows in range with the same code are one fault.
        if (groups.empty() || groups.back().Code != row.Code) groups.push_back({row.Code, row.Name, d, {}});
        groups.back().SegmentIndexes.push_back(row.SegmentIndex);
    }
    if (groups.empty()) {
        job.Messages.push_back({"指定された現場位置の主要断層データはありません。", JobMessageIcon::Information});
        job.Outcome = FaultSearchOutcome::NoFaultInRange;
        return;
    }
    // Nearest first; groups at the same distance keep the table's order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const FaultGroup& a, const FaultGroup& b) { return a.Distance < b.Distance; });

    for (const FaultGroup& group : groups) {
        CFaultRecord& fault = job.Faults.emplace_back();
        fault.Code = group.Code;
        fault.Name = group.Name;
        bool usable = true;
        job.Query.FetchFaultModel(group.Code, fault, usable, job.Messages);
    }
    for (std::size_t i = 0; i < job.Faults.size(); ++i) {
        CFaultRecord& fault = job.Faults[i];
        fault.Magnitude = FormatFaultMagnitude(fault.Magu);
        ComputeFaultDistances(fault, zone, site.Easting, site.Northing);
        if (groups[i].SegmentIndexes.size() > 1 && fault.SegmentCount > 0) {
            SelectFaultSegments(fault, groups[i].SegmentIndexes);
            // One (empty) curve entry per remaining segment.
            for (auto* curves : {&fault.ShortestSpectrumPeriods, &fault.ShortestSpectrumValues,
                                 &fault.EquivalentSpectrumPeriods, &fault.EquivalentSpectrumValues})
                curves->assign(static_cast<std::size_t>(std::max(0, fault.SegmentCount)), {});
        }
    }
    job.Outcome = FaultSearchOutcome::Done;
    job.Succeeded = true;
}

}  // namespace

void ComputeFaultDistances(CFaultRecord& fault, int zone, double siteEasting, double siteNorthing)
{
    const std::size_t points = std::max(fault.SegmentLatitudes.size(), fault.SegmentLongitudes.size());
    std::vector<double> eastings, northings;
    eastings.reserve(points);
    northings.reserve(points);
    for (std::size_t j = 0; j < points; ++j) {
        const double lat = j < fault.SegmentLatitudes.size() ? LeadingNumber(fault.SegmentLatitudes[j]) : 0.0;
        const double lon = j < fault.SegmentLongitudes.size() ? LeadingNumber(fault.SegmentLongitudes[j]) : 0.0;
        const PlanePoint p = ToPlane(zone, lat, lon);
        eastings.push_back(p.Easting);
        northings.push_back(p.Northing);
    }
    std::vector<double> depths, lengths, widths, dips, strikes;
    GetFaultSegmentGeometry(fault, depths, lengths, widths, dips, strikes);
    fault.SegmentCenterDepths = CalcSegmentCenterDepth(depths, widths, dips);
    fault.SegmentShortestDistances =
        CalcShortestDistance(strikes, dips, widths, lengths, depths, eastings, northings, siteEasting, siteNorthing);
    fault.SegmentEquivalentDistances = CalcEquivalentHypocentralDistance(strikes, dips, widths, lengths, depths,
                                                                         eastings, northings, siteEasting, siteNorthing);
    const std::size_t segments = static_cast<std::size_t>(std::max(0, fault.SegmentCount));
    for (auto* curves : {&fault.ShortestSpectrumPeriods, &fault.ShortestSpectrumValues,
                         &fault.EquivalentSpectrumPeriods, &fault.EquivalentSpectrumValues})
        curves->assign(segments, {});
}

void SelectFaultSegments(CFaultRecord& fault, const std::vector<int>& segmentIndexes)
{
    std::ptrdiff_t cursor = static_cast<std::ptrdiff_t>(segmentIndexes.size()) - 1;
    for (int q = fault.SegmentCount - 1; q >= 0; --q) {
        if (cursor >= 0 && segmentIndexes[static_cast<std::size_t>(cursor)] == q)
            --cursor;
        else
            fault.RemoveSegment(q);
    }
}

void FaultFetchThreadProc(FaultSearchJob& job, const std::function<void()>& done)
{
    job.Faults.clear();
    job.Messages.clear();
    job.Succeeded = false;
    try {
        const int zone = GetPlaneRectZoneNumber(job.PlaneRectZoneName);
        if (zone == -1) {
            job.Messages.push_back(
                {"平面直角座標系番号の指定が間違っています。「現場設定」で指定して下さい。", JobMessageIcon::Error});
            job.Outcome = FaultSearchOutcome::ZoneInvalid;
        } else {
            const PlanePoint site = ToPlane(zone, job.SiteLatitude, job.SiteLongitude);
            if (job.FaultSearchMode == 0)
                SearchRanking(job, zone, site);
            else
                SearchRange(job, zone, site);
        }
    } catch (...) {  // out of memory: the search ends like a failed one
        job.Messages.push_back({"断層データの取得中にエラーが発生しました。", JobMessageIcon::Error});
        job.Outcome = FaultSearchOutcome::SearchFailed;
        job.Succeeded = false;
    }
    if (!job.Succeeded) job.Faults.clear();
    if (done) done();
}

FaultSearchJob MakeFaultSearchJob(const CTessvanDoc& doc, int mode, double range)
{
    FaultSearchJob job;
    job.PlaneRectZoneName = doc.PlaneRectZoneName;
    job.SiteLatitude = doc.SiteLatitudeDegrees + doc.SiteLatitudeMinutes / 60.0 + doc.SiteLatitudeSeconds / 3600.0;
    job.SiteLongitude = doc.SiteLongitudeDegrees + doc.SiteLongitudeMinutes / 60.0 + doc.SiteLongitudeSeconds / 3600.0;
    job.Query.Latitude = job.SiteLatitude;
    job.Query.Longitude = job.SiteLongitude;
    job.Query.IntensityThresholdIndex = doc.IntensityThresholdIndex;
    job.Query.EvaluationParameter = doc.EvaluationParameter;
    job.Query.ScenarioIndex = doc.ScenarioIndex;
    job.Query.SearchVersionIndex = doc.SearchVersionIndex;
    job.Query.ModelVersionIndex = doc.ModelVersionIndex;
    job.Query.CaseIndex = doc.CaseIndex;
    job.Query.PeriodIndex = doc.PeriodIndex;
    job.FaultSearchMode = mode;
    job.FaultSearchRange = range;
    job.FaultDataRows = doc.FaultDataRows;
    return job;
}

void ApplyFaultSearchOutcome(CTessvanDoc& doc, FaultSearchJob& job)
{
    switch (job.Outcome) {
    case FaultSearchOutcome::ZoneInvalid:
        break;
    case FaultSearchOutcome::SearchFailed:
    case FaultSearchOutcome::NoFaultInRange:
        doc.ClearFaultRecords();
        break;
    case FaultSearchOutcome::Done:
        doc.FaultRecords = std::move(job.Faults);
        job.Faults.clear();
        doc.SetModifiedFlag(true);
        break;
    }
}
