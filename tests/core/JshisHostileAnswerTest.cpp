// Answers the J-SHIS client has never been shown: wrong types, numbers out of range, odd
// fault codes, bodies of every size and shape. The whole fault search runs against each of
// them; nothing may crash, stall, store half an answer or send a malformed request.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "compute/Attenuation.h"
#include "core/JshisFixtures.h"
#include "document/SystemTables.h"
#include "platform/TextFile.h"
#include "site/FaultSearch.h"
#include "site/JshisQuery.h"

using namespace zentrel_test;

namespace {

// The values must agree with kSearchTarget: the server finds its answer by the request target, so
// a value changed only here would miss the answer served for it. Threshold index 2 becomes ijma=55
// and version index 13 becomes Y2019.
FaultSearchJob RankingJob()
{
    FaultSearchJob job;
    job.PlaneRectZoneName = "VII (7)";
    job.SiteLatitude = 36.5;
    job.SiteLongitude = 136.5;
    job.Query.Latitude = 36.5;
    job.Query.Longitude = 136.5;
    job.Query.IntensityThresholdIndex = 2;
    job.Query.EvaluationParameter = 0.6;
    job.Query.SearchVersionIndex = 13;
    job.Query.ModelVersionIndex = 13;
    job.FaultSearchMode = 0;
    return job;
}

const std::string kSearchTarget = CJshisTestEnvironment::SearchTarget(
    "position=136.50000,36.50000&epsg=4612&mode=C&version=Y2019&case=AVR&period=P_T30&format=json&param=0.6000000"
    "&ijma=55");
const char* const kSearchGrammar = "Jsonファイルの文法エラーです。(メッシュ別被害地震)";

// codeJson goes in as raw JSON, so the caller brings the quotes: with them the code is a text,
// while a bare 1e308 is a number. extra must begin with a comma because it follows the last key.
// magnitude is put between quotes and so stays a text.
std::string FaultJson(const std::string& codeJson, const std::string& extra = "", const std::string& magnitude = "7.0")
{
    return R"({"rank":"1","ltecode":)" + codeJson + R"(,"ltename":"N","eqgroup":"1","magnitude":")" + magnitude +
           R"(","ijma":"5.5","i45_ps":"0.1","i50_ps":"0","i55_ps":"0","i60_ps":"0")" + extra + "}";
}

std::string Search(const std::vector<std::string>& faults)
{
    std::string json = R"({"status":"Success","Fault":[)";
    for (std::size_t i = 0; i < faults.size(); ++i) json += (i ? "," : "") + faults[i];
    return json + "]}";
}

// A request target as a server must be able to take it: the fixed path, printable ASCII
// only, every '%' followed by two hex digits, one '?', no fragment.
bool WellFormedTarget(const std::string& target)
{
    if (target.rfind("/map/api/", 0) != 0 || target.find('#') != std::string::npos) return false;
    if (std::count(target.begin(), target.end(), '?') != 1) return false;
    for (std::size_t i = 0; i < target.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(target[i]);
        if (c <= 0x20 || c >= 0x7F) return false;
        // Both digits must lie inside the text: for a target that ends in %4, i + 2 equals the
        // size, and it is refused before target[i + 2] is read. The casts are needed because
        // std::isxdigit is undefined for negative char values.
        if (c == '%' && (i + 2 >= target.size() || !std::isxdigit(static_cast<unsigned char>(target[i + 1])) ||
                         !std::isxdigit(static_cast<unsigned char>(target[i + 2]))))
            return false;
    }
    return true;
}

// Each column listed here gets one value, so they stay equally long and form a single row. The
// name must stay "f", because ExpectSoundFaults asks for the formula by it.
CAttenuationTable OneRowTable(int kind)
{
    CAttenuationTable t;
    t.FormulaName = "f";
    t.Kind = kind;
    for (auto* col : {&t.ColumnPeriod, &t.ColumnTypeA, &t.ColumnTypeB, &t.ColumnTypeC, &t.ColumnTypeD,
                      &t.ColumnMagnitude})
        col->push_back(1.0);
    t.ColumnMagnitudeSquare.push_back(-0.04);
    for (auto* col : {&t.ColumnDepth, &t.ColumnDistance, &t.ColumnDepthDistance,
                      &t.ColumnConstant})
        col->push_back(0.001);
    t.ColumnNearSource.push_back(0.5);
    return t;
}

