#include "CoastlineLayout.h"

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

bool Near(ChartPoint a, ChartPoint b)
{
    const long dx = static_cast<long>(b.x) - a.x;
    const long dy = static_cast<long>(b.y) - a.y;
    return dx > -150 && dx < 150 && dy > -150 && dy < 150;
}

// Whether a line between a and b can show in the box grown by one pixel.
bool MayShow(const ChartBox& box, ChartPoint a, ChartPoint b)
{
    return std::max(a.x, b.x) >= box.left - 1 && std::min(a.x, b.x) <= box.right + 1 &&
           std::max(a.y, b.y) >= box.top - 1 && std::min(a.y, b.y) <= box.bottom + 1;
}

} // namespace

std::vector<CoastLine> CoastlineLayout(const ChartGeom& geom, const CoastPoint* points, int count,
                                       double ownLat, double ownLon, const ChartBox* visible)
{
    std::vector<CoastLine> lines;
    if (!visible)
        lines.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    auto add = [&](ChartPoint a, ChartPoint b, CoastPen pen) {
        if (!visible || MayShow(*visible, a, b))
            lines.push_back({a, b, pen});
    };
    const float s = geom.scale;
    const double reach = 20.0 * s;
    CoastPen pen = CoastPen::Unchanged;
    bool started = false;
    PlacedPosition previous;
    char segment = 0;
    for (int i = 0; i < count; ++i) {
        const CoastPoint& point = points[i];
        // Near the own position in longitude on either side of 180 degrees.
        if (s < 2 && !(std::fabs(point.lat - ownLat) <= reach &&
                       std::fabs(NearestLongitude(point.lon, ownLon) - ownLon) <= reach))
            continue;
        const PlacedPosition p =
            geom.Place(static_cast<float>(point.lat), static_cast<float>(point.lon));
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
        if (started && point.segment == segment) {
            // The two points are joined the short way round; a line that
            // passes the chart's edge is drawn in its two pieces.
            const ChartSegment line = geom.Segment(previous, p);
            if (Near(line.whole.a, line.whole.b))
                for (const ChartLine& piece : line)
                    add(piece.a, piece.b, pen);
        }
        started = true;
        segment = point.segment;
        previous = p;
    }
    return lines;
}

} // namespace chart
