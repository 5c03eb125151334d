#include "site/JshisQuery.h"

#include <array>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <system_error>
#include <limits>

#include <nlohmann/json.hpp>

#include "compute/FaultGeometry.h"
#include "document/FaultRecord.h"
#include "platform/Http.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

using Json = nlohmann::json;

struct CodeAndText {
    const char* Code;
    const char* Text;
};

constexpr std::array<CodeAndText, 14> kVersions = {{
    {"Y2014", "2014年版"},
    {"Y2013", "2013年版(モデル1)"},
    {"Y2013_M2", "2013年版(モデル2)"},
    {"Y2013_M3", "2013年版(モデル3)"},
    {"Y2012", "2012年版(モデル1)"},
    {"Y2012_M2", "2012年版(モデル2)"},
    {"Y2011", "2011年版"},
    {"Y2010", "2010年版"},
    {"Y2009", "2009年版"},
    {"Y2008", "2008年版"},
    {"Y2016", "2016年版"},
    {"Y2017", "2017年版"},
    {"Y2018", "2018年版"},
    {"Y2019", "2019年版"},
}};
constexpr std::array<CodeAndText, 2> kScenarios = {{{"C", "条件付超過確率"}, {"S", "震源断層を特定した地震予測地図"}}};
constexpr std::array<CodeAndText, 2> kCases = {{{"AVR", "平均ケース"}, {"MAX", "最大ケース"}}};
constexpr std::array<CodeAndText, 2> kPeriods = {{{"P_T30", "30年"}, {"P_T50", "50年"}}};
constexpr std::array<int, 4> kIjmaValues = {45, 50, 55, 60};
constexpr std::array<const char*, 4> kIntensityTexts = {"震度5弱", "震度5強", "震度6弱", "震度6強"};

const char* const kWorkFileName = "j-shis.json";

// The messages for an answer that is no valid answer (the model's names its request).
const char* const kSearchGrammarError = "Jsonファイルの文法エラーです。(メッシュ別被害地震)";
std::string ModelGrammarError(const std::string& url)
{
    return "Jsonファイルの文法エラーです。(地震活動モデル情報, " + url + ")";
}

template <std::size_t N>
const CodeAndText* Lookup(const std::array<CodeAndText, N>& table, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N) return nullptr;
    return &table[static_cast<std::size_t>(index)];
}

void Add(JobMessages& messages, std::string text, JobMessageIcon icon = JobMessageIcon::Error)
{
    messages.push_back({std::move(text), icon});
}

template <std::size_t N>
bool CheckCode(const std::array<CodeAndText, N>& table, int index, std::string& code, const char* message,
               JobMessages& messages)
{
    const CodeAndText* entry = Lookup(table, index);
    if (!entry) {
        Add(messages, message);
        return false;
    }
    code = entry->Code;
    return true;
}

template <std::size_t N>
std::string TextOf(const std::array<CodeAndText, N>& table, int index)
{
    const CodeAndText* entry = Lookup(table, index);
    return entry ? entry->Text : "";
}

std::filesystem::path WorkFile()
{
    const std::filesystem::path folder = zplat::WorkFolder();
    return folder.empty() ? std::filesystem::path() : folder / kWorkFileName;
}

// What of a value of an answer is kept while it is read. The answer is read into a tree of
// just what its reader looks at, never into a tree of the whole text: a member that is not
// listed is read over and dropped, so is every element of an array beyond `elements`, and a
// value of another kind than the one wanted is kept as null (which no reader takes for
// anything else). What an answer costs is then bounded by the records it fills, whatever it
// holds besides.
struct SKeep {
    Json::value_t kind;  // number_float stands for any number
    std::vector<std::pair<std::string_view, const SKeep*>> members;  // objects
    const SKeep* element = nullptr;                                   // arrays
    std::size_t elements = 0;                                         // arrays
    // Arrays: each element is handed to the reader as soon as it is read, and not kept.
    bool handOver = false;
};

// Takes the elements of an array whose elements are handed over; null when such an array begins.
using ElementFunction = std::function<void(Json* element)>;

// What reading an answer gave.
enum class ParseResult { Ok, Malformed, PastDeadline };

