#pragma once
// Background download of map tiles into the disk cache. After every paint the view hands
// over the tiles it shows and still lacks; a few worker threads fetch them, nearest the
// centre first, and report every tile they dealt with exactly once: a reported tile is not
// fetched again until the caller, having taken the report in, releases it. Tiles of an earlier
// paint that are no longer asked for are dropped before they start. Only a complete answer
// of the 2xx class that holds a whole PNG file is written to the cache (through a temporary
// file), so neither an error page nor a broken transfer ever becomes a tile file. Nothing here blocks its caller, and
// destruction ends the transfers under way within a fraction of a second.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

struct STileId {
    int Zoom = 0;
    int X = 0;
    int Y = 0;
    auto operator<=>(const STileId&) const = default;
};

// Whether `bytes` hold a whole PNG file: the signature, then chunks that each lie whole in
// the bytes up to and including the IEND chunk. A transfer that the server ended by closing
// the connection (no length announced) is complete only by this test.
bool IsWholePng(std::string_view bytes);

// Largest tile accepted, from the service or from the cache.
inline constexpr std::uint64_t kMaxTileBytes = 8u * 1024u * 1024u;

// Longest time one tile may take, connect and transfer together.
inline constexpr long kTileDeadlineMs = 15000;

class CTileDownloader {
public:
    // Called on a worker thread after each tile: `stored` true when the cache file was
    // written. The callback must not block for long and must not call back into this object.
    using Done = std::function<void(const STileId& tile, bool stored, const std::filesystem::path& file)>;

    // `root` holds the "_cache" folder; `baseUrl` is the tile service (no trailing slash).
    CTileDownloader(std::filesystem::path root, std::string baseUrl, Done done, int workers = 4);
    // Drops the waiting tiles, aborts the transfers under way and waits for the workers
    // (a tenth of a second or so); no callback comes after the return.
    ~CTileDownloader();
    CTileDownloader(const CTileDownloader&) = delete;
    CTileDownloader& operator=(const CTileDownloader&) = delete;

    // The tiles wanted now, the first of them first: they become the waiting list, less the
    // tiles in transfer and those dealt with before. Returns the tiles that were waiting and
    // are no longer wanted; they are dropped without a callback. O(n log n) in the tiles of
    // this and the previous request, whatever else has been fetched.
    std::vector<STileId> Request(const std::vector<STileId>& tiles);
    // Tiles waiting or in transfer.
    int Pending() const;
    // The caller has taken in the report of the tile: a later Request may fetch it again
    // (a tile that failed, or one whose file has gone since).
    void Release(const STileId& tile);

    // Downloads one tile into its cache file now, on the calling thread; true when stored.
    // `abort`, when given, ends the transfer early once it turns true.
    static bool DownloadTile(const std::filesystem::path& root, const std::string& baseUrl, const STileId& tile,
                             const std::atomic<bool>* abort = nullptr);

private:
    void Run();

    std::filesystem::path m_root;
    std::string m_baseUrl;
    Done m_done;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<STileId> m_waiting;      // in the order asked for
    std::set<STileId> m_waitingSet;     // the same tiles, for look-up
    std::set<STileId> m_running;
    std::set<STileId> m_dealtWith;      // reported and not yet released: not fetched again
    bool m_stop = false;
    std::atomic<bool> m_abort{false};
    std::vector<std::thread> m_threads;
};
