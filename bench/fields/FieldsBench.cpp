// Times a whole load of a GRIB file into the weather fields (decode, file,
// sort), into a fresh collection per load as a new document makes it and into
// one collection reused, against a bare decode of the same file by eccodes;
// prints the peak memory of a load beside the size of its values; and times a
// sweep of the value query over a 1600 x 1200 chart of positions against a
// plain fill of the same size.
//   build/bench/fields/fields_bench [file.grb]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifdef HAVE_ECCODES
#include <eccodes.h>
#endif

#include "BenchTiming.h"
#include "WindComponent.h"

namespace {

// Peak resident memory in KiB since the last reset.
long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

int LoadFile(CWindComponent& c, const std::string& path)
{
    c.vectorCount = c.bitmapCount = c.extraCount = 0;
    c.OpenFile(wxString::FromUTF8(path));
    const int result = c.UnpackWaveData();
    c.CloseFile();
    SortByValidTime(c.vectorRecords);
    SortByValidTime(c.bitmapRecords);
    SortByValidTime(c.extraRecords);
    return result;
}

// Octets of the values the collection holds.
long DecodedValueBytes(const CWindComponent& c)
{
    long bytes = 0;
    auto add = [&bytes](const auto& list) {
        for (size_t i = 0; i < list.GetCount(); ++i)
            bytes += static_cast<long>(sizeof(double)) * list[i].RowCount() * list[i].ColumnCount();
    };
    add(c.vectorRecords);
    add(c.bitmapRecords);
    add(c.extraRecords);
    return bytes;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path =
        argc > 1 ? argv[1]
                 : std::string(ISOVANE_SHARED_DATA_DIR) + "/grib/gfs_0p5_mediterranean_8param.grb";
    constexpr int kRuns = 20;

    // The first load of the process, into a new collection: what a user
    // meets when the program opens a file. Its peak memory is the load's.
    ResetPeak();
    const long before = PeakKiB();
    auto start = Clock::now();
    auto fields = std::make_unique<CWindComponent>();
    if (LoadFile(*fields, path) != 1) {
        std::fprintf(stderr, "nothing usable in %s\n", path.c_str());
        return 1;
    }
    const double first = Seconds(start);
    const long peak = PeakKiB() - before;
    const int records = fields->vectorCount + fields->bitmapCount + fields->extraCount;
    const long values = DecodedValueBytes(*fields);

    // The floor of that first load on this machine: writing as many octets
    // of memory the process has not used before as the values take.
    start = Clock::now();
    {
        std::unique_ptr<char[]> untouched(new char[static_cast<size_t>(values)]);
        std::memset(untouched.get(), 1, static_cast<size_t>(values));
        volatile char keep = untouched[static_cast<size_t>(values) / 2];
        (void)keep;
    }
    const double firstTouch = Seconds(start);

    // A fresh collection per load, as each new document has, given up after
    // its load like a closed window's: the allocator hands its memory to the
    // next one, as it does in a program that has run for a while.
    double fresh = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        start = Clock::now();
        auto c = std::make_unique<CWindComponent>();
        LoadFile(*c, path);
        fresh = std::min(fresh, Seconds(start));
    }
    // The same collection loaded again and again.
    const double reused = BestSeconds(kRuns, [&] { LoadFile(*fields, path); });

    std::printf("load (decode, file, sort) of %s: %d records, %.1f KiB of values\n", path.c_str(),
                records, values / 1024.0);
    std::printf("  fresh collection per load (as a new document): %.3f ms\n", fresh * 1e3);
    std::printf("  reused collection: %.3f ms\n", reused * 1e3);
    std::printf("  first load of the process: %.3f ms, of which first use of as much new memory as "
                "the values "
                "takes %.3f ms on its own\n",
                first * 1e3, firstTouch * 1e3);
    std::printf("peak memory of a load: %ld KiB for %.1f KiB of values: ratio %.2f (target <= 2)\n",
                peak, values / 1024.0, peak * 1024.0 / values);

#ifdef HAVE_ECCODES
    const double eccodes = BestSeconds(kRuns, [&] {
        FILE* f = std::fopen(path.c_str(), "rb");
        int err = 0;
        codes_handle* h;
        std::vector<double> values;
        while ((h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) != nullptr) {
            size_t n = 0;
            codes_get_size(h, "values", &n);
            values.resize(n);
            codes_get_double_array(h, "values", values.data(), &n);
            codes_handle_delete(h);
        }
        std::fclose(f);
    });
    std::printf("eccodes bare decode: %.3f ms; eccodes / fresh load = %.1f (target >= 8), eccodes "
                "/ reused load = "
                "%.1f, eccodes / first load = %.1f\n",
                eccodes * 1e3, eccodes / fresh, eccodes / reused, eccodes / first);
#else
    std::printf("eccodes not installed: no comparison\n");
#endif

    // Value query at every pixel of a 1600 x 1200 chart across the first
    // pressure field (else the first scalar or vector field).
    const WaveData* field =
        fields->bitmapCount > 0 ? &fields->bitmapRecords[0] : &fields->vectorRecords[0];
    for (int i = 0; i < fields->bitmapCount; ++i)
        if (fields->bitmapRecords[i].parameter == 2) {
            field = &fields->bitmapRecords[i];
            break;
        }
    const WaveData& w = *field;
    const int width = 1600, height = 1200;
    const double top = std::max(w.la1, w.la2), bottom = std::min(w.la1, w.la2);
    const double west = w.lo1, east = w.lo2 > w.lo1 ? w.lo2 : w.lo2 + 360;
    std::vector<double> sweep(static_cast<size_t>(width) * height);
    double checksum = 0;
    const double query = BestSeconds(5, [&] {
        for (int y = 0; y < height; ++y) {
            const double lat = top - (top - bottom) * y / (height - 1);
            for (int x = 0; x < width; ++x)
                sweep[static_cast<size_t>(y) * width + x] =
                    fields->Pressure(w, lat, west + (east - west) * x / (width - 1));
        }
        checksum += sweep[sweep.size() / 2 + width / 2];
    });
    const double fill = BestSeconds(5, [&] {
        for (size_t i = 0; i < sweep.size(); ++i)
            sweep[i] = static_cast<double>(i & 1023);
        checksum += sweep[sweep.size() / 3 + 1];
    });
    std::printf(
        "Pressure over %d x %d positions: %.2f ms; plain fill %.2f ms; ratio %.1f (checksum %g)\n",
        width, height, query * 1e3, fill * 1e3, query / fill, checksum);
    return 0;
}
