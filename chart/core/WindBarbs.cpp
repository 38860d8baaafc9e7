#include "WindBarbs.h"

#include "WindMath.h"

#include <algorithm>
#include <cmath>

namespace chart {

void BarbWalk(const FieldLayout& grid, float scale,
              const std::function<void(const BarbNode&)>& visit)
{
    double lo1 = grid.lo1;
    if (lo1 > 180)
        lo1 -= 360;
    // The reader stores every grid's columns from west to east (a scan from
    // east to west is mirrored), so the walk always goes east, also when the
    // last longitude reads as west of the first: a grid across 180 degrees,
    // or a global one from 0 E to 359.5 E.
    const bool south = grid.la1 > grid.la2;
    const int rows = std::min(grid.nj, kWaveDataSize);
    const int cols = std::min(grid.ni, kWaveDataSize);
    const float threshold = scale / 10;

    float rowAcc = 0;
    float colAcc = 0;
    BarbNode node;
    node.lat = grid.la1;
    node.lon = lo1;
    for (int i = 0; i < rows; ++i) {
        rowAcc += grid.dj;
        for (int j = 0; j < cols; ++j) {
            colAcc += grid.di;
            if (rowAcc > threshold && colAcc > threshold) {
                colAcc = 0;
                node.row = i;
                node.col = j;
                visit(node);
            }
            node.lon += grid.di;
        }
        if (rowAcc > threshold)
            rowAcc = 0;
        node.lon = lo1;
        node.lat += south ? -grid.dj : grid.dj;
    }
}

NodeWind WindOfComponents(double u, double v, bool waveDirection)
{
    NodeWind w;
    if (waveDirection) {
        w.speed = 15.0;
        w.direction = u;
        return w;
    }
    const FlowAtNode flow = FlowFromComponents(u, v);
    w.speed = flow.speed;
    w.direction = flow.direction;
    return w;
}

std::vector<ChartPoint> DotPixels(ChartPoint p, int rows)
{
    std::vector<ChartPoint> pixels;
    pixels.reserve(3 * rows);
    for (int r = 0; r < rows; ++r) {
        pixels.push_back({p.x - r, p.y - r});
        pixels.push_back({p.x - r + 1, p.y - r});
        pixels.push_back({p.x - r - 1, p.y - r});
    }
    return pixels;
}

namespace {

struct GeoPoint {
    double lat, lon;
};

GeoPoint Progress(GeoPoint from, double course, double degrees)
{
    GeoPoint to;
    GreatCircleProgress(from.lat, from.lon, course, degrees, &to.lat, &to.lon);
    return to;
}

// The points of one barb, all placed at the longitude its node is placed at,
// so the barb is drawn whole where its node is. Each line is judged by its
// two ends as the shaft is: one that would run the long way round, or 150
// pixels or more across (a feather over a pole), leaves the barb without
// lines.
class BarbLayout {
public:
    BarbLayout(const ChartGeom& geom, const PlacedPosition& node) : geom(geom), node(node) {}

    PlacedPosition At(GeoPoint p) const
    {
        return geom.PlaceNear(static_cast<float>(p.lat), static_cast<float>(p.lon), node.lon);
    }
    void Line(std::vector<ChartLine>& lines, const PlacedPosition& a, const PlacedPosition& b)
    {
        const int dx = b.xy.x - a.xy.x;
        whole = whole && IsShortWay(a, b) && dx > -150 && dx < 150;
        lines.push_back({a.xy, b.xy});
    }
    bool Whole() const { return whole; }

private:
    const ChartGeom& geom;
    PlacedPosition node;
    bool whole = true;
};

} // namespace

BarbShape BarbGlyph(const ChartGeom& geom, double lat, double lon, const BarbInput& in)
{
    BarbShape shape;
    const PlacedPosition node = geom.Place(static_cast<float>(lat), static_cast<float>(lon));
    const ChartPoint p = node.xy;
    if (p == ChartPoint{0, 0})
        return shape;

    double v = in.speed;
    if (in.hasCurrent)
        v *= 10;
    const double dir = in.direction;

    if (!IsMaskedValue(v) && v <= 0.01) {
        shape.drawn = true;
        shape.pen = BarbPen::Green;
        shape.dot = DotPixels(p, 5);
        return shape;
    }
    v += 2.4;
    shape.pen = v > 30 ? BarbPen::Red : (v > 20 ? BarbPen::Magenta : BarbPen::Blue);
    if (in.raining)
        shape.pen = BarbPen::Green;

    // A masked or undefined speed or direction has no shaft to draw.
    if (IsMaskedValue(v) || IsMaskedValue(dir)) {
        shape.drawn = true;
        shape.dot = DotPixels(p, 3);
        return shape;
    }

    const double f = geom.scale <= 5 ? geom.scale / 3 : geom.scale / 6;
    const double length = v > 50 ? v / 2 : (v > 10 ? v : 10);
    BarbLayout layout(geom, node);
    const GeoPoint end = Progress({lat, lon}, dir, length * f / 60);
    const PlacedPosition e = layout.At(end);
    if (e.xy == ChartPoint{0, 0})
        return shape;
    shape.drawn = true;

    const int dx = p.x - e.xy.x;
    if (dx > -150 && dx < 150 && v < 300) {
        layout.Line(shape.lines, node, e);
        if (!in.hasWaveDirection && !in.hasCurrent) {
            double a = dir + 60;
            double b = dir + 180;
            if (a > 360)
                a -= 360;
            if (b > 360)
                b -= 360;
            GeoPoint walk = end;
            while (v > 50) {
                const GeoPoint tip = Progress(walk, a, 42 * f / 60);
                const GeoPoint back = Progress(walk, b, 0.24 * f);
                layout.Line(shape.lines, layout.At(walk), layout.At(tip));
                layout.Line(shape.lines, layout.At(tip), layout.At(back));
                walk = back;
                v -= 50;
            }
            while (v > 10) {
                const GeoPoint tip = Progress(walk, a, 21 * f / 60);
                layout.Line(shape.lines, layout.At(walk), layout.At(tip));
                walk = Progress(walk, b, 0.12 * f);
                v -= 10;
            }
            if (v > 4) {
                const GeoPoint tip = Progress(walk, a, 9 * f / 60);
                layout.Line(shape.lines, layout.At(walk), layout.At(tip));
            }
        }
        if (!layout.Whole())
            shape.lines.clear();
    }
    shape.dot = DotPixels(p, 3);
    return shape;
}

} // namespace chart
