#pragma once
// J-SHIS answers for the network tests, built in the shape the fault API gives them, and a
// test environment that points the client at a loopback server: the API base address, the
// program (work) folder and short HTTP time-outs.
#include <filesystem>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "core/LoopbackHttpServer.h"
#include "core/ScopedEnv.h"
#include "platform/Http.h"

namespace zentrel_test {

struct FaultEntry {
    std::string Rank, Code, Name, Magnitude = "7.0", Ijma = "5.5";
    std::string I45 = "0.0123", I50 = "0.004", I55 = "0.00051", I60 = "0";
};

// {"status":"Success","Fault":[...]}; the probabilities only when `withProbabilities`.
std::string SearchAnswer(const std::vector<FaultEntry>& faults, bool withProbabilities = true);

struct SegmentEntry {
    std::string Lon = "136.5", Lat = "36.5", Dep = "2", Len = "20", Wid = "12", Str = "45", Dip = "60";
    std::string GeometryType = "Polygon";
    // Five vertices (a closed quadrilateral) unless set otherwise.
    std::string Coordinates =
        "[[[136.5,36.5,-2.0],[136.6,36.6,-2.0],[136.7,36.5,-12.4],[136.6,36.4,-12.4],[136.5,36.5,-2.0]]]";
};

// {"status":"Success","seisact_model":{...},"features":[...]} with geom_num as written.
std::string ModelAnswer(const std::vector<SegmentEntry>& segments, const std::string& geomNum = "",
                        const std::string& magu = "7.2");

// The environment of one network test: a server, the J-SHIS base address pointing at it,
// the program folder (where "j-shis.json" goes) in a fresh temporary folder, short time-outs.
class CJshisTestEnvironment {
public:
    CJshisTestEnvironment();
    ~CJshisTestEnvironment();
    CLoopbackHttpServer& Server() { return m_server; }
    const std::filesystem::path& Folder() const { return m_dir.Path(); }

    static std::string SearchTarget(const std::string& query);
    static std::string ModelTarget(const std::string& codeSegment, const std::string& version = "Y2019",
                                   const std::string& caseCode = "AVR");

private:
    CLoopbackHttpServer m_server;
    CTempDir m_dir;
    CScopedEnv m_env;
    zplat::HttpOptions m_savedOptions;
};

}  // namespace zentrel_test
