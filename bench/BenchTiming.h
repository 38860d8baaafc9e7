// Timing shared by the benchmark programs: the best of several runs, which is
// the figure least disturbed by whatever else the machine is doing.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

// A short run: CI starts every benchmark once with ISOVANE_BENCH_SHORT=1 set,
// to see that it still starts and runs through. Such a run repeats each
// measurement as little as it can; its figures mean nothing.
inline bool ShortRun()
{
    const char* value = std::getenv("ISOVANE_BENCH_SHORT");
    return value && *value && std::strcmp(value, "0") != 0;
}

template <class F>
double BestSeconds(int repeats, F&& work)
{
    using Clock = std::chrono::steady_clock;
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}
