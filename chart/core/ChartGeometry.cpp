#include "ChartGeometry.h"

#include <cmath>

namespace chart {

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kDegree = 57.29577951471995;

// Truncates a float pixel coordinate; values that cannot be placed go far off
// the chart instead of reaching an undefined conversion.
int ToPixel(float v)
{
    if (!std::isfinite(v))
        return kFarOffChart;
    if (v > kFarOffChart)
        return kFarOffChart;
    if (v < -kFarOffChart)
        return -kFarOffChart;
    return static_cast<int>(v);
}

double ClampUnit(double x)
{
    if (std::isnan(x))
        return 1.0;
    if (x > 1.0)
        return 1.0;
    if (x < -1.0)
        return -1.0;
    return x;
}

} // namespace

int CosineLatitude(float centreLat)
{
    if (!std::isfinite(centreLat))
        return 0;
    if (centreLat >= 89.0f)
        return 89;
    if (centreLat <= -89.0f)
        return -89;
    return static_cast<int>(centreLat);
}

ChartPoint ChartGeom::PosToXY(float lat, float lon) const { return Place(lat, lon).xy; }

PlacedPosition ChartGeom::Place(float lat, float lon) const
{
    return PlaceNear(lat, lon, centreLon);
}

PlacedPosition ChartGeom::PlaceNear(float lat, float lon, double nearLon) const
{
    PlacedPosition p;
    p.lat = lat;
    p.lon = static_cast<float>(NearestLongitude(lon, nearLon));
    p.xy = XYAt(lat, p.lon);
    return p;
}

bool IsShortWay(const PlacedPosition& a, const PlacedPosition& b)
{
    // Not finite compares false: such a line is taken as it is.
    return !(std::fabs(static_cast<double>(b.lon) - a.lon) > 180);
}

ChartSegment ChartGeom::Segment(const PlacedPosition& from, const PlacedPosition& to) const
{
    ChartSegment s;
    s.whole = {from.xy, to.xy};
    s.pieces[0] = s.whole;
    // Both ends lie within half the world of the centre; when they lie within
    // half the world of each other as well, the line between them is the
    // short way and stays on the chart.
    if (IsShortWay(from, to))
        return s;
    // The short way runs the other way round, through the chart's edge: the
    // second end one turn further on, beyond that edge.
    const double turn = to.lon > from.lon ? -360.0 : 360.0;
    const double beyond = static_cast<double>(to.lon) + turn;
    const double edge = centreLon + (turn > 0 ? 180.0 : -180.0);
    const double share = (edge - from.lon) / (beyond - from.lon);
    const float latAtEdge = static_cast<float>(from.lat + share * (to.lat - from.lat));
    s.whole.b = XYAt(to.lat, static_cast<float>(beyond));
    s.crossesEdge = true;
    s.count = 2;
    s.pieces[0] = {from.xy, XYAt(latAtEdge, static_cast<float>(edge))};
    s.pieces[1] = {XYAt(latAtEdge, static_cast<float>(edge - turn)), to.xy};
    // An end on the edge itself leaves a piece of no length there.
    if (s.pieces[0].a == s.pieces[0].b) {
        s.pieces[0] = s.pieces[1];
        s.count = 1;
    } else if (s.pieces[1].a == s.pieces[1].b) {
        s.count = 1;
    }
    return s;
}

ChartSegment ChartGeom::Segment(float lat1, float lon1, float lat2, float lon2) const
{
    return Segment(Place(lat1, lon1), Place(lat2, lon2));
}

ChartPoint ChartGeom::XYAt(float lat, float lon) const
{
    const float dLat = lat - centreLat;
    const float dLon = lon - centreLon;
    const int t = CosineLatitude(centreLat);
    const float x = static_cast<float>(static_cast<double>((dLon + dLon) * 60) *
                                       std::cos(kChartRadian * t) / scale);
    const float y = dLat * 60 * (-2) / scale;
    if (!std::isfinite(x) || !std::isfinite(y))
        return {kFarOffChart, kFarOffChart};
    return {ToPixel(x), ToPixel(y)};
}

