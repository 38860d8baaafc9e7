// Times a load of GRIB files into the weather fields (decode, file each
// field, sort by valid time) as a user meets it, against eccodes' bare decode
// of the same file (a handle and the values of every message), for each
// file:
//  - the first load in a new process, against eccodes' first decode in a new
//    process: the benchmark starts itself anew for each, in pairs that take
//    turns going first, and gives the ratio over the pairs;
//  - the peak memory of a load beside the values it keeps, in a new process
//    whose code has run once before (see kPeakLoad);
//  - the load repeated with the memory given back before each, as in a
//    program that has closed the file before, against eccodes repeated
//    likewise;
//  - warm: a new collection per load that hands its memory to the next, and
//    one collection loaded again and again;
//  - the value query (Pressure) at each pixel of a 1600 x 1200 chart across
//    the first pressure field against a plain fill of the same size.
// Then a table of every file's first-load ratio and peak memory against
// their targets.
//   fields_bench [file.grb ...]
// Without files: the reference file and the larger files the build makes
// from it (MakeLargerFiles.cpp). A short run (ISOVANE_BENCH_SHORT=1) makes
// one pair and few repeats.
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
#include "NoticeSink.h"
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
// The peak memory of one load in a new process whose code is present already:
// a load of a 2 x 2 field before it, that collection and its file kept open,
// so that what the load itself takes counts (its values, the message, its
// buffers) and not the pages of the program's code and libraries that its
// first run brings in (about 160 KiB, file pages shared with every other
// process that runs them).
const char kPeakLoad[] = "--peak-load";

// The work of a new process started with mode: one load of the file (or one
// eccodes decode), its figures written to standard output.
int RunFirst(const char* mode, const std::string& path)
{
    FirstRun run;
    CWindComponent warm;
    if (std::strcmp(mode, kPeakLoad) == 0) {
        warm.OpenFile(ISOVANE_BENCH_FILES_DIR "/warm_up.grb");
        warm.UnpackWaveData();
        mode = kFirstLoad;
    }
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
    std::printf("  %-48s min %8.3f ms, median %8.3f ms, max %8.3f ms\n", what, s.min * 1e3,
                s.median * 1e3, s.max * 1e3);
}

// A file the benchmark loads and what its load is to reach.
struct BenchFile {
    std::string path;
    std::string name;
    double target = 0; // first load at least this many times eccodes' decode (0: none)
};

// What one file's run found, for the table at the end.
struct FileFigures {
    std::string name;
    double target = 0;
    long valueKiB = 0;
    Spread firstRatio; // eccodes / load over the pairs
    double ratioOfMedians = 0;
    double peakRatio = 0;  // peak memory / values
    Spread givenBackRatio; // of the repeated loads, medians
};

