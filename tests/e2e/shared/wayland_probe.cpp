// The program's window-system services from the command line, for the tests: the one that
// DUNMORAL_PROBE_BACKEND names (wlroots, kwin, gnome; wlroots when unset). Handles are
// numbers of one connection, so each command looks its window up by title itself:
//   find TITLE | title TITLE | foreground | watch TITLE (prints each change until gone)
//   | await TITLE (prints "ready", then "found" once a window bears the title)
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window_lookup.h"
#include "window_system_choice.h"

namespace {

using dunmoral::WindowHandle;
using dunmoral::linux_platform::LinuxWindowSystem;

// Waits on the service's connection, as the program's loop does, and reports what the events say:
// each new title of the window and its end. Like the program's 50 ms check, it looks at the
// window every 50 ms also when nothing arrives (a service may end the wait by its own clock).
int Watch(LinuxWindowSystem& windows, WindowHandle window) {
    if (window == dunmoral::NoWindow) return 1;
    windows.Watch(window);
    std::printf("watching\n");
    std::fflush(stdout);
    for (;;) {
        pollfd socket{windows.EventFd(), POLLIN, 0};
        if (!windows.TakeWatchEvents()) {
            if (poll(&socket, 1, 50) == 0) windows.WindowTitle(window);  // the 50 ms check
            continue;
        }
        const std::string title = windows.WindowTitle(window);
        if (title.empty()) break;
        std::printf("title %s\n", title.c_str());
        std::fflush(stdout);
    }
    std::printf("gone\n");
    return 0;
}

}  // namespace

// The first toplevel that bears the title by the program's rule, the program's own windows
// included: the tests look for them too.
WindowHandle FindListed(LinuxWindowSystem& windows, const char* title) {
    for (const dunmoral::ListedWindow& window : windows.TopLevelWindows())
        if (dunmoral::TitleMatches(title, window.title)) return window.handle;
    return dunmoral::NoWindow;
}

int main(int argc, char** argv) {
    const char* backend = std::getenv("DUNMORAL_PROBE_BACKEND");
    dunmoral::linux_platform::WindowSystems systems;
    if (!OpenWindowSystem(systems, backend && *backend ? backend : "wlroots")) {
        std::fprintf(stderr, "no window list\n");
        return 2;
    }
    LinuxWindowSystem* windows = systems.chosen;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "find" && argc == 3) {
        std::printf("%u\n", FindListed(*windows, argv[2]));
    } else if (command == "title" && argc == 3) {
        std::printf(
            "%s\n",
            dunmoral::CutTitle(windows->WindowTitle(FindListed(*windows, argv[2]))).c_str());
    } else if (command == "foreground" && argc == 2) {
        std::printf("%s\n", windows->WindowTitle(windows->ForegroundWindow()).c_str());
    } else if (command == "await" && argc == 3) {
        std::printf("ready\n");
        std::fflush(stdout);
        while (FindListed(*windows, argv[2]) == dunmoral::NoWindow) usleep(1000);
        std::printf("found\n");
    } else if (command == "watch" && argc == 3) {
        return Watch(*windows, FindListed(*windows, argv[2]));
    } else {
        return 2;
    }
    return 0;
}
