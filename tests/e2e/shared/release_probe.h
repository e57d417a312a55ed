// What the release probes of both platforms share: short limits, so that a server that never
// answers or never ends fails a check within seconds and a body past one MB is refused, and
// the checks themselves, each printed as checked=<0|1> newer=<0|1> link=<target>.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "release_check.h"
#include "services.h"

namespace dunmoral::probe {

inline HttpLimits ShortLimits() {
    HttpLimits limits;
    limits.connectMilliseconds = 1000;
    limits.stalledMilliseconds = 1000;
    limits.totalMilliseconds = 3000;
    limits.maxBodyBytes = 1024 * 1024;
    return limits;
}

// The number of checks asked for on the command line: 1 unless given.
inline int TimesAsked(int argc, char** argv) {
    return argc == 3 ? std::atoi(argv[2]) : 1;
}

// Runs `times` checks against `host` and prints each; returns what `countThreads` counts after
// the first.
template <class CountThreads>
long RunChecks(HttpClient& http, const char* host, int times, CountThreads countThreads) {
    long threadsAfterFirst = 0;
    for (int check = 0; check < times; ++check) {
        std::string link = "Dunmoral.exe";
        bool newer = false;
        const bool checked =
            zusatz::CheckRelease(http, host, link, ReleaseYear, ReleaseMonth, ReleaseDay, newer);
        std::printf("checked=%d newer=%d link=%s\n", checked, newer, link.c_str());
        std::fflush(stdout);
        if (check == 0) threadsAfterFirst = countThreads();
    }
    return threadsAfterFirst;
}

}  // namespace dunmoral::probe