// Builds the kept tree of an answer as the parser goes through it (nlohmann's SAX interface).
// Stops at the first object or array nested deeper than kMaxJshisAnswerDepth, at a root that
// is no object (no answer is anything else), and once the deadline has passed.
class CAnswerReader final : public nlohmann::json_sax<Json> {
public:
    CAnswerReader(const SKeep& root, Json& out, const ElementFunction& onElement,
                  const std::optional<std::chrono::steady_clock::time_point>& deadline)
        : m_root(root), m_out(out), m_onElement(onElement), m_deadline(deadline)
    {
    }

    bool PastDeadline() const { return m_pastDeadline; }

    bool null() override { return Scalar(Json::value_t::null, nullptr); }
    bool boolean(bool value) override { return Scalar(Json::value_t::boolean, value); }
    bool number_integer(number_integer_t value) override { return Scalar(Json::value_t::number_float, value); }
    bool number_unsigned(number_unsigned_t value) override { return Scalar(Json::value_t::number_float, value); }
    bool number_float(number_float_t value, const string_t&) override
    {
        return Scalar(Json::value_t::number_float, value);
    }
    bool string(string_t& value) override { return Scalar(Json::value_t::string, std::move(value)); }
    bool binary(binary_t&) override { return Scalar(Json::value_t::binary, nullptr); }
    bool start_object(std::size_t) override { return Enter(Json::value_t::object); }
    bool key(string_t& name) override
    {
        Frame& frame = m_frames.back();
        frame.member = nullptr;
        frame.slot = nullptr;
        if (!frame.keep) return Tick();
        for (const auto& [wanted, keep] : frame.keep->members) {
            if (wanted != name) continue;
            // A key given twice: the last value counts.
            frame.slot = &(*frame.value)[name];
            *frame.slot = nullptr;
            frame.member = keep;
            break;
        }
        return Tick();
    }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(Json::value_t::array); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Frame {
        const SKeep* keep;   // what is kept of this container; null: nothing
        Json* value;         // the kept container
        bool handedOver;     // an element of an array whose elements are handed over
        const SKeep* member = nullptr;  // objects: what is kept of the value of the last key
        Json* slot = nullptr;           // objects: where it goes
        std::size_t count = 0;          // arrays: elements so far
    };
    // Where the next value goes: null `slot` drops it.
    struct Place {
        const SKeep* keep = nullptr;
        Json* slot = nullptr;
        bool handedOver = false;
    };

    Place Next()
    {
        if (m_frames.empty()) return {&m_root, &m_out, false};
        Frame& frame = m_frames.back();
        if (!frame.keep) return {};
        if (frame.keep->kind == Json::value_t::object) {
            const Place place{frame.member, frame.slot, false};
            frame.member = nullptr;
            frame.slot = nullptr;
            return place;
        }
        if (frame.count++ >= frame.keep->elements) return {};
        if (frame.keep->handOver) {
            m_handed = nullptr;
            return {frame.keep->element, &m_handed, true};
        }
        frame.value->push_back(nullptr);
        return {frame.keep->element, &frame.value->back(), false};
    }

    template <class Value>
    bool Scalar(Json::value_t kind, Value&& value)
    {
        const Place place = Next();
        if (place.slot && place.keep->kind == kind) *place.slot = Json(std::forward<Value>(value));
        if (place.handedOver) m_onElement(&m_handed);
        return Tick();
    }

    bool Enter(Json::value_t kind)
    {
        const bool root = m_frames.empty();
        const Place place = Next();
        const bool kept = place.slot && place.keep->kind == kind;
        if (kept) *place.slot = Json(kind);
        if (root && !kept) return false;
        if (kept && place.keep->handOver) m_onElement(nullptr);
        m_frames.push_back({kept ? place.keep : nullptr, kept ? place.slot : nullptr, place.handedOver});
        return m_frames.size() <= kMaxJshisAnswerDepth && Tick();
    }

    bool Leave()
    {
        const bool handedOver = m_frames.back().handedOver;
        m_frames.pop_back();
        if (handedOver) m_onElement(&m_handed);
        return Tick();
    }

