#include "VesselTrack.h"

namespace chart {

std::vector<ChartLine> TrackLines(const ChartGeom& geom, const double* lat, const double* lon,
                                  int count)
{
    std::vector<ChartLine> lines;
    if (count <= 0)
        return lines;
    const float limit = 200 / geom.scale;
    PlacedPosition last = geom.Place(static_cast<float>(lat[0]), static_cast<float>(lon[0]));
    for (int i = 1; i < count; ++i) {
        const PlacedPosition p = geom.Place(static_cast<float>(lat[i]), static_cast<float>(lon[i]));
        // The step is judged the short way round; across the chart's edge it
        // is drawn in its two pieces.
        const ChartSegment step = geom.Segment(last, p);
        const int dx = step.whole.b.x - step.whole.a.x;
        const int dy = step.whole.b.y - step.whole.a.y;
        if (dx > -limit && dx < limit && dy > -limit && dy < limit) {
            lines.insert(lines.end(), step.begin(), step.end());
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
