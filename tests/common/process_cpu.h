#pragma once

// CPU time, user and system, every thread, in milliseconds: of this process
// (RUSAGE_SELF) or of the children it has waited for (RUSAGE_CHILDREN),
// read alike for any program the benchmarks compare.

#include <sys/resource.h>

namespace testing {

inline double cpuMs(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace testing
