#include "ShipSymbols.h"

namespace chart {

ShipCorners ShipShape(const ChartGeom& geom, float course10, float lat, float lon)
{
    const float c = course10 / 10;
    float b1 = c - 170;
    if (b1 < 0)
        b1 += 360;
    float b2 = c - 190;
    if (b2 < 0)
        b2 += 360;
    const double arc = geom.scale / 5.0;
    // The corners lie at the longitude the apex is placed at, so the ship is
    // drawn whole where it is, also at the chart's edge.
    const PlacedPosition apex = geom.Place(lat, lon);
    double lat2 = 0, lon2 = 0;
    GreatCircleProgress(lat, lon, b1, arc, &lat2, &lon2);
    const PlacedPosition first =
        geom.PlaceNear(static_cast<float>(lat2), static_cast<float>(lon2), apex.lon);
    GreatCircleProgress(lat, lon, b2, arc, &lat2, &lon2);
    const PlacedPosition second =
        geom.PlaceNear(static_cast<float>(lat2), static_cast<float>(lon2), apex.lon);
    ShipCorners corners;
    corners.first = first.xy;
    corners.second = second.xy;
    // Near a pole a corner can lie over it, the long way round from the
    // other: such a ship is not drawn.
    corners.drawn =
        IsShortWay(first, apex) && IsShortWay(second, apex) && IsShortWay(first, second);
    return corners;
}

AisTargetMark AisMark(long ageMinutes, bool baseStation, int sog, int cog)
{
    AisTargetMark mark;
    if (ageMinutes > 5 && !baseStation)
        return mark;
    mark.shown = true;
    if (900 < cog && cog <= 2700)
        mark.labelDy = -10;
    if (ageMinutes > 1)
        return mark;
    if (baseStation) {
        mark.symbol = AisSymbol::SmallCross;
    } else if (sog <= 0) {
        mark.symbol = AisSymbol::Cross;
    } else {
        mark.symbol = AisSymbol::Ship;
        if (sog > 100)
            mark.pen = AisPen::Red;
        else if (sog > 50)
            mark.pen = AisPen::Green;
    }
    return mark;
}

} // namespace chart
