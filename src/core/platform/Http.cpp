/*
 * Fetches http and https addresses with libcurl, into a file or a string, and blocks the caller
 * until the transfer ends, fails or is aborted. The two public getters prepare a Sink and pass it
 * to Perform, which sets up one easy handle, runs the attempts and turns the outcome into an
 * HttpStatus. While an attempt runs, curl calls WriteBody and ReadHeaderLine, which leave marks in
 * the Sink that Perform reads afterwards. Only failures to connect are tried again. A downloaded
 * file gets its target name only after it has been written, synced and closed.
 */
#include "platform/Http.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

#include <curl/curl.h>

namespace zplat {
namespace {

// Guards g_options, which is copied in and out whole, so a request works on its own copy and later
// changes do not reach it.
std::mutex g_optionsMutex;
HttpOptions g_options;

// curl's global setup must be finished before any handle is made; call_once makes threads that
// arrive together wait for the first.
void GlobalInitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only the text is lowered, so the prefix must be given in lower case. Just A-Z are folded,
// independent of the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsHttpUrl(std::string_view url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// Where the body goes: a file opened on the first byte, or a string.
struct Sink {
    // When set, the body goes here and FilePath is not used.
    std::string* Memory = nullptr;
    std::filesystem::path FilePath;
    std::FILE* File = nullptr;
    std::uint64_t Received = 0;
    // Largest body accepted, in bytes; 0 means no limit.
    std::uint64_t Limit = 0;
    // Kept apart from curl's code, which reports a full disk and a refused body alike as a write
    // error.
    bool FileFailed = false;
    bool TooLarge = false;
    // The blank line that ends the head of the last answer has arrived: a server that closes
    // in the middle of its header lines gave no answer, whatever its status line said.
    bool HeadComplete = false;

    // Does nothing when the file is already open. Mode "wb" truncates, so an attempt after Reset
    // starts with an empty file.
    bool OpenFile()
    {
        if (File) return true;
        File = std::fopen(FilePath.c_str(), "wb");
        if (!File) FileFailed = true;
        return File != nullptr;
    }
    // Runs before each attempt. A redirect may have delivered a complete head before the next host
    // refused the connection, and that mark must not count for the new attempt. FileFailed and
    // TooLarge are left alone, since either one ends in a write error, which is not retried.
    void Reset()
    {
        Received = 0;
        HeadComplete = false;
        if (Memory) Memory->clear();
        if (File) {
            std::fclose(File);
            File = nullptr;
        }
    }
    bool CloseFile()
    {
        if (!File) return true;
        // Synced so that the contents are on disk before the caller renames the file. fclose runs
        // even when this step failed, so the handle is always released.
        const bool ok = std::fflush(File) == 0 && ::fsync(::fileno(File)) == 0;
        const bool closed = std::fclose(File) == 0;
        File = nullptr;
        return ok && closed;
    }
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    // Counts bytes after decompression, so a small packed answer cannot unpack past the limit. A
    // chunk that would cross it is refused whole: with a limit of 100 and 90 received, a chunk of
    // 20 stores nothing.
    if (sink->Limit && sink->Received + n > sink->Limit) {
        sink->TooLarge = true;
        return 0;  // aborts the transfer
    }
    sink->Received += n;
    if (sink->Memory) {
        sink->Memory->append(data, n);
        return n;
    }
    // Any return value other than n makes curl end the transfer with a write error.
    if (!sink->OpenFile()) return 0;
    if (n && std::fwrite(data, 1, n, sink->File) != n) {
        sink->FileFailed = true;
        return 0;
    }
    return n;
}

// Each header line of every answer on the way (redirects and interim answers too): a status
// line opens a head, the blank line closes it.
std::size_t ReadHeaderLine(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const std::string_view line(data, size * count);
    // An interim 100 followed by a 200 gives open, close, open, close, so the flag describes the
    // last head only.
    if (line.rfind("HTTP/", 0) == 0)
        sink->HeadComplete = false;
    else if (line == "\r\n" || line == "\n")
        sink->HeadComplete = true;
    return size * count;
}

// Hosts never sent through a proxy: the loopback names, then whatever the user listed.
std::string NoProxyList()
{
    // CURLOPT_NOPROXY replaces curl's own look at the environment, so the user's list has to be
    // appended here or it would be lost.
    std::string list = "localhost,127.0.0.1,::1";
    // The first non-empty variable wins, the lower-case one before the other; they are not merged.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            list += ',';
            list += value;
            break;
        }
    }
    return list;
}

