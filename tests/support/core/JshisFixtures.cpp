/*
 * Builds fault-search and fault-model answers as JSON text, and redirects the client to a local
 * server for one test. The environment's constructor sets the address variable, the program folder
 * and the HTTP defaults, and its destructor resets them. These settings belong to the whole
 * process, so two environments should not overlap.
 */
#include "core/JshisFixtures.h"

#include "platform/Paths.h"

namespace zentrel_test {
namespace {

// Adds the quotes and nothing else, so callers pass text that needs no JSON escaping.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

std::string SearchAnswer(const std::vector<FaultEntry>& faults, bool withProbabilities)
{
    std::string json = R"({"status":"Success","Fault":[)";
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const FaultEntry& f = faults[i];
        if (i) json += ",";
        json += "{\"rank\":" + Quote(f.Rank) + ",\"ltecode\":" + Quote(f.Code) + ",\"ltename\":" + Quote(f.Name) +
                ",\"eqgroup\":\"1\",\"magnitude\":" + Quote(f.Magnitude) + ",\"ijma\":" + Quote(f.Ijma);
        // Without the flag the four keys are absent, not present with empty values.
        if (withProbabilities)
            json += ",\"i45_ps\":" + Quote(f.I45) + ",\"i50_ps\":" + Quote(f.I50) + ",\"i55_ps\":" + Quote(f.I55) +
                    ",\"i60_ps\":" + Quote(f.I60);
        json += "}";
    }
    return json + "]}";
}

std::string ModelAnswer(const std::vector<SegmentEntry>& segments, const std::string& geomNum, const std::string& magu)
{
    // geomNum goes in unquoted and unchecked. With two segments, an empty geomNum writes 2, while
    // "5" announces a count that disagrees with the features.
    std::string json = R"({"status":"Success","seisact_model":{"geom_num":)" +
                       (geomNum.empty() ? std::to_string(segments.size()) : geomNum) +
                       R"(,"avract":"1000-2000","newact":"","t30p":"0.003","t50p":"0.005","magu":)" + Quote(magu) +
                       R"(},"type":"FeatureCollection","features":[)";
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const SegmentEntry& s = segments[i];
        if (i) json += ",";
        // Coordinates is inserted as raw JSON, so it must be a complete array, whereas the
        // properties are written as quoted strings.
        json += R"({"type":"Feature","geometry":{"type":)" + Quote(s.GeometryType) + ",\"coordinates\":" +
                s.Coordinates + R"(},"properties":{"lon":)" + Quote(s.Lon) + ",\"lat\":" + Quote(s.Lat) +
                ",\"dep\":" + Quote(s.Dep) + ",\"len\":" + Quote(s.Len) + ",\"wid\":" + Quote(s.Wid) +
                ",\"str\":" + Quote(s.Str) + ",\"dip\":" + Quote(s.Dip) + "}}";
    }
    return json + "]}";
}

// Relies on the member order in the class: m_server is constructed before m_env, so its port is
// already known when the variable is set.
CJshisTestEnvironment::CJshisTestEnvironment()
    : m_env("ZENTREL_JSHIS_URL", m_server.BaseUrl().c_str()), m_savedOptions(zplat::GetDefaultHttpOptions())
{
    zplat::SetProgramFolderForTesting(m_dir.Path());
    // Starting from a copy keeps the options that are not shortened below.
    zplat::HttpOptions fast = m_savedOptions;
    fast.ConnectTimeoutMs = 1000;
    fast.ConnectBackoffMs = 50;
    fast.ReceiveTimeoutMs = 1000;
    fast.SendTimeoutMs = 1000;
    zplat::SetDefaultHttpOptions(fast);
}

// The members are destroyed after this body in reverse order, so the address variable is restored
// before the server stops.
CJshisTestEnvironment::~CJshisTestEnvironment()
{
    zplat::SetDefaultHttpOptions(m_savedOptions);
    zplat::SetProgramFolderForTesting({});
}

std::string CJshisTestEnvironment::SearchTarget(const std::string& query) { return "/map/api/fltsearch?" + query; }

std::string CJshisTestEnvironment::ModelTarget(const std::string& codeSegment, const std::string& version,
                                               const std::string& caseCode)
{
    return "/map/api/pshm/" + version + "/" + caseCode + "/" + codeSegment + "/fltinfo.geojson?epsg=4612&jp";
}

}  // namespace zentrel_test