    // At the first value and every so many after it, whether the deadline has passed.
    bool Tick()
    {
        if (!m_deadline || m_events++ % 4096 != 0) return true;
        m_pastDeadline = std::chrono::steady_clock::now() >= *m_deadline;
        return !m_pastDeadline;
    }

    const SKeep& m_root;
    Json& m_out;
    const ElementFunction& m_onElement;
    const std::optional<std::chrono::steady_clock::time_point>& m_deadline;
    std::vector<Frame> m_frames;
    Json m_handed;
    std::size_t m_events = 0;
    bool m_pastDeadline = false;
};

// Reads the kept tree of an answer (see SKeep); Malformed for a text that is not well-formed
// JSON, nests deeper than any answer of the service or is no object. Never throws.
ParseResult ParseAnswer(const std::string& text, const SKeep& keep, Json& root, const ElementFunction& onElement,
                        const std::optional<std::chrono::steady_clock::time_point>& deadline)
{
    try {
        CAnswerReader reader(keep, root, onElement, deadline);
        if (Json::sax_parse(text, &reader)) return ParseResult::Ok;
        return reader.PastDeadline() ? ParseResult::PastDeadline : ParseResult::Malformed;
    } catch (...) {
        return ParseResult::Malformed;
    }
}

// Checked reads: a missing key or a value of another type gives false, never an exception.
Json* Member(Json& object, const char* key)
{
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Moves the text out of the tree.
bool TakeString(Json& object, const char* key, std::string& out)
{
    Json* v = Member(object, key);
    if (!v || !v->is_string()) return false;
    out = std::move(v->get_ref<std::string&>());
    return true;
}

Json* ReadObject(Json& object, const char* key)
{
    Json* v = Member(object, key);
    return v && v->is_object() ? v : nullptr;
}

Json* ReadArray(Json& object, const char* key)
{
    Json* v = Member(object, key);
    return v && v->is_array() ? v : nullptr;
}

std::string DashIfEmpty(std::string text) { return text.empty() ? "-" : std::move(text); }

// What the readers keep of the two answers. The text members of an object are listed once,
// for both the reading and the reader that takes them.
const SKeep kText{Json::value_t::string, {}};
const SKeep kNumber{Json::value_t::number_float, {}};

// An object whose kept members are texts (and the members given beside).
template <std::size_t N>
SKeep TextMembers(const char* const (&keys)[N], std::vector<std::pair<std::string_view, const SKeep*>> others = {})
{
    SKeep keep{Json::value_t::object, std::move(others)};
    for (const char* key : keys) keep.members.emplace_back(key, &kText);
    return keep;
}

// A ranked fault: the first six always, the four probabilities with scenario "C".
const char* const kSearchFaultKeys[] = {"rank",      "ltecode", "ltename", "eqgroup", "magnitude",
                                        "ijma",      "i45_ps",  "i50_ps",  "i55_ps",  "i60_ps"};
constexpr std::size_t kSearchFaultKeysAlways = 6;
const SKeep kSearchFault = TextMembers(kSearchFaultKeys);
// One more fault than a ranking may hold tells that the answer holds too many.
const SKeep kSearchFaults{Json::value_t::array, {}, &kSearchFault, kMaxSearchAnswerFaults + 1};
const SKeep kSearchAnswer{Json::value_t::object, {{"status", &kText}, {"Fault", &kSearchFaults}}};
// A feature's outline: the first ring, its first four vertices, each of two or three numbers.
const SKeep kVertex{Json::value_t::array, {}, &kNumber, 3};
const SKeep kRing{Json::value_t::array, {}, &kVertex, 4};
const SKeep kRings{Json::value_t::array, {}, &kRing, 1};
const SKeep kGeometry{Json::value_t::object, {{"type", &kText}, {"coordinates", &kRings}}};
const char* const kSegmentKeys[] = {"lon", "lat", "dep", "len", "wid", "str", "dip"};
const SKeep kProperties = TextMembers(kSegmentKeys);
const SKeep kFeature{Json::value_t::object, {{"geometry", &kGeometry}, {"properties", &kProperties}}};
const SKeep kFeatures{Json::value_t::array, {}, &kFeature, std::numeric_limits<std::size_t>::max(), true};
const char* const kModelKeys[] = {"avract", "newact", "t30p", "t50p", "magu"};
const SKeep kSeisactModel = TextMembers(kModelKeys, {{"geom_num", &kNumber}});
const SKeep kModelAnswer{Json::value_t::object,
                         {{"status", &kText}, {"seisact_model", &kSeisactModel}, {"features", &kFeatures}}};

// Reads an answer (what `keep` keeps of it) and its status. False, with the message added, when
// the text is no JSON object with a text "status" (grammarError), or when the status is
// "Error": the service has no fault data for what was asked (a warning that names the request,
// `what`). False without a message, and `pastDeadline` set, when the deadline passed first.
bool ReadAnswerRoot(const std::string& text, const SKeep& keep, Json& root, const ElementFunction& onElement,
                    const std::optional<std::chrono::steady_clock::time_point>& deadline, bool& pastDeadline,
                    const std::string& grammarError, const std::string& what, JobMessages& messages)
{
    const ParseResult parsed = ParseAnswer(text, keep, root, onElement, deadline);
    pastDeadline = parsed == ParseResult::PastDeadline;
    if (pastDeadline) return false;
    std::string status;
    if (parsed != ParseResult::Ok || !root.is_object() || !TakeString(root, "status", status)) {
        Add(messages, grammarError);
        return false;
    }
    if (status == "Error") {
        Add(messages, "指定された現場位置とAPIパラメータの断層データはありません。(" + what + ")",
            JobMessageIcon::Warning);
        return false;
    }
    return true;
}

// Corner (x, y, z) of a GeoJSON position: two or three numbers, a missing third is 0.
bool ReadVertex(Json& vertex, double& x, double& y, double& z)
{
    if (!vertex.is_array() || vertex.size() < 2) return false;
    for (std::size_t i = 0; i < 2 || (i < 3 && i < vertex.size()); ++i)
        if (!vertex[i].is_number()) return false;
    x = vertex[0].get<double>();
    y = vertex[1].get<double>();
    z = vertex.size() >= 3 ? vertex[2].get<double>() : 0.0;
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// What one feature of a model answer gives.
struct SegmentLists {
    std::vector<std::string> Types, Longitudes, Latitudes, Depths, Lengths, Widths, Strikes, Dips;
    std::array<std::vector<double>, 4> X, Y, Z;
};

enum class FeatureResult { Ok, NotPolygon, Malformed };

FeatureResult ReadFeature(Json& feature, SegmentLists& lists)
{
    Json* geometry = ReadObject(feature, "geometry");
    if (!geometry) return FeatureResult::Malformed;
    std::string type;
    if (!TakeString(*geometry, "type", type)) return FeatureResult::Malformed;
    if (type != "Polygon") return FeatureResult::NotPolygon;

    Json* properties = ReadObject(feature, "properties");
    if (!properties) return FeatureResult::Malformed;
    std::array<std::string, std::size(kSegmentKeys)> values;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!TakeString(*properties, kSegmentKeys[i], values[i])) return FeatureResult::Malformed;

    // The outline: the first four vertices of the outer ring (the fifth closes it).
    Json* rings = ReadArray(*geometry, "coordinates");
    if (!rings || rings->empty() || !(*rings)[0].is_array() || (*rings)[0].size() < 4)
        return FeatureResult::Malformed;
    Json& ring = (*rings)[0];
    std::array<double, 4> x{}, y{}, z{};
    for (std::size_t c = 0; c < 4; ++c)
        if (!ReadVertex(ring[c], x[c], y[c], z[c])) return FeatureResult::Malformed;

    lists.Types.push_back("A");
    lists.Longitudes.push_back(DashIfEmpty(std::move(values[0])));
    lists.Latitudes.push_back(DashIfEmpty(std::move(values[1])));
    lists.Depths.push_back(DashIfEmpty(std::move(values[2])));
    lists.Lengths.push_back(DashIfEmpty(std::move(values[3])));
    lists.Widths.push_back(DashIfEmpty(std::move(values[4])));
    lists.Strikes.push_back(DashIfEmpty(std::move(values[5])));
    lists.Dips.push_back(DashIfEmpty(std::move(values[6])));
    for (std::size_t c = 0; c < 4; ++c) {
        lists.X[c].push_back(x[c]);
        lists.Y[c].push_back(y[c]);
        lists.Z[c].push_back(z[c]);
    }
    return FeatureResult::Ok;
}

}  // namespace