bool IsRetryableConnectFailure(CURL* curl, CURLcode code)
{
    if (code == CURLE_COULDNT_CONNECT) {
        long osErrno = 0;
        curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
        // No route: another attempt a second later will not find one either.
        return osErrno != ENETUNREACH && osErrno != EHOSTUNREACH;
    }
    // This code covers slow connecting and slow transfers alike, and the connect time tells them
    // apart: it stays 0 until a connection is made.
    if (code == CURLE_OPERATION_TIMEDOUT) {
        curl_off_t connectTime = 0;
        curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime);
        return connectTime == 0;  // timed out before a connection stood
    }
    return false;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

using Clock = std::chrono::steady_clock;

// Longest wait for the sockets before the abort flag and the deadline are looked at again.
constexpr int kPollMs = 100;

// Options without a flag can never be aborted. Relaxed order is enough because the flag publishes
// no other data.
bool AbortRequested(const HttpOptions& options)
{
    return options.Abort && options.Abort->load(std::memory_order_relaxed);
}

// One attempt through the multi interface, so that the abort flag is seen while the
// transfer waits for the server. `aborted` tells when the flag ended it.
CURLcode RunAttempt(CURLM* multi, CURL* c, const HttpOptions& options, bool& aborted)
{
    if (curl_multi_add_handle(multi, c) != CURLM_OK) return CURLE_FAILED_INIT;
    // Stands if curl stops running without delivering a final message for this handle.
    CURLcode code = CURLE_GOT_NOTHING;
    bool finished = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == c) {
                code = message->data.result;
                finished = true;
            }
        }
        // Looked at before the abort flag, so a transfer that completes in the same round still
        // counts as complete.
        if (finished || running == 0) break;
        if (AbortRequested(options)) {
            aborted = true;
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns early when a socket has something to do; kPollMs only bounds how late an abort
        // is noticed.
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    // Reached from each way out of the loop, because the handle must be detached before the next
    // attempt can add it again.
    curl_multi_remove_handle(multi, c);
    return code;
}

// The pause between connect attempts; false when the abort flag or the deadline ends it.
bool PauseBeforeRetry(const HttpOptions& options, std::optional<Clock::time_point> deadline)
{
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(0L, options.ConnectBackoffMs));
    // Gives up at once instead of sleeping into the deadline: a pause of 1000 ms with 800 ms left
    // returns false immediately.
    if (deadline && end >= *deadline) return false;  // no time left for another attempt
    while (Clock::now() < end) {
        if (AbortRequested(options)) return false;
        // Sleeps in slices of at most kPollMs so that an abort does not wait for the whole pause.
        const auto step = std::min<Clock::duration>(end - Clock::now(), std::chrono::milliseconds(kPollMs));
        std::this_thread::sleep_for(step);
    }
    return !AbortRequested(options);
}

