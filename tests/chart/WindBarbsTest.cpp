#include "WindBarbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

using namespace chart;

namespace {

// Centre (50, 0) at scale 5: the node (50, 1) is at (15, 0); one degree of
// latitude is 24 px, one of longitude 15.43 px; f = 5/3.
ChartGeom Geom()
{
    ChartGeom g;
    g.centreLat = 50;
    g.centreLon = 0;
    g.scale = 5;
    return g;
}

BarbInput Wind(double knots, double dir = 0)
{
    BarbInput in;
    in.speed = knots;
    in.direction = dir;
    return in;
}

void ExpectNear(ChartPoint got, ChartPoint want, const char* what)
{
    EXPECT_LE(std::abs(got.x - want.x), 1) << what << " x " << got.x << " want " << want.x;
    EXPECT_LE(std::abs(got.y - want.y), 1) << what << " y " << got.y << " want " << want.y;
}

} // namespace

TEST(BarbGlyph, SpeedsPensAndFeathers)
{
    struct Case {
        const char* what;
        BarbInput in;
        BarbPen pen;
        size_t lines;  // shaft plus feather lines
        int shaftTopY; // shaft end for a north wind at (15, 0)
    } cases[] = {
        {"1.5 kn: shaft only", Wind(1.5), BarbPen::Blue, 1, -6},  // 3.9: L = 10
        {"2 kn: half barb", Wind(2), BarbPen::Blue, 2, -6},       // 4.4
        {"18 kn: two barbs", Wind(18), BarbPen::Magenta, 3, -13}, // 20.4
        {"28 kn: three barbs", Wind(28), BarbPen::Red, 4, -20},   // 30.4, rest 0.4
        {"48 kn: one pennant", Wind(48), BarbPen::Red, 3, -16},   // 50.4: L = 25.2
        {"rain",
         [] {
             BarbInput in = Wind(28);
             in.raining = true;
             return in;
         }(),
         BarbPen::Green, 4, -20},
        {"current 1 kn",
         [] {
             BarbInput in = Wind(1);
             in.hasCurrent = true;
             return in;
         }(),
         BarbPen::Blue, 1, -8}, // 12.4, no feathers
        {"wave direction",
         [] {
             BarbInput in = Wind(15);
             in.hasWaveDirection = true;
             return in;
         }(),
         BarbPen::Blue, 1, -11},                             // 17.4, no feathers
        {"298 kn: no shaft", Wind(298), BarbPen::Red, 0, 0}, // 300.4 after the offset
    };
    for (const Case& c : cases) {
        const BarbShape b = BarbGlyph(Geom(), 50, 1, c.in);
        ASSERT_TRUE(b.drawn) << c.what;
        EXPECT_EQ(b.pen, c.pen) << c.what;
        ASSERT_EQ(b.lines.size(), c.lines) << c.what;
        if (c.lines > 0) {
            EXPECT_EQ(b.lines[0].a, (ChartPoint{15, 0})) << c.what;
            EXPECT_EQ(b.lines[0].b.x, 15) << c.what;
            EXPECT_EQ(b.lines[0].b.y, c.shaftTopY) << c.what;
        }
        // Always the three-row dot at the node.
        EXPECT_EQ(b.dot, DotPixels({15, 0}, 3)) << c.what;
    }
}

TEST(BarbGlyph, FeathersAreLaidOutOnTheGlobe)
{
    // Positions worked out with the atan2 destination formula.
    BarbShape b = BarbGlyph(Geom(), 50, 1, Wind(48));
    ASSERT_EQ(b.lines.size(), 3u);
    // Pennant: 70 nm on bearing 60 from the shaft end (50.7, 1), then back to
    // 0.4 degrees south of the shaft end.
    ExpectNear(b.lines[1].a, {15, -16}, "pennant base");
    ExpectNear(b.lines[1].b, {40, -30}, "pennant tip");
    ExpectNear(b.lines[2].a, {40, -30}, "pennant tip");
    ExpectNear(b.lines[2].b, {15, -7}, "pennant back");

    b = BarbGlyph(Geom(), 50, 1, Wind(28));
    ASSERT_EQ(b.lines.size(), 4u);
    const ChartPoint bases[] = {{15, -20}, {15, -15}, {15, -10}};
    const ChartPoint tips[] = {{27, -27}, {27, -22}, {27, -17}};
    for (int k = 0; k < 3; ++k) {
        ExpectNear(b.lines[k + 1].a, bases[k], "barb base");
        ExpectNear(b.lines[k + 1].b, tips[k], "barb tip");
    }

    b = BarbGlyph(Geom(), 50, 1, Wind(2));
    ASSERT_EQ(b.lines.size(), 2u);
    ExpectNear(b.lines[1].a, {15, -6}, "half barb base");
    ExpectNear(b.lines[1].b, {20, -9}, "half barb tip");
}

