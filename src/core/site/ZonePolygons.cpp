/*
 * Holds the texts of the plane rectangular coordinate zones in arrays that share one index, and
 * finds the polygon on the zone map picture that contains a point. Both readers hand each line to
 * TakeZoneLine, which appends polygons and points in the order of the lines and computes a
 * polygon's bounds once the next one starts. FindZoneAtPoint then asks the polygons in turn, and
 * CDPoly::Contains counts the edges that a long ray from the point meets, as IntersectSegments
 * reports them.
 */
#include "site/ZonePolygons.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"
#include "platform/TextFile.h"

// The position is the zone number minus one, here and in the arrays below, so an entry must keep
// its place in all of them: index 13 is XIV, with its origin at 142 and 26 degrees.
const std::array<const char*, kZoneCount> kZoneNames = {
    "I (1)",   "II (2)",   "III (3)", "IV (4)",   "V (5)",     "VI (6)",   "VII (7)",
    "VIII (8)", "IX (9)",  "X (10)",  "XI (11)",  "XII (12)",  "XIII (13)", "XIV (14)",
    "XV (15)", "XVI (16)", "XVII (17)", "XVIII (18)", "XIX (19)"};

const std::array<const char*, kZoneCount> kZoneNumerals = {
    "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X",
    "XI", "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX"};

const std::array<const char*, kZoneCount> kZoneOriginLongitudes = {
    "129度30分0秒", "131度 0分0秒", "132度10分0秒", "133度30分0秒", "134度20分0秒",
    "136度 0分0秒", "137度10分0秒", "138度30分0秒", "139度50分0秒", "140度50分0秒",
    "140度15分0秒", "142度15分0秒", "144度15分0秒", "142度 0分0秒", "127度30分0秒",
    "124度 0分0秒", "131度 0分0秒", "136度 0分0秒", "154度 0分0秒"};

const std::array<const char*, kZoneCount> kZoneOriginLatitudes = {
    "33度0分0秒", "33度0分0秒", "36度0分0秒", "33度0分0秒", "36度0分0秒", "36度0分0秒", "36度0分0秒",
    "36度0分0秒", "36度0分0秒", "40度0分0秒", "44度0分0秒", "44度0分0秒", "44度0分0秒", "26度0分0秒",
    "26度0分0秒", "26度0分0秒", "26度0分0秒", "20度0分0秒", "26度0分0秒"};

const std::array<const char*, kZoneCount> kZoneAreas = {
    "長崎県　鹿児島県のうち北方北緯32度南方北緯27度西方東経128度18分東方東経130度を境界線とする区域内（奄美群島は東経130度13分までを含む。)にあるすべての島、小島、環礁及び岩礁",
    "福岡県　佐賀県　熊本県　大分県　宮崎県　鹿児島県（I系に規定する区域を除く。)",
    "山口県　島根県　広島県",
    "香川県　愛媛県　徳島県　高知県",
    "兵庫県　鳥取県　岡山県",
    "京都府　大阪府　福井県　滋賀県　三重県　奈良県 和歌山県",
    "石川県　富山県　岐阜県　愛知県",
    "新潟県　長野県　山梨県　静岡県",
    "東京都（XIV系、XVIII系及びXIX系に規定する区域を除く。)　福島県　栃木県　茨城県　埼玉県 千葉県 群馬県　神奈川県",
    "青森県　秋田県　山形県　岩手県　宮城県",
    "小樽市　函館市　伊達市　北斗市　北海道後志総合振興局の所管区域　北海道胆振総合振興局の所管区域のうち豊浦町、壮瞥町及び洞爺湖町　北海道渡島総合振興局の所管区域　北海道檜山振興局の所管区域",
    "北海道（XI系及びXIII系に規定する区域を除く。）",
    "北見市　帯広市　釧路市　網走市　根室市　北海道オホーツク総合振興局の所管区域のうち美幌町、津別町、斜里町、清里町、小清水町、訓子府町、置戸町、佐呂間町及び大空町　北海道十勝総合振興局の所管区域　北海道釧路総合振興局の所管区域　北海道根室振興局の所管区域",
    "東京都のうち北緯28度から南であり、かつ東経140度30分から東であり東経143度から西である区域",
    "沖縄県のうち東経126度から東であり、かつ東経130度から西である区域",
    "沖縄県のうち東経126度から西である区域",
    "沖縄県のうち東経130度から東である区域",
    "東京都のうち北緯28度から南であり、かつ東経140度30分から西である区域",
    "東京都のうち北緯28度から南であり、かつ東経143度から東である区域"};

