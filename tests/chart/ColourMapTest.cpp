/*
 * Checks the palette that colours a scalar chart and the mapping of field values and key labels
 * onto it. ThePalette draws one palette of twenty 1000-entry ramps and lends it to every test that
 * only reads it; the FillPalette test writes, so it makes its own. MapIndex turns a value into a
 * paint (palette entry, black or white) and an index, and MapColour turns that into a colour. The
 * key tests check label text and strip position, tying each label back to MapIndex through the
 * rule that strip line y shows palette index 50 y.
 */
#include "ColourMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace chart;

namespace {

// DrawPalette runs once, on the first call, because the palette lives in a function-local static;
// later calls return the same object.
const Palette& ThePalette()
{
    static const std::unique_ptr<Palette> palette = [] {
        auto p = std::make_unique<Palette>();
        DrawPalette(*p);
        return p;
    }();
    return *palette;
}

// Each channel may differ from the wanted colour by at most tol, and a failure names the palette
// entry.
void ExpectNear(Rgb got, Rgb want, int tol, int entry)
{
    EXPECT_LE(std::abs(got.r - want.r), tol) << "entry " << entry;
    EXPECT_LE(std::abs(got.g - want.g), tol) << "entry " << entry;
    EXPECT_LE(std::abs(got.b - want.b), tol) << "entry " << entry;
}

// Each helper sets just one kind flag on a default ScalarFlags; a plain ScalarFlags() stands for a
// field with no kind set.
ScalarFlags Pressure()
{
    ScalarFlags f;
    f.hasPressure = true;
    return f;
}
ScalarFlags Temperature()
{
    ScalarFlags f;
    f.hasTemperature = true;
    return f;
}
ScalarFlags Cloud()
{
    ScalarFlags f;
    f.hasCloud = true;
    return f;
}
ScalarFlags Precip()
{
    ScalarFlags f;
    f.hasPrecipWaves = true;
    return f;
}
ScalarFlags Other()
{
    ScalarFlags f;
    f.hasOtherScalar = true;
    return f;
}

} // namespace

TEST(Palette, RampAnchors)
{
    const Palette& p = ThePalette();
    // Ramp ends as listed, and the midpoints between them; the running colour
    // is carried in single precision, so entries may be a step short.
    struct Case {
        int entry;
        Rgb colour;
    } cases[] = {
        {0, {0, 0, 0}},         {500, {0, 0, 64}},        {999, {0, 0, 128}},
        {1500, {0, 0, 191}},    {2999, {0, 255, 255}},    {3999, {0, 255, 0}},
        {4500, {127, 255, 0}},  {4999, {255, 255, 0}},    {5999, {255, 0, 0}},
        {6999, {100, 70, 0}},   {7999, {255, 255, 255}},  {8999, {128, 0, 128}},
        {9999, {0, 255, 255}},  {10500, {65, 206, 69}},   {10999, {128, 255, 128}},
        {11999, {255, 255, 0}}, {12999, {255, 128, 128}}, {13999, {255, 0, 255}},
        {14999, {128, 0, 0}},   {15999, {64, 0, 0}},      {16999, {0, 64, 0}},
        {17999, {64, 128, 64}}, {18999, {128, 255, 255}}, {19999, {255, 255, 255}},
    };
    // A tolerance of 2 per channel allows for the float drift the comment above describes.
    for (const Case& c : cases)
        ExpectNear(p[c.entry], c.colour, 2, c.entry);
    // Exact entries where each ramp takes over the colour the last one reached.
    EXPECT_EQ(p[1000], (Rgb{0, 0, 127}));
    EXPECT_EQ(p[2000], (Rgb{0, 0, 254}));
    EXPECT_EQ(p[5000], (Rgb{255, 255, 0}));
    EXPECT_EQ(p[10000], (Rgb{2, 157, 10}));
}

