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

// A part of the chart in chart pixels, edges included.
struct ChartBox {
    int left, top, right, bottom;
};

// The lines of the first count points of the store on the chart of geom,
// with the own position (ownLat, ownLon):
//  - below scale 2 a point more than 20 * scale degrees from the own position
//    in latitude or longitude (either way round the globe) is skipped;
//  - a point is joined to the one before it when both carry the same line
//    code and both pixel differences of the line between them, taken the
//    short way round (ChartGeom::Segment), lie strictly between -150 and
//    150; a line across the chart's edge comes as its two pieces.
// A line is drawn closed when the store holds it closed (see CWorldMap):
// nothing joins the end of a line to its start here.
// With visible, only the lines that can show in it (grown by a pixel for the
// pen) are returned: the walk is the same, so these are the very lines of the
// whole layout that touch the box, and a chart far larger than its window
// does not make a list of every line of the world.
std::vector<CoastLine> CoastlineLayout(const ChartGeom& geom, const CoastPoint* points, int count,
                                       double ownLat, double ownLon,
                                       const ChartBox* visible = nullptr);

} // namespace chart