int ZoneIndexOfName(std::string_view name)
{
    // The whole text is compared: "IX (9)" gives 8, while "IX" alone gives -1.
    for (int i = 0; i < kZoneCount; ++i)
        if (name == kZoneNames[i]) return i;
    return -1;
}

namespace {

double Distance(const CDPoint& u, const CDPoint& v) { return std::hypot(u.X - v.X, u.Y - v.Y); }

bool StrictlyBetween(double v, double a, double b) { return (a < v && v < b) || (b < v && v < a); }

}  // namespace

void CDPoly::UpdateBounds()
{
    // The inverted start values let the first point replace all four bounds. Without points they
    // stay, and Contains takes them as the mark of bounds not yet computed.
    MinX = MinY = kEmptyBoundMin;
    MaxX = MaxY = kEmptyBoundMax;
    for (const CDPoint& p : Points) {
        MinX = std::min(MinX, p.X);
        MinY = std::min(MinY, p.Y);
        MaxX = std::max(MaxX, p.X);
        MaxY = std::max(MaxY, p.Y);
    }
}

bool CDPoly::Contains(const CDPoint& p)
{
    if (Points.size() < 3) return false;
    // Bounds are computed here only while they hold the empty mark, so the method cannot be const.
    // Points added later need a call of UpdateBounds, or the box test below uses the old box.
    if (MinX == kEmptyBoundMin && MinY == kEmptyBoundMin) UpdateBounds();
    if (p.X < MinX || p.X > MaxX || p.Y < MinY || p.Y > MaxY) return false;
    const CDPoint r{p.X + 99999999.9, p.Y + 88888888.8, 0};
    int crossings = 0;
    for (std::size_t j = 0; j < Points.size(); ++j) {
        const CDPoint& a = Points[j];
        // The index wraps round, so the last point is joined to the first and the polygon is
        // closed even if its points do not repeat the start.
        const CDPoint& b = Points[(j + 1) % Points.size()];
        CDPoint hit;
        if (IntersectSegments(a, b, p, r, 1e-5, hit) == 3) ++crossings;
    }
    return crossings % 2 == 1;
}

int IntersectSegments(const CDPoint& a, const CDPoint& b, const CDPoint& p, const CDPoint& r, double t, CDPoint& hit)
{
    constexpr double kNear = 1e-5;
    // Edge and segment with the same two ends, in either direction, have no single meeting point.
    if (Distance(p, a) < kNear && Distance(r, b) < kNear) return -1;
    if (Distance(r, a) < kNear && Distance(p, b) < kNear) return -1;
    const bool edgeVertical = std::abs(a.X - b.X) < 1e-8;
    const bool rayVertical = std::abs(p.X - r.X) < 1e-8;
    const bool edgeHorizontal = std::abs(a.Y - b.Y) < 1e-8;
    const bool rayHorizontal = std::abs(p.Y - r.Y) < 1e-8;
    if (edgeVertical && rayVertical) return -1;
    if (edgeHorizontal && rayHorizontal) return -1;
    // An end of the segment on a vertex settles the result without any slopes. The whole vertex is
    // copied, so `hit` carries its Tag; a tolerance of 0 does not count this as a crossing.
    if (Distance(p, a) < kNear || Distance(r, a) < kNear) {
        hit = a;
        return t != 0.0 ? 3 : 0;
    }
    if (Distance(p, b) < kNear || Distance(r, b) < kNear) {
        hit = b;
        return t != 0.0 ? 3 : 0;
    }
    hit.Tag = 0;
    if (!edgeVertical) {
        // The edge as the line y = g * x + c; this is divided only when the edge is not vertical.
        const double g = (b.Y - a.Y) / (b.X - a.X);
        const double c = a.Y - a.X * g;
        if (rayVertical) {
            hit.X = p.X;
            hit.Y = p.X * g + c;
        } else {
            const double k = (r.Y - p.Y) / (r.X - p.X);
            // Nearly equal slopes of the same sign mean parallel lines. Leaving here keeps the
            // divisor g - k below from being almost zero.
            if (std::abs(std::abs(g) - std::abs(k)) < 1e-6 && g * k > 0) return -1;
            hit.X = (p.Y - p.X * k - c) / (g - k);
            hit.Y = edgeHorizontal ? a.Y : (rayHorizontal ? p.Y : hit.X * g + c);
        }
    } else {
        // The edge is vertical, and two verticals have already returned, so r.X - p.X is not zero
        // here.
        const double k = (r.Y - p.Y) / (r.X - p.X);
        hit.X = a.X;
        hit.Y = p.Y - p.X * k + a.X * k;
    }
    // The lines are endless, so the meeting point must still be placed on each piece: within t of
    // an end, or strictly between the ends along the longer extent, where rounding matters least.
    const bool onEdge = Distance(hit, a) < t || Distance(hit, b) < t ||
                        (std::abs(a.X - b.X) > std::abs(a.Y - b.Y) ? StrictlyBetween(hit.X, a.X, b.X)
                                                                   : StrictlyBetween(hit.Y, a.Y, b.Y));
    const bool onRay = Distance(hit, p) < t || Distance(hit, r) < t ||
                       (std::abs(p.X - r.X) > std::abs(p.Y - r.Y) ? StrictlyBetween(hit.X, p.X, r.X)
                                                                  : StrictlyBetween(hit.Y, p.Y, r.Y));
    // The two answers add up: 1 for the edge, 2 for the ray, and so 3 only when the point lies on
    // both.
    return (onEdge ? 1 : 0) + (onRay ? 2 : 0);
}

