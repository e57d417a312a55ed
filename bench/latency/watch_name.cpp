// Prints "ready", then "found" as soon as a top-level window bears the title given (checked every
// millisecond through the program's own window-system service); gives up after 10 seconds.
#include <unistd.h>

#include <cstdio>

#include "window_lookup.h"
#include "x11_window_system.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    auto windows = dunmoral::linux_platform::X11WindowSystem::Open();
    if (!windows) return 1;
    std::puts("ready");
    std::fflush(stdout);
    for (int waited = 0; waited < 10000; ++waited) {
        if (dunmoral::zusatz::FindWindowByTitle(*windows, argv[1]) != dunmoral::NoWindow) {
            std::puts("found");
            return 0;
        }
        usleep(1000);
    }
    return 1;
}
