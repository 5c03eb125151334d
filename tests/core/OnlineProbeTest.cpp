#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "TestPaths.h"
#include "core/LoopbackHttpServer.h"
#include "core/ScopedEnv.h"
#include "platform/Http.h"
#include "site/OnlineProbe.h"

using zentrel_test::CannedAnswer;
using zentrel_test::CLoopbackHttpServer;
using zentrel_test::CScopedEnv;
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

TEST(OnlineProbe, BothProbesRunInOrderHalfASecondApart)
{
    CFastHttp fast;
    CLoopbackHttpServer tiles, jshis;
    tiles.Serve(kTileTarget, CannedAnswer::Html("no such tile", 404));
    jshis.Serve(kJshisTarget, CannedAnswer::Json(R"({"status":"Success"})"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(CLoopbackHttpServer::UnusedPort());

    struct Case {
        std::string tileBase, jshisBase;
        bool tileOk, jshisOk;
    };
    const Case cases[] = {
        {tiles.BaseUrl(), jshis.BaseUrl() + "/", true, true},
        {tiles.BaseUrl(), refused, true, false},
        {refused, jshis.BaseUrl(), false, true},
        {refused, refused, false, false},
    };
    for (const Case& c : cases) {
        CTempDir dir;
        CScopedEnv t("ZENTREL_TILE_URL", c.tileBase.c_str());
        CScopedEnv j("ZENTREL_JSHIS_URL", c.jshisBase.c_str());
        tiles.ClearTargets();
        jshis.ClearTargets();
        const auto start = std::chrono::steady_clock::now();
        const OnlineProbeResult r = CheckOnline(dir.Path());
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(r.TileServer, c.tileOk);
        EXPECT_EQ(r.Jshis, c.jshisOk);
        EXPECT_EQ(r.Online(), c.tileOk && c.jshisOk);
        EXPECT_GE(elapsed, std::chrono::milliseconds(500));
        EXPECT_LT(elapsed, std::chrono::milliseconds(2500));
        EXPECT_EQ(tiles.Targets(), c.tileOk ? std::vector<std::string>{kTileTarget} : std::vector<std::string>{});
        EXPECT_EQ(jshis.Targets(), c.jshisOk ? std::vector<std::string>{kJshisTarget} : std::vector<std::string>{});
        // The work file keeps the last body that arrived.
        if (c.jshisOk)
            EXPECT_EQ(ReadFile(dir / "RecvTemp"), R"({"status":"Success"})");
        else if (c.tileOk)
            EXPECT_EQ(ReadFile(dir / "RecvTemp"), "no such tile");
        else
            EXPECT_FALSE(std::filesystem::exists(dir / "RecvTemp"));
    }
}

TEST(OnlineProbe, UnwritableWorkFolderCountsAsOffline)
{
    CFastHttp fast;
    CLoopbackHttpServer server;
    server.SetFallback(CannedAnswer::Json("{}"));
    CScopedEnv t("ZENTREL_TILE_URL", server.BaseUrl().c_str());
    CScopedEnv j("ZENTREL_JSHIS_URL", server.BaseUrl().c_str());
    CTempDir dir;
    const OnlineProbeResult r = CheckOnline(dir / "missing-folder");
    EXPECT_FALSE(r.TileServer);
    EXPECT_FALSE(r.Jshis);
}
