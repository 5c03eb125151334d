/*
 * Keeps a pool of worker threads fed from one waiting list that the latest request replaces. Under
 * m_mutex a tile passes from m_waiting to m_running to m_dealtWith, and leaves the last set only
 * through Release; membership in the latter two is what keeps it from being queued again.
 * Transfers and the callback run with the mutex free, so callers wait only for short list work. A
 * downloaded body must pass the PNG check before a cache folder or file is made.
 */
#include "site/TileDownloader.h"

#include <algorithm>

#include "platform/Http.h"
#include "platform/TextFile.h"
#include "site/TileMath.h"

namespace {

zplat::HttpOptions TileHttpOptions(const std::atomic<bool>* abort)
{
    zplat::HttpOptions options = zplat::WithDeadlineAtMost(zplat::GetDefaultHttpOptions(), kTileDeadlineMs);
    options.ConnectAttempts = 1;
    options.MaxBodyBytes = kMaxTileBytes;
    options.Abort = abort;
    return options;
}

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // The cast stops a byte of 0x80 or more from being sign-extended over the bits already
    // gathered: 00 00 00 0D gives 13.
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

bool IsWholePng(std::string_view bytes)
{
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.substr(0, kSignature.size()) != kSignature) return false;
    // Each chunk: length (4 bytes, big-endian, below 2^31), type (4), data, check sum (4).
    for (std::size_t at = kSignature.size(); bytes.size() - at >= 12;) {
        const std::uint32_t length = BigEndian32(bytes, at);
        // Compared by subtraction so nothing can overflow, and `at` never passes the end, which
        // the unsigned loop test relies on. A 13-byte IHDR chunk at 8 moves `at` to 33.
        if (length > 0x7FFFFFFFu || length > bytes.size() - at - 12) return false;
        if (bytes.substr(at + 4, 4) == "IEND") return true;
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

CTileDownloader::CTileDownloader(std::filesystem::path root, std::string baseUrl, Done done, int workers)
    : m_root(std::move(root)), m_baseUrl(std::move(baseUrl)), m_done(std::move(done))
{
    for (int i = 0; i < std::max(1, workers); ++i) m_threads.emplace_back([this] { Run(); });
}

CTileDownloader::~CTileDownloader()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, or a worker that has just tested the wait condition could miss the
        // wake-up and the join would hang.
        m_stop = true;
        m_waiting.clear();
        m_waitingSet.clear();
    }
    m_abort = true;
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

std::vector<STileId> CTileDownloader::Request(const std::vector<STileId>& tiles)
{
    std::vector<STileId> dropped;
    {
        std::lock_guard lock(m_mutex);
        const std::set<STileId> wanted(tiles.begin(), tiles.end());
        for (const STileId& t : m_waiting)
            if (!wanted.count(t)) dropped.push_back(t);
        m_waiting.clear();
        m_waitingSet.clear();
        for (const STileId& t : tiles) {
            // Inserting into the look-up set also weeds out a tile listed twice; the first mention
            // keeps its place.
            if (m_running.count(t) || m_dealtWith.count(t) || !m_waitingSet.insert(t).second) continue;
            m_waiting.push_back(t);
        }
    }
    m_wake.notify_all();
    return dropped;
}

int CTileDownloader::Pending() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_waiting.size() + m_running.size());
}

void CTileDownloader::Release(const STileId& tile)
{
    std::lock_guard lock(m_mutex);
    m_dealtWith.erase(tile);
}

bool CTileDownloader::DownloadTile(const std::filesystem::path& root, const std::string& baseUrl, const STileId& tile,
                                   const std::atomic<bool>* abort)
{
    std::string body;
    const zplat::HttpResult result =
        zplat::HttpGetToMemory(MakeTileUrl(baseUrl, tile.Zoom, tile.X, tile.Y), body, TileHttpOptions(abort));
    if (!result.Ok() || result.ResponseCode < 200 || result.ResponseCode > 299 || !IsWholePng(body)) return false;
    if (!CreateTileCacheFolder(root, tile.Zoom, tile.X)) return false;
    return zplat::WriteFileAtomically(MakeTileCachePath(root, tile.Zoom, tile.X, tile.Y).string(), body);
}

void CTileDownloader::Run()
{
    for (;;) {
        STileId tile;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
            if (m_stop) return;
            tile = m_waiting.front();
            m_waiting.pop_front();
            m_waitingSet.erase(tile);
            m_running.insert(tile);
        }
        const bool stored = DownloadTile(m_root, m_baseUrl, tile, &m_abort);
        const std::filesystem::path file = MakeTileCachePath(m_root, tile.Zoom, tile.X, tile.Y);
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) return;  // ended by the destructor: nobody waits for the answer
            // Dealt with before it is reported, so that a release that follows the report
            // finds it.
            m_running.erase(tile);
            m_dealtWith.insert(tile);
        }
        // Called without the mutex, so a Request or Release on another thread is not held up; the
        // destructor's join waits for a callback already begun.
        if (m_done) m_done(tile, stored, file);
    }
}
