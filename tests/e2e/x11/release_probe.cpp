// Runs the program's release check over libcurl against the host given (host or host:port),
// TIMES times (1 unless given), with short limits, and prints one line per check, then what
// the checks cost: peak_kb=<peak resident KB> threads=<after the first>,<after the last>.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>

#include "http_client.h"
#include "release_probe.h"

namespace {

long ThreadCount() {
    long count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return 2;
    dunmoral::linux_platform::CurlHttpClient http(dunmoral::probe::ShortLimits());
    const long threadsAfterFirst = dunmoral::probe::RunChecks(
        http, argv[1], dunmoral::probe::TimesAsked(argc, argv), &ThreadCount);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_kb=%ld threads=%ld,%ld\n", usage.ru_maxrss, threadsAfterFirst, ThreadCount());
    return 0;
}
