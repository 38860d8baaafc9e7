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
    ShipCorners corners;
    double lat2 = 0, lon2 = 0;
    GreatCircleProgress(lat, lon, b1, arc, &lat2, &lon2);
    corners.first = geom.PosToXY(static_cast<float>(lat2), static_cast<float>(lon2));
    GreatCircleProgress(lat, lon, b2, arc, &lat2, &lon2);
    corners.second = geom.PosToXY(static_cast<float>(lat2), static_cast<float>(lon2));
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
