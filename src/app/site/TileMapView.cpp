/*
 * Draws a tile map into a back image and copies that to the target, or stretches one offline
 * picture over the area while the view is not online. Paint drives the loading: it takes each
 * visible tile from memory or the cache folder and hands the rest to the downloader, whose results
 * return through OnTileDone. That stores the tile and emits TileArrived, on which the owner is
 * expected to paint again; failed tiles wait in m_failed until a timer emits the same signal.
 * Zoom, drag and overlay calls change the view's fields without a signal, so their caller has to
 * repaint.
 */
#include "site/TileMapView.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <system_error>

#include "platform/Http.h"
#include "platform/Paths.h"
#include "site/TileDownloader.h"

namespace {

const QColor kBackground(0xE4, 0xE4, 0xE0);

// COLORREF keeps red in its lowest byte and blue in its third, so 0x0000FF becomes (255, 0, 0),
// pure red.
QColor ToColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

std::filesystem::path ProgramFolderOrEmpty() { return zplat::ProgramFolder(); }

}  // namespace

// Gives a null image for every kind of failure, which GetTile and the download callback take as
// the sign to delete the file. It touches no state of a view, so the callback can use it as well
// as the paint.
QImage LoadTileImage(const std::filesystem::path& file, int size)
{
    QFile in(QString::fromStdString(file.string()));
    // A tile file is a whole PNG (one cut short may still decode, its end made up).
    if (!in.open(QIODevice::ReadOnly) || static_cast<std::uint64_t>(in.size()) > kMaxTileBytes) return QImage();
    const QByteArray bytes = in.readAll();
    if (!IsWholePng(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header tells the size: a picture of any other is never decoded.
    if (reader.size() != QSize(size, size)) return QImage();
    QImage image;
    if (!reader.read(&image) || image.size() != QSize(size, size)) return QImage();
    return image;
}

namespace {

// The map views alive now (the site page's and the fault page's), all on the UI thread.
std::set<CTileMapView*>& LiveViews()
{
    static std::set<CTileMapView*> views;
    return views;
}

}  // namespace

// Empties the memory side only: tile files still in the cache folder are read again by the next
// GetTile. A slot that runs directly on TileArrived must not destroy a view, because the loop is
// still walking the set of live views.
void CTileMapView::ForgetAllTiles()
{
    for (CTileMapView* view : LiveViews()) {
        view->TileCache.Clear();
        view->m_failed.clear();
        emit view->TileArrived();  // the owner draws again and asks for what it shows
    }
}

CTileMapView::CTileMapView(QObject* parent)
    : QObject(parent), AppFolder(ProgramFolderOrEmpty()), CacheFolder(zplat::WorkFolder())
{
    LiveViews().insert(this);
    // One single-shot timer serves all failed tiles; its handler starts it again for the earliest
    // back-off still running.
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        // The tiles whose back-off has ended (a timer may fire a little early) are asked for
        // by the next paint; the timer then waits for the next back-off to end.
        const Clock::time_point now = m_now();
        std::optional<Clock::time_point> next;
        for (auto& [key, failed] : m_failed) {
            // A tile due 30 ms from now is moved to now, so that WaitsForRetry, which tests now <
            // RetryAt, lets it through in the paint that follows.
            if (failed.RetryAt <= now + std::chrono::milliseconds(50)) failed.RetryAt = now;
            if (failed.RetryAt > now && (!next || failed.RetryAt < *next)) next = failed.RetryAt;
        }
        // Rounded up to whole milliseconds: 1200.3 ms left gives a wait of 1201, so the rounding
        // itself never makes the timer fire before the tile is due.
        if (next)
            m_retryTimer.start(static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(*next - now).count()));
        emit TileArrived();
    });
}

CTileMapView::~CTileMapView()
{
    // Leaves the set first, so that ForgetAllTiles can no longer reach a view that is being torn
    // down.
    LiveViews().erase(this);
    // Aborts the tiles in transfer (a tenth of a second or so); their answers are dropped
    // with this object.
    m_downloader.reset();
}

