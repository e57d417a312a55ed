/*
 * Reads wall time and uptime afresh per call, keeping no state.
 */
#include "clock.h"

#include <windows.h>

namespace dunmoral::win32 {

TimeOfDay Win32Clock::LocalTimeOfDay() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wHour, now.wMinute, now.wSecond};
}

std::int64_t Win32Clock::MonotonicMilliseconds() {
    // Counts from system start, so setting the clock never shifts it.
    return static_cast<std::int64_t>(GetTickCount64());
}

}  // namespace dunmoral::win32
