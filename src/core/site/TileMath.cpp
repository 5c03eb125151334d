/*
 * Converts between longitude and latitude, fractional Web Mercator tile coordinates and client
 * pixels, and builds tile placement, zooming, dragging and the scale bar on those conversions.
 * Pixel work starts from Centre, which pairs the client's middle pixel with the tile coordinate
 * under it and the drawn tile size. VisibleTiles refuses an unusable viewport itself; the other
 * view functions compute with what they are given. Cache paths and service URLs of the tiles are
 * formed here too.
 */
#include "site/TileMath.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

namespace {

constexpr double kEarthRadius = 6370000.0;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kMercatorLimit = 85.0511287798066;
constexpr double kPixelLimit = 1e8;

int ClampToInt(double value)
{
    // NaN must go first, since clamp would let it through and converting it to int is undefined.
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

struct SCentre {
    int Cx = 0;
    int Cy = 0;
    double Tx = 0.0;
    double Ty = 0.0;
    int D = 0;
};

SCentre Centre(const SMapViewport& view)
{
    SCentre c;
    c.Cx = (view.Client.Left + view.Client.Right) / 2;
    c.Cy = (view.Client.Top + view.Client.Bottom) / 2;
    LonLatToTile(view.Zoom, view.CenterLongitude, view.CenterLatitude, c.Tx, c.Ty);
    c.D = DisplayedTileSize(view);
    return c;
}

}  // namespace

void LonLatToTile(int zoom, double longitude, double latitude, double& x, double& y)
{
    const double n = std::ldexp(1.0, zoom);
    x = (longitude / 180.0 + 1.0) * n * 0.5;
    // y counts downwards from the north edge: at zoom 0, longitude 0 and latitude 0 give 0.5, 0.5,
    // the middle of the single tile.
    y = (kTilePi - std::log(std::tan((latitude * 0.5 + 45.0) * kTilePi / 180.0))) * n / kTileTwoPi;
}

void TileToLonLat(int zoom, double x, double y, double& longitude, double& latitude)
{
    const double n = std::ldexp(1.0, zoom);
    longitude = x / n * 360.0 - 180.0;
    latitude = std::atan(std::exp(-(y / n * kTileTwoPi - kTilePi))) * 2.0 * 180.0 / kTilePi - 90.0;
}

// y stands before x: zoom 15, x 28817, y 12802 gives "15012802028817".
std::string MakeTileKey(int zoom, int x, int y) { return fmt::format("{:02d}{:06d}{:06d}", zoom, y, x); }

std::filesystem::path TileCacheFolder(const std::filesystem::path& root) { return root / "_cache"; }

std::filesystem::path MakeTileCachePath(const std::filesystem::path& root, int zoom, int x, int y)
{
    return TileCacheFolder(root) / std::to_string(zoom) / std::to_string(x) / (std::to_string(y) + ".png");
}

bool CreateTileCacheFolder(const std::filesystem::path& root, int zoom, int x)
{
    std::error_code ec;
    std::filesystem::path folder = TileCacheFolder(root);
    // The empty first step makes "_cache" itself. create_directory adds one level at a time, so
    // `root` must already exist.
    for (const std::string& step : {std::string(), std::to_string(zoom), std::to_string(x)}) {
        if (!step.empty()) folder /= step;
        // Another downloader may make the same folder at the same moment: what counts is
        // that it exists afterwards.
        if (!std::filesystem::is_directory(folder, ec) && !std::filesystem::create_directory(folder, ec) &&
            !std::filesystem::is_directory(folder, ec))
            return false;
    }
    return true;
}

std::string MakeTileUrl(const std::string& baseUrl, int zoom, int x, int y)
{
    return fmt::format("{}/xyz/std/{}/{}/{}.png", baseUrl, zoom, x, y);
}

int DisplayedTileSize(const SMapViewport& view)
{
    // Rounds to whole pixels: 256 at scale 1.1 is 281.6, drawn as 282.
    return ClampToInt(view.TileSize * view.Scale + 0.5);
}

long long TileGridSize(const SMapViewport& view)
{
    const long long d = DisplayedTileSize(view);
    if (d <= 0) return 0;
    // Mirrors the loops of VisibleTiles, whose bounds are inclusive: 1000 by 600 pixels with tiles
    // of 256 gives 6 * 5 = 30.
    const long long columns = std::max(0, view.Client.Width()) / d + 2;
    const long long rows = std::max(0, view.Client.Height()) / d + 2;
    return (columns + 1) * (rows + 1);
}

bool IsUsableViewport(const SMapViewport& view)
{
    // The size test is needed beside the grid test, because a tile size of 0 yields a grid of 0
    // and would pass it. Zoom 30 keeps tile numbers within int.
    return std::isfinite(view.CenterLongitude) && std::isfinite(view.CenterLatitude) &&
           std::abs(view.CenterLatitude) <= kMercatorLimit && std::abs(view.CenterLongitude) <= 180.0 &&
           view.Zoom >= 0 && view.Zoom <= 30 && std::isfinite(view.Scale) && DisplayedTileSize(view) > 0 &&
           TileGridSize(view) <= kMaxTilesPerPaint;
}

void BringMapZoomScaleIntoRange(int& zoom, double& scale)
{
    zoom = std::clamp(zoom, kStoredMapZoomMin, kStoredMapZoomMax);
    scale = std::isnan(scale) ? 1.0 : std::clamp(scale, kStoredMapScaleMin, kStoredMapScaleMax);
}

void ClientToLonLat(const SMapViewport& view, double px, double py, double& longitude, double& latitude)
{
    const SCentre c = Centre(view);
    const double d = c.D > 0 ? c.D : 1;
    TileToLonLat(view.Zoom, c.Tx + (px - c.Cx) / d, c.Ty + (py - c.Cy) / d, longitude, latitude);
}

void LonLatToClient(const SMapViewport& view, double longitude, double latitude, int& px, int& py)
{
    const SCentre c = Centre(view);
    double x = 0.0, y = 0.0;
    LonLatToTile(view.Zoom, longitude, latitude, x, y);
    // Clamping the offset before the centre is added keeps far-off points within int; a NaN offset
    // lands on the centre.
    px = c.Cx + ClampToInt((x - c.Tx) * c.D + 0.5);
    py = c.Cy + ClampToInt((y - c.Ty) * c.D + 0.5);
}

std::vector<STilePlacement> VisibleTiles(const SMapViewport& view)
{
    std::vector<STilePlacement> tiles;
    if (!IsUsableViewport(view)) return tiles;
    const SCentre c = Centre(view);
    const SMapRect& r = view.Client;
    const int columns = r.Width() / c.D + 2;
    const int rows = r.Height() / c.D + 2;
    const long long n = 1LL << view.Zoom;
    for (int i = 0; i <= columns; ++i) {
        for (int j = 0; j <= rows; ++j) {
            STilePlacement t;
            t.Zoom = view.Zoom;
            // Truncation picks the tile holding the centre. With Tx 100.25 and size 256, tile 100
            // starts 64 pixels left of the centre pixel.
            t.X = static_cast<int>(c.Tx) - columns / 2 + i;
            t.Y = static_cast<int>(c.Ty) - rows / 2 + j;
            t.Left = static_cast<int>((t.X - c.Tx) * c.D) + c.Cx;
            t.Top = static_cast<int>((t.Y - c.Ty) * c.D) + c.Cy;
            t.Size = c.D;
            const int right = t.Left + c.D, bottom = t.Top + c.D;
            if (!(r.Right >= t.Left && right >= r.Left && r.Bottom >= t.Top && bottom >= r.Top)) continue;
            // Places beyond the world's edge are still returned, marked as not existing.
            t.Exists = t.X >= 0 && t.X < n && t.Y >= 0 && t.Y < n;
            tiles.push_back(t);
        }
    }
    return tiles;
}

void StepZoom(int& zoom, double& scale, int wheelDelta)
{
    if (wheelDelta > 0)
        scale *= 1.1;
    else if (wheelDelta < 0)
        scale *= 0.9;
    // One zoom level more doubles the map, so halving the scale keeps the picture's size: five
    // steps up from 1.0 give 1.61, which becomes 0.805 one level deeper. That lies above 0.75, so
    // it does not flip straight back.
    if (scale > 1.5 && zoom < 18) {
        scale *= 0.5;
        ++zoom;
    } else if (scale < 0.75 && zoom > 0) {
        scale *= 2.0;
        --zoom;
    }
}

void ZoomViewportAt(SMapViewport& view, int wheelDelta, int x, int y)
{
    double pLon = 0.0, pLat = 0.0;
    ClientToLonLat(view, x, y, pLon, pLat);
    StepZoom(view.Zoom, view.Scale, wheelDelta);
    double qLon = 0.0, qLat = 0.0;
    ClientToLonLat(view, x, y, qLon, qLat);
    // The centre moves by the drift of the point under the cursor, which brings that point back
    // beneath it: longitude exactly, latitude nearly, as Mercator is not linear there.
    view.CenterLongitude -= qLon - pLon;
    view.CenterLatitude -= qLat - pLat;
}

void DragViewportTo(SMapViewport& view, double anchorLongitude, double anchorLatitude, int x, int y)
{
    double qLon = 0.0, qLat = 0.0;
    ClientToLonLat(view, x, y, qLon, qLat);
    view.CenterLongitude -= qLon - anchorLongitude;
    view.CenterLatitude -= qLat - anchorLatitude;
}

SScaleBar ComputeScaleBar(const SMapViewport& view)
{
    SScaleBar bar;
    const SMapRect& r = view.Client;
    double lon1 = 0.0, lat1 = 0.0, lon2 = 0.0, lat2 = 0.0;
    ClientToLonLat(view, 0, r.Bottom, lon1, lat1);
    ClientToLonLat(view, r.Width() / 2, r.Bottom, lon2, lat2);
    const double phi = lat1 * kDegToRad;
    const double g = std::cos(phi) * ((lon2 - lon1) * kDegToRad) * kEarthRadius;
    if (!std::isfinite(g) || g <= 0.0) return bar;
    // g is the ground distance over half the client width. 3400 m gives p 1000, a 3.4 and a bar of
    // 2000 m, labelled "1" and "2km".
    const double p = std::pow(10.0, static_cast<int>(std::log10(g)));
    const double a = g / p;
    const double length = a < 2.0 ? p : (a < 5.0 ? 2.0 * p : 5.0 * p);
    const double endLongitude = lon1 + length / (std::cos(phi) * kEarthRadius) * kRadToDeg;
    int px = 0, py = 0;
    LonLatToClient(view, endLongitude, lat1, px, py);
    bar.Valid = true;
    bar.LengthMetres = length;
    // The bar starts at x 0, so the client x of its end is its length.
    bar.Pixels = px;
    if (length < 2000.0) {
        bar.HalfLabel = fmt::format("{:.0f}", length * 0.5);
        bar.FullLabel = fmt::format("{:.0f}m", length);
    } else {
        bar.HalfLabel = length == 5000.0 ? fmt::format("{:.1f}", length / 2000.0) : fmt::format("{:.0f}", length / 2000.0);
        bar.FullLabel = fmt::format("{:.0f}km", length / 1000.0);
    }
    return bar;
}

double DmsToDegrees(double degrees, double minutes, double seconds)
{
    return degrees + minutes / 60.0 + seconds / 3600.0;
}

void SplitDegrees(double value, double& degrees, double& minutes, double& seconds)
{
    if (!std::isfinite(value) || std::abs(value) > 1e6) {
        degrees = minutes = seconds = 0.0;
        return;
    }
    // Truncation towards zero leaves each part zero or with the sign of the value, so DmsToDegrees
    // can add them up again: -0.5 becomes 0, -30, 0, and 36.515625 becomes 36, 30, 56.25.
    const int d = static_cast<int>(value);
    const double fraction = (value - d) * 60.0;
    const int m = static_cast<int>(fraction);
    degrees = d;
    minutes = m;
    seconds = static_cast<int>((fraction - m) * 60.0 * 1000.0) / 1000.0;
}
