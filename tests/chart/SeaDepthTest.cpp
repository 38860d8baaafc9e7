// The elevation grids on full-size sparse files with a few cells written at
// offsets worked out by hand from the two layouts:
//   tbase.int       offset = ((1080 - trunc(12 lat)) * 4320 + column) * 4,
//                   column = trunc(12 lon), + 4320 when negative; int32 big-endian
//   ETOPO2.dos.bin  offset = ((2700 - trunc(30 lat)) * 10800 + trunc(30 lon) + 5400) * 2;
//                   int16 little-endian
#include "DepthMap.h"
#include "SeaDepth.h"
#include "SparseFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

using namespace chart;

namespace {

constexpr std::int64_t kTbaseLength = 37324800;
constexpr std::int64_t kEtopo2Length = 116640000;

const std::vector<BytesAt> kTbaseCells = {
    {9331680, {0xFF, 0xFF, 0xFF, 0xF6}},  // (45, 10): row 540, column 120: -10
    {9348000, {0x00, 0x12, 0xD6, 0x87}},  // (45, -10): column 4200: 1234567
    {18662400, {0x00, 0x00, 0x00, 0x4D}}, // row 1080, column 0: 77
    {9339840, {0x80, 0x00, 0x00, 0x00}},  // (45, 180): column 2160: INT32_MIN
    {9333120, {0x00, 0x00, 0x01, 0x2C}},  // (45, 40): column 480: 300
    {37324796, {0x00, 0x00, 0x00, 0x05}}, // last cell, row 2159 column 4319: 5
};
const std::vector<BytesAt> kEtopo2Cells = {
    {29171400, {0x2E, 0xFB}}, // (45, 10): row 1350, column 5700: -1234
    {29170200, {0xE1, 0x10}}, // (45, -10): column 5100: 4321
    {29160000, {0xF9, 0xFF}}, // (45, -180) and (45, 180): column 0: -7
    {29173200, {0x00, 0x80}}, // (45, 40): column 6600: -32768
};

// The look-up of a paint of a 1280-pixel-wide chart on (45, lon) at scale
// 5: from 37.7 degrees west of lon to as far east.
ElevationLookup PaintLookup(const ElevationFile* grid, float lon = 10)
{
    ChartGeom geom;
    geom.centreLat = 45;
    geom.centreLon = lon;
    return GridLookup(grid, geom, -640, 639);
}

class SeaDepthTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder("isovane-grids");
        ASSERT_TRUE(WriteSparseFile(folder_->File("tbase.int"), kTbaseLength, kTbaseCells));
        ASSERT_TRUE(WriteSparseFile(folder_->File("ETOPO2.dos.bin"), kEtopo2Length, kEtopo2Cells));
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string Folder() { return folder_->Slash(); }
    static wxString NoSystem() { return "/nonexistent-system-folder/"; }

    static TempFolder* folder_;
};
TempFolder* SeaDepthTest::folder_ = nullptr;

TEST_F(SeaDepthTest, LookUpsAtHandComputedCells)
{
    CSeaDepth five;
    CSeaDepth2 two;
    five.Init(Folder(), NoSystem());
    two.Init(Folder(), NoSystem());
    ASSERT_TRUE(five.open);
    ASSERT_TRUE(two.open);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float lat, lon;
        int tbase, etopo2;
    } cases[] = {
        {45.0f, 10.0f, -10, -1234},
        {45.0f, -10.0f, 1234567, 4321},
        {45.0f, 40.0f, 300, -32768},
        // Just either side of Greenwich and of the equator: tbase row 1080, column 0.
        {0.04f, -0.04f, 77, 0},
        {-0.04f, 0.04f, 77, 0},
        // 180 is the last meridian of tbase's half row and the first ETOPO2 column.
        {45.0f, 180.0f, std::numeric_limits<std::int32_t>::min(), -7},
        {45.0f, -180.0f, std::numeric_limits<std::int32_t>::min(), -7},
        // Longitudes outside -180..180 are brought back first.
        {45.0f, 400.0f, 300, -32768},
        {45.0f, -540.0f, std::numeric_limits<std::int32_t>::min(), -7},
        {45.0f, 370.0f, -10, -1234},
        // The south-east corner cell of tbase.
        {-89.95f, -0.1f, 5, 0},
        // Outside the grid.
        {-90.0f, 10.0f, 0, 0},
        {100.0f, 10.0f, 0, 0},
        {90.05f, 10.0f, 0, 0},
        {nan, 10.0f, 0, 0},
        {45.0f, nan, 0, 0},
        {45.0f, std::numeric_limits<float>::infinity(), 0, 0},
    };
    // The paint's look-ups give the same, on a chart round Greenwich (where
    // tbase's rows begin) and on one round 180 degrees (where ETOPO2's do).
    const ElevationLookup paints[][2] = {
        {PaintLookup(&five.Grid(), 0), PaintLookup(&two.Grid(), 0)},
        {PaintLookup(&five.Grid(), 180), PaintLookup(&two.Grid(), 180)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(five.LComputeDepth(c.lat, c.lon), c.tbase) << c.lat << ", " << c.lon;
        EXPECT_EQ(two.LComputeDepth(c.lat, c.lon), c.etopo2) << c.lat << ", " << c.lon;
        for (const auto& paint : paints) {
            EXPECT_EQ(paint[0](c.lat, c.lon), c.tbase) << c.lat << ", " << c.lon;
            EXPECT_EQ(paint[1](c.lat, c.lon), c.etopo2) << c.lat << ", " << c.lon;
        }
    }
}

