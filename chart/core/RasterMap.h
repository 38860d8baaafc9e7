// The colour raster of a scalar field: every pixel of the 1600 x 1200 raster
// sampled at scale 5 around the chart centre, its value kept in the value
// grid and its colour taken from the palette by the kind of field.
#pragma once

#include <algorithm>
#include <cstddef>

#include "ChartGeometry.h"
#include "ColourMap.h"

namespace chart {

// Rebuilds the value grid (pixel (x, y) at x*1200 + y) and, when colourMap is
// on, the RGB pixels (3 bytes each, rows from the top); with colourMap off the
// pixels are white and the height flag keeps its value. sample(lat, lon)
// gives the field value at a position (0 outside the field); pixel (x, y)
// samples PixToPos(x - 800, y - 600) at scale 5, taken from precomputed row
// latitudes and column longitudes. The work runs in strips of columns so that
// both the grid and the pixels are written in memory order; the height flag
// ends as the last pixel in row order that showed a pressure or a height left
// it. The buffers are only used during the call.
template <class Sampler>
void RebuildRaster(float centreLat, float centreLon, const Palette& palette, const MapParams& params,
                   bool colourMap, Sampler&& sample, double* grid, unsigned char* rgb,
                   bool* heightFlag) {
  const RasterAxes axes = RasterSampleAxes(centreLat, centreLon);
  const ScalarKind kind = MapKind(params.flags);
  long lastKey = -1;
  int lastSeen = -1;
  constexpr int kStrip = 16;
  for (int x0 = 0; x0 < kRasterWidth; x0 += kStrip) {
    const int x1 = std::min(x0 + kStrip, kRasterWidth);
    for (int y = 0; y < kRasterHeight; ++y) {
      const float lat = axes.lat[y];
      unsigned char* out = rgb + (static_cast<std::size_t>(y) * kRasterWidth + x0) * 3;
      for (int x = x0; x < x1; ++x, out += 3) {
        const double v = sample(lat, axes.lon[x]);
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
  if (lastSeen >= 0 && heightFlag) *heightFlag = lastSeen == 1;
}

}  // namespace chart
