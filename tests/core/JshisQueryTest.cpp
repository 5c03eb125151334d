/*
 * Runs J-SHIS searches and model fetches against a loopback server and checks both directions: the
 * exact request targets that go out, and the records, messages and flags that come back. Most
 * tests start from DefaultQuery, change the part they are about and register an answer under the
 * target that the query must produce. SearchFaults appends faults to a list, and FetchFaultModel
 * fills one record with its segments. A CJshisTestEnvironment has to exist before the first
 * request, since it holds the server. An unreadable answer leaves a message, whereas a broken
 * connection sets Unreachable and leaves none.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "core/JshisFixtures.h"
#include "document/FaultRecord.h"
#include "site/JshisQuery.h"

using namespace zentrel_test;

namespace {

const char* const kSearchGrammar = "Jsonファイルの文法エラーです。(メッシュ別被害地震)";
const char* const kSearchNoData = "指定された現場位置とAPIパラメータの断層データはありません。(メッシュ別被害地震)";

// This query passes the checks, so a test has to break a field to see one fail. The indices stand
// for the codes in kDefaultQuery: threshold 2 for ijma=55, scenario 0 for mode=C, version 13 for
// Y2019, case 0 for AVR, period 0 for P_T30.
CJshisQuery DefaultQuery()
{
    CJshisQuery q;
    q.Latitude = 36.56144;
    q.Longitude = 136.61409;
    q.IntensityThresholdIndex = 2;
    q.EvaluationParameter = 0.6;
    q.ScenarioIndex = 0;
    q.SearchVersionIndex = 13;
    q.ModelVersionIndex = 13;
    q.CaseIndex = 0;
    q.PeriodIndex = 0;
    return q;
}

// Must agree with DefaultQuery to the character, because answers are registered under it.
// Longitude comes before latitude, both with five decimals, and the parameter has seven.
const std::string kDefaultQuery =
    "position=136.61409,36.56144&epsg=4612&mode=C&version=Y2019&case=AVR&period=P_T30&format=json&param=0.6000000"
    "&ijma=55";

// Placed in the list before a search to show that earlier records are left alone: after a failure
// the list must hold just this record, after a success the new ones follow it.
CFaultRecord Sentinel()
{
    CFaultRecord r;
    r.Name = "kept";
    return r;
}

}  // namespace

TEST(JshisQuery, ParameterChecksInOrderWithTheirMessages)
{
    // change breaks the field named by what and, in several rows, a later one too. Only the first
    // failing check may report, so longitude 154.00001 together with scenario 5 must give the
    // position message.
    struct Case {
        const char* what;
        void (*change)(CJshisQuery&);
        const char* message;
    };
    // The NaN row matters because ordered comparisons with NaN are false: a check that asks
    // whether the value lies outside the range would let it through. 1.0000001 is the smallest
    // step above 1 that the seven decimals of the request can show.
    const Case cases[] = {
        {"east of 154", [](CJshisQuery& q) { q.Longitude = 154.00001; q.ScenarioIndex = 5; },
         "緯度経度チェックでエラーとなりました。国内の緯度経度を入力してください。"},
        {"south of 20", [](CJshisQuery& q) { q.Latitude = 19.99999; }, "緯度経度チェックでエラーとなりました。国内の緯度経度を入力してください。"},
        {"no position", [](CJshisQuery& q) { q.Latitude = std::nan(""); }, "緯度経度チェックでエラーとなりました。国内の緯度経度を入力してください。"},
        {"scenario", [](CJshisQuery& q) { q.ScenarioIndex = 2; q.SearchVersionIndex = 14; }, "想定地震コードのチェックでエラーとなりました。"},
        {"search version", [](CJshisQuery& q) { q.SearchVersionIndex = -1; q.CaseIndex = 2; q.IntensityThresholdIndex = 9; },
         "地図バージョン(被害地検索)のチェックでエラーとなりました。"},
        {"case", [](CJshisQuery& q) { q.CaseIndex = 2; q.PeriodIndex = 2; }, "確率ケースのチェックでエラーとなりました。"},
        {"period", [](CJshisQuery& q) { q.PeriodIndex = -1; q.EvaluationParameter = 3; }, "発生確率評価期間のチェックでエラーとなりました。"},
        {"parameter", [](CJshisQuery& q) { q.EvaluationParameter = 1.0000001; q.IntensityThresholdIndex = 4; },
         "評価パラメータのチェックでエラーとなりました。"},
        {"intensity", [](CJshisQuery& q) { q.IntensityThresholdIndex = 4; }, "超過確率しきい震度のチェックでエラーとなりました。"},
    };
    CJshisTestEnvironment env;
    for (const Case& c : cases) {
        CJshisQuery q = DefaultQuery();
        c.change(q);
        std::vector<CFaultRecord> faults = {Sentinel()};
        JobMessages messages;
        EXPECT_FALSE(q.SearchFaults(faults, messages)) << c.what;
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0].Text, c.message) << c.what;
        EXPECT_EQ(messages[0].Icon, JobMessageIcon::Error) << c.what;
        EXPECT_EQ(faults.size(), 1u);
    }
    EXPECT_TRUE(env.Server().Targets().empty());

    // The bounds themselves pass: the request goes out (and gets the server's 404 page).
    CJshisQuery q = DefaultQuery();
    // These indices also differ from those of DefaultQuery, so the target below shows further
    // codes: threshold 0 gives ijma=45, scenario 1 mode=S, version 1 Y2013, case 1 MAX and period
    // 1 P_T50.
    q.Longitude = 154.0;
    q.Latitude = 20.0;
    q.EvaluationParameter = -1.0;
    q.IntensityThresholdIndex = 0;
    q.ScenarioIndex = 1;
    q.SearchVersionIndex = 1;
    q.CaseIndex = 1;
    q.PeriodIndex = 1;
    std::vector<CFaultRecord> faults;
    JobMessages messages;
    // False comes from the 404 page here, which is no fault list, and not from a check; the
    // recorded target proves that the request was sent.
    EXPECT_FALSE(q.SearchFaults(faults, messages));
    EXPECT_EQ(env.Server().Targets(),
              std::vector<std::string>{CJshisTestEnvironment::SearchTarget(
                  "position=154.00000,20.00000&epsg=4612&mode=S&version=Y2013&case=MAX&period=P_T50&format=json"
                  "&param=-1.0000000&ijma=45")});
}

TEST(JshisQuery, DisplayTextsAndDerivedCodes)
{
    CJshisQuery q = DefaultQuery();
    q.IntensityThresholdIndex = 1;
    q.ScenarioIndex = 1;
    q.SearchVersionIndex = 0;
    q.ModelVersionIndex = 2;
    q.CaseIndex = 1;
    q.PeriodIndex = 1;
    q.EvaluationParameter = 0.6;
    EXPECT_EQ(q.GetIntensityThresholdText(), "震度5強");
    EXPECT_EQ(q.GetEvaluationParamText(), "0.600000");
    EXPECT_EQ(q.GetModeText(), "震源断層を特定した地震予測地図");
    EXPECT_EQ(q.GetSearchVersionText(), "2014年版");
    EXPECT_EQ(q.GetModelVersionText(), "2013年版(モデル2)");
    EXPECT_EQ(q.GetCaseText(), "最大ケース");
    EXPECT_EQ(q.GetPeriodText(), "50年");
    JobMessages messages;
    // The codes below are compared after these checks have turned the indices into them: threshold
    // 1 gives 50 and search version 0 gives Y2014.
    EXPECT_TRUE(q.CheckIntensityThreshold(messages) && q.CheckSearchVersion(messages) && q.CheckModelVersion(messages) &&
                q.CheckCase(messages) && q.CheckPeriod(messages));
    EXPECT_EQ(q.IjmaValue, 50);
    EXPECT_EQ(q.SearchVersionCode, "Y2014");
    EXPECT_EQ(q.ModelVersionCode, "Y2013_M2");
    EXPECT_EQ(q.CaseCode, "MAX");
    EXPECT_EQ(q.PeriodCode, "P_T50");
    EXPECT_TRUE(messages.empty());

    // The indices do not follow the years: 9 is Y2008, 10 is Y2016 and 13 is Y2019. An index just
    // outside the table, -1 or 14, gives an empty code.
    const std::pair<int, std::string> versions[] = {{0, "Y2014"}, {3, "Y2013_M3"}, {5, "Y2012_M2"}, {9, "Y2008"},
                                                    {10, "Y2016"}, {13, "Y2019"}, {14, ""}, {-1, ""}};
    for (const auto& [index, code] : versions) EXPECT_EQ(JshisVersionCode(index), code) << index;
    q.IntensityThresholdIndex = 4;
    q.ScenarioIndex = -1;
    q.SearchVersionIndex = 14;
    q.CaseIndex = 2;
    q.PeriodIndex = 2;
    for (const std::string& text : {q.GetIntensityThresholdText(), q.GetModeText(), q.GetSearchVersionText(),
                                    q.GetCaseText(), q.GetPeriodText()})
        EXPECT_EQ(text, "");
}

TEST(JshisQuery, SearchAnswerIsStoredWithDashesAndNameThroughTheJapaneseCodePage)
{
    CJshisTestEnvironment env;
    // The magnitude -7.2 is a text and has to come back unchanged. In b the empty fields turn into
    // a dash, except for the name, which becomes No Name.
    FaultEntry a{"1", "F000101", "森本・富樫断層帯", "-7.2"};
    FaultEntry b{"", "F000202", "", ""};
    b.I45 = "";
    FaultEntry c{"3", "F000303", "北\xF0\x9F\x98\x80断層〜"};  // an emoji and a wave dash
    env.Server().Serve(CJshisTestEnvironment::SearchTarget(kDefaultQuery), CannedAnswer::Json(SearchAnswer({a, b, c})));

    CJshisQuery q = DefaultQuery();
    std::vector<CFaultRecord> faults = {Sentinel()};
    JobMessages messages;
    ASSERT_TRUE(q.SearchFaults(faults, messages));
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(faults.size(), 4u);
    EXPECT_EQ(faults[0].Name, "kept");
    EXPECT_EQ(faults[1].Rank, "1");
    EXPECT_EQ(faults[1].Code, "F000101");
    EXPECT_EQ(faults[1].Name, "森本・富樫断層帯");
    EXPECT_EQ(faults[1].Magnitude, "-7.2");
    EXPECT_EQ(faults[1].Ijma, "5.5");
    EXPECT_EQ(faults[1].I45Ps, "0.0123");
    EXPECT_EQ(faults[1].I60Ps, "0");
    EXPECT_EQ(faults[2].Rank, "-");
    EXPECT_EQ(faults[2].Name, "No Name");
    EXPECT_EQ(faults[2].Magnitude, "-");
    EXPECT_EQ(faults[2].I45Ps, "-");
    EXPECT_EQ(faults[3].Name, "北?断層～");  // CP932 has no emoji; its wave dash reads back as U+FF5E
    EXPECT_EQ(faults[3].SegmentCount, 0);
    EXPECT_EQ(env.Server().Targets(), std::vector<std::string>{CJshisTestEnvironment::SearchTarget(kDefaultQuery)});

    // Scenario "S": the probabilities are neither read nor required.
    CJshisQuery s = DefaultQuery();
    s.ScenarioIndex = 1;
    const std::string sQuery =
        "position=136.61409,36.56144&epsg=4612&mode=S&version=Y2019&case=AVR&period=P_T30&format=json"
        "&param=0.6000000&ijma=55";
    // The false leaves the probabilities out of the answer. With mode=C a missing one is a grammar
    // error, as a row of the next test shows.
    env.Server().Serve(CJshisTestEnvironment::SearchTarget(sQuery), CannedAnswer::Json(SearchAnswer({a}, false)));
    faults.clear();
    ASSERT_TRUE(s.SearchFaults(faults, messages));
    ASSERT_EQ(faults.size(), 1u);
    for (const std::string& p : {faults[0].I45Ps, faults[0].I50Ps, faults[0].I55Ps, faults[0].I60Ps}) EXPECT_EQ(p, "-");
}

TEST(JshisQuery, SearchFailuresLeaveTheListUnchanged)
{
    CJshisTestEnvironment env;
    FaultEntry good{"1", "F1", "A"};
    const std::string complete = SearchAnswer({good});
    auto cutAnswer = CannedAnswer::Json(complete);
    cutAnswer.CloseAfterBytes = complete.size() / 2;
    // An empty messages list also says that the service counts as out of reach, since the loop
    // compares Unreachable with it.
    struct Case {
        const char* what;
        CannedAnswer answer;
        std::vector<JobMessage> messages;
    };
    const JobMessage grammar{kSearchGrammar, JobMessageIcon::Error};
    // A page with status 500 is an answer that cannot be read, not a broken connection, so it
    // gives the grammar message. In the row with a broken second element the first fault is
    // complete, yet it must not be stored: the list may grow only once the whole answer has been
    // read. Types are strict as well: rank must be the text "1", not the number 1.
    const std::vector<Case> cases = {
        {"no-data status", CannedAnswer::Json(R"({"status":"Error","Fault":[]})"), {{kSearchNoData, JobMessageIcon::Warning}}},
        {"invalid JSON", CannedAnswer::Json(R"({"status":"Success","Fault":[{"rank":"1",]})"), {grammar}},
        {"HTML error page", CannedAnswer::Html("<html><body>500 Internal Server Error</body></html>", 500), {grammar}},
        {"no status", CannedAnswer::Json(R"({"Fault":[]})"), {grammar}},
        {"status of another type", CannedAnswer::Json(R"({"status":0,"Fault":[]})"), {grammar}},
        {"root is an array", CannedAnswer::Json(R"([{"status":"Success"}])"), {grammar}},
        {"no fault list", CannedAnswer::Json(R"({"status":"Success"})"), {grammar}},
        {"fault list is an object", CannedAnswer::Json(R"({"status":"Success","Fault":{}})"), {grammar}},
        {"missing eqgroup", CannedAnswer::Json(R"({"status":"Success","Fault":[{"rank":"1","ltecode":"F","ltename":"N","magnitude":"7","ijma":"5","i45_ps":"0","i50_ps":"0","i55_ps":"0","i60_ps":"0"}]})"), {grammar}},
        {"rank as a number", CannedAnswer::Json(R"({"status":"Success","Fault":[{"rank":1,"ltecode":"F","ltename":"N","eqgroup":"1","magnitude":"7","ijma":"5","i45_ps":"0","i50_ps":"0","i55_ps":"0","i60_ps":"0"}]})"), {grammar}},
        {"missing probability", CannedAnswer::Json(R"({"status":"Success","Fault":[{"rank":"1","ltecode":"F","ltename":"N","eqgroup":"1","magnitude":"7","ijma":"5","i45_ps":"0","i50_ps":"0","i55_ps":"0"}]})"), {grammar}},
        {"second element broken", CannedAnswer::Json(R"({"status":"Success","Fault":[{"rank":"1","ltecode":"F","ltename":"N","eqgroup":"1","magnitude":"7","ijma":"5","i45_ps":"0","i50_ps":"0","i55_ps":"0","i60_ps":"0"},7]})"), {grammar}},
        {"huge number where text belongs", CannedAnswer::Json(R"({"status":"Success","Fault":[{"rank":"1","ltecode":"F","ltename":"N","eqgroup":"1","magnitude":1e400,"ijma":"5"}]})"), {grammar}},
        {"cut mid-body", cutAnswer, {}},
        {"empty body", CannedAnswer::Json(""), {grammar}},
    };
    for (const Case& c : cases) {
        env.Server().Serve(CJshisTestEnvironment::SearchTarget(kDefaultQuery), c.answer);
        CJshisQuery q = DefaultQuery();
        std::vector<CFaultRecord> faults = {Sentinel()};
        JobMessages messages;
        EXPECT_FALSE(q.SearchFaults(faults, messages)) << c.what;
        EXPECT_EQ(messages, c.messages) << c.what;
        // Only a broken connection goes without a message: the caller says it once.
        EXPECT_EQ(q.Unreachable, c.messages.empty()) << c.what;
        ASSERT_EQ(faults.size(), 1u) << c.what;
        EXPECT_EQ(faults[0], Sentinel()) << c.what;
    }

    // An answer that drips on without end is given up at the deadline: false without a
    // message, as any network failure.
    {
        zplat::HttpOptions options = zplat::GetDefaultHttpOptions();
        // The deadline covers the request as a whole; the check below allows one second more than
        // these 1500 ms.
        options.DeadlineMs = 1500;
        zplat::SetDefaultHttpOptions(options);  // the environment restores the options
        env.Server().Serve(CJshisTestEnvironment::SearchTarget(kDefaultQuery), CannedAnswer::Drip(4000, 2, 100));
        CJshisQuery q = DefaultQuery();
        std::vector<CFaultRecord> faults = {Sentinel()};
        JobMessages messages;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(q.SearchFaults(faults, messages));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0], Sentinel());
    }

    // Only "Error" itself is the no-data answer.
    env.Server().Serve(CJshisTestEnvironment::SearchTarget(kDefaultQuery),
                       CannedAnswer::Json(R"({"status":"error","Fault":[]})"));
    {
        CJshisQuery q = DefaultQuery();
        std::vector<CFaultRecord> faults = {Sentinel()};
        JobMessages messages;
        // In lower case, error is not taken as the no-data status, so reading goes on to the fault
        // list. That is empty, and the search succeeds with nothing added.
        EXPECT_TRUE(q.SearchFaults(faults, messages));
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(faults.size(), 1u);
    }

    // Nothing listens: false without a message, the service out of reach.
    CScopedEnv refused("ZENTREL_JSHIS_URL",
                       ("http://127.0.0.1:" + std::to_string(CLoopbackHttpServer::UnusedPort())).c_str());
    // The service address now points to a port without a listener until the test ends, so this
    // part has to come after the requests that need the loopback server.
    CJshisQuery q = DefaultQuery();
    std::vector<CFaultRecord> faults;
    JobMessages messages;
    EXPECT_FALSE(q.SearchFaults(faults, messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(q.Unreachable);
    EXPECT_TRUE(faults.empty());
}

TEST(JshisQuery, EmptyFaultListIsASuccess)
{
    CJshisTestEnvironment env;
    env.Server().Serve(CJshisTestEnvironment::SearchTarget(kDefaultQuery),
                       CannedAnswer::Json(R"({"status":"Success","Fault":[]})"));
    CJshisQuery q = DefaultQuery();
    std::vector<CFaultRecord> faults;
    JobMessages messages;
    // An empty list under the status Success gives true and no message. The same list under Error
    // gives false and a warning, so a caller can tell the two apart.
    EXPECT_TRUE(q.SearchFaults(faults, messages));
    EXPECT_TRUE(faults.empty());
    EXPECT_TRUE(messages.empty());
}

TEST(JshisQuery, ModelSegmentsCornersAndFlags)
{
    CJshisTestEnvironment env;
    SegmentEntry s1;
    SegmentEntry s2;
    s2.Lon = "136.7";
    s2.Dep = "";
    // The first ring has five vertices, the last repeating the first to close it, and four are
    // taken as corners. So corner 4 is 10,11,12, not the closing vertex. The second ring, all
    // zeros, must be ignored.
    s2.Coordinates = "[[[1,2,3],[4,5,6],[7,8,9],[10,11,12],[1,2,3]],[[0,0,0],[0,0,0],[0,0,0],[0,0,0]]]";
    SegmentEntry s3;
    // Vertices without a third number get 0 for it, as the last value of SegmentCorner3Z shows.
    s3.Coordinates = "[[[1,2],[3,4],[5,6],[7,8],[1,2]]]";
    const std::string target = CJshisTestEnvironment::ModelTarget("F000101");
    env.Server().Serve(target, CannedAnswer::Json(ModelAnswer({s1, s2, s3}, "2.9")));

    CJshisQuery q = DefaultQuery();
    CFaultRecord fault;
    bool usable = true;
    JobMessages messages;
    ASSERT_TRUE(q.FetchFaultModel("F000101", fault, usable, messages));
    EXPECT_TRUE(usable);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(env.Server().Targets(), std::vector<std::string>{target});
    // The fraction is cut off, not rounded: 2.9 gives 2. The lists below still hold all three
    // features, so SegmentCount and the size of a list are not interchangeable.
    EXPECT_EQ(fault.SegmentCount, 2);  // geom_num 2.9
    EXPECT_EQ(fault.Avract, "1000-2000");
    EXPECT_EQ(fault.Newact, "-");
    EXPECT_EQ(fault.T30p, "0.003");
    EXPECT_EQ(fault.Magu, "7.2");
    EXPECT_EQ(fault.SegmentEarthquakeTypes, (std::vector<std::string>{"A", "A", "A"}));
    EXPECT_EQ(fault.SegmentLongitudes, (std::vector<std::string>{"136.5", "136.7", "136.5"}));
    EXPECT_EQ(fault.SegmentDepths, (std::vector<std::string>{"2", "-", "2"}));
    EXPECT_EQ(fault.SegmentDips, (std::vector<std::string>{"60", "60", "60"}));
    EXPECT_EQ(fault.SegmentCorner1X, (std::vector<double>{136.5, 1, 1}));
    EXPECT_EQ(fault.SegmentCorner4X, (std::vector<double>{136.6, 10, 7}));
    EXPECT_EQ(fault.SegmentCorner4Y, (std::vector<double>{36.4, 11, 8}));
    EXPECT_EQ(fault.SegmentCorner3Z, (std::vector<double>{-12.4, 9, 0}));
    EXPECT_EQ(fault.AttenuationUsed, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(fault.ShortestBaseChosen, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(fault.EquivalentAdjustBaseShown, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(fault.EquivalentBaseColor, (std::vector<COLORREF>{0, 0, 0}));
    EXPECT_EQ(fault.ShortestSpectrumArea, (std::vector<double>{0, 0, 0}));

    // geom_num beyond the features never exceeds the lists; a negative one gives none.
    for (const auto& [geomNum, count] : std::vector<std::pair<std::string, int>>{{"5", 3}, {"1e300", 3}, {"-2", 0}, {"0.5", 0}}) {
        // 1e300 has to be limited before it becomes an int, because converting a double outside
        // the range of int is undefined. 0.5 is cut to 0.
        env.Server().Serve(target, CannedAnswer::Json(ModelAnswer({s1, s2, s3}, geomNum)));
        CFaultRecord f;
        ASSERT_TRUE(q.FetchFaultModel("F000101", f, usable, messages)) << geomNum;
        EXPECT_EQ(f.SegmentCount, count) << geomNum;
    }
}

TEST(JshisQuery, ModelThatCannotBeUsedOrRead)
{
    CJshisTestEnvironment env;
    const std::string target = CJshisTestEnvironment::ModelTarget("F9");
    const std::string url = env.Server().BaseUrl() + target;
    const std::string grammar = "Jsonファイルの文法エラーです。(地震活動モデル情報, " + url + ")";
    SegmentEntry polygon;
    SegmentEntry multi;
    multi.GeometryType = "MultiPolygon";
    multi.Coordinates = "[[[[1,2,3],[4,5,6],[7,8,9],[10,11,12],[1,2,3]]]]";
    SegmentEntry noDip = polygon;
    SegmentEntry triangle;
    triangle.Coordinates = "[[[1,2,3],[4,5,6],[1,2,3]]]";
    SegmentEntry textCoordinate;
    textCoordinate.Coordinates = R"([[["1",2,3],[4,5,6],[7,8,9],[10,11,12]]])";
    std::string noDipAnswer = ModelAnswer({polygon, noDip});
    // rfind picks the last dip, so the first segment stays sound and the second is the broken one.
    // 11 is the length of the removed text. If ModelAnswer wrote the key differently, rfind would
    // return npos and replace would throw.
    noDipAnswer.replace(noDipAnswer.rfind(",\"dip\":\"60\""), 11, "");

    // modelStored tells whether the values of seisact_model were kept before the failure. usable
    // turns false for a geometry type that cannot be used, which brings no message; an unreadable
    // answer leaves it true and brings one.
    struct Case {
        const char* what;
        std::string body;
        bool usable;
        std::vector<JobMessage> messages;
        bool modelStored;
    };
    // modelStored reflects the order of reading: a missing feature list comes to light after the
    // model's values were stored, a geom_num of the wrong type before. Segments are all or
    // nothing: in the first two rows the first segment is sound, yet it is not kept.
    const std::vector<Case> cases = {
        {"MultiPolygon", ModelAnswer({polygon, multi}), false, {}, true},
        {"missing dip", noDipAnswer, true, {{grammar, JobMessageIcon::Error}}, true},
        {"ring of three vertices", ModelAnswer({triangle}), true, {{grammar, JobMessageIcon::Error}}, true},
        {"coordinate as text", ModelAnswer({textCoordinate}), true, {{grammar, JobMessageIcon::Error}}, true},
        {"geom_num as text", ModelAnswer({polygon}, "\"1\""), true, {{grammar, JobMessageIcon::Error}}, false},
        {"no features", R"({"status":"Success","seisact_model":{"geom_num":1,"avract":"1","newact":"2","t30p":"3","t50p":"4","magu":"7.2"}})",
         true, {{grammar, JobMessageIcon::Error}}, true},
        {"no model", R"({"status":"Success","features":[]})", true, {{grammar, JobMessageIcon::Error}}, false},
        {"no-data status", R"({"status":"Error"})", true,
         {{"指定された現場位置とAPIパラメータの断層データはありません。(地震活動モデル情報, " + url + ")", JobMessageIcon::Warning}}, false},
        {"not JSON", "<html>500</html>", true, {{grammar, JobMessageIcon::Error}}, false},
        {"nested beyond reason", std::string(100000, '['), true, {{grammar, JobMessageIcon::Error}}, false},
    };
    for (const Case& c : cases) {
        env.Server().Serve(target, CannedAnswer::Json(c.body));
        CJshisQuery q = DefaultQuery();
        CFaultRecord fault;
        fault.Code = "F9";
        bool usable = true;
        JobMessages messages;
        EXPECT_FALSE(q.FetchFaultModel("F9", fault, usable, messages)) << c.what;
        EXPECT_EQ(usable, c.usable) << c.what;
        EXPECT_EQ(messages, c.messages) << c.what;
        // The server did answer in these rows, so even an unreadable body must not count as out of
        // reach.
        EXPECT_FALSE(q.Unreachable) << c.what;
        EXPECT_EQ(fault.SegmentCount, 0) << c.what;
        EXPECT_TRUE(fault.SegmentLongitudes.empty() && fault.SegmentCorner1X.empty() && fault.AttenuationUsed.empty())
            << c.what;
        EXPECT_EQ(!fault.Magu.empty(), c.modelStored) << c.what;
    }

    // A connection broken mid-answer: out of reach, no message, nothing stored, still usable.
    CannedAnswer cut = CannedAnswer::Json(ModelAnswer({polygon}));
    // The connection closes early in the body. usable must stay true, because a network failure
    // says nothing about the fault itself.
    cut.CloseAfterBytes = 30;
    env.Server().Serve(target, cut);
    CJshisQuery q = DefaultQuery();
    CFaultRecord fault;
    bool usable = true;
    JobMessages messages;
    EXPECT_FALSE(q.FetchFaultModel("F9", fault, usable, messages));
    EXPECT_TRUE(q.Unreachable);
    EXPECT_TRUE(usable);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(fault.Magu.empty());
    EXPECT_EQ(fault.SegmentCount, 0);
}

TEST(JshisQuery, FaultCodesAreSentAsOnePathSegmentAndAsgCodesNotAtAll)
{
    CJshisTestEnvironment env;
    env.Server().SetFallback(CannedAnswer::Json(ModelAnswer({SegmentEntry{}})));
    CJshisQuery q = DefaultQuery();
    // The model request has its own version index: 4 gives Y2012 while SearchVersionIndex stays at
    // 13. The case index is shared with the search.
    q.ModelVersionIndex = 4;
    q.CaseIndex = 1;
    // A percent sign in the code is itself escaped, so %2F goes out as %252F and decodes to the
    // code that was given, not to a slash.
    const std::pair<std::string, std::string> codes[] = {
        {"F000101", "F000101"},
        {"../../etc?x=1#y", "..%2F..%2Fetc%3Fx%3D1%23y"},
        {"..", "%2E%2E"},
        {"断層 1", "%E6%96%AD%E5%B1%A4%201"},
        {"%2F", "%252F"},
    };
    std::vector<std::string> expected;
    for (const auto& [code, segment] : codes) {
        CFaultRecord fault;
        bool usable = true;
        JobMessages messages;
        EXPECT_TRUE(q.FetchFaultModel(code, fault, usable, messages)) << code;
        expected.push_back(CJshisTestEnvironment::ModelTarget(segment, "Y2012", "MAX"));
    }
    // ASG counts at the start, in the middle or at the end of a code. Nothing is added to expected
    // here, so the comparison of targets below fails if one of these codes is requested.
    for (const std::string code : {"ASG", "F-ASG-1", "xxASG"}) {
        CFaultRecord fault;
        bool usable = true;
        JobMessages messages;
        EXPECT_FALSE(q.FetchFaultModel(code, fault, usable, messages)) << code;
        EXPECT_FALSE(usable) << code;
        EXPECT_TRUE(messages.empty()) << code;
    }
    CFaultRecord fault;
    bool usable = true;
    JobMessages messages;
    EXPECT_TRUE(q.FetchFaultModel("asg", fault, usable, messages));  // the check is case-sensitive
    expected.push_back(CJshisTestEnvironment::ModelTarget("asg", "Y2012", "MAX"));
    EXPECT_EQ(env.Server().Targets(), expected);

    // A version or case outside the tables stops before any request.
    q.ModelVersionIndex = 14;
    EXPECT_FALSE(q.FetchFaultModel("F1", fault, usable, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "地図バージョン(地震活動モデル)のチェックでエラーとなりました。");
    EXPECT_EQ(env.Server().Targets().size(), expected.size());
}

TEST(JshisQuery, WorkingFileHoldsTheLastAnswerAndItsFailuresAreReported)
{
    CJshisTestEnvironment env;
    env.Server().SetFallback(CannedAnswer::Json("{\"answer\":1}"));
    JobMessages messages;
    std::string text;
    const std::string url = env.Server().BaseUrl() + "/x";
    // The download writes j-shis.json and the read takes its text from there, so the order
    // matters. The read is also handed the address, which its error message names.
    ASSERT_TRUE(DownloadJshisAnswer(url, messages));
    ASSERT_TRUE(ReadJshisAnswer(url, text, messages));
    EXPECT_EQ(text, "{\"answer\":1}");
    EXPECT_TRUE(std::filesystem::exists(env.Folder() / "j-shis.json"));

    // A folder named like the working file cannot be replaced by it.
    std::filesystem::remove(env.Folder() / "j-shis.json");
    // The entry inside keeps the folder from being removed as an empty one, so the download cannot
    // put its file in that place. The read fails as well, since a folder has no text to give.
    std::filesystem::create_directory(env.Folder() / "j-shis.json");
    std::filesystem::create_directory(env.Folder() / "j-shis.json" / "inside");
    EXPECT_FALSE(DownloadJshisAnswer(url, messages));
    EXPECT_FALSE(ReadJshisAnswer(url, text, messages));
    EXPECT_EQ(messages, (std::vector<JobMessage>{
                            {"J-SHISからの断層データを書き込むファイルを開けませんでした。(" + url + ")", JobMessageIcon::Error},
                            {"Jsonファイルを開くことができませんでした。(" + url + ")", JobMessageIcon::Error}}));

    messages.clear();
    // An address that is not HTTP fails at the session, not at the file, and so gets a different
    // message from the one above.
    EXPECT_FALSE(DownloadJshisAnswer("ftp://127.0.0.1/x", messages));
    EXPECT_EQ(messages, (std::vector<JobMessage>{{"J-SHISにアクセスするためのセッションが確立できませんでした。(ftp://127.0.0.1/x)",
                                                  JobMessageIcon::Error}}));
}
