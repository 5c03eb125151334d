/*
 * Runs one fault search from start to end, with the job as the only state its steps share. The
 * worker body turns the site into plane coordinates, then either walks the J-SHIS ranking or
 * groups the fault table's rows by distance. Both ways fetch a model for each fault, gather the
 * failures and compute segment distances only after the last request. Each way out sets an
 * outcome, and the faults are cleared unless the search succeeded. The document is read when the
 * job is made and written when the outcome is applied, so both belong outside the worker's run.
 */
#include "site/FaultSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "compute/FaultGeometry.h"
#include "document/TessvanDoc.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "site/Projection.h"

const char* const kJshisUnreachableMessage =
    "J-SHISから断層データを取得できませんでした。\n\nJ-SHISのサーバーに接続できないか、通信が途中で途切れました。"
    "ネットワークの接続を確認してから、もう一度取得してください。\n取得済みの断層データは変更していません。";

std::string NoFaultInRangeMessage(bool tableEmpty)
{
    std::string text = "指定された現場位置の主要断層データはありません。";
    if (!tableEmpty) return text;
    const std::filesystem::path folder = zplat::ProgramFolder();
    return text + "\n\n断層データ表 " + (folder / "SystemData" / "FaultData.csv").string() +
           " にデータがありません（空の表を配布しています）。探索範囲内の断層を取得するには、断層データ表を"
           "用意してこのファイルに置き、Zentrelを起動し直してください。表の形式と置き場所は " +
           (folder / "README.md").string() + " に記載しています。";
}

namespace {

struct PlanePoint {
    double Easting = 0.0;   // km
    double Northing = 0.0;  // km
};

PlanePoint ToPlane(int zone, double latitude, double longitude)
{
    // LatLonToPlaneRect hands back northing before easting, the reverse of PlanePoint's order. All
    // are doubles, so a mix-up would compile and only show in the distances. Dividing by 1000
    // gives the kilometres that the search range and the site position use.
    double northing = 0.0, easting = 0.0;
    LatLonToPlaneRect(northing, easting, zone, latitude, longitude);
    return {easting / 1000.0, northing / 1000.0};
}

// A probability as a percentage with one decimal; "-" stays.
std::string Percent(const std::string& text)
{
    if (text == "-") return text;
    // Must run once per value, since the result replaces the text it was read from: "0.25" becomes
    // "25.0", and a second pass would make it "2500.0".
    return zplat::FormatFixed(100.0 * LeadingNumber(text), 1);
}

struct FaultGroup {
    std::string Code;
    std::string Name;
    // In km, taken from the group's first row within range. Later rows add only their segment
    // index, so this is what the nearest-first order goes by.
    double Distance = 0.0;
    std::vector<int> SegmentIndexes;
};

// The faults whose model request failed with a message, told together at the end.
class CModelFailures {
public:
    void Add(const std::string& code, JobMessages messages)
    {
        // One error among the messages of any failed fault is enough to give the combined message
        // the error icon. This has to read the messages before they are moved away below.
        for (const JobMessage& m : messages) m_errors = m_errors || m.Icon == JobMessageIcon::Error;
        // The names stop at kFailedCodesNamed while the count goes on: with seven failures five
        // codes are kept, and TellInto sees 7 > 5 and ends the list with " ほか".
        if (m_codes.size() < kFailedCodesNamed) m_codes.push_back(code);
        if (m_count++ == 0) m_first = std::move(messages);
    }

