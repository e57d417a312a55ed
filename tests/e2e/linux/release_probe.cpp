// Runs the program's release check over libcurl against the host given (host or host:port),
// TIMES times (1 unless given), and prints one line per check:
//   checked=<0|1> newer=<0|1> link=<target>
// then what the checks cost: peak_kb=<peak resident KB> threads=<after the first>,<after the last>.
// Its limits are short, so that a server that never answers or never ends fails a check
// within seconds, and a body past one MB is refused.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "http_client.h"
#include "release_check.h"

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
    const int times = argc == 3 ? std::atoi(argv[2]) : 1;
    dunmoral::HttpLimits limits;
    limits.connectMilliseconds = 1000;
    limits.stalledMilliseconds = 1000;
    limits.totalMilliseconds = 3000;
    limits.maxBodyBytes = 1024 * 1024;
    dunmoral::linux_platform::CurlHttpClient http(limits);
    long threadsAfterFirst = 0;
    for (int check = 0; check < times; ++check) {
        std::string link = "Dunmoral.exe";
        bool newer = false;
        const bool checked =
            dunmoral::zusatz::CheckRelease(http, argv[1], link, dunmoral::ReleaseYear,
                                           dunmoral::ReleaseMonth, dunmoral::ReleaseDay, newer);
        std::printf("checked=%d newer=%d link=%s\n", checked, newer, link.c_str());
        if (check == 0) threadsAfterFirst = ThreadCount();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_kb=%ld threads=%ld,%ld\n", usage.ru_maxrss, threadsAfterFirst, ThreadCount());
    return 0;
}
