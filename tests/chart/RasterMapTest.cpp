/*
 * Checks that RebuildRaster fills a value grid and an RGB raster for a chart centred at 50 N 0 E.
 * The grid is indexed column by column (x * 1200 + y), while the RGB bytes run row by row. The
 * tests compare a hand-worked pixel, a plain per-pixel loop through ChartGeom::PixToPos, MapIndex
 * and MapColour, a run with the map off, and a run whose bitmap rows carry padding. All tests
 * share one palette built by DrawPalette.
 */
#include "RasterMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace chart;

namespace {

constexpr size_t kPixels = static_cast<size_t>(kRasterWidth) * kRasterHeight;

// Pressure over 49..51 N, 1 W..3 E, rising north and east; 0 elsewhere.
double Field(double lat, double lon)
{
    if (lat < 49 || lat > 51 || lon < -1 || lon > 3)
        return 0;
    // Worked value: at 50.5 N 0.97233 E this gives 100000 + 1000 * 1.5 + 100 * 1.97233 =
    // 101697.233.
    return 100000 + 1000 * (lat - 49) + 100 * (lon + 1);
}

struct Raster {
    // The grid starts at -1 and the RGB bytes at 7, so a cell the rebuild never writes cannot pass
    // as a real value or colour.
    std::vector<double> grid = std::vector<double>(kPixels, -1);
    std::vector<unsigned char> rgb = std::vector<unsigned char>(kPixels * 3, 7);
    Rgb At(int x, int y) const
    {
        // Three bytes a pixel, row-major with kRasterWidth pixels a row, unlike the column-major
        // grid.
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * kRasterWidth + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

const Palette& ThePalette()
{
    // Built on first use and then shared by every test, so each test compares against the same
    // palette.
    static const std::unique_ptr<Palette> palette = [] {
        auto p = std::make_unique<Palette>();
        DrawPalette(*p);
        return p;
    }();
    return *palette;
}

MapParams PressureParams()
{
    MapParams params;
    // Only the pressure flag is set; the other flags keep their defaults.
    params.flags.hasPressure = true;
    return params;
}

} // namespace

TEST(RebuildRaster, PixelsAndGridOfAnAsymmetricField)
{
    Raster r;
    bool height = true;
    RebuildRaster(50, 0, ThePalette(), PressureParams(), true, Field, r.grid.data(), r.rgb.data(),
                  &height);
    // Pixel (815, 588) is (50.5 N, 0.97233 E): 5 * (15/120) / cos(50 deg) east.
    const double v = 100000 + 1500 + 197.233;
    EXPECT_NEAR(r.grid[815 * 1200 + 588], v, 0.01);
    // Reading the transposed index pins the grid order: (588, 815) lies outside the field, so it
    // must read 0.
    EXPECT_EQ(r.grid[588 * 1200 + 815], 0); // the swapped place is outside the field
    // 14000 - (1016.97233 - 960) * 180 = 3744.98
    EXPECT_EQ(r.At(815, 588), ThePalette()[3744]);
    // Outside the field: value 0, white.
    EXPECT_EQ(r.grid[0], 0);
    EXPECT_EQ(r.At(0, 0), kWhite);
    EXPECT_EQ(r.At(1599, 1199), kWhite);
    EXPECT_FALSE(height); // a pressure field
}

TEST(RebuildRaster, SameAsThePlainRowByRowRebuild)
{
    // Heights in the south-west, pressures in the north, nothing elsewhere:
    // the height flag must end as the last pixel in row order left it.
    const auto field = [](double lat, double lon) {
        if (lat > 45)
            return 100000 + 100 * lat + lon;
        if (lon < 0)
            return 5000 + 10 * lat + lon;
        return 0.0;
    };
    // With colourMap false every pixel must be white, while the grid values are still written.
    for (bool colourMap : {true, false}) {
        Raster r;
        bool height = false;
        RebuildRaster(50, 0, ThePalette(), PressureParams(), colourMap, field, r.grid.data(),
                      r.rgb.data(), &height);

        ChartGeom g;
        g.centreLat = 50;
        g.centreLon = 0;
        g.scale = 5;
        bool plainHeight = false;
        const MapParams params = PressureParams();
        for (int y = 0; y < kRasterHeight; ++y) {
            for (int x = 0; x < kRasterWidth; ++x) {
                float lat, lon;
                // Pixel offsets from the raster centre (800, 600) are turned into a position the
                // same way the rebuild is expected to do it.
                g.PixToPos({x - 800, y - 600}, &lat, &lon);
                const double v = field(lat, lon);
                // Exact equality holds because both sides sample the field at the same float
                // position.
                ASSERT_EQ(r.grid[static_cast<size_t>(x) * 1200 + y], v) << x << "," << y;
                const Rgb want =
                    colourMap ? MapColour(ThePalette(), MapIndex(params, v, &plainHeight)) : kWhite;
                ASSERT_EQ(r.At(x, y), want) << x << "," << y;
            }
        }
        // The height flag must match the one the plain loop leaves after MapIndex has seen every
        // pixel in row order.
        EXPECT_EQ(height, plainHeight) << colourMap;
        if (colourMap) {
            EXPECT_TRUE(height); // the last row ends in heights
        }
    }
}

TEST(RebuildRaster, MapOffKeepsTheHeightFlag)
{
    for (bool before : {true, false}) {
        Raster r;
        bool height = before;
        RebuildRaster(50, 0, ThePalette(), PressureParams(), false, Field, r.grid.data(),
                      r.rgb.data(), &height);
        // With the map off, the flag passed in comes back unchanged, whether it was true or false.
        EXPECT_EQ(height, before);
        EXPECT_NEAR(r.grid[815 * 1200 + 588], 101697.233, 0.01);
        EXPECT_EQ(r.At(815, 588), kWhite);
    }
}

TEST(RebuildRaster, PaddedRowsGetTheSamePixelsAndKeepTheirPadding)
{
    // A bitmap's rows may be longer than their pixels; the padding is not
    // the raster's to write.
    const RasterAxes axes = RasterSampleAxes(50, 0);
    // The sampler ignores the pixel indices and reads the field only by position.
    auto sample = [](int, int, float lat, float lon) { return Field(lat, lon); };
    Raster packed;
    bool height = false;
    RebuildRasterAt(axes, ThePalette(), PressureParams(), true, sample, packed.grid.data(),
                    packed.rgb.data(), &height);
    // Each row is 8 bytes longer than its pixels. The padding starts at 7 and must still read 7
    // after the rebuild.
    const std::ptrdiff_t rowBytes = kRasterRowBytes + 8;
    std::vector<unsigned char> padded(rowBytes * kRasterHeight, 7);
    std::vector<double> grid(kPixels);
    RebuildRasterAt(axes, ThePalette(), PressureParams(), true, sample, grid.data(), padded.data(),
                    &height, rowBytes);
    for (int y = 0; y < kRasterHeight; ++y) {
        const unsigned char* row = &padded[y * rowBytes];
        ASSERT_EQ(std::memcmp(row, &packed.rgb[y * kRasterRowBytes], kRasterRowBytes), 0) << y;
        for (std::ptrdiff_t i = kRasterRowBytes; i < rowBytes; ++i)
            ASSERT_EQ(row[i], 7) << y;
    }
    // The row stride affects only the RGB bytes; the grid must come out identical.
    EXPECT_EQ(grid, packed.grid);
}
