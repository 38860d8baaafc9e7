// The cursor readout: positions under the cursor, the position, vector and
// scalar parts of the status-bar text.
#include "CursorReadout.h"
#include "WaveData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace chart;

// Chart geometries are written as ChartGeom{centre lat, centre lon, scale}.

TEST(CursorReadout, PositionTexts)
{
    struct Case {
        ChartGeom geom;
        int px, py;
        const char* text;
    } cases[] = {
        {ChartGeom{0, 0, 5}, 0, 0, "Lat:0  0.0 Lon 0  0.0  Elevation 12      "},
        {ChartGeom{-33.5f, 18.25f, 5}, 0, 0, "Lat:-33 -30.0 Lon 18 15.0  Elevation 12      "},
        // 120 pixels a degree of latitude at scale 1, 120 cos(t) of longitude.
        {ChartGeom{0, -20, 1}, 240, -60, "Lat:0 30.0 Lon -18  0.0  Elevation 12      "},
        {ChartGeom{10, -20, 1}, 240, -60, "Lat:10 30.0 Lon -17 -58.1  Elevation 12      "},
        // Across the date line, westward of 180 E.
        {ChartGeom{0, 179, 1}, 240, 0, "Lat:0  0.0 Lon -179  0.0  Elevation 12      "},
    };
    for (const Case& c : cases) {
        const CursorPosition pos = ReadoutPosition(c.geom, c.px, c.py, false);
        EXPECT_EQ(PositionReadout(pos, 12), c.text) << c.px << "," << c.py;
    }
}

TEST(CursorReadout, LongitudeAlwaysInRangeAndLatitudeOnlyLimitedForRecentring)
{
    // Zoomed far out near the pole one turn is not enough: every column of a
    // wide window still reads a longitude within -180..180.
    for (float centreLon : {-179.0f, 0.0f, 170.0f}) {
        const ChartGeom g = ChartGeom{75, centreLon, 20};
        for (int px = -960; px <= 960; px += 8) {
            const CursorPosition pos = ReadoutPosition(g, px, 0, false);
            ASSERT_TRUE(pos.Finite());
            EXPECT_GE(pos.lon, -180.0f) << centreLon << " " << px;
            EXPECT_LE(pos.lon, 180.0f) << centreLon << " " << px;
            EXPECT_EQ(RecentrePosition(g, px, 0, false).lon, pos.lon);
        }
    }
    // Near the top of a chart centred at 79 N: the readout says beyond 80, the
    // recentring stops at 80.
    const ChartGeom north = ChartGeom{79, 0, 5};
    EXPECT_GT(ReadoutPosition(north, 0, -300, false).lat, 80.0f);
    EXPECT_EQ(RecentrePosition(north, 0, -300, false).lat, 80.0f);
    EXPECT_EQ(RecentrePosition(ChartGeom{-79, 0, 5}, 0, 300, false).lat, -80.0f);
    // The left 3D view reads the sheared point.
    float lat = 0, lon = 0;
    north.PixToPos({100 - 40 - 15, 40}, &lat, &lon);
    const CursorPosition sheared = ReadoutPosition(north, 100, 40, true);
    EXPECT_EQ(sheared.lat, lat);
    EXPECT_EQ(sheared.lon, lon);
}

TEST(CursorReadout, PositionThatCannotBePlaced)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const ChartGeom& g : {ChartGeom{nan, 0, 5}, ChartGeom{0, nan, 5}, ChartGeom{0, 0, inf},
                               ChartGeom{0, 0, 1e30f}}) {
        const CursorPosition pos = ReadoutPosition(g, 300, 200, false);
        EXPECT_FALSE(pos.Finite());
        EXPECT_FALSE(ReadoutHasElevation(pos));
        EXPECT_FALSE(ReadoutHasScalarValues(pos));
        EXPECT_EQ(PositionReadout(pos, 0), "Lat:-- Lon --  Elevation 0      ");
    }
}

TEST(CursorReadout, WhereGridsAndFieldsAreAsked)
{
    struct Case {
        float lat;
        bool elevation, scalars;
    } cases[] = {
        {0, true, true},      {79.9f, true, true}, {80, false, true},   {-80, false, true},
        {84.9f, false, true}, {85, false, false},  {-85, false, false}, {100, false, false},
    };
    for (const Case& c : cases) {
        const CursorPosition pos{c.lat, 10};
        EXPECT_EQ(ReadoutHasElevation(pos), c.elevation) << c.lat;
        EXPECT_EQ(ReadoutHasScalarValues(pos), c.scalars) << c.lat;
    }
}

