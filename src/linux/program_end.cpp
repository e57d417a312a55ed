#include "program_end.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace dunmoral::linux_platform {

namespace {

// A few hooks at most: what a window system leaves in another process (a KWin script).
std::atomic<void (*)()> endHooks[4];

// The first thread that ends the program does; any other one waits for the end.
void ClaimTheEnd() {
    static std::atomic_flag ending = ATOMIC_FLAG_INIT;
    if (ending.test_and_set())
        for (;;) pause();
}

[[noreturn]] void Finish(int exitCode) {
    for (auto& hook : endHooks)
        if (void (*run)() = hook.load()) run();
    std::fflush(nullptr);
    _exit(exitCode);
}

}  // namespace

void AtProgramEnd(void (*hook)()) {
    for (auto& slot : endHooks) {
        void (*empty)() = nullptr;
        if (slot.compare_exchange_strong(empty, hook)) return;
    }
}

void EndProgram(const std::string& reason) {
    // Two connections may notice one loss at once, on two threads: the first one tells.
    ClaimTheEnd();
    std::fprintf(stderr, "dunmoral: %s\n", reason.c_str());
    Finish(1);
}

void EndProcess(int exitCode) {
    ClaimTheEnd();
    Finish(exitCode);
}

const ProgramEndFunctions& ThisProgramsEnd() {
    static const ProgramEndFunctions functions{
        &AtProgramEnd, [](const char* reason) { EndProgram(reason); }, &EndProcess};
    return functions;
}

}  // namespace dunmoral::linux_platform
