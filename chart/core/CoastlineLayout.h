// The coastline layer of the chart as lines: the store's points walked in
// order, turned into chart points and joined within each line code, with the
// pen each line takes from its point's kind. The painter only draws them.
#pragma once

#include <vector>

#include "ChartGeometry.h"
#include "WorldMap.h"

namespace chart {

// The pen of a coastline: by the kind of the point drawn to, 'A' dark green,
// 'B' blue, 'C' brown; any other kind keeps the pen already set (Unchanged
// before the first point of a known kind: the pen the painting had).
enum class CoastPen { Unchanged, DarkGreen, Blue, Brown };

struct CoastLine {
    ChartPoint a;
    ChartPoint b;
    CoastPen pen;
};

// The lines of the first count points of the store on the chart of geom,
// with the own position (ownLat, ownLon):
//  - below scale 2 a point more than 20 * scale degrees from the own position
//    in latitude or longitude is skipped;
//  - a point is joined to the one before it when both carry the same line
//    code and both pixel differences lie strictly between -150 and 150;
//  - below scale 1, when the code changes, the line just finished is closed
//    from its last point back to its first under the same rule.
std::vector<CoastLine> CoastlineLayout(const ChartGeom& geom, const CoastPoint* points, int count,
                                       double ownLat, double ownLon);

} // namespace chart
