#include "clock.h"

#include <time.h>

#include <ctime>

namespace dunmoral::linux_platform {

TimeOfDay LocalClock::LocalTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::int64_t LocalClock::MonotonicMilliseconds() {
    // Counts the time suspended too, as Windows' tick count does: a time limit is wall-clock time.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace dunmoral::linux_platform
