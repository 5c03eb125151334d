#include "site/JshisQuery.h"

#include <array>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <limits>

#include <iconv.h>
#include <nlohmann/json.hpp>

#include "compute/FaultGeometry.h"
#include "document/FaultRecord.h"
#include "platform/Http.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"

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

// Walks an answer without building anything and stops at the first object or array nested
// deeper than kMaxJshisAnswerDepth: what a tree of the answer would need is then known to be
// bounded by the size of its text.
class CNestingCheck final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Enter() { return ++m_depth <= kMaxJshisAnswerDepth; }
    bool Leave()
    {
        --m_depth;
        return true;
    }
    std::size_t m_depth = 0;
};

// Parses the answer; false for a text that is not well-formed JSON or nests deeper than any
// answer of the service. Never throws.
bool ParseAnswer(const std::string& text, Json& root)
{
    try {
        CNestingCheck nesting;
        if (!Json::sax_parse(text, &nesting)) return false;
        root = Json::parse(text, nullptr, false);
    } catch (...) {
        return false;
    }
    return !root.is_discarded();
}

// Checked reads: a missing key or a value of another type gives false, never an exception.
const Json* Member(const Json& object, const char* key)
{
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool ReadString(const Json& object, const char* key, std::string& out)
{
    const Json* v = Member(object, key);
    if (!v || !v->is_string()) return false;
    out = v->get_ref<const std::string&>();
    return true;
}

const Json* ReadObject(const Json& object, const char* key)
{
    const Json* v = Member(object, key);
    return v && v->is_object() ? v : nullptr;
}

const Json* ReadArray(const Json& object, const char* key)
{
    const Json* v = Member(object, key);
    return v && v->is_array() ? v : nullptr;
}

std::string DashIfEmpty(const std::string& text) { return text.empty() ? "-" : text; }

// Parses an answer and reads its status. False, with the message added, when the text is no JSON
// object with a text "status" (grammarError), or when the status is "Error": the service has no
// fault data for what was asked (a warning that names the request, `what`).
bool ReadAnswerRoot(const std::string& text, Json& root, const std::string& grammarError, const std::string& what,
                    JobMessages& messages)
{
    std::string status;
    if (!ParseAnswer(text, root) || !root.is_object() || !ReadString(root, "status", status)) {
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
bool ReadVertex(const Json& vertex, double& x, double& y, double& z)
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

FeatureResult ReadFeature(const Json& feature, SegmentLists& lists)
{
    const Json* geometry = ReadObject(feature, "geometry");
    if (!geometry) return FeatureResult::Malformed;
    std::string type;
    if (!ReadString(*geometry, "type", type)) return FeatureResult::Malformed;
    if (type != "Polygon") return FeatureResult::NotPolygon;

    const Json* properties = ReadObject(feature, "properties");
    if (!properties) return FeatureResult::Malformed;
    std::array<std::string, 7> values;
    const char* const keys[] = {"lon", "lat", "dep", "len", "wid", "str", "dip"};
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!ReadString(*properties, keys[i], values[i])) return FeatureResult::Malformed;

    // The outline: the first four vertices of the outer ring (the fifth closes it).
    const Json* rings = ReadArray(*geometry, "coordinates");
    if (!rings || rings->empty() || !(*rings)[0].is_array() || (*rings)[0].size() < 4)
        return FeatureResult::Malformed;
    const Json& ring = (*rings)[0];
    std::array<double, 4> x{}, y{}, z{};
    for (std::size_t c = 0; c < 4; ++c)
        if (!ReadVertex(ring[c], x[c], y[c], z[c])) return FeatureResult::Malformed;

    lists.Types.push_back("A");
    lists.Longitudes.push_back(DashIfEmpty(values[0]));
    lists.Latitudes.push_back(DashIfEmpty(values[1]));
    lists.Depths.push_back(DashIfEmpty(values[2]));
    lists.Lengths.push_back(DashIfEmpty(values[3]));
    lists.Widths.push_back(DashIfEmpty(values[4]));
    lists.Strikes.push_back(DashIfEmpty(values[5]));
    lists.Dips.push_back(DashIfEmpty(values[6]));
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

std::string Utf8ToAnsi(std::string_view utf8)
{
    // One converter for the whole text: a name of any length costs one pass.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8.size(), '?');
    std::string out(utf8.size() + 16, '\0');
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char* src = const_cast<char*>(utf8.data() + i);
        std::size_t srcLeft = utf8.size() - i;
        char* dst = out.data() + written;
        std::size_t dstLeft = out.size() - written;
        const std::size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        const int error = errno;
        written = out.size() - dstLeft;
        i = utf8.size() - srcLeft;
        if (r != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        // A character CP932 lacks, or a byte that is not UTF-8, becomes "?".
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        const bool whole = length && i + length <= utf8.size() && zplat::IsValidUtf8(utf8.substr(i, length));
        if (written == out.size()) out.resize(out.size() * 2 + 16);
        out[written++] = '?';
        i += whole ? length : 1;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    ::iconv_close(cd);
    out.resize(written);
    return out;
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

bool CJshisQuery::ReadSearchAnswer(const std::string& text, std::vector<CFaultRecord>& faults,
                                   JobMessages& messages) const
{
    const std::string grammarError = kSearchGrammarError;
    Json root;
    if (!ReadAnswerRoot(text, root, grammarError, "メッシュ別被害地震", messages)) return false;
    const Json* list = ReadArray(root, "Fault");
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
    for (const Json& element : *list) {
        std::string rank, code, name, group, magnitude, ijma;
        std::array<std::string, 4> ps;
        bool ok = element.is_object() && ReadString(element, "rank", rank) && ReadString(element, "ltecode", code) &&
                  ReadString(element, "ltename", name) && ReadString(element, "eqgroup", group) &&
                  ReadString(element, "magnitude", magnitude) && ReadString(element, "ijma", ijma);
        if (ok && withProbabilities)
            ok = ReadString(element, "i45_ps", ps[0]) && ReadString(element, "i50_ps", ps[1]) &&
                 ReadString(element, "i55_ps", ps[2]) && ReadString(element, "i60_ps", ps[3]);
        if (!ok) {
            Add(messages, grammarError);
            return false;
        }
        CFaultRecord& fault = found.emplace_back();
        fault.Rank = DashIfEmpty(rank);
        fault.Code = DashIfEmpty(code);
        std::string decoded;
        fault.Name = name.empty() ? "No Name" : (zplat::Cp932ToUtf8(Utf8ToAnsi(name), decoded) ? decoded : "?");
        fault.Magnitude = DashIfEmpty(magnitude);
        fault.Ijma = DashIfEmpty(ijma);
        fault.I45Ps = DashIfEmpty(ps[0]);
        fault.I50Ps = DashIfEmpty(ps[1]);
        fault.I55Ps = DashIfEmpty(ps[2]);
        fault.I60Ps = DashIfEmpty(ps[3]);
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
                                       bool& usable, JobMessages& messages) const
{
    const std::string grammarError = ModelGrammarError(url);
    Json root;
    if (!ReadAnswerRoot(text, root, grammarError, "地震活動モデル情報, " + url, messages)) return false;

    const Json* model = ReadObject(root, "seisact_model");
    const Json* geomNum = model ? Member(*model, "geom_num") : nullptr;
    std::array<std::string, 5> texts;
    const bool modelOk = geomNum && geomNum->is_number() && ReadString(*model, "avract", texts[0]) &&
                         ReadString(*model, "newact", texts[1]) && ReadString(*model, "t30p", texts[2]) &&
                         ReadString(*model, "t50p", texts[3]) && ReadString(*model, "magu", texts[4]);
    if (!modelOk) {
        Add(messages, grammarError);
        return false;
    }
    fault.Avract = DashIfEmpty(texts[0]);
    fault.Newact = DashIfEmpty(texts[1]);
    fault.T30p = DashIfEmpty(texts[2]);
    fault.T50p = DashIfEmpty(texts[3]);
    fault.Magu = DashIfEmpty(texts[4]);

    const Json* features = ReadArray(root, "features");
    if (!features) {
        Add(messages, grammarError);
        return false;
    }
    SegmentLists lists;
    for (const Json& feature : *features) {
        if (!feature.is_object()) {
            Add(messages, grammarError);
            return false;
        }
        switch (ReadFeature(feature, lists)) {
        case FeatureResult::Ok:
            break;
        case FeatureResult::NotPolygon:
            usable = false;
            return false;
        case FeatureResult::Malformed:
            Add(messages, grammarError);
            return false;
        }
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
    fault.SegmentEarthquakeTypes = lists.Types;
    fault.SegmentLongitudes = lists.Longitudes;
    fault.SegmentLatitudes = lists.Latitudes;
    fault.SegmentDepths = lists.Depths;
    fault.SegmentLengths = lists.Lengths;
    fault.SegmentWidths = lists.Widths;
    fault.SegmentStrikes = lists.Strikes;
    fault.SegmentDips = lists.Dips;
    fault.SegmentCorner1X = lists.X[0];
    fault.SegmentCorner2X = lists.X[1];
    fault.SegmentCorner3X = lists.X[2];
    fault.SegmentCorner4X = lists.X[3];
    fault.SegmentCorner1Y = lists.Y[0];
    fault.SegmentCorner2Y = lists.Y[1];
    fault.SegmentCorner3Y = lists.Y[2];
    fault.SegmentCorner4Y = lists.Y[3];
    fault.SegmentCorner1Z = lists.Z[0];
    fault.SegmentCorner2Z = lists.Z[1];
    fault.SegmentCorner3Z = lists.Z[2];
    fault.SegmentCorner4Z = lists.Z[3];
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
