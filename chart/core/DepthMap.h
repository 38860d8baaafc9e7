// The depth/elevation map: its palette and the raster it paints from an
// elevation grid.
#pragma once

#include <functional>

#include "ChartGeometry.h"
#include "ColourMap.h"
#include "SeaDepth.h"

namespace chart {

// Elevations the palette covers; anything deeper paints as the deepest entry
// (black), anything higher as the highest (white).
constexpr int kDepthPaletteLowest = -10000;
constexpr int kDepthPaletteHighest = 9999;

// The 20,000-entry depth palette, indexed by elevation + 10000: 19 ramps from
// black at -10000 through blues and purples to nearly white just below sea
// level, then from bright green at sea level through yellows and browns to
// white at 5600; the entries above stay white.
void DrawDepthPalette(Palette& palette);

// The palette entry of an elevation, clamped into the palette.
inline int DepthPaletteIndex(int elevation)
{
    if (elevation < kDepthPaletteLowest)
        elevation = kDepthPaletteLowest;
    if (elevation > kDepthPaletteHighest)
        elevation = kDepthPaletteHighest;
    return elevation - kDepthPaletteLowest;
}

// The rows of the render between two steps of its progress.
constexpr int kDepthRenderRowsPerStep = 17;

// Paints the 1600 x 1200 RGB raster (3 bytes a pixel, rows from the top) as
// the depth map around the chart centre at scale 5: pixel (x, y) takes the
// palette colour of the grid's elevation at PixToPos(x - 800, y - 600).
// progress, when given, is told the new step (1, 2, ...) after every 17th row.
void RenderDepthRaster(const ElevationFile& grid, const Palette& depthPalette, float centreLat,
                       float centreLon, unsigned char* rgb,
                       const std::function<void(int step)>& progress = {});

} // namespace chart
