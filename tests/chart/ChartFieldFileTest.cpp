// The chart's computing over fields decoded from real files (no display):
// the barb walk and the raster rebuild over a message wider than the stored
// grid and over grids across the date line. Run in the sanitizer build, any
// read past the field shows.
#include "ChartGeometry.h"
#include "ColourMap.h"
#include "NoticeRecorder.h"
#include "RasterMap.h"
#include "WindBarbs.h"
#include "WindComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace chart;

namespace {

const std::string kWide = ISOVANE_FIXTURES_DIR "/grib/fields_wide_600x300.grb";

std::unique_ptr<CWindComponent> Load(const std::string& path)
{
    NoticeRecorder quiet;
    auto c = std::make_unique<CWindComponent>();
    c->vectorCount = c->bitmapCount = c->extraCount = 0;
    if (c->OpenFile(wxString::FromUTF8(path.c_str())) != 1)
        return nullptr;
    c->UnpackWaveData();
    c->CloseFile();
    return c;
}

} // namespace

TEST(ChartFieldFile, BarbWalkOverAWideMessageReadsOnlyStoredNodes)
{
    // 600 x 300, value = column mod 4: only 500 columns are stored.
    auto fields = Load(kWide);
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->bitmapCount, 1);
    const WaveData& w = fields->bitmapRecords[0];
    ASSERT_EQ(w.ni, 600);
    ASSERT_EQ(w.nj, 300);
    for (float scale : {0.0f, 0.5f, 5.0f}) {
        size_t count = 0;
        bool inside = true;
        bool values = true;
        BarbWalk(w, scale, [&](const BarbNode& n) {
            ++count;
            inside = inside && w.HasCell(n.row, n.col);
            // The node's value as the file's formula gives it.
            values = values && w.data[n.row][n.col] == n.col % 4;
        });
        EXPECT_TRUE(inside) << scale;
        EXPECT_TRUE(values) << scale;
        EXPECT_GT(count, 0u) << scale;
        if (scale == 0.0f) {
            EXPECT_EQ(count, 300u * 500) << "every stored node once";
        }
    }
}

TEST(ChartFieldFile, RasterRebuildOverAWideMessage)
{
    auto fields = Load(kWide);
    ASSERT_NE(fields, nullptr);
    const WaveData& w = fields->bitmapRecords[0];
    auto palette = std::make_unique<Palette>();
    DrawPalette(*palette);
    MapParams params;
    params.flags.hasPressure = true;
    std::vector<double> grid(static_cast<size_t>(kRasterWidth) * kRasterHeight, -1.0);
    std::vector<unsigned char> rgb(static_cast<size_t>(kRasterWidth) * kRasterHeight * 3, 0);
    // Centred on the grid's middle row, near its east edge, so the raster
    // covers stored and unstored columns alike.
    const float lat = static_cast<float>((w.la1 + w.la2) / 2);
    const float lon = static_cast<float>(w.lo1 + (w.lo2 > w.lo1 ? 1 : -1) * 500 * w.di);
    bool height = false;
    RebuildRaster(
        lat, lon, *palette, params, true,
        [&](float la, float lo) { return fields->Pressure(w, la, lo); }, grid.data(), rgb.data(),
        &height);
    // Values 0..3 are neither pressures nor heights: every pixel white.
    for (size_t i = 0; i < rgb.size(); ++i)
        ASSERT_EQ(rgb[i], 255) << i;
    for (double v : grid)
        ASSERT_TRUE(v >= 0 && v <= 3) << v;
}

