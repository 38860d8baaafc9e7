#include "CursorReadout.h"

#include <cmath>

#include "FieldQuery.h"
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

VectorPart VectorPartOf(double parameter)
{
    const GribParameter& kind = GribParameterOf(parameter);
    if (!kind.LeadsVector() || kind.IsWaveDirection())
        return VectorPart::None;
    return kind.flag == FieldFlag::Wind ? VectorPart::Wind : VectorPart::Flow;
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

std::optional<double> ScalarValueAt(const WaveData& field, const CursorPosition& pos)
{
    double value = 0;
    if (!pos.Finite() || !FieldQuery(field).ValueAt(pos.lat, pos.lon, &value))
        return std::nullopt;
    if (!ReadoutHasScalarValues(pos))
        return 0.0;
    if (IsMaskedValue(value) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string ScalarReadout(double parameter, std::optional<double> value, bool thyrFile)
{
    const Quantity quantity = GribParameterOf(parameter).quantity;
    // The number, or "--" where the field has no value.
    const auto number = [&](double v) { return value ? Printf("%2.2f", v) : std::string("--"); };
    double v = value.value_or(0);
    // The record's flags name one kind at most, so the key's order of the
    // kinds does not matter here.
    switch (KeyKind(ScalarFlagsOf(parameter))) {
    case ScalarKind::PressureOrHeight:
        if (quantity == Quantity::PressureInPascal)
            v = v / 100; // Pa to hPa
        if (value && v > 3000)
            return Printf("500 h %4.1f mtrs ", v);
        if (value && v > 10)
            return Printf("Sfc %4.1f hPa ", v);
        return "Sfc:-- ";
    case ScalarKind::Temperature:
        if (v > 100)
            v = v - 273; // kelvin
        return "Temp " + number(v) + " Deg C ";
    case ScalarKind::Cloud:
        return "Cloud " + number(v) + " % ";
    case ScalarKind::Other:
        if (quantity == Quantity::MixedLayerDepth)
            return "Mix lyr " + number(v) + " m ";
        if (quantity == Quantity::Salinity)
            return "Salinity " + number(v) + "  ";
        return "Geo Height " + number(v) + " m ";
    case ScalarKind::PrecipWaves:
        if (thyrFile)
            v = v * 1000;
        if (quantity == Quantity::Precipitation)
            return "Precip " + number(v) + " kg/m2";
        if (quantity == Quantity::WavePeriod)
            return "Wave Pd " + number(v) + " Secs ";
        if (v > 1000)
            v = v / 10000;
        return "Wave ht " + number(v) + " mtrs ";
    case ScalarKind::None:
        break;
    }
    return std::string();
}

} // namespace chart