    void TellInto(JobMessages& messages) const
    {
        if (m_count == 0) return;
        if (m_count == 1) {
            messages.insert(messages.end(), m_first.begin(), m_first.end());
            return;
        }
        std::string text = std::to_string(m_count) + "件の断層で地震活動モデル情報を取得できませんでした。\n断層コード：";
        for (std::size_t i = 0; i < m_codes.size(); ++i) text += (i ? "、" : "") + m_codes[i];
        if (m_count > m_codes.size()) text += " ほか";
        // Only the first message of the first failed fault is quoted here; with a single failure
        // all its messages were passed on as they are.
        if (!m_first.empty()) text += "\n\n" + m_first.front().Text;
        messages.push_back({text, m_errors ? JobMessageIcon::Error : JobMessageIcon::Warning});
    }

private:
    std::size_t m_count = 0;
    std::vector<std::string> m_codes;
    JobMessages m_first;
    bool m_errors = false;
};

// One fault's model; a failure's messages go to `failures`. False when J-SHIS could not be
// reached.
bool FetchModel(FaultSearchJob& job, const std::string& code, CFaultRecord& fault, bool& usable,
                CModelFailures& failures)
{
    JobMessages messages;
    job.Query.FetchFaultModel(code, fault, usable, messages);
    // The return value speaks of the connection alone. A fault whose model could not be used still
    // returns true, with `usable` and `failures` telling the rest. Messages gathered before a lost
    // connection are dropped, as the caller then reports only that.
    if (job.Query.Unreachable) return false;
    if (!messages.empty()) failures.Add(code, std::move(messages));
    return true;
}

// The search stops: what was found so far is not used, and nothing else is said.
void GiveUpUnreachable(FaultSearchJob& job)
{
    // Assigns the list instead of appending, so earlier messages vanish. Faults already fetched
    // stay in the job until FaultFetchThreadProc clears them for want of success.
    job.Messages = {{kJshisUnreachableMessage, JobMessageIcon::Error}};
    job.Outcome = FaultSearchOutcome::Unreachable;
}

void SearchRanking(FaultSearchJob& job, int zone, const PlanePoint& site)
{
    if (!job.Query.SearchFaults(job.Faults, job.Messages)) {
        if (job.Query.Unreachable)
            GiveUpUnreachable(job);
        else
            job.Outcome = FaultSearchOutcome::SearchFailed;
        return;
    }
    CModelFailures failures;
    // The index moves on only past a fault that is kept. After an erase the next fault has slid
    // into the same position and must be looked at there.
    for (std::size_t i = 0; i < job.Faults.size();) {
        bool usable = true;
        CFaultRecord& fault = job.Faults[i];
        // A copy, because the record that holds the code is itself handed over to be filled during
        // the request.
        const std::string code = fault.Code;
        if (!FetchModel(job, code, fault, usable, failures)) {
            GiveUpUnreachable(job);
            return;
        }
        if (usable) {
            ++i;
            continue;
        }
        job.Faults.erase(job.Faults.begin() + static_cast<std::ptrdiff_t>(i));
        // Closes the gap in the ranks: if the second of three faults goes, the third moves to
        // index 1 and gets rank "2". Ranks before the gap keep their text. From the erase on,
        // `fault` no longer refers to the removed record.
        for (std::size_t k = i; k < job.Faults.size(); ++k) job.Faults[k].Rank = std::to_string(k + 1);
    }
    failures.TellInto(job.Messages);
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
        // Written as a negated comparison so that a distance that is not a number is left out too.
        // A row exactly at the range counts as inside. A blank range is kBlankDouble, far below
        // zero, so it admits no row and the search ends with NoFaultInRange.
        if (!(job.FaultSearchRange >= d)) continue;
        // Consecutive rows in range with the same code are one fault.
        if (groups.empty() || groups.back().Code != row.Code) groups.push_back({row.Code, row.Name, d, {}});
        // Rows out of range were skipped before the codes are compared, so they do not split a
        // group: A, B out of range, A gives one group. With B in range the same rows give three
        // groups, and A is fetched twice.
        groups.back().SegmentIndexes.push_back(row.SegmentIndex);
    }
    if (groups.empty()) {
        job.Messages.push_back({NoFaultInRangeMessage(job.FaultDataRows.empty()), JobMessageIcon::Information});
        job.Outcome = FaultSearchOutcome::NoFaultInRange;
        return;
    }
    // Nearest first; groups at the same distance keep the table's order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const FaultGroup& a, const FaultGroup& b) { return a.Distance < b.Distance; });