// ---- Parameters ---------------------------------------------------------------------------

std::string JshisVersionCode(int index)
{
    const CodeAndText* e = Lookup(kVersions, index);
    return e ? e->Code : "";
}

std::string JshisVersionText(int index) { return TextOf(kVersions, index); }

bool CJshisQuery::CheckIntensityThreshold(JobMessages& messages)
{
    if (IntensityThresholdIndex < 0 || IntensityThresholdIndex >= static_cast<int>(kIjmaValues.size())) {
        Add(messages, "超過確率しきい震度のチェックでエラーとなりました。");
        return false;
    }
    IjmaValue = kIjmaValues[static_cast<std::size_t>(IntensityThresholdIndex)];
    return true;
}

bool CJshisQuery::CheckSearchVersion(JobMessages& messages)
{
    return CheckCode(kVersions, SearchVersionIndex, SearchVersionCode,
                     "地図バージョン(被害地検索)のチェックでエラーとなりました。", messages);
}

bool CJshisQuery::CheckModelVersion(JobMessages& messages)
{
    return CheckCode(kVersions, ModelVersionIndex, ModelVersionCode,
                     "地図バージョン(地震活動モデル)のチェックでエラーとなりました。", messages);
}

bool CJshisQuery::CheckCase(JobMessages& messages)
{
    return CheckCode(kCases, CaseIndex, CaseCode, "確率ケースのチェックでエラーとなりました。", messages);
}

