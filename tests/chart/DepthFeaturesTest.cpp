// The depth palette, the soundings and the 3D profile, over look-ups whose
// values the tests choose.
#include "DepthFeatures.h"
#include "DepthMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace chart;

namespace {

TEST(DepthPaletteTest, AnchorsAndClamping)
{
    auto palette = std::make_unique<Palette>();
    DrawDepthPalette(*palette);
    struct Case {
        int elevation;
        Rgb colour;
    } cases[] = {
        {-10000, {0, 0, 0}},      {-9000, {18, 13, 136}},
        {-5000, {78, 81, 220}},   {-1, {254, 254, 255}},
        {0, {20, 252, 32}},       {399, {2, 157, 10}},
        {400, {2, 157, 10}},      {5599, {254, 254, 254}},
        {5600, {255, 255, 255}},  {9999, {255, 255, 255}},
        {-10001, {0, 0, 0}},      {-123456, {0, 0, 0}},
        {10000, {255, 255, 255}}, {2000000000, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        const Rgb got = (*palette)[DepthPaletteIndex(c.elevation)];
        EXPECT_EQ(got, c.colour) << c.elevation << ": " << int(got.r) << "," << int(got.g) << ","
                                 << int(got.b);
    }
    EXPECT_EQ(DepthPaletteIndex(-10001), 0);
    EXPECT_EQ(DepthPaletteIndex(10000), kPaletteSize - 1);
}

// A look-up that answers by latitude band: sea (-20) north of 45, land (+30)
// from 40 to 45, the elevation 0 below.
int Bands(float lat, float) { return lat > 45 ? -20 : lat >= 40 ? 30 : 0; }

TEST(SoundingsTest, DepthsWrittenOnlyAtSea)
{
    ChartGeom geom;
    geom.centreLat = 45.0f;
    geom.centreLon = 10.0f;
    geom.scale = 5.0f;
    EXPECT_TRUE(Soundings(geom, {}).empty());

    const std::vector<ChartText> texts = Soundings(geom, Bands);
    // 43 columns (x = -640 .. 620); rows y = -480 .. -20 lie north of 45
    // (y = 0 is 45 itself, which is land here): 24 rows.
    EXPECT_EQ(texts.size(), 43u * 24u);
    EXPECT_EQ(texts.front().x, -640);
    EXPECT_EQ(texts.front().y, -480);
    EXPECT_EQ(texts.front().text, "-20");
    EXPECT_EQ(texts.back().x, 620);
    EXPECT_EQ(texts.back().y, -20);
    for (const ChartText& t : texts)
        EXPECT_LT(t.y, 0);

    // -1 is written, 0 is not.
    const auto minusOne = Soundings(geom, [](float lat, float) { return lat > 45 ? -1 : 0; });
    ASSERT_FALSE(minusOne.empty());
    EXPECT_EQ(minusOne.front().text, "-1");
}

struct ProfileCounts {
    size_t blue = 0, brown = 0, red = 0, green = 0;
};
ProfileCounts Count(const DepthProfile& p)
{
    ProfileCounts c;
    for (const ProfileLine& l : p.lines) {
        c.blue += l.pen == ProfilePen::Blue;
        c.brown += l.pen == ProfilePen::Brown;
        c.red += l.pen == ProfilePen::Red;
        c.green += l.pen == ProfilePen::Green;
    }
    return c;
}

TEST(DepthProfileTest, RowsMastAndScaleBar)
{
    ChartGeom geom;
    geom.centreLat = 45.0f;
    geom.centreLon = 10.0f;
    geom.scale = 5.0f;
    const auto sea = [](float, float) { return -9000; }; // h = 0: a flat line at P.y + 200

    // Left: 128 rows of 540 columns (539 lines each); the own point (0, 0)
    // falls in the row y_c = 0 (the 51st) and the column x_c = 0 (the 221st).
    const DepthProfile left = DepthProfileLayout(geom, {0, 0}, ProfileSide::Left, sea);
    ProfileCounts n = Count(left);
    EXPECT_EQ(n.blue, 128u * 539u);
    EXPECT_EQ(n.red, 4u);
    EXPECT_EQ(n.green, 2u);
    ASSERT_EQ(left.rects.size(), 1u);
    EXPECT_EQ(left.rects[0].x, 10);
    EXPECT_EQ(left.rects[0].width, 120);
    EXPECT_EQ(left.rects[0].height, 20);
    ASSERT_EQ(left.texts.size(), 1u);
    EXPECT_EQ(left.texts[0].text, "300 Miles");
    // First row: P = (-190, 14), points at y = 214 from x = -190 on.
    EXPECT_EQ(left.lines[0].a, (ChartPoint{-190, 214}));
    EXPECT_EQ(left.lines[0].b, (ChartPoint{-188, 214}));
    // The mast: row 51 has P = (-190 + 50*4, 10 + 51*4) = (10, 214), column
    // offset i = 440, so X = 450, and the point at y = 414.
    const auto mast = std::find_if(left.lines.begin(), left.lines.end(),
                                   [](const ProfileLine& l) { return l.pen == ProfilePen::Red; });
    ASSERT_NE(mast, left.lines.end());
    EXPECT_EQ(mast->a, (ChartPoint{450, 414}));
    EXPECT_EQ(mast->b, (ChartPoint{450, 189}));
    EXPECT_EQ((mast + 2)->a, (ChartPoint{430, 189}));
    EXPECT_EQ((mast + 2)->b, (ChartPoint{470, 189}));

    // Right: 103 rows, starting at x = 220.
    const DepthProfile right = DepthProfileLayout(geom, {0, 0}, ProfileSide::Right, sea);
    EXPECT_EQ(Count(right).blue, 103u * 539u);
    EXPECT_EQ(right.lines[0].a, (ChartPoint{220, 214}));

    // The own cell is 2 x 4 chart pixels: (1, 3) still lies in the cell of
    // (0, 0); a point below the lowest profile row gets no mast.
    EXPECT_EQ(Count(DepthProfileLayout(geom, {1, 3}, ProfileSide::Left, sea)).red, 4u);
    EXPECT_EQ(Count(DepthProfileLayout(geom, {0, 1000}, ProfileSide::Left, sea)).red, 0u);
}

TEST(DepthProfileTest, HeightsPensAndScaleOnlyAtFive)
{
    ChartGeom geom;
    geom.centreLat = 45.0f;
    geom.centreLon = 10.0f;
    geom.scale = 4.9f;
    const auto land = [](float, float) { return 100; };
    const DepthProfile p = DepthProfileLayout(geom, {5000, 5000}, ProfileSide::Left, land);
    ProfileCounts n = Count(p);
    EXPECT_EQ(n.brown, 128u * 539u);
    EXPECT_EQ(n.green, 0u);
    EXPECT_TRUE(p.rects.empty());
    EXPECT_TRUE(p.texts.empty());
    // h = (int)(9100 / ((4.9 / 3) * 40)) = (int)(139.29...) = 139: y = 14 - 139 + 200.
    EXPECT_EQ(p.lines[0].a.y, 75);

    // At or below scale 1 the height is an integer division by 40:
    // 9100 / 40 = 227, and -9039 + 9000 = -39 gives 0, not -1.
    geom.scale = 0.5f;
    EXPECT_EQ(DepthProfileLayout(geom, {}, ProfileSide::Left, land).lines[0].a.y, 14 - 227 + 200);
    const auto deep = [](float, float) { return -9039; };
    EXPECT_EQ(DepthProfileLayout(geom, {}, ProfileSide::Left, deep).lines[0].a.y, 214);

    // Without a grid only the scale bar, and only at scale 5.
    geom.scale = 5.0f;
    const DepthProfile none = DepthProfileLayout(geom, {}, ProfileSide::Right, {});
    EXPECT_EQ(Count(none).green, 2u);
    EXPECT_EQ(none.lines.size(), 2u);
    EXPECT_EQ(none.rects.size(), 1u);
    geom.scale = 4.9f;
    EXPECT_TRUE(DepthProfileLayout(geom, {}, ProfileSide::Right, {}).lines.empty());
}

} // namespace