float ChartGeom::PixToLat(int py) const
{
    float lat = centreLat - scale * (py / 120.0f);
    if (lat > 88)
        lat = 88;
    if (lat < -88)
        lat = -88;
    return lat;
}

float ChartGeom::PixToLon(int px) const
{
    const float half = (px / 60.0f) / 2;
    float lon = static_cast<float>(centreLon + LonAcross(half));
    if (lon < -180)
        lon = lon + 360;
    if (lon > 180)
        lon = lon - 360;
    // Far out at high latitudes one turn is not enough.
    if (lon < -180 || lon > 180)
        lon = static_cast<float>(NormaliseLongitude(lon));
    return lon;
}

double ChartGeom::LonAcross(double units) const
{
    return static_cast<double>(scale) * units / std::cos(kChartRadian * CosineLatitude(centreLat));
}

void ChartGeom::PixToPos(ChartPoint p, float* lat, float* lon) const
{
    *lat = PixToLat(p.y);
    *lon = PixToLon(p.x);
}

ChartGeom ChartCentre(double ownLat, double ownLon, float scale)
{
    ChartGeom g;
    g.scale = scale;
    if (scale >= 1) {
        g.centreLat = static_cast<float>(std::trunc(ownLat));
        g.centreLon = static_cast<float>(std::trunc(ownLon));
    } else {
        g.centreLat = static_cast<float>(ownLat);
        g.centreLon = static_cast<float>(ownLon);
    }
    return g;
}

int MeridianSpacing(double ownLat)
{
    const int t = CosineLatitude(static_cast<float>(std::trunc(ownLat)));
    return static_cast<int>(2 * 60 * std::cos(t * kChartRadian));
}

double NormaliseLongitude(double lon)
{
    if (!std::isfinite(lon))
        return 0.0;
    if (lon >= -180.0 && lon <= 180.0)
        return lon;
    double r = std::fmod(lon, 360.0); // (-360, 360)
    if (r > 180.0)
        r -= 360.0;
    if (r < -180.0)
        r += 360.0;
    return r;
}

double NearestLongitude(double lon, double centreLon)
{
    if (!std::isfinite(lon) || !std::isfinite(centreLon))
        return lon;
    // Near the centre, or one turn away: lon itself or lon -+ 360, rounded
    // once, without the rounding of the difference taken and added back.
    if (lon >= centreLon - 180 && lon <= centreLon + 180)
        return lon;
    const double turned = lon > centreLon ? lon - 360 : lon + 360;
    if (turned >= centreLon - 180 && turned <= centreLon + 180)
        return turned;
    return centreLon + NormaliseLongitude(lon - centreLon);
}

double sind(double a) { return std::sin(a * kPi / 180); }
double cosd(double a) { return std::cos(a * kPi / 180); }
double dasn(double x) { return kDegree * std::asin(ClampUnit(x)); }
double dacs(double x) { return kDegree * std::acos(ClampUnit(x)); }

void GreatCircle(double lat1, double lon1, double lat2, double lon2, double* course,
                 double* distance)
{
    *course = 0;
    *distance = 0;
    if (!std::isfinite(lat1) || !std::isfinite(lon1) || !std::isfinite(lat2) ||
        !std::isfinite(lon2))
        return;
    if (std::fabs(lat1 - lat2) < 1e-7 && std::fabs(lon1 - lon2) < 1e-7)
        return;
    double dLon = lon2 - lon1;
    if (std::fabs(dLon) < 1e-7)
        dLon = 1e-7;
    const double a = dacs(cosd(lat1) * cosd(lat2) * cosd(dLon) + sind(lat1) * sind(lat2));
    // dacs clamps, so a pole start (cosd ~ 0) or a vanishing arc gives 0 or 180.
    double c = dacs((sind(lat2) - sind(lat1) * cosd(a)) / sind(a) / cosd(lat1));
    *distance = 60 * a;
    *course = sind(dLon) < 0 ? 360 - c : c;
    if (!std::isfinite(*course))
        *course = 0;
}

