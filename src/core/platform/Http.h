#pragma once
// HTTP GET over libcurl: the one road by which the program talks to the J-SHIS API and the
// map-tile service. Every answer is fetched afresh (no cache) and read to its end; any HTTP
// status counts as an answer, the caller decides what to make of it. An answer whose header
// lines never end (the server closed in their middle) is no answer: a network failure.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zplat {

struct HttpOptions {
    // Time allowed for name resolution and the TCP (and TLS) handshake of one attempt.
    long ConnectTimeoutMs = 5000;
    // Attempts to connect, the first included; a refused or timed-out connection is tried
    // again after the back-off. A host that cannot be resolved or reached (no route) is not.
    int ConnectAttempts = 3;
    long ConnectBackoffMs = 1000;
    // Longest stretch without data moving in either direction once connected.
    long ReceiveTimeoutMs = 5000;
    long SendTimeoutMs = 5000;
    // Largest body accepted; a longer answer is a failure and nothing of it is kept.
    std::uint64_t MaxBodyBytes = 32u * 1024u * 1024u;
    // Redirects followed (http and https only).
    long MaxRedirects = 5;
    // Longest time the whole request may take: every connect attempt, the pauses between
    // them and the transfer, however slowly the server keeps sending. The limits above still
    // hold within it. 0 for none.
    long DeadlineMs = 30000;
    // Longest time a task made of several requests may take in all (the fault search: the
    // ranking and the model of every fault). Each of its requests ends by then, however many
    // are left; the task then ends as if the service could not be reached. 0 for none.
    long TaskDeadlineMs = 180000;
    // When given, the request ends within about a tenth of a second once it turns true.
    const std::atomic<bool>* Abort = nullptr;
};

// `options` with its deadline at most `capMs` (a request that must end sooner than others).
HttpOptions WithDeadlineAtMost(HttpOptions options, long capMs);

// The options every request uses unless it passes its own. Thread-safe.
HttpOptions GetDefaultHttpOptions();
void SetDefaultHttpOptions(const HttpOptions& options);

enum class HttpStatus {
    Ok,            // an answer was read to its end (any HTTP status)
    InvalidUrl,    // not an http:// or https:// address
    NetworkError,  // resolve, connect, time-out, deadline, reset, a head or body cut short
    FileError,     // the target file could not be written or put in place
    TooLarge,      // the body exceeded MaxBodyBytes
    Aborted,       // the caller's abort flag ended it
};

struct HttpResult {
    HttpStatus Status = HttpStatus::NetworkError;
    long ResponseCode = 0;  // HTTP status of the answer; 0 when none arrived
    std::string Error;      // libcurl's or the system's description, for diagnostics
    bool Ok() const { return Status == HttpStatus::Ok; }
};

// GET the URL into the file: the body goes to a temporary file beside the target, which
// replaces the target only after the whole body arrived. On failure the target is left as
// it was and the temporary file is removed.
HttpResult HttpGetToFile(const std::string& url, const std::filesystem::path& target,
                         const HttpOptions& options = GetDefaultHttpOptions());

// GET the URL into memory. On failure `body` is left empty.
HttpResult HttpGetToMemory(const std::string& url, std::string& body,
                           const HttpOptions& options = GetDefaultHttpOptions());

// Base addresses of the two services, without a trailing slash: the environment variables
// ZENTREL_JSHIS_URL and ZENTREL_TILE_URL when set and not empty, else the real services.
std::string JshisBaseUrl();
std::string TileBaseUrl();
inline constexpr std::string_view kDefaultJshisBaseUrl = "https://www.j-shis.bosai.go.jp";
inline constexpr std::string_view kDefaultTileBaseUrl = "https://cyberjapandata.gsi.go.jp";

// Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~), so the
// text stays one segment of a URL path whatever it holds (a segment of dots alone has its
// dots encoded too, so it is never read as "." or "..").
std::string PercentEncodePathSegment(std::string_view text);

}  // namespace zplat
