// The measuring box: distance and azimuth of a drag in every direction.
#include "MeasuringBox.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chart;

TEST(MeasuringBox, DistanceAndAzimuthAllRound)
{
    // The cursor p relative to an anchor at (400, 300); y grows downwards.
    // Azimuths are those of the compass, worked out by hand (atan(3/4) =
    // 36.87 degrees).
    struct Case {
        int x, y;
        float azimuth, reciprocal;
    } cases[] = {
        {30, -40, 36.87f, 216.87f},   // above right, steep
        {40, -30, 53.13f, 233.13f},   // above right, flat
        {40, 30, 126.87f, 306.87f},   // below right, flat
        {30, 40, 143.13f, 323.13f},   // below right, steep
        {-30, 40, 216.87f, 36.87f},   // below left, steep
        {-40, 30, 233.13f, 53.13f},   // below left, flat
        {-40, -30, 306.87f, 126.87f}, // above left, flat
        {-30, -40, 323.13f, 143.13f}, // above left, steep
        {0, -50, 0, 180},             // straight above
        {50, 0, 90, 270},             // straight right
        {0, 50, 180, 360},            // straight below
        {-50, 0, 270, 90},            // straight left
    };
    const ChartPoint anchor{400, 300};
    for (const Case& c : cases) {
        const Measurement m = MeasureDrag(anchor, {anchor.x + c.x, anchor.y + c.y}, 2);
        EXPECT_NEAR(m.distance, 50, 1e-4) << c.x << "," << c.y; // 2 * 50 / 2 miles
        EXPECT_NEAR(m.azimuth, c.azimuth, 0.01) << c.x << "," << c.y;
        EXPECT_NEAR(m.reciprocal, c.reciprocal, 0.01) << c.x << "," << c.y;
    }
    const Measurement none = MeasureDrag(anchor, anchor, 5);
    EXPECT_EQ(none.distance, 0);
    EXPECT_EQ(none.azimuth, 0);
}

TEST(MeasuringBox, TextsByTool)
{
    // A straight upward drag of 120 pixels at scale 5.
    const Measurement m = MeasureDrag({0, 0}, {0, -120}, 5);
    EXPECT_EQ(MeasureText(CursorTool::Divider, m), "Dist:300.0 Az:  0.0  ");
    EXPECT_EQ(MeasureText(CursorTool::Plotter, m), "Az:  0.0 Recip 180.0  ");
    EXPECT_EQ(MeasureText(CursorTool::Pointer, m), "");
    const Measurement sw = MeasureDrag({0, 0}, {-30, 40}, 1);
    EXPECT_EQ(MeasureText(CursorTool::Divider, sw), "Dist:25.0 Az:216.9  ");
    EXPECT_EQ(MeasureText(CursorTool::Plotter, sw), "Az:216.9 Recip  36.9  ");
}
