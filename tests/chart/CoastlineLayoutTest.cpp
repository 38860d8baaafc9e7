// The coastline walk on small stores whose chart points are worked out by
// hand: at scale s one degree is 120 / s pixels (at latitude 0 in both
// directions), y growing southwards.
#include "CoastlineLayout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace chart;

namespace {

ChartGeom At(float scale)
{
    ChartGeom g;
    g.scale = scale; // centred on (0, 0)
    return g;
}

struct Case {
    const char* what;
    float scale;
    std::vector<CoastPoint> points;
    std::vector<CoastLine> lines;
    float centreLat = 0;
};

TEST(CoastlineLayoutTest, JoinsAndSkips)
{
    const Case cases[] = {
        {"one line in blue",
         5,
         {{0, 0, 'B', 'a'}, {1, 0, 'B', 'a'}, {1, 1, 'B', 'a'}},
         {{{0, 0}, {0, -24}, CoastPen::Blue}, {{0, -24}, {24, -24}, CoastPen::Blue}}},
        {"pixel differences of 150 or more are not joined",
         5,
         {{0, 0, 'B', 'a'}, {0, 6.25, 'B', 'a'}, {0, 6.125, 'B', 'a'}, {6.25, 6.125, 'B', 'a'}},
         {{{150, 0}, {147, 0}, CoastPen::Blue}}},
        {"a new code starts a new line; no closing at scale 1 or more",
         1,
         {{0, 0, 'B', 'a'}, {0, 1, 'B', 'a'}, {0, 0.5, 'A', 'b'}, {0.5, 0.5, 'A', 'b'}},
         {{{0, 0}, {120, 0}, CoastPen::Blue}, {{60, 0}, {60, -60}, CoastPen::DarkGreen}}},
        {"a line stored closed is drawn closed, and nothing more",
         0.5,
         {{0, 0, 'B', 'a'},
          {0, 0.1, 'B', 'a'},
          {0.1, 0.1, 'B', 'a'},
          {0, 0, 'B', 'a'},
          {1, 1, 'C', 'b'}},
         {{{0, 0}, {24, 0}, CoastPen::Blue},
          {{24, 0}, {24, -24}, CoastPen::Blue},
          {{24, -24}, {0, 0}, CoastPen::Blue}}},
        {"an open line is not closed: no chord from its end to its start",
         0.5,
         {{0, 0, 'B', 'a'}, {0, 0.1, 'B', 'a'}, {0.1, 0.1, 'B', 'a'}, {1, 1, 'C', 'b'}},
         {{{0, 0}, {24, 0}, CoastPen::Blue}, {{24, 0}, {24, -24}, CoastPen::Blue}}},
        {"nor is a line whose start lies beyond the reach",
         0.5,
         {{0, 10.5, 'B', 'a'},
          {0, 0.1, 'B', 'a'},
          {0.1, 0.1, 'B', 'a'},
          {0, 0, 'B', 'a'},
          {0, 10.5, 'B', 'a'},
          {1, 1, 'C', 'b'}},
         {{{24, 0}, {24, -24}, CoastPen::Blue}, {{24, -24}, {0, 0}, CoastPen::Blue}}},
        {"another kind keeps the pen; none set before it",
         5,
         {{0, 0, 'Z', 'a'}, {1, 0, 'Z', 'a'}, {2, 0, 'A', 'a'}, {3, 0, '?', 'a'}},
         {{{0, 0}, {0, -24}, CoastPen::Unchanged},
          {{0, -24}, {0, -48}, CoastPen::DarkGreen},
          {{0, -48}, {0, -72}, CoastPen::DarkGreen}}},
        {"below scale 2 points beyond 20 s degrees are skipped",
         1,
         {{0, 0, 'B', 'a'}, {20.5, 0, 'B', 'a'}, {0, 20.5, 'B', 'a'}, {0.5, 0, 'B', 'a'}},
         {{{0, 0}, {0, -60}, CoastPen::Blue}}},
        // The chart's edge, opposite the centre on 0, lies at 180 * 24 px.
        {"a line across the chart's edge comes in its two pieces, one at each edge",
         5,
         {{0, 179.5, 'A', 'a'}, {0, -179.5, 'A', 'a'}},
         {{{4308, 0}, {4320, 0}, CoastPen::DarkGreen},
          {{-4320, 0}, {-4308, 0}, CoastPen::DarkGreen}}},
        // At 80 N and scale 75 the whole world is 100 px wide: the two
        // points lie 98 px apart, nearer than 150, yet half a degree from
        // the edge each.
        {"near the pole at the widest zoom, too, nothing is drawn across the chart",
         75,
         {{80, 179, 'A', 'a'}, {80, -179, 'A', 'a'}},
         {{{49, 0}, {50, 0}, CoastPen::DarkGreen}, {{-50, 0}, {-49, 0}, CoastPen::DarkGreen}},
         80},
    };
    for (const Case& c : cases) {
        ChartGeom g = At(c.scale);
        g.centreLat = c.centreLat;
        const std::vector<CoastLine> got =
            CoastlineLayout(g, c.points.data(), static_cast<int>(c.points.size()), c.centreLat, 0);
        ASSERT_EQ(got.size(), c.lines.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].a, c.lines[i].a) << c.what << " line " << i;
            EXPECT_EQ(got[i].b, c.lines[i].b) << c.what << " line " << i;
            EXPECT_EQ(got[i].pen, c.lines[i].pen) << c.what << " line " << i;
        }
    }
}

TEST(CoastlineLayoutTest, LinesAcrossTheDateLineAreNearTheirCentre)
{
    // A chart on 179 E at scale 1 (120 px a degree on the equator) with the
    // own vessel on 179.5 E: a coast from 179.5 E to 179.5 W lies within the
    // reach and is drawn 120 px long; a point 179.5 degrees the other way
    // round is beyond it.
    ChartGeom g = At(1);
    g.centreLon = 179;
    const std::vector<CoastPoint> points = {
        {0, 179.5, 'A', 'a'}, {0, -179.5, 'A', 'a'}, {0, -0.5, 'A', 'a'}};
    const std::vector<CoastLine> got = CoastlineLayout(g, points.data(), 3, 0, 179.5);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].a, (ChartPoint{60, 0}));
    EXPECT_EQ(got[0].b, (ChartPoint{180, 0}));
}

TEST(CoastlineLayoutTest, VisibleBoxKeepsTheLinesThatTouchIt)
{
    // Three lines eastwards along the equator at scale 5: 0..24, 24..48 and
    // 48..72 px. A box from x 30 to 40 holds only the middle one; the walk
    // still joins across the points outside it.
    const std::vector<CoastPoint> points = {
        {0, 0, 'B', 'a'}, {0, 1, 'B', 'a'}, {0, 2, 'B', 'a'}, {0, 3, 'B', 'a'}};
    const ChartBox box{30, -5, 40, 5};
    const std::vector<CoastLine> got = CoastlineLayout(At(5), points.data(), 4, 0, 0, &box);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].a, (ChartPoint{24, 0}));
    EXPECT_EQ(got[0].b, (ChartPoint{48, 0}));
    // A box one pixel past the end of the last line still takes it (the pen's
    // width).
    const ChartBox edge{73, -5, 90, 5};
    EXPECT_EQ(CoastlineLayout(At(5), points.data(), 4, 0, 0, &edge).size(), 1u);
}

} // namespace