// A snapshot for the projection functions, which work on this struct. Changes made to it count
// only when copied back into the fields, as ZoomAt and DragTo do.
SMapViewport CTileMapView::Viewport() const
{
    SMapViewport v;
    v.Zoom = Zoom;
    v.Scale = Scale;
    v.CenterLongitude = CenterLongitude;
    v.CenterLatitude = CenterLatitude;
    v.TileSize = TileSize;
    v.Client = ClientRect;
    return v;
}

void CTileMapView::ClientToLonLat(int x, int y, double& longitude, double& latitude) const
{
    ::ClientToLonLat(Viewport(), x, y, longitude, latitude);
}

void CTileMapView::Paint(QPainter& target, const QWidget* targetWindow, bool drawOverlays)
{
    Paint(target, targetWindow->rect(), drawOverlays);
}

void CTileMapView::Paint(QPainter& target, const QRect& client, bool drawOverlays)
{
    const SMapRect rect{client.left(), client.top(), client.left() + client.width(), client.top() + client.height()};
    if (BackBitmap.isNull() || !(rect == ClientRect)) {
        // At least 1 x 1, because a QImage with a zero side is null and could not be painted on.
        // The image is kept between paints until the client rectangle changes.
        BackBitmap = QImage(std::max(1, rect.Width()), std::max(1, rect.Height()), QImage::Format_ARGB32_Premultiplied);
        ClientRect = rect;
    }
    if (!m_online) {
        const QImage& picture = LoadOfflineImage();
        if (picture.isNull()) return;
        QPainter back(&BackBitmap);
        back.setRenderHint(QPainter::SmoothPixmapTransform);
        back.drawImage(QRect(0, 0, rect.Width(), rect.Height()), picture);
        back.end();
        target.drawImage(QPoint(rect.Left, rect.Top), BackBitmap);
        return;
    }

    const SMapViewport view = Viewport();
    BackBitmap.fill(kBackground);
    const bool usable = IsUsableViewport(view);
    {
        QPainter back(&BackBitmap);
        back.setRenderHint(QPainter::SmoothPixmapTransform);
        // Tile places are in client coordinates while the image starts at 0, 0: with Left at 20, a
        // tile placed at 20 is drawn at 0.
        back.translate(-rect.Left, -rect.Top);
        std::vector<STilePlacement> tiles = VisibleTiles(view);
        // Room for every tile of this paint and as many again, so that drawing one never
        // drops another of the same paint.
        if (TileCache.Capacity() < 2 * tiles.size()) TileCache.SetCapacity(2 * tiles.size());
        std::vector<STileId> missing;
        for (const STilePlacement& t : tiles) {
            if (!t.Exists) continue;
            const QImage tile = GetTile(t.Zoom, t.X, t.Y);
            if (!tile.isNull())
                back.drawImage(QRect(t.Left, t.Top, t.Size, t.Size), tile);
        }
        // Ask for what is missing, the tiles nearest the centre first.
        const int cx = (rect.Left + rect.Right) / 2, cy = (rect.Top + rect.Bottom) / 2;
        std::stable_sort(tiles.begin(), tiles.end(), [cx, cy](const STilePlacement& a, const STilePlacement& b) {
            const auto dist = [cx, cy](const STilePlacement& t) {
                // Held in 64 bits so that squaring the distance of a far tile cannot overflow.
                const long long dx = t.Left + t.Size / 2 - cx, dy = t.Top + t.Size / 2 - cy;
                return dx * dx + dy * dy;
            };
            return dist(a) < dist(b);
        });
        // Every tile on screen that is not here yet, waiting ones included: what the
        // downloader had waiting and is not among them is no longer on screen. A failed
        // tile waits for its back-off; the failures of tiles off screen are forgotten.
        const Clock::time_point now = m_now();
        std::set<std::string> shown;
        for (const STilePlacement& t : tiles) {
            if (!t.Exists) continue;
            const std::string key = MakeTileKey(t.Zoom, t.X, t.Y);
            shown.insert(key);
            if (!TileCache.Contains(key) && !WaitsForRetry(key, now)) missing.push_back({t.Zoom, t.X, t.Y});
        }
        std::erase_if(m_failed, [&shown](const auto& entry) { return !shown.count(entry.first); });
        // Called with an empty list too, so that requests still waiting for tiles no longer on
        // screen can be dropped.
        RequestTiles(std::move(missing));
    }
    if (usable && drawOverlays && !Overlays.empty()) {
        // The overlays go on a copy, which leaves BackBitmap holding the bare map.
        QImage frame = BackBitmap;
        DrawOverlays(frame);
        target.drawImage(QPoint(rect.Left, rect.Top), frame);
    } else {
        target.drawImage(QPoint(rect.Left, rect.Top), BackBitmap);
    }
    if (!usable) return;
    const int mx = (rect.Left + rect.Right) / 2, my = (rect.Top + rect.Bottom) / 2;
    target.drawLine(mx, 0, mx, rect.Bottom);
    target.drawLine(0, my, rect.Right, my);
    DrawScaleBar(target);
}