TEST(ChartFieldFile, RowAndColumnSamplingGivesTheFieldQuerysBits)
{
    // The raster made with the field asked once per row and column equals,
    // bit for bit, the raster made with the field collection's own query at
    // every pixel: over masked land, across the date line, around a global
    // grid, past the stored columns, and around centres in and off the field;
    // only outside the field it holds no value where the query says 0.
    const std::string shared = ISOVANE_SHARED_DATA_DIR "/grib/";
    const std::string fixtures = ISOVANE_FIXTURES_DIR "/grib/";
    struct Case {
        std::string file;
        float lat, lon;
    } cases[] = {
        {shared + "gfs_0p5_mediterranean_8param.grb", 36, -9},
        {shared + "gfs_0p5_mediterranean_8param.grb", 50, 20},
        {shared + "wam_waves_north_sea_bitmap.grb", 60, 2},
        {fixtures + "fields_dateline.grb", 0, 179},
        {fixtures + "fields_dateline.grb", 0, -179},
        {fixtures + "fields_global_2p5.grb", 80, 170},
        {fixtures + "fields_global_2p5.grb", -40, -10},
        {kWide, 45, 20},
    };
    auto palette = std::make_unique<Palette>();
    DrawPalette(*palette);
    const size_t pixels = static_cast<size_t>(kRasterWidth) * kRasterHeight;
    std::vector<double> gridA(pixels), gridB(pixels);
    std::vector<unsigned char> rgbA(pixels * 3), rgbB(pixels * 3);
    size_t outside = 0;
    for (const Case& c : cases) {
        auto fields = Load(c.file);
        ASSERT_NE(fields, nullptr) << c.file;
        ASSERT_GT(fields->bitmapCount, 0) << c.file;
        MapParams params;
        params.flags.hasPressure = fields->hasPressure;
        params.flags.hasPrecipWaves = fields->hasPrecipWaves;
        for (int r = 0; r < std::min(fields->bitmapCount, 3); ++r) {
            const WaveData& w = fields->bitmapRecords[r];
            bool hA = false, hB = false;
            RebuildRaster(
                c.lat, c.lon, *palette, params, true,
                [&](float la, float lo) { return fields->Pressure(w, la, lo); }, gridA.data(),
                rgbA.data(), &hA);
            RebuildRasterOfField(c.lat, c.lon, *palette, params, true, w, gridB.data(), rgbB.data(),
                                 &hB);
            // Where the query answers 0 for a position outside the field, the
            // raster keeps no value; everywhere else the same bits.
            size_t inside = 0;
            for (size_t i = 0; i < pixels; ++i) {
                if (gridB[i] == kMissingValue && gridA[i] == 0) {
                    ++outside;
                    continue;
                }
                ASSERT_EQ(std::memcmp(&gridA[i], &gridB[i], sizeof(double)), 0)
                    << c.file << " " << r << " pixel " << i << ": " << gridA[i] << " " << gridB[i];
                ++inside;
            }
            EXPECT_EQ(rgbA, rgbB) << c.file << " " << r;
            EXPECT_EQ(hA, hB);
            EXPECT_GT(inside, 1000u) << c.file << " " << c.lat << " " << c.lon; // not all outside
        }
    }
    EXPECT_GT(outside, 100000u); // some centres lie near or off a field's edge
}

