#pragma once
// The map of the site and fault pages: standard-map tiles of the GSI tile service around a
// centre point, drawn into a page's map area with a centre cross-hair, a scale bar and
// optional translucent outlines; a fixed picture instead while the program is offline.
//
// The view is a plain object that the page paints through. Tiles come from memory, else
// from the disk cache "_cache" in the work folder, else from a background download: a paint
// never waits for the network; it draws what it has and TileArrived() asks the page for
// another paint when a tile comes in. Only pictures of exactly one tile (256 x 256) are
// decoded; anything else counts as a failed tile and its file is deleted. A tile that failed
// stays empty for a back-off that grows with every failure, is asked for again by the first
// paint after it, and at once when the program goes online again. Memory keeps a bounded
// number of decoded tiles, the least recently drawn dropped first.
#include <QImage>
#include <QObject>
#include <QTimer>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/LruCache.h"
#include "platform/Values.h"
#include "site/TileMath.h"

class QPainter;
class QWidget;
class CTileDownloader;
struct STileId;

struct CMapOverlay {
    std::vector<std::pair<double, double>> Points;  // (longitude, latitude), degrees
    COLORREF Color = MakeRgb(255, 0, 0);
    int PenWidth = 3;
};

class CTileMapView : public QObject {
    Q_OBJECT
public:
    explicit CTileMapView(QObject* parent = nullptr);
    ~CTileMapView() override;

    // After the tile cache folder was emptied: every map view forgets its decoded tiles and the
    // waits of its failed ones, so the next paint fetches every tile it shows again.
    static void ForgetAllTiles();

    // Decoded tiles by MakeTileKey, at most kDecodedTiles (or twice the tiles of one paint,
    // on a screen that shows more); a tile dropped from it is read again from disk.
    static constexpr std::size_t kDecodedTiles = 300;
    zplat::CLruCache<std::string, QImage> TileCache{kDecodedTiles};
    // Back-off after the first failure of a tile, doubled at each further one up to the
    // longest.
    int FirstRetryMs = 5000;
    int LongestRetryMs = 120000;
    bool Dragging = false;
    int TileSize = 256;
    QImage BackBitmap;
    int Zoom = 6;
    double CenterLongitude = 137.0;
    double CenterLatitude = 36.0;
    double Scale = 1.0;
    SMapRect ClientRect;
    // Whether tiles are drawn (else the offline picture). A change asks for a paint
    // (TileArrived); going online asks at the next paint for every tile that failed.
    bool IsOnline() const { return m_online; }
    void SetOnline(bool online);
    double DragAnchorLongitude = 0.0;
    double DragAnchorLatitude = 0.0;
    // Program folder: SystemData/OffLine.bmp lies there.
    std::filesystem::path AppFolder;
    // Root of the tile cache "_cache" (the work folder).
    std::filesystem::path CacheFolder;
    std::vector<CMapOverlay> Overlays;
    int OverlayAlpha = 100;

    // Draws the map over `client` (the target window's client rectangle) of `target`.
    void Paint(QPainter& target, const QRect& client, bool drawOverlays);
    void Paint(QPainter& target, const QWidget* targetWindow, bool drawOverlays);

    // Wheel zoom about client pixel (x, y).
    void ZoomAt(short delta, int x, int y);
    void BeginDrag(int x, int y);
    // Moves the centre so that the drag anchor stays under (x, y); returns the new centre.
    void DragTo(int x, int y, double& longitude, double& latitude);
    void EndDrag(int x, int y);

    // Appends a closed outline of five points, red, 3 pixels wide.
    void AddOverlayPolygon(const std::array<std::pair<double, double>, 5>& points);
    void ClearOverlays() { Overlays.clear(); }

    // The tile of the memory cache, else of the disk cache (loaded now); otherwise a null
    // image, and the tile is handed to the downloader.
    QImage GetTile(int zoom, int x, int y);
    // Tiles requested and not yet answered.
    int PendingDownloads() const { return static_cast<int>(m_inFlight.size()); }
    // Tiles on screen whose last download or decoding failed.
    int FailedTiles() const { return static_cast<int>(m_failed.size()); }

    // The clock of the back-offs: steady_clock unless a test passes its own.
    using Clock = std::chrono::steady_clock;
    void SetClock(std::function<Clock::time_point()> now);

    SMapViewport Viewport() const;
    // Longitude and latitude under client pixel (x, y) of the last paint.
    void ClientToLonLat(int x, int y, double& longitude, double& latitude) const;

signals:
    // A tile came in, a failed tile's back-off ended or the view went online or offline: the
    // map should be painted again.
    void TileArrived();

private:
    struct SFailedTile {
        Clock::time_point RetryAt;
        int Failures = 0;
    };

    void RequestTiles(std::vector<STileId> tiles);
    const QImage& LoadOfflineImage();
    void DrawOverlays(QImage& frame) const;
    void DrawScaleBar(QPainter& target) const;
    void OnTileDone(const STileId& tile, const QImage& image);
    // Whether the tile failed and its back-off has not ended yet.
    bool WaitsForRetry(const std::string& key, Clock::time_point now) const;

    std::unique_ptr<CTileDownloader> m_downloader;
    std::set<std::string> m_inFlight;
    std::map<std::string, SFailedTile> m_failed;
    QTimer m_retryTimer;
    std::function<Clock::time_point()> m_now = &Clock::now;
    bool m_online = true;
    QImage m_offline;
    bool m_offlineTried = false;
};

// The picture of one tile from its file: decoded only when the file is a whole PNG (and no
// larger than a tile may be) whose header says it is `size` x `size` pixels; otherwise, or
// when it cannot be decoded, a null image.
QImage LoadTileImage(const std::filesystem::path& file, int size);

// The border of a map area; while the area has the keyboard focus (the wheel zooms the map
// then) a frame in the highlight colour inside it, so that the focus shows.
void PaintMapBorder(QPainter& painter, const QWidget& area);
