// Times a load of a GRIB file into the weather fields (decode, file each
// field, sort by valid time) as a user meets it, against eccodes' bare decode
// of the same file (a handle and the values of every message):
//  - the first load in a new process, against eccodes' first decode in a new
//    process: the benchmark starts itself anew for each, in pairs that take
//    turns going first, and compares the medians;
//  - the load repeated with the memory given back before each (malloc_trim),
//    as in a program that has closed the file before, against eccodes
//    repeated likewise;
//  - warm: a new collection per load that the allocator hands the memory of
//    the one before, and one collection loaded again and again.
// Then the peak memory of a first load beside the size of its values, and the
// value query (Pressure) at each pixel of a 1600 x 1200 chart across the
// first pressure field against a plain fill of the same size.
//   fields_bench [file.grb]
// A short run (ISOVANE_BENCH_SHORT=1) makes one pair and few repeats.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "EccodesDecode.h"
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

// What a new process reports of its one load or decode.
struct FirstRun {
    double seconds = -1;
    long peakKiB = 0;        // memory the load added at its peak
    long valueBytes = 0;     // the values it holds
    double touchSeconds = 0; // writing as many octets of new memory on their own
};

const char kFirstLoad[] = "--first-load";
const char kFirstEccodes[] = "--first-eccodes";

// The work of a new process started with mode: one load of the file (or one
// eccodes decode), its figures written to standard output.
int RunFirst(const char* mode, const std::string& path)
{
    FirstRun run;
    if (std::strcmp(mode, kFirstLoad) == 0) {
        ResetPeak();
        const long before = PeakKiB();
        const auto start = Clock::now();
        auto fields = std::make_unique<CWindComponent>();
        if (LoadFile(*fields, path) != 1)
            return 1;
        run.seconds = Seconds(start);
        run.peakKiB = PeakKiB() - before;
        run.valueBytes = DecodedValueBytes(*fields);
        // The floor of a first load that touches its values as 4 KB pages.
        const auto touch = Clock::now();
        std::unique_ptr<char[]> untouched(new char[static_cast<size_t>(run.valueBytes)]);
        std::memset(untouched.get(), 1, static_cast<size_t>(run.valueBytes));
        run.touchSeconds = untouched[static_cast<size_t>(run.valueBytes) / 2] ? Seconds(touch) : 0;
    } else {
#ifdef HAVE_ECCODES
        long messages = 0, values = 0;
        const auto start = Clock::now();
        EccodesDecode(path, messages, values);
        run.seconds = Seconds(start);
        if (messages == 0)
            return 1;
#else
        return 1;
#endif
    }
    std::printf("%.9f %ld %ld %.9f\n", run.seconds, run.peakKiB, run.valueBytes, run.touchSeconds);
    return 0;
}

// Starts this program anew with mode and the file, and reads its figures.
FirstRun InNewProcess(const char* mode, const std::string& path)
{
    FirstRun run;
    int out[2];
    if (::pipe(out) != 0)
        return run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl("/proc/self/exe", "fields_bench", mode, path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 ||
        std::sscanf(text.c_str(), "%lf %ld %ld %lf", &run.seconds, &run.peakKiB, &run.valueBytes,
                    &run.touchSeconds) != 4)
        run.seconds = -1;
    return run;
}

