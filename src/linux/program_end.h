// The ways the Linux program ends: at once, without the toolkit's teardown, and on a failure that
// leaves it nothing to do (a lost display, compositor or bus peer, a module that cannot be
// loaded). A module the program loads ends the program through the program's own functions,
// handed to it, so that what the program must take back at its end is taken back whichever
// part of it ends it.
#pragma once

#include <poll.h>

#include <string>

namespace dunmoral::linux_platform {

// Runs `hook` once when the program ends through EndProgram or EndProcess, on the thread that
// ends it: what the program leaves in another process is taken back there. Up to four hooks.
void AtProgramEnd(void (*hook)());

// Writes "dunmoral: " and `reason` as one line on standard error and ends the process at once
// with exit code 1, without running exit handlers or destructors: it is called from handlers
// that must not return, on any thread, with libraries whose teardown would touch a dead
// connection.
[[noreturn]] void EndProgram(const std::string& reason);

// Ends the process with `exitCode` once the output is flushed, as EndProgram does.
[[noreturn]] void EndProcess(int exitCode);

// Nothing can be looked up once the window system's connection is gone, so no wait can go on:
// whichever connection notices the loss first ends the program with its message and code 1.
[[noreturn]] inline void EndForLostDisplay() {
    EndProgram("lost the connection to the X display");
}
// `why` says what broke.
[[noreturn]] inline void EndForLostCompositor(const std::string& why) {
    EndProgram("lost the connection to the Wayland compositor (" + why + ")");
}
// The session bus or the compositor's side of it: `what` says what was lost ("the session
// bus", "KWin") and `why` how.
[[noreturn]] inline void EndForLostPeer(const std::string& what, const std::string& why) {
    EndProgram("lost " + what + " (" + why + ")");
}

// True when the other end has closed `connection` (a display server gone): safe in a signal
// handler, as it only polls.
inline bool ClosedByPeer(int connection) {
    if (connection < 0) return false;
    pollfd socket{connection, POLLIN, 0};
    return poll(&socket, 1, 0) > 0 && (socket.revents & (POLLHUP | POLLERR)) != 0;
}

// The program's functions, as a module is handed them.
struct ProgramEndFunctions {
    void (*atProgramEnd)(void (*hook)());
    void (*endProgram)(const char* reason);  // never returns
    void (*endProcess)(int exitCode);        // never returns
};

// The program's functions, for the modules it loads.
const ProgramEndFunctions& ThisProgramsEnd();

// In a module: from now on, the functions above are the program's ones.
void UseProgramsEnd(const ProgramEndFunctions& functions);

}  // namespace dunmoral::linux_platform
