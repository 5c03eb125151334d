#pragma once
// Arithmetic of the map-tile view: Web-Mercator tile coordinates, the keys and cache paths
// of tiles, client pixels to and from longitude and latitude, the wheel zoom, the drag, the
// tiles that cover the view and the scale bar. No drawing and no network here.
#include <filesystem>
#include <string>
#include <vector>

inline constexpr double kTilePi = 3.141592653589793;
inline constexpr double kTileTwoPi = 6.283185307179586;

// Fractional tile coordinates of a longitude and latitude (degrees) at a zoom level, and back.
void LonLatToTile(int zoom, double longitude, double latitude, double& x, double& y);
void TileToLonLat(int zoom, double x, double y, double& longitude, double& latitude);

// "%02d%06d%06d" of zoom, row y and column x: the key of a decoded tile in memory.
std::string MakeTileKey(int zoom, int x, int y);
// <root>/_cache: the folder of the downloaded tiles.
std::filesystem::path TileCacheFolder(const std::filesystem::path& root);
// <root>/_cache/<zoom>/<x>/<y>.png
std::filesystem::path MakeTileCachePath(const std::filesystem::path& root, int zoom, int x, int y);
// Creates <root>/_cache/<zoom>/<x> as far as missing; false when it cannot be made.
bool CreateTileCacheFolder(const std::filesystem::path& root, int zoom, int x);
// <base>/xyz/std/<zoom>/<x>/<y>.png
std::string MakeTileUrl(const std::string& baseUrl, int zoom, int x, int y);

// A client rectangle (right and bottom exclusive, as the window system gives it).
struct SMapRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const SMapRect&) const = default;
};

// What the arithmetic needs of a view: zoom level, magnification, centre, tile size and the
// client rectangle of the last paint.
struct SMapViewport {
    int Zoom = 6;
    double Scale = 1.0;
    double CenterLongitude = 137.0;
    double CenterLatitude = 36.0;
    int TileSize = 256;
    SMapRect Client;
};

// Displayed tile size in pixels: (int)(TileSize * Scale + 0.5).
int DisplayedTileSize(const SMapViewport& view);

// Most tile squares one paint may cover. The pages keep the magnification where a frame of
// any screen size needs a few hundred at most; a view that would need more is not drawn.
inline constexpr long long kMaxTilesPerPaint = 1024;
// The tile squares a paint of the view walks through: (width / d + 3) x (height / d + 3).
long long TileGridSize(const SMapViewport& view);

// A centre that can be drawn: finite, latitude within the Mercator limits, longitude within
// -180..180, zoom 0..30, a positive scale and a tile grid within kMaxTilesPerPaint. Blank
// position cells (-9e32) are not.
bool IsUsableViewport(const SMapViewport& view);

// The zoom levels and magnifications the pages store: the wheel keeps the level within
// 4..16 and, between levels, the magnification within 0.75..1.5.
inline constexpr int kStoredMapZoomMin = 4;
inline constexpr int kStoredMapZoomMax = 16;
inline constexpr double kStoredMapScaleMin = 0.75;
inline constexpr double kStoredMapScaleMax = 1.5;
// Brings a stored zoom and magnification (from a project file) into that range; a scale
// that is not a number becomes 1.0.
void BringMapZoomScaleIntoRange(int& zoom, double& scale);

// Client pixel to longitude and latitude.
void ClientToLonLat(const SMapViewport& view, double px, double py, double& longitude, double& latitude);
// Longitude and latitude to client pixel: centre + (int)(offset * d + 0.5), clamped to
// +-1e8 so that far points stay drawable numbers.
void LonLatToClient(const SMapViewport& view, double longitude, double latitude, int& px, int& py);

// One tile square of a paint.
struct STilePlacement {
    int Zoom = 0;
    int X = 0;
    int Y = 0;
    int Left = 0;
    int Top = 0;
    int Size = 0;
    // Column and row exist at this zoom (0 .. 2^zoom - 1); others stay empty.
    bool Exists = false;
};
// The squares that touch the client rectangle, in paint order (columns outer, rows inner).
// Empty for an unusable viewport.
std::vector<STilePlacement> VisibleTiles(const SMapViewport& view);

// One wheel step on zoom and scale: scale x1.1 forward (delta > 0), x0.9 backward, then at
// most one level change (above 1.5 and below level 18: halve and one level up; below 0.75
// and above level 0: double and one level down).
void StepZoom(int& zoom, double& scale, int wheelDelta);
// Wheel zoom about client pixel (x, y): the point under it stays under it.
void ZoomViewportAt(SMapViewport& view, int wheelDelta, int x, int y);
// Moves the centre so that the anchor (degrees) lies under client pixel (x, y).
void DragViewportTo(SMapViewport& view, double anchorLongitude, double anchorLatitude, int x, int y);

// The scale bar in the lower left corner.
struct SScaleBar {
    bool Valid = false;
    double LengthMetres = 0.0;
    int Pixels = 0;  // D: the bar's length in pixels
    std::string HalfLabel;
    std::string FullLabel;
};
SScaleBar ComputeScaleBar(const SMapViewport& view);

// Decimal degrees of degrees, minutes and seconds.
double DmsToDegrees(double degrees, double minutes, double seconds);
// A decimal value split for the position cells: whole degrees, whole minutes and seconds
// truncated to 0.001 s (all toward zero).
void SplitDegrees(double value, double& degrees, double& minutes, double& seconds);
