// Dead reckoning of the own vessel and of the AIS targets for one tick, and
// the close-approach test between the predictions. Distances are worked out
// by hand: one nautical mile is one minute of latitude, 10000 table units.
#include "AisTargets.h"
#include "AisTracking.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using chart::ChartGeom;
using chart::ChartPoint;

const wxDateTime kNow(1, wxDateTime::Jan, 2026, 12, 0, 0);

ChartGeom Geom(float scale)
{
    ChartGeom g;
    g.centreLat = 0;
    g.centreLon = 0;
    g.scale = scale;
    return g;
}

CAIS::AISLog Target(int mmsi, int lat, int lon, int sog, int cog, int ageSeconds,
                    const char* name = "")
{
    return MakeTarget(mmsi, name, lat, lon, sog, cog, kNow - wxTimeSpan::Seconds(ageSeconds));
}

} // namespace

TEST(AisTracking, OwnVesselRunsAlongItsCourseForFourMinutesATick)
{
    struct Case {
        double speed, course;
        int ticks;
        double predLat, predLon;
        bool drawn;
        TrackPen pen;
    };
    // From (0, 0); scale 5 is 24 px a degree.
    const Case cases[] = {
        {15, 90, 15, 0, 0.25, true, TrackPen::Red},    // 15 nm east: a quarter degree
        {0.05, 0, 15, 0, 0, false, TrackPen::Blue},    // not moving: stays
        {8, 0, 15, 8 / 60.0, 0, true, TrackPen::Blue}, // 8 nm north
        {8.1, 0, 15, 8.1 / 60.0, 0, true, TrackPen::Magenta},
        {14, 0, 15, 14 / 60.0, 0, true, TrackPen::Magenta},
        {14.1, 0, 15, 14.1 / 60.0, 0, true, TrackPen::Red},
        {60, 180, 1, -4 / 60.0, 0, true, TrackPen::Red},   // one tick: 4 nm
        {650, 0, 15, 650 / 60.0, 0, false, TrackPen::Red}, // 650 nm: too long to draw
        {0.1, 0, 1, 0.1 / 900, 0, false, TrackPen::Blue},  // ends on the chart centre pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " kn " << c.course << " deg " << c.ticks);
        const OwnRun run = AdvanceOwnVessel(Geom(5), 0, 0, c.course, c.speed, c.ticks);
        EXPECT_NEAR(c.predLat, run.predLat, 1e-4);
        EXPECT_NEAR(c.predLon, run.predLon, 1e-4);
        EXPECT_EQ(c.drawn, run.drawLine);
        EXPECT_EQ(ChartPoint{}, run.line.a);
        if (c.drawn) {
            EXPECT_EQ(c.pen, run.pen);
            EXPECT_EQ(Geom(5).PosToXY(run.predLat, run.predLon), run.line.b);
        }
    }
}

TEST(AisTracking, RunsAcrossTheDateLineAreShortLines)
{
    // 12 kn for 15 ticks runs 12 nm: 0.2 degrees of longitude on the equator,
    // from 179.9 E to 179.9 W or back: 4.8 px at scale 5, 48 px at scale 0.5.
    struct Case {
        double lon, course;
        float scale;
        double predLon;
        int length;
    } cases[] = {
        {179.9, 90, 5, -179.9, 5},
        {-179.9, 270, 5, 179.9, 5},
        {179.9, 90, 0.5f, -179.9, 48},
        {-179.9, 270, 0.5f, 179.9, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lon << " " << c.scale);
        const ChartGeom geom = chart::ChartCentre(0, c.lon, c.scale);
        const OwnRun own = AdvanceOwnVessel(geom, 0, c.lon, c.course, 12, 15);
        EXPECT_NEAR(c.predLon, own.predLon, 1e-4);
        ASSERT_TRUE(own.drawLine);
        EXPECT_NEAR(own.line.b.x - own.line.a.x, c.course == 90 ? c.length : -c.length, 1);
        EXPECT_EQ(own.line.b.y, own.line.a.y);

        // An AIS target on the same run, 0.01 degrees north.
        const CAIS::AISLog table[] = {Target(1, 6000, static_cast<int>(c.lon * 600000), 120,
                                             static_cast<int>(c.course * 10), 0),
                                      CAIS::AISLog{}};
        const TargetRuns r =
            AdvanceTargets(geom, table, 2, own.predLat, own.predLon, 0, c.lon, 15, kNow);
        ASSERT_EQ(1u, r.runs.size());
        EXPECT_NEAR(r.runs[0].line.b.x - r.runs[0].line.a.x, own.line.b.x - own.line.a.x, 1);
    }
}