    CModelFailures failures;
    for (const FaultGroup& group : groups) {
        // Faults grows in step with the sorted groups, and the loop below pairs them by index. A
        // fault found unusable therefore stays in the list here; erasing it would give later
        // faults another group's segments.
        CFaultRecord& fault = job.Faults.emplace_back();
        fault.Code = group.Code;
        fault.Name = group.Name;
        bool usable = true;
        if (!FetchModel(job, group.Code, fault, usable, failures)) {
            GiveUpUnreachable(job);
            return;
        }
    }
    failures.TellInto(job.Messages);
    for (std::size_t i = 0; i < job.Faults.size(); ++i) {
        CFaultRecord& fault = job.Faults[i];
        // These records start with just a code and a name, so the magnitude is formatted from
        // Magu, unlike in the ranking search, which formats the Magnitude it already has.
        fault.Magnitude = FormatFaultMagnitude(fault.Magu);
        ComputeFaultDistances(fault, zone, site.Easting, site.Northing);
        // Selection starts at two listed rows; a group with one row keeps the segments its model
        // came with. It follows the distance calculation, and the curve lists are sized again
        // because the segment count may have dropped.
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

// A search whose faults all came without a segment (the ranking was empty, every fault was
// unusable, no model could be read) brings nothing to show: the stored faults stay, and the
// user hears why (the models' messages, else the search's no-data message).
void KeepOnlyFaultsToShow(FaultSearchJob& job)
{
    // One fault with a segment is enough to keep the whole list, including faults that have none.
    for (const CFaultRecord& fault : job.Faults)
        if (fault.HeldSegmentCount() > 0) return;
    job.Outcome = FaultSearchOutcome::NoFaultFound;
    job.Succeeded = false;
    if (!job.Messages.empty()) return;
    if (job.FaultSearchMode == 0)
        job.Messages.push_back(
            {"指定された現場位置とAPIパラメータの断層データはありません。(メッシュ別被害地震)", JobMessageIcon::Warning});
    else
        job.Messages.push_back({NoFaultInRangeMessage(false), JobMessageIcon::Information});
}

}  // namespace

void ComputeFaultDistances(CFaultRecord& fault, int zone, double siteEasting, double siteNorthing)
{
    // The longer of the two lists sets the number of points; a coordinate missing from the shorter
    // one counts as 0.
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
    // The geometry comes out as depths, lengths, widths, dips, strikes, and the distance functions
    // take the same five in reverse order. All are vectors of double, so the compiler cannot catch
    // a swap.
    GetFaultSegmentGeometry(fault, depths, lengths, widths, dips, strikes);
    fault.SegmentCenterDepths = CalcSegmentCenterDepth(depths, widths, dips);
    fault.SegmentShortestDistances =
        CalcShortestDistance(strikes, dips, widths, lengths, depths, eastings, northings, siteEasting, siteNorthing);
    fault.SegmentEquivalentDistances = CalcEquivalentHypocentralDistance(strikes, dips, widths, lengths, depths,
                                                                         eastings, northings, siteEasting, siteNorthing);
    // A negative count is raised to 0 first, as the cast would otherwise turn it into a huge size.
    // Assigning also discards any curves the fault already held.
    const std::size_t segments = static_cast<std::size_t>(std::max(0, fault.SegmentCount));
    for (auto* curves : {&fault.ShortestSpectrumPeriods, &fault.ShortestSpectrumValues,
                         &fault.EquivalentSpectrumPeriods, &fault.EquivalentSpectrumValues})
        curves->assign(segments, {});
}

void SelectFaultSegments(CFaultRecord& fault, const std::vector<int>& segmentIndexes)
{
    // Goes down both lists together. With four segments and {1, 3} listed, 3 stays, 2 goes, 1
    // stays, 0 goes; removing from the end leaves the positions still to be visited unchanged. The
    // indexes count from 0 and must be ascending, distinct and below the segment count: an entry
    // that is never met holds the cursor, and every segment below is removed. An empty list
    // removes them all.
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
    // Outcome is not reset here, since each path below assigns it.
    job.Succeeded = false;
    const long deadlineMs = zplat::GetDefaultHttpOptions().TaskDeadlineMs;
    // One deadline covers the whole search, not each request. It is cleared first so that a job
    // run again does not keep an old one; a setting of 0 or less means no deadline.
    job.Query.Deadline.reset();
    if (deadlineMs > 0) job.Query.Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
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
        if (job.Outcome == FaultSearchOutcome::Done) KeepOnlyFaultsToShow(job);
    } catch (...) {  // out of memory: the search ends like a failed one
        job.Messages.push_back({"断層データの取得中にエラーが発生しました。", JobMessageIcon::Error});
        job.Outcome = FaultSearchOutcome::SearchFailed;
        job.Succeeded = false;
    }
    // Leaves no partial result behind, and comes before `done`, after which the worker no longer
    // touches the job.
    if (!job.Succeeded) job.Faults.clear();
    if (done) done();
}

FaultSearchJob MakeFaultSearchJob(const CTessvanDoc& doc, int mode, double range)
{
    FaultSearchJob job;
    job.PlaneRectZoneName = doc.PlaneRectZoneName;
    // Degrees, minutes and seconds become decimal degrees: 35, 30 and 36 give 35 + 0.5 + 0.01 =
    // 35.51. The query gets the same position, so the J-SHIS search and the distances start from
    // one point.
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
    if (!FaultSearchChangesFaults(job.Outcome)) return;
    doc.FaultRecords = std::move(job.Faults);
    // Call this once per search: Outcome stays Done while the job's list is now empty, so a second
    // call would replace the document's faults with nothing.
    job.Faults.clear();
    doc.SetModifiedFlag(true);
}

bool FaultSearchChangesFaults(FaultSearchOutcome outcome) { return outcome == FaultSearchOutcome::Done; }