TEST(BarbGlyph, ShaftPointsIntoTheWind)
{
    // From the east: 20.4 * 5/3 nm east of (50, 1) is (49.9967, 1.8815).
    const BarbShape b = BarbGlyph(Geom(), 50, 1, Wind(18, 90));
    ASSERT_FALSE(b.lines.empty());
    EXPECT_EQ(b.lines[0].b, (ChartPoint{29, 0}));
}

TEST(BarbGlyph, CalmMissingAndNodesThatGetNothing)
{
    // Calm: the green five-row dot only.
    BarbShape b = BarbGlyph(Geom(), 50, 1, Wind(0));
    ASSERT_TRUE(b.drawn);
    EXPECT_EQ(b.pen, BarbPen::Green);
    EXPECT_TRUE(b.lines.empty());
    EXPECT_EQ(b.dot, DotPixels({15, 0}, 5));
    EXPECT_EQ(BarbGlyph(Geom(), 50, 1, Wind(0.01)).pen, BarbPen::Green);

    // Masked wave direction (1e30) and masked wind: the dot, no shaft.
    BarbInput wave = Wind(15, 1.0e30);
    wave.hasWaveDirection = true;
    b = BarbGlyph(Geom(), 50, 1, wave);
    ASSERT_TRUE(b.drawn);
    EXPECT_EQ(b.pen, BarbPen::Blue);
    EXPECT_TRUE(b.lines.empty());
    EXPECT_EQ(b.dot, DotPixels({15, 0}, 3));
    for (const BarbInput& in : {Wind(1.9e30, 45), Wind(NAN, 45), Wind(10, NAN)}) {
        b = BarbGlyph(Geom(), 50, 1, in);
        EXPECT_TRUE(b.drawn);
        EXPECT_TRUE(b.lines.empty());
        EXPECT_EQ(b.dot.size(), 9u);
    }

    // A node at the chart centre gets nothing.
    EXPECT_FALSE(BarbGlyph(Geom(), 50, 0, Wind(20)).drawn);

    // A shaft across the date line is drawn like any other: 20.4 kn from the
    // east at scale 5 is 34 nm, 0.567 degrees, 13.6 px east of its node.
    ChartGeom g;
    g.centreLat = 0;
    g.centreLon = 170;
    g.scale = 5;
    b = BarbGlyph(g, 0, 179.9, Wind(18, 90));
    ASSERT_TRUE(b.drawn);
    ASSERT_FALSE(b.lines.empty());
    EXPECT_EQ(b.lines[0].a, (ChartPoint{237, 0}));
    EXPECT_NEAR(b.lines[0].b.x, 237 + 13.6, 1);
    EXPECT_EQ(b.lines[0].b.y, 0);
    EXPECT_EQ(b.dot, DotPixels({237, 0}, 3));

    // At the chart's edge (180 degrees from a centre on 0, 4320 px out) the
    // barb is drawn whole beside its node, its shaft past the edge.
    g.centreLon = 0;
    b = BarbGlyph(g, 0, 179.9, Wind(18, 90));
    ASSERT_EQ(b.lines.size(), 3u); // the shaft and two barbs
    for (const ChartLine& line : b.lines)
        for (const ChartPoint end : {line.a, line.b})
            EXPECT_NEAR(end.x, 4317 + 10, 20);
    EXPECT_EQ(b.lines[0].a, (ChartPoint{4317, 0}));
}

TEST(BarbGlyph, DotRowsStepUpAndLeft)
{
    const std::vector<ChartPoint> want = {{10, 20}, {11, 20}, {9, 20}, {9, 19}, {10, 19},
                                          {8, 19},  {8, 18},  {9, 18}, {7, 18}};
    EXPECT_EQ(DotPixels({10, 20}, 3), want);
}

namespace {

std::vector<BarbNode> Walk(const FieldLayout& grid, float scale)
{
    std::vector<BarbNode> nodes;
    BarbWalk(grid, scale, [&](const BarbNode& n) { nodes.push_back(n); });
    return nodes;
}

} // namespace