// Within each of the 20 ramps, each channel's direction is taken from comparing the ramp's last
// entry with its first, and no single step may go against it. ASSERT ends the test at the first
// bad entry.
TEST(Palette, EachRampRunsMonotonicallyToItsEnd)
{
    const Palette& p = ThePalette();
    for (int k = 0; k < 20; ++k) {
        const Rgb first = p[1000 * k];
        const Rgb last = p[1000 * k + 999];
        for (int i = 1000 * k + 1; i < 1000 * k + 1000; ++i) {
            const Rgb a = p[i - 1];
            const Rgb b = p[i];
            ASSERT_TRUE(last.r >= first.r ? b.r >= a.r : b.r <= a.r) << i;
            ASSERT_TRUE(last.g >= first.g ? b.g >= a.g : b.g <= a.g) << i;
            ASSERT_TRUE(last.b >= first.b ? b.b >= a.b : b.b <= a.b) << i;
        }
    }
}

TEST(Palette, FillPaletteFillsHalfOpenRangeAndMovesTheStart)
{
    // Red is filled with 7 first so that any entry FillPalette leaves alone still reads 7.
    auto p = std::make_unique<Palette>();
    p->red.fill(7);
    RampState ramp;
    ramp.endR = 100;
    // From red 0 towards endR 100 over 1000 entries the step is 0.1, so entry 500 is about 50. The
    // return value 1000 is the first entry not written, and startR moves to the ramp's end so that
    // a following ramp starts from there.
    EXPECT_EQ(FillPalette(*p, ramp, 1000, 0), 1000);
    EXPECT_EQ(p->red[0], 0);
    EXPECT_NEAR(p->red[500], 50, 1); // 0.1 per entry, with float drift
    EXPECT_NEAR(p->red[999], 99, 1);
    EXPECT_EQ(p->red[1000], 7); // end is not filled
    EXPECT_EQ(ramp.startR, 100.0f);
    EXPECT_NEAR(ramp.curR, 100.0f, 0.01f);
}

