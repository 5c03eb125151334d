/*
 * Serves canned HTTP answers from a background thread, so network tests need no outside host. Run
 * accepts one connection at a time and passes it to Handle, which reads the request head, records
 * it, looks up the answer and sends it, possibly late, slowly or cut short. The test thread and
 * the server thread share the answer tables and the recorded requests under m_mutex, while the
 * atomic m_stop ends the loops. A second, threadless listener lets clients connect but leaves them
 * waiting.
 */
#include "core/LoopbackHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace zentrel_test {
namespace {

std::string ReasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// send may take only part of the data, so this loops until all of it is handed over, retrying when
// a signal interrupts. MSG_NOSIGNAL turns a connection closed by the client into a false return;
// without it SIGPIPE could end the whole test process.
bool SendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Binding to port 0 lets the system pick a free port, which getsockname then reads back, so tests
// running in parallel do not collide. The socket is bound but not yet listening, and the caller
// must close it.
int OpenLoopbackSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

CannedAnswer CannedAnswer::Json(std::string body, int status)
{
    CannedAnswer a;
    a.Status = status;
    a.Headers = {{"Content-Type", "application/json; charset=utf-8"}};
    a.Body = std::move(body);
    return a;
}

CannedAnswer CannedAnswer::Html(std::string body, int status)
{
    CannedAnswer a;
    a.Status = status;
    a.Headers = {{"Content-Type", "text/html; charset=utf-8"}};
    a.Body = std::move(body);
    return a;
}

CannedAnswer CannedAnswer::Drip(std::size_t size, std::size_t bytes, int intervalMs)
{
    CannedAnswer a;
    a.Headers = {{"Content-Type", "image/png"}};
    a.Body.assign(size, 'd');
    a.DripBytes = bytes;
    a.DripIntervalMs = intervalMs;
    return a;
}

CannedAnswer CannedAnswer::RawBytes(std::string bytes)
{
    CannedAnswer a;
    a.Raw = std::move(bytes);
    return a;
}

CLoopbackHttpServer::CLoopbackHttpServer()
{
    m_fallback.Status = 404;
    m_listenFd = OpenLoopbackSocket(m_port);
    if (::listen(m_listenFd, 16) != 0) {
        ::close(m_listenFd);
        throw std::runtime_error("listen failed");
    }
    // Started last, because Run uses the listening socket at once. A failure above therefore
    // throws with no thread left to join.
    m_thread = std::thread([this] { Run(); });
}

CLoopbackHttpServer::~CLoopbackHttpServer()
{
    // The order matters: set the flag, join, then close. The thread still polls the socket until
    // it sees the flag, which an idle server does within about 50 ms.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listenFd);
}

std::string CLoopbackHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

void CLoopbackHttpServer::Serve(const std::string& target, CannedAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_byTarget[target] = std::move(answer);
}

void CLoopbackHttpServer::ServePath(const std::string& path, CannedAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_byPath[path] = std::move(answer);
}

void CLoopbackHttpServer::SetFallback(CannedAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_fallback = std::move(answer);
}

std::vector<std::string> CLoopbackHttpServer::Targets() const
{
    std::lock_guard lock(m_mutex);
    return m_targets;
}

std::vector<std::string> CLoopbackHttpServer::RequestHeads() const
{
    std::lock_guard lock(m_mutex);
    return m_heads;
}

void CLoopbackHttpServer::ClearTargets()
{
    std::lock_guard lock(m_mutex);
    m_targets.clear();
    m_heads.clear();
}

int CLoopbackHttpServer::UnusedPort()
{
    int port = 0;
    const int fd = OpenLoopbackSocket(port);
    ::close(fd);  // bound but never listening: the port is free and refuses connections
    return port;
}

// Returns a copy, so the lock is not held during a slow send and a test can replace answers
// meanwhile. For "/a?x=1" it tries the exact target, then the path "/a", then the fallback.
// Without a '?', find gives npos and the path is the whole target.
CannedAnswer CLoopbackHttpServer::AnswerFor(const std::string& target) const
{
    std::lock_guard lock(m_mutex);
    if (auto it = m_byTarget.find(target); it != m_byTarget.end()) return it->second;
    const std::string path = target.substr(0, target.find('?'));
    if (auto it = m_byPath.find(path); it != m_byPath.end()) return it->second;
    return m_fallback;
}

void CLoopbackHttpServer::Run()
{
    while (!m_stop) {
        pollfd p{m_listenFd, POLLIN, 0};
        // The time-out exists so that m_stop is checked again even when no client connects.
        const int ready = ::poll(&p, 1, 50);
        if (ready <= 0) continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        Handle(fd);
        ::close(fd);
    }
}

void CLoopbackHttpServer::Handle(int fd)
{
    // Read the request head (a GET has no body).
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (request.find("\r\n\r\n") == std::string::npos) {
        // Giving up here closes the connection with no answer and no record. The size is tested
        // before each read, so a head can reach 65536 bytes plus one 4096-byte buffer.
        if (m_stop || std::chrono::steady_clock::now() > deadline || request.size() > 65536) return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t lineEnd = request.find("\r\n");
    const std::string line = request.substr(0, lineEnd);
    // The target lies between the first and last space. In "GET /a?x=1 HTTP/1.1" these are at 3
    // and 10, so six characters from position 4 give "/a?x=1". With fewer than two spaces the
    // request is dropped.
    const std::size_t a = line.find(' ');
    const std::size_t b = line.rfind(' ');
    if (a == std::string::npos || b <= a) return;
    const std::string target = line.substr(a + 1, b - a - 1);
    {
        // Recorded before anything is sent, so a client that has its answer will find its request
        // in Targets(). The + 2 keeps the line end of the last header and drops the blank line.
        std::lock_guard lock(m_mutex);
        m_targets.push_back(target);
        m_heads.push_back(request.substr(0, request.find("\r\n\r\n") + 2));
    }
    const CannedAnswer answer = AnswerFor(target);

    // Sleeps in 10 ms slices so that destruction need not wait out a long delay. A delay of 25 ms
    // takes three slices, about 30 ms.
    for (int waited = 0; waited < answer.DelayMs && !m_stop; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (m_stop) return;
    if (answer.Raw) {
        SendAll(fd, answer.Raw->data(), answer.Raw->size());
        ::shutdown(fd, SHUT_RDWR);
        return;
    }

    std::string head = "HTTP/1.1 " + std::to_string(answer.Status) + " " +
                       (answer.Reason.empty() ? ReasonOf(answer.Status) : answer.Reason) + "\r\n";
    // Always the full body size, even when CloseAfterBytes cuts the body. With 100 bytes and a cut
    // at 40, the client is promised 100, receives 40 and sees the transfer break off.
    head += "Content-Length: " + std::to_string(answer.Body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : answer.Headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    if (!SendAll(fd, head.data(), head.size())) return;
    const std::size_t bodyBytes =
        answer.CloseAfterBytes ? std::min(*answer.CloseAfterBytes, answer.Body.size()) : answer.Body.size();
    if (answer.DripBytes == 0) {
        SendAll(fd, answer.Body.data(), bodyBytes);
    } else {
        for (std::size_t sent = 0; sent < bodyBytes && !m_stop;) {
            // The last piece may be smaller: 10 bytes sent 4 at a time go out as 4, 4 and 2. The
            // pause also follows the last piece, which delays the close.
            const std::size_t n = std::min(answer.DripBytes, bodyBytes - sent);
            if (!SendAll(fd, answer.Body.data() + sent, n)) break;
            sent += n;
            for (int waited = 0; waited < answer.DripIntervalMs && !m_stop; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ::shutdown(fd, SHUT_RDWR);
}

CSilentListener::CSilentListener()
{
    m_fd = OpenLoopbackSocket(m_port);
    // No accept follows, so connections stay in the system's queue, for which 64 entries are
    // requested.
    if (::listen(m_fd, 64) != 0) {
        ::close(m_fd);
        throw std::runtime_error("listen failed");
    }
}

CSilentListener::~CSilentListener() { ::close(m_fd); }

std::string CSilentListener::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

}  // namespace zentrel_test
