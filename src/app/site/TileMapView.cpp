#include "site/TileMapView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/Http.h"
#include "platform/Paths.h"
#include "site/TileDownloader.h"

namespace {

const QColor kBackground(0xE4, 0xE4, 0xE0);

QColor ToColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

std::filesystem::path ProgramFolderOrEmpty() { return zplat::ProgramFolder(); }

}  // namespace

CTileMapView::CTileMapView(QObject* parent)
    : QObject(parent), AppFolder(ProgramFolderOrEmpty()), CacheFolder(zplat::WorkFolder())
{
}

CTileMapView::~CTileMapView()
{
    // Aborts the tiles in transfer (a tenth of a second or so); their answers are dropped
    // with this object.
    m_downloader.reset();
}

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
        BackBitmap = QImage(std::max(1, rect.Width()), std::max(1, rect.Height()), QImage::Format_ARGB32_Premultiplied);
        ClientRect = rect;
    }
    if (!Online) {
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
        back.translate(-rect.Left, -rect.Top);
        std::vector<STilePlacement> tiles = VisibleTiles(view);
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
                const long long dx = t.Left + t.Size / 2 - cx, dy = t.Top + t.Size / 2 - cy;
                return dx * dx + dy * dy;
            };
            return dist(a) < dist(b);
        });
        // Every tile on screen that is not here yet, waiting ones included: what the
        // downloader had waiting and is not among them is no longer on screen.
        for (const STilePlacement& t : tiles) {
            if (t.Exists && !TileCache.count(MakeTileKey(t.Zoom, t.X, t.Y))) missing.push_back({t.Zoom, t.X, t.Y});
        }
        RequestTiles(std::move(missing));
    }
    if (usable && drawOverlays && !Overlays.empty()) {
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

QImage CTileMapView::GetTile(int zoom, int x, int y)
{
    const std::string key = MakeTileKey(zoom, x, y);
    if (const auto it = TileCache.find(key); it != TileCache.end()) return it->second;
    std::error_code ec;
    const std::filesystem::path file = MakeTileCachePath(CacheFolder, zoom, x, y);
    if (CacheFolder.empty() || !std::filesystem::is_regular_file(file, ec)) return QImage();
    QImage image(QString::fromStdString(file.string()));
    if (image.isNull()) std::filesystem::remove(file, ec);  // fetched again by a later view
    TileCache[key] = image;
    return image;
}

void CTileMapView::RequestTiles(std::vector<STileId> tiles)
{
    if (CacheFolder.empty()) return;
    if (!m_downloader) {
        if (tiles.empty()) return;
        m_downloader = std::make_unique<CTileDownloader>(
            CacheFolder, zplat::TileBaseUrl(),
            [this](const STileId& tile, bool stored, const std::filesystem::path& file) {
                QImage image;
                if (stored) {
                    image.load(QString::fromStdString(file.string()));
                    std::error_code ec;
                    if (image.isNull()) std::filesystem::remove(file, ec);
                }
                const std::string key = MakeTileKey(tile.Zoom, tile.X, tile.Y);
                QMetaObject::invokeMethod(this, [this, key, image] { OnTileDone(key, image); }, Qt::QueuedConnection);
            });
    }
    for (const STileId& t : m_downloader->Request(tiles)) m_inFlight.erase(MakeTileKey(t.Zoom, t.X, t.Y));
    for (const STileId& t : tiles) m_inFlight.insert(MakeTileKey(t.Zoom, t.X, t.Y));
}

void CTileMapView::OnTileDone(const std::string& key, const QImage& image)
{
    m_inFlight.erase(key);
    TileCache[key] = image;
    if (!image.isNull()) emit TileArrived();
}

const QImage& CTileMapView::LoadOfflineImage()
{
    if (m_offline.isNull() && !m_offlineTried) {
        m_offlineTried = true;
        m_offline.load(QString::fromStdString((AppFolder / "SystemData" / "OffLine.bmp").string()));
    }
    return m_offline;
}

void CTileMapView::DrawOverlays(QImage& frame) const
{
    const SMapViewport view = Viewport();
    std::vector<QPolygonF> polygons;
    for (const CMapOverlay& overlay : Overlays) {
        QPolygonF polygon;
        for (const auto& [lon, lat] : overlay.Points) {
            int px = 0, py = 0;
            LonLatToClient(view, lon, lat, px, py);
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
    const int d = std::clamp(bar.Pixels, -100000, 100000);
    const QPen previous = target.pen();
    target.setPen(QPen(Qt::black, 1));
    for (int dy : {10, 11, 12}) target.drawLine(10, bottom - dy, d + 10, bottom - dy);
    for (int x : {10, d + 10, d / 2 + 10}) target.drawLine(x, bottom - 10, x, bottom - 15);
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

void CTileMapView::BeginDrag(int x, int y)
{
    ClientToLonLat(x, y, DragAnchorLongitude, DragAnchorLatitude);
    Dragging = true;
}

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

void CTileMapView::EndDrag(int x, int y)
{
    if (Dragging) {
        double lon = 0.0, lat = 0.0;
        DragTo(x, y, lon, lat);
    }
    Dragging = false;
}

void CTileMapView::AddOverlayPolygon(const std::array<std::pair<double, double>, 5>& points)
{
    CMapOverlay overlay;
    overlay.Points.assign(points.begin(), points.end());
    overlay.Color = MakeRgb(255, 0, 0);
    overlay.PenWidth = 3;
    Overlays.push_back(std::move(overlay));
}