// The cases fit straight lines. Pressure follows index = 14000 - 1.8 (v - 96000), so 101325 gives
// 4415; past 103778 Pa the index would fall below 0 and paints black, and 92660 would give 20012,
// past the last entry, so it paints white. Heights use 13.6 per metre from 4900 m, so 5500 gives
// 8160 and 6371 would give about 20006, which is white. Temperature uses 280 per kelvin from 269
// K, so 273.15 gives 1162 and 300 gives 8680.
TEST(MapIndex, EdgeValuesPerKind)
{
    const float kAny = -1; // index not checked
    struct Case {
        const char* what;
        ScalarFlags flags;
        int valueMin, valueMax;
        bool thyr;
        double v;
        MapPaint paint;
        float index;
    } cases[] = {
        {"960 hPa", Pressure(), 0, 0, false, 96000, MapPaint::Palette, 14000},
        {"1013.25 hPa", Pressure(), 0, 0, false, 101325, MapPaint::Palette, 4415},
        {"1037.8 hPa", Pressure(), 0, 0, false, 103780, MapPaint::Black, kAny},
        {"926.6 hPa", Pressure(), 0, 0, false, 92660, MapPaint::White, kAny},
        {"outside the grid", Pressure(), 0, 0, false, 0, MapPaint::White, kAny},
        {"4900 m", Pressure(), 0, 0, false, 4900, MapPaint::Black, 0},
        {"5500 m", Pressure(), 0, 0, false, 5500, MapPaint::Palette, 8160},
        {"6371 m", Pressure(), 0, 0, false, 6371, MapPaint::White, kAny},
        {"7000", Pressure(), 0, 0, false, 7000, MapPaint::White, kAny},
        {"3000", Pressure(), 0, 0, false, 3000, MapPaint::White, kAny},
        {"273.15 K", Temperature(), 0, 0, false, 273.15, MapPaint::Palette, 1162},
        {"269 K", Temperature(), 0, 0, false, 269, MapPaint::Black, 0},
        {"300 K", Temperature(), 0, 0, false, 300, MapPaint::Palette, 8680},
        {"temperature outside", Temperature(), 0, 0, false, 0, MapPaint::Black, -1120},
        {"cloud 50", Cloud(), 0, 0, false, 50, MapPaint::Palette, 3000},
        {"cloud 0", Cloud(), 0, 0, false, 0, MapPaint::White, kAny},
        {"precip 2.5", Precip(), 0, 0, false, 2.5, MapPaint::Palette, 2000},
        {"precip 100", Precip(), 0, 0, false, 100, MapPaint::White, kAny},
        {"precip 0", Precip(), 0, 0, false, 0, MapPaint::White, kAny},
        {"precip in metres", Precip(), 0, 0, true, 0.0025, MapPaint::Palette, 2000},
        {"waves 4 m", Precip(), 0, 0, false, 4, MapPaint::Palette, 3200},
        {"other -1 of -1..1", Other(), -1, 1, false, -1, MapPaint::Black, 0},
        {"other 0 of -1..1", Other(), -1, 1, false, 0, MapPaint::Palette, 10000},
        {"other 1 of -1..1", Other(), -1, 1, false, 1, MapPaint::White, 20000},
        {"other range 0", Other(), 5, 5, false, 5, MapPaint::Black, 0},
        {"other beyond hi + 1", Other(), 5, 5, false, 6.5, MapPaint::White, kAny},
        {"other below lo - 1", Other(), 0, 100, false, -1.5, MapPaint::White, kAny},
        // 10000 / range in floating point: a range of 12000 is not all black,
        // a range of 7000 uses the whole palette.
        {"other range 12000", Other(), 0, 12000, false, 6000, MapPaint::Palette, 5000},
        {"other range 7000", Other(), 0, 7000, false, 3500, MapPaint::Palette, 5000},
        // Only -1..1 takes range 1; a field of -3..1 spreads over 4 units.
        {"other -1 of -3..1", Other(), -3, 1, false, -1, MapPaint::Palette, 5000},
        {"other 1 of -3..1", Other(), -3, 1, false, 1, MapPaint::Palette, 10000},
    };
    for (const Case& c : cases) {
        MapParams params;
        params.flags = c.flags;
        params.valueMin = c.valueMin;
        params.valueMax = c.valueMax;
        params.thyrFile = c.thyr;
        bool height = false;
        // For the other kinds, cloud takes 60 per percent (50 gives 3000). Precipitation and waves
        // take 800 per unit (4 m gives 3200), and a thyr file's metres count 1000 times over.
        // Other fields take (v - lo) * 10000 / range, so 3500 of 0..7000 gives 5000.
        const MapIndexResult r = MapIndex(params, c.v, &height);
        EXPECT_EQ(r.paint, c.paint) << c.what;
        if (c.index != kAny) {
            EXPECT_NEAR(r.index, c.index, 0.01) << c.what;
        }
        // For a palette paint, MapColour must pick exactly the entry at the expected index, cut to
        // an integer.
        if (r.paint == MapPaint::Palette) {
            EXPECT_EQ(MapColour(ThePalette(), r), ThePalette()[static_cast<int>(c.index)])
                << c.what;
        }
    }
}

TEST(MapIndex, MissingValuesAreWhiteForEveryKind)
{
    for (const ScalarFlags& flags :
         {Pressure(), Temperature(), Cloud(), Precip(), Other(), ScalarFlags()}) {
        MapParams params;
        params.flags = flags;
        params.valueMin = -1;
        params.valueMax = 1;
        // NaN, both infinities and plus or minus 1e30 all count as missing. That holds for every
        // kind, and also when no flag is set.
        for (double v : std::initializer_list<double>{NAN, INFINITY, -INFINITY, 1.0e30, -1.0e30}) {
            // The flag starts true so the test can see that a missing value leaves it alone.
            bool height = true;
            const MapIndexResult r = MapIndex(params, v, &height);
            EXPECT_EQ(r.paint, MapPaint::White) << v;
            EXPECT_EQ(MapColour(ThePalette(), r), kWhite);
            EXPECT_TRUE(height); // untouched
        }
    }
}

