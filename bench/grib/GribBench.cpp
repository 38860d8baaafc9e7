// Decodes every message of the shared GRIB files many times and prints
// messages and values per second, and, when built with eccodes, the same
// for eccodes on the same files in the same run with the ratio.
//   grib_bench [seconds per file and decoder] [files...]
// A short run (ISOVANE_BENCH_SHORT=1) decodes each file a few times only.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>

#include "BenchTiming.h"
#include "EccodesDecode.h"
#include "GribFile.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Rate {
    double messagesPerSecond = 0;
    double valuesPerSecond = 0;
    long messages = 0; // per pass
};

// Runs one pass of the file through a decoder; returns messages and values.
template <class Pass>
Rate timeIt(Pass pass, double seconds)
{
    long messages = 0, values = 0, perPass = 0;
    pass(perPass, values); // warm the page cache and the allocator
    messages = 0;
    values = 0;
    auto start = Clock::now();
    double elapsed = 0;
    do {
        long m = 0;
        pass(m, values);
        messages += m;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    Rate r;
    r.messagesPerSecond = double(messages) / elapsed;
    r.valuesPerSecond = double(values) / elapsed;
    r.messages = perPass;
    return r;
}

void readerPass(const std::string& path, long& messages, long& values)
{
    CGribFile reader;
    if (!reader.OpenFile(wxString::FromUTF8(path.c_str())))
        return;
    while (reader.unpackgrib(reader.stream, reader.record) == 0) {
        ++messages;
        values += long(reader.record.nx) * reader.record.ny;
    }
    reader.CleanUp(reader.record);
    reader.CloseFile();
}

std::vector<std::string> sharedFiles()
{
    std::vector<std::string> files;
    const std::string dir = std::string(ISOVANE_SHARED_DATA_DIR) + "/grib";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name[0] == '.' || name.find(".md") != std::string::npos ||
                name.find(".bz2") != std::string::npos || name == "oracle")
                continue;
            files.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    if (seconds <= 0)
        seconds = 1.0;
    if (ShortRun())
        seconds = 0.01;
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i)
        files.push_back(argv[i]);
    if (files.empty())
        files = sharedFiles();

    // The reader reports skipped messages on standard error; keep the table
    // readable.
    if (!std::freopen("/dev/null", "w", stderr))
        std::perror("stderr");

    std::printf("%-48s %5s %12s %14s", "file", "msgs", "reader msg/s", "reader val/s");
#ifdef HAVE_ECCODES
    std::printf(" %12s %14s %7s", "eccodes msg/s", "eccodes val/s", "ratio");
#endif
    std::printf("\n");
    for (const std::string& path : files) {
        Rate mine = timeIt([&](long& m, long& v) { readerPass(path, m, v); }, seconds);
        std::string name = path.substr(path.find_last_of('/') + 1);
        std::printf("%-48s %5ld %12.0f %14.3e", name.c_str(), mine.messages, mine.messagesPerSecond,
                    mine.valuesPerSecond);
#ifdef HAVE_ECCODES
        Rate other = timeIt([&](long& m, long& v) { EccodesDecode(path, m, v); }, seconds);
        std::printf(" %12.0f %14.3e %7.2f", other.messagesPerSecond, other.valuesPerSecond,
                    other.messagesPerSecond > 0 ? mine.messagesPerSecond / other.messagesPerSecond
                                                : 0.0);
#endif
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
