/*
 * Answers from the process itself: its arguments, the path of its executable and two clocks.
 * ModulePath prefers the path the kernel reports and falls back on argv[0]. LocalTimeOfDay follows
 * the wall clock, which can be set back, while MonotonicMilliseconds is good only for differences.
 */
#include "posix_services.h"

#include <unistd.h>

#include <array>
#include <ctime>

namespace dunmoral::linux_platform {

ArgvCommandLine::ArgvCommandLine(int argc, char** argv) : arguments_(argv, argv + argc) {}

std::optional<std::vector<std::string>> ArgvCommandLine::ShellArguments() {
    return arguments_;
}

std::string ArgvCommandLine::SavedCommandLine() {
    return {};
}

std::string ArgvCommandLine::ModulePath() {
    std::string path = RunningProgramPath();
    if (path.empty() && !arguments_.empty()) path = arguments_[0];
    return path;
}

std::string RunningProgramPath() {
    std::array<char, 4096> path{};
    // readlink writes no terminating zero, so the returned length bounds the string; -1 on failure
    // gives an empty path.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

TimeOfDay LocalClock::LocalTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::int64_t LocalClock::MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace dunmoral::linux_platform
