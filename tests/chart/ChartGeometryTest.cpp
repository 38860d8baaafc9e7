#include "ChartGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using namespace chart;

namespace {

ChartGeom Geom(float lat, float lon, float scale)
{
    ChartGeom g;
    g.centreLat = lat;
    g.centreLon = lon;
    g.scale = scale;
    return g;
}

// Angular difference of two longitudes, -180..180.
double LonDiff(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return d;
}

} // namespace

TEST(ChartGeometry, PosToXYTakesTheLongitudeNearestTheCentreOnEitherSide)
{
    // At centre latitude 0 and scale 5 one degree of longitude is 24 pixels.
    struct Case {
        float centreLon, lon;
        int x;
    } cases[] = {
        {10, 195, -175 * 24},  // beyond centre + 180: wrapped west
        {10, 189, 179 * 24},   // within: not wrapped
        {-10, -195, 175 * 24}, // beyond centre - 180: wrapped east
        {0, 185, -175 * 24},   // either way round, whatever the centre's sign
        {0, -185, 175 * 24},   //
        {179, -179.5f, 36},    // east of the date line from a centre west of it
        {-179, 179.5f, -36},   // and the other way round
        {179, -179.9f, 26},    // 1.1 degrees
        {179, 540, 24},        // more than one turn away
        {-170, 10, 180 * 24},  // exactly opposite: kept as it is
        {170, -10, -180 * 24}, //
    };
    for (const Case& c : cases) {
        const ChartPoint p = Geom(0, c.centreLon, 5).PosToXY(0, c.lon);
        EXPECT_EQ(p.x, c.x) << c.centreLon << " " << c.lon;
        EXPECT_EQ(p.y, 0);
    }
    EXPECT_DOUBLE_EQ(NearestLongitude(-179.9, 179.5), 180.1);
    EXPECT_DOUBLE_EQ(NearestLongitude(179.9, -179.5), -180.1);
    EXPECT_DOUBLE_EQ(NearestLongitude(-1085, 0), -5);
    // One turn away: exactly lon -+ 360, not the difference taken and added back.
    const struct {
        double lon, centreLon;
    } oneTurn[] = {
        {152.59291, -171.2179}, {104.275, -100.21}, {-129.35, 98.36}, {163.512, -154.73}};
    for (const auto& c : oneTurn) {
        const double expected = c.lon > c.centreLon ? c.lon - 360 : c.lon + 360;
        EXPECT_EQ(NearestLongitude(c.lon, c.centreLon), expected) << c.lon << " " << c.centreLon;
    }
    // Exactly opposite, however many turns away: on its own side.
    EXPECT_EQ(NearestLongitude(900, 0), 180);
    EXPECT_EQ(NearestLongitude(-890, 10), -170);
    EXPECT_TRUE(std::isnan(NearestLongitude(NAN, 0)));
}

