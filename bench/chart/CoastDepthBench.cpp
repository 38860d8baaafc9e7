// Times the data the chart reads at start-up and for the depth map:
//  - loading each coastline file into the store (a new store, the file read
//    and parsed) against a plain read of the same file into a new buffer,
//    timed in turns, both with the file in the page cache (15 runs) and cold
//    (its pages dropped first, 5 runs): the best and the median of the runs;
//  - the layout of the coastline layer (points to chart lines) of the store
//    loaded as at start with the STD resolution, at scales 5 and 0.5;
//  - the depth render of the 1600 x 1200 raster from a full-size synthetic
//    grid of each layout, against plain fills of the raster: warm, and the
//    first render after opening the grid with its pages dropped;
//  - the other users of the grids: the soundings and the 3D profile of one
//    paint, beside the same layouts looked up cell by cell, and the cursor
//    readout's single look-up. A look-up is a positioned read of the open
//    file (about a microsecond or two), so no path a user meets looks up
//    point by point in a loop: the render reads the runs of cells of each
//    raster row with one read, the soundings and the profile read each grid
//    row they need once, and the readout reads one cell per mouse move.
//   build/bench/chart/coast_depth_bench [coastline folder]
// The coastline folder defaults to the files the build converted. A short
// run (ISOVANE_BENCH_SHORT) drops no pages and writes small grids.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "ChartGeometry.h"
#include "CoastlineLayout.h"
#include "DepthFeatures.h"
#include "DepthMap.h"
#include "SeaDepth.h"
#include "TempFolder.h"
#include "WorldMap.h"

using namespace chart;

