#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the network tests: it answers each request with
// a canned answer chosen by the request target, one connection at a time, and records the
// targets it was asked for. Runs on its own thread from construction to destruction.
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zentrel_test {

struct CannedAnswer {
    int Status = 200;
    std::string Reason;  // empty: the usual phrase of the status
    std::vector<std::pair<std::string, std::string>> Headers;  // besides Content-Length
    std::string Body;
    // Announce the whole body's length but send only this many bytes of it, then close.
    std::optional<std::size_t> CloseAfterBytes;
    // Wait this long after reading the request before answering.
    int DelayMs = 0;
    // Send the body this many bytes at a time, DripIntervalMs apart (0: all at once): a
    // server that keeps a transfer alive without ever finishing it.
    std::size_t DripBytes = 0;
    int DripIntervalMs = 1000;
    // When set, these bytes are the whole answer, status line and headers included, sent as
    // they are before the connection closes: a server that breaks off wherever it likes.
    std::optional<std::string> Raw = std::nullopt;

    static CannedAnswer Json(std::string body, int status = 200);
    static CannedAnswer Html(std::string body, int status);
    // A 200 answer of `size` bytes sent `bytes` at a time every `intervalMs`.
    static CannedAnswer Drip(std::size_t size, std::size_t bytes, int intervalMs);
    static CannedAnswer RawBytes(std::string bytes);
};

class CLoopbackHttpServer {
public:
    CLoopbackHttpServer();
    ~CLoopbackHttpServer();
    CLoopbackHttpServer(const CLoopbackHttpServer&) = delete;
    CLoopbackHttpServer& operator=(const CLoopbackHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>", no trailing slash.
    std::string BaseUrl() const;

    // The answer for one exact request target (path and query, as sent).
    void Serve(const std::string& target, CannedAnswer answer);
    // The answer for every target with this path, whatever its query (an exact target wins).
    void ServePath(const std::string& path, CannedAnswer answer);
    // The answer for anything else; a 404 with an empty body until set.
    void SetFallback(CannedAnswer answer);

    // Request targets received so far, in order.
    std::vector<std::string> Targets() const;
    // The whole request heads (request line and header lines), in order.
    std::vector<std::string> RequestHeads() const;
    void ClearTargets();

    // A port on 127.0.0.1 where nothing listens (a connection there is refused).
    static int UnusedPort();

private:
    void Run();
    void Handle(int fd);
    CannedAnswer AnswerFor(const std::string& target) const;

    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<std::string, CannedAnswer> m_byTarget;
    std::map<std::string, CannedAnswer> m_byPath;
    CannedAnswer m_fallback;
    std::vector<std::string> m_targets;
    std::vector<std::string> m_heads;
    std::thread m_thread;
};

// A port on 127.0.0.1 that takes connections (the system completes them) and never answers:
// nothing is ever read or sent.
class CSilentListener {
public:
    CSilentListener();
    ~CSilentListener();
    CSilentListener(const CSilentListener&) = delete;
    CSilentListener& operator=(const CSilentListener&) = delete;

    std::string BaseUrl() const;

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace zentrel_test