bool CJshisQuery::CheckPeriod(JobMessages& messages)
{
    return CheckCode(kPeriods, PeriodIndex, PeriodCode, "発生確率評価期間のチェックでエラーとなりました。", messages);
}

std::string CJshisQuery::GetIntensityThresholdText() const
{
    if (IntensityThresholdIndex < 0 || IntensityThresholdIndex >= static_cast<int>(kIntensityTexts.size())) return "";
    return kIntensityTexts[static_cast<std::size_t>(IntensityThresholdIndex)];
}

std::string CJshisQuery::GetEvaluationParamText() const { return zplat::FormatFixed(EvaluationParameter, 6); }
std::string CJshisQuery::GetModeText() const { return TextOf(kScenarios, ScenarioIndex); }
std::string CJshisQuery::GetSearchVersionText() const { return TextOf(kVersions, SearchVersionIndex); }
std::string CJshisQuery::GetModelVersionText() const { return TextOf(kVersions, ModelVersionIndex); }
std::string CJshisQuery::GetCaseText() const { return TextOf(kCases, CaseIndex); }
std::string CJshisQuery::GetPeriodText() const { return TextOf(kPeriods, PeriodIndex); }

// ---- Requests -----------------------------------------------------------------------------

std::string CJshisQuery::SearchUrl() const
{
    return zplat::JshisBaseUrl() + "/map/api/fltsearch?position=" + zplat::FormatFixed(Longitude, 5) + "," +
           zplat::FormatFixed(Latitude, 5) + "&epsg=4612&mode=" + ScenarioCode + "&version=" + SearchVersionCode +
           "&case=" + CaseCode + "&period=" + PeriodCode + "&format=json&param=" +
           zplat::FormatFixed(EvaluationParameter, 7) + "&ijma=" + std::to_string(IjmaValue);
}

std::string CJshisQuery::FaultModelUrl(const std::string& code) const
{
    // The code comes from an answer or from the fault table: it stays one path segment.
    return zplat::JshisBaseUrl() + "/map/api/pshm/" + ModelVersionCode + "/" + CaseCode + "/" +
           zplat::PercentEncodePathSegment(code) + "/fltinfo.geojson?epsg=4612&jp";
}

