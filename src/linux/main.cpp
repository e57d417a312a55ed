// The Linux program: a Wayland compositor's window list or Xlib for the window lookup, Qt 6
// Widgets for the window, libcurl.
#include <unistd.h>

#include <cstdio>

#include "platform.h"

int main(int argc, char** argv) {
    using namespace dunmoral::linux_platform;
    {
        ArgvCommandLine commandLine(argc, argv);
        StandardStreams console;
        if (const auto code = dunmoral::AnswerRequest(commandLine, LinuxFacts(), console))
            return *code;
    }
    WindowSystems windows;
    if (!OpenWindowSystem(windows)) return 1;
    LinuxPlatform platform(argc, argv, *windows.chosen, windows.x11.get());
    const int code = dunmoral::RunProgram(platform);
    // A script waits for this process to end and nothing is left to save: end it now rather
    // than after the toolkit's teardown, which takes longer than one poll interval.
    std::fflush(nullptr);
    _exit(code);
}
