// The ways the Linux program ends: at once, without the toolkit's teardown, and on a failure that
// leaves it nothing to do (a lost display or compositor, a window module that cannot be loaded).
#pragma once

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

}  // namespace dunmoral::linux_platform
