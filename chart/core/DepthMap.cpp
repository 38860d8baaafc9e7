#include "DepthMap.h"

#include <cstddef>
#include <vector>

namespace chart {

namespace {

struct DepthRamp {
  int entries;
  float r, g, b;  // end colour
};

// In palette order from entry 0; each ramp starts at the previous ramp's end
// colour, except the first (black) and the one at sea level.
constexpr DepthRamp kDepthRamps[] = {
    {1000, 18, 13, 136},   {1000, 119, 36, 121},  {1000, 118, 39, 72},   {1000, 33, 84, 78},
    {1000, 78, 81, 220},   {1000, 123, 114, 218}, {1000, 18, 186, 186},  {1000, 116, 200, 109},
    {1000, 187, 203, 147}, {500, 187, 120, 202},  {300, 170, 200, 255},  {200, 255, 255, 255},
    {400, 2, 157, 10},     {400, 247, 252, 20},   {800, 220, 160, 20},   {1000, 146, 134, 69},
    {1000, 157, 154, 130}, {1000, 216, 217, 207}, {1000, 255, 255, 255},
};
constexpr int kSeaLevelEntry = -kDepthPaletteLowest;
constexpr float kSeaLevelColour[3] = {20, 252, 32};

std::uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(static_cast<int>(v));
}

}  // namespace

void DrawDepthPalette(Palette& palette) {
  palette.red.fill(255);
  palette.green.fill(255);
  palette.blue.fill(255);
  float start[3] = {0, 0, 0};
  int entry = 0;
  for (const DepthRamp& ramp : kDepthRamps) {
    if (entry == kSeaLevelEntry)
      for (int k = 0; k < 3; ++k) start[k] = kSeaLevelColour[k];
    const float end[3] = {ramp.r, ramp.g, ramp.b};
    float step[3], running[3];
    for (int k = 0; k < 3; ++k) {
      step[k] = (end[k] - start[k]) / ramp.entries;
      running[k] = start[k];
    }
    for (int i = 0; i < ramp.entries; ++i, ++entry) {
      palette.red[entry] = ToByte(running[0]);
      palette.green[entry] = ToByte(running[1]);
      palette.blue[entry] = ToByte(running[2]);
      for (int k = 0; k < 3; ++k) running[k] += step[k];
    }
    for (int k = 0; k < 3; ++k) start[k] = end[k];
  }
}

void RenderDepthRaster(const ElevationFile& grid, const Palette& depthPalette, float centreLat,
                       float centreLon, unsigned char* rgb,
                       const std::function<void(int step)>& progress) {
  // Rows depend only on the latitude and columns only on the longitude, so
  // each is worked out once; every pixel is then one cell and one colour.
  const RasterAxes axes = RasterSampleAxes(centreLat, centreLon);
  std::vector<int> columns(kRasterWidth);
  for (int x = 0; x < kRasterWidth; ++x) columns[x] = grid.Column(axes.lon[x]);
  for (int y = 0; y < kRasterHeight; ++y) {
    const int row = grid.Row(axes.lat[y]);
    unsigned char* out = rgb + static_cast<std::size_t>(y) * kRasterWidth * 3;
    for (int x = 0; x < kRasterWidth; ++x, out += 3) {
      const int c = columns[x];
      const int e = row < 0 || c < 0 ? 0 : grid.Cell(row, c);
      const int i = DepthPaletteIndex(e);
      out[0] = depthPalette.red[i];
      out[1] = depthPalette.green[i];
      out[2] = depthPalette.blue[i];
    }
    if (progress && (y + 1) % kDepthRenderRowsPerStep == 0)
      progress((y + 1) / kDepthRenderRowsPerStep);
  }
}

}  // namespace chart