namespace {

// Drops the file's pages from the page cache, so the next read comes from
// the disk as at the first start after a boot. Not in a short run: that runs
// beside the tests, which read the same coastline files.
void DropCache(const std::string& path)
{
    if (ShortRun())
        return;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The file read into a new buffer, with the 2 MB-page hint the loader gives
// its large blocks, so that both sides pay alike for new memory.
long long PlainRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const long long size = in.tellg();
    std::unique_ptr<char[]> buffer(new char[size]);
    PreferLargePages(buffer.get(), static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(buffer.get(), size);
    return in.gcount() + buffer[size / 2];
}

// The seconds one run of work takes.
template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The runs of one coastline file: a plain read and a load timed in turns, so
// that both meet the same state of a machine that other work shares, warm
// and cold.
class CoastRuns {
public:
    CoastRuns(const std::string& folder, const std::string& name)
        : folder_(folder), name_(name), path_(folder + name), tab_(name == "16807.dat")
    {}

    bool Found() const { return static_cast<bool>(std::ifstream(path_)); }

    void Warm()
    {
        reads_.push_back(Seconds([&] { sink_ += PlainRead(path_); }));
        loads_.push_back(Seconds([&] { Load(); }));
    }

    void Cold()
    {
        coldReads_.push_back(Seconds([&] {
            DropCache(path_);
            sink_ += PlainRead(path_);
        }));
        coldLoads_.push_back(Seconds([&] {
            DropCache(path_);
            Load();
        }));
    }

    void Print()
    {
        // The copy alone: the same read into a buffer whose pages are already there.
        std::vector<char> kept(
            static_cast<size_t>(std::ifstream(path_, std::ios::binary | std::ios::ate).tellg()));
        const double copy = BestSeconds(7, [&] {
            std::ifstream in(path_, std::ios::binary);
            in.read(kept.data(), static_cast<std::streamsize>(kept.size()));
            sink_ += in.gcount();
        });
        const Spread read = SpreadOf(reads_), load = SpreadOf(loads_);
        const Spread coldRead = SpreadOf(coldReads_), coldLoad = SpreadOf(coldLoads_);
        std::printf(
            "%-13s %6.2f MB %8d points: read %6.2f ms, load %6.2f ms, ratio %.2f (medians "
            "%.2f / %.2f ms, %.2f; target <= 3); cold: read %6.2f ms, load %6.2f ms, ratio %.2f "
            "(medians %.2f / %.2f ms, %.2f); copy into a kept buffer %.2f ms%s\n",
            name_.c_str(), static_cast<double>(kept.size()) / 1e6, points_, read.min * 1e3,
            load.min * 1e3, load.min / read.min, read.median * 1e3, load.median * 1e3,
            load.median / read.median, coldRead.min * 1e3, coldLoad.min * 1e3,
            coldLoad.min / coldRead.min, coldRead.median * 1e3, coldLoad.median * 1e3,
            coldLoad.median / coldRead.median, copy * 1e3, sink_ == 42 ? " " : "");
    }

private:
    // A new store, as at start-up, and the file loaded into it.
    void Load()
    {
        auto map = std::make_unique<CWorldMap>();
        map->folder = folder_;
        map->systemFolder = "";
        if (tab_)
            map->LoadXFileSet(name_);
        else
            map->LoadYFileSet(name_);
        points_ = map->count;
    }

    std::string folder_, name_, path_;
    bool tab_;
    int points_ = 0;
    long long sink_ = 0;
    std::vector<double> reads_, loads_, coldReads_, coldLoads_;
};

// Each file's runs one after the other, the plain read and the load in
// turns.
void BenchCoast(const std::string& folder, const std::string& name)
{
    CoastRuns file(folder, name);
    if (!file.Found()) {
        std::printf("%s: not found in %s\n", name.c_str(), folder.c_str());
        return;
    }
    for (int i = 0, n = Repeats(15); i < n; ++i)
        file.Warm();
    for (int i = 0, n = Repeats(5); i < n; ++i)
        file.Cold();
    file.Print();
}

// A full grid of the layout with made-up relief: an ocean deepening away from
// the equator's coasts and ridges of land, every cell written. A short run
// writes its first rows only (the rest reads as 0): enough to run through.
bool WriteSyntheticGrid(const std::string& path, const GridLayout& layout)
{
    constexpr int kShortRunRows = 32;
    const int rows = ShortRun() ? std::min(layout.rows, kShortRunRows) : layout.rows;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<unsigned char> row(static_cast<size_t>(layout.columns) * layout.cellBytes);
    for (int r = 0; r < rows; ++r) {
        const double lat = 90.0 - (r + 0.5) / layout.cellsPerDegree;
        for (int c = 0; c < layout.columns; ++c) {
            const double lon = c / layout.cellsPerDegree;
            const int e = static_cast<int>(-4000 * std::cos(lat * 0.01745) +
                                           4500 * std::sin(lon * 0.09) * std::cos(lat * 0.11));
            unsigned char* p = &row[static_cast<size_t>(c) * layout.cellBytes];
            if (layout.cellBytes == 4) {
                p[0] = static_cast<unsigned char>(e >> 24),
                p[1] = static_cast<unsigned char>(e >> 16);
                p[2] = static_cast<unsigned char>(e >> 8), p[3] = static_cast<unsigned char>(e);
            } else {
                p[0] = static_cast<unsigned char>(e), p[1] = static_cast<unsigned char>(e >> 8);
            }
        }
        out.write(reinterpret_cast<const char*>(row.data()),
                  static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(out);
}

template <class Grid>
void BenchRender(const char* label, const std::string& folder, double fill, double loopFill)
{
    constexpr size_t kPixels = static_cast<size_t>(kRasterWidth) * kRasterHeight;
    std::vector<unsigned char> raster(kPixels * 3);
    auto palette = std::make_unique<Palette>();
    const float centreLat = 45, centreLon = 10;
    long long sink = 0;

    // The first render as a user meets it: the grid opened and its pages
    // dropped, then the palette built and the raster painted.
    const std::string path = folder + Grid().Grid().Layout().fileName;
    const double cold = BestSeconds(3, [&] {
        DropCache(path);
        Grid grid;
        grid.Init(folder, "");
        DrawDepthPalette(*palette);
        RenderDepthRaster(grid.Grid(), *palette, centreLat, centreLon, raster.data());
        sink += raster[kPixels];
    });
    Grid grid;
    grid.Init(folder, "");
    const double warm = BestSeconds(7, [&] {
        DrawDepthPalette(*palette);
        RenderDepthRaster(grid.Grid(), *palette, centreLat, centreLon, raster.data());
        sink += raster[kPixels];
    });
    std::printf("%s render: %.2f ms, ratio to the fill %.1f, to the per-pixel fill %.1f (target "
                "<= 20); first render, grid cold: %.2f ms (%.1f x the fill)%s\n",
                label, warm * 1e3, warm / fill, warm / loopFill, cold * 1e3, cold / fill,
                sink == 42 ? " " : "");

    // The other users of the grid: the soundings and the 3D profile of one
    // paint, each reading the grid rows it needs once (GridLookup), beside
    // the same layouts looked up cell by cell, one read each; and the cursor
    // readout's single look-up.
    ChartGeom geom;
    geom.centreLat = centreLat;
    geom.centreLon = centreLon;
    geom.scale = 5;
    const ElevationFile* active = &grid.Grid();
    const ElevationLookup byCell = [&grid](float lat, float lon) {
        return grid.LComputeDepth(lat, lon);
    };
    size_t drawn = 0;
    const double soundings =
        BestSeconds(7, [&] { drawn += Soundings(geom, SoundingsLookup(geom, active)).size(); });
    const double soundingsByCell = BestSeconds(7, [&] { drawn += Soundings(geom, byCell).size(); });
    const ChartPoint own{0, 0};
    const double profile = BestSeconds(5, [&] {
        drawn += DepthProfileLayout(geom, own, ProfileSide::Left, ProfileLookup(geom, active))
                     .lines.size();
    });
    const double profileByCell = BestSeconds(
        3, [&] { drawn += DepthProfileLayout(geom, own, ProfileSide::Left, byCell).lines.size(); });
    float lat = 0, lon = 0;
    geom.PixToPos({123, -45}, &lat, &lon);
    const double readout = BestSeconds(50, [&] { drawn += grid.LComputeDepth(lat, lon) != 0; });
    std::printf("  soundings of a paint %.3f ms (cell by cell %.3f ms); 3D profile of a paint "
                "%.2f ms (cell by cell %.1f ms); the readout's look-up %.1f us%s\n",
                soundings * 1e3, soundingsByCell * 1e3, profile * 1e3, profileByCell * 1e3,
                readout * 1e6, drawn == 42 ? " " : "");
}

} // namespace

int main(int argc, char** argv)
{
    // Every large block a fresh mapping, as at start-up: the allocator would
    // otherwise keep the 26 MB store and the file buffers of one run for the
    // next, and the pages they touch would no longer be new.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    const std::string coast = argc > 1 ? std::string(argv[1]) + "/" : ISOVANE_BUILD_RESOURCES "/";
    std::printf("Coastline files in %s, best of runs:\n", coast.c_str());
    for (const char* name : {"16807.dat", "locoord.xmp", "medcoord.xmp", "hicoord.xmp"})
        BenchCoast(coast, name);

    {
        auto map = std::make_unique<CWorldMap>();
        map->folder = coast;
        map->systemFolder = "";
        map->LoadAll("VARIABLE", 1);
        size_t lines = 0;
        for (const float scale : {5.0f, 0.5f}) {
            const ChartGeom geom = ChartCentre(43.0, 7.0, scale);
            const double layout = BestSeconds(5, [&] {
                lines = CoastlineLayout(geom, map->points.get(), map->count, 43.0, 7.0).size();
            });
            std::printf(
                "coastline layout of the STD store (%d points) at scale %.1f around (43 N, 7 E): "
                "%.2f ms, %zu lines\n",
                map->count, scale, layout * 1e3, lines);
        }
    }

    constexpr size_t kPixels = static_cast<size_t>(kRasterWidth) * kRasterHeight;
    std::vector<unsigned char> raster(kPixels * 3);
    auto palette = std::make_unique<Palette>();
    DrawDepthPalette(*palette);
    long long sink = 0;
    const double fill = BestSeconds(10, [&] {
        std::fill(raster.begin(), raster.end(), static_cast<unsigned char>(255));
        sink += raster[kPixels];
    });
    const double loopFill = BestSeconds(10, [&] {
        unsigned char* out = raster.data();
        for (int y = 0; y < kRasterHeight; ++y)
            for (int x = 0; x < kRasterWidth; ++x, out += 3) {
                const Rgb c = (*palette)[(x + y) % kPaletteSize];
                out[0] = c.r, out[1] = c.g, out[2] = c.b;
            }
        sink += raster[kPixels];
    });
    std::printf(
        "\nplain fill of the 1600 x 1200 RGB raster: %.2f ms (per-pixel palette loop %.2f ms)%s\n",
        fill * 1e3, loopFill * 1e3, sink == 42 ? " " : "");

    TempFolder grids("isovane-bench-grids");
    if (!WriteSyntheticGrid(grids.File("tbase.int"), kTbaseLayout) ||
        !WriteSyntheticGrid(grids.File("ETOPO2.dos.bin"), kEtopo2Layout)) {
        std::fprintf(stderr, "cannot write the synthetic grids in %s\n", grids.Path().c_str());
        return 1;
    }
    BenchRender<CSeaDepth>("tbase.int (5')", grids.Slash(), fill, loopFill);
    BenchRender<CSeaDepth2>("ETOPO2.dos.bin (2')", grids.Slash(), fill, loopFill);
    return 0;
}
