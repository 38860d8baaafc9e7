// Wind barbs: which grid nodes get a barb (the thinning walk) and the shape
// of one barb (shaft, pennants, barbs, half barb, dot) in chart pixels.
#pragma once

#include <functional>
#include <vector>

#include "ChartGeometry.h"
#include "FieldLayout.h"

namespace chart {

struct BarbNode {
    int row = 0; // index into the record's data: [row][col]
    int col = 0;
    double lat = 0;
    double lon = 0;
};

// Walks the grid row by row, each row eastwards from lo1, and calls visit for
// every node the thinning picks: a row is drawn when its accumulated
// latitude step exceeds scale/10, a node when the column accumulator (kept
// across rows) exceeds it too. Rows stop at min(nj, 500), columns at
// min(ni, 500): a field's stored grid is at most that, whatever the
// message's own counts say.
void BarbWalk(const FieldLayout& grid, float scale,
              const std::function<void(const BarbNode&)>& visit);

// Speed (knots) and direction (degrees the flow comes from, 0 for calm) of a
// node from its u and v components in m/s, by the field collection's rule;
// the caller finds the v record once for the whole walk. A wave-direction
// record holds the direction itself in u and always shows 15 knots.
struct NodeWind {
    double speed = 0;
    double direction = 0;
};
NodeWind WindOfComponents(double u, double v, bool waveDirection);

// The view's pens: green (0, 128, 0), blue (0, 0, 255), magenta (255, 0, 255),
// red (255, 0, 0).
enum class BarbPen { Green, Blue, Magenta, Red };

struct BarbInput {
    double speed = 0;     // knots (ComputeWindSpeed); a current's is taken x 10 here
    double direction = 0; // degrees the wind comes from (ComputeWindDirection)
    bool hasCurrent = false;
    bool hasWaveDirection = false;
    bool raining = false; // the rain flag reads 1 at this node
};

// One barb. Nothing is drawn when drawn is false. Otherwise, in pen: the
// segments (shaft first, then the feathers), then every pixel of dot.
struct BarbShape {
    bool drawn = false;
    BarbPen pen = BarbPen::Blue;
    std::vector<ChartLine> lines;
    std::vector<ChartPoint> dot;
};

// The barb of the node at (lat, lon). A calm node (0.01 kn or less) is a
// green five-row dot. Otherwise the speed is raised by 2.4 kn and the shaft
// laid out on the globe into the wind; pennants stand for 50 kn, barbs for
// 10, a half barb for the rest above 4; currents and wave directions get no
// feathers. A missing value (NaN, masked 1e30 speed or direction) gives the
// three-row dot only. Every point of the barb is placed at the longitude its
// node is placed at (ChartGeom::PlaceNear), so the barb is drawn whole where
// its node is, also at the chart's edge; a barb one of whose lines would run
// the long way round or, like a shaft that is not drawn, 150 pixels or more
// across (a feather over a pole) gets its dot only.
BarbShape BarbGlyph(const ChartGeom& geom, double lat, double lon, const BarbInput& in);

// The pixels of a dot of the given rows at p: row r sets (x - r - 1 .. x - r + 1, y - r).
std::vector<ChartPoint> DotPixels(ChartPoint p, int rows);

} // namespace chart