TEST(CursorReadout, VectorPart)
{
    // 5 m/s is 9.72 knots. Directions worked out on a compass: a wind blowing
    // towards the south comes from the north.
    const double knot = 1852.0 / 3600.0;
    struct Case {
        double u, v;
        bool wind;
        const char* text;
    } cases[] = {
        {0, -5, true, "spd 9.72 Kt 360.0 Deg "},  // from the north: 360, not 0
        {0, -5, false, "spd 9.72 Kt 180.0 Deg "}, // a current setting south
        {0, 5, true, "spd 9.72 Kt 180.0 Deg "},
        {5, 0, true, "spd 9.72 Kt 270.0 Deg "},
        {-5, 0, false, "spd 9.72 Kt 270.0 Deg "},
        {-3, 4, true, "spd 9.72 Kt 143.1 Deg "}, // towards the north-west
        {3, 4, false, "spd 9.72 Kt 36.9 Deg "},
        {0, 0, true, ""}, // calm
        {499.9 * knot, 0, true, "spd 499.90 Kt 270.0 Deg "},
        {501 * knot, 0, true, ""},
        {std::nan(""), 1, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VectorReadout(c.u, c.v, c.wind), c.text) << c.u << "," << c.v << " " << c.wind;
}

TEST(CursorReadout, ScalarPartsFollowTheRecordsOwnKind)
{
    // Each record is worded and converted by the kind of its own parameter,
    // whatever else the file holds.
    struct Case {
        double parameter;
        std::optional<double> v;
        bool thyr;
        const char* text;
    } cases[] = {
        {2, 101330, false, "Sfc 1013.3 hPa "}, // Pa
        {2, 0, false, "Sfc:-- "},              // beyond 85 degrees
        {7, 5640, false, "500 h 5640.0 mtrs "},
        {11, 288.15, false, "Temp 15.15 Deg C "},
        {80, 20, false, "Temp 20.00 Deg C "},
        {11, 0, false, "Temp 0.00 Deg C "},
        {71, 45.5, false, "Cloud 45.50 % "},
        {8, 12.5, false, "Mix lyr 12.50 m "},
        {88, 35, false, "Salinity 35.00  "},
        {67, 1500, false, "Geo Height 1500.00 m "},
        {61, 0.0025, true, "Precip 2.50 kg/m2"},
        {63, 3, false, "Precip 3.00 kg/m2"},
        {103, 8.5, false, "Wave Pd 8.50 Secs "},
        {110, 8.5, false, "Wave Pd 8.50 Secs "},
        {100, 2.5, false, "Wave ht 2.50 mtrs "},
        {100, 25000, false, "Wave ht 2.50 mtrs "},
        // Without a value (outside the grid, on land): the words, no number.
        {2, std::nullopt, false, "Sfc:-- "},
        {7, std::nullopt, false, "Sfc:-- "},
        {11, std::nullopt, false, "Temp -- Deg C "},
        {71, std::nullopt, false, "Cloud -- % "},
        {8, std::nullopt, false, "Mix lyr -- m "},
        {88, std::nullopt, false, "Salinity --  "},
        {67, std::nullopt, false, "Geo Height -- m "},
        {61, std::nullopt, true, "Precip -- kg/m2"},
        {103, std::nullopt, false, "Wave Pd -- Secs "},
        {100, std::nullopt, false, "Wave ht -- mtrs "},
        {171, std::nullopt, false, ""},
        // No scalar kind: no part.
        {171, 12, false, ""}, // the scatterometer's seconds
        {33, 5, false, ""},   // a wind component
        {1, 101330, false, ""},
        {2.5, 101330, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScalarReadout(c.parameter, c.v, c.thyr), c.text)
            << c.parameter << " " << c.v.value_or(-999);
}

// A field of 3 x 3 nodes from 60 N 0 E, one degree apart, south-going
// rows; the middle node is masked (land).
TEST(CursorReadout, ScalarValueOnlyWithinTheGridAndOffLand)
{
    WaveData field;
    field.la1 = 60;
    field.la2 = 58;
    field.lo1 = 0;
    field.lo2 = 2;
    field.di = field.dj = 1;
    field.ni = field.nj = 3;
    field.parameter = 100;
    field.SizeData();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            field.data[r][c] = 2.5;
    field.data[1][1] = kMaskedValue;
    struct Case {
        float lat, lon;
        std::optional<double> value;
    } cases[] = {
        {60, 0.1f, 2.5},                                    // by a corner node
        {59.9f, 1.9f, 2.5},                                 // by another
        {59, 1, std::nullopt},                              // the masked node
        {55, 1, std::nullopt},                              // south of the grid
        {59, -3, std::nullopt},                             // west of it
        {59, 2.2f, std::nullopt},                           // east of it
        {59, 179, std::nullopt},  {-30, 150, std::nullopt}, // the other side of the world
    };
    for (const Case& c : cases) {
        const std::optional<double> value = ScalarValueAt(field, CursorPosition{c.lat, c.lon});
        EXPECT_EQ(value.has_value(), c.value.has_value()) << c.lat << "," << c.lon;
        if (value && c.value) {
            EXPECT_NEAR(*value, *c.value, 1e-9) << c.lat << "," << c.lon;
        }
    }
    // Beyond 85 degrees the field is not asked: 0 within its grid, nothing
    // outside it.
    field.la1 = 88;
    field.la2 = 86;
    EXPECT_EQ(ScalarValueAt(field, CursorPosition{87, 0.5f}), std::optional<double>(0.0));
    EXPECT_EQ(ScalarValueAt(field, CursorPosition{87, 40}), std::nullopt);
    EXPECT_EQ(ScalarValueAt(field, CursorPosition{std::nanf(""), 0}), std::nullopt);
}

TEST(CursorReadout, VectorPartFollowsTheRecordsOwnKind)
{
    const struct {
        double parameter;
        VectorPart part;
    } cases[] = {
        {33, VectorPart::Wind},  {49, VectorPart::Flow}, {107, VectorPart::None},
        {101, VectorPart::None}, {34, VectorPart::None}, {100, VectorPart::None},
        {2, VectorPart::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VectorPartOf(c.parameter), c.part) << c.parameter;
}
