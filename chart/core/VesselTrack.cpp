#include "VesselTrack.h"

namespace chart {

std::vector<ChartLine> TrackLines(const ChartGeom& geom, const double* lat, const double* lon,
                                  int count)
{
    std::vector<ChartLine> lines;
    if (count <= 0)
        return lines;
    const float limit = 200 / geom.scale;
    ChartPoint last = geom.PosToXY(static_cast<float>(lat[0]), static_cast<float>(lon[0]));
    for (int i = 1; i < count; ++i) {
        const ChartPoint p = geom.PosToXY(static_cast<float>(lat[i]), static_cast<float>(lon[i]));
        const int dx = p.x - last.x;
        const int dy = p.y - last.y;
        if (dx > -limit && dx < limit && dy > -limit && dy < limit) {
            lines.push_back({last, p});
            last = p;
        }
    }
    return lines;
}

bool DeadReckonedPosition(double lat, double lon, double course, double speed,
                          long long spanSeconds, double* lat2, double* lon2)
{
    if (spanSeconds <= 0)
        return false;
    // Whole minutes, then hours as a fraction (not whole hours).
    const double hours = static_cast<double>(spanSeconds / 60) / 60;
    const double miles = speed * hours;
    GreatCircleProgress(lat, lon, course, miles / 60, lat2, lon2);
    return true;
}

} // namespace chart
