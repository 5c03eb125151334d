/*
 * Runs DownloadProbeFile against a loopback HTTP server and checks its two outcomes. An HTTP
 * answer, a 404 included, gives true and leaves the body in RecvTemp inside the given folder; a
 * refused connection or a folder that cannot be written gives false. Each test shortens the
 * default HTTP time-outs before it starts the server, so the old options come back only after the
 * server object is gone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestPaths.h"
#include "core/LoopbackHttpServer.h"
#include "platform/Http.h"
#include "site/OnlineProbe.h"

using zentrel_test::CannedAnswer;
using zentrel_test::CLoopbackHttpServer;
using zentrel_test::CTempDir;

namespace {

const std::string kTileTarget = "/xyz/std/15/28817/12802.png";
const std::string kJshisTarget =
    "/map/api/fltsearch?position=136.61409,36.56144&epsg=4612&mode=C&version=Y2019&case=AVR&period=P_T30"
    "&format=json&param=0.6&ijma=50";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Short time-outs for the duration of a test.
class CFastHttp {
public:
    CFastHttp() : m_saved(zplat::GetDefaultHttpOptions())
    {
        // Starts from the saved options, so the fields not set here keep their values.
        zplat::HttpOptions o = m_saved;
        o.ConnectTimeoutMs = 1000;
        o.ConnectBackoffMs = 100;
        o.ReceiveTimeoutMs = 1000;
        o.SendTimeoutMs = 1000;
        zplat::SetDefaultHttpOptions(o);
    }
    ~CFastHttp() { zplat::SetDefaultHttpOptions(m_saved); }

private:
    zplat::HttpOptions m_saved;
};

}  // namespace

TEST(OnlineProbe, AnyAnswerIsKeptInTheWorkFileAndOnlyNoAnswerFails)
{
    CFastHttp fast;
    CLoopbackHttpServer server;
    server.Serve(kTileTarget, CannedAnswer::Html("no such tile", 404));
    server.Serve(kJshisTarget, CannedAnswer::Json(R"({"status":"Success"})"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(CLoopbackHttpServer::UnusedPort());

    struct Case {
        std::string url;
        bool answered;
        std::string kept;  // the work file afterwards; empty: no file
    };
    const Case cases[] = {
        {server.BaseUrl() + std::string(kTileProbePath), true, "no such tile"},
        {server.BaseUrl() + std::string(kJshisProbePath), true, R"({"status":"Success"})"},
        {refused + std::string(kTileProbePath), false, ""},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case: a RecvTemp left by an answered case would make the refused
        // one fail.
        CTempDir dir;
        server.ClearTargets();
        EXPECT_EQ(DownloadProbeFile(c.url, dir.Path()), c.answered) << c.url;
        if (c.kept.empty())
            EXPECT_FALSE(std::filesystem::exists(dir / "RecvTemp")) << c.url;
        else
            EXPECT_EQ(ReadFile(dir / "RecvTemp"), c.kept) << c.url;
    }
    // The probes ask for exactly these targets.
    server.ClearTargets();
    CTempDir dir;
    DownloadProbeFile(server.BaseUrl() + std::string(kTileProbePath), dir.Path());
    DownloadProbeFile(server.BaseUrl() + std::string(kJshisProbePath), dir.Path());
    // The order counts as well as the text: the tile request comes first, then the search with its
    // whole query string.
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{kTileTarget, kJshisTarget}));
}

TEST(OnlineProbe, UnwritableWorkFolderCountsAsNoAnswer)
{
    CFastHttp fast;
    CLoopbackHttpServer server;
    // The server answers whatever is asked, so a false result below can only come from the folder.
    server.SetFallback(CannedAnswer::Json("{}"));
    CTempDir dir;
    EXPECT_FALSE(DownloadProbeFile(server.BaseUrl() + std::string(kTileProbePath), dir / "missing-folder"));
    EXPECT_FALSE(DownloadProbeFile(server.BaseUrl() + std::string(kJshisProbePath), {}));
}
