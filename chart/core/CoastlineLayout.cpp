#include "CoastlineLayout.h"

#include <cmath>

namespace chart {

namespace {

bool Near(ChartPoint a, ChartPoint b)
{
    const long dx = static_cast<long>(b.x) - a.x;
    const long dy = static_cast<long>(b.y) - a.y;
    return dx > -150 && dx < 150 && dy > -150 && dy < 150;
}

} // namespace

std::vector<CoastLine> CoastlineLayout(const ChartGeom& geom, const CoastPoint* points, int count,
                                       double ownLat, double ownLon)
{
    std::vector<CoastLine> lines;
    lines.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    const float s = geom.scale;
    const double reach = 20.0 * s;
    CoastPen pen = CoastPen::Unchanged;
    bool started = false;
    ChartPoint previous{}, first{};
    char segment = 0;
    for (int i = 0; i < count; ++i) {
        const CoastPoint& point = points[i];
        if (s < 2 &&
            !(std::fabs(point.lat - ownLat) <= reach && std::fabs(point.lon - ownLon) <= reach))
            continue;
        const ChartPoint p =
            geom.PosToXY(static_cast<float>(point.lat), static_cast<float>(point.lon));
        switch (point.kind) {
        case 'A':
            pen = CoastPen::DarkGreen;
            break;
        case 'B':
            pen = CoastPen::Blue;
            break;
        case 'C':
            pen = CoastPen::Brown;
            break;
        default:
            break;
        }
        if (!started) {
            started = true;
            first = p;
        } else if (point.segment == segment) {
            if (Near(previous, p))
                lines.push_back({previous, p, pen});
        } else {
            if (s < 1 && Near(previous, first))
                lines.push_back({previous, first, pen});
            first = p;
        }
        segment = point.segment;
        previous = p;
    }
    return lines;
}

} // namespace chart
