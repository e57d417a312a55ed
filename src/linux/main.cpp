// The Linux program: a Wayland compositor's window list or Xlib for the window lookup, Qt 6
// Widgets for the window, libcurl.
#include <signal.h>

#include <string>

#include "platform.h"
#include "program_end.h"
#include "window_system_choice.h"

namespace {

// A reader that has gone makes a write fail (EPIPE) rather than end the program: output that
// cannot be written is the program's to report, and a lost display's connection ends it with its
// own message. Held, not ignored, before any thread exists: the toolkit starts the programs we
// open with no signal held, so they get the default back.
void HoldBrokenPipes() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace dunmoral::linux_platform;
    HoldBrokenPipes();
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
