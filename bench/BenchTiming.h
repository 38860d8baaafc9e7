// Timing shared by the benchmark programs: the best of several runs, which is
// the figure least disturbed by whatever else the machine is doing, and the
// spread of a set of timings.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

// A short run: CI starts every benchmark once with ISOVANE_BENCH_SHORT=1 set,
// to see that it still starts and runs through. Such a run repeats each
// measurement as little as it can; its figures mean nothing.
inline bool ShortRun()
{
    const char* value = std::getenv("ISOVANE_BENCH_SHORT");
    return value && *value && std::strcmp(value, "0") != 0;
}

// How often to repeat a measurement asked to run `repeats` times: once in a
// short run.
inline int Repeats(int repeats) { return ShortRun() ? std::min(repeats, 1) : repeats; }

template <class F>
double BestSeconds(int repeats, F&& work)
{
    using Clock = std::chrono::steady_clock;
    double best = 1e9;
    for (int i = 0, n = Repeats(repeats); i < n; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// The smallest, middle and largest of a set of timings (all 0 for none).
struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread SpreadOf(std::vector<double> times)
{
    Spread s;
    if (times.empty())
        return s;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    s.min = times.front();
    s.max = times.back();
    s.median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return s;
}
