// The memory of the test process: its peak, to bound what a piece of work
// holds at once, and a limit on its address space, to make memory run out.
// Display-free: any test may include it.
#pragma once

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace testmemory {

// A value from /proc/self/status in KiB ("VmHWM", "VmSize"), or -1.
inline long StatusKiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return -1;
}

// Peak resident memory in KiB, or -1 when not known.
inline long PeakResidentKiB() { return StatusKiB("VmHWM"); }

// Sets the peak back to what is resident now; false when the system does
// not allow it.
inline bool ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// Lets the process map at most extraKiB more than it maps now; false when
// the limit cannot be set.
inline bool LimitAddressSpace(long extraKiB)
{
    const long size = StatusKiB("VmSize");
    if (size < 0)
        return false;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(size + extraKiB) * 1024;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace testmemory
