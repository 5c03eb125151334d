/*
 * Runs the HTTP client against a loopback server with prepared answers, fetching into memory and
 * into files. The tests hold it to one contract: a complete answer is Ok whatever its status code,
 * while a failure empties the memory body, keeps the previous file and leaves no extra file beside
 * it. Retries, deadlines and aborts are checked by measuring elapsed time against windows wide
 * enough for a busy machine. The remaining tests cover proxies, redirects, base addresses taken
 * from the environment and the encoding of path segments.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <fstream>
#include <sstream>

#include "TestPaths.h"
#include "core/LoopbackHttpServer.h"
#include "core/ScopedEnv.h"
#include "platform/Http.h"

using zentrel_test::CannedAnswer;
using zentrel_test::CLoopbackHttpServer;
using zentrel_test::CScopedEnv;
using zentrel_test::CTempDir;

namespace {

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, just
// like an empty file, so a caller that cares must check existence separately.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Counts every entry directly in the folder, so a temporary file left beside the target raises the
// number.
std::size_t FilesIn(const std::filesystem::path& dir)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

// Short limits keep the failing cases quick. Options not set here, such as the deadline and the
// number of attempts, keep their defaults.
zplat::HttpOptions FastOptions()
{
    zplat::HttpOptions o;
    o.ConnectTimeoutMs = 1000;
    o.ConnectBackoffMs = 100;
    o.ReceiveTimeoutMs = 1000;
    o.SendTimeoutMs = 1000;
    return o;
}


}  // namespace

TEST(Http, AnswersOfAnyStatusAreReadWholeIntoMemoryAndFile)
{
    CLoopbackHttpServer server;
    std::string big(200000, 'x');
    // A different letter at every 97th byte makes lost, repeated or swapped pieces visible, which
    // a run of equal bytes would hide. At i = 97 the letter is 'a' + 19 = 't'.
    for (std::size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>('a' + i % 26);
    server.Serve("/a/b?x=1&y=%20", CannedAnswer::Json(big));
    server.Serve("/error", CannedAnswer::Html("<html>broken</html>", 500));
    server.Serve("/empty", CannedAnswer::Json(""));
    // Without Content-Length the body ends where the server closes; a head that ends is whole.
    server.Serve("/until-close", CannedAnswer::RawBytes("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nto the end"));
    server.Serve("/head-only", CannedAnswer::RawBytes("HTTP/1.1 204 No Content\r\n\r\n"));

    std::string body;
    auto r = zplat::HttpGetToMemory(server.BaseUrl() + "/a/b?x=1&y=%20", body, FastOptions());
    EXPECT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.ResponseCode, 200);
    EXPECT_EQ(body, big);

    r = zplat::HttpGetToMemory(server.BaseUrl() + "/error", body, FastOptions());
    // Ok means that a whole answer arrived, not that the server reported success; callers have to
    // look at ResponseCode for that.
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.ResponseCode, 500);
    EXPECT_EQ(body, "<html>broken</html>");

    r = zplat::HttpGetToMemory(server.BaseUrl() + "/until-close", body, FastOptions());
    EXPECT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(body, "to the end");
    r = zplat::HttpGetToMemory(server.BaseUrl() + "/head-only", body, FastOptions());
    EXPECT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.ResponseCode, 204);
    // The body still held "to the end" from the request before, so this also shows that an empty
    // answer replaces old content.
    EXPECT_EQ(body, "");

    CTempDir dir;
    r = zplat::HttpGetToFile(server.BaseUrl() + "/a/b?x=1&y=%20", dir / "answer", FastOptions());
    EXPECT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(ReadFile(dir / "answer"), big);
    // Old content shows that an empty answer really overwrites the file.
    WriteFile(dir / "empty", "previous");
    r = zplat::HttpGetToFile(server.BaseUrl() + "/empty", dir / "empty", FastOptions());
    EXPECT_TRUE(r.Ok());
    // Needed because ReadFile would return an empty string for a missing file as well.
    EXPECT_TRUE(std::filesystem::exists(dir / "empty"));
    EXPECT_EQ(ReadFile(dir / "empty"), "");
    EXPECT_EQ(FilesIn(dir.Path()), 2u);

    // The exact list shows that each request was sent once, in order, and that the query with its
    // %20 reached the server unchanged.
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/a/b?x=1&y=%20", "/error", "/until-close", "/head-only",
                                                          "/a/b?x=1&y=%20", "/empty"}));
    for (const std::string& head : server.RequestHeads()) {
        // The line breaks on both sides pin down a complete header line rather than a part of some
        // other one.
        EXPECT_NE(head.find("\r\nCache-Control: no-cache\r\n"), std::string::npos) << head;
        EXPECT_EQ(head.rfind("GET ", 0), 0u) << head;
    }
}

TEST(Http, FailuresKeepThePreviousFileAndLeaveNoTemporaryBehind)
{
    CLoopbackHttpServer server;
    CannedAnswer cut = CannedAnswer::Json(std::string(1500, 'y'));
    // The connection closes after 700 bytes, before the 1500-byte body can be complete.
    cut.CloseAfterBytes = 700;
    server.Serve("/cut", cut);
    server.Serve("/big", CannedAnswer::Json(std::string(2048, 'z')));
    CannedAnswer slow = CannedAnswer::Json("late");
    // Far beyond the receive time-out of 1000 ms in FastOptions.
    slow.DelayMs = 4000;
    server.Serve("/slow", slow);
    // Servers that close in the middle of their header lines, or before the blank line that
    // ends them: no answer arrived, whatever the status line said.
    server.Serve("/head-cut", CannedAnswer::RawBytes("HTTP/1.1 200 OK\r\nContent-Type: appli"));
    server.Serve("/head-unended", CannedAnswer::RawBytes("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"));
    server.Serve("/status-cut", CannedAnswer::RawBytes("HTTP/1.1 200"));

    zplat::HttpOptions options = FastOptions();
    // One byte less than the body of "/big", so the limit is tested right at its edge.
    options.MaxBodyBytes = 2047;
    CTempDir dir;
    const auto target = dir / "j-shis.json";
    struct Case {
        std::string url;
        zplat::HttpStatus status;
    };
    const Case cases[] = {
        {server.BaseUrl() + "/cut", zplat::HttpStatus::NetworkError},
        {server.BaseUrl() + "/big", zplat::HttpStatus::TooLarge},
        {server.BaseUrl() + "/head-cut", zplat::HttpStatus::NetworkError},
        {server.BaseUrl() + "/head-unended", zplat::HttpStatus::NetworkError},
        {server.BaseUrl() + "/status-cut", zplat::HttpStatus::NetworkError},
        // Last of the server's answers: it is still waiting to send this one when the next
        // request comes.
        {server.BaseUrl() + "/slow", zplat::HttpStatus::NetworkError},
        {"http://127.0.0.1:" + std::to_string(CLoopbackHttpServer::UnusedPort()) + "/x", zplat::HttpStatus::NetworkError},
        {"file:///etc/hostname", zplat::HttpStatus::InvalidUrl},
        {"ftp://127.0.0.1/x", zplat::HttpStatus::InvalidUrl},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so that damage done by one case cannot show up in the next.
        WriteFile(target, "previous answer");
        const auto start = std::chrono::steady_clock::now();
        const auto r = zplat::HttpGetToFile(c.url, target, options);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(r.Status, c.status) << c.url << " " << r.Error;
        EXPECT_EQ(ReadFile(target), "previous answer") << c.url;
        EXPECT_EQ(FilesIn(dir.Path()), 1u) << c.url;
        // The bound lies below the 4000 ms delay of "/slow", so a client that waited for that
        // answer would fail here.
        EXPECT_LT(elapsed, std::chrono::milliseconds(3500)) << c.url;  // the slow answer is given up on

        // The same address is requested again into memory, where a failure must clear what the
        // caller's string held before.
        std::string body = "stale";
        EXPECT_EQ(zplat::HttpGetToMemory(c.url, body, options).Status, c.status) << c.url;
        EXPECT_EQ(body, "") << c.url;
    }
}

TEST(Http, RefusedConnectionIsTriedAgainAfterTheBackoff)
{
    zplat::HttpOptions options = FastOptions();
    options.ConnectAttempts = 3;
    options.ConnectBackoffMs = 300;
    std::string body;
    // Nothing listens on this port, so each attempt is refused almost at once and the measured
    // time is nearly all back-off.
    const std::string url = "http://127.0.0.1:" + std::to_string(CLoopbackHttpServer::UnusedPort()) + "/";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(zplat::HttpGetToMemory(url, body, options).Status, zplat::HttpStatus::NetworkError);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(600));  // two pauses between three attempts
    EXPECT_LT(elapsed, std::chrono::milliseconds(2000));

    options.ConnectAttempts = 1;
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(zplat::HttpGetToMemory(url, body, options).Status, zplat::HttpStatus::NetworkError);
    // A single attempt has nothing to wait for: 250 ms is less than even one 300 ms pause.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

TEST(Http, LoopbackIsNeverSentThroughAProxyAndRedirectsStayOnHttp)
{
    CLoopbackHttpServer server;
    server.Serve("/data", CannedAnswer::Json("{}"));
    CannedAnswer toData;
    toData.Status = 302;
    toData.Headers = {{"Location", "/data"}};
    server.Serve("/moved", toData);
    CannedAnswer toFile;
    toFile.Status = 302;
    toFile.Headers = {{"Location", "file:///etc/hostname"}};
    server.Serve("/escape", toFile);

    // A request sent to this proxy would fail, so a successful answer shows that the client
    // connected directly. Both spellings of the variable are set, and the no_proxy variables are
    // cleared so that the bypass cannot come from them.
    const std::string deadProxy = "http://127.0.0.1:" + std::to_string(CLoopbackHttpServer::UnusedPort());
    CScopedEnv p1("http_proxy", deadProxy.c_str());
    CScopedEnv p2("HTTP_PROXY", deadProxy.c_str());
    CScopedEnv p3("no_proxy", nullptr);
    CScopedEnv p4("NO_PROXY", nullptr);

    std::string body;
    auto r = zplat::HttpGetToMemory(server.BaseUrl() + "/moved", body, FastOptions());
    EXPECT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(body, "{}");
    // The redirect leads to a file URL. It must end in a failure with an empty body, not in the
    // contents of a local file.
    r = zplat::HttpGetToMemory(server.BaseUrl() + "/escape", body, FastOptions());
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(body, "");
    // "/moved" was followed to "/data", while "/escape" caused no further request to the server.
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/moved", "/data", "/escape"}));
}

TEST(Http, BaseAddressesComeFromTheEnvironment)
{
    {
        // An unset and an empty variable both select the built-in address. The inner block ends
        // this pair of overrides before the next pair sets the same variables.
        CScopedEnv a("ZENTREL_JSHIS_URL", nullptr);
        CScopedEnv b("ZENTREL_TILE_URL", "");
        EXPECT_EQ(zplat::JshisBaseUrl(), "https://www.j-shis.bosai.go.jp");
        EXPECT_EQ(zplat::TileBaseUrl(), "https://cyberjapandata.gsi.go.jp");
    }
    CScopedEnv a("ZENTREL_JSHIS_URL", "http://127.0.0.1:8080/");
    // All trailing slashes are dropped, not just one, so a path beginning with a slash can be
    // appended directly.
    CScopedEnv b("ZENTREL_TILE_URL", "http://tiles.example//");
    EXPECT_EQ(zplat::JshisBaseUrl(), "http://127.0.0.1:8080");
    EXPECT_EQ(zplat::TileBaseUrl(), "http://tiles.example");
}

TEST(Http, PathSegmentsArePercentEncoded)
{
    // A slash is encoded, so a segment cannot add path levels. Dots are normally kept, but a
    // segment that is exactly "." or ".." is encoded, because URL handling would otherwise resolve
    // it as a step in the path. A percent sign is always encoded too, so "%41" becomes "%2541":
    // the input is taken as plain text, never as already encoded.
    const std::pair<std::string, std::string> cases[] = {
        {"F000101", "F000101"},
        {"a-b_c.d~e", "a-b_c.d~e"},
        {"../x", "..%2Fx"},
        {"..", "%2E%2E"},
        {".", "%2E"},
        {"a b?c=d&e#f", "a%20b%3Fc%3Dd%26e%23f"},
        {"%41", "%2541"},
        {"\xE6\x96\xAD", "%E6%96%AD"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(zplat::PercentEncodePathSegment(in), out) << in;
}

TEST(Http, EveryRequestEndsByItsDeadlineOrWhenAborted)
{
    CLoopbackHttpServer server;
    // 2 bytes every 100 ms: never idle long enough for the receive time-out, and 100 s to
    // the end of the body.
    server.Serve("/drip", CannedAnswer::Drip(2000, 2, 100));
    zentrel_test::CSilentListener silent;
    const std::string refused = "http://127.0.0.1:" + std::to_string(CLoopbackHttpServer::UnusedPort()) + "/x";

    struct Case {
        const char* name;
        std::string url;
        // Zero sets no deadline, which leaves the abort cases to be ended by the flag alone.
        long deadlineMs;
        int attempts;
        long backoffMs;
        int abortAfterMs;  // < 0: never
        zplat::HttpStatus status;
        // The window for the elapsed time: the lower bound catches a request that gives up too
        // early, the upper one a request that overruns.
        int minMs, maxMs;
    };
    // In the third case a 1000 ms pause cannot fit into a 500 ms deadline, so the request has to
    // fail at once, within 300 ms, instead of sleeping first. In the last one the abort at 300 ms
    // has to cut short a pause of 5000 ms.
    const Case cases[] = {
        {"dripping answer, deadline", server.BaseUrl() + "/drip", 1500, 1, 100, -1, zplat::HttpStatus::NetworkError, 1400, 2300},
        {"silent server, deadline before the receive time-out", silent.BaseUrl() + "/x", 800, 1, 100, -1,
         zplat::HttpStatus::NetworkError, 700, 1500},
        {"refused, no time left for the back-off", refused, 500, 3, 1000, -1, zplat::HttpStatus::NetworkError, 0, 300},
        {"dripping answer, aborted", server.BaseUrl() + "/drip", 0, 1, 100, 300, zplat::HttpStatus::Aborted, 250, 700},
        {"refused, aborted in the back-off", refused, 0, 3, 5000, 300, zplat::HttpStatus::Aborted, 250, 700},
    };
    for (const Case& c : cases) {
        zplat::HttpOptions options = FastOptions();
        // Longer than any deadline or abort time in the table, so the receive time-out cannot be
        // what ends a request.
        options.ReceiveTimeoutMs = 5000;
        options.DeadlineMs = c.deadlineMs;
        options.ConnectAttempts = c.attempts;
        options.ConnectBackoffMs = c.backoffMs;
        // A fresh flag for each case. The options and the aborting thread both refer to it, so it
        // must outlive the request and the join below.
        std::atomic<bool> abort{false};
        options.Abort = &abort;
        std::thread aborter;
        if (c.abortAfterMs >= 0)
            aborter = std::thread([&abort, ms = c.abortAfterMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                abort = true;
            });
        CTempDir dir;
        WriteFile(dir / "answer", "previous");
        const auto start = std::chrono::steady_clock::now();
        const auto r = zplat::HttpGetToFile(c.url, dir / "answer", options);
        // Taken before the join, so that waiting for the aborting thread is not counted.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // Destroying a thread that is still joinable ends the program. Cases without an abort
        // never started one, hence the test.
        if (aborter.joinable()) aborter.join();
        EXPECT_EQ(r.Status, c.status) << c.name << ": " << r.Error;
        EXPECT_GE(ms, c.minMs) << c.name;
        EXPECT_LE(ms, c.maxMs) << c.name;
        EXPECT_EQ(ReadFile(dir / "answer"), "previous") << c.name;
        EXPECT_EQ(FilesIn(dir.Path()), 1u) << c.name;
    }
    // The deadline covers a request in memory as well; a fast answer is not touched by it.
    zplat::HttpOptions options = FastOptions();
    options.DeadlineMs = 1000;
    std::string body;
    const auto start = std::chrono::steady_clock::now();
    // With a piece every 100 ms the 1000 ms receive time-out never applies, so the deadline has to
    // end this request.
    EXPECT_EQ(zplat::HttpGetToMemory(server.BaseUrl() + "/drip", body, options).Status, zplat::HttpStatus::NetworkError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1800));
    EXPECT_EQ(body, "");
    server.Serve("/quick", CannedAnswer::Json("{}"));
    EXPECT_TRUE(zplat::HttpGetToMemory(server.BaseUrl() + "/quick", body, options).Ok());
    EXPECT_EQ(body, "{}");
}

TEST(Http, DefaultDeadlineIsSetAndCappedPerUse)
{
    const zplat::HttpOptions defaults;
    EXPECT_GT(defaults.DeadlineMs, 0);
    // The expected value is computed from the default, so this holds whether the default lies
    // above or below the cap.
    EXPECT_EQ(zplat::WithDeadlineAtMost(defaults, 10000).DeadlineMs, std::min(defaults.DeadlineMs, 10000L));
    zplat::HttpOptions none;
    // Zero means no deadline, so the cap has to replace it; a plain minimum would give 0 and leave
    // the request unlimited. A shorter deadline such as 500 is kept.
    none.DeadlineMs = 0;
    EXPECT_EQ(zplat::WithDeadlineAtMost(none, 15000).DeadlineMs, 15000);
    none.DeadlineMs = 500;
    EXPECT_EQ(zplat::WithDeadlineAtMost(none, 15000).DeadlineMs, 500);
}