// The three calls depend on their order: 5500 sets the flag, 0 must then leave it true, and only
// the pressure value after that clears it.
TEST(MapIndex, HeightFlagFollowsTheValue)
{
    MapParams params;
    params.flags = Pressure();
    bool height = false;
    MapIndex(params, 5500, &height);
    EXPECT_TRUE(height);
    MapIndex(params, 0, &height); // outside the grid: no change
    EXPECT_TRUE(height);
    MapIndex(params, 101325, &height);
    EXPECT_FALSE(height);
}

TEST(MapIndex, KindOrderOfMapAndKey)
{
    // A rain-flag record sets hasPrecipWaves beside the scalar's own flag: the
    // map then paints by the precipitation rule, the key still labels cloud.
    ScalarFlags f = Cloud();
    f.hasPrecipWaves = true;
    EXPECT_EQ(MapKind(f), ScalarKind::PrecipWaves);
    EXPECT_EQ(KeyKind(f), ScalarKind::Cloud);
    f = Temperature();
    f.hasPrecipWaves = true;
    EXPECT_EQ(MapKind(f), ScalarKind::Temperature);
    EXPECT_EQ(KeyKind(f), ScalarKind::Temperature);
    // With no flag set, the map falls back to the pressure-or-height rule while the key gets no
    // kind at all.
    EXPECT_EQ(MapKind(ScalarFlags()), ScalarKind::PressureOrHeight);
    EXPECT_EQ(KeyKind(ScalarFlags()), ScalarKind::None);
}

TEST(KeyLabels, PressureAndHeight)
{
    // Labels step 10 px down the strip, and the first one sits at y 0; labels[27] is at y 270.
    std::vector<KeyLabel> labels = KeyLabels(Pressure(), false, 0, 0, 2);
    ASSERT_EQ(labels.size(), 39u); // none for i = 0
    EXPECT_EQ(labels[0].text, "1035 hp");
    EXPECT_EQ(labels[0].x, 55);
    EXPECT_EQ(labels[0].y, 0);
    EXPECT_EQ(labels[27].text, " 960 hp"); // i = 28
    EXPECT_EQ(labels[27].y, 270);
    EXPECT_EQ(labels[38].text, " 930 hp"); // i = 39: -5500/180 truncates to -30
    EXPECT_EQ(labels[38].y, 380);

    labels = KeyLabels(Pressure(), true, 0, 0, 7);
    ASSERT_EQ(labels.size(), 39u);
    EXPECT_EQ(labels[0].text, "4936 m");
    EXPECT_EQ(labels[38].text, "6333 m");
}

TEST(KeyLabels, CloudAndTemperatureSitWhereTheMapShowsTheirValues)
{
    const Palette& p = ThePalette();
    std::vector<KeyLabel> labels = KeyLabels(Cloud(), false, 0, 0, 71);
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels[0].text, " 0 %");
    EXPECT_EQ(labels[5].text, "50 %");
    EXPECT_EQ(labels[10].text, "100 %");
    // 50 % cloud is index 3000: the strip line with that colour is y = 60.
    EXPECT_EQ(labels[5].y, 60);
    MapParams params;
    params.flags = Cloud();
    EXPECT_EQ(KeyStripColour(p, labels[5].y), MapColour(p, MapIndex(params, 50, nullptr)));

    labels = KeyLabels(Temperature(), false, 0, 0, 11);
    ASSERT_EQ(labels.size(), 40u);
    EXPECT_EQ(labels[0].text, "-4 C");  // 269 K - 273.15 = -4.15
    EXPECT_EQ(labels[20].text, "32 C"); // 269 + 10000/280 K = 31.56 C
    EXPECT_EQ(labels[20].y, 200);
    EXPECT_EQ(labels[39].text, "65 C");
    // 32 C = 305.15 K is index 10122, within 3 strip lines of the label.
    params.flags = Temperature();
    // (305.15 - 269) * 280 = 10122, and 10122 / 50 is about 202, which is within 3 of the label's
    // y of 200.
    EXPECT_NEAR(MapIndex(params, 305.15, nullptr).index / 50, labels[20].y, 3);
}