// Looks in memory, then in the cache folder, and never asks the network itself. A null result
// means the tile is not here yet; Paint leaves its place in the background colour and requests it.
QImage CTileMapView::GetTile(int zoom, int x, int y)
{
    const std::string key = MakeTileKey(zoom, x, y);
    if (const QImage* cached = TileCache.Find(key)) return *cached;
    std::error_code ec;
    const std::filesystem::path file = MakeTileCachePath(CacheFolder, zoom, x, y);
    // With the error code, a path that cannot be examined counts as no file instead of throwing in
    // the middle of a paint.
    if (CacheFolder.empty() || !std::filesystem::is_regular_file(file, ec)) return QImage();
    const QImage image = LoadTileImage(file, TileSize);
    if (image.isNull()) {
        std::filesystem::remove(file, ec);  // fetched again from the service
        return image;
    }
    TileCache.Insert(key, image);
    return image;
}

bool CTileMapView::WaitsForRetry(const std::string& key, Clock::time_point now) const
{
    const auto it = m_failed.find(key);
    return it != m_failed.end() && now < it->second.RetryAt;
}

// Both directions emit TileArrived, since the whole picture changes between tiles and the offline
// image. Setting the present state again does nothing.
void CTileMapView::SetOnline(bool online)
{
    if (online == m_online) return;
    m_online = online;
    if (online) m_failed.clear();  // back online: every failed tile again, now
    emit TileArrived();
}

void CTileMapView::SetClock(std::function<Clock::time_point()> now)
{
    // An empty function puts the real clock back, because m_now is called without a check.
    m_now = now ? std::move(now) : std::function<Clock::time_point()>(&Clock::now);
}

// The downloader is created with the first tile that is really needed. Once it exists, even an
// empty list is passed on, as the list replaces what was waiting.
void CTileMapView::RequestTiles(std::vector<STileId> tiles)
{
    if (CacheFolder.empty()) return;
    if (!m_downloader) {
        if (tiles.empty()) return;
        // The callback decodes the file and then posts the result, so m_inFlight, m_failed and
        // TileCache are changed on the view's own thread. It holds a copy of TileSize taken here:
        // a later change of that field does not reach an existing downloader.
        m_downloader = std::make_unique<CTileDownloader>(
            CacheFolder, zplat::TileBaseUrl(),
            [this, size = TileSize](const STileId& tile, bool stored, const std::filesystem::path& file) {
                QImage image;
                if (stored) {
                    image = LoadTileImage(file, size);
                    std::error_code ec;
                    if (image.isNull()) std::filesystem::remove(file, ec);
                }
                QMetaObject::invokeMethod(this, [this, tile, image] { OnTileDone(tile, image); }, Qt::QueuedConnection);
            });
    }
    // The returned tiles leave m_inFlight before the wanted ones enter it, so a tile found in both
    // lists stays in the set.
    for (const STileId& t : m_downloader->Request(tiles)) m_inFlight.erase(MakeTileKey(t.Zoom, t.X, t.Y));
    for (const STileId& t : tiles) m_inFlight.insert(MakeTileKey(t.Zoom, t.X, t.Y));
}