void GreatCircleProgress(double lat, double lon, double course, double distance, double* lat2,
                         double* lon2)
{
    if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(course) ||
        !std::isfinite(distance)) {
        *lat2 = std::isfinite(lat) ? lat : 0.0;
        *lon2 = NormaliseLongitude(lon);
        return;
    }
    // Angular distance of the destination from the north pole.
    const double z = dacs(sind(distance) * sind(90 - lat) * cosd(360 - course) +
                          cosd(distance) * cosd(90 - lat));
    const double sinZ = sind(z);
    // At a pole every longitude is the same; keep the start's.
    const double l =
        std::fabs(sinZ) < 1e-12 ? 0.0 : dasn(sind(360 - course) * sind(distance) / sinZ);
    *lat2 = 90 - z;
    double lonOut = lon - l;
    // The arcsine above cannot tell a longitude difference beyond 90 degrees
    // from its supplement; when the path length does not match, take the
    // destination longitude from the atan2 form, which has no such limit.
    const double travelled = dacs(cosd(lat) * cosd(*lat2) * cosd(l) + sind(lat) * sind(*lat2));
    if (travelled > distance + 0.001 || travelled < distance - 0.001) {
        const double y = sind(course) * sind(distance) * cosd(lat);
        const double x = cosd(distance) - sind(lat) * sind(*lat2);
        lonOut = lon + kDegree * std::atan2(y, x);
    }
    if (lonOut > 180)
        lonOut -= 360;
    if (lonOut < -180)
        lonOut += 360;
    *lon2 = NormaliseLongitude(lonOut);
}

bool ZoomIn(float& scale)
{
    if (static_cast<double>(scale) > 0.015) {
        scale = static_cast<float>(scale / 1.3);
        return true;
    }
    return false;
}

bool ZoomOut(float& scale)
{
    if (scale < 100) {
        scale = static_cast<float>(scale * 1.3);
        return true;
    }
    return false;
}

float ZoomLevelScale(int commandId)
{
    switch (commandId) {
    case 10070:
        return 75.0f;
    case 10071:
        return 50.0f;
    case 10072:
        return 10.0f;
    case 10073:
        return 5.0f;
    case 10074:
        return 2.0f;
    case 10075:
        return 0.5f;
    case 10076:
        return 0.2f;
    default:
        return 0.0f;
    }
}

bool ZoomLevelChecked(float scale, int commandId)
{
    const float level = ZoomLevelScale(commandId);
    return level > 0 && scale == level;
}

RasterAxes RasterSampleAxes(float centreLat, float centreLon)
{
    ChartGeom g;
    g.centreLat = centreLat;
    g.centreLon = centreLon;
    g.scale = kRasterScale;
    RasterAxes axes;
    axes.lat.resize(kRasterHeight);
    axes.lon.resize(kRasterWidth);
    for (int y = 0; y < kRasterHeight; ++y)
        axes.lat[y] = g.PixToLat(y - kRasterHeight / 2);
    for (int x = 0; x < kRasterWidth; ++x)
        axes.lon[x] = g.PixToLon(x - kRasterWidth / 2);
    return axes;
}

RasterBlit RasterBlitLayout(float scale)
{
    const float z = scale / 5;
    RasterBlit b{};
    if (scale < 5) {
        b.srcW = static_cast<int>(kRasterWidth * z);
        b.srcH = static_cast<int>(kRasterHeight * z);
        b.srcX = (kRasterWidth - b.srcW) / 2;
        b.srcY = (kRasterHeight - b.srcH) / 2;
        b.dstX = -kRasterWidth / 2;
        b.dstY = -kRasterHeight / 2;
        b.dstW = kRasterWidth;
        b.dstH = kRasterHeight;
    } else {
        b.srcX = 0;
        b.srcY = 0;
        b.srcW = kRasterWidth;
        b.srcH = kRasterHeight;
        b.dstW = static_cast<int>(kRasterWidth / z);
        b.dstH = static_cast<int>(kRasterHeight / z);
        b.dstX = static_cast<int>(-800 / z);
        b.dstY = static_cast<int>(-600 / z);
    }
    return b;
}

} // namespace chart