TEST(KeyLabels, PrecipitationWavesAndOther)
{
    // In the cases below, y is 10 per label index. Precipitation and waves step 0.625 per label
    // (index 4 gives 2.5). Other fields step range / 20 from lo, so label 10 of -3..1 gives -3 +
    // 10 * 0.2 = -1.00. The parameter picks the unit suffix.
    struct Case {
        ScalarFlags flags;
        int valueMin, valueMax;
        double parameter;
        size_t index;
        const char* text;
        int y;
    } cases[] = {
        {Precip(), 0, 0, 61, 4, "2.5 kg/m2", 40},
        {Precip(), 0, 0, 63, 0, "0.0 kg/m2", 0},
        {Precip(), 0, 0, 103, 4, "2.5 s", 40},
        {Precip(), 0, 0, 110, 4, "2.5 s", 40},
        {Precip(), 0, 0, 100, 16, "10.0 m", 160},
        {Other(), 0, 100, 67, 1, "5.00 m", 10},
        {Other(), 0, 100, 88, 1, "5.00", 10},
        {Other(), -1, 1, 8, 10, "-0.50 m", 100}, // -1..1 spreads one unit over 20000
        {Other(), -3, 1, 8, 10, "-1.00 m", 100}, // ... but -3..1 four units
    };
    for (const Case& c : cases) {
        const std::vector<KeyLabel> labels =
            KeyLabels(c.flags, false, c.valueMin, c.valueMax, c.parameter);
        ASSERT_EQ(labels.size(), 40u);
        EXPECT_EQ(labels[c.index].text, c.text) << c.parameter;
        EXPECT_EQ(labels[c.index].y, c.y) << c.parameter;
    }
    // A field with no kind gets no key at all.
    EXPECT_TRUE(KeyLabels(ScalarFlags(), false, 0, 0, 0).empty());
}

TEST(KeyLabels, OtherLabelsNameTheValueTheMapShowsAtTheirLine)
{
    // Strip line y shows palette index 50y; the value written beside it must
    // be the one the map paints with that index (within the 2-decimal rounding).
    const int ranges[][2] = {{-1, 1}, {-3, 1}, {0, 1}, {2, 1}, {0, 100}, {-40, 60}, {0, 12000}};
    for (const auto& rg : ranges) {
        MapParams params;
        params.flags = Other();
        params.valueMin = rg[0];
        params.valueMax = rg[1];
        // Ranges that OtherRange reports as zero or below have no key to compare, and are skipped.
        const float range = OtherRange(rg[0], rg[1]);
        if (range <= 0)
            continue;
        // A label rounded to two decimals can be off by 0.005 in value. That is 0.005 * 10000 /
        // range in index, plus one index for truncation.
        const double tolerance = 0.005 * 10000 / range + 1;
        for (const KeyLabel& label : KeyLabels(params.flags, false, rg[0], rg[1], 8)) {
            // strtod stops at the unit suffix, so " m" after the number is ignored.
            const double value = std::strtod(label.text.c_str(), nullptr);
            // A null height pointer is passed because the flag is not needed here.
            const MapIndexResult r = MapIndex(params, value, nullptr);
            if (r.paint == MapPaint::White)
                continue; // past hi + 1: the key runs further than the map
            EXPECT_NEAR(r.index, 50.0 * label.y, tolerance)
                << rg[0] << ".." << rg[1] << " " << label.text;
        }
    }
}