HttpResult Perform(const std::string& url, Sink& sink, const HttpOptions& options)
{
    HttpResult result;
    if (!IsHttpUrl(url)) {
        result.Status = HttpStatus::InvalidUrl;
        result.Error = "not an http or https address";
        return result;
    }
    std::optional<Clock::time_point> deadline;
    // Fixed once, before the first attempt, so all attempts and the pauses between them share the
    // same time.
    if (options.DeadlineMs > 0) deadline = Clock::now() + std::chrono::milliseconds(options.DeadlineMs);
    GlobalInitOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!curl || !multi) {
        result.Error = "curl_easy_init failed";
        return result;
    }
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    {
        curl_slist* list = curl_slist_append(nullptr, "Cache-Control: no-cache");
        if (list) list = curl_slist_append(list, "Pragma: no-cache");
        headers.reset(list);
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::string noProxy = NoProxyList();
    // curl counts this time in whole seconds and takes 0 as no check, hence rounding up and the
    // minimum of 1: 1500 ms gives (1500 + 999) / 1000 = 2. One setting serves both directions, so
    // the longer timeout is used.
    const long idleSeconds =
        std::max<long>(1, (std::max(options.ReceiveTimeoutMs, options.SendTimeoutMs) + 999) / 1000);

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Holds redirects to the same two schemes, so an answer cannot send the request on to a local
    // file or another protocol.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With no redirects allowed, the redirect answer itself becomes the result. This also keeps a
    // negative count from meaning unlimited, as it does for CURLOPT_MAXREDIRS.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, options.MaxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, options.MaxRedirects);
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.ConnectTimeoutMs);
    // Together with the next option an idle timeout: the transfer ends after idleSeconds below one
    // byte per second, while a slow but steady one goes on.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, idleSeconds);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // any encoding curl can undo
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Zentrel/1.04");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &ReadHeaderLine);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &sink);
    // Refuses a body by its announced length before receiving it; one without a length is caught
    // by the count in WriteBody.
    if (options.MaxBodyBytes)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.MaxBodyBytes));

    const int attempts = std::max(1, options.ConnectAttempts);
    CURLcode code = CURLE_OK;
    bool aborted = AbortRequested(options);
    bool pastDeadline = false;
    // An abort requested beforehand skips the loop, so no connection is tried. Otherwise the loop
    // ends on success, abort, a failure not worth repeating, the last attempt or the deadline.
    for (int attempt = 1; !aborted; ++attempt) {
        sink.Reset();
        errorBuffer[0] = '\0';
        if (deadline) {
            // Each attempt gets only what is left: of 5000 ms, a first attempt of 2000 and a pause
            // of 1000 leave 2000.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) {
                pastDeadline = true;
                break;
            }
            // The attempt ends at the deadline, whatever stage it has reached.
            curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
        }
        code = RunAttempt(multi.get(), c, options, aborted);
        if (aborted || code == CURLE_OK || attempt >= attempts || !IsRetryableConnectFailure(c, code)) break;
        if (!PauseBeforeRetry(options, deadline)) {
            // PauseBeforeRetry also returns false for the deadline. In that case aborted stays
            // false and the last connect error is the one reported.
            aborted = AbortRequested(options);
            break;
        }
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.ResponseCode);

    if (aborted) {
        result.Status = HttpStatus::Aborted;
        result.Error = "aborted";
        return result;
    }
    if (pastDeadline) {
        result.Status = HttpStatus::NetworkError;
        result.Error = "no time left for the request";
        return result;
    }
    // curl can report success for an answer cut off inside its head. The response code is cleared
    // so that the status line already received is not taken for an answer.
    if (code == CURLE_OK && !sink.HeadComplete) {
        result.Status = HttpStatus::NetworkError;
        result.ResponseCode = 0;
        result.Error = "the answer ended inside its header lines";
        return result;
    }
    if (code == CURLE_OK) {
        // Says that an answer arrived whole, not that the server agreed: a 404 comes here too,
        // because curl is not told to fail on such codes. The verdict is in ResponseCode.
        result.Status = HttpStatus::Ok;
        return result;
    }
    // The buffer holds the detailed message when curl wrote one; otherwise the general text of the
    // code is used.
    result.Error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    // The sink's marks come before curl's code, which for both would say only that writing failed.
    if (sink.TooLarge || code == CURLE_FILESIZE_EXCEEDED)
        result.Status = HttpStatus::TooLarge;
    else if (sink.FileFailed)
        result.Status = HttpStatus::FileError;
    else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT)
        result.Status = HttpStatus::InvalidUrl;
    else
        result.Status = HttpStatus::NetworkError;
    return result;
}

