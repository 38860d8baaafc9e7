#include "CursorReadout.h"

#include <cmath>

#include "GribParameters.h"
#include "TextFormat.h"
#include "WindMath.h"

namespace chart {

namespace {

// Beyond this a latitude or longitude is no position, and whole degrees of
// it would not fit an int.
constexpr float kPlaceable = 1.0e6f;

CursorPosition Position(const ChartGeom& geom, int px, int py, bool left3d, bool recentre)
{
    CursorPosition pos;
    if (left3d) {
        geom.PixToPos({px - py - 15, py}, &pos.lat, &pos.lon);
        return pos;
    }
    const int t = CosineLatitude(geom.centreLat);
    pos.lat = geom.centreLat + (py / 60.0f) / (-2) * geom.scale;
    pos.lon = static_cast<float>(geom.centreLon + static_cast<double>(geom.scale) * (px / 60.0f) /
                                                      (2 * std::cos(kChartRadian * t)));
    if (recentre) {
        if (pos.lat > 80)
            pos.lat = 80;
        if (pos.lat < -80)
            pos.lat = -80;
    }
    if (pos.lon > 180)
        pos.lon = pos.lon - 360;
    else if (pos.lon < -180)
        pos.lon = pos.lon + 360;
    // Zoomed far out one turn is not enough; a non-finite value stays as it is
    // so that Finite() tells.
    if (std::isfinite(pos.lon) && (pos.lon < -180 || pos.lon > 180))
        pos.lon = static_cast<float>(NormaliseLongitude(pos.lon));
    return pos;
}

} // namespace

bool CursorPosition::Finite() const
{
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) < kPlaceable &&
           std::fabs(lon) < kPlaceable;
}

CursorPosition ReadoutPosition(const ChartGeom& geom, int px, int py, bool left3d)
{
    return Position(geom, px, py, left3d, false);
}

CursorPosition RecentrePosition(const ChartGeom& geom, int px, int py, bool left3d)
{
    return Position(geom, px, py, left3d, true);
}

bool ReadoutHasElevation(const CursorPosition& pos)
{
    return pos.Finite() && pos.lat > -80 && pos.lat < 80;
}

bool ReadoutHasScalarValues(const CursorPosition& pos)
{
    return pos.Finite() && pos.lat > -85 && pos.lat < 85;
}

std::string PositionReadout(const CursorPosition& pos, int elevation)
{
    if (!pos.Finite())
        return Printf("Lat:-- Lon --  Elevation %i      ", elevation);
    const int d = static_cast<int>(pos.lat);
    const float m = (pos.lat - d) * 60;
    const int k = static_cast<int>(pos.lon);
    const float n = (pos.lon - k) * 60;
    return Printf("Lat:%i %4.1f Lon %i %4.1f  Elevation %i      ", d, m, k, n, elevation);
}

std::string VectorReadout(double u, double v, bool wind)
{
    const double speed = FlowFromComponents(u, v).speed;
    if (!(speed != 0 && speed < 500))
        return std::string();
    // The direction the vector points to; the wind's is turned round to where
    // it comes from. Kept apart from the barbs' rule because the readout shows
    // a wind from due north as 360, not 0.
    double direction = 57.2958 * std::atan(u / v);
    if (v < 0)
        direction += 180;
    if (direction < 0)
        direction += 360;
    else if (direction > 360)
        direction -= 360;
    if (wind) {
        direction += 180;
        if (direction < 0)
            direction += 360;
        else if (direction > 360)
            direction -= 360;
    }
    return Printf("spd %3.2f Kt %3.1f Deg ", speed, direction);
}

std::string ScalarReadout(double parameter, double v, bool thyrFile)
{
    const Quantity quantity = GribParameterOf(parameter).quantity;
    // The record's flags name one kind at most, so the key's order of the
    // kinds does not matter here.
    switch (KeyKind(ScalarFlagsOf(parameter))) {
    case ScalarKind::PressureOrHeight:
        if (quantity == Quantity::PressureInPascal)
            v = v / 100; // Pa to hPa
        if (v > 3000)
            return Printf("500 h %4.1f mtrs ", v);
        if (v > 10)
            return Printf("Sfc %4.1f hPa ", v);
        return "Sfc:-- ";
    case ScalarKind::Temperature:
        if (v > 100)
            v = v - 273; // kelvin
        return Printf("Temp %2.2f Deg C ", v);
    case ScalarKind::Cloud:
        return Printf("Cloud %2.2f %% ", v);
    case ScalarKind::Other:
        if (quantity == Quantity::MixedLayerDepth)
            return Printf("Mix lyr %2.2f m ", v);
        if (quantity == Quantity::Salinity)
            return Printf("Salinity %2.2f  ", v);
        return Printf("Geo Height %2.2f m ", v);
    case ScalarKind::PrecipWaves:
        if (thyrFile)
            v = v * 1000;
        if (quantity == Quantity::Precipitation)
            return Printf("Precip %2.2f kg/m2", v);
        if (quantity == Quantity::WavePeriod)
            return Printf("Wave Pd %2.2f Secs ", v);
        if (v > 1000)
            v = v / 10000;
        return Printf("Wave ht %2.2f mtrs ", v);
    case ScalarKind::None:
        break;
    }
    return std::string();
}

} // namespace chart
