// Times a whole load of a GRIB file into the weather fields (decode, file,
// sort) against a bare decode of the same file by eccodes, and a sweep of the
// value query over a 1600 x 1200 chart of positions against a plain fill of
// the same size. Prints the peak memory of a load.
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

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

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

}  // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1]
                                      : std::string(ISOVANE_SHARED_DATA_DIR) + "/grib/gfs_0p5_mediterranean_8param.grb";
    auto fields = std::make_unique<CWindComponent>();

    ResetPeak();
    const long before = PeakKiB();
    if (LoadFile(*fields, path) != 1) {
        std::fprintf(stderr, "nothing usable in %s\n", path.c_str());
        return 1;
    }
    const long peak = PeakKiB();
    const int records = fields->vectorCount + fields->bitmapCount + fields->extraCount;

    const double load = BestSeconds(20, [&] { LoadFile(*fields, path); });
    std::printf("load (decode, file, sort) of %s: %d records in %.3f ms\n", path.c_str(), records, load * 1e3);
    std::printf("peak memory of a load: %ld KiB above %ld KiB\n", peak - before, before);

#ifdef HAVE_ECCODES
    const double eccodes = BestSeconds(20, [&] {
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
    std::printf("eccodes bare decode: %.3f ms; load / eccodes = %.2f (target <= 1)\n", eccodes * 1e3,
                load / eccodes);
#else
    std::printf("eccodes not installed: no comparison\n");
#endif

    // Value query at every pixel of a 1600 x 1200 chart across the first
    // pressure field (else the first scalar or vector field).
    const WaveData* field = fields->bitmapCount > 0 ? &fields->bitmapRecords[0] : &fields->vectorRecords[0];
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
                sweep[static_cast<size_t>(y) * width + x] = fields->Pressure(w, lat, west + (east - west) * x / (width - 1));
        }
        checksum += sweep[sweep.size() / 2 + width / 2];
    });
    const double fill = BestSeconds(5, [&] {
        for (size_t i = 0; i < sweep.size(); ++i)
            sweep[i] = static_cast<double>(i & 1023);
        checksum += sweep[sweep.size() / 3 + 1];
    });
    std::printf("Pressure over %d x %d positions: %.2f ms; plain fill %.2f ms; ratio %.1f (checksum %g)\n", width,
                height, query * 1e3, fill * 1e3, query / fill, checksum);
    return 0;
}