// An empty variable counts as unset. Trailing slashes are dropped so that a path starting with one
// can be appended without doubling it: "a/b//" becomes "a/b".
std::string BaseFromEnvironment(const char* name, std::string_view fallback)
{
    const char* value = std::getenv(name);
    std::string base = (value && *value) ? std::string(value) : std::string(fallback);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace

HttpOptions GetDefaultHttpOptions()
{
    std::lock_guard lock(g_optionsMutex);
    return g_options;
}

void SetDefaultHttpOptions(const HttpOptions& options)
{
    std::lock_guard lock(g_optionsMutex);
    g_options = options;
}

HttpOptions WithDeadlineAtMost(HttpOptions options, long capMs)
{
    // A deadline of 0 or less means none, so any positive cap replaces it. With a cap of 5000, 0
    // and 8000 become 5000 and 3000 stays; a cap of 0 changes nothing.
    if (capMs > 0 && (options.DeadlineMs <= 0 || options.DeadlineMs > capMs)) options.DeadlineMs = capMs;
    return options;
}

HttpResult HttpGetToFile(const std::string& url, const std::filesystem::path& target,
                         const HttpOptions& options)
{
    // Process id and counter together keep parallel downloads of the same target, from threads or
    // other processes, out of each other's partial files.
    static std::atomic<unsigned> counter{0};
    Sink sink;
    sink.Limit = options.MaxBodyBytes;
    sink.FilePath = target;
    sink.FilePath += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    HttpResult result = Perform(url, sink, options);
    std::error_code ec;
    if (result.Ok()) {
        // An empty body opens no file on the way: create it now.
        if (!sink.OpenFile() || !sink.CloseFile()) {
            result.Status = HttpStatus::FileError;
            result.Error = "cannot write " + sink.FilePath.string();
        } else {
            // The partial file sits beside the target, so this is a rename within one directory
            // that replaces an older file in a single step. Readers see the old contents or the
            // new, never half of them.
            std::filesystem::rename(sink.FilePath, target, ec);
            if (ec) {
                result.Status = HttpStatus::FileError;
                result.Error = ec.message();
            }
        }
    } else {
        // The outcome does not matter here, since the partial file is removed below.
        sink.CloseFile();
    }
    // Also covers a failed write or rename above. An older target file is left as it was, and a
    // partial file that was never created is no error.
    if (!result.Ok()) std::filesystem::remove(sink.FilePath, ec);
    return result;
}

HttpResult HttpGetToMemory(const std::string& url, std::string& body, const HttpOptions& options)
{
    body.clear();
    Sink sink;
    sink.Memory = &body;
    sink.Limit = options.MaxBodyBytes;
    HttpResult result = Perform(url, sink, options);
    // Drops what arrived before the failure, so a caller never sees part of a body.
    if (!result.Ok()) body.clear();
    return result;
}

std::string JshisBaseUrl() { return BaseFromEnvironment("ZENTREL_JSHIS_URL", kDefaultJshisBaseUrl); }
std::string TileBaseUrl() { return BaseFromEnvironment("ZENTREL_TILE_URL", kDefaultTileBaseUrl); }

std::string PercentEncodePathSegment(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // "." and ".." would be taken as path steps and folded away; spell such a segment out.
    const bool onlyDots = !text.empty() && text.find_first_not_of('.') == std::string_view::npos;
    // Unsigned, so bytes from 0x80 up give valid indexes into kHex below.
    for (unsigned char c : text) {
        // A slash is not in the set, so it is encoded and the text stays one segment. Dots are
        // kept in "a.b", but ".." becomes %2E%2E.
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || (c == '.' && !onlyDots) || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            // Works byte by byte on UTF-8: a space gives %20, and the two bytes C3 A9 give %C3%A9.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace zplat