bool DownloadJshisAnswer(const std::string& url, JobMessages& messages, JshisDownloadFailure* failure,
                         const zplat::HttpOptions& options)
{
    JshisDownloadFailure why = JshisDownloadFailure::Reported;
    const std::filesystem::path file = WorkFile();
    if (file.empty()) {
        Add(messages, "J-SHISからの断層データを書き込むファイルを開けませんでした。(" + url + ")");
    } else {
        switch (zplat::HttpGetToFile(url, file, options).Status) {
        case zplat::HttpStatus::Ok:
            why = JshisDownloadFailure::None;
            break;
        case zplat::HttpStatus::FileError:
            Add(messages, "J-SHISからの断層データを書き込むファイルを開けませんでした。(" + url + ")");
            break;
        case zplat::HttpStatus::InvalidUrl:
            Add(messages, "J-SHISにアクセスするためのセッションが確立できませんでした。(" + url + ")");
            break;
        case zplat::HttpStatus::NetworkError:
        case zplat::HttpStatus::Aborted:
            why = JshisDownloadFailure::Unreachable;
            break;
        case zplat::HttpStatus::TooLarge:
            why = JshisDownloadFailure::TooLarge;
            break;
        }
    }
    if (failure) *failure = why;
    return why == JshisDownloadFailure::None;
}

bool ReadJshisAnswer(const std::string& url, std::string& text, JobMessages& messages)
{
    const std::filesystem::path file = WorkFile();
    std::error_code ec;
    std::FILE* in = !file.empty() && std::filesystem::is_regular_file(file, ec) ? std::fopen(file.c_str(), "rb") : nullptr;
    std::string content;
    bool ok = in != nullptr;
    if (in) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) content.append(buffer, n);
        ok = !std::ferror(in);
        std::fclose(in);
    }
    if (!ok) {
        Add(messages, "Jsonファイルを開くことができませんでした。(" + url + ")");
        return false;
    }
    text = std::move(content);
    return true;
}

bool CJshisQuery::Download(const std::string& url, JobMessages& messages, JshisDownloadFailure& failure) const
{
    zplat::HttpOptions options = zplat::GetDefaultHttpOptions();
    if (Deadline) {
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*Deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            failure = JshisDownloadFailure::Unreachable;
            return false;
        }
        options = zplat::WithDeadlineAtMost(options, static_cast<long>(std::min<long long>(left, LONG_MAX)));
    }
    return DownloadJshisAnswer(url, messages, &failure, options);
}

// ---- Fault search -------------------------------------------------------------------------

bool CJshisQuery::SearchFaults(std::vector<CFaultRecord>& faults, JobMessages& messages)
{
    Unreachable = false;
    if (!(Longitude >= 122.0 && Longitude <= 154.0 && Latitude >= 20.0 && Latitude <= 47.0)) {
        Add(messages, "緯度経度チェックでエラーとなりました。国内の緯度経度を入力してください。");
        return false;
    }
    if (const CodeAndText* scenario = Lookup(kScenarios, ScenarioIndex)) {
        ScenarioCode = scenario->Code;
    } else {
        Add(messages, "想定地震コードのチェックでエラーとなりました。");
        return false;
    }
    if (!CheckSearchVersion(messages) || !CheckCase(messages) || !CheckPeriod(messages)) return false;
    if (!(EvaluationParameter >= -1.0 && EvaluationParameter <= 1.0)) {
        Add(messages, "評価パラメータのチェックでエラーとなりました。");
        return false;
    }
    if (!CheckIntensityThreshold(messages)) return false;

    const std::string url = SearchUrl();
    std::string text;
    JshisDownloadFailure failure = JshisDownloadFailure::None;
    if (!Download(url, messages, failure)) {
        Unreachable = failure == JshisDownloadFailure::Unreachable;
        if (failure == JshisDownloadFailure::TooLarge) Add(messages, kSearchGrammarError);
        return false;
    }
    if (!ReadJshisAnswer(url, text, messages)) return false;
    return ReadSearchAnswer(text, faults, messages);
}