void PrintSpread(const char* what, const Spread& s)
{
    std::printf("  %-48s min %7.3f ms, median %7.3f ms, max %7.3f ms\n", what, s.min * 1e3,
                s.median * 1e3, s.max * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && argv[1][0] == '-')
        return RunFirst(argv[1], argv[2]);
    const std::string path =
        argc > 1 ? argv[1]
                 : std::string(ISOVANE_SHARED_DATA_DIR) + "/grib/gfs_0p5_mediterranean_8param.grb";
    const int pairs = Repeats(15);
    const int runs = Repeats(20);
    std::printf("%s\n", path.c_str());

    // The first load a user meets: in a new process, as when the program
    // opens a file. Peak memory and size of the values come from it too.
    std::vector<double> firstLoads, firstEccodes, firstTouches;
    FirstRun first;
    for (int i = 0; i < pairs; ++i) {
        FirstRun load, other;
        if (i % 2 == 0)
            load = InNewProcess(kFirstLoad, path);
#ifdef HAVE_ECCODES
        other = InNewProcess(kFirstEccodes, path);
        if (other.seconds < 0) {
            std::fprintf(stderr, "eccodes could not decode %s\n", path.c_str());
            return 1;
        }
        firstEccodes.push_back(other.seconds);
#endif
        if (i % 2 == 1)
            load = InNewProcess(kFirstLoad, path);
        if (load.seconds < 0) {
            std::fprintf(stderr, "nothing usable in %s\n", path.c_str());
            return 1;
        }
        firstLoads.push_back(load.seconds);
        firstTouches.push_back(load.touchSeconds);
        if (i == 0 || load.peakKiB > first.peakKiB)
            first = load;
    }
    const Spread firstLoad = SpreadOf(firstLoads);
    std::printf("first load in a new process (%d, every other one before eccodes), %.1f KiB of "
                "values:\n",
                pairs, first.valueBytes / 1024.0);
    PrintSpread("load (decode, file, sort):", firstLoad);
    PrintSpread("writing as much new memory (4 KB pages) alone:", SpreadOf(firstTouches));
#ifdef HAVE_ECCODES
    const Spread firstEccode = SpreadOf(firstEccodes);
    PrintSpread("eccodes' first decode in a new process:", firstEccode);
    std::printf("  eccodes / load, medians: %.1f (target >= 8)\n",
                firstEccode.median / firstLoad.median);
#endif
    std::printf("peak memory of a first load: %ld KiB for %.1f KiB of values: ratio %.2f "
                "(target <= 2)\n",
                first.peakKiB, first.valueBytes / 1024.0,
                first.peakKiB * 1024.0 / first.valueBytes);

    // The load again and again in this process, the memory of the one before
    // given back to the system first, as after a file was closed.
    std::unique_ptr<CWindComponent> fields;
    std::vector<double> givenBack;
    for (int i = 0; i < runs; ++i) {
        fields.reset();
        ::malloc_trim(0);
        const auto start = Clock::now();
        fields = std::make_unique<CWindComponent>();
        LoadFile(*fields, path);
        givenBack.push_back(Seconds(start));
    }
    const Spread loadGivenBack = SpreadOf(givenBack);
    std::printf("load repeated, memory given back before each (%d):\n", runs);
    PrintSpread("load:", loadGivenBack);
#ifdef HAVE_ECCODES
    std::vector<double> eccodesGivenBack;
    for (int i = 0; i < runs; ++i) {
        ::malloc_trim(0);
        long messages = 0, values = 0;
        const auto start = Clock::now();
        EccodesDecode(path, messages, values);
        eccodesGivenBack.push_back(Seconds(start));
    }
    const Spread eccodesBack = SpreadOf(eccodesGivenBack);
    PrintSpread("eccodes:", eccodesBack);
    std::printf("  eccodes / load, medians: %.1f (target >= 8)\n",
                eccodesBack.median / loadGivenBack.median);
#endif

    // Warm: a new collection per load, given up after it like a closed
    // window's, whose memory the allocator hands to the next; and the same
    // collection loaded again and again.
    const double fresh = BestSeconds(runs, [&] {
        auto c = std::make_unique<CWindComponent>();
        LoadFile(*c, path);
    });
    const double reused = BestSeconds(runs, [&] { LoadFile(*fields, path); });
    std::printf("warm, best of %d: new collection per load %.3f ms, one collection reused %.3f ms",
                runs, fresh * 1e3, reused * 1e3);
#ifdef HAVE_ECCODES
    const double eccodes = BestSeconds(runs, [&] {
        long messages = 0, values = 0;
        EccodesDecode(path, messages, values);
    });
    std::printf("; eccodes %.3f ms: eccodes / new collection %.1f, eccodes / reused %.1f",
                eccodes * 1e3, eccodes / fresh, eccodes / reused);
#else
    std::printf("; eccodes not installed: no comparison");
#endif
    std::printf("\n");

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
