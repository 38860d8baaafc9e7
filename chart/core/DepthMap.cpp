#include "DepthMap.h"

#include <cstddef>
#include <vector>

namespace chart {

namespace {

struct DepthRamp {
    int entries;
    float r, g, b; // end colour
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

} // namespace

void DrawDepthPalette(Palette& palette)
{
    palette.red.fill(255);
    palette.green.fill(255);
    palette.blue.fill(255);
    float start[3] = {0, 0, 0};
    int entry = 0;
    for (const DepthRamp& ramp : kDepthRamps) {
        if (entry == kSeaLevelEntry)
            for (int k = 0; k < 3; ++k)
                start[k] = kSeaLevelColour[k];
        const float end[3] = {ramp.r, ramp.g, ramp.b};
        float step[3], running[3];
        for (int k = 0; k < 3; ++k) {
            step[k] = (end[k] - start[k]) / ramp.entries;
            running[k] = start[k];
        }
        for (int i = 0; i < ramp.entries; ++i, ++entry) {
            palette.red[entry] = PaletteByte(running[0]);
            palette.green[entry] = PaletteByte(running[1]);
            palette.blue[entry] = PaletteByte(running[2]);
            for (int k = 0; k < 3; ++k)
                running[k] += step[k];
        }
        for (int k = 0; k < 3; ++k)
            start[k] = end[k];
    }
}

namespace {

// One raster row from the cells read for it, with the decoding of the grid's
// cell type fixed at compile time; a pixel without a cell (-1) reads 0.
template <int Bytes, bool BigEndian>
void PaintRow(const unsigned char* cells, const int* cellOffsets, const std::uint32_t* colours,
              unsigned char* out)
{
    for (int x = 0; x < kRasterWidth; ++x, out += 3) {
        const int e =
            cellOffsets[x] >= 0 ? DecodeCell<Bytes, BigEndian>(cells + cellOffsets[x]) : 0;
        const std::uint32_t c = colours[DepthPaletteIndex(e)];
        out[0] = static_cast<unsigned char>(c);
        out[1] = static_cast<unsigned char>(c >> 8);
        out[2] = static_cast<unsigned char>(c >> 16);
    }
}

// A run of neighbouring cells of a grid row, read with one read into the
// row buffer from bufferOffset on.
struct CellRun {
    int firstColumn;
    int count;
    int bufferOffset;
};

} // namespace

void RenderDepthRaster(const ElevationFile& grid, const Palette& depthPalette, float centreLat,
                       float centreLon, unsigned char* rgb,
                       const std::function<void(int step)>& progress)
{
    // Rows depend only on the latitude and columns only on the longitude, so
    // each is worked out once; every pixel is then one cell and one colour.
    const RasterAxes axes = RasterSampleAxes(centreLat, centreLon);
    const GridLayout& layout = grid.Layout();
    // Columns rise with x and start again where the chart crosses the grid's
    // first column: each rising stretch is one run of cells, and a raster row
    // reads only its runs of the grid row, not the whole row.
    std::vector<CellRun> runs;
    std::vector<int> cellOffsets(kRasterWidth, -1);
    int bufferBytes = 0;
    for (int x = 0; x < kRasterWidth; ++x) {
        const int column = grid.Column(axes.lon[x]);
        if (column < 0)
            continue;
        CellRun* run = runs.empty() ? nullptr : &runs.back();
        if (!run || column < run->firstColumn + run->count - 1) {
            runs.push_back({column, 1, bufferBytes});
            bufferBytes += layout.cellBytes;
            run = &runs.back();
        } else if (column >= run->firstColumn + run->count) {
            bufferBytes += (column + 1 - run->firstColumn - run->count) * layout.cellBytes;
            run->count = column + 1 - run->firstColumn;
        }
        cellOffsets[x] = run->bufferOffset + (column - run->firstColumn) * layout.cellBytes;
    }
    std::vector<unsigned char> cells(static_cast<std::size_t>(bufferBytes));

    std::vector<std::uint32_t> colours(kPaletteSize);
    for (int i = 0; i < kPaletteSize; ++i)
        colours[i] =
            depthPalette.red[i] | (depthPalette.green[i] << 8) | (depthPalette.blue[i] << 16);
    const auto paint = layout.cellBytes == 4
                           ? (layout.bigEndian ? PaintRow<4, true> : PaintRow<4, false>)
                           : (layout.bigEndian ? PaintRow<2, true> : PaintRow<2, false>);
    constexpr int kNoRow = -2; // Row() gives -1 outside the grid
    int cellsRow = kNoRow;     // the grid row the buffer holds
    // The rows ahead are asked for in stretches, so that a grid not yet in
    // memory (the first render after start-up) comes from the disk in long
    // reads while the rows before them are painted.
    constexpr int kRowsAhead = 256;
    int askedTo = -1;
    for (int y = 0; y < kRasterHeight; ++y) {
        const int row = grid.Row(axes.lat[y]);
        if (row != cellsRow) {
            // Neighbouring raster rows often share a grid row; a row outside
            // the grid reads as zeros.
            if (row >= 0 && row + kRowsAhead / 2 > askedTo) {
                askedTo = row + kRowsAhead;
                grid.WillRead(row, askedTo);
            }
            for (const CellRun& run : runs)
                grid.ReadCells(row, run.firstColumn, run.count, cells.data() + run.bufferOffset);
            cellsRow = row;
        }
        paint(cells.data(), cellOffsets.data(), colours.data(),
              rgb + static_cast<std::size_t>(y) * kRasterWidth * 3);
        if (progress && (y + 1) % kDepthRenderRowsPerStep == 0)
            progress((y + 1) / kDepthRenderRowsPerStep);
    }
}

} // namespace chart
