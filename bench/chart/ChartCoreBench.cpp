// Times the chart's computing on a real GRIB file, each against a plain fill
// of the 1600 x 1200 RGB raster measured in the same run:
//  - the colour-map rebuild (field value and palette colour of every pixel),
//    with the field asked once per row and column as the view does, and
//    asking it at every pixel; and its parts: the field look-ups with the row and column positions
//    precomputed (and with PixToPos per pixel for comparison), and the map
//    index and colour of every pixel;
//  - contouring the rebuilt value grid (levels and CONREC, segments counted);
//  - the barb shapes of the first wind record at scale 0.5.
//   build/bench/chart/chart_core_bench [file.grb]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "ChartGeometry.h"
#include "ColourMap.h"
#include "Contours.h"
#include "RasterMap.h"
#include "WindBarbs.h"
#include "WindComponent.h"

using namespace chart;

namespace {

class CountingSink : public ContourSink {
public:
    long segments = 0;
    long labels = 0;
    void Segment(int, int, int, int) override { ++segments; }
    void Label(int, int, const std::string&) override { ++labels; }
};

// The load's notices are of no interest here.
class QuietNotices : public NoticeSink {
public:
    void Tell(const Notice&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    const std::string path =
        argc > 1 ? argv[1]
                 : std::string(ISOVANE_SHARED_DATA_DIR) + "/grib/gfs_0p5_mediterranean_8param.grb";
    QuietNotices quiet;
    SetNoticeSink(&quiet);
    auto fields = std::make_unique<CWindComponent>();
    fields->vectorCount = fields->bitmapCount = fields->extraCount = 0;
    if (!fields->OpenFile(wxString::FromUTF8(path.c_str()))) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    fields->UnpackWaveData();
    fields->CloseFile();
    const WaveData* pressure = nullptr;
    for (int i = 0; i < fields->bitmapCount; ++i)
        if (fields->bitmapRecords[i].parameter == 2) {
            pressure = &fields->bitmapRecords[i];
            break;
        }
    if (!pressure) {
        std::fprintf(stderr, "no pressure field in %s\n", path.c_str());
        return 1;
    }
    const WaveData& w = *pressure;
    // The chart centred on the middle of the field, whole degrees.
    const auto middleLon = [](double lo1, double lo2) {
        lo1 = NormaliseLongitude(lo1);
        lo2 = NormaliseLongitude(lo2);
        if (lo2 < lo1)
            lo2 += 360;
        return NormaliseLongitude((lo1 + lo2) / 2);
    };
    const ChartGeom view = ChartCentre((w.la1 + w.la2) / 2, middleLon(w.lo1, w.lo2), 5);

    constexpr size_t kPixels = static_cast<size_t>(kRasterWidth) * kRasterHeight;
    std::vector<unsigned char> raster(kPixels * 3);
    std::vector<double> grid(kPixels);
    auto palette = std::make_unique<Palette>();
    MapParams params;
    params.flags.hasPressure = true;
    bool height = false;
    double checksum = 0;

    const double fill = BestSeconds(10, [&] {
        std::fill(raster.begin(), raster.end(), static_cast<unsigned char>(255));
        checksum += raster[kPixels];
    });

    // The same fill as a per-pixel loop writing palette colours.
    DrawPalette(*palette);
    const double loopFill = BestSeconds(10, [&] {
        unsigned char* out = raster.data();
        for (int y = 0; y < kRasterHeight; ++y) {
            for (int x = 0; x < kRasterWidth; ++x, out += 3) {
                const Rgb c = (*palette)[(x + y) % kPaletteSize];
                out[0] = c.r;
                out[1] = c.g;
                out[2] = c.b;
            }
        }
        checksum += raster[kPixels + 6];
    });

    const double rebuild = BestSeconds(5, [&] {
        DrawPalette(*palette);
        RebuildRasterOfField(view.centreLat, view.centreLon, *palette, params, true, w, grid.data(),
                             raster.data(), &height);
        checksum += raster[kPixels + 3];
    });

    const double rebuildPerPixel = BestSeconds(5, [&] {
        DrawPalette(*palette);
        RebuildRaster(
            view.centreLat, view.centreLon, *palette, params, true,
            [&](double lat, double lon) { return fields->Pressure(w, lat, lon); }, grid.data(),
            raster.data(), &height);
        checksum += raster[kPixels + 3];
    });

    ChartGeom raster5 = view;
    raster5.scale = kRasterScale;
    const double perPixel = BestSeconds(3, [&] {
        for (int y = 0; y < kRasterHeight; ++y) {
            for (int x = 0; x < kRasterWidth; ++x) {
                float lat, lon;
                raster5.PixToPos({x - 800, y - 600}, &lat, &lon);
                grid[static_cast<size_t>(x) * kRasterHeight + y] = fields->Pressure(w, lat, lon);
            }
        }
        checksum += grid[kPixels / 2];
    });

    const double sampling = BestSeconds(3, [&] {
        const RasterAxes axes = RasterSampleAxes(view.centreLat, view.centreLon);
        for (int y = 0; y < kRasterHeight; ++y)
            for (int x = 0; x < kRasterWidth; ++x)
                grid[static_cast<size_t>(x) * kRasterHeight + y] =
                    fields->Pressure(w, axes.lat[y], axes.lon[x]);
        checksum += grid[kPixels / 2];
    });

    const double colouring = BestSeconds(5, [&] {
        for (int y = 0; y < kRasterHeight; ++y) {
            unsigned char* out = &raster[static_cast<size_t>(y) * kRasterWidth * 3];
            for (int x = 0; x < kRasterWidth; ++x, out += 3) {
                const Rgb c = MapColour(
                    *palette,
                    MapIndex(params, grid[static_cast<size_t>(x) * kRasterHeight + y], &height));
                out[0] = c.r;
                out[1] = c.g;
                out[2] = c.b;
            }
        }
        checksum += raster[kPixels + 9];
    });

    // Contoured over the value grid as the view's rebuild leaves it (no value
    // outside the field), not the per-pixel query's (0 there).
    RebuildRasterOfField(view.centreLat, view.centreLon, *palette, params, true, w, grid.data(),
                         raster.data(), &height);
    auto thinned = std::make_unique<ContourGrid>();
    CountingSink sink;
    const double contour = BestSeconds(5, [&] {
        sink = CountingSink();
        SampleContourGrid(grid.data(), *thinned);
        const std::vector<double> z = ContourLevels(params.flags, height, 0, 0, *thinned);
        Contour(thinned->d, 2, 158, 2, 118, thinned->x, thinned->y, static_cast<int>(z.size()),
                z.data(), ContourLabelRuleFor(params.flags, height), sink);
    });

    std::printf("file %s, pressure field %d x %d, centre (%g, %g)\n", path.c_str(), w.ni, w.nj,
                view.centreLat, view.centreLon);
    std::printf(
        "plain fill of the 1600 x 1200 RGB raster: %.2f ms (per-pixel palette loop %.2f ms)\n",
        fill * 1e3, loopFill * 1e3);
    std::printf(
        "colour-map rebuild (field asked per row and column): %.2f ms; ratio to the fill %.1f, "
        "to the per-pixel loop fill %.1f (target <= 10)\n",
        rebuild * 1e3, rebuild / fill, rebuild / loopFill);
    std::printf("colour-map rebuild asking the field at every pixel: %.2f ms; ratio to the loop "
                "fill %.1f\n",
                rebuildPerPixel * 1e3, rebuildPerPixel / loopFill);
    std::printf(
        "  of which: field look-ups with precomputed rows and columns %.2f ms (with PixToPos per "
        "pixel %.2f ms), map index and colour %.2f ms (ratio to the loop fill %.1f)\n",
        sampling * 1e3, perPixel * 1e3, colouring * 1e3, colouring / loopFill);
    std::printf("contouring: %.2f ms, %ld segments, %ld labels; ratio to the fill %.1f\n",
                contour * 1e3, sink.segments, sink.labels, contour / fill);

    // Barb shapes of the first wind record with a partner, at scale 0.5
    // centred on the field.
    int u = -1, partner = -1;
    for (int i = 0; i < fields->vectorCount && u < 0; ++i) {
        const int p = fields->FindVSub(i);
        if (p >= 0 && p != i) {
            u = i;
            partner = p;
        }
    }
    if (u >= 0) {
        const WaveData& r = fields->vectorRecords[u];
        const ChartGeom close = ChartCentre((r.la1 + r.la2) / 2, (r.lo1 + r.lo2) / 2, 0.5f);
        long nodes = 0, lines = 0;
        const double barbs = BestSeconds(5, [&] {
            nodes = lines = 0;
            BarbWalk(r, close.scale, [&](const BarbNode& n) {
                // As the view does it: the v record found once, the wind per node.
                const NodeWind wind = WindOfComponents(
                    r.data[n.row][n.col], fields->vectorRecords[partner].data[n.row][n.col], false);
                BarbInput in;
                in.speed = wind.speed;
                in.direction = wind.direction;
                const BarbShape shape = BarbGlyph(close, n.lat, n.lon, in);
                ++nodes;
                lines += static_cast<long>(shape.lines.size());
            });
        });
        std::printf(
            "barb shapes at scale 0.5 (record %d, partner %d): %ld nodes, %ld lines in %.2f ms; "
            "ratio to the fill %.1f\n",
            u, partner, nodes, lines, barbs * 1e3, barbs / fill);
    }
    std::printf("(checksum %g)\n", checksum);
    return 0;
}