bool CJshisQuery::ReadSearchAnswer(const std::string& text, std::vector<CFaultRecord>& faults, JobMessages& messages)
{
    const std::string grammarError = kSearchGrammarError;
    Json root;
    if (!ReadAnswerRoot(text, kSearchAnswer, root, {}, Deadline, Unreachable, grammarError, "メッシュ別被害地震",
                        messages))
        return false;
    Json* list = ReadArray(root, "Fault");
    if (!list) {
        Add(messages, grammarError);
        return false;
    }
    if (list->size() > kMaxSearchAnswerFaults) {
        Add(messages, grammarError);
        return false;
    }
    const bool withProbabilities = ScenarioCode == "C";
    std::vector<CFaultRecord> found;
    found.reserve(list->size());
    for (Json& element : *list) {
        std::array<std::string, std::size(kSearchFaultKeys)> v;
        const std::size_t taken = withProbabilities ? v.size() : kSearchFaultKeysAlways;
        bool ok = element.is_object();
        for (std::size_t i = 0; ok && i < taken; ++i) ok = TakeString(element, kSearchFaultKeys[i], v[i]);
        if (!ok) {
            Add(messages, grammarError);
            return false;
        }
        CFaultRecord& fault = found.emplace_back();
        fault.Rank = DashIfEmpty(std::move(v[0]));
        fault.Code = DashIfEmpty(std::move(v[1]));
        const std::string& name = v[2];
        std::string decoded;
        fault.Name = name.empty() ? "No Name" : (zplat::Cp932ToUtf8(zplat::Utf8ToCp932Lossy(name), decoded) ? decoded : "?");
        fault.Magnitude = DashIfEmpty(std::move(v[4]));
        fault.Ijma = DashIfEmpty(std::move(v[5]));
        fault.I45Ps = DashIfEmpty(std::move(v[6]));
        fault.I50Ps = DashIfEmpty(std::move(v[7]));
        fault.I55Ps = DashIfEmpty(std::move(v[8]));
        fault.I60Ps = DashIfEmpty(std::move(v[9]));
        // The names are converted within the deadline too.
        if (Deadline && std::chrono::steady_clock::now() >= *Deadline) {
            Unreachable = true;
            return false;
        }
    }
    faults.insert(faults.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}

// ---- Fault model --------------------------------------------------------------------------

bool CJshisQuery::FetchFaultModel(const std::string& code, CFaultRecord& fault, bool& usable, JobMessages& messages)
{
    Unreachable = false;
    if (code.find("ASG") != std::string::npos) {
        usable = false;
        return false;
    }
    if (!CheckModelVersion(messages) || !CheckCase(messages)) return false;

    const std::string url = FaultModelUrl(code);
    std::string text;
    JshisDownloadFailure failure = JshisDownloadFailure::None;
    if (!Download(url, messages, failure)) {
        Unreachable = failure == JshisDownloadFailure::Unreachable;
        if (failure == JshisDownloadFailure::TooLarge)
            Add(messages, ModelGrammarError(url));
        return false;
    }
    if (!ReadJshisAnswer(url, text, messages)) return false;
    return ReadFaultModelAnswer(url, text, fault, usable, messages);
}

bool CJshisQuery::ReadFaultModelAnswer(const std::string& url, const std::string& text, CFaultRecord& fault,
                                       bool& usable, JobMessages& messages)
{
    const std::string grammarError = ModelGrammarError(url);
    // The features are read one by one as the parser reaches them: the first that cannot be
    // used or read decides, and nothing after it is kept. A second "features" list replaces
    // the first, as the last of a key given twice counts.
    SegmentLists lists;
    FeatureResult features = FeatureResult::Ok;
    const ElementFunction onFeature = [&](Json* feature) {
        if (!feature) {
            lists = SegmentLists();
            features = FeatureResult::Ok;
        } else if (features == FeatureResult::Ok) {
            features = feature->is_object() ? ReadFeature(*feature, lists) : FeatureResult::Malformed;
        }
    };
    Json root;
    if (!ReadAnswerRoot(text, kModelAnswer, root, onFeature, Deadline, Unreachable, grammarError,
                        "地震活動モデル情報, " + url, messages))
        return false;

    Json* model = ReadObject(root, "seisact_model");
    const Json* geomNum = model ? Member(*model, "geom_num") : nullptr;
    std::array<std::string, std::size(kModelKeys)> texts;
    bool modelOk = geomNum && geomNum->is_number();
    for (std::size_t i = 0; modelOk && i < texts.size(); ++i) modelOk = TakeString(*model, kModelKeys[i], texts[i]);
    if (!modelOk) {
        Add(messages, grammarError);
        return false;
    }
    fault.Avract = DashIfEmpty(std::move(texts[0]));
    fault.Newact = DashIfEmpty(std::move(texts[1]));
    fault.T30p = DashIfEmpty(std::move(texts[2]));
    fault.T50p = DashIfEmpty(std::move(texts[3]));
    fault.Magu = DashIfEmpty(std::move(texts[4]));

    if (!ReadArray(root, "features")) {
        Add(messages, grammarError);
        return false;
    }
    switch (features) {
    case FeatureResult::Ok:
        break;
    case FeatureResult::NotPolygon:
        usable = false;
        return false;
    case FeatureResult::Malformed:
        Add(messages, grammarError);
        return false;
    }

    std::size_t gridPoints = 0;
    for (std::size_t i = 0; i < lists.Lengths.size(); ++i) {
        gridPoints += CountSubfaultGridPoints(LeadingNumber(lists.Widths[i]), LeadingNumber(lists.Lengths[i]));
        if (gridPoints > kMaxFaultModelGridPoints) {
            Add(messages, grammarError);
            return false;
        }
    }

    // The segment count of the model, never more than the segments the answer describes.
    const double declared = std::trunc(geomNum->get<double>());
    const std::size_t described = lists.Types.size();
    const std::size_t count =
        !(declared > 0.0) ? 0 : declared >= static_cast<double>(described) ? described : static_cast<std::size_t>(declared);
    fault.SegmentCount = static_cast<std::int32_t>(count);
    fault.SegmentEarthquakeTypes = std::move(lists.Types);
    fault.SegmentLongitudes = std::move(lists.Longitudes);
    fault.SegmentLatitudes = std::move(lists.Latitudes);
    fault.SegmentDepths = std::move(lists.Depths);
    fault.SegmentLengths = std::move(lists.Lengths);
    fault.SegmentWidths = std::move(lists.Widths);
    fault.SegmentStrikes = std::move(lists.Strikes);
    fault.SegmentDips = std::move(lists.Dips);
    fault.SegmentCorner1X = std::move(lists.X[0]);
    fault.SegmentCorner2X = std::move(lists.X[1]);
    fault.SegmentCorner3X = std::move(lists.X[2]);
    fault.SegmentCorner4X = std::move(lists.X[3]);
    fault.SegmentCorner1Y = std::move(lists.Y[0]);
    fault.SegmentCorner2Y = std::move(lists.Y[1]);
    fault.SegmentCorner3Y = std::move(lists.Y[2]);
    fault.SegmentCorner4Y = std::move(lists.Y[3]);
    fault.SegmentCorner1Z = std::move(lists.Z[0]);
    fault.SegmentCorner2Z = std::move(lists.Z[1]);
    fault.SegmentCorner3Z = std::move(lists.Z[2]);
    fault.SegmentCorner4Z = std::move(lists.Z[3]);
    fault.AttenuationColor.assign(described, 0);
    fault.AttenuationShown.assign(described, true);
    fault.AttenuationUsed.assign(described, true);
    fault.ShortestBaseColor.assign(described, 0);
    fault.ShortestBaseShown.assign(described, true);
    fault.ShortestBaseChosen.assign(described, false);
    fault.ShortestSpectrumArea.assign(described, 0.0);
    fault.EquivalentBaseColor.assign(described, 0);
    fault.EquivalentBaseShown.assign(described, true);
    fault.EquivalentBaseChosen.assign(described, false);
    fault.EquivalentSpectrumArea.assign(described, 0.0);
    fault.ShortestAdjustBaseShown.assign(described, true);
    fault.EquivalentAdjustBaseShown.assign(described, true);
    return true;
}
