// The Linux program: a Wayland compositor's window list or Xlib for the window lookup, Qt 6
// Widgets for the window, libcurl.
#include <string>

#include "platform.h"
#include "program_end.h"
#include "window_system_choice.h"

int main(int argc, char** argv) {
    using namespace dunmoral::linux_platform;
    std::string windowSystem;
    {
        ArgvCommandLine commandLine(argc, argv);
        StandardStreams console;
        const dunmoral::EarlyAnswer answer =
            dunmoral::AnswerRequest(commandLine, LinuxFacts(), console);
        if (answer.exitCode) return *answer.exitCode;
        windowSystem = answer.request.windowSystem;
    }
    WindowSystems windows;
    if (!OpenWindowSystem(windows, windowSystem)) EndProcess(1);
    LinuxPlatform platform(argc, argv, *windows.chosen, windows.x11.get());
    // A script waits for this process to end and nothing is left to save: end it now rather
    // than after the toolkit's teardown, which takes longer than one poll interval.
    EndProcess(dunmoral::RunProgram(platform));
}
