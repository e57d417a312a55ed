#include "fatal_exit.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace dunmoral::linux_platform {

void EndProgram(const std::string& reason) {
    // Two connections may notice one loss at once, on two threads: the first one tells.
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    if (ending.test_and_set())
        for (;;) pause();
    std::fprintf(stderr, "dunmoral: %s\n", reason.c_str());
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace dunmoral::linux_platform
