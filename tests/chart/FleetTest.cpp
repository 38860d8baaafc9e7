// The fleet layer's numbers: latest report per vessel against the pairwise
// rule, history, colours, speed lines and the boats a click hits.
#include "Fleet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace chart;

namespace {

// The rule as the layer states it, checked pair by pair: report k is drawn
// unless a report of the same name has a later time, or one at a higher
// index the same time. Drawing order: k from the last report down. Its
// history: every other report of the name, later times first, equal times
// in index order.
std::vector<FleetVessel> PairwiseVessels(const std::vector<FleetReportKey>& r)
{
    const int n = static_cast<int>(r.size());
    std::vector<FleetVessel> vessels;
    for (int k = n - 1; k >= 0; --k) {
        bool latest = true;
        for (int j = 0; j < n && latest; ++j)
            if (r[j].name == r[k].name &&
                (r[j].time > r[k].time || (j > k && r[j].time == r[k].time)))
                latest = false;
        if (!latest)
            continue;
        FleetVessel v{k, {}};
        for (int m = 0; m < n; ++m)
            if (m != k && r[m].name == r[k].name)
                v.history.push_back(m);
        std::sort(v.history.begin(), v.history.end(), [&](int a, int b) {
            return r[a].time != r[b].time ? r[a].time > r[b].time : a < b;
        });
        vessels.push_back(v);
    }
    return vessels;
}

} // namespace

namespace chart {
bool operator==(const FleetVessel& a, const FleetVessel& b)
{
    return a.latest == b.latest && a.history == b.history;
}
} // namespace chart

TEST(Fleet, LatestReportOfEachVessel)
{
    const std::vector<FleetReportKey> reports = {
        {"A", 10}, {"B", 10}, {"A", 20}, {"A", 20}, {"C", 5}, {"B", 0}, {"", 3}, {"A ", 1},
    };
    // A: two reports at the latest time, the higher index wins, and the rest
    // are its history from the latest time back; B: its later report comes
    // first in the file, the one after it is history; names differing by a
    // blank are two vessels; an empty name is a vessel too.
    const std::vector<FleetVessel> expected = {{7, {}}, {6, {}}, {4, {}}, {3, {2, 0}}, {1, {5}}};
    EXPECT_EQ(FleetVessels(reports), expected);
    EXPECT_TRUE(FleetVessels({}).empty());

    // A file in time order, as the upload writes it: the last report is the
    // position and the ones before it, newest first, its track.
    EXPECT_EQ(FleetVessels({{"S", 1}, {"T", 1}, {"S", 2}, {"S", 3}, {"T", 2}}),
              (std::vector<FleetVessel>{{4, {1}}, {3, {2, 0}}}));
}

TEST(Fleet, SameVesselsAsThePairwiseRule)
{
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        const int n = 1 + static_cast<int>(random() % 300);
        const int names = 1 + static_cast<int>(random() % 20);
        std::vector<FleetReportKey> reports(n);
        for (FleetReportKey& r : reports) {
            r.name = "V" + std::to_string(random() % names);
            r.time = static_cast<long long>(random() % 8); // many equal times
        }
        ASSERT_EQ(FleetVessels(reports), PairwiseVessels(reports)) << "round " << round;
    }
}

TEST(Fleet, ColoursAndSpeedLines)
{
    EXPECT_EQ(FleetColour(0), (Rgb{202, 2, 187}));
    EXPECT_EQ(FleetColour(8), (Rgb{255, 0, 0}));
    EXPECT_EQ(FleetColour(16), (Rgb{0, 128, 64}));
    EXPECT_EQ(FleetColour(17), kBlack); // the eighteenth vessel and later
    EXPECT_EQ(FleetColour(400), kBlack);
    EXPECT_EQ(FleetColour(-1), kBlack);

    struct Case {
        double speed;
        SpeedLinePen pen;
    } cases[] = {
        {0, SpeedLinePen::None},    {0.05, SpeedLinePen::None},
        {0.06, SpeedLinePen::Blue}, {5.99, SpeedLinePen::Blue},
        {6, SpeedLinePen::Magenta}, {7.99, SpeedLinePen::Magenta},
        {8, SpeedLinePen::Red},     {std::nan(""), SpeedLinePen::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeedLineColour(c.speed), c.pen) << c.speed;

    // 12 pixels a knot along the course, at every scale.
    for (float scale : {1.0f, 5.0f}) {
        ChartGeom g;
        g.scale = scale;
        ChartSegment line;
        ASSERT_TRUE(SpeedLine(g, 0, 0, 90, 10, &line));
        ASSERT_EQ(line.count, 1);
        EXPECT_EQ(line.pieces[0].a, (ChartPoint{0, 0}));
        EXPECT_NEAR(line.pieces[0].b.x, 120, 1);
        EXPECT_NEAR(line.pieces[0].b.y, 0, 1);
        ASSERT_TRUE(SpeedLine(g, 0, 0, 0, 5, &line));
        EXPECT_NEAR(line.pieces[0].b.x, 0, 1);
        EXPECT_NEAR(line.pieces[0].b.y, -60, 1);
        EXPECT_FALSE(SpeedLine(g, 0, 0, 45, 0, &line)); // ends on the point (0, 0)
    }
    // A vessel just west of the chart's edge heading east: its line goes on
    // from the other edge, not back across the chart.
    ChartGeom g;
    g.scale = 5; // the edges at -+180 * 24 px
    ChartSegment line;
    ASSERT_TRUE(SpeedLine(g, 0, 179.8, 90, 10, &line));
    ASSERT_EQ(line.count, 2);
    EXPECT_EQ(line.pieces[0].b, (ChartPoint{4320, 0}));
    EXPECT_EQ(line.pieces[1].a, (ChartPoint{-4320, 0}));
    EXPECT_NEAR(line.pieces[1].b.x, 4315 + 120 - 8640, 1);
}

TEST(Fleet, BoatsHitByAClick)
{
    const std::vector<FleetReportKey> reports = {{"A", 1}, {"A", 2}, {"", 3}, {"B", 4},
                                                 {"C", 5}, {"D", 6}, {"E", 7}};
    const std::vector<ChartPoint> points = {{0, 0},  {5, 5},        {1, 1}, {9, -9},
                                            {10, 0}, kBoatNotDrawn, {-3, 2}};
    // Same boat twice: one message; no name: none; 10 pixels off: outside.
    EXPECT_EQ(BoatHits(points, reports, {0, 0}), (std::vector<int>{0, 3, 6}));
    EXPECT_TRUE(BoatHits(points, reports, {200, 200}).empty());

    // Six messages at the most.
    std::vector<FleetReportKey> many;
    for (int i = 0; i < 8; ++i)
        many.push_back({std::string(1, static_cast<char>('P' + i)), i});
    EXPECT_EQ(BoatHits(std::vector<ChartPoint>(8, ChartPoint{2, 2}), many, {0, 0}),
              (std::vector<int>{0, 1, 2, 3, 4, 5}));
}