namespace {

// Adds one line of the zone file to `polygons`.
void TakeZoneLine(std::string_view line, std::vector<CDPoly>& polygons)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        const std::string_view field = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Empty fields are dropped, so "12.5,,300" gives 12.5 and 300. Splitting ends at the
        // second field, and the rest of the line is ignored.
        if (!field.empty()) fields.push_back(field);
        if (comma == std::string_view::npos || fields.size() == 2) break;
        start = comma + 1;
    }
    if (fields.empty()) return;
    if (fields[0] == "KEI") {
        // The previous polygon is complete now. The last one has no "KEI" after it, so the callers
        // update its bounds themselves.
        if (!polygons.empty()) polygons.back().UpdateBounds();
        polygons.emplace_back();
        return;
    }
    if (polygons.empty() || fields.size() < 2) return;
    double x = 0.0, y = 0.0;
    if (!zplat::ParseDouble(fields[0], x) || !zplat::ParseDouble(fields[1], y) || !std::isfinite(x) ||
        !std::isfinite(y))
        return;
    // The y axis is turned over: a y of 120 in the file is stored as 380.
    polygons.back().Points.push_back(CDPoint{x, 500.0 - y, 0});
}

}  // namespace

std::vector<CDPoly> ParseZonePolygons(const std::vector<std::string>& lines)
{
    std::vector<CDPoly> polygons;
    for (const std::string& line : lines) TakeZoneLine(line, polygons);
    if (!polygons.empty()) polygons.back().UpdateBounds();
    return polygons;
}

std::vector<CDPoly> ReadZonePolygons(const std::filesystem::path& path)
{
    std::string bytes;
    if (!zplat::ReadRegularFile(path.string(), bytes)) return {};
    // Lines are taken one by one from the file's bytes, so that empty lines cost nothing.
    // A file whose lines would take many times its size as polygons and points (it is no
    // zone file) is read as no polygons, like one that cannot be read.
    std::size_t polygonLines = 0;
    std::size_t otherLines = 0;
    zplat::ForEachLine(bytes, [&](std::string_view line) {
        if (line.substr(0, 3) == "KEI") ++polygonLines;
        else if (line.find_first_not_of(", \t") != std::string_view::npos) ++otherLines;
    });
    // Points are counted twice to allow for the spare room of a growing vector. The estimate is
    // made before anything is built, so an unsuitable file costs only the counting pass.
    const double memory = static_cast<double>(polygonLines) * sizeof(CDPoly) + 2.0 * static_cast<double>(otherLines) * sizeof(CDPoint);
    if (!zplat::FitsTableMemory(bytes.size(), memory)) return {};
    std::vector<CDPoly> polygons;
    polygons.reserve(polygonLines);
    zplat::ForEachLine(bytes, [&](std::string_view line) { TakeZoneLine(line, polygons); });
    if (!polygons.empty()) polygons.back().UpdateBounds();
    return polygons;
}

int FindZoneAtPoint(std::vector<CDPoly>& polygons, const CDPoint& point)
{
    // Where polygons overlap, the earlier one in the list wins. The list is not const because
    // Contains may fill in missing bounds.
    for (std::size_t i = 0; i < polygons.size(); ++i)
        if (polygons[i].Contains(point)) return static_cast<int>(i);
    return -1;
}