TEST(BarbWalk, ThinningCarriesTheColumnAccumulatorAcrossRows)
{
    // s = 5: both accumulators must exceed 0.5 degrees. Rows 0.3 apart are
    // drawn every second row; columns 0.2 apart every third, and the column
    // sum of the skipped row carries over, so column 0 is drawn (2.2 > 0.5).
    FieldLayout grid;
    grid.la1 = 50;
    grid.la2 = 47.3;
    grid.lo1 = -5;
    grid.lo2 = -3.2;
    grid.dj = 0.3;
    grid.di = 0.2;
    grid.ni = 10;
    grid.nj = 10;
    const std::vector<BarbNode> nodes = Walk(grid, 5);
    std::set<std::pair<int, int>> got;
    for (const BarbNode& n : nodes)
        got.insert({n.row, n.col});
    std::set<std::pair<int, int>> want;
    for (int row : {1, 3, 5, 7, 9})
        for (int col : {0, 3, 6, 9})
            want.insert({row, col});
    EXPECT_EQ(got, want);
    ASSERT_EQ(nodes.size(), 20u);
    // Rows run south (la1 > la2), columns east (lo2 > lo1).
    EXPECT_NEAR(nodes[0].lat, 49.7, 1e-9);
    EXPECT_NEAR(nodes[0].lon, -5, 1e-9);
    EXPECT_NEAR(nodes[1].lon, -4.4, 1e-9);
    EXPECT_NEAR(nodes.back().lat, 47.3, 1e-9);
}

TEST(BarbWalk, DirectionsOfTheWalk)
{
    struct Case {
        double lo1, lo2, la1, la2;
        double lon1, lat1; // second node of the first row, first node of the second row
    } cases[] = {
        {170, -170, 10, 20, 175, 15}, // across 180: east, and north
        {350, 10, 10, 0, -5, 5},      // 350 is -10: east, and south
        {0, 359.5, 0, 0, 5, 5},       // a global grid from 0 E: east
        {-10, -20, 0, 0, -5, 5},      // columns always run east
    };
    for (const Case& c : cases) {
        FieldLayout grid;
        grid.la1 = c.la1;
        grid.la2 = c.la2;
        grid.lo1 = c.lo1;
        grid.lo2 = c.lo2;
        grid.dj = 5;
        grid.di = 5;
        grid.ni = 5;
        grid.nj = 2;
        const std::vector<BarbNode> nodes = Walk(grid, 5); // every node drawn
        ASSERT_EQ(nodes.size(), 10u);
        EXPECT_DOUBLE_EQ(nodes[1].lon, c.lon1) << c.lo1;
        EXPECT_DOUBLE_EQ(nodes[5].lat, c.lat1) << c.lo1;
    }
}

TEST(BarbWalk, StaysInsideTheStoredGrid)
{
    // A 600 x 300 message keeps 500 columns; an 800-row message keeps 500
    // rows. Every node is read from a 500 x 500 array, so the sanitizer build
    // catches any read past it.
    auto data = std::make_unique<double[]>(kWaveDataSize * kWaveDataSize);
    struct Case {
        int ni, nj;
        size_t nodes;
    } cases[] = {{600, 300, 300u * 500}, {300, 800, 500u * 300}, {0, 300, 0}, {-5, 10, 0}};
    for (const Case& c : cases) {
        FieldLayout grid;
        grid.la1 = 60;
        grid.lo1 = -30;
        grid.la2 = 30;
        grid.lo2 = 30;
        grid.dj = 0.1;
        grid.di = 0.1;
        grid.ni = c.ni;
        grid.nj = c.nj;
        size_t count = 0;
        int maxRow = -1, maxCol = -1;
        double sum = 0;
        BarbWalk(grid, 0.5f, [&](const BarbNode& n) { // s/10 = 0.05: every node
            ++count;
            maxRow = std::max(maxRow, n.row);
            maxCol = std::max(maxCol, n.col);
            sum += data[static_cast<size_t>(n.row) * kWaveDataSize + n.col];
        });
        EXPECT_EQ(count, c.nodes) << c.ni << "x" << c.nj;
        EXPECT_LT(maxRow, kWaveDataSize);
        EXPECT_LT(maxCol, kWaveDataSize);
        EXPECT_EQ(sum, 0);
    }
}

TEST(WindOfComponents, SpeedInKnotsAndTheDirectionTheFlowComesFrom)
{
    struct Case {
        double u, v;
        bool wave;
        double speed, direction;
    } cases[] = {
        {0, -5, false, 9.7192, 0},  // from the north
        {5, 0, false, 9.7192, 270}, // blowing east: from the west
        {0, 5, false, 9.7192, 180},     {-5, 0, false, 9.7192, 90},
        {3, -4, false, 9.7192, 323.13},                      // from the north-west
        {-3, 4, false, 9.7192, 143.13}, {0, 0, false, 0, 0}, // calm
        {123.5, 0, true, 15, 123.5},                         // a wave direction holds its bearing
    };
    for (const Case& c : cases) {
        const NodeWind w = WindOfComponents(c.u, c.v, c.wave);
        EXPECT_NEAR(w.speed, c.speed, 1e-3) << c.u << "," << c.v;
        EXPECT_NEAR(w.direction, c.direction, 0.01) << c.u << "," << c.v;
    }
}
