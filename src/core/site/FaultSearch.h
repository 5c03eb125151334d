#pragma once
// The fault search: the active faults around the dam site and the two distances of each of
// their segments. Runs on a worker thread on the copies held in its job and writes only the
// job; the page applies the outcome to the document after the worker has ended.
//   mode 0: the J-SHIS ranking around the site, then each fault's model and segments;
//   mode 1: the faults of the fault table within the search range, nearest first, each with
//           its model and the segments the table lists.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "document/FaultRecord.h"
#include "document/SystemTables.h"
#include "platform/Values.h"
#include "site/JobMessage.h"
#include "site/JshisQuery.h"

class CTessvanDoc;

// Only a search that brings faults replaces the document's; every other end leaves the faults
// the user had (with their spectra, earthquake types and chosen base curves) as they were.
enum class FaultSearchOutcome {
    ZoneInvalid,     // the zone is none of the nineteen
    Unreachable,     // J-SHIS could not be reached, or the search ran past its deadline
    SearchFailed,    // the ranking failed: an error or no-data answer, a malformed one
    NoFaultInRange,  // no row of the fault table lies within the search range
    NoFaultFound,    // the search ended without a fault that has a segment to show
    Done,            // the document's faults are replaced by the job's
};

struct FaultSearchJob {
    // Filled by the page.
    std::string PlaneRectZoneName;
    double SiteLatitude = 0.0;   // degrees
    double SiteLongitude = 0.0;  // degrees
    CJshisQuery Query;
    int FaultSearchMode = 0;  // 0 ranking, 1 search range
    double FaultSearchRange = kBlankDouble;  // km
    std::vector<CFaultDataRow> FaultDataRows;
    // Filled by the worker.
    std::vector<CFaultRecord> Faults;
    JobMessages Messages;
    FaultSearchOutcome Outcome = FaultSearchOutcome::SearchFailed;
    bool Succeeded = false;
};

// Said once when J-SHIS cannot be reached during a search, for the search or for any fault's
// model, or when the search runs past its deadline (zplat::HttpOptions::TaskDeadlineMs): the
// search stops there and the stored faults stay.
extern const char* const kJshisUnreachableMessage;

// The range search's message when no row lies in range; `tableEmpty` adds where the fault
// table is read from and where its installation is described.
std::string NoFaultInRangeMessage(bool tableEmpty);

// The model requests of one search that failed (an error or no-data answer, a malformed
// one) are told together: one failing fault keeps its own messages, several give one
// message with their number, the first few fault codes and the first fault's message.
inline constexpr std::size_t kFailedCodesNamed = 5;

// The worker's body: runs the search and calls `done` (when given) as its very last act, on
// every path.
void FaultFetchThreadProc(FaultSearchJob& job, const std::function<void()>& done = {});

// Site-to-segment distances of one fault (zone 1..19, site in km): centre depths, shortest
// and equivalent hypocentral distances, and one empty entry per segment in each curve list.
void ComputeFaultDistances(CFaultRecord& fault, int zone, double siteEasting, double siteNorthing);

// Keeps the segments whose positions are listed (ascending, as the fault table gives them)
// and removes the others, walking from the last segment down.
void SelectFaultSegments(CFaultRecord& fault, const std::vector<int>& segmentIndexes);

// The job of one search from the document: zone, site position in decimal degrees, the
// J-SHIS parameters, the mode and range given by the page (kBlankDouble for an empty range
// edit) and a copy of the fault table.
FaultSearchJob MakeFaultSearchJob(const CTessvanDoc& doc, int mode, double range);

// What the page does with the outcome once the worker has ended: Done replaces the document's
// faults by the job's (the document marked modified); every other outcome leaves them.
void ApplyFaultSearchOutcome(CTessvanDoc& doc, FaultSearchJob& job);

// Whether the outcome replaces the document's faults.
bool FaultSearchChangesFaults(FaultSearchOutcome outcome);
