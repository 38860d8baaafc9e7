#include "VesselTrack.h"

#include <gtest/gtest.h>

using namespace chart;

TEST(VesselTrack, JumpsAreSkippedAndTheTrackGoesOnFromTheLastAcceptedPoint)
{
    // Scale 5 at the equator: 24 px per degree; the limit is 200/5 = 40 px.
    ChartGeom g;
    g.centreLat = 0;
    g.centreLon = 0;
    g.scale = 5;
    const double lat[] = {0, 1, 3, 1.5, 1.5, 0};
    const double lon[] = {0, 0, 0, 1, 2.7, 2.7};
    // (0,0) -> (0,-24) joined; (0,-72) is 48 px away: skipped; (24,-36) joined
    // to (0,-24); (64,-36) is 40 px away, not strictly within: skipped;
    // (64,0) is 40 px right of (24,-36): skipped as well.
    const std::vector<ChartLine> lines = TrackLines(g, lat, lon, 6);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].a, (ChartPoint{0, 0}));
    EXPECT_EQ(lines[0].b, (ChartPoint{0, -24}));
    EXPECT_EQ(lines[1].a, (ChartPoint{0, -24}));
    EXPECT_EQ(lines[1].b, (ChartPoint{24, -36}));
    EXPECT_TRUE(TrackLines(g, lat, lon, 1).empty());
    EXPECT_TRUE(TrackLines(g, lat, lon, 0).empty());
}

TEST(VesselTrack, ATrackOverTheChartsEdgeGoesOnFromTheOtherEdge)
{
    // Centred on 0 at scale 5 the chart's edges lie on 180 degrees, 4320 px
    // out. A track sailing east over 180 is drawn in two pieces that meet
    // the edges, and goes on from there; it never runs across the chart.
    ChartGeom g;
    g.scale = 5;
    const double lat[] = {0, 0, 0};
    const double lon[] = {179.5, -179.5, -179};
    const std::vector<ChartLine> lines = TrackLines(g, lat, lon, 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].a, (ChartPoint{4308, 0}));
    EXPECT_EQ(lines[0].b, (ChartPoint{4320, 0}));
    EXPECT_EQ(lines[1].a, (ChartPoint{-4320, 0}));
    EXPECT_EQ(lines[1].b, (ChartPoint{-4308, 0}));
    EXPECT_EQ(lines[2].a, (ChartPoint{-4308, 0}));
    EXPECT_EQ(lines[2].b, (ChartPoint{-4296, 0}));
}

TEST(VesselTrack, DeadReckoningUsesWholeMinutesAsAFractionOfAnHour)
{
    double lat2, lon2;
    // 6 kn for 90 min 59 s: 90 whole minutes, 9 nm due north.
    ASSERT_TRUE(DeadReckonedPosition(10, 20, 0, 6, 90 * 60 + 59, &lat2, &lon2));
    EXPECT_NEAR(lat2, 10.15, 1e-9);
    EXPECT_NEAR(lon2, 20, 1e-9);
    // Less than a minute ahead: still drawn, at the own position.
    ASSERT_TRUE(DeadReckonedPosition(10, 20, 0, 6, 30, &lat2, &lon2));
    EXPECT_NEAR(lat2, 10, 1e-9);
    EXPECT_FALSE(DeadReckonedPosition(10, 20, 0, 6, 0, &lat2, &lon2));
    EXPECT_FALSE(DeadReckonedPosition(10, 20, 0, 6, -3600, &lat2, &lon2));
}
