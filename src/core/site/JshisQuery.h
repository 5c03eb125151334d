#pragma once
// Client of the J-SHIS fault API: the fault search around a site ("fltsearch") and the
// activity model with the fault-plane segments of one fault ("fltinfo", GeoJSON). Every
// answer is downloaded into "j-shis.json" in the work folder and read back from there.
// Nothing here touches the document or a window: records are filled for the caller and
// every message is appended to the caller's list. Runs on the fault-search worker.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Http.h"
#include "site/JobMessage.h"

class CFaultRecord;

// Bounds of a usable answer, far beyond anything the service gives: a ranking of more
// faults, or a model whose planes would need more 2-km grid points in all (the largest
// fault planes of Japan need some tens of thousands), is not read; it is handled like an
// answer of the wrong shape, so that an odd answer cannot keep the search busy for hours.
inline constexpr std::size_t kMaxSearchAnswerFaults = 2000;
inline constexpr std::size_t kMaxFaultModelGridPoints = 2000000;
// Deepest nesting of objects and arrays in an answer (the real ones are a few levels deep: a
// model's vertex sits at the seventh). A deeper answer is refused as ill-formed before any
// value of it is built.
inline constexpr std::size_t kMaxJshisAnswerDepth = 32;

// Why a download gave no answer.
enum class JshisDownloadFailure {
    None,
    Unreachable,  // refused, timed out, connection broken: no message
    TooLarge,     // an answer longer than any the service gives: no message
    Reported,     // the working file or the address: its message is in the list
};

class CJshisQuery {
public:
    double Latitude = 0.0;   // degrees
    double Longitude = 0.0;  // degrees
    int IntensityThresholdIndex = 0;   // 0 "震度5弱" .. 3 "震度6強"
    double EvaluationParameter = 0.0;  // -1.0 .. 1.0
    int ScenarioIndex = 0;             // 0 "C", 1 "S"
    int SearchVersionIndex = 0;        // 0..13
    int ModelVersionIndex = 0;         // 0..13
    int CaseIndex = 0;                 // 0 "AVR", 1 "MAX"
    int PeriodIndex = 0;               // 0 "P_T30", 1 "P_T50"
    int IjmaValue = 0;
    std::string ScenarioCode;
    std::string SearchVersionCode;
    std::string CaseCode;
    std::string PeriodCode;
    std::string ModelVersionCode;

    // Each sets its derived field from its index, or appends its error message and returns
    // false for an index outside the table.
    bool CheckIntensityThreshold(JobMessages& messages);
    bool CheckSearchVersion(JobMessages& messages);
    bool CheckModelVersion(JobMessages& messages);
    bool CheckCase(JobMessages& messages);
    bool CheckPeriod(JobMessages& messages);

    // Display texts of the parameters; empty for an index outside its table.
    std::string GetIntensityThresholdText() const;
    std::string GetEvaluationParamText() const;  // six decimals
    std::string GetModeText() const;
    std::string GetSearchVersionText() const;
    std::string GetModelVersionText() const;
    std::string GetCaseText() const;
    std::string GetPeriodText() const;

    // Set by SearchFaults and FetchFaultModel when their request could not reach the service
    // (refused, timed out, connection broken) or the deadline passed before its answer was
    // read: they return false without a message then, and the caller tells the user once.
    bool Unreachable = false;

    // When set, every request of this query ends by then, its answer read and converted
    // included; once it has passed no request is made, the answer at hand is read no further,
    // and the query fails as if the service could not be reached (`Unreachable`).
    std::optional<std::chrono::steady_clock::time_point> Deadline;

    // Checks the parameters, runs the fault search and appends one record per fault of the
    // answer. On any failure: false, `faults` unchanged, and its message appended unless the
    // service could not be reached (`Unreachable`).
    bool SearchFaults(std::vector<CFaultRecord>& faults, JobMessages& messages);

    // The model and segments of one fault into `fault`. The caller sets `usable` to true
    // first; it comes back false when the fault cannot be used at all (a code holding "ASG",
    // a segment that is not a polygon), without a message. When the service cannot be reached
    // `Unreachable` is set, without a message. Other failures append a message and store no
    // segment.
    bool FetchFaultModel(const std::string& code, CFaultRecord& fault, bool& usable, JobMessages& messages);

    // The reading steps of the two requests, on an answer already at hand: what
    // SearchFaults and FetchFaultModel do once the answer is read, with the same results and
    // messages, `Unreachable` included. The search answer is read for ScenarioCode; `url` serves
    // the messages only. An answer is read into the records as it is parsed, never into a tree
    // of the whole text: whatever it holds, it costs a small multiple of its size.
    bool ReadSearchAnswer(const std::string& text, std::vector<CFaultRecord>& faults, JobMessages& messages);
    bool ReadFaultModelAnswer(const std::string& url, const std::string& text, CFaultRecord& fault, bool& usable,
                              JobMessages& messages);

    // Request URLs (base address of the service included), built from the checked fields.
    std::string SearchUrl() const;
    std::string FaultModelUrl(const std::string& code) const;

private:
    // DownloadJshisAnswer within `Deadline`.
    bool Download(const std::string& url, JobMessages& messages, JshisDownloadFailure& failure) const;
};

// The version code ("Y2014" ...) and display text of a map-version index; empty outside 0..13.
std::string JshisVersionCode(int index);
std::string JshisVersionText(int index);

// Downloads the URL into the working file. A network failure or an answer too long gives
// false without a message; a working file that cannot be written gives false with a
// message. `failure` (when given) tells which.
bool DownloadJshisAnswer(const std::string& url, JobMessages& messages, JshisDownloadFailure* failure = nullptr,
                         const zplat::HttpOptions& options = zplat::GetDefaultHttpOptions());
// Reads the whole working file into `text`; false with a message when it cannot be opened.
// The URL serves only the message.
bool ReadJshisAnswer(const std::string& url, std::string& text, JobMessages& messages);
