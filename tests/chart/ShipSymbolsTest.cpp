// The ship triangle pointing along its course, and what AIS targets show by
// age and kind.
#include "ShipSymbols.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chart;

TEST(ShipSymbols, TrianglePointsAlongTheCourse)
{
    // Base corners 24 pixels behind the apex, 10 degrees either side of the
    // reverse course: their middle lies 24 cos 10 = 23.6 pixels astern, and
    // they are 2 * 24 sin 10 = 8.3 pixels apart.
    const double kPi = std::acos(-1.0);
    for (float scale : {1.0f, 5.0f}) {
        ChartGeom g;
        g.scale = scale;
        for (int course10 : {0, 450, 900, 1800, 2700, 3150}) {
            const ShipCorners c = ShipShape(g, static_cast<float>(course10), 0, 0);
            const double midX = (c.first.x + c.second.x) / 2.0,
                         midY = (c.first.y + c.second.y) / 2.0;
            const double astern = (course10 / 10.0 + 180) * kPi / 180;
            EXPECT_NEAR(midX, 23.6 * std::sin(astern), 1.5) << scale << " " << course10;
            EXPECT_NEAR(midY, -23.6 * std::cos(astern), 1.5) << scale << " " << course10;
            EXPECT_NEAR(std::hypot(c.first.x - c.second.x, c.first.y - c.second.y), 8.3, 1.5);
        }
    }
}

TEST(ShipSymbols, AShipAtTheChartsEdgeIsDrawnWholeWhereItIs)
{
    // Centred on 0 at scale 50 (2x) and 50 N the chart's edges lie on 180
    // degrees, 277 px out. A ship on 179.95 E heading west has its stern
    // over 180; its corners stay beside the apex, past the edge.
    ChartGeom g = ChartCentre(50, 0.5, 50);
    const ChartPoint apex = g.PosToXY(50, 179.95f);
    const ShipCorners c = ShipShape(g, 2700, 50, 179.95f);
    EXPECT_TRUE(c.drawn);
    for (const ChartPoint corner : {c.first, c.second}) {
        EXPECT_NEAR(corner.x, apex.x + 24, 2);
        EXPECT_NEAR(corner.y, apex.y, 8);
    }
    // At the widest zoom (15 degrees of arc) a ship heading south from 88 N
    // has its stern over the pole, its two corners half the world apart:
    // no ship. Heading north it is drawn.
    g = ChartCentre(85, 0, 75);
    EXPECT_FALSE(ShipShape(g, 1800, 88, 0).drawn);
    EXPECT_TRUE(ShipShape(g, 0, 88, 0).drawn);
}

TEST(ShipSymbols, AisTargetsByAgeAndKind)
{
    struct Case {
        long age;
        bool base;
        int sog, cog;
        bool shown;
        AisSymbol symbol;
        AisPen pen;
        int labelDy;
    } cases[] = {
        {0, false, 80, 0, true, AisSymbol::Ship, AisPen::Green, 0},
        {1, false, 101, 0, true, AisSymbol::Ship, AisPen::Red, 0},
        {1, false, 100, 0, true, AisSymbol::Ship, AisPen::Green, 0},
        {0, false, 50, 0, true, AisSymbol::Ship, AisPen::DarkGreen, 0},
        {0, false, 0, 0, true, AisSymbol::Cross, AisPen::DarkGreen, 0},
        {0, true, 0, 0, true, AisSymbol::SmallCross, AisPen::DarkGreen, 0},
        {3, false, 80, 0, true, AisSymbol::None, AisPen::DarkGreen, 0}, // label only
        {5, false, 80, 0, true, AisSymbol::None, AisPen::DarkGreen, 0},
        {6, false, 80, 0, false, AisSymbol::None, AisPen::DarkGreen, 0}, // nothing
        {60, true, 0, 0, true, AisSymbol::None, AisPen::DarkGreen, 0},   // old base: label
        {0, false, 80, 1800, true, AisSymbol::Ship, AisPen::Green, -10}, // heading south
        {0, false, 80, 900, true, AisSymbol::Ship, AisPen::Green, 0},
        {0, false, 80, 901, true, AisSymbol::Ship, AisPen::Green, -10},
        {0, false, 80, 2700, true, AisSymbol::Ship, AisPen::Green, -10},
        {0, false, 80, 2701, true, AisSymbol::Ship, AisPen::Green, 0},
    };
    for (const Case& c : cases) {
        const AisTargetMark m = AisMark(c.age, c.base, c.sog, c.cog);
        EXPECT_EQ(m.shown, c.shown) << c.age << " " << c.sog << " " << c.cog;
        EXPECT_EQ(m.symbol, c.symbol) << c.age << " " << c.sog << " " << c.cog;
        if (c.symbol == AisSymbol::Ship) {
            EXPECT_EQ(m.pen, c.pen) << c.sog;
        }
        if (c.shown) {
            EXPECT_EQ(m.labelDx, 4);
            EXPECT_EQ(m.labelDy, c.labelDy) << c.cog;
        }
    }
}