TEST(AisTracking, RunsAcrossTheChartsEdgeAreLeftOut)
{
    // A chart on 50 N 0 E at scale 50 (2x) shows the whole world, its edges
    // on 180 degrees; a run over 180 there would be drawn across the chart.
    const ChartGeom geom = chart::ChartCentre(50, 0.5, 50);
    for (const double lon : {179.9, -179.9}) {
        SCOPED_TRACE(lon);
        const double course = lon > 0 ? 90 : 270;
        const OwnRun own = AdvanceOwnVessel(geom, 50, lon, course, 12, 15);
        EXPECT_LT(own.predLon * lon, 0) << "over 180";
        EXPECT_FALSE(own.drawLine);
        const CAIS::AISLog table[] = {Target(1, 50 * 600000, static_cast<int>(lon * 600000), 120,
                                             static_cast<int>(course * 10), 0),
                                      CAIS::AISLog{}};
        const TargetRuns r =
            AdvanceTargets(geom, table, 2, own.predLat, own.predLon, 50, lon, 15, kNow);
        ASSERT_EQ(1u, r.runs.size());
        EXPECT_FALSE(r.runs[0].drawLine);
        // Short of the edge the run is drawn.
        EXPECT_TRUE(AdvanceOwnVessel(geom, 50, lon, 360 - course, 12, 15).drawLine);
    }
}

TEST(AisTracking, CloseApproachIsTestedBetweenThePredictions)
{
    struct Case {
        const char* what;
        CAIS::AISLog target;
        double ownSpeed; // own course north
        bool run, close;
        TrackPen pen;
    };
    // One tick: 0.1 kn runs 0.00667 nm, 9 kn 0.6 nm, own 6 kn 0.4 nm.
    const Case cases[] = {
        {"predicted 0.490 nm away", Target(1, 4833, 0, 1, 0, 0), 0, true, true, TrackPen::Blue},
        {"predicted 0.510 nm away", Target(2, 5033, 0, 1, 0, 0), 0, true, false, TrackPen::Blue},
        {"0.6 nm away, closing at 9 kn", Target(3, 6000, 0, 90, 1800, 0), 0, true, true,
         TrackPen::Magenta},
        {"0.85 nm from the own vessel, which runs 0.4 nm towards it", Target(4, 8500, 0, 1, 0, 0),
         6, true, true, TrackPen::Blue},
        {"fast and far", Target(5, 600000, 0, 141, 900, 0), 0, true, false, TrackPen::Red},
        {"not moving, on top of the own vessel", Target(6, 0, 0, 0, 0, 0), 0, false, false,
         TrackPen::Blue},
        {"speed not available", Target(7, 100, 0, 1023, 0, 0), 0, false, false, TrackPen::Blue},
        {"course not available", Target(8, 100, 0, 50, 3600, 0), 0, false, false, TrackPen::Blue},
        {"position not available", Target(9, 91 * 600000, 181 * 600000, 50, 0, 0), 0, false, false,
         TrackPen::Blue},
        {"heard 5 min 59 s ago", Target(10, 4833, 0, 1, 0, 5 * 60 + 59), 0, true, true,
         TrackPen::Blue},
        {"heard 6 min ago", Target(11, 4833, 0, 1, 0, 6 * 60), 0, false, false, TrackPen::Blue},
        {"base station heard 2 h ago", Target(12, 0, 0, 0, 0, 7200, "Base Station"), 0, false,
         false, TrackPen::Blue},
    };
    // Scale 0.01: 200 px a nautical mile, so the points are apart.
    const ChartGeom geom = Geom(0.01f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OwnRun own = AdvanceOwnVessel(geom, 0, 0, 0, c.ownSpeed, 1);
        const CAIS::AISLog table[] = {c.target, CAIS::AISLog{}};
        const TargetRuns r =
            AdvanceTargets(geom, table, 2, own.predLat, own.predLon, 0, 0, 1, kNow);
        ASSERT_EQ(c.run ? 1u : 0u, r.runs.size());
        EXPECT_EQ(c.close, r.anyClose);
        if (!c.run)
            continue;
        const TargetRun& run = r.runs[0];
        EXPECT_EQ(c.close, run.closeApproach);
        EXPECT_EQ(c.pen, run.pen);
        // The line runs from the target to its own prediction, and the own
        // vessel is marked where it is now, not where it is predicted.
        EXPECT_EQ(geom.PosToXY(c.target.lat / 600000.0f, c.target.lon / 600000.0f), run.line.a);
        EXPECT_EQ(run.predicted, run.line.b);
        EXPECT_EQ(ChartPoint{}, r.ownMark);
    }
}

TEST(AisTracking, TargetsAfterTheFirstFreeSlotAreNotRead)
{
    const CAIS::AISLog table[] = {Target(1, 4833, 0, 10, 0, 0), CAIS::AISLog{},
                                  Target(3, 4833, 0, 10, 0, 0)};
    const TargetRuns r = AdvanceTargets(Geom(5), table, 3, 0, 0, 0, 0, 1, kNow);
    ASSERT_EQ(1u, r.runs.size());
    EXPECT_EQ(0, r.runs[0].slot);
}

TEST(AisTracking, AgesCountWholeMinutesAndBaseStationsAlwaysCount)
{
    EXPECT_TRUE(AisTrackedNow(Target(1, 0, 0, 0, 0, 5 * 60 + 59), kNow));
    EXPECT_FALSE(AisTrackedNow(Target(1, 0, 0, 0, 0, 6 * 60), kNow));
    EXPECT_TRUE(AisTrackedNow(Target(1, 0, 0, 0, 0, 99999, "Base Station"), kNow));
}