TEST(ChartGeometry, LineBetweenTwoPositionsGoesTheShortWayAndSplitsAtTheChartsEdge)
{
    // Scale 5 on the equator: 24 px a degree, the chart's edges (the
    // meridian opposite the centre) at x = -+180 * 24 = -+4320 from a
    // centre on 0, at -170 (190) from a centre on 10.
    struct Position {
        float lat, lon;
    };
    struct Case {
        float centreLon;
        Position from, to;
        bool crossesEdge;
        std::vector<ChartLine> pieces;
    } const cases[] = {
        // Within the chart, and half the world long: still the short way.
        {0, {0, 10}, {1, 20}, false, {{{240, 0}, {480, -24}}}},
        {0, {0, 0}, {0, 180}, false, {{{0, 0}, {4320, 0}}}},
        // East across 180; west across it, meeting the edge half way up.
        {0, {0, 170}, {0, -170}, true, {{{4080, 0}, {4320, 0}}, {{-4320, 0}, {-4080, 0}}}},
        {0, {0, -170}, {2, 170}, true, {{{-4080, 0}, {-4320, -24}}, {{4320, -24}, {4080, -48}}}},
        // Across the edge of a chart centred off Greenwich.
        {10, {0, -175}, {0, -165}, true, {{{4200, 0}, {4320, 0}}, {{-4320, 0}, {-4200, 0}}}},
        // From a point on the edge: one piece, on the other side.
        {0, {0, 180}, {0, -179}, true, {{{-4320, 0}, {-4296, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from.lon << " to " << c.to.lon << " on a chart of " << c.centreLon);
        const ChartGeom g = Geom(0, c.centreLon, 5);
        const ChartSegment s = g.Segment(c.from.lat, c.from.lon, c.to.lat, c.to.lon);
        EXPECT_EQ(s.crossesEdge, c.crossesEdge);
        // The whole line runs the short way from the first end.
        EXPECT_EQ(s.whole.a, g.PosToXY(c.from.lat, c.from.lon));
        EXPECT_LE(std::abs(s.whole.b.x - s.whole.a.x), 4320);
        ASSERT_EQ(static_cast<size_t>(s.count), c.pieces.size());
        for (int i = 0; i < s.count; ++i) {
            EXPECT_EQ(s.pieces[i].a, c.pieces[i].a) << i;
            EXPECT_EQ(s.pieces[i].b, c.pieces[i].b) << i;
        }
    }
}

TEST(ChartGeometry, OneDegreeNorthAtScale5Is24PixelsUp)
{
    const ChartGeom g = Geom(50, -3, 5);
    EXPECT_EQ(g.PosToXY(51, -3), (ChartPoint{0, -24}));
    float lat, lon;
    g.PixToPos({0, -24}, &lat, &lon);
    EXPECT_EQ(lat, 51.0f);
    EXPECT_EQ(lon, -3.0f);
}

TEST(ChartGeometry, PixToPosClampsLatitudeTo88)
{
    const ChartGeom g = Geom(50, 0, 5);
    float lat, lon;
    g.PixToPos({0, -100 * 24}, &lat, &lon); // 100 degrees north of the centre
    EXPECT_EQ(lat, 88.0f);
    g.PixToPos({0, 140 * 24}, &lat, &lon); // 140 degrees south
    EXPECT_EQ(lat, -88.0f);
}

TEST(ChartGeometry, LongitudeScaleUsesTheTruncatedCentreLatitude)
{
    // Centre 50.9 at scale 0.5: one degree east is 240*cos(50 deg) = 154.27 px
    // (cos(50.9 deg) would give 151).
    const ChartGeom g = Geom(50.9f, 7, 0.5f);
    EXPECT_EQ(g.PosToXY(50.9f, 8).x, 154);
    float lat, lon;
    g.PixToPos({154, 0}, &lat, &lon);
    EXPECT_NEAR(lon, 7.998257, 1e-4); // 7 + 0.5 * (154/120) / cos(50 deg)
    EXPECT_EQ(lat, 50.9f);
}

TEST(ChartGeometry, CentreAtOrBeyondThePoleStaysFinite)
{
    // The cosine latitude is held at +-89: at 90 the cosine of the 6-digit
    // radian factor would be slightly negative and flip every longitude.
    for (float centre : {90.0f, 89.5f, -90.0f, 95.0f}) {
        const ChartGeom g = Geom(centre, 0, 5);
        float lat, lon;
        g.PixToPos({100, 0}, &lat, &lon);
        // 5 * (100/120) / cos(0.0174533 * 89) = 238.754 degrees east, i.e. 121.246 west.
        EXPECT_NEAR(lon, -121.246, 0.001) << centre;
        const ChartPoint p = g.PosToXY(centre, 10);
        EXPECT_EQ(p.x, 4) << centre; // 20*60*cos(89 deg)/5 = 4.19
    }
    EXPECT_EQ(CosineLatitude(-33.7f), -33);
    EXPECT_EQ(CosineLatitude(NAN), 0);
}

TEST(ChartGeometry, NonFinitePositionsLandFarOffTheChart)
{
    const ChartGeom g = Geom(50, 0, 5);
    const ChartPoint far{kFarOffChart, kFarOffChart};
    EXPECT_EQ(g.PosToXY(NAN, 0), far);
    EXPECT_EQ(g.PosToXY(0, NAN), far);
    EXPECT_EQ(g.PosToXY(INFINITY, 0), far);
    // Finite but huge offsets are held far off as well, so differences of
    // chart points cannot overflow.
    const ChartPoint p = Geom(0, 0, 1e-6f).PosToXY(0, 100);
    EXPECT_EQ(p.x, kFarOffChart);
}

TEST(ChartGeometry, RoundTripStaysWithinOnePixel)
{
    struct Case {
        float lat, lon, scale;
        int xSpan, ySpan;
    } cases[] = {
        {50.9f, -3.4f, 0.5f, 800, 600}, {50, 10, 5, 800, 600},
        {-33, 120, 5, 800, 600},        // within 180 degrees of the centre: no wrap
        {-17, 179, 5, 800, 600},        // across the date line on the east
        {-17, -179.5f, 0.5f, 800, 600}, // and on the west
        {10, -60, 50, 250, 100},
    };
    for (const Case& c : cases) {
        const ChartGeom g = Geom(c.lat, c.lon, c.scale);
        for (int x = -c.xSpan; x <= c.xSpan; x += 37) {
            for (int y = -c.ySpan; y <= c.ySpan; y += 29) {
                float lat, lon;
                g.PixToPos({x, y}, &lat, &lon);
                ASSERT_TRUE(lon >= -180 && lon <= 180) << lon;
                const ChartPoint q = g.PosToXY(lat, lon);
                ASSERT_LE(std::abs(q.x - x), 1) << c.scale << " " << x << "," << y;
                ASSERT_LE(std::abs(q.y - y), 1) << c.scale << " " << x << "," << y;
            }
        }
    }
}

TEST(ChartGeometry, RasterAxesAreBitIdenticalToPixToPos)
{
    for (const auto& centre : {std::pair<float, float>{50, -3}, {-33, 151}, {85, 179}}) {
        const RasterAxes axes = RasterSampleAxes(centre.first, centre.second);
        const ChartGeom g = Geom(centre.first, centre.second, 5);
        ASSERT_EQ(axes.lat.size(), 1200u);
        ASSERT_EQ(axes.lon.size(), 1600u);
        for (int y = 0; y < 1200; y += 7) {
            for (int x = 0; x < 1600; ++x) {
                float lat, lon;
                g.PixToPos({x - 800, y - 600}, &lat, &lon);
                ASSERT_EQ(std::memcmp(&lat, &axes.lat[y], sizeof lat), 0) << x << "," << y;
                ASSERT_EQ(std::memcmp(&lon, &axes.lon[x], sizeof lon), 0) << x << "," << y;
            }
        }
        for (float lon : axes.lon)
            ASSERT_TRUE(lon >= -180 && lon <= 180) << lon;
    }
}

TEST(ChartGeometry, ChartCentreAndMeridianSpacing)
{
    ChartGeom g = ChartCentre(50.9, -10.5, 5);
    EXPECT_EQ(g.centreLat, 50.0f);
    EXPECT_EQ(g.centreLon, -10.0f);
    g = ChartCentre(50.9, -10.5, 0.5f);
    EXPECT_EQ(g.centreLat, 50.9f);
    EXPECT_EQ(g.centreLon, -10.5f);
    EXPECT_EQ(MeridianSpacing(50.9), 77); // 120*cos(50 deg) = 77.1
    EXPECT_EQ(MeridianSpacing(0), 120);
    EXPECT_EQ(MeridianSpacing(90), 2); // held at 89 degrees
}

TEST(ChartGeometry, NormaliseLongitude)
{
    struct Case {
        double in, out;
    } cases[] = {{0, 0},      {180, 180}, {-180, -180}, {190, -170},
                 {-190, 170}, {306, -54}, {725, 5},     {-1085, -5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NormaliseLongitude(c.in), c.out) << c.in;
}

TEST(GreatCircle, CourseAndDistance)
{
    struct Case {
        double lat1, lon1, lat2, lon2, course, distance, tol;
    } cases[] = {
        {0, 10, 0, -10, 270, 1200, 1e-6}, {10, 20, -10, -20, 244.4944, 2672.2493, 1e-3},
        {10, 20, 10, 20, 0, 0, 0},       // the same position
        {10, 5, 40, 5, 0, 1800, 1e-6},   // along a meridian (acos of 1 + e)
        {30, 40, 90, 0, 0, 3600, 1e-6},  // to the pole
        {0, 0, 0, 180, 90, 10800, 1e-3}, // antipodal
    };
    for (const Case& c : cases) {
        double course, distance;
        GreatCircle(c.lat1, c.lon1, c.lat2, c.lon2, &course, &distance);
        ASSERT_TRUE(std::isfinite(course) && std::isfinite(distance));
        EXPECT_NEAR(LonDiff(course, c.course), 0, c.tol + 1e-9) << c.lat1 << "," << c.lon1;
        EXPECT_NEAR(distance, c.distance, c.tol * 60 + 1e-9) << c.lat1 << "," << c.lon1;
    }
}

TEST(GreatCircle, PoleStartsAndNearlyIdenticalPointsStayFinite)
{
    struct Case {
        double lat1, lon1, lat2, lon2, distance;
    } cases[] = {
        {90, 0, 10, 30, 4800},
        {-90, 0, 10, 30, 6000},
        {10, 20, 10.000001, 20, 0.00006},
        {45, 45, 45, 45.0000002, 0.0000085},
    };
    for (const Case& c : cases) {
        double course, distance;
        GreatCircle(c.lat1, c.lon1, c.lat2, c.lon2, &course, &distance);
        EXPECT_TRUE(std::isfinite(course)) << c.lat1;
        EXPECT_GE(course, 0);
        EXPECT_LE(course, 360);
        EXPECT_NEAR(distance, c.distance, 1e-3) << c.lat1;
    }
}

TEST(GreatCircle, ProgressReachesTheDestination)
{
    // Expected values from the atan2 destination formula, worked separately.
    struct Case {
        double lat, lon, course, arc, lat2, lon2;
    } cases[] = {
        {0, 0, 90, 1, 0, 1},
        {10, 179.5, 90, 1, 9.998461, -179.484577},
        {0, 0, 0, 170, 10, 180}, // over the pole: beyond 90 degrees of longitude
        {60, 0, 45, 80, 29.905163, 126.551145},
        {30, -150, 120, 150, -40.505350, -4.715004},
        {0, 0, 0, 90, 90, 0}, // to the pole
    };
    for (const Case& c : cases) {
        double lat2, lon2;
        GreatCircleProgress(c.lat, c.lon, c.course, c.arc, &lat2, &lon2);
        ASSERT_TRUE(std::isfinite(lat2) && std::isfinite(lon2));
        EXPECT_NEAR(lat2, c.lat2, 1e-4) << c.lat << "," << c.lon << " " << c.course;
        EXPECT_NEAR(LonDiff(lon2, c.lon2), 0, 1e-4) << c.lat << "," << c.lon << " " << c.course;
        EXPECT_GE(lon2, -180);
        EXPECT_LE(lon2, 180);
    }
}

TEST(GreatCircle, ProgressFromAPoleIsFinite)
{
    for (double start : {90.0, -90.0}) {
        for (double course : {0.0, 45.0, 180.0, 270.0}) {
            double lat2, lon2;
            GreatCircleProgress(start, 20, course, 10, &lat2, &lon2);
            EXPECT_NEAR(std::fabs(lat2), 80, 1e-6) << start << " " << course;
            EXPECT_TRUE(std::isfinite(lon2));
        }
    }
    double lat2, lon2;
    GreatCircleProgress(10, 20, 45, NAN, &lat2, &lon2);
    EXPECT_TRUE(std::isfinite(lat2) && std::isfinite(lon2));
}

TEST(Zoom, StepsStopAtTheLimits)
{
    float s = 0.02f;
    ASSERT_TRUE(ZoomIn(s));
    EXPECT_NEAR(s, 0.0153846, 1e-6);
    ASSERT_TRUE(ZoomIn(s));
    EXPECT_NEAR(s, 0.0118343, 1e-6);
    EXPECT_FALSE(ZoomIn(s));
    EXPECT_NEAR(s, 0.0118343, 1e-6);

    s = 90;
    ASSERT_TRUE(ZoomOut(s));
    EXPECT_FLOAT_EQ(s, 117);
    EXPECT_FALSE(ZoomOut(s));
    EXPECT_FLOAT_EQ(s, 117);

    s = 100;
    EXPECT_FALSE(ZoomOut(s));
    s = 0.015f; // 0.015f is just below 0.015 as a double
    EXPECT_FALSE(ZoomIn(s));
}

TEST(Zoom, FixedLevelsAndTheirChecks)
{
    const float levels[] = {75, 50, 10, 5, 2, 0.5f, 0.2f};
    for (int id = 10070; id <= 10076; ++id) {
        EXPECT_EQ(ZoomLevelScale(id), levels[id - 10070]);
        // After the 7x command only the 7x item is checked.
        EXPECT_EQ(ZoomLevelChecked(ZoomLevelScale(10076), id), id == 10076) << id;
    }
    EXPECT_EQ(ZoomLevelScale(10077), 0.0f);
    EXPECT_FALSE(ZoomLevelChecked(0.0f, 10077));
    float s = 0.2f;
    ZoomOut(s);
    ZoomIn(s); // back near 0.2, but not the stored level
    EXPECT_FALSE(ZoomLevelChecked(s, 10076));
}

TEST(RasterBlit, CutOutOrShrinkByScale)
{
    struct Case {
        float scale;
        RasterBlit blit;
    } cases[] = {
        {2.5f, {400, 300, 800, 600, -800, -600, 1600, 1200}},
        {5, {0, 0, 1600, 1200, -800, -600, 1600, 1200}},
        {10, {0, 0, 1600, 1200, -400, -300, 800, 600}},
        {1, {640, 480, 320, 240, -800, -600, 1600, 1200}},
    };
    for (const Case& c : cases) {
        const RasterBlit b = RasterBlitLayout(c.scale);
        EXPECT_EQ(b.srcX, c.blit.srcX) << c.scale;
        EXPECT_EQ(b.srcY, c.blit.srcY) << c.scale;
        EXPECT_EQ(b.srcW, c.blit.srcW) << c.scale;
        EXPECT_EQ(b.srcH, c.blit.srcH) << c.scale;
        EXPECT_EQ(b.dstX, c.blit.dstX) << c.scale;
        EXPECT_EQ(b.dstY, c.blit.dstY) << c.scale;
        EXPECT_EQ(b.dstW, c.blit.dstW) << c.scale;
        EXPECT_EQ(b.dstH, c.blit.dstH) << c.scale;
    }
}