// Success clears the tile's failure record and asks for a repaint. Failure emits nothing, as there
// is nothing new to draw; the retry timer does so when the back-off ends.
void CTileMapView::OnTileDone(const STileId& tile, const QImage& image)
{
    const std::string key = MakeTileKey(tile.Zoom, tile.X, tile.Y);
    m_inFlight.erase(key);
    if (m_downloader) m_downloader->Release(tile);
    if (!image.isNull()) {
        m_failed.erase(key);
        TileCache.Insert(key, image);
        emit TileArrived();
        return;
    }
    SFailedTile& failed = m_failed[key];
    ++failed.Failures;
    long long backoffMs = std::max(1, FirstRetryMs);
    // The wait doubles with each failure in a row up to the longest one. With 1000 and 5000 ms,
    // for example, four failures wait 1000, 2000, 4000 and 5000, the last cut down from 8000.
    // Stopping at the limit also keeps the doubling from overflowing.
    for (int i = 1; i < failed.Failures && backoffMs < LongestRetryMs; ++i) backoffMs *= 2;
    backoffMs = std::min<long long>(backoffMs, std::max(FirstRetryMs, LongestRetryMs));
    failed.RetryAt = m_now() + std::chrono::milliseconds(backoffMs);
    // A running timer is only ever brought forward. If it is due sooner, its handler will find
    // this tile and wait for it next.
    if (!m_retryTimer.isActive() || m_retryTimer.remainingTime() > backoffMs)
        m_retryTimer.start(static_cast<int>(backoffMs));
}

// The file is tried once in the life of the view, so a missing picture does not cost a disk access
// at every paint; the result is then a null image.
const QImage& CTileMapView::LoadOfflineImage()
{
    if (m_offline.isNull() && !m_offlineTried) {
        m_offlineTried = true;
        m_offline.load(QString::fromStdString((AppFolder / "SystemData" / "OffLine.bmp").string()));
    }
    return m_offline;
}

// Blends in two passes: filled polygons with their outlines, then the outlines alone over that
// result, which makes the outlines stronger than the fill. At an opacity of 0.5 the fill keeps
// half of its colour and the outline three quarters. Each pass draws opaquely on one copy of the
// frame, so overlapping polygons do not add up, and pixels outside them blend with themselves and
// stay as they were.
void CTileMapView::DrawOverlays(QImage& frame) const
{
    const SMapViewport view = Viewport();
    std::vector<QPolygonF> polygons;
    for (const CMapOverlay& overlay : Overlays) {
        QPolygonF polygon;
        for (const auto& [lon, lat] : overlay.Points) {
            int px = 0, py = 0;
            LonLatToClient(view, lon, lat, px, py);
            // The frame starts at 0, 0, so the client offset is taken off.
            polygon << QPointF(px - ClientRect.Left, py - ClientRect.Top);
        }
        polygons.push_back(polygon);
    }
    const double opacity = std::clamp(OverlayAlpha, 0, 255) / 255.0;
    const auto blend = [&frame, opacity](const QImage& copy) {
        QPainter p(&frame);
        p.setOpacity(opacity);
        p.drawImage(0, 0, copy);
    };
    QImage copy = frame;
    {
        QPainter p(&copy);
        p.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < Overlays.size(); ++i) {
            p.setPen(QPen(ToColor(Overlays[i].Color), Overlays[i].PenWidth));
            p.setBrush(ToColor(Overlays[i].Color));
            p.drawPolygon(polygons[i]);
        }
    }
    blend(copy);
    copy = frame;
    {
        QPainter p(&copy);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        for (std::size_t i = 0; i < Overlays.size(); ++i) {
            p.setPen(QPen(ToColor(Overlays[i].Color), Overlays[i].PenWidth));
            p.drawPolygon(polygons[i]);
        }
    }
    blend(copy);
}

