#pragma once
// Background download of map tiles into the disk cache. The view hands over the tiles it
// still lacks after every paint; a few worker threads fetch them, the latest request first,
// and report every requested tile exactly once when it has been dealt with. Only a complete answer of the
// 2xx class is written to the cache (through a temporary file), so neither an error page
// nor a broken transfer ever becomes a tile file. Nothing here blocks its caller.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

struct STileId {
    int Zoom = 0;
    int X = 0;
    int Y = 0;
    auto operator<=>(const STileId&) const = default;
};

class CTileDownloader {
public:
    // Called on a worker thread after each tile: `stored` true when the cache file was
    // written. The callback must not block for long and must not call back into this object.
    using Done = std::function<void(const STileId& tile, bool stored, const std::filesystem::path& file)>;

    // `root` holds the "_cache" folder; `baseUrl` is the tile service (no trailing slash).
    CTileDownloader(std::filesystem::path root, std::string baseUrl, Done done, int workers = 4);
    // Drops the waiting tiles and waits for the ones in transfer.
    ~CTileDownloader();
    CTileDownloader(const CTileDownloader&) = delete;
    CTileDownloader& operator=(const CTileDownloader&) = delete;

    // Puts `tiles` at the head of the waiting list (the first of them first). A tile that is
    // waiting or in transfer already is not asked twice.
    void Request(const std::vector<STileId>& tiles);
    // Tiles waiting or in transfer.
    int Pending() const;

    // Downloads one tile into its cache file now, on the calling thread; true when stored.
    static bool DownloadTile(const std::filesystem::path& root, const std::string& baseUrl, const STileId& tile);

private:
    void Run();

    std::filesystem::path m_root;
    std::string m_baseUrl;
    Done m_done;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<STileId> m_waiting;
    std::set<STileId> m_running;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