TEST_F(SeaDepthTest, ShortFileReadsZeroPastItsEnd)
{
    TempFolder short_("isovane-short");
    // Row 0 (lat 90): column 10 at bytes 40..43; the file stops two bytes into
    // column 255 (bytes 1020..1023).
    std::string bytes(1022, '\0');
    bytes[40] = 0x00, bytes[41] = 0x00, bytes[42] = 0x01, bytes[43] = 0x02;
    bytes[1020] = 0x7F, bytes[1021] = 0x7F;
    short_.Write("tbase.int", bytes);
    CSeaDepth grid;
    grid.Init(short_.Slash(), NoSystem());
    ASSERT_TRUE(grid.open);
    EXPECT_EQ(grid.LComputeDepth(90.0f, 10.5f / 12), 258);
    EXPECT_EQ(grid.LComputeDepth(90.0f, 255.5f / 12), 0); // half a cell left
    EXPECT_EQ(grid.LComputeDepth(90.0f, 30.0f), 0);       // past the end
    EXPECT_EQ(grid.LComputeDepth(-45.0f, 30.0f), 0);

    short_.Write("ETOPO2.dos.bin", "");
    CSeaDepth2 empty;
    empty.Init(short_.Slash(), NoSystem());
    EXPECT_TRUE(empty.open);
    EXPECT_EQ(empty.LComputeDepth(45.0f, 10.0f), 0);
}