void CTileMapView::DrawScaleBar(QPainter& target) const
{
    const SScaleBar bar = ComputeScaleBar(Viewport());
    if (!bar.Valid) return;
    const int bottom = ClientRect.Bottom;
    // Bounds the coordinates handed to the painter, however long the computed bar is.
    const int d = std::clamp(bar.Pixels, -100000, 100000);
    const QPen previous = target.pen();
    target.setPen(QPen(Qt::black, 1));
    // Three lines one pixel apart make a bar three pixels thick. For a length of 120 the ticks and
    // labels stand at x = 10, 70 and 130.
    for (int dy : {10, 11, 12}) target.drawLine(10, bottom - dy, d + 10, bottom - dy);
    for (int x : {10, d + 10, d / 2 + 10}) target.drawLine(x, bottom - 10, x, bottom - 15);
    // The labels are written with the caller's pen, not with the black one of the bar.
    target.setPen(previous);
    const QFontMetrics metrics = target.fontMetrics();
    const auto label = [&](int x, const std::string& text) {
        const QString t = QString::fromStdString(text);
        const int w = metrics.horizontalAdvance(t) + 4;
        target.drawText(QRect(x - w / 2, bottom - 15 - metrics.height(), w, metrics.height()),
                        Qt::AlignHCenter | Qt::AlignBottom, t);
    };
    label(10, "0");
    label(d / 2 + 10, bar.HalfLabel);
    label(d + 10, bar.FullLabel);
}

void CTileMapView::ZoomAt(short delta, int x, int y)
{
    SMapViewport v = Viewport();
    ZoomViewportAt(v, delta, x, y);
    Zoom = v.Zoom;
    Scale = v.Scale;
    CenterLongitude = v.CenterLongitude;
    CenterLatitude = v.CenterLatitude;
}

// Remembers the geographic point under the cursor; DragTo moves the map relative to this anchor,
// not to the previous cursor position.
void CTileMapView::BeginDrag(int x, int y)
{
    ClientToLonLat(x, y, DragAnchorLongitude, DragAnchorLatitude);
    Dragging = true;
}

// Hands back the centre in every case, so without a drag in progress the caller gets the unchanged
// one.
void CTileMapView::DragTo(int x, int y, double& longitude, double& latitude)
{
    if (Dragging) {
        SMapViewport v = Viewport();
        DragViewportTo(v, DragAnchorLongitude, DragAnchorLatitude, x, y);
        CenterLongitude = v.CenterLongitude;
        CenterLatitude = v.CenterLatitude;
    }
    longitude = CenterLongitude;
    latitude = CenterLatitude;
}

// Applies the release position as a last move; without a BeginDrag it moves nothing.
void CTileMapView::EndDrag(int x, int y)
{
    if (Dragging) {
        double lon = 0.0, lat = 0.0;
        DragTo(x, y, lon, lat);
    }
    Dragging = false;
}

// Appends to the overlays already there. The points are longitude and latitude pairs, projected
// anew at each paint, so the polygon follows zoom and drag.
void CTileMapView::AddOverlayPolygon(const std::array<std::pair<double, double>, 5>& points)
{
    CMapOverlay overlay;
    overlay.Points.assign(points.begin(), points.end());
    overlay.Color = MakeRgb(255, 0, 0);
    overlay.PenWidth = 3;
    Overlays.push_back(std::move(overlay));
}

// Draws over the whole widget, with a second, inner frame when it has the focus. Clipping, pen and
// brush are left changed, so call it last or save the painter first.
void PaintMapBorder(QPainter& painter, const QWidget& area)
{
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(area.palette().color(QPalette::Mid), 1));
    // A one-pixel pen draws the right and bottom edges at x + width and y + height; without the -1
    // they would fall just outside the widget.
    painter.drawRect(area.rect().adjusted(0, 0, -1, -1));
    if (!area.hasFocus()) return;
    painter.setPen(QPen(area.palette().color(QPalette::Highlight), 2));
    painter.drawRect(QRectF(area.rect()).adjusted(2, 2, -2, -2));
}