FileFigures RunFile(const BenchFile& file)
{
    const std::string& path = file.path;
    const int pairs = Repeats(15);
    const int runs = Repeats(20);
    FileFigures figures;
    figures.name = file.name;
    figures.target = file.target;
    std::printf("\n%s\n", path.c_str());

    // The first load a user meets: in a new process, as when the program
    // opens a file.
    std::vector<double> firstLoads, firstEccodes, firstTouches, pairRatios;
    FirstRun first;
    for (int i = 0; i < pairs; ++i) {
        FirstRun load, other;
        if (i % 2 == 0)
            load = InNewProcess(kFirstLoad, path);
#ifdef HAVE_ECCODES
        other = InNewProcess(kFirstEccodes, path);
        if (other.seconds < 0) {
            std::fprintf(stderr, "eccodes could not decode %s\n", path.c_str());
            std::exit(1);
        }
        firstEccodes.push_back(other.seconds);
#endif
        if (i % 2 == 1)
            load = InNewProcess(kFirstLoad, path);
        if (load.seconds < 0) {
            std::fprintf(stderr, "nothing usable in %s\n", path.c_str());
            std::exit(1);
        }
        firstLoads.push_back(load.seconds);
        firstTouches.push_back(load.touchSeconds);
        if (other.seconds > 0)
            pairRatios.push_back(other.seconds / load.seconds);
        first = load;
    }
    const Spread firstLoad = SpreadOf(firstLoads);
    figures.valueKiB = first.valueBytes / 1024;
    std::printf("first load in a new process (%d, every other one before eccodes), %.1f KiB of "
                "values:\n",
                pairs, first.valueBytes / 1024.0);
    PrintSpread("load (decode, file, sort):", firstLoad);
    PrintSpread("writing as much new memory (4 KB pages) alone:", SpreadOf(firstTouches));
#ifdef HAVE_ECCODES
    const Spread firstEccode = SpreadOf(firstEccodes);
    PrintSpread("eccodes' first decode in a new process:", firstEccode);
    figures.firstRatio = SpreadOf(pairRatios);
    figures.ratioOfMedians = firstEccode.median / firstLoad.median;
    std::printf("  eccodes / load: ratio of the medians %.1f; over the pairs min %.1f, median "
                "%.1f, max %.1f",
                figures.ratioOfMedians, figures.firstRatio.min, figures.firstRatio.median,
                figures.firstRatio.max);
    if (file.target > 0)
        std::printf(" (target >= %g)", file.target);
    std::printf("\n");
#endif

    // Peak memory, beside the values the load keeps.
    std::vector<double> peaks;
    for (int i = 0; i < std::max(1, pairs / 3); ++i) {
        const FirstRun peak = InNewProcess(kPeakLoad, path);
        if (peak.seconds >= 0 && peak.valueBytes > 0)
            peaks.push_back(peak.peakKiB * 1024.0 / peak.valueBytes);
    }
    const Spread peak = SpreadOf(peaks);
    figures.peakRatio = peak.max;
    std::printf("peak memory of a load / its values (%zu loads, each in a new process): min "
                "%.2f, median %.2f, max %.2f (target <= 2)\n",
                peaks.size(), peak.min, peak.median, peak.max);

    // The load again and again in this process, the memory of the one before
    // given back to the system first (the allocator's and the values kept
    // for a next load alike).
    std::unique_ptr<CWindComponent> fields;
    std::vector<double> givenBack;
    for (int i = 0; i < runs; ++i) {
        fields.reset();
        ::malloc_trim(0);
        ValueBlock::GiveBackKept();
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
    std::printf("  eccodes / load, medians: %.1f\n", eccodesBack.median / loadGivenBack.median);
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
    std::printf("; eccodes %.3f ms: eccodes / new collection %.2f, eccodes / reused %.2f",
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
    return figures;
}

} // namespace

// What a load tells the user (the 500 x 500 notice of the larger files) is
// not the benchmark's output.
class QuietNotices : public NoticeSink {
public:
    void Tell(const Notice&) override {}
};

int main(int argc, char** argv)
{
    QuietNotices quiet;
    SetNoticeSink(&quiet);
    if (argc == 3 && argv[1][0] == '-')
        return RunFirst(argv[1], argv[2]);
    std::vector<BenchFile> files;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            files.push_back({argv[i], argv[i], 0});
    } else {
        const std::string made = ISOVANE_BENCH_FILES_DIR "/";
        files = {
            {std::string(ISOVANE_SHARED_DATA_DIR) + "/grib/gfs_0p5_mediterranean_8param.grb",
             "reference, 85x47, 102 messages", 8},
            {made + "refined_2x.grb", "refined 2x, 169x93, 102 messages", 6},
            {made + "refined_4x.grb", "refined 4x, 337x185, 102 messages", 6},
            {made + "global_0p25.grb", "global 0.25 degree, 1440x721, 16 messages", 4},
            {made + "one_600x300.grb", "one 600x300 message", 4},
            {made + "one_message.grb", "one 85x47 message", 0},
        };
    }
    std::vector<FileFigures> all;
    for (const BenchFile& file : files)
        all.push_back(RunFile(file));

    std::printf("\nfirst load in a new process, eccodes / load (min / median / max over the "
                "pairs; ratio of the medians), peak memory / values:\n");
    for (const FileFigures& f : all) {
        std::printf("  %-44s %9ld KiB  %5.1f / %5.1f / %5.1f (%5.1f)", f.name.c_str(), f.valueKiB,
                    f.firstRatio.min, f.firstRatio.median, f.firstRatio.max, f.ratioOfMedians);
        if (f.target > 0)
            std::printf(" target >= %g", f.target);
        else
            std::printf("            ");
        std::printf("  peak %.2f (<= 2)\n", f.peakRatio);
    }
    return 0;
}