TEST_F(SeaDepthTest, AGridCutShortWhileOpenReadsZeroPastItsNewEnd)
{
    // A grid opened at full length, read everywhere, then cut short under the
    // program (a copy over it, a medium pulled out) before row 540 of (45, 10).
    TempFolder changing("isovane-changing");
    const std::string path = changing.File("tbase.int");
    ASSERT_TRUE(WriteSparseFile(path, kTbaseLength, kTbaseCells));
    CSeaDepth grid;
    grid.Init(changing.Slash(), NoSystem());
    ASSERT_TRUE(grid.open);
    Palette palette;
    DrawDepthPalette(palette);
    std::vector<unsigned char> rgb(static_cast<size_t>(kRasterWidth) * kRasterHeight * 3);
    RenderDepthRaster(grid.Grid(), palette, 45.0f, 10.0f, rgb.data());
    ASSERT_EQ(grid.LComputeDepth(45.0f, 10.0f), -10);
    std::filesystem::resize_file(path, 9000000);

    // Every use of the grid, in a child process: it must end normally, with
    // the cells past the new end read as 0 and those before it as they were.
    EXPECT_EXIT(
        {
            RenderDepthRaster(grid.Grid(), palette, 45.0f, 10.0f, rgb.data());
            const Rgb sea = palette[DepthPaletteIndex(0)];
            const unsigned char* centre = &rgb[(static_cast<size_t>(600) * kRasterWidth + 800) * 3];
            const ElevationLookup paint = PaintLookup(&grid.Grid());
            const bool read = grid.LComputeDepth(45.0f, 10.0f) == 0 &&
                              grid.LComputeDepth(-89.95f, -0.1f) == 0 &&
                              ReadoutElevation(&grid.Grid(), {45.0f, 10.0f}) == 0 &&
                              paint(45.0f, 10.0f) == 0 && paint(45.0f, 40.0f) == 0 &&
                              centre[0] == sea.r && centre[1] == sea.g && centre[2] == sea.b;
            std::exit(read ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    // Copied over in place (the same file, new contents): read afresh.
    ASSERT_TRUE(WriteSparseFile(path, kTbaseLength, {BytesAt{9331680, {0, 0, 0, 42}}}));
    EXPECT_EQ(grid.LComputeDepth(45.0f, 10.0f), 42);
    EXPECT_EQ(PaintLookup(&grid.Grid())(45.0f, 10.0f), 42);
    // Replaced by another file under its name: the open one is kept as it was.
    ASSERT_TRUE(WriteSparseFile(path + ".new", 0, {}));
    std::filesystem::rename(path + ".new", path);
    EXPECT_EQ(grid.LComputeDepth(45.0f, 10.0f), 42);
}

TEST_F(SeaDepthTest, InitLooksInTheSystemFolderFirst)
{
    TempFolder system("isovane-system");
    TempFolder empty("isovane-empty");
    ASSERT_TRUE(WriteSparseFile(system.File("tbase.int"), kTbaseLength,
                                {{9331680, {0x00, 0x00, 0x00, 0x2A}}})); // (45, 10): 42

    CSeaDepth both;
    both.Init(Folder(), system.Slash());
    EXPECT_TRUE(both.open);
    EXPECT_EQ(both.folder, system.Slash());
    EXPECT_EQ(both.LComputeDepth(45.0f, 10.0f), 42);

    CSeaDepth resourcesOnly;
    resourcesOnly.Init(Folder(), empty.Slash());
    EXPECT_TRUE(resourcesOnly.open);
    EXPECT_EQ(resourcesOnly.folder, Folder());
    EXPECT_EQ(resourcesOnly.LComputeDepth(45.0f, 10.0f), -10);

    CSeaDepth2 neither;
    neither.Init(empty.Slash(), system.Slash());
    EXPECT_FALSE(neither.open);
    EXPECT_FALSE(neither.file.IsOpened());
    EXPECT_EQ(neither.LComputeDepth(45.0f, 10.0f), 0);

    CSeaDepth never;
    EXPECT_FALSE(never.open);
    EXPECT_EQ(never.LComputeDepth(45.0f, 10.0f), 0);
}

TEST_F(SeaDepthTest, TwoMinuteGridServesWhenOpen)
{
    CSeaDepth five;
    CSeaDepth2 two;
    EXPECT_EQ(ActiveGrid(two, five), nullptr);
    EXPECT_FALSE(PaintLookup(ActiveGrid(two, five)));
    EXPECT_EQ(ReadoutElevation(ActiveGrid(two, five), {45.0f, 10.0f}), 0);

    five.Init(Folder(), NoSystem());
    EXPECT_EQ(ReadoutElevation(ActiveGrid(two, five), {45.0f, 10.0f}), -10);
    EXPECT_EQ(PaintLookup(ActiveGrid(two, five))(45.0f, 10.0f), -10);

    two.Init(Folder(), NoSystem());
    EXPECT_EQ(ReadoutElevation(ActiveGrid(two, five), {45.0f, 10.0f}), -1234);
    EXPECT_EQ(PaintLookup(ActiveGrid(two, five))(45.0f, 10.0f), -1234);
    // The readout looks up only inside (-80, 80).
    EXPECT_EQ(ReadoutElevation(ActiveGrid(two, five), {80.0f, 10.0f}), 0);
    EXPECT_EQ(ReadoutElevation(ActiveGrid(two, five), {-80.0f, 10.0f}), 0);
}

TEST_F(SeaDepthTest, RenderPaintsTheCellUnderEachPixel)
{
    CSeaDepth2 two;
    two.Init(Folder(), NoSystem());
    ASSERT_TRUE(two.open);
    Palette palette;
    DrawDepthPalette(palette);
    // Centred on (45, 10): the centre pixel (800, 600) samples (45, 10) itself.
    std::vector<unsigned char> rgb(static_cast<size_t>(kRasterWidth) * kRasterHeight * 3, 1);
    std::vector<int> steps;
    RenderDepthRaster(two.Grid(), palette, 45.0f, 10.0f, rgb.data(),
                      [&](int step) { steps.push_back(step); });
    const Rgb want = palette[-1234 + 10000];
    const size_t centre = (static_cast<size_t>(600) * kRasterWidth + 800) * 3;
    EXPECT_EQ(rgb[centre], want.r);
    EXPECT_EQ(rgb[centre + 1], want.g);
    EXPECT_EQ(rgb[centre + 2], want.b);
    // Every pixel equals a look-up of its own position.
    const RasterAxes axes = RasterSampleAxes(45.0f, 10.0f);
    long mismatches = 0;
    for (int y = 0; y < kRasterHeight; y += 7)
        for (int x = 0; x < kRasterWidth; x += 3) {
            const Rgb c = palette[DepthPaletteIndex(two.LComputeDepth(axes.lat[y], axes.lon[x]))];
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * kRasterWidth + x) * 3];
            mismatches += p[0] != c.r || p[1] != c.g || p[2] != c.b;
        }
    EXPECT_EQ(mismatches, 0);
    ASSERT_EQ(steps.size(), 70u);
    EXPECT_EQ(steps.front(), 1);
    EXPECT_EQ(steps.back(), 70);
}

} // namespace