// What a finished search leaves behind: no undefined depth or distance (an absurd one may
// be infinite), spectra of finite positive values only (none where the inputs are absurd),
// and no segment count beyond a per-segment list.
void ExpectSoundFaults(std::vector<CFaultRecord> faults, const std::string& what)
{
    // faults is a copy, so the computed spectra do not reach the caller's job. A failed ASSERT
    // leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(ComputeAttenuationSpectra(faults, "f", {OneRowTable(0), OneRowTable(1)})) << what;
    for (const CFaultRecord& f : faults) {
        // A negative count is taken as 0, since the cast would turn -1 into the largest size_t and
        // fail the comparison.
        const std::size_t n = static_cast<std::size_t>(std::max(0, f.SegmentCount));
        // At most, not equal: a model with three features and a geom_num of 2 keeps lists of three
        // beside a count of 2.
        for (std::size_t size : {f.SegmentLengths.size(), f.SegmentCorner4Z.size(), f.SegmentCenterDepths.size(),
                                 f.SegmentShortestDistances.size(), f.SegmentEquivalentDistances.size(),
                                 f.AttenuationUsed.size(), f.ShortestSpectrumValues.size()})
            EXPECT_LE(n, size) << what;
        for (const auto* list : {&f.SegmentCenterDepths, &f.SegmentShortestDistances, &f.SegmentEquivalentDistances})
            for (double v : *list) EXPECT_FALSE(std::isnan(v)) << what;
        // An empty curve passes, as there is nothing in it to check; this admits segments with
        // absurd inputs. Zero and negative values fail just as infinite ones do.
        for (const auto* curves : {&f.ShortestSpectrumValues, &f.EquivalentSpectrumValues})
            for (const auto& curve : *curves)
                for (double v : curve) EXPECT_TRUE(std::isfinite(v) && v > 0.0) << what;
    }
}

// Answers of 30 MB take their time on a busy machine: more patience than the short
// time-outs of the other network tests (the environment restores them).
void AllowLargeAnswers()
{
    // Starting from the current options keeps those not named here, such as the deadline. Call
    // this after the CJshisTestEnvironment exists, as that object puts the options back.
    zplat::HttpOptions options = zplat::GetDefaultHttpOptions();
    options.ReceiveTimeoutMs = 20000;
    options.SendTimeoutMs = 20000;
    zplat::SetDefaultHttpOptions(options);
}

}  // namespace