TEST(ChartFieldFile, RasterAcrossTheDateLineSamplesBothSides)
{
    // The raster's middle row (the equator) on charts centred next to 180
    // degrees, checked against each file's formula along the row: the grids
    // from 170 E to 190 E, from 170 E to 170 W, and from 0 E to 357.5 E.
    const std::string fixtures = ISOVANE_FIXTURES_DIR;
    struct Case {
        std::string file;
        double west, east;            // columns checked: strictly inside the grid
        double first, perDegree, row; // value = first + perDegree * (lon - west) + row
    } cases[] = {
        {fixtures + "/grib/fields_dateline.grb", 170.5, 189.5, 1000.5, 1, 1},
        {fixtures + "/app/dateline_170e_170w.grb", 170.5, 189.5, 1000.5, 1, 1},
        {fixtures + "/grib/fields_global_2p5.grb", 150, 210, 6000, 40, 36},
    };
    auto palette = std::make_unique<Palette>();
    DrawPalette(*palette);
    MapParams params;
    params.flags.hasPressure = true;
    const size_t pixels = static_cast<size_t>(kRasterWidth) * kRasterHeight;
    std::vector<double> grid(pixels);
    std::vector<unsigned char> rgb(pixels * 3);
    for (const Case& c : cases) {
        auto fields = Load(c.file);
        ASSERT_NE(fields, nullptr) << c.file;
        const WaveData& w = fields->bitmapRecords[0];
        for (float centre : {179.0f, 180.0f, -179.0f}) {
            SCOPED_TRACE(testing::Message() << c.file << " centre " << centre);
            bool height = false;
            RebuildRasterOfField(0, centre, *palette, params, true, w, grid.data(), rgb.data(),
                                 &height);
            const RasterAxes axes = RasterSampleAxes(0, centre);
            ASSERT_EQ(axes.lat[kRasterHeight / 2], 0.0f);
            int east = 0, west = 0;
            for (int x = 0; x < kRasterWidth; ++x) {
                const double lon = axes.lon[x] < 0 ? axes.lon[x] + 360.0 : axes.lon[x];
                if (!(lon > c.west + 0.5 && lon < c.east - 0.5))
                    continue;
                (axes.lon[x] < 0 ? east : west)++;
                const double want = c.first + c.perDegree * (lon - c.west) + c.row;
                ASSERT_NEAR(grid[static_cast<size_t>(x) * kRasterHeight + kRasterHeight / 2], want,
                            1e-3)
                    << "at " << axes.lon[x];
            }
            EXPECT_GT(west, 100);
            EXPECT_GT(east, 100);
        }
    }
}

TEST(ChartFieldFile, BarbsAreDrawnWholeAndNeverAcrossTheChart)
{
    // A global 1-degree wind field on charts whose edge (the meridian opposite
    // the centre) runs through the field, near the date line and near the
    // poles: no barb line has its ends more than half the world apart; the
    // barbs at the edge are drawn whole where their node is.
    auto fields = Load(ISOVANE_FIXTURES_DIR "/grib/barbs_global_1deg.grb");
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->vectorCount, 2);
    const int v = fields->FindVSub(0);
    ASSERT_EQ(v, 1);
    const WaveData& ur = fields->vectorRecords[0];
    const WaveData& vr = fields->vectorRecords[v];
    const struct {
        double lat, lon;
        float scale;
    } charts[] = {{52, -179.5, 10}, {75, 180, 5},  {77.5, 180, 5},
                  {80, 180, 5},     {-77, 170, 5}, {-77, 170, 75}};
    for (const auto& c : charts) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon << " scale " << c.scale);
        const ChartGeom geom = ChartCentre(c.lat, c.lon, c.scale);
        const int edge = geom.PosToXY(geom.centreLat, geom.centreLon + 180).x;
        int barbs = 0, across = 0, atEdge = 0, wholeAtEdge = 0;
        BarbWalk(ur, geom.scale, [&](const BarbNode& node) {
            const NodeWind wind =
                WindOfComponents(ur.data[node.row][node.col], vr.data[node.row][node.col], false);
            BarbInput in;
            in.speed = wind.speed;
            in.direction = wind.direction;
            const BarbShape shape = BarbGlyph(geom, node.lat, node.lon, in);
            if (shape.lines.empty())
                return;
            ++barbs;
            const ChartPoint p =
                geom.PosToXY(static_cast<float>(node.lat), static_cast<float>(node.lon));
            bool whole = true;
            for (const ChartLine& line : shape.lines) {
                across += std::abs(line.b.x - line.a.x) > edge;
                whole = whole && std::abs(line.a.x - p.x) < 150 && std::abs(line.b.x - p.x) < 150;
            }
            // Nodes near the edge, on either side of it: within a degree, or
            // the thinning's step where that is wider.
            const double fromEdge =
                std::fabs(std::remainder(node.lon - (geom.centreLon + 180.0), 360.0));
            if (fromEdge <= std::max(1.0, geom.scale / 10.0) && std::fabs(node.lat) < 85) {
                ++atEdge;
                wholeAtEdge += whole;
            }
        });
        EXPECT_GT(barbs, 100);
        EXPECT_EQ(across, 0);
        EXPECT_GT(atEdge, 0);
        EXPECT_EQ(wholeAtEdge, atEdge);
    }
}
