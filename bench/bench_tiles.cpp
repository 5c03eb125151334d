// Times the tile requests of the map view: one paint's worth of tiles handed to the
// downloader again and again, and requests far larger than any paint (what a project with
// a tiny map scale once asked for). One line per size:
//   tiles ms_for_three_requests
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "site/TileDownloader.h"
#include "site/TileMath.h"

int main()
{
    // An address that is no http address: a worker that takes a tile gives it up at once,
    // without touching the network.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zentrel-bench-tiles";
    for (int n : {30, 1000, 10000, 50000, 200000}) {
        CTileDownloader downloader(root, "invalid:", {}, 1);
        std::vector<STileId> a, b;
        for (int i = 0; i < n; ++i) {
            a.push_back({16, i, 0});
            b.push_back({16, i, 1});
        }
        const auto t0 = std::chrono::steady_clock::now();
        downloader.Request(a);
        downloader.Request(b);
        downloader.Request(a);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%d %.3f\n", n, ms);
    }
    // Squares one paint walks through at the smallest stored magnification, 740 x 520 pixels.
    SMapViewport view;
    view.Zoom = kStoredMapZoomMax;
    view.Scale = kStoredMapScaleMin;
    view.Client = SMapRect{0, 0, 740, 520};
    std::printf("tiles per paint at zoom %d scale %.2f: %zu\n", view.Zoom, view.Scale, VisibleTiles(view).size());
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
