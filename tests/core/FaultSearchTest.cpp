/*
 * Runs the fault search against a loopback server that gives canned J-SHIS answers, and checks the
 * outcome, the faults, the messages and the requests sent. A FaultSearchJob carries everything:
 * the query goes in, FaultFetchThreadProc works on it, and ApplyFaultSearchOutcome moves the
 * result into a document. Mode 0 asks the service for a ranking and then for the model of each
 * usable fault; mode 1 picks faults from the job's own table by distance and asks for models
 * alone. The CJshisTestEnvironment has to exist, with its answers set, before a search is run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>

#include "core/JshisFixtures.h"
#include "document/TessvanDoc.h"
#include "platform/Http.h"
#include "site/FaultSearch.h"
#include "site/Projection.h"

using namespace zentrel_test;

namespace {

// The same position is written out in kSearchTarget, so the two must change together.
const double kSiteLat = 36.5, kSiteLon = 136.5;

// Fills a job whose ranking request comes out exactly as kSearchTarget: threshold index 2 as
// ijma=55, parameter 0.6 as param=0.6000000, search version index 13 as version=Y2019. Parts of
// the target with no field set here rely on the job's defaults.
FaultSearchJob MakeJob(int mode)
{
    FaultSearchJob job;
    job.PlaneRectZoneName = "VII (7)";
    job.SiteLatitude = kSiteLat;
    job.SiteLongitude = kSiteLon;
    job.Query.Latitude = kSiteLat;
    job.Query.Longitude = kSiteLon;
    job.Query.IntensityThresholdIndex = 2;
    job.Query.EvaluationParameter = 0.6;
    job.Query.SearchVersionIndex = 13;
    job.Query.ModelVersionIndex = 13;
    job.FaultSearchMode = mode;
    return job;
}

// Requests are compared with this text to the character, so the order of the parameters and the
// number of decimals count: longitude before latitude with five decimals, param with seven.
const std::string kSearchTarget = CJshisTestEnvironment::SearchTarget(
    "position=136.50000,36.50000&epsg=4612&mode=C&version=Y2019&case=AVR&period=P_T30&format=json&param=0.6000000"
    "&ijma=55");

// Runs the worker and checks that it signalled its end exactly once.
void RunSearch(FaultSearchJob& job)
{
    int signalled = 0;
    // The worker runs on the calling thread here, so the signal count is final once the call
    // returns.
    FaultFetchThreadProc(job, [&] { ++signalled; });
    EXPECT_EQ(signalled, 1);
    // Succeeded has to agree with Outcome for each job run through this helper, which lets the
    // tests look at Outcome alone.
    EXPECT_EQ(job.Succeeded, job.Outcome == FaultSearchOutcome::Done);
}

// A vertical 2 x 2 km segment whose reference point is the site: shortest distance 0; the
// one cell centre lies 1 km along strike and 1 km down: sqrt(2).
SegmentEntry SegmentAtSite()
{
    SegmentEntry s;
    s.Lat = "36.5";
    s.Lon = "136.5";
    s.Dep = "0";
    s.Len = "2";
    s.Wid = "2";
    s.Str = "0";
    s.Dip = "90";
    return s;
}

// Everything but the longitude keeps the defaults of SegmentEntry, so the segments of one answer
// can be told apart by their longitudes.
SegmentEntry SegmentAt(const std::string& lon)
{
    SegmentEntry s;
    s.Lon = lon;
    return s;
}

// Builds one row of the fault table that mode 1 searches. The name is derived from the code, so a
// test can tell that a fault's name came from its row.
CFaultDataRow Row(const std::string& code, int segment, double lat, double lon)
{
    CFaultDataRow r;
    r.Code = code;
    r.Name = "断層" + code;
    r.SegmentIndex = segment;
    r.Latitude = lat;
    r.Longitude = lon;
    return r;
}

// Distance in km on the plane of zone 7, the zone MakeJob names. Each coordinate is divided by
// 1000 before the subtraction; another order could change the last bit, and the boundary test
// needs a value that equals the search's own distance exactly.
double DistanceToSite(double lat, double lon)
{
    double n0, e0, n, e;
    LatLonToPlaneRect(n0, e0, 7, kSiteLat, kSiteLon);
    LatLonToPlaneRect(n, e, 7, lat, lon);
    return std::sqrt((e / 1000 - e0 / 1000) * (e / 1000 - e0 / 1000) + (n / 1000 - n0 / 1000) * (n / 1000 - n0 / 1000));
}

}  // namespace

TEST(FaultSearch, RankingDropsUnusableFaultsAndComputesDistances)
{
    CJshisTestEnvironment env;
    // A magnitude with a leading minus is converted: "-7.0" comes out as "7.59", whereas the plain
    // "6.8" of F3 is carried over as it is.
    FaultEntry f1{"1", "F1", "一", "-7.0"};
    f1.I50 = "-";
    // This fault is left out before any model is requested, so its model target is absent from the
    // requests expected below.
    FaultEntry asg{"2", "F-ASG", "二", "7.0"};
    FaultEntry f3{"3", "F3", "三", "6.8"};
    FaultEntry f4{"4", "F4", "四", "7.1"};
    FaultEntry f5{"5", "F5", "五", "7.3"};
    env.Server().Serve(kSearchTarget, CannedAnswer::Json(SearchAnswer({f1, asg, f3, f4, f5})));
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("F1"), CannedAnswer::Json(ModelAnswer({SegmentAtSite()})));
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("F3"),
                       CannedAnswer::Json(ModelAnswer({SegmentAt("136.6"), SegmentAt("136.7")})));
    SegmentEntry multi;
    multi.GeometryType = "MultiPolygon";
    // The first segment is ordinary, but the MultiPolygon one makes the whole fault unusable. F4
    // is therefore asked for and then dropped without a message.
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("F4"), CannedAnswer::Json(ModelAnswer({SegmentAt("136.6"), multi})));
    // Unlike F4, a fault whose model can't be read stays in the result. The HTML page counts as an
    // answer with broken JSON, not as an unreachable service, so the search goes on.
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("F5"), CannedAnswer::Html("<html>Internal Server Error</html>", 500));

    FaultSearchJob job = MakeJob(0);
    RunSearch(job);
    EXPECT_EQ(job.Outcome, FaultSearchOutcome::Done);
    // One ranking request, then one model request per remaining fault, in ranking order.
    EXPECT_EQ(env.Server().Targets(),
              (std::vector<std::string>{kSearchTarget, CJshisTestEnvironment::ModelTarget("F1"),
                                        CJshisTestEnvironment::ModelTarget("F3"), CJshisTestEnvironment::ModelTarget("F4"),
                                        CJshisTestEnvironment::ModelTarget("F5")}));
    const std::string f5Url = env.Server().BaseUrl() + CJshisTestEnvironment::ModelTarget("F5");
    EXPECT_EQ(job.Messages, (std::vector<JobMessage>{
                                {"Jsonファイルの文法エラーです。(地震活動モデル情報, " + f5Url + ")", JobMessageIcon::Error}}));

    // The references below index three faults, so the test has to stop here if there are fewer.
    ASSERT_EQ(job.Faults.size(), 3u);
    const CFaultRecord& a = job.Faults[0];
    const CFaultRecord& b = job.Faults[1];
    const CFaultRecord& c = job.Faults[2];
    EXPECT_EQ(a.Code + b.Code + c.Code, "F1F3F5");
    // Ranks are numbered afresh after the unusable faults are dropped: the answer's ranks 1, 3 and
    // 5 become 1, 2 and 3.
    EXPECT_EQ(a.Rank + b.Rank + c.Rank, "123");
    EXPECT_EQ(a.Magnitude, "7.59");
    EXPECT_EQ(b.Magnitude, "6.8");
    EXPECT_EQ(a.I45Ps, "1.2");
    // A "-" in place of a figure is kept as text.
    EXPECT_EQ(a.I50Ps, "-");
    EXPECT_EQ(a.I55Ps, "0.1");
    EXPECT_EQ(a.I60Ps, "0.0");

    ASSERT_EQ(a.SegmentCount, 1);
    ASSERT_EQ(a.SegmentShortestDistances.size(), 1u);
    EXPECT_NEAR(a.SegmentShortestDistances[0], 0.0, 1e-9);
    EXPECT_NEAR(a.SegmentEquivalentDistances[0], std::sqrt(2.0), 1e-9);
    // The segment starts at depth 0 and reaches 2 km straight down, so its centre lies at 1 km.
    EXPECT_NEAR(a.SegmentCenterDepths[0], 1.0, 1e-12);
    // The curve lists already have one entry per segment when the search ends.
    EXPECT_EQ(a.ShortestSpectrumPeriods.size(), 1u);
    EXPECT_EQ(a.EquivalentSpectrumValues.size(), 1u);

    ASSERT_EQ(b.SegmentCount, 2);
    EXPECT_EQ(b.SegmentShortestDistances.size(), 2u);
    EXPECT_GT(b.SegmentShortestDistances[1], b.SegmentShortestDistances[0]);  // 0.1 degree further east
    EXPECT_GT(b.SegmentEquivalentDistances[0], b.SegmentShortestDistances[0]);
    EXPECT_EQ(b.ShortestSpectrumValues.size(), 2u);

    EXPECT_EQ(c.SegmentCount, 0);  // its model could not be read; it stays without segments
    EXPECT_TRUE(c.SegmentShortestDistances.empty());
}

TEST(FaultSearch, RankingFailuresEndTheSearch)
{
    CJshisTestEnvironment env;
    struct Case {
        const char* what;
        CannedAnswer answer;
        std::vector<JobMessage> messages;
    };
    // A well-formed answer without data is a warning; one that can't be parsed is an error. Both
    // end the search before any model is requested.
    const std::vector<Case> cases = {
        {"no-data status", CannedAnswer::Json(R"({"status":"Error"})"),
         {{"指定された現場位置とAPIパラメータの断層データはありません。(メッシュ別被害地震)", JobMessageIcon::Warning}}},
        {"invalid JSON", CannedAnswer::Json("{\"status\":"), {{"Jsonファイルの文法エラーです。(メッシュ別被害地震)", JobMessageIcon::Error}}},
    };
    for (const Case& c : cases) {
        env.Server().Serve(kSearchTarget, c.answer);
        FaultSearchJob job = MakeJob(0);
        // The job's own list must come out empty even on failure. The faults stored in a document
        // are protected separately, by ApplyFaultSearchOutcome.
        job.Faults.resize(2);  // whatever was there before
        RunSearch(job);
        EXPECT_EQ(job.Outcome, FaultSearchOutcome::SearchFailed) << c.what;
        EXPECT_TRUE(job.Faults.empty()) << c.what;
        EXPECT_EQ(job.Messages, c.messages) << c.what;
    }

    // An empty ranking, or one whose every fault is unusable, brings nothing to replace the
    // stored faults with: it ends as the no-data answer does.
    for (const char* answer : {R"({"status":"Success","Fault":[]})", R"({"status":"Success","Fault":[{"rank":"1",)"
                                                                     R"("ltecode":"F-ASG","ltename":"a","eqgroup":"1",)"
                                                                     R"("magnitude":"7","ijma":"5","i45_ps":"",)"
                                                                     R"("i50_ps":"","i55_ps":"","i60_ps":""}]})"}) {
        env.Server().Serve(kSearchTarget, CannedAnswer::Json(answer));
        FaultSearchJob empty = MakeJob(0);
        RunSearch(empty);
        // The user reads the same warning as for the no-data status, but the outcome is a
        // different one, so code that tests for SearchFailed doesn't cover this case.
        EXPECT_EQ(empty.Outcome, FaultSearchOutcome::NoFaultFound) << answer;
        EXPECT_TRUE(empty.Faults.empty());
        EXPECT_EQ(empty.Messages, cases[0].messages) << answer;
    }
}

TEST(FaultSearch, UnreachableServiceStopsTheSearchAndSaysSoOnce)
{
    CJshisTestEnvironment env;  // receive time-out 1 s
    const CannedAnswer search =
        CannedAnswer::Json(SearchAnswer({FaultEntry{"1", "F1", "一"}, FaultEntry{"2", "F2", "二"}, FaultEntry{"3", "F3", "三"}}));
    const CannedAnswer model = CannedAnswer::Json(ModelAnswer({SegmentEntry{}}));
    const auto cut = [](CannedAnswer answer) {
        answer.CloseAfterBytes = 20;
        return answer;
    };
    // 1500 ms is longer than the 1 s receive time-out, so the client gives up before the answer
    // arrives.
    const auto slow = [](CannedAnswer answer) {
        answer.DelayMs = 1500;
        return answer;
    };
    // Breaks off inside a header line, so the blank line that ends the headers never comes.
    const CannedAnswer headCut = CannedAnswer::RawBytes("HTTP/1.1 200 OK\r\nContent-Type: appli");
    struct Case {
        const char* what;
        int mode;
        bool refused;  // nothing listens at the service's address
        CannedAnswer search;
        CannedAnswer secondModel;  // the model of F2, the second fault in either mode
        std::size_t requests;      // the search stops at the first request that fails
    };
    // The request counts follow from the mode. In mode 0 a failing second model is the third
    // request: ranking, F1, F2. In mode 1 there is no ranking, so it is the second. F3 is never
    // asked for, and a refused connection leaves the server with 0 requests.
    const Case cases[] = {
        {"search refused", 0, true, search, model, 0},
        {"search cut mid-body", 0, false, cut(search), model, 1},
        {"search past the time-out", 0, false, slow(search), model, 1},
        {"search cut mid-headers", 0, false, headCut, model, 1},
        {"model cut mid-body", 0, false, search, cut(model), 3},
        {"model cut mid-headers", 1, false, search, headCut, 2},
        {"model past the time-out", 1, false, search, slow(model), 2},
        {"models refused", 1, true, search, model, 0},
    };
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(CLoopbackHttpServer::UnusedPort());
    for (const Case& c : cases) {
        // Forgets the requests recorded so far, so that each case counts its own.
        env.Server().ClearTargets();
        env.Server().Serve(kSearchTarget, c.search);
        // The first fault's model failing with a message of its own: not told once the search stops.
        env.Server().Serve(CJshisTestEnvironment::ModelTarget("F1"), CannedAnswer::Json(R"({"status":"Error"})"));
        env.Server().Serve(CJshisTestEnvironment::ModelTarget("F2"), c.secondModel);
        env.Server().Serve(CJshisTestEnvironment::ModelTarget("F3"), model);
        // Redirects the service address for this pass of the loop alone; the destructor undoes it
        // before the next case, which may need the real test server.
        std::optional<CScopedEnv> refused;
        if (c.refused) refused.emplace("ZENTREL_JSHIS_URL", refusedUrl.c_str());
        FaultSearchJob job = MakeJob(c.mode);
        // The rows matter in mode 1, where 0.1 degree of latitude is about 11 km: all three faults
        // lie within 100 km, and F2 is the second nearest, as it is second in the ranking of mode
        // 0.
        job.FaultSearchRange = 100.0;
        job.FaultDataRows = {Row("F1", 0, kSiteLat, kSiteLon), Row("F2", 0, kSiteLat + 0.1, kSiteLon),
                             Row("F3", 0, kSiteLat + 0.2, kSiteLon)};
        RunSearch(job);
        EXPECT_EQ(job.Outcome, FaultSearchOutcome::Unreachable) << c.what;
        // No partial result is kept: the list is empty even when the ranking itself had been
        // received in full.
        EXPECT_TRUE(job.Faults.empty()) << c.what;
        EXPECT_EQ(job.Messages,
                  (std::vector<JobMessage>{{"J-SHISから断層データを取得できませんでした。\n\nJ-SHISのサーバーに接続できないか、"
                                            "通信が途中で途切れました。ネットワークの接続を確認してから、もう一度取得してください。"
                                            "\n取得済みの断層データは変更していません。",
                                            JobMessageIcon::Error}}))
            << c.what;
        EXPECT_EQ(env.Server().Targets().size(), c.requests) << c.what;
    }
}

TEST(FaultSearch, WholeSearchEndsByItsDeadlineAsAnUnreachableOne)
{
    // A living but slow service: every model answer comes after 400 ms, well within the
    // time-out of one request; ten faults would take four seconds.
    CJshisTestEnvironment env;
    zplat::HttpOptions options = zplat::GetDefaultHttpOptions();
    // This limit covers the whole search with all its requests, in contrast to the time-out, which
    // applies to one request.
    options.TaskDeadlineMs = 1000;
    zplat::SetDefaultHttpOptions(options);  // the environment restores the options
    std::vector<FaultEntry> entries;
    for (int i = 1; i <= 10; ++i) entries.push_back({std::to_string(i), "F" + std::to_string(i), "断層"});
    env.Server().Serve(kSearchTarget, CannedAnswer::Json(SearchAnswer(entries)));
    CannedAnswer slowModel = CannedAnswer::Json(ModelAnswer({SegmentAtSite()}));
    slowModel.DelayMs = 400;
    // No model target is served by name here, so each model request falls back to the slow answer.
    env.Server().SetFallback(slowModel);

    for (int mode : {0, 1}) {
        env.Server().ClearTargets();
        FaultSearchJob job = MakeJob(mode);
        job.FaultSearchRange = 100.0;
        // All rows lie at the site itself, distance 0, so mode 1 selects all ten.
        for (int i = 1; i <= 10; ++i) job.FaultDataRows.push_back(Row("F" + std::to_string(i), 0, kSiteLat, kSiteLon));
        const auto start = std::chrono::steady_clock::now();
        RunSearch(job);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_LT(elapsed, std::chrono::milliseconds(2000)) << mode;
        EXPECT_EQ(job.Outcome, FaultSearchOutcome::Unreachable) << mode;
        EXPECT_TRUE(job.Faults.empty()) << mode;
        EXPECT_EQ(job.Messages, (std::vector<JobMessage>{{kJshisUnreachableMessage, JobMessageIcon::Error}})) << mode;
        // With 400 ms per model, the third one is still under way when the 1000 ms are up. That
        // makes about four requests in mode 0, including the ranking, and three in mode 1; the
        // bound leaves some room for timing.
        EXPECT_LT(env.Server().Targets().size(), 6u) << mode;
    }

    // Within the deadline the same search ends as usual.
    options.TaskDeadlineMs = 20000;
    zplat::SetDefaultHttpOptions(options);
    FaultSearchJob job = MakeJob(0);
    RunSearch(job);
    EXPECT_EQ(job.Outcome, FaultSearchOutcome::Done);
    EXPECT_EQ(job.Faults.size(), 10u);
}

// The deadline covers reading and converting the answers, not only downloading them.
TEST(FaultSearch, DeadlineCoversReadingAndConvertingTheAnswers)
{
    // An answer at hand once the deadline has passed is not read: nothing is taken from it and
    // nothing is said, as when the service cannot be reached.
    CJshisQuery query;
    query.ScenarioCode = "C";
    // Already 1 ms in the past, so both reads below meet an expired deadline at once, without any
    // waiting in the test.
    query.Deadline = std::chrono::steady_clock::now() - std::chrono::milliseconds(1);
    std::vector<CFaultRecord> faults(1);
    JobMessages messages;
    EXPECT_FALSE(query.ReadSearchAnswer(SearchAnswer({{"1", "F1", "断層"}}), faults, messages));
    EXPECT_TRUE(query.Unreachable);
    EXPECT_EQ(faults.size(), 1u);
    CFaultRecord fault;
    bool usable = true;
    // The first read left the flag set. Without this reset the check after the second read would
    // pass whatever that read did.
    query.Unreachable = false;
    EXPECT_FALSE(query.ReadFaultModelAnswer("u", ModelAnswer({SegmentAtSite()}, "1"), fault, usable, messages));
    EXPECT_TRUE(query.Unreachable);
    // An unread model gives no verdict on the fault, so usable keeps the value it had before the
    // call.
    EXPECT_TRUE(usable);
    EXPECT_TRUE(fault.SegmentLengths.empty());
    EXPECT_TRUE(messages.empty());

    // A ranking whose names are all characters CP932 lacks, 64 000 of them each, is read and
    // converted within the search's deadline (it once took about three seconds a name).
    CJshisTestEnvironment env;
    zplat::HttpOptions options = zplat::GetDefaultHttpOptions();
    options.TaskDeadlineMs = 1500;
    zplat::SetDefaultHttpOptions(options);  // the environment restores the options
    std::string name;
    // Each character takes four bytes, so a name is 256,000 bytes long and the sixteen names of
    // the ranking come to about 4 MB.
    for (int i = 0; i < 64000; ++i) name += "\xF0\x9F\x98\x80";
    std::vector<FaultEntry> entries;
    for (int i = 1; i <= 16; ++i) entries.push_back({std::to_string(i), "F" + std::to_string(i), name});
    env.Server().Serve(kSearchTarget, CannedAnswer::Json(SearchAnswer(entries)));
    CannedAnswer slowModel = CannedAnswer::Json(ModelAnswer({SegmentAtSite()}));
    // Sixteen models at 400 ms would take 6.4 s, so even with an instant conversion the search
    // can't finish within its 1.5 s and has to end as unreachable.
    slowModel.DelayMs = 400;
    env.Server().SetFallback(slowModel);
    FaultSearchJob job = MakeJob(0);
    const auto start = std::chrono::steady_clock::now();
    RunSearch(job);
    // Allows 2 s beyond the deadline for slow machines. At three seconds a name, sixteen names
    // would take 48 s and fail clearly.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500 + 2000));
    EXPECT_EQ(job.Outcome, FaultSearchOutcome::Unreachable);
    EXPECT_EQ(job.Messages, (std::vector<JobMessage>{{kJshisUnreachableMessage, JobMessageIcon::Error}}));
}

TEST(FaultSearch, ModelFailuresOfOneSearchAreToldInOneMessage)
{
    CJshisTestEnvironment env;
    const CannedAnswer noData = CannedAnswer::Json(R"({"status":"Error"})");
    const std::string noDataText = "指定された現場位置とAPIパラメータの断層データはありません。(地震活動モデル情報, ";
    const std::string grammarText = "Jsonファイルの文法エラーです。(地震活動モデル情報, ";
    // Any fault without an answer of its own gets the no-data status, which makes F4 and F5 the
    // two exceptions.
    env.Server().SetFallback(noData);
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("F4"), CannedAnswer::Json(ModelAnswer({SegmentEntry{}})));
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("F5"), CannedAnswer::Html("<html>busy</html>", 503));
    const std::string url1 = env.Server().BaseUrl() + CJshisTestEnvironment::ModelTarget("F1");

    // Mode 0 with every failing fault: one message naming how many failed, the first five
    // codes and the first failure; every fault stays (without segments).
    std::vector<FaultEntry> entries;
    for (int i = 1; i <= 60; ++i) entries.push_back({std::to_string(i), "F" + std::to_string(i), "断層"});
    env.Server().Serve(kSearchTarget, CannedAnswer::Json(SearchAnswer(entries)));
    FaultSearchJob many = MakeJob(0);
    RunSearch(many);
    // Failed models don't fail the search: it still ends as Done, here with 59 of 60 faults
    // lacking segments.
    EXPECT_EQ(many.Outcome, FaultSearchOutcome::Done);
    EXPECT_EQ(many.Faults.size(), 60u);
    // F4 answered; F5's broken answer makes the summary an error.
    EXPECT_EQ(many.Messages, (std::vector<JobMessage>{
                                 {"59件の断層で地震活動モデル情報を取得できませんでした。\n断層コード：F1、F2、F3、F5、F6 ほか\n\n" +
                                      noDataText + url1 + ")",
                                  JobMessageIcon::Error}}));

    // Two no-data faults in mode 1: named both, no "ほか", the warning of their own message.
    FaultSearchJob two = MakeJob(1);
    two.FaultSearchRange = 100.0;
    // By distance the order is F1, F4, F2, so the success in the middle must not break up the list
    // of failed codes.
    two.FaultDataRows = {Row("F1", 0, kSiteLat, kSiteLon), Row("F4", 0, kSiteLat + 0.1, kSiteLon),
                         Row("F2", 0, kSiteLat + 0.2, kSiteLon)};
    RunSearch(two);
    EXPECT_EQ(two.Outcome, FaultSearchOutcome::Done);
    EXPECT_EQ(two.Faults.size(), 3u);
    EXPECT_EQ(two.Messages, (std::vector<JobMessage>{
                                {"2件の断層で地震活動モデル情報を取得できませんでした。\n断層コード：F1、F2\n\n" + noDataText +
                                     url1 + ")",
                                 JobMessageIcon::Warning}}));

    // One failing fault keeps its own message.
    FaultSearchJob one = MakeJob(1);
    one.FaultSearchRange = 100.0;
    one.FaultDataRows = {Row("F4", 0, kSiteLat, kSiteLon), Row("F5", 0, kSiteLat + 0.1, kSiteLon)};
    RunSearch(one);
    EXPECT_EQ(one.Messages,
              (std::vector<JobMessage>{
                  {grammarText + env.Server().BaseUrl() + CJshisTestEnvironment::ModelTarget("F5") + ")", JobMessageIcon::Error}}));
}

TEST(FaultSearch, ZoneMustBeOneOfTheNineteen)
{
    CJshisTestEnvironment env;
    // The name has to match exactly: an empty one, lower case, a missing space and a twentieth
    // zone are each refused.
    for (const char* zone : {"", "ix (9)", "IX(9)", "XX (20)"}) {
        for (int mode : {0, 1}) {
            FaultSearchJob job = MakeJob(mode);
            job.PlaneRectZoneName = zone;
            RunSearch(job);
            EXPECT_EQ(job.Outcome, FaultSearchOutcome::ZoneInvalid) << zone;
            EXPECT_EQ(job.Messages, (std::vector<JobMessage>{{"平面直角座標系番号の指定が間違っています。「現場設定」で指定して下さい。",
                                                              JobMessageIcon::Error}}));
        }
    }
    // The zone is checked before anything is sent, in both modes.
    EXPECT_TRUE(env.Server().Targets().empty());
}

TEST(FaultSearch, RangeModeGroupsSortsAndSelectsSegments)
{
    CJshisTestEnvironment env;
    // About 5.5 km and 11 km north of the site, both within the 50 km range. Fault C, 2 degrees
    // away, is more than 200 km off and falls out.
    const double nearLat = kSiteLat + 0.05, farLat = kSiteLat + 0.1;
    SegmentEntry s0 = SegmentAt("136.51"), s1 = SegmentAt("136.52"), s2 = SegmentAt("136.53");
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("A"), CannedAnswer::Json(ModelAnswer({s0, s1, s2}, "3", "-7.0")));
    env.Server().Serve(CJshisTestEnvironment::ModelTarget("B"), CannedAnswer::Html("<html>Not Found</html>", 404));

    FaultSearchJob job = MakeJob(1);
    job.FaultSearchRange = 50.0;
    // The two A rows ahead of B form one fault with segments 0 and 2, while the A row after B
    // becomes a fault of its own.
    job.FaultDataRows = {
        Row("A", 0, farLat, kSiteLon), Row("A", 2, farLat, kSiteLon), Row("B", 0, nearLat, kSiteLon),
        Row("A", 1, farLat, kSiteLon), Row("C", 0, kSiteLat + 2.0, kSiteLon),
    };
    RunSearch(job);
    EXPECT_EQ(job.Outcome, FaultSearchOutcome::Done);
    // Models are requested nearest first, hence B before A although A comes first in the table.
    // A's model is fetched twice, once for each of its two faults.
    EXPECT_EQ(env.Server().Targets(),
              (std::vector<std::string>{CJshisTestEnvironment::ModelTarget("B"), CJshisTestEnvironment::ModelTarget("A"),
                                        CJshisTestEnvironment::ModelTarget("A")}));
    const std::string bUrl = env.Server().BaseUrl() + CJshisTestEnvironment::ModelTarget("B");
    EXPECT_EQ(job.Messages, (std::vector<JobMessage>{
                                {"Jsonファイルの文法エラーです。(地震活動モデル情報, " + bUrl + ")", JobMessageIcon::Error}}));
    ASSERT_EQ(job.Faults.size(), 3u);
    const CFaultRecord& b = job.Faults[0];
    const CFaultRecord& a02 = job.Faults[1];
    const CFaultRecord& a1 = job.Faults[2];
    EXPECT_EQ(b.Code, "B");
    EXPECT_EQ(b.Name, "断層B");
    // B's model answer was an error page, so the fault is kept with the code and name of its table
    // row but without segments.
    EXPECT_EQ(b.SegmentCount, 0);
    EXPECT_EQ(a02.Name, "断層A");
    EXPECT_EQ(a02.Magnitude, "7.59");  // from the model's magnitude
    ASSERT_EQ(a02.SegmentCount, 2);
    // Segment indexes 0 and 2 pick the first and third of the answer's three segments, so 136.52
    // is gone.
    EXPECT_EQ(a02.SegmentLongitudes, (std::vector<std::string>{"136.51", "136.53"}));
    // Distances, corners, flags and curves must all match the two selected segments, not the three
    // in the answer.
    EXPECT_EQ(a02.SegmentShortestDistances.size(), 2u);
    EXPECT_EQ(a02.SegmentEquivalentDistances.size(), 2u);
    EXPECT_EQ(a02.SegmentCorner1X.size(), 2u);
    EXPECT_EQ(a02.AttenuationUsed.size(), 2u);
    EXPECT_EQ(a02.ShortestSpectrumPeriods.size(), 2u);
    EXPECT_EQ(a1.SegmentCount, 3);  // a single table row keeps every segment of the answer
    EXPECT_EQ(a1.SegmentLongitudes, (std::vector<std::string>{"136.51", "136.52", "136.53"}));
    EXPECT_EQ(a1.EquivalentSpectrumValues.size(), 3u);
}

TEST(FaultSearch, RangeBoundaryTiesAndEmptyRange)
{
    CJshisTestEnvironment env;
    // Any code gets a usable model, so which faults appear depends on the range alone.
    env.Server().SetFallback(CannedAnswer::Json(ModelAnswer({SegmentEntry{}})));
    const double lat = kSiteLat + 0.05;
    // Calculated in the same way as the search does it, so the value can be used as a range that P
    // and Q meet exactly.
    const double d = DistanceToSite(lat, kSiteLon);
    struct Case {
        double range;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {d, {"R", "P", "Q"}},  // exactly at the range is in; nearest first, ties in table order
        {std::nextafter(d, 0.0), {"R"}},
    };
    for (const Case& c : cases) {
        env.Server().ClearTargets();
        FaultSearchJob job = MakeJob(1);
        job.FaultSearchRange = c.range;
        job.FaultDataRows = {Row("P", 0, lat, kSiteLon), Row("Q", 0, lat, kSiteLon), Row("R", 0, kSiteLat, kSiteLon)};
        RunSearch(job);
        std::vector<std::string> codes;
        for (const CFaultRecord& f : job.Faults) codes.push_back(f.Code);
        EXPECT_EQ(codes, c.codes) << c.range;
        // Faults outside the range cost no request.
        EXPECT_EQ(env.Server().Targets().size(), c.codes.size());
    }

    // A blank, negative or NaN range admits nothing, not even a fault at distance 0. A NaN makes
    // any <= comparison false.
    for (double range : {kBlankDouble, -1.0, std::nan("")}) {
        env.Server().ClearTargets();
        FaultSearchJob job = MakeJob(1);
        job.FaultSearchRange = range;
        job.FaultDataRows = {Row("R", 0, kSiteLat, kSiteLon)};
        RunSearch(job);
        // Having nothing in range is told as information, not as an error, and no request is sent.
        EXPECT_EQ(job.Outcome, FaultSearchOutcome::NoFaultInRange);
        EXPECT_EQ(job.Messages, (std::vector<JobMessage>{{"指定された現場位置の主要断層データはありません。",
                                                          JobMessageIcon::Information}}));
        EXPECT_TRUE(env.Server().Targets().empty());
    }
}

TEST(FaultSearch, SegmentSelectionWalksFromTheLastSegment)
{
    struct Case {
        int segments;
        std::vector<int> keep;
        std::vector<std::string> remaining;
    };
    // keep is read from its end while the segments are walked from the last to the first. For {0,
    // 2} of three: 2 matches and stays, 1 doesn't match and goes, 0 matches and stays. This works
    // for ascending lists; an entry that is never met blocks those before it, so {2, 5} of four
    // removes everything.
    const Case cases[] = {
        {3, {0, 2}, {"s0", "s2"}},
        {3, {1, 2}, {"s1", "s2"}},
        {3, {0, 1, 2}, {"s0", "s1", "s2"}},
        {4, {2, 5}, {}},  // 5 is never met, so the cursor stays on it
        {3, {2, 0}, {"s0"}},  // the walk meets 0 first from the end, then never 2
        {2, {-1, 1}, {"s1"}},
    };
    for (const Case& c : cases) {
        CFaultRecord f;
        f.SegmentCount = c.segments;
        for (int i = 0; i < c.segments; ++i) {
            f.SegmentLongitudes.push_back(std::string(1, 's').append(std::to_string(i)));
            // A second list of another type shows that the count and the lists shrink together.
            f.SegmentShortestDistances.push_back(i);
        }
        SelectFaultSegments(f, c.keep);
        EXPECT_EQ(f.SegmentLongitudes, c.remaining);
        EXPECT_EQ(f.SegmentCount, static_cast<int>(c.remaining.size()));
        EXPECT_EQ(f.SegmentShortestDistances.size(), c.remaining.size());
    }
}

TEST(FaultSearch, JobFromTheDocumentAndOutcomeBackIntoIt)
{
    CJshisTestEnvironment env;
    CTessvanDoc doc;
    doc.PlaneRectZoneName = "VII (7)";
    doc.SiteLatitudeDegrees = 36;
    doc.SiteLatitudeMinutes = 30;
    doc.SiteLatitudeSeconds = 0;
    doc.SiteLongitudeDegrees = 136;
    doc.SiteLongitudeMinutes = 29;
    // 60 seconds is accepted and carries over: 136 + 29/60 + 60/3600 = 136.5, the site's
    // longitude.
    doc.SiteLongitudeSeconds = 60;
    doc.IntensityThresholdIndex = 2;
    doc.EvaluationParameter = 0.6;
    // These indexes must lead to the same request as MakeJob does, since the no-data answer
    // further down is served for kSearchTarget.
    doc.ScenarioIndex = 0;
    doc.SearchVersionIndex = 13;
    doc.ModelVersionIndex = 13;
    doc.CaseIndex = 0;
    doc.PeriodIndex = 0;
    doc.FaultDataRows = {Row("R", 0, kSiteLat, kSiteLon)};
    CFaultRecord old;
    old.Name = "before";
    doc.FaultRecords = {old};

    FaultSearchJob job = MakeFaultSearchJob(doc, 0, kBlankDouble);
    EXPECT_DOUBLE_EQ(job.SiteLatitude, 36.5);
    EXPECT_DOUBLE_EQ(job.SiteLongitude, 136.5);
    EXPECT_EQ(job.FaultDataRows.size(), 1u);
    // The blank range is passed on as it is; mode 0 doesn't need one.
    EXPECT_EQ(job.FaultSearchRange, kBlankDouble);

    // Only a search that brings faults replaces them; every other end leaves them.
    doc.PlaneRectZoneName = "";
    job = MakeFaultSearchJob(doc, 0, kBlankDouble);
    // Called without a callback, which is optional.
    FaultFetchThreadProc(job);
    // Cleared right before the outcome is applied, so a set flag afterwards can have come from
    // nowhere but ApplyFaultSearchOutcome.
    doc.SetModifiedFlag(false);
    ApplyFaultSearchOutcome(doc, job);
    ASSERT_EQ(doc.FaultRecords.size(), 1u);
    EXPECT_EQ(doc.FaultRecords[0].Name, "before");
    EXPECT_FALSE(doc.IsModified());

    doc.PlaneRectZoneName = "VII (7)";
    {
        // The search has to run inside this block; once it ends, the address points to the test
        // server again for the searches below.
        CScopedEnv refused("ZENTREL_JSHIS_URL",
                           ("http://127.0.0.1:" + std::to_string(CLoopbackHttpServer::UnusedPort())).c_str());
        job = MakeFaultSearchJob(doc, 0, kBlankDouble);
        FaultFetchThreadProc(job);
    }
    EXPECT_EQ(job.Outcome, FaultSearchOutcome::Unreachable);
    ApplyFaultSearchOutcome(doc, job);
    ASSERT_EQ(doc.FaultRecords.size(), 1u);
    EXPECT_EQ(doc.FaultRecords[0].Name, "before");
    EXPECT_FALSE(doc.IsModified());

    doc.PlaneRectZoneName = "VII (7)";
    // The ranking answers that there is no data, a third kind of ending that must leave the stored
    // fault and the modified flag alone.
    env.Server().Serve(kSearchTarget, CannedAnswer::Json(R"({"status":"Error"})"));
    job = MakeFaultSearchJob(doc, 0, kBlankDouble);
    FaultFetchThreadProc(job);
    EXPECT_EQ(job.Outcome, FaultSearchOutcome::SearchFailed);
    ApplyFaultSearchOutcome(doc, job);
    ASSERT_EQ(doc.FaultRecords.size(), 1u);
    EXPECT_EQ(doc.FaultRecords[0].Name, "before");
    EXPECT_FALSE(doc.IsModified());

    env.Server().SetFallback(CannedAnswer::Json(ModelAnswer({SegmentAtSite()})));
    doc.FaultRecords = {old};
    // The ranking still answers with no data, but mode 1 never asks for it. R lies at distance 0
    // and so is within 1 km.
    job = MakeFaultSearchJob(doc, 1, 1.0);
    FaultFetchThreadProc(job);
    EXPECT_EQ(job.Outcome, FaultSearchOutcome::Done);
    doc.SetModifiedFlag(false);
    ApplyFaultSearchOutcome(doc, job);
    ASSERT_EQ(doc.FaultRecords.size(), 1u);
    // The old record is replaced, not added to: the list still has one entry, now R, and the
    // document counts as modified.
    EXPECT_EQ(doc.FaultRecords[0].Code, "R");
    EXPECT_EQ(doc.FaultRecords[0].SegmentCount, 1);
    EXPECT_TRUE(doc.IsModified());

    doc.SetModifiedFlag(false);
    // A blank range finds nothing, so R from the search before must survive and the document stay
    // unmodified.
    job = MakeFaultSearchJob(doc, 1, kBlankDouble);
    FaultFetchThreadProc(job);
    EXPECT_EQ(job.Outcome, FaultSearchOutcome::NoFaultInRange);
    ApplyFaultSearchOutcome(doc, job);
    ASSERT_EQ(doc.FaultRecords.size(), 1u);
    EXPECT_EQ(doc.FaultRecords[0].Code, "R");
    EXPECT_FALSE(doc.IsModified());
}
