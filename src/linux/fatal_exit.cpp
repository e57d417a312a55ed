#include "fatal_exit.h"

#include <unistd.h>

#include <cstdio>

namespace dunmoral::linux_platform {

void EndProgram(const std::string& reason) {
    std::fprintf(stderr, "dunmoral: %s\n", reason.c_str());
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace dunmoral::linux_platform
