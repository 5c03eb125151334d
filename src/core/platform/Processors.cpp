/*
 * Counts the processors the scheduler allows the calling thread, falling back to the hardware
 * count, which may be 0 and is raised to 1.
 */
#include "platform/Processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace zplat {

unsigned AllowedProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int allowed = CPU_COUNT(&set);
        if (allowed > 0)
            return static_cast<unsigned>(allowed);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace zplat
