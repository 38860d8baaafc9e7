// Timing shared by the benchmark programs: the best of several runs, which is
// the figure least disturbed by whatever else the machine is doing.
#pragma once

#include <algorithm>
#include <chrono>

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
