// The colour raster of a scalar field: every pixel of the 1600 x 1200 raster
// sampled at scale 5 around the chart centre, its value kept in the value
// grid and its colour taken from the palette by the kind of field.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ChartGeometry.h"
#include "ColourMap.h"
#include "FieldQuery.h"
#include "FieldLayout.h"

namespace chart {

// A point without a value: masked in the field, or (in the raster's value
// grid) outside the field. The map leaves it white and the contours skip it.
constexpr double kMissingValue = kMaskedValue;

// Bytes from one row of RGB pixels to the next when the rows lie back to
// back; a bitmap's rows may be longer, or run upwards in memory.
constexpr std::ptrdiff_t kRasterRowBytes = static_cast<std::ptrdiff_t>(kRasterWidth) * 3;

// The loop of RebuildRaster (below) over given row latitudes and column
// longitudes, with sample(x, y, lat, lon) told the pixel as well; the pixel
// rows lie rowBytes apart.
template <class Sampler>
void RebuildRasterAt(const RasterAxes& axes, const Palette& palette, const MapParams& params,
                     bool colourMap, Sampler&& sample, double* grid, unsigned char* rgb,
                     bool* heightFlag, std::ptrdiff_t rowBytes = kRasterRowBytes)
{
    const ScalarKind kind = MapKind(params.flags);
    long lastKey = -1;
    int lastSeen = -1;
    constexpr int kStrip = 16;
    for (int x0 = 0; x0 < kRasterWidth; x0 += kStrip) {
        const int x1 = std::min(x0 + kStrip, kRasterWidth);
        for (int y = 0; y < kRasterHeight; ++y) {
            const float lat = axes.lat[y];
            unsigned char* out = rgb + y * rowBytes + x0 * 3;
            for (int x = x0; x < x1; ++x, out += 3) {
                const double v = sample(x, y, lat, axes.lon[x]);
                grid[static_cast<std::size_t>(x) * kRasterHeight + y] = v;
                Rgb c = kWhite;
                if (colourMap) {
                    int seen = -1;
                    c = MapColour(palette, MapIndexOfKind(params, kind, v, &seen));
                    if (seen >= 0) {
                        const long key = static_cast<long>(y) * kRasterWidth + x;
                        if (key > lastKey) {
                            lastKey = key;
                            lastSeen = seen;
                        }
                    }
                }
                out[0] = c.r;
                out[1] = c.g;
                out[2] = c.b;
            }
        }
    }
    if (lastSeen >= 0 && heightFlag)
        *heightFlag = lastSeen == 1;
}

// Rebuilds the value grid (pixel (x, y) at x*1200 + y) and, when colourMap is
// on, the RGB pixels (3 bytes each, rows from the top); with colourMap off the
// pixels are white and the height flag keeps its value. sample(lat, lon)
// gives the field value at a position (NaN or kMissingValue where there is
// none, such as outside the field: those pixels stay white); pixel (x, y)
// samples PixToPos(x - 800, y - 600) at scale 5, taken from precomputed row
// latitudes and column longitudes. The work runs in strips of columns so that
// both the grid and the pixels are written in memory order; the height flag
// ends as the last pixel in row order that showed a pressure or a height left
// it. The buffers are only used during the call.
template <class Sampler>
void RebuildRaster(float centreLat, float centreLon, const Palette& palette,
                   const MapParams& params, bool colourMap, Sampler&& sample, double* grid,
                   unsigned char* rgb, bool* heightFlag)
{
    RebuildRasterAt(
        RasterSampleAxes(centreLat, centreLon), palette, params, colourMap,
        [&sample](int, int, float lat, float lon) { return sample(lat, lon); }, grid, rgb,
        heightFlag);
}

// RebuildRaster of a decoded field: the field's query (FieldQuery) is asked
// once per row and once per column, and each pixel combines the two (the
// same values as asking the query at every pixel). The pixel rows lie rowBytes apart, so that the
// pixels can be a bitmap's own. A pixel outside the field has no value
// (kMissingValue), not the query's 0: it is white for every kind of field,
// where 0 would colour it (0 K is black), and the contours stop at the edge
// instead of running every level along it.
inline void RebuildRasterOfField(float centreLat, float centreLon, const Palette& palette,
                                 const MapParams& params, bool colourMap, const WaveData& record,
                                 double* grid, unsigned char* rgb, bool* heightFlag,
                                 std::ptrdiff_t rowBytes = kRasterRowBytes)
{
    const FieldQuery field(record);
    const RasterAxes axes = RasterSampleAxes(centreLat, centreLon);
    std::vector<FieldQuery::Axis> rows(kRasterHeight), cols(kRasterWidth);
    for (int y = 0; y < kRasterHeight; ++y)
        rows[y] = field.Row(axes.lat[y]);
    for (int x = 0; x < kRasterWidth; ++x)
        cols[x] = field.Column(axes.lon[x]);
    const auto* data = field.data();
    RebuildRasterAt(
        axes, palette, params, colourMap,
        [&](int x, int y, float, float) {
            if (!rows[y].inside || !cols[x].inside)
                return kMissingValue;
            return FieldQuery::Value(data, rows[y], cols[x]);
        },
        grid, rgb, heightFlag, rowBytes);
}

} // namespace chart