TEST(JshisHostileAnswers, SearchAnswersOfEveryShapeEndTheSearchCleanly)
{
    const std::string fault = FaultJson(R"("F1")");
    const std::string tooMany = Search(std::vector<std::string>(kMaxSearchAnswerFaults + 1, fault));
    // The padding sits under a key the search does not read. 30 MB must pass and the 34 MB of the
    // next line must be refused, so the size cap has to lie between the two.
    std::string huge = Search({FaultJson(R"("F1")", R"(,"pad":")" + std::string(30'000'000, 'x') + "\"")});
    std::string overCap = Search({FaultJson(R"("F1")", R"(,"pad":")" + std::string(34'000'000, 'x') + "\"")});

    // faults serves twice: as the expected list length and, when 0, as the sign that the outcome
    // must be SearchFailed. A search that succeeds with no faults cannot be expressed in this
    // table.
    struct Case {
        const char* what;
        std::string body;
        std::size_t faults;  // faults found; 0 with a failed search
        std::vector<JobMessage> messages;
    };
    const JobMessage grammar{kSearchGrammar, JobMessageIcon::Error};
    // A value under a fault's key already stands three levels deep: root object, Fault list, fault
    // object. So kMaxJshisAnswerDepth - 3 brackets just reach the limit and pass, and one more is
    // refused. Magnitudes of 1e308 pass because they are texts. In the duplicate-key row,
    // substr(1) drops the opening brace, so rank comes first as the number 1 and then as a text,
    // and the fault must still be found.
    const std::vector<Case> cases = {
        {"empty body", "", 0, {grammar}},
        {"not UTF-8", Search({FaultJson("\"F\xff\xfe\x80\"")}), 0, {grammar}},
        {"a bare number", "1e400", 0, {grammar}},
        {"root nested beyond reason", std::string(300'000, '[') + std::string(300'000, ']'), 0, {grammar}},
        // Nesting beyond any real answer is refused wherever it stands, before a tree is built.
        {"deep value in an unread key", Search({FaultJson(R"("F1")", R"(,"x":)" + std::string(300'000, '[') +
                                                                         std::string(300'000, ']'))}),
         0, {grammar}},
        {"value nested as deep as allowed", Search({FaultJson(R"("F1")", R"(,"x":)" +
                                                                  std::string(kMaxJshisAnswerDepth - 3, '[') +
                                                                  std::string(kMaxJshisAnswerDepth - 3, ']'))}),
         1, {}},
        {"one level deeper", Search({FaultJson(R"("F1")", R"(,"x":)" + std::string(kMaxJshisAnswerDepth - 2, '[') +
                                                        std::string(kMaxJshisAnswerDepth - 2, ']'))}),
         0, {grammar}},
        {"status an object", R"({"status":{"status":"Error"},"Fault":[]})", 0, {grammar}},
        {"fault list a text", R"({"status":"Success","Fault":"[]"})", 0, {grammar}},
        {"fault element null", Search({fault, "null"}), 0, {grammar}},
        {"code a huge number", Search({FaultJson("1e308")}), 0, {grammar}},
        {"code beyond double", Search({FaultJson("-1e400")}), 0, {grammar}},
        {"code an array", Search({FaultJson(R"(["F1"])")}), 0, {grammar}},
        {"magnitude far beyond reason", Search({FaultJson(R"("F1")", "", "1e308")}), 1, {}},
        {"negative magnitude far beyond reason", Search({FaultJson(R"("F1")", "", "-1e308")}), 1, {}},
        {"name of 2 MB with characters CP932 lacks",
         Search({FaultJson(R"("F1")", R"(,"ltename":")" + [] {
             std::string name;
             while (name.size() < 2'000'000) name += "断層\xF0\x9F\x98\x80x";
             return name;
         }() + "\"")}),
         1, {}},
        {"duplicate keys", Search({R"({"rank":1,)" + fault.substr(1)}), 1, {}},
        {"more faults than any ranking holds", tooMany, 0, {grammar}},
        {"30 MB answer", huge, 1, {}},
        {"answer beyond the size cap", overCap, 0, {grammar}},
    };

    CJshisTestEnvironment env;
    AllowLargeAnswers();
    // Answers the model requests that follow a successful search, so no row has to register its
    // own.
    env.Server().SetFallback(CannedAnswer::Json(ModelAnswer({SegmentEntry{}})));
    for (const Case& c : cases) {
        env.Server().Serve(kSearchTarget, CannedAnswer::Json(c.body));
        env.Server().ClearTargets();
        FaultSearchJob job = RankingJob();
        const auto start = std::chrono::steady_clock::now();
        FaultFetchThreadProc(job);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120)) << c.what;
        EXPECT_EQ(job.Outcome, c.faults ? FaultSearchOutcome::Done : FaultSearchOutcome::SearchFailed) << c.what;
        EXPECT_EQ(job.Faults.size(), c.faults) << c.what;
        EXPECT_EQ(job.Messages, c.messages) << c.what;
        // One search request, then one model request for each fault: a refused answer must leave
        // the count at 1, and an accepted one in this table gives 2.
        EXPECT_EQ(env.Server().Targets().size(), 1 + c.faults) << c.what;
        ExpectSoundFaults(job.Faults, c.what);
    }
}

TEST(JshisHostileAnswers, OddFaultCodesStayOneWellFormedPathSegment)
{
    // Each pair holds the code as JSON and the path segment it must become. A lone .. is escaped
    // because a segment of two dots means the parent folder; in ../.. the escaped slash already
    // keeps the dots within one segment. JSON escapes are undone first: the surrogate pair is one
    // character and gives the four bytes F0 9F 98 80, and the zero character must not cut the code
    // short.
    const std::pair<std::string, std::string> codes[] = {
        {R"("a/b")", "a%2Fb"},
        {R"("..")", "%2E%2E"},
        {R"("../..")", "..%2F.."},
        {R"("100%")", "100%25"},
        {R"("x?epsg=1&jp#frag")", "x%3Fepsg%3D1%26jp%23frag"},
        {R"(" F 1 ")", "%20F%201%20"},
        {R"("F1\r\nX-Injected: 1")", "F1%0D%0AX-Injected%3A%201"},
        {R"("F\u0000\u007f")", "F%00%7F"},
        {R"("断層\uD83D\uDE00")", "%E6%96%AD%E5%B1%A4%F0%9F%98%80"},
        {R"("F1\\")", "F1%5C"},
        {"\"" + std::string(3000, 'L') + "\"", std::string(3000, 'L')},
    };
    std::vector<std::string> faults;
    std::vector<std::string> expected = {kSearchTarget};
    for (const auto& [json, segment] : codes) {
        faults.push_back(FaultJson(json));
        expected.push_back(CJshisTestEnvironment::ModelTarget(segment));
    }
    CJshisTestEnvironment env;
    env.Server().Serve(kSearchTarget, CannedAnswer::Json(Search(faults)));
    // The fallback accepts a wrongly encoded target too, so an encoding mistake shows in the
    // comparison of targets below, not as a missing model.
    env.Server().SetFallback(CannedAnswer::Json(ModelAnswer({SegmentEntry{}})));
    FaultSearchJob job = RankingJob();
    FaultFetchThreadProc(job);
    EXPECT_EQ(job.Outcome, FaultSearchOutcome::Done);
    EXPECT_TRUE(job.Messages.empty());
    ASSERT_EQ(job.Faults.size(), std::size(codes));
    for (const CFaultRecord& f : job.Faults) EXPECT_EQ(f.SegmentCount, 1) << f.Code;
    EXPECT_EQ(env.Server().Targets(), expected);
    for (const std::string& target : env.Server().Targets()) EXPECT_TRUE(WellFormedTarget(target)) << target;
}

TEST(JshisHostileAnswers, ModelAnswersWithHugeOrOddNumbers)
{
    const auto segment = [](const std::string& len, const std::string& wid, const std::string& dep = "2") {
        SegmentEntry s;
        s.Len = len;
        s.Wid = wid;
        s.Dep = dep;
        return s;
    };
    // Corners are JSON numbers: 1e308 still fits a double and is stored, 1e400 does not and makes
    // the answer unreadable. The fields of oddTexts are texts, so there even -1e400 or nan is no
    // grammar error.
    SegmentEntry hugeCorner;
    hugeCorner.Coordinates = "[[[1e308,-1e308,1e308],[0,0,0],[0,0,0],[0,0,0]]]";
    SegmentEntry cornerBeyondDouble;
    cornerBeyondDouble.Coordinates = "[[[1e400,0,0],[0,0,0],[0,0,0],[0,0,0]]]";
    SegmentEntry oddTexts;
    oddTexts.Lat = "nan";
    oddTexts.Lon = "-inf";
    oddTexts.Str = "1e308";
    oddTexts.Dip = "-1e400";
    oddTexts.Dep = "0x10";
    SegmentEntry tiny = segment("0", "0");
    std::string thirtyMegabytes = ModelAnswer({tiny});
    // size() - 2 is the place before the two closing characters, so this adds one more feature to
    // the list. It holds padding alone, without geometry or properties, and the row expects a
    // refusal.
    thirtyMegabytes.insert(thirtyMegabytes.size() - 2, R"(,{"pad":")" + std::string(30'000'000, 'p') + "\"}");

    struct Case {
        const char* what;
        std::string body;
        int segments;  // -1: the answer is refused with the grammar message, nothing stored
    };
    // geom_num is held between 0 and the number of features: 1.7e308 with one feature gives 1,
    // 18446744073709551615 with two gives 2, and -2147483649 gives 0. One plane of 1e308 is
    // accepted, two of them are refused.
    const std::vector<Case> cases = {
        {"geom_num beyond double", ModelAnswer({SegmentEntry{}}, "1e400"), -1},
        {"geom_num near the largest double", ModelAnswer({SegmentEntry{}}, "1.7e308"), 1},
        {"geom_num near the lowest double", ModelAnswer({SegmentEntry{}}, "-1.7e308"), 0},
        {"geom_num enormous", ModelAnswer({SegmentEntry{}, SegmentEntry{}}, "18446744073709551615"), 2},
        {"geom_num negative", ModelAnswer({SegmentEntry{}}, "-2147483649"), 0},
        {"geom_num an object", ModelAnswer({SegmentEntry{}}, "{}"), -1},
        {"planes 1e308 km wide", ModelAnswer({segment("1e308", "1e308", "1e308")}), 1},
        {"planes beyond double", ModelAnswer({segment("1e400", "-1e400", "-1e400")}), 1},
        {"planes larger than any fault", ModelAnswer({segment("1e308", "1e308"), segment("1e308", "1e308")}), -1},
        {"corner 1e308", ModelAnswer({hugeCorner}), 1},
        {"corner beyond double", ModelAnswer({cornerBeyondDouble}), -1},
        {"odd numeric texts", ModelAnswer({oddTexts}, "1", "-1e400"), 1},
        {"properties a list", R"({"status":"Success","seisact_model":{"geom_num":1,"avract":"","newact":"","t30p":"","t50p":"","magu":""},"features":[{"geometry":{"type":"Polygon","coordinates":[]},"properties":[]}]})",
         -1},
        {"30 MB answer", thirtyMegabytes, -1},
    };

    // A second fault with a sound model keeps the search one that brings faults, whatever
    // becomes of the first.
    CJshisTestEnvironment env;
    AllowLargeAnswers();
    env.Server().Serve(kSearchTarget, CannedAnswer::Json(Search({FaultJson(R"("F1")"), FaultJson(R"("F2")")})));
    const std::string modelTarget = CJshisTestEnvironment::ModelTarget("F1");
    const std::string soundTarget = CJshisTestEnvironment::ModelTarget("F2");
    env.Server().Serve(soundTarget, CannedAnswer::Json(ModelAnswer({SegmentEntry{}})));
    const std::string grammar =
        "Jsonファイルの文法エラーです。(地震活動モデル情報, " + env.Server().BaseUrl() + modelTarget + ")";
    for (const Case& c : cases) {
        env.Server().Serve(modelTarget, CannedAnswer::Json(c.body));
        env.Server().ClearTargets();
        FaultSearchJob job = RankingJob();
        const auto start = std::chrono::steady_clock::now();
        FaultFetchThreadProc(job);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120)) << c.what;
        // F2 must be asked for even after F1 was refused: one bad model does not end the search.
        EXPECT_EQ(env.Server().Targets(), (std::vector<std::string>{kSearchTarget, modelTarget, soundTarget})) << c.what;
        ASSERT_EQ(job.Outcome, FaultSearchOutcome::Done) << c.what;
        ASSERT_EQ(job.Faults.size(), 2u) << c.what;
        const CFaultRecord& f = job.Faults[0];
        // A refused model leaves its fault in the list, with a count of 0 and no per-segment data,
        // and adds one message to the job.
        if (c.segments < 0) {
            EXPECT_EQ(job.Messages, (std::vector<JobMessage>{{grammar, JobMessageIcon::Error}})) << c.what;
            EXPECT_EQ(f.SegmentCount, 0) << c.what;
            EXPECT_TRUE(f.SegmentLengths.empty() && f.SegmentCorner1X.empty() && f.AttenuationUsed.empty()) << c.what;
        } else {
            EXPECT_TRUE(job.Messages.empty()) << c.what;
            EXPECT_EQ(f.SegmentCount, c.segments) << c.what;
        }
        ExpectSoundFaults(job.Faults, c.what);
    }
}

TEST(JshisHostileAnswers, NamesReachTheJapaneseCodePageWithQuestionMarksForTheRest)
{
    // A real character that CP932 lacks becomes one question mark, so the four bytes of the emoji
    // give a?b. Invalid bytes become one mark each: the cut character leaves two, the encoded
    // surrogate three. Literals are split before b because the hex escape would take it as another
    // digit.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Fault-1 \\~", "Fault-1 \\~"},
        {"断層", "\x92\x66\x91\x77"},
        {"～", "\x81\x60"},
        {"a\xF0\x9F\x98\x80" "b", "a?b"},          // a character CP932 lacks
        {"a\xFF" "b\xC3", "a?b?"},                  // bytes that are not UTF-8, one at the end
        {"\xE6\x96\xAD\xE6\x96", "\x92\x66??"},  // a character cut short
        {"\xED\xA0\x80z", "???z"},              // an encoded surrogate
    };
    for (const auto& [utf8, cp932] : cases) EXPECT_EQ(zplat::Utf8ToCp932Lossy(utf8), cp932) << utf8;
}
